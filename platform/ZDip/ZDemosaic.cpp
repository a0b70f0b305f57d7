#include "ZDemosaic.h"

#include <BayerDemosaic.h>

#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <algorithm>

namespace ZDIP::detail {
namespace {

ZDipBayer::Layout layoutOf(ColorFormat pattern)
{
    switch (pattern) {
    case CF_BayerGB:
        return ZDipBayer::Layout::GB;
    case CF_BayerRG:
        return ZDipBayer::Layout::RG;
    case CF_BayerGR:
        return ZDipBayer::Layout::GR;
    case CF_BayerBG:
    default:
        return ZDipBayer::Layout::BG;
    }
}

// Below this many pixels a frame is not worth the hand-over to other threads.
constexpr qint64 kParallelPixels = qint64(1) << 19;
// The memory bus, not the cores, bounds the demosaic beyond a few threads.
constexpr int kMaxThreads = 8;

// Helper threads of the demosaic, kept alive between frames: a camera calls
// it for every frame, and starting threads per frame would cost more than it
// saves.
QThreadPool &pool()
{
    static QThreadPool *threads = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, demosaicThreads() - 1));
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *threads;
}

} // namespace

int demosaicThreads()
{
    static const int threads = std::clamp(QThread::idealThreadCount(), 1, kMaxThreads);
    return threads;
}

void demosaicBilinear8(const uchar *src, qsizetype srcStride, int width, int height, ColorFormat pattern, uchar *dst,
                       qsizetype dstStride)
{
    const ZDipBayer::Layout layout = layoutOf(pattern);
    const int threads = demosaicThreads();
    if (threads < 2 || qint64(width) * height < kParallelPixels) {
        ZDipBayer::demosaic8(src, srcStride, width, height, layout, dst, dstStride);
        return;
    }
    // One band per thread; this thread computes the first while the pool
    // computes the others.
    const int bands = threads;
    const int rows = (height + bands - 1) / bands;
    QSemaphore done;
    int helpers = 0;
    for (int b = 1; b < bands; ++b) {
        const int begin = b * rows;
        const int end = std::min(height, begin + rows);
        if (begin >= end)
            break;
        ++helpers;
        pool().start([=, &done] {
            ZDipBayer::demosaic8(src, srcStride, width, height, layout, dst, dstStride, begin, end);
            done.release();
        });
    }
    ZDipBayer::demosaic8(src, srcStride, width, height, layout, dst, dstStride, 0, std::min(height, rows));
    done.acquire(helpers);
}

void demosaicBilinear16(const uchar *src, qsizetype srcStride, int width, int height, ColorFormat pattern,
                        uchar *dst, qsizetype dstStride)
{
    // 16-bit frames stay on one thread: measured, bands are not faster there.
    ZDipBayer::demosaic16(reinterpret_cast<const quint16 *>(src), srcStride, width, height, layoutOf(pattern),
                          reinterpret_cast<quint16 *>(dst), dstStride);
}

} // namespace ZDIP::detail
