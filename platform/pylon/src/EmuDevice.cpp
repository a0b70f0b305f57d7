/*
 * Emulates one camera device on top of a camera state that several device objects can share. The
 * constructor fills the node maps and enters the device in the registry; from then on
 * onUserChange() reacts to user writes, keeping the two exposure nodes in step and starting or
 * stopping the automatic exposure thread. open() and close() track exclusive use through the
 * shared open count. The destructor leaves the registry first, then ends the threads before the
 * members they use go away.
 */
#include "EmuDevice.h"

#include "EmuDefaultNodes.h"
#include "EmuRegistry.h"
#include "EmuSensor.h"

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Pylon;

namespace PylonEmu {

namespace {
// How often automatic exposure meters the picture.
constexpr int kMeteringMs = 10;
// How close to its target the mean brightness must come.
constexpr double kBrightnessTolerance = 0.01;
} // namespace

EmuDevice::EmuDevice(std::shared_ptr<EmuCameraState> state)
    : m_state(std::move(state)), m_nodeMap(m_state->desc.model), m_tlNodeMap("TL"), m_engine(this)
{
    const CameraDescription &desc = m_state->desc;
    buildDefaultNodeMap(m_nodeMap, desc);
    // The description can force the node on or off; only when it leaves the choice to the
    // transport does the device class decide, and then just BaslerGigE gets the node.
    const bool heartbeat = desc.heartbeat == CameraDescription::HeartbeatNode
        || (desc.heartbeat == CameraDescription::HeartbeatByTransport && desc.deviceClass == "BaslerGigE");
    if (heartbeat) {
        NodeDescription s;
        s.kind = NodeDescription::Integer;
        s.name = "HeartbeatTimeout";
        s.intValue = 5000;
        s.intMin = 500;
        s.intMax = 600000;
        s.intInc = 1;
        m_tlNodeMap.add(s);
    }
    // The callback captures this, so the destructor clears it again.
    m_nodeMap.onUserChange = [this](EmuNode *n) { onUserChange(n); };
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.devices.insert(this);
    ++reg.counters.liveDevices;
}

EmuDevice::~EmuDevice()
{
    {
        EmuRegistry &reg = EmuRegistry::instance();
        std::lock_guard<std::mutex> lock(reg.mutex);
        reg.devices.erase(this);
        --reg.counters.liveDevices;
    }
    if (m_removalThread.joinable())
        m_removalThread.join();
    m_engine.stop();
    stopAutoExposure();
    m_nodeMap.onUserChange = nullptr;
    close();
}

void EmuDevice::open()
{
    if (m_state->removed)
        throw GenICam::RuntimeException("The camera device has been removed.", __FILE__, __LINE__);
    if (m_state->desc.failOpen)
        throw GenICam::RuntimeException("The camera could not be opened (emulated fault).", __FILE__, __LINE__);
    // Opening an open device again does nothing, so openCount counts open devices, not calls, and
    // one close() is enough.
    if (m_open)
        return;
    // The count lives in the shared state: a second device object for the same camera is refused
    // here until the first one closes.
    if (m_state->openCount > 0)
        throw GenICam::RuntimeException("The camera is opened by another application.", __FILE__, __LINE__);
    m_open = true;
    ++m_state->openCount;
}

void EmuDevice::close()
{
    if (!m_open)
        return;
    m_engine.stop();
    m_open = false;
    --m_state->openCount;
}

// Only the first call starts a thread, thanks to the atomic exchange. The removal does not run on
// the calling producer thread, because stopping the engine joins that thread and it cannot join
// itself. The new thread holds its own reference to the state.
void EmuDevice::scheduleRemoval()
{
    if (m_removalScheduled.exchange(true))
        return;
    std::shared_ptr<EmuCameraState> state = m_state;
    m_removalThread = std::thread([state] { EmuRegistry::instance().fireRemoval(state); });
}

void EmuDevice::setExposure(double us)
{
    m_nodeMap.setFloat("ExposureTimeAbs", us);
    // Taken from what the node now holds, not from us, so both nodes agree; 1234.6 in the first
    // gives 1235 here.
    m_nodeMap.setInt("ExposureTimeRaw", std::llround(m_nodeMap.getFloat("ExposureTimeAbs")));
}

void EmuDevice::onUserChange(EmuNode *node)
{
    const std::string &name = node->definition().name;
    if (name == "ExposureTimeAbs") {
        m_nodeMap.setInt("ExposureTimeRaw", std::llround(m_nodeMap.getFloat("ExposureTimeAbs")));
        return;
    }
    if (name == "ExposureTimeRaw") {
        m_nodeMap.setFloat("ExposureTimeAbs", double(m_nodeMap.getInt("ExposureTimeRaw")));
        return;
    }
    if (name != "ExposureAuto")
        return;
    const std::int64_t mode = m_nodeMap.getInt("ExposureAuto");
    // The old loop must be gone first, since assigning to a std::thread that is still joinable
    // terminates the program. Any mode other than 1 or 2 just stops it.
    stopAutoExposure();
    if (mode == 1 || mode == 2) {
        std::lock_guard<std::mutex> lock(m_aeMutex);
        m_aeStop = false;
        m_aeThread = std::thread([this, mode] { autoExposureLoop(int(mode)); });
    }
}

void EmuDevice::stopAutoExposure()
{
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(m_aeMutex);
        m_aeStop = true;
        // Moved out under the lock but joined without it: the loop needs m_aeMutex to see the stop
        // flag, so joining while holding it would deadlock.
        t = std::move(m_aeThread);
    }
    m_aeCond.notify_all();
    if (t.joinable()) {
        if (t.get_id() == std::this_thread::get_id())
            t.detach(); // cannot happen: the loop does not change the mode through the user path
        else
            t.join();
    }
}

bool EmuDevice::autoExposureStep()
{
    const double lower = m_nodeMap.getFloat("AutoExposureTimeAbsLowerLimit");
    const double upper = m_nodeMap.getFloat("AutoExposureTimeAbsUpperLimit");
    const double low = std::min(lower, upper), high = std::max(lower, upper);
    const double target = m_state->desc.autoExposureTarget;
    const double gain = m_nodeMap.getFloat("GainAbs");
    const EmuSensor sensor(m_state->desc, EPixelType(m_nodeMap.getInt("PixelFormat")),
                           std::uint32_t(m_nodeMap.getInt("Width")), std::uint32_t(m_nodeMap.getInt("Height")));
    const double now = m_nodeMap.getFloat("ExposureTimeAbs");
    const double measured = sensor.meanBrightness(now, gain);
    if (std::abs(measured - target) <= kBrightnessTolerance)
        return true;
    // The response is linear until it clips, so the ratio is the right step
    // (at most four times per frame, as a camera damps it).
    const double ratio = measured > 0.0 ? std::clamp(target / measured, 0.25, 4.0) : 4.0;
    const double next = std::clamp(now * ratio, low, high);
    setExposure(next);
    const double after = m_nodeMap.getFloat("ExposureTimeAbs");
    const double reached = sensor.meanBrightness(after, gain);
    if (std::abs(reached - target) <= kBrightnessTolerance)
        return true;
    // Pinned at a limit the target lies beyond.
    return (after <= low && reached > target) || (after >= high && reached < target);
}

void EmuDevice::autoExposureLoop(int mode)
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_aeMutex);
            // Serves as both the metering interval and the stop signal. The lock is released
            // before the step, so a stop request waits for one step at most.
            if (m_aeCond.wait_for(lock, std::chrono::milliseconds(kMeteringMs), [this] { return m_aeStop; }))
                return;
        }
        const bool done = autoExposureStep();
        // Mode 1 switches itself off once the step reports done, unless the description forbids
        // it; mode 2 runs until it is stopped.
        if (mode == 1 && done && !m_state->desc.autoExposureNeverOff) {
            m_nodeMap.setInt("ExposureAuto", 0);
            return;
        }
    }
}

} // namespace PylonEmu
