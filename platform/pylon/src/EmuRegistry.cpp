/*
 * Keeps the emulator's cameras and transport layers in one process-wide registry and provides the
 * free functions that steer it. Cameras are identified by serial and layers by device class.
 * Descriptions arrive by direct call, from a single file or from the environment's folders, and
 * end up as camera states whose device info find later maps back to the camera. The free functions
 * lock the registry's mutex and then call members that do not lock it themselves. fireRemoval is
 * the exception: it takes its own locks, so it must be entered without the mutex held.
 */
#include "EmuRegistry.h"

#include "EmuDescriptionFile.h"
#include "EmuDevice.h"

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <cstdlib>
#include <thread>

using namespace Pylon;

namespace PylonEmu {

// The local static is built on first use, which the language makes thread-safe, so no start-up
// order matters.
EmuRegistry &EmuRegistry::instance()
{
    static EmuRegistry registry;
    return registry;
}

namespace {
std::vector<TransportLayerDescription> defaultLayers()
{
    TransportLayerDescription usb;
    usb.deviceClass = "BaslerUsb";
    usb.friendlyName = "USB3Vision";
    TransportLayerDescription gige;
    gige.deviceClass = "BaslerGigE";
    gige.friendlyName = "GigE";
    return {usb, gige};
}

} // namespace

EmuRegistry::EmuRegistry() : layers(defaultLayers()) {}

namespace {

// Rebuilds the info from blank. A class or serial marked unavailable is left out altogether, so a
// lookup reports it missing, while the Emu properties are set regardless because find depends on
// them.
void fillInfo(EmuCameraState &s)
{
    const CameraDescription &d = s.desc;
    CDeviceInfo &i = s.info;
    i = CDeviceInfo();
    if (d.classAvailable)
        i.SetPropertyValue("DeviceClass", d.deviceClass.c_str());
    if (d.serialAvailable)
        i.SetPropertyValue("SerialNumber", d.serial.c_str());
    i.SetPropertyValue("ModelName", d.model.c_str());
    i.SetPropertyValue("VendorName", d.vendorName.c_str());
    // Without a given name, vendor V, model M and serial 1 yield "V M (1)"; the full name below
    // falls back to class#M#1 in the same way.
    i.SetPropertyValue("FriendlyName",
                       (d.friendlyName.empty() ? d.vendorName + " " + d.model + " (" + d.serial + ")"
                                               : d.friendlyName)
                           .c_str());
    i.SetPropertyValue("FullName", (d.fullName.empty() ? d.deviceClass + "#" + d.model + "#" + d.serial : d.fullName)
                                       .c_str());
    // Matches the camera to its transport layer even when the class is hidden.
    i.SetPropertyValue("EmuLayer", d.deviceClass.c_str());
    i.SetPropertyValue("EmuSerial", d.serial.c_str());
}
} // namespace

// Looks up by the EmuSerial property that fillInfo sets, not by SerialNumber, which may be hidden.
// Removed cameras stay in the list and are found too, so callers check the removed flag. The
// caller holds the mutex.
std::shared_ptr<EmuCameraState> EmuRegistry::find(const CDeviceInfo &info)
{
    String_t serial;
    info.GetPropertyValue("EmuSerial", serial);
    for (const auto &c : cameras)
        if (c->desc.serial == serial.toStd())
            return c;
    return nullptr;
}

// Puts a new state object in place of any camera with the same serial. Whoever still holds the old
// shared pointer keeps the old state.
void EmuRegistry::add(const CameraDescription &desc, bool fromFile)
{
    auto state = std::make_shared<EmuCameraState>();
    state->desc = desc;
    state->fromFile = fromFile;
    fillInfo(*state);
    // Erasing before the push keeps serials unique, which find relies on when it returns the first
    // match.
    cameras.erase(std::remove_if(cameras.begin(), cameras.end(),
                                 [&](const auto &c) { return c->desc.serial == desc.serial; }),
                  cameras.end());
    cameras.push_back(state);
    // Enumeration goes through the layers and filters by class, so a camera of a class without a
    // layer would not be listed. Such a class gets a plain layer of its own.
    if (std::none_of(layers.begin(), layers.end(),
                     [&](const auto &l) { return l.deviceClass == desc.deviceClass; })) {
        TransportLayerDescription l;
        l.deviceClass = desc.deviceClass;
        l.friendlyName = desc.deviceClass;
        l.vendorName = desc.vendorName;
        layers.push_back(l);
    }
}

// Replaces the layer of the same class; the new one goes to the end, and list order is enumeration
// order.
void EmuRegistry::addLayer(const TransportLayerDescription &layer)
{
    layers.erase(std::remove_if(layers.begin(), layers.end(),
                                [&](const auto &l) { return l.deviceClass == layer.deviceClass; }),
                 layers.end());
    layers.push_back(layer);
}

// Returns to the default layers with no cameras. The initialisation depth and the set of devices
// are kept, since callers may still be inside an initialised session.
void EmuRegistry::resetLocked()
{
    cameras.clear();
    layers = defaultLayers();
    layerRefs.clear();
    // Live devices survive a reset, so their count is carried over while the other counters
    // restart.
    const int live = counters.liveDevices;
    counters = Counters();
    counters.liveDevices = live;
    fileErrors.clear();
}

// Runs under the mutex held by PylonInitialize. Cameras from earlier files go first, so one whose
// file has disappeared does not linger; cameras added by call stay.
void EmuRegistry::loadFolders()
{
    fileErrors.clear();
    cameras.erase(std::remove_if(cameras.begin(), cameras.end(), [](const auto &c) { return c->fromFile; }),
                  cameras.end());
    const char *env = std::getenv("GENICAM_GENTL64_PATH");
    if (!env)
        return;
    // Empty parts are skipped, so "/a::/b" names two folders. Files in a folder are read in name
    // order, which keeps the result repeatable.
    for (const QString &folder : QString::fromLocal8Bit(env).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.pylonemu.json")}, QDir::Files, QDir::Name)) {
            EmuDescriptionFile file;
            if (file.read(dir.filePath(name).toStdString())) {
                file.addTo(*this);
            } else {
                // A bad file is recorded for descriptionErrors and the remaining files are still
                // read.
                fileErrors.push_back(file.error());
                qWarning("%s", file.error().c_str());
            }
        }
    }
}

void EmuRegistry::fireRemoval(const std::shared_ptr<EmuCameraState> &state)
{
    // Set before the engines are woken, so that a woken engine can already see it.
    state->removed = true;
    {
        // This lock ends before the handlers run: they may call functions that take the same
        // mutex, which is not recursive.
        std::lock_guard<std::mutex> lock(mutex);
        for (EmuDevice *d : devices)
            if (d->sharedState() == state)
                d->engine().wake();
    }
    // Recursive, so a handler on this thread can take the lock again.
    std::lock_guard<std::recursive_mutex> lock(attachMutex);
    auto range = attached.equal_range(state.get());
    for (auto it = range.first; it != range.second; ++it)
        EmuCameraAccess::fireRemoved(*it->second);
}

// ---------------------------------------------------------------------------
// Public control

void addTransportLayer(const TransportLayerDescription &layer)
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.addLayer(layer);
}

// Replaces the whole list. Cameras whose class is not in it stay registered, but
// CTlFactory::EnumerateDevices no longer reaches them.
void setTransportLayers(const std::vector<TransportLayerDescription> &layers)
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.layers = layers;
}

void addCamera(const CameraDescription &camera)
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.add(camera, false);
}

// Reads before locking, and a failed read adds nothing. The message goes to error if given, not to
// descriptionErrors.
bool loadDescriptionFile(const std::string &path, std::string *error)
{
    EmuDescriptionFile file;
    if (!file.read(path)) {
        if (error)
            *error = file.error();
        return false;
    }
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    file.addTo(reg);
    return true;
}

std::vector<std::string> descriptionErrors()
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return reg.fileErrors;
}

void reset()
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.resetLocked();
}

// Returns false for an unknown serial, otherwise once the removal handlers have run. The caller
// must hold neither registry lock, because the thread needs both and the join waits for it.
bool removeCamera(const std::string &serial)
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::shared_ptr<EmuCameraState> state;
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (const auto &c : reg.cameras)
            if (c->desc.serial == serial)
                state = c;
    }
    if (!state)
        return false;
    // A separate thread makes the handlers run off the caller's thread; the captured pointer keeps
    // the state alive meanwhile.
    std::thread t([state] { EmuRegistry::instance().fireRemoval(state); });
    t.join();
    return true;
}

// Credits go to the device objects that exist now; without one for this serial the call has no
// effect and nothing is saved for later.
void produceFrames(const std::string &serial, int n)
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    for (EmuDevice *d : reg.devices)
        if (d->state().desc.serial == serial)
            d->engine().addCredits(n);
}

Counters counters()
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return reg.counters;
}

// An unknown serial gives the default-constructed statistics.
StreamStats streamStats(const std::string &serial)
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    StreamStats s;
    for (const auto &c : reg.cameras)
        if (c->desc.serial == serial) {
            s.produced = c->produced;
            s.lostAtCamera = c->lostAtCamera;
            s.retrieved = c->retrieved;
            s.retrieveCalls = c->retrieveCalls;
        }
    return s;
}

int initializeDepth()
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return reg.depth;
}

} // namespace PylonEmu
