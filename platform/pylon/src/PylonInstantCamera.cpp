#include "EmuDevice.h"
#include "EmuRegistry.h"

#include <pylon/PylonIncludes.h>

#include <algorithm>

namespace Pylon {

using PylonEmu::EmuDevice;
using PylonEmu::EmuRegistry;

CGrabResultData::~CGrabResultData() = default;

// A result without chunks throws instead of handing out an empty map, so callers that are unsure
// must be ready for AccessException.
GenApi::INodeMap &CGrabResultData::GetChunkDataNodeMap()
{
    if (!m_chunks)
        throw GenICam::AccessException("The result carries no chunk data.", __FILE__, __LINE__);
    return *m_chunks;
}

bool CGrabResultData::GetStride(size_t &strideBytes) const
{
    if (!IsValid())
        return false;
    strideBytes = ComputeRowBytes(m_pixelType, m_width) + m_paddingX;
    return true;
}

CGrabResultData *CGrabResultPtr::operator->() const
{
    if (!m_data)
        throw GenICam::LogicalErrorException("NULL pointer dereferenced", __FILE__, __LINE__);
    return m_data.get();
}

// Both bounds are allowed values: with m_min 1 and m_max 1024, 1024 is stored and 1025 throws,
// leaving the old value in place. The second argument has no effect.
void CIntegerParameter::SetValue(std::int64_t value, bool)
{
    if (value < m_min || value > m_max)
        throw GenICam::OutOfRangeException(("Value " + std::to_string(value) + " is out of range").c_str(),
                                           __FILE__, __LINE__);
    m_value = value;
}

// Keeps a plain pointer to the device; cleanup alone decides whether DestroyDevice deletes it or
// leaves it to whoever passed it in.
class CInstantCameraPrivate
{
public:
    EmuDevice *device = nullptr;
    ECleanup cleanup = Cleanup_Delete;
    struct Handler
    {
        CConfigurationEventHandler *handler;
        ECleanup cleanup;
    };
    // Kept in order of registration, which is also the order in which fire calls them. The same
    // handler registered twice has two entries.
    std::vector<Handler> handlers;
    CDeviceInfo noInfo;

    // Delivers one event to the handlers with attachMutex held throughout. The mutex is recursive,
    // so a callback may call back into the camera on the same thread. Looping over a copy lets a
    // callback change the list, and a handler added that way hears the next event, not this one.
    // An exception from a callback ends the round and reaches the caller.
    template <typename F>
    void fire(F f)
    {
        std::lock_guard<std::recursive_mutex> lock(EmuRegistry::instance().attachMutex);
        const std::vector<Handler> copy = handlers;
        for (const Handler &h : copy)
            f(h.handler);
    }

    EmuDevice &requireDevice() const
    {
        if (!device)
            throw GenICam::LogicalErrorException("No device is attached.", __FILE__, __LINE__);
        return *device;
    }
};

void EmuCameraAccess::fireRemoved(CInstantCamera &camera)
{
    // Called with the attachment lock held.
    for (const auto &h : camera.d->handlers)
        h.handler->OnCameraDeviceRemoved(camera);
}

CInstantCamera::CInstantCamera()
    : MaxNumBuffer(10, 1, 1024), InternalGrabEngineThreadPriority(25, 0, 31), GrabLoopThreadPriority(24, 0, 31),
      d(std::make_unique<CInstantCameraPrivate>())
{
}

// Delegation means the object counts as constructed before Attach runs, so if Attach throws, the
// destructor still cleans up. No handler is registered yet, so the attach events reach nobody.
CInstantCamera::CInstantCamera(IPylonDevice *device, ECleanup cleanup) : CInstantCamera()
{
    Attach(device, cleanup);
}

CInstantCamera::~CInstantCamera()
{
    // StopGrabbing and the callbacks can throw, and an exception leaving a destructor would end
    // the program.
    try {
        DestroyDevice();
    } catch (...) {
    }
    // Handlers go after the device, because DestroyDevice still has events to deliver to them.
    for (const auto &h : d->handlers) {
        h.handler->OnConfigurationDeregistered(*this);
        if (h.cleanup == Cleanup_Delete)
            h.handler->DestroyConfiguration();
    }
    d->handlers.clear();
}

void CInstantCamera::Attach(IPylonDevice *device, ECleanup cleanup)
{
    // The current device goes first, whatever the new pointer is, so Attach with null simply
    // detaches and destroys.
    if (d->device)
        DestroyDevice();
    auto *emu = dynamic_cast<EmuDevice *>(device);
    if (device && !emu)
        throw GenICam::InvalidArgumentException("Not a device of this SDK.", __FILE__, __LINE__);
    if (!emu)
        return;
    d->fire([this](CConfigurationEventHandler *h) { h->OnAttach(*this); });
    {
        EmuRegistry &reg = EmuRegistry::instance();
        std::lock_guard<std::recursive_mutex> lock(reg.attachMutex);
        // Ownership passes here: if OnAttach throws, the device was never taken over. OnAttach
        // therefore runs with no device attached, and OnAttached with the new one in place.
        d->device = emu;
        d->cleanup = cleanup;
        reg.attached.emplace(&emu->state(), this);
    }
    d->fire([this](CConfigurationEventHandler *h) { h->OnAttached(*this); });
}

bool CInstantCamera::IsPylonDeviceAttached() const
{
    return d->device != nullptr;
}

void CInstantCamera::DestroyDevice()
{
    if (!d->device)
        return;
    Close();
    EmuDevice *device = d->device;
    {
        // After this no removal event reaches the camera.
        EmuRegistry &reg = EmuRegistry::instance();
        std::lock_guard<std::recursive_mutex> lock(reg.attachMutex);
        auto range = reg.attached.equal_range(&device->state());
        // Several cameras can be attached to one device state, so the entry must match this camera
        // too. The loop has to stop after erase, which invalidates the iterator.
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == this) {
                reg.attached.erase(it);
                break;
            }
    }
    // These three events run with the device still attached, so handlers can query it; OnDestroyed
    // comes when the pointer is already null. All four fire even if cleanup leaves the device
    // alive.
    d->fire([this](CConfigurationEventHandler *h) { h->OnDetach(*this); });
    d->fire([this](CConfigurationEventHandler *h) { h->OnDetached(*this); });
    d->fire([this](CConfigurationEventHandler *h) { h->OnDestroy(*this); });
    d->device = nullptr;
    if (d->cleanup == Cleanup_Delete)
        delete device;
    d->fire([this](CConfigurationEventHandler *h) { h->OnDestroyed(*this); });
}

void CInstantCamera::RegisterConfiguration(CConfigurationEventHandler *handler, ERegistrationMode mode,
                                           ECleanup cleanup)
{
    if (!handler)
        throw GenICam::InvalidArgumentException("No handler.", __FILE__, __LINE__);
    // Old handlers are only moved out under the lock; their farewell callbacks and destruction
    // happen after it is released.
    std::vector<CInstantCameraPrivate::Handler> dropped;
    {
        std::lock_guard<std::recursive_mutex> lock(EmuRegistry::instance().attachMutex);
        if (mode == RegistrationMode_ReplaceAll)
            dropped.swap(d->handlers);
        d->handlers.push_back({handler, cleanup});
    }
    for (const auto &h : dropped) {
        h.handler->OnConfigurationDeregistered(*this);
        if (h.cleanup == Cleanup_Delete)
            h.handler->DestroyConfiguration();
    }
    // Comes last, so with RegistrationMode_ReplaceAll the earlier handlers have been told of their
    // removal before the new one is greeted.
    handler->OnConfigurationRegistered(*this);
}

bool CInstantCamera::DeregisterConfiguration(CConfigurationEventHandler *handler)
{
    // A copy, because erase destroys the entry while the callback and cleanup still need it.
    CInstantCameraPrivate::Handler found{nullptr, Cleanup_None};
    {
        std::lock_guard<std::recursive_mutex> lock(EmuRegistry::instance().attachMutex);
        auto it = std::find_if(d->handlers.begin(), d->handlers.end(),
                               [handler](const auto &h) { return h.handler == handler; });
        if (it == d->handlers.end())
            return false;
        found = *it;
        d->handlers.erase(it);
    }
    found.handler->OnConfigurationDeregistered(*this);
    if (found.cleanup == Cleanup_Delete)
        found.handler->DestroyConfiguration();
    return true;
}

const CDeviceInfo &CInstantCamera::GetDeviceInfo() const
{
    return d->device ? d->device->state().info : d->noInfo;
}

GenApi::INodeMap &CInstantCamera::GetNodeMap()
{
    return d->requireDevice().nodeMap();
}

GenApi::INodeMap &CInstantCamera::GetTLNodeMap()
{
    return d->requireDevice().tlNodeMap();
}

// Does nothing on an open device, so StartGrabbing can call it each time without repeating the
// events.
void CInstantCamera::Open()
{
    EmuDevice &dev = d->requireDevice();
    if (dev.isOpen())
        return;
    d->fire([this](CConfigurationEventHandler *h) { h->OnOpen(*this); });
    dev.open();
    d->fire([this](CConfigurationEventHandler *h) { h->OnOpened(*this); });
}

void CInstantCamera::Close()
{
    if (!d->device || !d->device->isOpen())
        return;
    // Grabbing must end before the device closes. If this throws, the device stays open and
    // OnClose is not fired.
    StopGrabbing();
    d->fire([this](CConfigurationEventHandler *h) { h->OnClose(*this); });
    d->device->close();
    d->fire([this](CConfigurationEventHandler *h) { h->OnClosed(*this); });
}

bool CInstantCamera::IsOpen() const
{
    return d->device && d->device->isOpen();
}

bool CInstantCamera::IsCameraDeviceRemoved() const
{
    return d->device && d->device->state().removed;
}

void CInstantCamera::StartGrabbing(EGrabStrategy, EGrabLoop)
{
    EmuDevice &dev = d->requireDevice();
    if (dev.state().removed)
        throw GenICam::RuntimeException("The camera device has been removed.", __FILE__, __LINE__);
    if (dev.engine().isGrabbing())
        throw GenICam::RuntimeException("The camera is already grabbing.", __FILE__, __LINE__);
    Open();
    d->fire([this](CConfigurationEventHandler *h) { h->OnGrabStart(*this); });
    if (dev.state().desc.failStart) {
        static const char message[] = "The grab engine could not be started (emulated fault).";
        d->fire([this](CConfigurationEventHandler *h) { h->OnGrabError(*this, message); });
        throw GenICam::RuntimeException(message, __FILE__, __LINE__);
    }
    try {
        dev.engine().start(int(MaxNumBuffer.GetValue()));
    } catch (const GenICam::GenericException &e) {
        // Buffers over the limit, or no memory for the grab.
        const std::string message = e.GetDescription();
        d->fire([this, &message](CConfigurationEventHandler *h) { h->OnGrabError(*this, message.c_str()); });
        throw;
    }
    d->fire([this](CConfigurationEventHandler *h) { h->OnGrabStarted(*this); });
}

void CInstantCamera::StopGrabbing()
{
    if (!d->device || !d->device->engine().isGrabbing())
        return;
    d->fire([this](CConfigurationEventHandler *h) { h->OnGrabStop(*this); });
    d->device->engine().stop();
    // The engine has been told to stop by now; the emulated fault shows as an exception in place
    // of OnGrabStopped.
    if (d->device->state().desc.failStop)
        throw GenICam::RuntimeException("The grab engine did not stop cleanly (emulated fault).", __FILE__, __LINE__);
    d->fire([this](CConfigurationEventHandler *h) { h->OnGrabStopped(*this); });
}

bool CInstantCamera::IsGrabbing() const
{
    return d->device && d->device->engine().isGrabbing();
}

// A missing result throws only if the caller asked for it and the engine is still grabbing. Once
// grabbing has ended the answer is a plain false, so a retrieve loop can finish without catching a
// time-out.
bool CInstantCamera::RetrieveResult(unsigned int timeoutMs, CGrabResultPtr &result, ETimeoutHandling handling)
{
    EmuDevice &dev = d->requireDevice();
    const bool got = dev.engine().retrieve(timeoutMs, result);
    if (!got && handling == TimeoutHandling_ThrowException && dev.engine().isGrabbing())
        throw GenICam::TimeoutException("No result within the time-out.", __FILE__, __LINE__);
    return got;
}

} // namespace Pylon
