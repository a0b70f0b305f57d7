#pragma once

#include "EmuCameraState.h"
#include "EmuGrabEngine.h"
#include "EmuNodeMap.h"

#include <pylon/PylonTransportLayer.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace PylonEmu {

// A device object of the SDK for one emulated camera: its node maps, open
// state, grab engine and the camera's own reactions to its features
// (exposure time in both units, automatic exposure).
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
    // Sets "ExposureTimeAbs" and the "ExposureTimeRaw" that follows it.
    void setExposure(double us);
    void autoExposureLoop(int mode);
    // One metering step: moves the exposure towards the target; true when
    // the picture is at the target or the limits allow no better.
    bool autoExposureStep();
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

} // namespace PylonEmu
