#pragma once

#include "EmuNodeMap.h"

#include <pylon/PylonInstantCamera.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace PylonEmu {

class EmuDevice;

// One emulated camera, shared by the device objects made for it.
struct EmuCameraState
{
    CameraDescription desc;
    Pylon::CDeviceInfo info;
    bool fromFile = false;
    std::atomic<bool> removed{false};
    std::atomic<int> openCount{0};
    std::atomic<std::uint64_t> produced{0};
    std::atomic<std::uint64_t> lostAtCamera{0};
    std::atomic<std::uint64_t> retrieved{0};
    std::atomic<std::uint64_t> retrieveCalls{0};
};

struct BufferPool
{
    std::mutex mutex;
    std::vector<std::vector<std::uint8_t>> free;
    std::atomic<int> outstanding{0};
};

// The camera side of grabbing: a producer thread paced by the frame rate fills
// a pool of buffers into a queue that RetrieveResult empties.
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
    void produce();
    std::shared_ptr<Pylon::CGrabResultData> makeResult(std::uint64_t number, bool fail);

    EmuDevice *m_device;
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    std::deque<std::shared_ptr<Pylon::CGrabResultData>> m_fifo;
    std::atomic<bool> m_grabbing{false};
    bool m_stop = false;
    std::uint64_t m_session = 0;
    std::thread m_producer;
    std::shared_ptr<BufferPool> m_pool;
    int m_maxBuffers = 10;
    std::uint64_t m_frameNumber = 0;
    int m_credits = 0; // frames asked for, with manual frames
    // Frame layout of the running session.
    Pylon::EPixelType m_type = Pylon::PixelType_Undefined;
    std::uint32_t m_width = 0, m_height = 0;
    std::vector<std::uint8_t> m_base; // padded frame
};

class EmuDevice : public Pylon::IPylonDevice
{
public:
    explicit EmuDevice(std::shared_ptr<EmuCameraState> state);
    ~EmuDevice() override;

    EmuCameraState &state() { return *m_state; }
    std::shared_ptr<EmuCameraState> sharedState() const { return m_state; }
    EmuNodeMap &nodeMap() { return m_nodeMap; }
    EmuNodeMap &tlNodeMap() { return m_tlNodeMap; }
    EmuGrabEngine &engine() { return m_engine; }

    void open();
    void close();
    bool isOpen() const { return m_open; }
    // Called when the camera reached its removal frame (producer thread).
    void scheduleRemoval();

private:
    void onUserChange(EmuNode *node);
    void autoExposureLoop(int mode);
    void stopAutoExposure();

    std::shared_ptr<EmuCameraState> m_state;
    EmuNodeMap m_nodeMap;
    EmuNodeMap m_tlNodeMap;
    bool m_open = false;
    std::mutex m_aeMutex;
    std::condition_variable m_aeCond;
    bool m_aeStop = false;
    std::thread m_aeThread;
    std::thread m_removalThread;
    std::atomic<bool> m_removalScheduled{false};
    EmuGrabEngine m_engine; // last: stopped before the node maps go
};

// Process-wide emulator state.
class EmuRegistry
{
public:
    static EmuRegistry &instance();
    EmuRegistry();

    std::mutex mutex;
    std::vector<std::shared_ptr<EmuCameraState>> cameras;
    std::vector<TransportLayerDescription> layers;
    std::map<std::string, int> layerRefs;
    Counters counters;
    int depth = 0;
    std::set<EmuDevice *> devices;

    // Instant cameras attached to devices, for removal events; the lock is held
    // while removal events run.
    std::recursive_mutex attachMutex;
    std::multimap<EmuCameraState *, Pylon::CInstantCamera *> attached;

    std::shared_ptr<EmuCameraState> find(const Pylon::CDeviceInfo &info);
    void add(const CameraDescription &desc, bool fromFile);
    void loadFolders();
    void resetLocked();
    // Marks the camera removed and tells its cameras; runs on the caller's
    // thread (an emulator thread).
    void fireRemoval(const std::shared_ptr<EmuCameraState> &state);
};

void buildDefaultNodeMap(EmuNodeMap &map, const CameraDescription &desc);

// Gives the emulator access to an instant camera's handlers.
void fireCameraRemoved(Pylon::CInstantCamera &camera);

} // namespace PylonEmu

namespace Pylon {
class EmuCameraAccess
{
public:
    static void fireRemoved(CInstantCamera &camera);
};
} // namespace Pylon
