#pragma once

#include "GenApiNodes.h"
#include "PylonDeviceInfo.h"

#include <bitset>

namespace Pylon {

// Starts and ends the SDK; calls nest, each initialisation wants one
// termination (a termination without one is tolerated and counted).
PYLON_EMU_EXPORT void PylonInitialize();
PYLON_EMU_EXPORT void PylonTerminate(bool shutDownLogging = true);

enum EDeviceAccessMode { Control = 1, Exclusive = 2, Stream = 3, Event = 4 };

class AccessModeSet : public std::bitset<8>
{
public:
    AccessModeSet() = default;
    AccessModeSet(EDeviceAccessMode mode) { set(size_t(mode)); }
    AccessModeSet operator|(EDeviceAccessMode mode) const
    {
        AccessModeSet s(*this);
        s.set(size_t(mode));
        return s;
    }
};
inline AccessModeSet operator|(EDeviceAccessMode a, EDeviceAccessMode b) { return AccessModeSet(a) | b; }

enum EDeviceAccessiblityInfo {
    Accessibility_Unknown = 0,
    Accessibility_Ok = 1,
    Accessibility_Opened = 2,
    Accessibility_OpenedExclusively = 3,
    Accessibility_NotReachable = 4
};

// An opened-on-demand camera of a transport layer; the instant camera drives it.
class PYLON_EMU_EXPORT IPylonDevice
{
public:
    virtual ~IPylonDevice();
};

class PYLON_EMU_EXPORT ITransportLayer
{
public:
    virtual ~ITransportLayer();
    virtual const CTlInfo &GetTlInfo() const = 0;
    // Append to the list when addToList, otherwise replace it; the number of
    // entries found.
    virtual int EnumerateDevices(DeviceInfoList_t &list, bool addToList = false) = 0;
    virtual int EnumerateInterfaces(InterfaceInfoList_t &list, bool addToList = false) = 0;
};

class PYLON_EMU_EXPORT CTlFactory
{
public:
    static CTlFactory &GetInstance();

    int EnumerateTls(TlInfoList_t &list);
    // Reference-counted per transport layer; ReleaseTl gives one reference back.
    ITransportLayer *CreateTl(const CTlInfo &info);
    ITransportLayer *CreateTl(const String_t &deviceClass);
    void ReleaseTl(const ITransportLayer *layer);
    int EnumerateDevices(DeviceInfoList_t &list, bool addToList = false);
    bool IsDeviceAccessible(const CDeviceInfo &info, AccessModeSet mode = Control,
                            EDeviceAccessiblityInfo *accessibility = nullptr);
    IPylonDevice *CreateDevice(const CDeviceInfo &info);
    void DestroyDevice(IPylonDevice *device);

private:
    CTlFactory() = default;
};

} // namespace Pylon
