#include "EmuGrabEngine.h"

#include "EmuDefaultNodes.h"
#include "EmuDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <new>
#include <string>

using namespace Pylon;

namespace PylonEmu {

namespace {

// The camera clock runs with the steady clock, moved above 2^32 so that its
// stamps need 64 bits.
constexpr std::uint64_t kClockOffset = (std::uint64_t(1) << 32) + 5;

// The inverse of cameraClock(); stamps at or below the offset map to the start of the steady clock
// instead of wrapping around.
std::chrono::steady_clock::time_point toSteady(std::uint64_t cameraNs)
{
    const std::uint64_t ns = cameraNs > kClockOffset ? cameraNs - kClockOffset : 0;
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(ns)));
}

} // namespace

std::uint64_t cameraClock()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return kClockOffset + std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

EmuGrabEngine::EmuGrabEngine(EmuDevice *device) : m_device(device) {}

EmuGrabEngine::~EmuGrabEngine()
{
    stop();
}

void EmuGrabEngine::start(int maxBuffers)
{
    stop();
    EmuNodeMap &map = m_device->nodeMap();
    const CameraDescription &desc = m_device->state().desc;
    m_type = EPixelType(map.getInt("PixelFormat"));
    m_width = std::uint32_t(map.getInt("Width"));
    m_height = std::uint32_t(map.getInt("Height"));
    // The buffers the grab may come to hold, before any of them is made.
    const std::uint64_t buffers = std::uint64_t(std::max(1, maxBuffers));
    const std::uint64_t frameBytes = (std::uint64_t(ComputeRowBytes(m_type, m_width)) + desc.paddingX) * m_height;
    if (frameBytes * buffers > kFrameBufferLimit) {
        const std::string message = "The frame buffers of the grab (" + std::to_string(buffers) + " of "
            + std::to_string(m_width) + " x " + std::to_string(m_height) + " " + pixelFormatName(m_type) + ", "
            + std::to_string((frameBytes * buffers) >> 20) + " MiB) are over the frame-buffer limit of 1 GiB.";
        throw GenICam::RuntimeException(message.c_str(), __FILE__, __LINE__);
    }
    try {
        m_sensor = std::make_unique<EmuSensor>(desc, m_type, m_width, m_height);
    } catch (const std::bad_alloc &) {
        throw GenICam::RuntimeException("There is not enough memory to start the grab.", __FILE__, __LINE__);
    }
    m_stride = m_sensor->rowBytes() + desc.paddingX;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fifo.clear();
        m_failure = nullptr;
        m_stop = false;
        m_maxBuffers = std::max(1, maxBuffers);
        m_pool = std::make_shared<EmuBufferPool>();
        m_credits = 0;
        ++m_session;
        m_grabbing = true;
    }
    map.setGrabbing(true);
    m_producer = std::thread([this] { produce(); });
}

// Can be called when nothing runs. The producer may be waiting on m_cond or on the pool, so both
// are signalled before the join, and the join happens with no lock held. Frames not yet retrieved
// are dropped.
void EmuGrabEngine::stop()
{
    std::shared_ptr<EmuBufferPool> pool;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_grabbing = false;
        // Destroying results takes the pool's mutex while m_mutex is held, so code that holds a
        // pool's mutex must never lock m_mutex.
        m_fifo.clear();
        pool = m_pool;
    }
    m_cond.notify_all();
    if (pool) {
        {
            std::lock_guard<std::mutex> lock(pool->mutex);
            pool->closed = true;
        }
        pool->freed.notify_all();
    }
    if (m_producer.joinable())
        m_producer.join();
    m_device->nodeMap().setGrabbing(false);
}

// Makes waiting threads test their conditions again after a change made elsewhere, such as the
// removed flag that retrieve() looks at.
void EmuGrabEngine::wake()
{
    m_cond.notify_all();
}

// With manualFrames set, each credit lets the producer make one frame. Credits given while not
// grabbing are ignored, and start() resets them.
void EmuGrabEngine::addCredits(int n)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_grabbing)
            m_credits += n;
    }
    m_cond.notify_all();
}

// Read again for every frame, so a changed exposure or frame rate applies from the next one. At 50
// fps the frame period is 20 ms: a 5 ms exposure keeps it, a 30 ms exposure stretches it to 30 ms.
EmuGrabEngine::Timing EmuGrabEngine::timing()
{
    EmuNodeMap &map = m_device->nodeMap();
    Timing t;
    t.exposureNs = std::max<std::uint64_t>(1000, std::uint64_t(map.getFloat("ExposureTimeAbs") * 1000.0));
    t.paced = map.getInt("AcquisitionFrameRateEnable") != 0;
    const double fps = map.getFloat("AcquisitionFrameRateAbs");
    const std::uint64_t framePeriod = t.paced && fps > 0 ? std::uint64_t(1e9 / fps) : 0;
    // The next exposure cannot start before this one has ended.
    t.periodNs = std::max(t.exposureNs, framePeriod);
    return t;
}

// Returns false when the engine is stopped, and returns at once when the time has already passed.
bool EmuGrabEngine::sleepUntil(std::uint64_t at)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cond.wait_until(lock, toSteady(at), [this] { return m_stop; });
    return !m_stop;
}

bool EmuGrabEngine::waitForBuffer()
{
    std::shared_ptr<EmuBufferPool> pool = m_pool;
    std::unique_lock<std::mutex> lock(pool->mutex);
    pool->freed.wait(lock, [&] { return pool->closed || pool->outstanding < m_maxBuffers; });
    return !pool->closed;
}

std::shared_ptr<CGrabResultData> EmuGrabEngine::makeResult(std::uint64_t number, std::uint64_t stamp,
                                                           double exposureUs, bool fail)
{
    std::shared_ptr<EmuBufferPool> pool = m_pool;
    auto *raw = new CGrabResultData;
    {
        std::lock_guard<std::mutex> lock(pool->mutex);
        // Failed frames count as outstanding as well, until the caller lets go of them.
        ++pool->outstanding;
    }
    // The deleter keeps the pool alive, so a result may outlast the session and the engine. It
    // runs on whichever thread drops the last reference.
    std::shared_ptr<CGrabResultData> result(raw, [pool](CGrabResultData *p) {
        {
            std::lock_guard<std::mutex> lock(pool->mutex);
            // A failed frame never had pixel memory, and this test keeps empty vectors out of the
            // free list.
            if (p->m_pixels.capacity())
                pool->free.push_back(std::move(p->m_pixels));
            --pool->outstanding;
        }
        pool->freed.notify_all();
        delete p;
    });
    raw->m_imageNumber = std::int64_t(number);
    raw->m_timeStamp = stamp;
    raw->m_pixelType = m_type;
    raw->m_width = m_width;
    raw->m_height = m_height;
    raw->m_paddingX = m_device->state().desc.paddingX;
    if (fail) {
        raw->m_succeeded = false;
        raw->m_errorCode = 0xE1000014u;
        raw->m_errorDescription = "The buffer was incompletely grabbed (emulated fault).";
        return result;
    }
    raw->m_succeeded = true;
    {
        std::lock_guard<std::mutex> lock(pool->mutex);
        if (!pool->free.empty()) {
            raw->m_pixels = std::move(pool->free.back());
            pool->free.pop_back();
        }
    }
    // Only a new buffer is filled here. A recycled one already has the right size, as the format
    // is fixed for the session, and keeps its old bytes until render() overwrites them.
    if (raw->m_pixels.size() != m_stride * m_height)
        raw->m_pixels.assign(m_stride * m_height, 0xEE);
    EmuNodeMap &map = m_device->nodeMap();
    m_sensor->render(number, exposureUs, map.getFloat("GainAbs"), raw->m_pixels.data(), m_stride);
    if (map.getInt("ChunkModeActive")) {
        auto chunks = std::make_unique<EmuNodeMap>("Chunks");
        // One description is reused for several nodes, so a field keeps its value until it is set
        // again. Visibility and access are therefore changed between the add() calls, and their
        // order matters.
        NodeDescription s;
        s.kind = NodeDescription::Integer;
        s.access = GenApi::RO;
        s.intMin = std::numeric_limits<std::int64_t>::min();
        s.intMax = std::numeric_limits<std::int64_t>::max();
        s.name = "ChunkTimestamp";
        s.intValue = std::int64_t(raw->m_timeStamp);
        chunks->add(s);
        s.name = "ChunkFramecounter";
        s.intValue = std::int64_t(number);
        chunks->add(s);
        s.name = "ChunkPayloadCRC16";
        s.intValue = 0x1234;
        s.visibility = GenApi::Invisible;
        chunks->add(s);
        s.visibility = GenApi::Beginner;
        s.name = "ChunkTriggerCounter";
        s.access = GenApi::WO;
        chunks->add(s);
        NodeDescription f;
        f.kind = NodeDescription::Float;
        f.access = GenApi::RO;
        f.name = "ChunkExposureTime";
        f.floatMin = -1e300;
        f.floatMax = 1e300;
        f.floatValue = exposureUs;
        chunks->add(f);
        NodeDescription t;
        t.kind = NodeDescription::String;
        t.access = GenApi::RO;
        t.name = "ChunkPixelFormat";
        t.stringValue = pixelFormatName(m_type);
        chunks->add(t);
        raw->m_chunks = std::move(chunks);
    }
    return result;
}

void EmuGrabEngine::produce()
{
    const CameraDescription desc = m_device->state().desc;
    EmuCameraState &state = m_device->state();
    // Exposure start of the next frame, on the camera clock.
    std::uint64_t start = cameraClock();
    int madeThisSession = 0;
    for (;;) {
        const Timing t = timing();
        if (desc.manualFrames) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cond.wait(lock, [this] { return m_stop || m_credits > 0; });
            if (m_stop)
                return;
            --m_credits;
            start = cameraClock();
        } else {
            if (desc.frameLimit > 0 && madeThisSession >= desc.frameLimit) {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_cond.wait(lock, [this] { return m_stop; });
                return;
            }
            if (!t.paced) {
                // Free run: the next exposure starts once a buffer is free.
                if (!waitForBuffer())
                    return;
                start = std::max(start, cameraClock());
            }
            // The frame is there when its exposure ends.
            if (!sleepUntil(start + t.exposureNs))
                return;
            if (t.paced) {
                // The emulator fell behind (a loaded machine): the exposures it
                // missed never happened; the grid of exposure starts stays.
                const std::uint64_t now = cameraClock();
                const std::uint64_t due = start + t.exposureNs;
                if (now > due + 4 * t.periodNs)
                    start += (now - due) / t.periodNs * t.periodNs;
            }
        }
        if (state.removed) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cond.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; });
            if (m_stop)
                return;
            start = cameraClock();
            continue;
        }
        const std::uint64_t number = ++m_frameNumber;
        ++madeThisSession;
        ++state.produced;
        bool full = false;
        {
            std::lock_guard<std::mutex> lock(m_pool->mutex);
            full = m_pool->outstanding >= m_maxBuffers;
        }
        if (full) {
            ++state.lostAtCamera;
        } else {
            const bool fail = desc.failEvery > 0 && number % std::uint64_t(desc.failEvery) == 0;
            std::shared_ptr<CGrabResultData> result;
            try {
                if (desc.failAllocationAtFrame > 0 && number == std::uint64_t(desc.failAllocationAtFrame))
                    throw std::bad_alloc();
                result = makeResult(number, start, double(t.exposureNs) / 1000.0, fail);
            } catch (...) {
                // A frame that cannot be made (its buffer cannot be
                // allocated) ends the session, not the process; the one
                // retrieving hears of it.
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_failure = std::current_exception();
                }
                m_cond.notify_all();
                return;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stop)
                    return;
                m_fifo.push_back(std::move(result));
            }
            m_cond.notify_all();
        }
        if (desc.removeAtFrame > 0 && number == std::uint64_t(desc.removeAtFrame))
            m_device->scheduleRemoval();
        start += t.periodNs;
    }
}

bool EmuGrabEngine::retrieve(unsigned timeoutMs, CGrabResultPtr &result)
{
    result.Release();
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_device->state().retrieveCalls;
    if ((m_device->state().removed || !m_grabbing) && m_device->state().desc.emptyWhenStopped)
        return false;
    if (m_device->state().removed)
        throw GenICam::RuntimeException("The camera device has been removed.", __FILE__, __LINE__);
    if (!m_grabbing)
        throw GenICam::RuntimeException("The grab engine is not running.", __FILE__, __LINE__);
    const std::uint64_t session = m_session;
    m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return !m_fifo.empty() || !m_grabbing || m_session != session || m_device->state().removed || m_failure;
    });
    if (m_fifo.empty() && m_failure && m_session == session)
        std::rethrow_exception(m_failure);
    if (m_fifo.empty() || m_session != session)
        return false;
    result = CGrabResultPtr(std::move(m_fifo.front()));
    m_fifo.pop_front();
    ++m_device->state().retrieved;
    return true;
}

} // namespace PylonEmu
