#pragma once

#include "zpython_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Script ids come from documents, so they are untrusted: an id is a relative
// path of plain names inside the scripts folder, ending in ".py".
class ZPYTHON_EXPORT ZPythonScriptId
{
public:
    // True when id is acceptable; otherwise why says what is wrong with it.
    static bool isValid(const QByteArray &id, QString *why = nullptr);
    // The file an acceptable id names inside folder, or empty when the id is
    // refused or the path would leave the folder once links are resolved.
    static QString resolve(const QString &folder, const QByteArray &id, QString *why = nullptr);
    // The id of a file inside folder; empty for a file outside it.
    static QByteArray forPath(const QString &folder, const QString &path);
};
