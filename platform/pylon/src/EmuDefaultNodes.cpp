/*
 * Builds the set of camera parameters a freshly made emulated camera offers, and translates
 * between pixel format names and Pylon pixel types. One format table feeds both name lookups and
 * the entries of the PixelFormat node, so they agree on spelling and value. Small helpers fill a
 * NodeDescription for each kind of node; buildDefaultNodeMap adjusts the result and adds it to the
 * map. Most values are fixed defaults, while names, frame size, format, frame rate and chunk mode
 * come from the CameraDescription, whose extra nodes go in last.
 */
#include "EmuDefaultNodes.h"

#include <pylon/PylonImage.h>

#include <algorithm>
#include <cstdint>

using namespace Pylon;

namespace PylonEmu {

namespace {

struct FormatName
{
    const char *name;
    EPixelType type;
};

// Row order is also the entry order of the PixelFormat node. A new row extends both lookups and
// that node at once. Each type appears once, so the lookup by type has a single answer.
const FormatName kFormats[] = {
    {"Mono8", PixelType_Mono8},         {"Mono12", PixelType_Mono12},
    {"BayerGR8", PixelType_BayerGR8},   {"BayerRG8", PixelType_BayerRG8},
    {"BayerGB8", PixelType_BayerGB8},   {"BayerBG8", PixelType_BayerBG8},
    {"BayerGB12", PixelType_BayerGB12}, {"BayerGB12Packed", PixelType_BayerGB12Packed},
    {"RGB8Packed", PixelType_RGB8packed}, {"BGR8Packed", PixelType_BGR8packed},
};

} // namespace

// Exact, case-sensitive match: the table is searched first, then the two short aliases. An unknown
// or empty name gives PixelType_Undefined instead of an exception, so callers must test for it.
EPixelType pixelFormatByName(const std::string &name)
{
    for (const FormatName &f : kFormats)
        if (name == f.name)
            return f.type;
    // The aliases stay out of the table, otherwise they would show up as extra PixelFormat entries
    // with duplicate values.
    if (name == "RGB8")
        return PixelType_RGB8packed;
    if (name == "BGR8")
        return PixelType_BGR8packed;
    return PixelType_Undefined;
}

// Returns the table's spelling, so an alias does not survive a round trip: "RGB8" becomes
// PixelType_RGB8packed, which comes back as "RGB8Packed". A type outside the table gives an empty
// string.
std::string pixelFormatName(EPixelType type)
{
    for (const FormatName &f : kFormats)
        if (f.type == type)
            return f.name;
    return std::string();
}

namespace {

// Fields not set here keep the defaults of NodeDescription; the typed helpers below build on this
// one.
NodeDescription node(NodeDescription::Kind kind, const std::string &name, const std::string &display = std::string())
{
    NodeDescription s;
    s.kind = kind;
    s.name = name;
    s.displayName = display;
    return s;
}

// The value is not checked against the limits or the step, so the caller must pass a consistent
// set. The display name stays empty unless the caller sets it afterwards.
NodeDescription intNode(const std::string &name, std::int64_t value, std::int64_t min, std::int64_t max, std::int64_t inc,
                 GenApi::EAccessMode access = GenApi::RW)
{
    NodeDescription s = node(NodeDescription::Integer, name);
    s.intValue = value;
    s.intMin = min;
    s.intMax = max;
    s.intInc = inc;
    s.access = access;
    return s;
}

NodeDescription floatNode(const std::string &name, double value, double min, double max, double inc = 0.0)
{
    NodeDescription s = node(NodeDescription::Float, name);
    s.floatValue = value;
    s.floatMin = min;
    s.floatMax = max;
    s.floatInc = inc;
    // An increment of zero, the default, means the value has no step; only a positive one turns
    // stepping on.
    s.hasInc = inc > 0.0;
    return s;
}

NodeDescription category(const std::string &name, const std::string &display, std::vector<std::string> features)
{
    NodeDescription s = node(NodeDescription::Category, name, display);
    s.access = GenApi::RO;
    s.features = std::move(features);
    return s;
}

} // namespace

// Only adds to the map and clears nothing. Categories refer to their features by name, so renaming
// a node below means changing its category's list too.
void buildDefaultNodeMap(EmuNodeMap &map, const CameraDescription &desc)
{
    using namespace GenApi;
    map.add(category("Root", "Root",
                     {"DeviceInformation", "ImageFormatControls", "AOIControls", "AcquisitionControls",
                      "AnalogControls", "LUTControls", "LUTValueControls", "ChunkDataControl", "TransportLayer",
                      "DeviceControl"}));
    map.add(category("DeviceInformation", "Device Information",
                     {"DeviceVendorName", "DeviceModelName", "DeviceUserID", "DeviceReset", "DeviceControl"}));
    map.add(category("DeviceControl", "Device Control", {"DeviceTemperature"}));
    map.add(category("ImageFormatControls", "Image Format Controls",
                     {"PixelFormat", "ReverseX", "GammaEnable", "Gamma", "TestImageSelector"}));
    map.add(category("AOIControls", "AOI Controls", {"Width", "Height", "OffsetX", "OffsetY"}));
    map.add(category("AcquisitionControls", "Acquisition Controls",
                     {"AcquisitionFrameRateEnable", "AcquisitionFrameRateAbs", "ExposureAuto", "ExposureTimeAbs", "ExposureTimeRaw",
                      "AutoExposureTimeAbsLowerLimit", "AutoExposureTimeAbsUpperLimit", "AcquisitionStart",
                      "TriggerSoftware", "TriggerMode"}));
    map.add(category("AnalogControls", "Analog Controls", {"GainRaw", "GainAbs", "BlackLevelRaw"}));
    map.add(category("LUTControls", "LUT Controls ", {"LUTEnable", "LUTIndex"}));
    map.add(category("LUTValueControls", "LUT Controls", {"LUTValue"}));
    map.add(category("ChunkDataControl", "Chunk Data Streams", {"ChunkModeActive"}));
    map.add(category("TransportLayer", "Transport Layer", {"GevSCPSPacketSize", "GevTimestampValue", "PayloadSize"}));

    // The same variable is reused throughout. Each helper call assigns a whole new description, so
    // flags such as access or visibility do not leak from one node into the next.
    NodeDescription s = node(NodeDescription::String, "DeviceVendorName", "Vendor Name");
    s.access = RO;
    s.stringValue = desc.vendorName;
    map.add(s);
    s = node(NodeDescription::String, "DeviceModelName", "Model Name");
    s.access = RO;
    s.stringValue = desc.model;
    map.add(s);
    s = node(NodeDescription::String, "DeviceUserID", "Device User ID");
    s.stringValue = "";
    map.add(s);
    s = node(NodeDescription::Command, "DeviceReset", "Device Reset");
    s.access = WO;
    map.add(s);
    s = floatNode("DeviceTemperature", 41.5, -40.0, 125.0, 0.0);
    s.displayName = "Device Temperature";
    s.access = RO;
    map.add(s);

    s = node(NodeDescription::Enumeration, "PixelFormat", "Pixel Format");
    // Width, Height and both offsets carry this flag too: together these nodes fix the layout of a
    // frame.
    s.lockedWhileGrabbing = true;
    for (const FormatName &f : kFormats) {
        EnumEntryDescription e;
        e.symbolic = f.name;
        e.value = std::int64_t(f.type);
        e.available = true;
        s.entries.push_back(e);
    }
    // Inserted as the third entry and marked unavailable, so the list also holds a format that
    // cannot be chosen. The position relies on the table having at least two rows.
    s.entries.insert(s.entries.begin() + 2, EnumEntryDescription{"YUV422Packed", 0x02100032, false});
    // The node holds the numeric pixel type, the same number its entries carry, so a format from
    // the table selects its own entry.
    s.intValue = std::int64_t(desc.pixelFormat);
    map.add(s);
    s = node(NodeDescription::Boolean, "ReverseX", "Reverse X");
    s.access = RO;
    map.add(s);
    s = node(NodeDescription::Boolean, "GammaEnable", "Gamma Enable");
    map.add(s);
    s = floatNode("Gamma", 1.0, 0.0, 3.99998);
    map.add(s);
    s = node(NodeDescription::Enumeration, "TestImageSelector", "Test Image Selector");
    s.visibility = Invisible;
    s.entries = {{"Off", 0, true}, {"Testimage1", 1, true}};
    map.add(s);

    // A zero width or height means the full sensor. These resolved sizes are used again for
    // PayloadSize below.
    const std::uint32_t w = desc.width ? desc.width : desc.sensorWidth;
    const std::uint32_t h = desc.height ? desc.height : desc.sensorHeight;
    // The minimum shrinks with a tiny sensor so that it cannot exceed the maximum: a sensor 8
    // pixels wide gives the range 8 to 8 instead of 16 to 8.
    s = intNode("Width", w, std::min<std::int64_t>(16, desc.sensorWidth), desc.sensorWidth, 1);
    s.lockedWhileGrabbing = true;
    map.add(s);
    s = intNode("Height", h, std::min<std::int64_t>(16, desc.sensorHeight), desc.sensorHeight, 1);
    s.lockedWhileGrabbing = true;
    map.add(s);
    s = intNode("OffsetX", 0, 16, std::max<std::int64_t>(16, desc.sensorWidth), 4);
    s.intValue = 16;
    s.displayName = "Offset X";
    s.lockedWhileGrabbing = true;
    map.add(s);
    s = intNode("OffsetY", 0, 0, desc.sensorHeight, 2);
    s.displayName = "Offset Y";
    s.lockedWhileGrabbing = true;
    map.add(s);

    s = node(NodeDescription::Boolean, "AcquisitionFrameRateEnable", "Acquisition Frame Rate Enable");
    s.boolValue = desc.fps > 0;
    map.add(s);
    // A rate of zero or less leaves the limit disabled and shows 1000. Positive rates are clamped
    // to the node's range: 0.05 becomes 0.1 and 5000 becomes 1000.
    s = floatNode("AcquisitionFrameRateAbs", desc.fps > 0 ? std::clamp(desc.fps, 0.1, 1000.0) : 1000.0, 0.1, 1000.0,
                  0.5);
    s.displayName = "Acquisition Frame Rate (Abs)";
    map.add(s);
    s = node(NodeDescription::Enumeration, "ExposureAuto", "Exposure Auto");
    s.entries = {{"Off", 0, true}, {"Once", 1, true}, {"Continuous", 2, true}};
    map.add(s);
    // Start value and limits equal those of ExposureTimeRaw below, so change them together.
    s = floatNode("ExposureTimeAbs", 1000.0, 20.0, 1000000.0, 0.0);
    s.displayName = "Exposure Time (Abs)";
    map.add(s);
    // Raw counts microseconds (a time base of 1 us), so it follows Abs and
    // back.
    s = intNode("ExposureTimeRaw", 1000, 20, 1000000, 1);
    s.displayName = "Exposure Time (Raw)";
    map.add(s);
    s = floatNode("AutoExposureTimeAbsLowerLimit", 100.0, 20.0, 1000000.0, 1.0);
    map.add(s);
    s = floatNode("AutoExposureTimeAbsUpperLimit", 100000.0, 20.0, 1000000.0, 1.0);
    map.add(s);
    s = node(NodeDescription::Command, "AcquisitionStart", "Acquisition Start");
    map.add(s);
    s = node(NodeDescription::Command, "TriggerSoftware", "Trigger Software");
    s.access = WO;
    map.add(s);
    s = node(NodeDescription::Enumeration, "TriggerMode", "Trigger Mode");
    s.entries = {{"Off", 0, true}, {"On", 1, true}};
    s.visibility = Expert;
    map.add(s);

    s = intNode("GainRaw", 36, 0, 511, 1);
    s.displayName = "Gain (Raw)";
    s.representation = Logarithmic;
    map.add(s);
    // Gain in dB; the sensor's response scales by 10^(dB / 20).
    s = floatNode("GainAbs", 0.0, 0.0, 24.0, 0.0);
    s.representation = Logarithmic;
    map.add(s);
    s = intNode("BlackLevelRaw", 0, 0, 255, 1);
    s.visibility = Guru;
    map.add(s);

    s = node(NodeDescription::Boolean, "LUTEnable", "LUT Enable");
    map.add(s);
    map.add(intNode("LUTIndex", 0, 0, 4095, 8));
    map.add(intNode("LUTValue", 0, 0, 4095, 1));
    s = node(NodeDescription::Boolean, "ChunkModeActive", "Chunk Mode Active");
    s.boolValue = desc.chunks;
    map.add(s);

    // The default must lie on a step counted from the minimum: 220 + 320 * 4 = 1500.
    s = intNode("GevSCPSPacketSize", 1500, 220, 16404, 4);
    s.representation = PureNumber;
    map.add(s);
    s = intNode("GevTimestampValue", 5000000000ll, 0, 9223372036854775807ll, 1, RO);
    map.add(s);
    // Bytes of one row plus its padding, times the rows: Mono8 at 640 x 480 without padding gives
    // 307200. The cast comes before the multiplication, so large frames are computed in 64 bits.
    s = intNode("PayloadSize", std::int64_t(ComputeRowBytes(desc.pixelFormat, w) + desc.paddingX) * h, 0,
                1ll << 40, 1, RO);
    s.feature = true;
    map.add(s);
    // Not features: left out of every property list.
    s = intNode("TLParamsLocked", 0, 0, 1, 1);
    s.feature = false;
    s.visibility = Invisible;
    map.add(s);
    s = node(NodeDescription::Register, "SensorRegister", "Sensor Register");
    map.add(s);

    // Added after the built-in nodes, in the order the description lists them.
    for (const NodeDescription &extra : desc.extraNodes)
        map.add(extra);
}

} // namespace PylonEmu
