#pragma once

#include "zcore_global.h"

#include <QtCore/QMetaType>

class QDataStream;

// What the user allows the application to run that did not come with the
// installation: extensions from the user's work folder and scripts that
// documents carry.
struct ZCORE_EXPORT ZApplicationSecurityPolicy
{
    bool workFolderExtensionsAllowed = true;
    bool documentScriptsAllowed = false;

    friend bool operator==(const ZApplicationSecurityPolicy &a, const ZApplicationSecurityPolicy &b)
    {
        return a.workFolderExtensionsAllowed == b.workFolderExtensionsAllowed
            && a.documentScriptsAllowed == b.documentScriptsAllowed;
    }
    friend bool operator!=(const ZApplicationSecurityPolicy &a, const ZApplicationSecurityPolicy &b)
    {
        return !(a == b);
    }
};

ZCORE_EXPORT QDataStream &operator<<(QDataStream &out, const ZApplicationSecurityPolicy &policy);
ZCORE_EXPORT QDataStream &operator>>(QDataStream &in, ZApplicationSecurityPolicy &policy);

Q_DECLARE_METATYPE(ZApplicationSecurityPolicy)
