#include "ZDemosaic.h"
#include "ZDipInit.h"

#include <BayerDemosaic.h>

#include <QtCore/QMutex>
#include <QtCore/QWaitCondition>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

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

namespace {

// Runs rows(begin, end) over every row of a frame: small frames, and all
// frames unless the program allowed several threads (initDIP), on this
// thread; large ones in bands of rows, more bands than threads, taken in turn
// by this thread and the pool's, so a thread that the machine holds up delays
// only its band. A helper that starts after the last band was taken finds
// nothing to do: this thread waits only for bands in progress, never for a
// pool that is busy with another camera's frame.
template <typename Rows>
void forEachBand(int width, int height, const Rows &rows)
{
    const int threads = demosaicThreads();
    if (threads < 2 || qint64(width) * height < kParallelPixels || !isMultiThreaded()) {
        rows(0, height);
        return;
    }
    struct Job
    {
        std::atomic_int next{0};
        int bands = 0;
        int rows = 0;
        QMutex mutex;
        QWaitCondition idle;
        int running = 0;
    };
    auto job = std::make_shared<Job>();
    job->bands = std::min(height, threads * 4);
    job->rows = (height + job->bands - 1) / job->bands;
    auto runBands = [height, rows](Job &j) {
        for (int b = j.next++; b < j.bands; b = j.next++)
            rows(b * j.rows, std::min(height, (b + 1) * j.rows));
    };
    for (int t = 1; t < threads; ++t) {
        pool().start([job, runBands] {
            {
                QMutexLocker locker(&job->mutex);
                ++job->running;
            }
            runBands(*job);
            QMutexLocker locker(&job->mutex);
            if (--job->running == 0)
                job->idle.wakeAll();
        });
    }
    runBands(*job);
    QMutexLocker locker(&job->mutex);
    while (job->running > 0)
        job->idle.wait(&job->mutex);
}

} // namespace

void demosaicBilinear8(const uchar *src, qsizetype srcStride, int width, int height, ColorFormat pattern, uchar *dst,
                       qsizetype dstStride)
{
    const ZDipBayer::Layout layout = layoutOf(pattern);
    forEachBand(width, height, [=](int begin, int end) {
        ZDipBayer::demosaic8(src, srcStride, width, height, layout, dst, dstStride, begin, end);
    });
}

void demosaicBilinear16(const uchar *src, qsizetype srcStride, int width, int height, ColorFormat pattern,
                        uchar *dst, qsizetype dstStride)
{
    const ZDipBayer::Layout layout = layoutOf(pattern);
    const auto *in = reinterpret_cast<const quint16 *>(src);
    auto *out = reinterpret_cast<quint16 *>(dst);
    forEachBand(width, height, [=](int begin, int end) {
        ZDipBayer::demosaic16(in, srcStride, width, height, layout, out, dstStride, begin, end);
    });
}

} // namespace ZDIP::detail
