#pragma once

#include <pylon/PylonDeviceInfo.h>
#include <pylon/PylonEmulator.h>

#include <atomic>
#include <cstdint>

namespace PylonEmu {

// One emulated camera as the transport layer knows it, shared by the device
// objects made for it.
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

} // namespace PylonEmu
