#pragma once

#include "zcore_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QMetaType>

class QDataStream;

// A user-defined row step of a measurement statistics table: the rows run
// from `from` to `to` in steps of `step`.
struct ZCORE_EXPORT ZMSCustomStep
{
    double from = 0.0;
    double to = 0.0;
    double step = 0.0;

    friend bool operator==(const ZMSCustomStep &a, const ZMSCustomStep &b)
    {
        return a.from == b.from && a.to == b.to && a.step == b.step;
    }
    friend bool operator!=(const ZMSCustomStep &a, const ZMSCustomStep &b) { return !(a == b); }
};

// The three doubles in field order.
ZCORE_EXPORT QDataStream &operator<<(QDataStream &out, const ZMSCustomStep &step);
ZCORE_EXPORT QDataStream &operator>>(QDataStream &in, ZMSCustomStep &step);

Q_DECLARE_METATYPE(ZMSCustomStep)
