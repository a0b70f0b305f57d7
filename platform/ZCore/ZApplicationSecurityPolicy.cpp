#include "ZApplicationSecurityPolicy.h"

#include <QtCore/QDataStream>

namespace {
// Written first, so a later record can add fields and still read this one.
const quint8 streamVersion = 1;
} // namespace

QDataStream &operator<<(QDataStream &out, const ZApplicationSecurityPolicy &policy)
{
    return out << streamVersion << policy.workFolderExtensionsAllowed << policy.documentScriptsAllowed;
}

QDataStream &operator>>(QDataStream &in, ZApplicationSecurityPolicy &policy)
{
    quint8 version = 0;
    in >> version;
    if (version < 1) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    ZApplicationSecurityPolicy read;
    in >> read.workFolderExtensionsAllowed >> read.documentScriptsAllowed;
    if (in.status() == QDataStream::Ok)
        policy = read;
    return in;
}
