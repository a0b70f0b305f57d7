#pragma once

#include "EmuSensor.h"

#include <pylon/PylonInstantCamera.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace PylonEmu {

class EmuDevice;

// The buffers of one grab session; a result gives its buffer back when its
// last handle lets go, which may be after the session (or the engine) ended.
struct EmuBufferPool
{
    std::mutex mutex;
    std::condition_variable freed;
    std::vector<std::vector<std::uint8_t>> free;
    int outstanding = 0;
    bool closed = false; // the session ended: nobody waits for buffers
};

// The camera side of grabbing: a producer thread exposes frames at the pace
// of the frame-rate nodes (or, with the frame rate off, as fast as exposures
// and free buffers allow) into a queue that RetrieveResult empties. A frame
// that finds every buffer taken is lost, as on a camera.
class EmuGrabEngine
{
public:
    explicit EmuGrabEngine(EmuDevice *device);
    ~EmuGrabEngine();
    void start(int maxBuffers);
    void stop();
    bool isGrabbing() const { return m_grabbing; }
    bool retrieve(unsigned timeoutMs, Pylon::CGrabResultPtr &result);
    // Wakes a waiting retrieval (the camera was removed).
    void wake();
    void addCredits(int n);

private:
    struct Timing
    {
        std::uint64_t exposureNs;
        std::uint64_t periodNs;
        bool paced; // the frame rate is on
    };

    void produce();
    Timing timing();
    // Waits until the camera clock reaches `at`; false when stopped.
    bool sleepUntil(std::uint64_t at);
    // Waits for a free buffer; false when stopped.
    bool waitForBuffer();
    std::shared_ptr<Pylon::CGrabResultData> makeResult(std::uint64_t number, std::uint64_t stamp, double exposureUs,
                                                       bool fail);

    EmuDevice *m_device;
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<std::shared_ptr<Pylon::CGrabResultData>> m_fifo;
    std::atomic<bool> m_grabbing{false};
    bool m_stop = false;
    std::uint64_t m_session = 0;
    std::thread m_producer;
    std::shared_ptr<EmuBufferPool> m_pool;
    int m_maxBuffers = 10;
    std::uint64_t m_frameNumber = 0;
    int m_credits = 0; // frames asked for, with manual frames
    // Frame layout of the running session.
    Pylon::EPixelType m_type = Pylon::PixelType_Undefined;
    std::uint32_t m_width = 0, m_height = 0;
    size_t m_stride = 0;
    std::unique_ptr<EmuSensor> m_sensor;
    // Why the producer ended the session (a frame that could not be
    // allocated); RetrieveResult raises it once the queue is empty.
    std::exception_ptr m_failure;
};

} // namespace PylonEmu
