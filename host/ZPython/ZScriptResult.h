#pragma once

#include "zpython_global.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

// What one script run gave: success or the error to show, what it printed
// (bounded), for a filter the image it made, for an analysis its values and
// for a console line whether the statement needs more lines. A filter's image
// may still lie in the shared-memory segment it came back in; the segment
// returns to its runtime when the last copy of the image goes.
class ZPYTHON_EXPORT ZScriptResult
{
public:
    bool ok = false;
    bool timedOut = false;
    bool cancelled = false;
    bool more = false;
    QString error;
    QString output;
    QVariantMap values;
    QImage image;
};

Q_DECLARE_METATYPE(ZScriptResult)
