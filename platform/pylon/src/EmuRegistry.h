#pragma once

#include "EmuCameraState.h"

#include <pylon/PylonInstantCamera.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace PylonEmu {

class EmuDevice;

// Process-wide emulator state: the transport layers and the cameras they
// reach, the device objects made for them and the instant cameras attached.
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
    std::vector<std::string> fileErrors;

    // Instant cameras attached to devices, for removal events; the lock is held
    // while removal events run.
    std::recursive_mutex attachMutex;
    std::multimap<EmuCameraState *, Pylon::CInstantCamera *> attached;

    std::shared_ptr<EmuCameraState> find(const Pylon::CDeviceInfo &info);
    void add(const CameraDescription &desc, bool fromFile);
    void addLayer(const TransportLayerDescription &layer);
    void loadFolders();
    void resetLocked();
    // Marks the camera removed and tells its cameras; runs on the caller's
    // thread (an emulator thread).
    void fireRemoval(const std::shared_ptr<EmuCameraState> &state);
};

} // namespace PylonEmu

namespace Pylon {
// Gives the emulator access to an instant camera's handlers.
class EmuCameraAccess
{
public:
    static void fireRemoved(CInstantCamera &camera);
};
} // namespace Pylon
