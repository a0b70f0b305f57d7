#pragma once

#include "zpython_global.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

// What one script run gave: success or the error to show, what it printed
// (bounded) and, for an analysis, its values.
class ZPYTHON_EXPORT ZScriptResult
{
public:
    bool ok = false;
    bool timedOut = false;
    QString error;
    QString output;
    QVariantMap values;
};
