/*
 * Describes transport layers, interfaces and devices as text properties held in one map from name
 * to value. The named getters read fixed keys through value(), and the availability tests ask
 * has() for the same keys, so both sides must use the same spelling. The derived classes add no
 * data, only distinct types and, for devices, further getters.
 */
#pragma once

#include "GenICamBase.h"

#include <map>
#include <vector>

namespace Pylon {

// Named text properties of a transport layer, an interface or a device.
class PYLON_EMU_EXPORT CInfoBase
{
public:
    CInfoBase();
    CInfoBase(const CInfoBase &) = default;
    CInfoBase &operator=(const CInfoBase &) = default;
    virtual ~CInfoBase();

    String_t GetDeviceClass() const { return value("DeviceClass"); }
    String_t GetFriendlyName() const { return value("FriendlyName"); }
    String_t GetFullName() const { return value("FullName"); }
    String_t GetVendorName() const { return value("VendorName"); }
    // String_t("1") is spelled out because gcstring converts both from and to const char *, which
    // makes a comparison with a bare literal ambiguous.
    bool IsUserProvided() const { return has("UserProvided") && value("UserProvided") == String_t("1"); }
    bool IsDeviceClassAvailable() const { return has("DeviceClass"); }
    bool IsFullNameAvailable() const { return has("FullName"); }

    bool GetPropertyValue(const String_t &name, String_t &value) const;
    // Returns the base type, so a chain of calls that starts on a CDeviceInfo ends without its
    // serial number and model getters.
    CInfoBase &SetPropertyValue(const String_t &name, const String_t &value);
    bool IsPropertyAvailable(const String_t &name) const { return has(name); }

protected:
    bool has(const String_t &name) const;
    String_t value(const String_t &name) const;

private:
    std::map<std::string, std::string> m_values;
};

class PYLON_EMU_EXPORT CTlInfo : public CInfoBase
{
};

class PYLON_EMU_EXPORT CInterfaceInfo : public CInfoBase
{
};

class PYLON_EMU_EXPORT CDeviceInfo : public CInfoBase
{
public:
    String_t GetSerialNumber() const { return value("SerialNumber"); }
    String_t GetModelName() const { return value("ModelName"); }
    bool IsSerialNumberAvailable() const { return has("SerialNumber"); }
    bool IsModelNameAvailable() const { return has("ModelName"); }
};

using TlInfoList_t = std::vector<CTlInfo>;
using InterfaceInfoList_t = std::vector<CInterfaceInfo>;
using DeviceInfoList_t = std::vector<CDeviceInfo>;

} // namespace Pylon
