#pragma once

#include "zcore_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>

class QDataStream;

namespace ZCore {

// How the capture engine was last set up: the device it captured from and
// how many frames it keeps in flight.
struct ZCORE_EXPORT CaptureEngineData
{
    QByteArray deviceId;
    int bufferedFrames = 10;
    bool restartOnReconnect = true;

    friend bool operator==(const CaptureEngineData &a, const CaptureEngineData &b)
    {
        return a.deviceId == b.deviceId && a.bufferedFrames == b.bufferedFrames
            && a.restartOnReconnect == b.restartOnReconnect;
    }
    friend bool operator!=(const CaptureEngineData &a, const CaptureEngineData &b) { return !(a == b); }
};

ZCORE_EXPORT QDataStream &operator<<(QDataStream &out, const CaptureEngineData &data);
ZCORE_EXPORT QDataStream &operator>>(QDataStream &in, CaptureEngineData &data);

} // namespace ZCore

Q_DECLARE_METATYPE(ZCore::CaptureEngineData)
