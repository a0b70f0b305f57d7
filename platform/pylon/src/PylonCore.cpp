/*
 * Implements the general part of the Pylon interface on top of the emulator's registry:
 * exceptions, property maps, start-up and shutdown, the transport layer factory, default event
 * handlers and feature sets as text. A client initialises first, then lists layers and devices
 * through the factory and creates a device from one of the infos it received. Those infos carry
 * the properties that lead back to the camera's state. Registry access is guarded by a mutex that
 * is not recursive, so functions built from other locking functions must not hold it while calling
 * them.
 */
#include "EmuDevice.h"
#include "EmuRegistry.h"

#include <pylon/PylonIncludes.h>

#include <algorithm>

namespace GenICam {

// Null strings become empty. The full message appends the place, as in "No such device. :
// a.cpp:12", while the description stays bare so that it can be quoted inside another message.
GenericException::GenericException(const char *description, const char *sourceFile, unsigned sourceLine)
    : m_description(description ? description : ""), m_file(sourceFile ? sourceFile : ""), m_line(sourceLine)
{
    m_what = m_description;
    if (!m_file.empty())
        m_what += " : " + m_file + ":" + std::to_string(m_line);
}

GenericException::~GenericException() = default;

} // namespace GenICam

namespace GenApi {
IBase::~IBase() = default;
INodeMap::~INodeMap() = default;
CNodeCallback::~CNodeCallback() = default;
} // namespace GenApi

namespace Pylon {

using PylonEmu::EmuRegistry;

CInfoBase::CInfoBase() = default;
CInfoBase::~CInfoBase() = default;

// When the property is absent, value is left as it was, so callers can preset a default.
bool CInfoBase::GetPropertyValue(const String_t &name, String_t &value) const
{
    auto it = m_values.find(name.toStd());
    if (it == m_values.end())
        return false;
    value = String_t(it->second);
    return true;
}

// Overwrites an earlier value and returns the object, so calls can be chained.
CInfoBase &CInfoBase::SetPropertyValue(const String_t &name, const String_t &value)
{
    m_values[name.toStd()] = value.toStd();
    return *this;
}

bool CInfoBase::has(const String_t &name) const
{
    return m_values.count(name.toStd()) != 0;
}

// A missing property and an empty one look the same here; has tells them apart.
String_t CInfoBase::value(const String_t &name) const
{
    auto it = m_values.find(name.toStd());
    return it == m_values.end() ? String_t() : String_t(it->second);
}

IPylonDevice::~IPylonDevice() = default;
ITransportLayer::~ITransportLayer() = default;

// Calls nest. Only the step from depth 0 to 1 reads the description folders, so files changed
// during a session are seen after a full shutdown and the next initialisation.
void PylonInitialize()
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    ++reg.counters.initialize;
    if (reg.depth++ == 0)
        reg.loadFolders();
}

// A surplus call is counted and leaves the depth at 0, so that the next PylonInitialize still
// counts as the first. Cameras and layers are not dropped.
void PylonTerminate(bool)
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    ++reg.counters.terminate;
    if (reg.depth == 0)
        ++reg.counters.unbalancedTerminate;
    else
        --reg.depth;
}

namespace {

// Reads the depth without locking: the caller holds the mutex. The exception then releases the
// caller's lock as it unwinds.
void requireInitialized(EmuRegistry &reg)
{
    if (reg.depth <= 0)
        throw GenICam::RuntimeException("The SDK is not initialised (PylonInitialize).", __FILE__, __LINE__);
}

// One transport layer as clients see it. It works from its own copy of the description, but looks
// up cameras and the enumeration fault in the registry on each call, so changes to those take
// effect on layers already handed out.
class EmuTransportLayer : public ITransportLayer
{
public:
    // The info is built once and kept because GetTlInfo returns a reference to it.
    explicit EmuTransportLayer(const PylonEmu::TransportLayerDescription &d) : m_desc(d)
    {
        m_info.SetPropertyValue("DeviceClass", d.deviceClass.c_str());
        m_info.SetPropertyValue("FriendlyName", d.friendlyName.c_str());
        m_info.SetPropertyValue("FullName", (d.friendlyName + "/" + d.deviceClass).c_str());
        m_info.SetPropertyValue("VendorName", d.vendorName.c_str());
        m_info.SetPropertyValue("UserProvided", d.userProvided ? "1" : "0");
    }
    const CTlInfo &GetTlInfo() const override { return m_info; }
    // Appends the cameras of this class that are not removed and returns how many it added, not
    // the length of the list.
    int EnumerateDevices(DeviceInfoList_t &list, bool addToList) override
    {
        if (!addToList)
            list.clear();
        int found = 0;
        bool fail = false;
        {
            EmuRegistry &reg = EmuRegistry::instance();
            std::lock_guard<std::mutex> lock(reg.mutex);
            for (const auto &c : reg.cameras)
                if (c->desc.deviceClass == m_desc.deviceClass && !c->removed) {
                    list.push_back(c->info);
                    ++found;
                }
            for (const auto &l : reg.layers)
                if (l.deviceClass == m_desc.deviceClass)
                    fail = l.failEnumeration;
        }
        // The list has been filled by now, so a caller that catches this still has the cameras
        // found.
        if (fail)
            throw GenICam::RuntimeException("Device enumeration failed (emulated fault).", __FILE__, __LINE__);
        return found;
    }
    // Interfaces are made up from the configured number: BaslerGigE with two gives BaslerGigE/if0
    // and BaslerGigE/if1. No lock is needed, as only the layer's own copy is read.
    int EnumerateInterfaces(InterfaceInfoList_t &list, bool addToList) override
    {
        if (!addToList)
            list.clear();
        for (int i = 0; i < m_desc.interfaces; ++i) {
            CInterfaceInfo info;
            info.SetPropertyValue("DeviceClass", m_desc.deviceClass.c_str());
            info.SetPropertyValue("FriendlyName", (m_desc.friendlyName + " interface " + std::to_string(i)).c_str());
            info.SetPropertyValue("FullName", (m_desc.deviceClass + "/if" + std::to_string(i)).c_str());
            list.push_back(info);
        }
        return m_desc.interfaces;
    }

private:
    PylonEmu::TransportLayerDescription m_desc;
    CTlInfo m_info;
};

// Layer objects by device class, made on demand and kept until the process ends, so a pointer from
// CreateTl stays valid after ReleaseTl. Access needs the registry's mutex, which CreateTl holds.
std::map<std::string, std::unique_ptr<EmuTransportLayer>> &liveLayers()
{
    static std::map<std::string, std::unique_ptr<EmuTransportLayer>> layers;
    return layers;
}

} // namespace

CTlFactory &CTlFactory::GetInstance()
{
    static CTlFactory factory;
    return factory;
}

int CTlFactory::EnumerateTls(TlInfoList_t &list)
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    requireInitialized(reg);
    list.clear();
    // A temporary layer is built just for its info, which is copied into the list before the
    // temporary dies. Neither the reference counts nor the creation counter change.
    for (const auto &l : reg.layers)
        list.push_back(EmuTransportLayer(l).GetTlInfo());
    return int(list.size());
}

// Only the device class of the info selects the layer.
ITransportLayer *CTlFactory::CreateTl(const CTlInfo &info)
{
    return CreateTl(info.GetDeviceClass());
}

// Returns the shared object of the class and counts one more reference to it. An unknown class
// gives null and counts nothing; calling before initialisation throws.
ITransportLayer *CTlFactory::CreateTl(const String_t &deviceClass)
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    requireInitialized(reg);
    for (const auto &l : reg.layers) {
        if (l.deviceClass != deviceClass.toStd())
            continue;
        ++reg.counters.createTl;
        ++reg.layerRefs[l.deviceClass];
        auto &slot = liveLayers()[l.deviceClass];
        // Later calls for the same class get the same object, so clients must not delete it.
        if (!slot)
            slot = std::make_unique<EmuTransportLayer>(l);
        return slot.get();
    }
    return nullptr;
}

// Gives back one reference; null is ignored. The object itself stays alive.
void CTlFactory::ReleaseTl(const ITransportLayer *layer)
{
    if (!layer)
        return;
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    ++reg.counters.releaseTl;
    const std::string cls = layer->GetTlInfo().GetDeviceClass().toStd();
    // The entry is erased at zero, so layerRefs holds just the classes still in use.
    if (--reg.layerRefs[cls] <= 0)
        reg.layerRefs.erase(cls);
}

// Collects the devices of all layers. Each step locks the registry for itself, so this function
// must not hold the mutex.
int CTlFactory::EnumerateDevices(DeviceInfoList_t &list, bool addToList)
{
    if (!addToList)
        list.clear();
    TlInfoList_t layers;
    EnumerateTls(layers);
    int n = 0;
    for (const CTlInfo &l : layers)
        if (ITransportLayer *tl = CreateTl(l)) {
            // Adds to the list, as clearing here would lose the devices of the layers before.
            n += tl->EnumerateDevices(list, true);
            ReleaseTl(tl);
        }
    return n;
}

// The requested access mode has no influence. A camera that is unknown or removed is reported as
// not reachable, and the detailed reason is written only if the caller asks for it.
bool CTlFactory::IsDeviceAccessible(const CDeviceInfo &info, AccessModeSet, EDeviceAccessiblityInfo *accessibility)
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto state = reg.find(info);
    EDeviceAccessiblityInfo a = Accessibility_NotReachable;
    if (state && !state->removed) {
        a = EDeviceAccessiblityInfo(state->desc.accessibility);
        // The open count is consulted only when the configured state is Ok, so another configured
        // state is reported unchanged even while the camera is open.
        if (a == Accessibility_Ok && state->openCount > 0)
            a = Accessibility_OpenedExclusively;
    }
    if (accessibility)
        *accessibility = a;
    return a == Accessibility_Ok;
}

// The caller owns the device and returns it through DestroyDevice. An unknown or removed camera
// throws, and the creation is not counted.
IPylonDevice *CTlFactory::CreateDevice(const CDeviceInfo &info)
{
    std::shared_ptr<PylonEmu::EmuCameraState> state;
    {
        EmuRegistry &reg = EmuRegistry::instance();
        std::lock_guard<std::mutex> lock(reg.mutex);
        requireInitialized(reg);
        state = reg.find(info);
        if (!state || state->removed)
            throw GenICam::RuntimeException("No such device.", __FILE__, __LINE__);
        ++reg.counters.createDevice;
    }
    // Built after the lock is released, so the device's constructor runs without the registry's
    // mutex held.
    return new PylonEmu::EmuDevice(state);
}

// Matches the new in CreateDevice; null has no effect.
void CTlFactory::DestroyDevice(IPylonDevice *device)
{
    delete device;
}

// ---------------------------------------------------------------------------
// Handlers

CConfigurationEventHandler::~CConfigurationEventHandler() = default;
// The default events do nothing, so a handler overrides just those it needs.
void CConfigurationEventHandler::OnAttach(CInstantCamera &) {}
void CConfigurationEventHandler::OnAttached(CInstantCamera &) {}
void CConfigurationEventHandler::OnDetach(CInstantCamera &) {}
void CConfigurationEventHandler::OnDetached(CInstantCamera &) {}
void CConfigurationEventHandler::OnDestroy(CInstantCamera &) {}
void CConfigurationEventHandler::OnDestroyed(CInstantCamera &) {}
void CConfigurationEventHandler::OnOpen(CInstantCamera &) {}
void CConfigurationEventHandler::OnOpened(CInstantCamera &) {}
void CConfigurationEventHandler::OnClose(CInstantCamera &) {}
void CConfigurationEventHandler::OnClosed(CInstantCamera &) {}
void CConfigurationEventHandler::OnGrabStart(CInstantCamera &) {}
void CConfigurationEventHandler::OnGrabStarted(CInstantCamera &) {}
void CConfigurationEventHandler::OnGrabStop(CInstantCamera &) {}
void CConfigurationEventHandler::OnGrabStopped(CInstantCamera &) {}
void CConfigurationEventHandler::OnGrabError(CInstantCamera &, const char *) {}
void CConfigurationEventHandler::OnCameraDeviceRemoved(CInstantCamera &) {}
void CConfigurationEventHandler::OnConfigurationRegistered(CInstantCamera &) {}
void CConfigurationEventHandler::OnConfigurationDeregistered(CInstantCamera &) {}
// The default suits handlers made with new; one that lives on the stack or inside another object
// must override it. Nothing may touch the handler after the call.
void CConfigurationEventHandler::DestroyConfiguration()
{
    delete this;
}

CImageEventHandler::~CImageEventHandler() = default;
void CImageEventHandler::OnImagesSkipped(CInstantCamera &, size_t) {}
void CImageEventHandler::OnImageGrabbed(CInstantCamera &, const CGrabResultPtr &) {}
void CImageEventHandler::OnImageEventHandlerRegistered(CInstantCamera &) {}
void CImageEventHandler::OnImageEventHandlerDeregistered(CInstantCamera &) {}
// The same ownership rule as for DestroyConfiguration.
void CImageEventHandler::DestroyImageEventHandler()
{
    delete this;
}

// ---------------------------------------------------------------------------
// Feature persistence: a header line, then one "name<TAB>value" line per
// readable and writable feature.

static const char kFeatureHeader[] = "# pylon-emu feature set 1";

// Writes the features in the order the node map lists them, and replaces the previous content of
// the string only when the text is complete.
void CFeaturePersistence::SaveToString(String_t &features, GenApi::INodeMap *nodeMap)
{
    if (!nodeMap)
        throw GenICam::InvalidArgumentException("No node map", __FILE__, __LINE__);
    std::string out = std::string(kFeatureHeader) + "\n";
    GenApi::NodeList_t nodes;
    nodeMap->GetNodes(nodes);
    for (GenApi::INode *n : nodes) {
        // A read-only value could not be restored. The mode is the one at this moment, so a
        // feature locked right now is left out.
        if (!n->IsFeature() || n->GetAccessMode() != GenApi::RW)
            continue;
        // Only types with a plain value are kept. The break leaves the switch and goes on to write
        // the line; the continue moves on to the next node, which drops commands and categories.
        switch (n->GetPrincipalInterfaceType()) {
        case GenApi::intfIInteger:
        case GenApi::intfIFloat:
        case GenApi::intfIBoolean:
        case GenApi::intfIString:
        case GenApi::intfIEnumeration: break;
        default: continue;
        }
        auto *v = dynamic_cast<GenApi::IValue *>(n);
        if (!v)
            continue;
        std::string value = v->ToString().toStd();
        // Newline and tab separate the fields of the format, so they become spaces inside a value.
        // Such a value does not come back exactly as it was.
        std::replace(value.begin(), value.end(), '\n', ' ');
        std::replace(value.begin(), value.end(), '\t', ' ');
        out += n->GetName().toStd() + "\t" + value + "\n";
    }
    features = String_t(out);
}

// Applies the lines in order and goes on after a failing one, so the good features are set even
// when the call ends in an exception. Without validate, failures of single features are silent; a
// wrong header throws either way, before any feature is changed.
void CFeaturePersistence::LoadFromString(const String_t &features, GenApi::INodeMap *nodeMap, bool validate)
{
    if (!nodeMap)
        throw GenICam::InvalidArgumentException("No node map", __FILE__, __LINE__);
    // Taken with its length, so that an embedded null character does not cut the text short.
    const std::string text(features.c_str(), features.length());
    size_t pos = 0;
    bool first = true;
    std::string firstError;
    // The comparison includes the end so that empty text still yields one line, which fails the
    // header check. After a final newline it yields one more empty line, which is skipped; the
    // position then passes the end and the loop stops.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Accepts text with CR LF line ends.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first) {
            first = false;
            if (line != kFeatureHeader)
                throw GenICam::RuntimeException("The text is no feature set.", __FILE__, __LINE__);
            continue;
        }
        if (line.empty())
            continue;
        // The first tab splits name and value; later tabs belong to the value.
        const size_t tab = line.find('\t');
        std::string error;
        if (tab == std::string::npos) {
            error = "Malformed line: " + line;
        } else {
            const std::string name = line.substr(0, tab);
            GenApi::INode *n = nodeMap->GetNode(String_t(name));
            // The cast gives null both for a missing node and for one that has no value, so both
            // are reported as unknown.
            auto *v = dynamic_cast<GenApi::IValue *>(n);
            if (!v) {
                error = "Unknown feature " + name;
            } else {
                // A value the node rejects becomes this line's error instead of ending the load.
                // Exceptions of other kinds pass through.
                try {
                    v->FromString(String_t(line.substr(tab + 1)));
                } catch (const GenICam::GenericException &e) {
                    error = "Feature " + name + ": " + e.GetDescription();
                }
            }
        }
        // Only the first error is kept, as later ones may merely follow from it.
        if (!error.empty() && firstError.empty())
            firstError = error;
    }
    if (first)
        throw GenICam::RuntimeException("The text is no feature set.", __FILE__, __LINE__);
    if (validate && !firstError.empty())
        throw GenICam::RuntimeException(firstError.c_str(), __FILE__, __LINE__);
}

} // namespace Pylon
