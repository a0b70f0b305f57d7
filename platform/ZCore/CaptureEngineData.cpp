/*
 * Streams the capture settings as a version byte followed by three fields, which both operators
 * must handle in the same order.
 */
#include "CaptureEngineData.h"

#include <QtCore/QDataStream>

namespace ZCore {

namespace {
const quint8 streamVersion = 1;
} // namespace

QDataStream &operator<<(QDataStream &out, const CaptureEngineData &data)
{
    // The cast fixes the count at 32 bits in the stream.
    return out << streamVersion << data.deviceId << qint32(data.bufferedFrames) << data.restartOnReconnect;
}

QDataStream &operator>>(QDataStream &in, CaptureEngineData &data)
{
    quint8 version = 0;
    in >> version;
    // Versions above 1 pass too, and the same three fields are read from them.
    if (version < 1) {
        in.setStatus(QDataStream::ReadCorruptData);
        return in;
    }
    // Reading into a local leaves the caller's data untouched when the stream ends early.
    CaptureEngineData read;
    qint32 frames = 0;
    in >> read.deviceId >> frames >> read.restartOnReconnect;
    read.bufferedFrames = frames;
    if (in.status() == QDataStream::Ok)
        data = read;
    return in;
}

} // namespace ZCore
