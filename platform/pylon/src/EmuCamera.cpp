/*
 * Emulates cameras in memory: descriptions set by code or read from JSON files become registry
 * entries, and a device built on such an entry fills its node maps and owns a grab engine.
 * Starting the engine renders one base frame from the node values, and a producer thread then
 * copies it into a numbered result for each frame and queues it for retrieve. The per-camera state
 * is shared by the registry and the devices of that camera, and carries the removed flag, the open
 * count and the stream counters. A removal sets that flag first, then wakes the engines, and then
 * informs the attached instant cameras.
 */
#include "EmuCamera.h"

#include "EmuPixels.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace Pylon;

namespace PylonEmu {

namespace {

// Links a feature's symbolic name to its pixel type. The table below serves name lookup, the
// PixelFormat entries and the ChunkPixelFormat text.
struct FormatName
{
    const char *name;
    EPixelType type;
};

// The order matters: buildDefaultNodeMap copies the table into the PixelFormat entries and inserts
// another entry at index 2. A format added here becomes selectable at once, so makeFrame must be
// able to draw it; its default branch writes one byte per pixel.
const FormatName kFormats[] = {
    {"Mono8", PixelType_Mono8},         {"Mono12", PixelType_Mono12},
    {"BayerGR8", PixelType_BayerGR8},   {"BayerRG8", PixelType_BayerRG8},
    {"BayerGB8", PixelType_BayerGB8},   {"BayerBG8", PixelType_BayerBG8},
    {"BayerGB12", PixelType_BayerGB12}, {"BayerGB12Packed", PixelType_BayerGB12Packed},
    {"RGB8Packed", PixelType_RGB8packed}, {"BGR8Packed", PixelType_BGR8packed},
};

// Matches the exact spelling, case included, first in the table and then against two short
// aliases, so "RGB8" and "RGB8Packed" give the same type. Other names give PixelType_Undefined,
// which parseFile takes as an error.
EPixelType formatByName(const std::string &name)
{
    for (const FormatName &f : kFormats)
        if (name == f.name)
            return f.type;
    if (name == "RGB8")
        return PixelType_RGB8packed;
    if (name == "BGR8")
        return PixelType_BGR8packed;
    return PixelType_Undefined;
}

// Nominal time stamp: a 1 GHz tick counter that starts above 2^32, one
// millisecond per frame, so stamps are deterministic and need 64 bits.
std::uint64_t timeStampOf(std::uint64_t frame)
{
    // Expects frames counted from 1, since the unsigned subtraction would wrap for 0. Frame 1
    // gives 4294967296 + 5 = 4294967301, and frame 2 gives 4295967301.
    return (std::uint64_t(1) << 32) + 5 + (frame - 1) * 1000000ull;
}

NodeDescription node(NodeDescription::Kind kind, const std::string &name, const std::string &display = std::string())
{
    NodeDescription s;
    s.kind = kind;
    s.name = name;
    s.displayName = display;
    return s;
}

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
    // An increment of 0 stands for a feature without one, so callers that pass nothing get a
    // continuous range.
    s.hasInc = inc > 0.0;
    return s;
}

NodeDescription category(const std::string &name, const std::string &display, std::vector<std::string> features)
{
    NodeDescription s = node(NodeDescription::Category, name, display);
    // The category node itself is read-only; this says nothing about the access of the features it
    // lists by name.
    s.access = GenApi::RO;
    s.features = std::move(features);
    return s;
}

} // namespace

// Fills an empty map from the description: first the category tree, which refers to features by
// name, then the features, then the extra nodes. The variable s is reused, but each helper call
// replaces it whole, so an access or visibility set for one node does not leak into the next.
void buildDefaultNodeMap(EmuNodeMap &map, const CameraDescription &desc)
{
    using namespace GenApi;
    map.add(category("Root", "Root",
                     {"DeviceInformation", "ImageFormatControls", "AOIControls", "AcquisitionControls",
                      "AnalogControls", "LUTControls", "LUTValueControls", "ChunkDataControl", "TransportLayer",
                      "DeviceControl"}));
    // DeviceControl is listed here and under Root as well, so a walk down the tree reaches it by
    // two paths.
    map.add(category("DeviceInformation", "Device Information",
                     {"DeviceVendorName", "DeviceModelName", "DeviceUserID", "DeviceReset", "DeviceControl"}));
    map.add(category("DeviceControl", "Device Control", {"DeviceTemperature"}));
    map.add(category("ImageFormatControls", "Image Format Controls",
                     {"PixelFormat", "ReverseX", "GammaEnable", "Gamma", "TestImageSelector"}));
    map.add(category("AOIControls", "AOI Controls", {"Width", "Height", "OffsetX", "OffsetY"}));
    map.add(category("AcquisitionControls", "Acquisition Controls",
                     {"AcquisitionFrameRateAbs", "ExposureAuto", "ExposureTimeAbs", "ExposureTimeRaw",
                      "AutoExposureTimeAbsLowerLimit", "AutoExposureTimeAbsUpperLimit", "AcquisitionStart",
                      "TriggerSoftware", "TriggerMode"}));
    map.add(category("AnalogControls", "Analog Controls", {"GainRaw", "GainAbs", "BlackLevelRaw"}));
    // This display name ends in a blank, which is all that sets it apart from the one of
    // LUTValueControls. Code that trims display names sees two equal ones.
    map.add(category("LUTControls", "LUT Controls ", {"LUTEnable", "LUTIndex"}));
    map.add(category("LUTValueControls", "LUT Controls", {"LUTValue"}));
    map.add(category("ChunkDataControl", "Chunk Data Streams", {"ChunkModeActive"}));
    map.add(category("TransportLayer", "Transport Layer", {"GevSCPSPacketSize", "GevTimestampValue", "PayloadSize"}));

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
    s.lockedWhileGrabbing = true;
    for (const FormatName &f : kFormats) {
        EnumEntryDescription e;
        e.symbolic = f.name;
        e.value = std::int64_t(f.type);
        e.available = true;
        s.entries.push_back(e);
    }
    // Puts an unavailable format in third place, after Mono8 and Mono12, so users of the
    // enumeration meet an entry that exists but cannot be chosen. It is not in kFormats, so
    // formatByName does not know it and a description file cannot select it.
    s.entries.insert(s.entries.begin() + 2, EnumEntryDescription{"YUV422Packed", 0x02100032, false});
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

    // A width or height of 0 in the description means the full sensor size.
    const std::uint32_t w = desc.width ? desc.width : desc.sensorWidth;
    const std::uint32_t h = desc.height ? desc.height : desc.sensorHeight;
    // The minimum is 16 but never above the sensor size, which keeps the range valid for tiny
    // sensors: a sensor 8 pixels wide gives the range 8 to 8.
    s = intNode("Width", w, std::min<std::int64_t>(16, desc.sensorWidth), desc.sensorWidth, 1);
    s.lockedWhileGrabbing = true;
    map.add(s);
    s = intNode("Height", h, std::min<std::int64_t>(16, desc.sensorHeight), desc.sensorHeight, 1);
    s.lockedWhileGrabbing = true;
    map.add(s);
    // This offset starts at 16 instead of 0, so the maximum is raised to at least 16 for narrow
    // sensors, and the value is set to 16 below to lie within the range.
    s = intNode("OffsetX", 0, 16, std::max<std::int64_t>(16, desc.sensorWidth), 4);
    s.intValue = 16;
    s.displayName = "Offset X";
    s.lockedWhileGrabbing = true;
    map.add(s);
    s = intNode("OffsetY", 0, 0, desc.sensorHeight, 2);
    s.displayName = "Offset Y";
    s.lockedWhileGrabbing = true;
    map.add(s);

    // An fps of 0 means unpaced frames and is shown as the node's maximum of 1000. The producer
    // takes its pace from the description, so writing this node does not change the frame rate.
    s = floatNode("AcquisitionFrameRateAbs", desc.fps > 0 ? desc.fps : 1000.0, 0.1, 1000.0, 0.5);
    s.displayName = "Acquisition Frame Rate (Abs)";
    map.add(s);
    s = node(NodeDescription::Enumeration, "ExposureAuto", "Exposure Auto");
    s.entries = {{"Off", 0, true}, {"Once", 1, true}, {"Continuous", 2, true}};
    map.add(s);
    s = floatNode("ExposureTimeAbs", 1000.0, 20.0, 1000000.0, 0.0);
    s.displayName = "Exposure Time (Abs)";
    map.add(s);
    s = intNode("ExposureTimeRaw", 1000, 1, 1000000, 1);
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
    s = floatNode("GainAbs", 1.0, 0.0, 24.0, 0.0);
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

    s = intNode("GevSCPSPacketSize", 1500, 220, 16404, 4);
    s.representation = PureNumber;
    map.add(s);
    s = intNode("GevTimestampValue", 5000000000ll, 0, 9223372036854775807ll, 1, RO);
    map.add(s);
    // Computed once from the starting layout, with the row padding included: 640 x 480 in Mono8
    // with 4 bytes of padding gives 644 * 480 = 309120. The row bytes are widened to 64 bits
    // before the multiplication.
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

    for (const NodeDescription &extra : desc.extraNodes)
        map.add(extra);
}

// ---------------------------------------------------------------------------
// Frames

std::vector<std::uint8_t> makeFrame(const CameraDescription &camera, EPixelType type, std::uint32_t width,
                                    std::uint32_t height)
{
    // Rows are packed without padding here; start adds the camera's padding when it copies them.
    const size_t rowBytes = ComputeRowBytes(type, width);
    std::vector<std::uint8_t> out(rowBytes * height);
    const int bits = sampleBits(type);
    // Samples are cut to 12 or 8 bits, so the gradient wraps around instead of saturating, and a
    // flat colour too large for the format loses its upper bits.
    const unsigned mask = bits >= 12 ? 0x0FFFu : 0xFFu;
    const bool colourSamples = type == PixelType_RGB8packed || type == PixelType_BGR8packed;
    auto sample = [&](unsigned x, unsigned y, int colour) -> unsigned {
        if (camera.pattern == CameraDescription::Flat)
            return camera.flat[colour] & mask;
        // A diagonal ramp that a test can recompute from the position alone. At x = 10, y = 20 the
        // sum is 70 + 260 = 330, which stays 330 in 12 bits and becomes 74 in 8 bits. The colour
        // shifts the value just for RGB and BGR; in Bayer and mono formats it plays no part in the
        // ramp.
        return (7u * x + 13u * y + (colourSamples ? 3u * unsigned(colour) : 0u)) & mask;
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t *row = out.data() + size_t(y) * rowBytes;
        for (std::uint32_t x = 0; x < width; ++x) {
            switch (type) {
            case PixelType_RGB8packed:
            case PixelType_BGR8packed: {
                // Both formats draw the same colours and differ in which end of the pixel red and
                // blue go to.
                const bool bgr = type == PixelType_BGR8packed;
                row[3 * x + 0] = std::uint8_t(sample(x, y, bgr ? ColourB : ColourR));
                row[3 * x + 1] = std::uint8_t(sample(x, y, ColourG));
                row[3 * x + 2] = std::uint8_t(sample(x, y, bgr ? ColourR : ColourB));
                break;
            }
            case PixelType_Mono12:
            case PixelType_BayerGB12: {
                // Twelve bits in two bytes, low byte first: 330 is 0x14A and is stored as 0x4A,
                // 0x01. Mono frames use the green sample, which matters for the flat pattern,
                // where each colour has its own value.
                const unsigned v = sample(x, y, isBayer(type) ? cfaColour(type, x, y) : ColourG);
                row[2 * x] = std::uint8_t(v & 0xFF);
                row[2 * x + 1] = std::uint8_t(v >> 8);
                break;
            }
            case PixelType_BayerGB12Packed: {
                const unsigned v = sample(x, y, cfaColour(type, x, y));
                // Two pixels share three bytes. The outer bytes hold the upper eight bits of the
                // even and the odd pixel, and the middle byte holds both low nibbles, the even one
                // in its lower half. The pixels 0xABC and 0x123 become 0xAB, 0x3C, 0x12. The masks
                // on p[1] keep the neighbour's nibble.
                std::uint8_t *p = row + (x / 2) * 3;
                if (x & 1u) {
                    p[2] = std::uint8_t(v >> 4);
                    p[1] = std::uint8_t((p[1] & 0x0F) | ((v & 0x0F) << 4));
                } else {
                    p[0] = std::uint8_t(v >> 4);
                    p[1] = std::uint8_t((p[1] & 0xF0) | (v & 0x0F));
                }
                break;
            }
            default:
                row[x] = std::uint8_t(sample(x, y, isBayer(type) ? cfaColour(type, x, y) : ColourG));
                break;
            }
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Grab engine

EmuGrabEngine::EmuGrabEngine(EmuDevice *device) : m_device(device) {}

// Joins the producer, since destroying a std::thread that is still joinable ends the program. This
// reaches the device's node map through stop, so the map must still exist.
EmuGrabEngine::~EmuGrabEngine()
{
    stop();
}

// Fixes format, size and pixels for the whole session by reading the nodes once; the producer then
// works from these members without a lock. That is why an earlier producer is joined first and the
// new thread is started last.
void EmuGrabEngine::start(int maxBuffers)
{
    stop();
    EmuNodeMap &map = m_device->nodeMap();
    const CameraDescription &desc = m_device->state().desc;
    m_type = EPixelType(map.getInt("PixelFormat"));
    m_width = std::uint32_t(map.getInt("Width"));
    m_height = std::uint32_t(map.getInt("Height"));
    const std::vector<std::uint8_t> tight = makeFrame(desc, m_type, m_width, m_height);
    const size_t rowBytes = ComputeRowBytes(m_type, m_width);
    const size_t stride = rowBytes + desc.paddingX;
    // Fills everything with 0xEE and then overwrites the pixels row by row, so 0xEE remains in the
    // padding. With 640 bytes per row and 4 of padding, row 1 starts at byte 644, and a reader
    // that ignores the stride drifts by 4 bytes a row.
    m_base.assign(stride * m_height, 0xEE);
    for (std::uint32_t y = 0; y < m_height; ++y)
        std::memcpy(m_base.data() + y * stride, tight.data() + y * rowBytes, rowBytes);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fifo.clear();
        m_stop = false;
        // At least one buffer is needed, because with none the producer would count each frame as
        // lost.
        m_maxBuffers = std::max(1, maxBuffers);
        // Each session gets its own pool. Results still held from an earlier session give their
        // buffers back to the old pool and do not count against the new limit.
        m_pool = std::make_shared<BufferPool>();
        // Credits do not carry over from one session to the next. The frame number is not reset
        // here, so numbering goes on from the previous session.
        m_credits = 0;
        // Lets a retrieve that is still waiting from before a restart notice that the queue now
        // belongs to another session.
        ++m_session;
        m_grabbing = true;
    }
    map.setGrabbing(true);
    m_producer = std::thread([this] { produce(); });
}

// Ends the session and can be called again when nothing runs. It must not be called on the
// producer thread, which would then join itself.
void EmuGrabEngine::stop()
{
    {
        // The flag changes under the mutex so that a waiter cannot test its condition, miss the
        // notification and sleep on. Clearing the queue drops the engine's handles, which sends
        // those buffers back to the pool.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_grabbing = false;
        m_fifo.clear();
    }
    m_cond.notify_all();
    // Joined without the mutex held, because the producer needs it to see m_stop. The node map
    // leaves its grabbing state after the join, when no more frames can be made.
    if (m_producer.joinable())
        m_producer.join();
    m_device->nodeMap().setGrabbing(false);
}

// Changes nothing itself; waiters just test their conditions again. The registry uses it after
// setting the removed flag, so a waiting retrieve can return before its time-out.
void EmuGrabEngine::wake()
{
    m_cond.notify_all();
}

// Allows n more frames on a camera with manualFrames. Credits given while the engine is not
// grabbing are dropped.
void EmuGrabEngine::addCredits(int n)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_grabbing)
            m_credits += n;
    }
    m_cond.notify_all();
}

// Builds one result from the base frame, or a failed one that has the layout but no pixels. The
// returned handle carries a deleter that recycles the pixel buffer and lowers the outstanding
// count.
std::shared_ptr<CGrabResultData> EmuGrabEngine::makeResult(std::uint64_t number, bool fail)
{
    // The deleter keeps its own reference to the pool, so a result can be released after the
    // session, the engine or the device has gone.
    std::shared_ptr<BufferPool> pool = m_pool;
    auto *raw = new CGrabResultData;
    ++pool->outstanding;
    std::shared_ptr<CGrabResultData> result(raw, [pool](CGrabResultData *p) {
        {
            std::lock_guard<std::mutex> lock(pool->mutex);
            // A failed result never received a buffer, so there is nothing to put back. It still
            // counts as outstanding until it is released.
            if (p->m_pixels.capacity())
                pool->free.push_back(std::move(p->m_pixels));
        }
        --pool->outstanding;
        delete p;
    });
    raw->m_imageNumber = std::int64_t(number);
    raw->m_timeStamp = timeStampOf(number);
    raw->m_pixelType = m_type;
    raw->m_width = m_width;
    raw->m_height = m_height;
    raw->m_paddingX = m_device->state().desc.paddingX;
    if (fail) {
        raw->m_succeeded = false;
        raw->m_errorCode = 0xE1000014u;
        raw->m_errorDescription = "The buffer was incompletely grabbed (emulated fault).";
        return result;
    }
    raw->m_succeeded = true;
    {
        std::lock_guard<std::mutex> lock(pool->mutex);
        // Takes the storage of a released result if there is one. All frames of a session have the
        // same size, so the assignment below reuses that memory instead of allocating again.
        if (!pool->free.empty()) {
            raw->m_pixels = std::move(pool->free.back());
            pool->free.pop_back();
        }
    }
    raw->m_pixels.assign(m_base.begin(), m_base.end());
    EmuNodeMap &map = m_device->nodeMap();
    // The mode is read for each frame, so a change during a grab applies from the next result on.
    // Without it the result has no chunk map and IsChunkDataAvailable gives false.
    if (map.getInt("ChunkModeActive")) {
        auto chunks = std::make_unique<EmuNodeMap>("Chunks");
        // One description is edited and added several times, so the order of the edits counts: a
        // field keeps its last setting until it is changed again.
        NodeDescription s;
        s.kind = NodeDescription::Integer;
        s.access = GenApi::RO;
        s.intMin = std::numeric_limits<std::int64_t>::min();
        s.intMax = std::numeric_limits<std::int64_t>::max();
        s.name = "ChunkTimestamp";
        s.intValue = std::int64_t(raw->m_timeStamp);
        chunks->add(s);
        s.name = "ChunkFramecounter";
        s.intValue = std::int64_t(number);
        chunks->add(s);
        s.name = "ChunkPayloadCRC16";
        s.intValue = 0x1234;
        s.visibility = GenApi::Invisible;
        chunks->add(s);
        // Undoes the visibility of the previous chunk. The trigger counter that follows is made
        // write-only, giving readers a chunk that is present but not readable.
        s.visibility = GenApi::Beginner;
        s.name = "ChunkTriggerCounter";
        s.access = GenApi::WO;
        chunks->add(s);
        s.access = GenApi::RO;
        NodeDescription f;
        f.kind = NodeDescription::Float;
        f.access = GenApi::RO;
        f.name = "ChunkExposureTime";
        f.floatMin = -1e300;
        f.floatMax = 1e300;
        f.floatValue = map.getFloat("ExposureTimeAbs");
        chunks->add(f);
        NodeDescription t;
        t.kind = NodeDescription::String;
        t.access = GenApi::RO;
        t.name = "ChunkPixelFormat";
        for (const FormatName &fn : kFormats)
            if (fn.type == m_type)
                t.stringValue = fn.name;
        chunks->add(t);
        raw->m_chunks = std::move(chunks);
    }
    return result;
}

// The producer thread's loop. In each round it waits until a frame is due, makes one and queues
// it, or counts it as lost. Its waits also end on m_stop, so stop does not have to sit out a frame
// period.
void EmuGrabEngine::produce()
{
    const CameraDescription desc = m_device->state().desc;
    EmuCameraState &state = m_device->state();
    // 30 fps gives 33333333 ns; an fps of 0 gives a period of 0, which means no pacing at all.
    const auto period = desc.fps > 0 ? std::chrono::nanoseconds(std::int64_t(1e9 / desc.fps))
                                     : std::chrono::nanoseconds(0);
    auto next = std::chrono::steady_clock::now();
    int madeThisSession = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Cameras with manualFrames skip the pacing, as a credit alone decides when their next
            // frame comes.
            if (period.count() > 0 && !desc.manualFrames)
                m_cond.wait_until(lock, next, [this] { return m_stop; });
            // When the limit is reached the thread parks here instead of ending. The engine still
            // counts as grabbing, and retrieve runs into time-outs, as with a camera that has gone
            // quiet.
            if (desc.frameLimit > 0 && madeThisSession >= desc.frameLimit)
                m_cond.wait(lock, [this] { return m_stop; });
            if (desc.manualFrames) {
                m_cond.wait(lock, [this] { return m_stop || m_credits > 0; });
                // The wait can also end through a stop with no credit left, and a decrement would
                // then make the count negative.
                if (!m_stop)
                    --m_credits;
            }
            if (m_stop)
                return;
        }
        next += period;
        // A camera that fell behind does not burst to catch up.
        const auto now = std::chrono::steady_clock::now();
        // Lags of up to four periods are made up with frames in quick succession; beyond that the
        // schedule restarts from now. At 100 fps, being 30 ms late is caught up, while being 50 ms
        // late is forgiven.
        if (now - next > 4 * period)
            next = now;
        // A removed camera makes no frames and uses up no frame numbers. The thread idles in steps
        // of 50 ms until stop joins it.
        if (state.removed) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cond.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; });
            continue;
        }
        // The number is taken before the buffer check, so a lost frame leaves a gap that the
        // reader can see: if 3 is lost, 2 is followed by 4. Lost frames also count towards
        // frameLimit.
        const std::uint64_t number = ++m_frameNumber;
        ++madeThisSession;
        ++state.produced;
        // Outstanding results are those in the queue plus those the application still holds. With
        // a limit of 2 and two unreleased results, new frames are lost until one is let go.
        if (m_pool->outstanding >= m_maxBuffers) {
            ++state.lostAtCamera;
        } else {
            // Based on the running number and not on the session: with failEvery 3 the frames 3, 6
            // and 9 fail, even after a restart in between.
            const bool fail = desc.failEvery > 0 && number % std::uint64_t(desc.failEvery) == 0;
            auto result = makeResult(number, fail);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The result was made without the mutex, so a stop may have come in meanwhile.
                // Queuing it now would leave an old frame in a queue that stop has already
                // cleared.
                if (m_stop)
                    return;
                m_fifo.push_back(std::move(result));
            }
            m_cond.notify_all();
        }
        // The removal is reported from a separate thread, because a handler may stop the grab, and
        // that joins this one.
        if (desc.removeAtFrame > 0 && number == std::uint64_t(desc.removeAtFrame))
            m_device->scheduleRemoval();
        if (period.count() == 0)
            std::this_thread::yield();
    }
}

// Gives out the oldest queued result. A stopped or removed camera raises an exception on entry, or
// gives false with emptyWhenStopped. A time-out, and a stop or restart during the wait, give
// false.
bool EmuGrabEngine::retrieve(unsigned timeoutMs, CGrabResultPtr &result)
{
    // Dropped before the wait, so its buffer counts as free again. With a single buffer, a caller
    // that passes the same handle each time would otherwise block the very frame it waits for.
    result.Release();
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_device->state().retrieveCalls;
    // Checked ahead of the queue, so results still queued when the camera was removed are not
    // handed out by later calls.
    if ((m_device->state().removed || !m_grabbing) && m_device->state().desc.emptyWhenStopped)
        return false;
    if (m_device->state().removed)
        throw GenICam::RuntimeException("The camera device has been removed.", __FILE__, __LINE__);
    if (!m_grabbing)
        throw GenICam::RuntimeException("The grab engine is not running.", __FILE__, __LINE__);
    const std::uint64_t session = m_session;
    m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return !m_fifo.empty() || !m_grabbing || m_session != session || m_device->state().removed;
    });
    // After a restart the queue may hold frames of the new session; a call that began in the old
    // one leaves them there.
    if (m_fifo.empty() || m_session != session)
        return false;
    result = CGrabResultPtr(std::move(m_fifo.front()));
    m_fifo.pop_front();
    ++m_device->state().retrieved;
    return true;
}

// ---------------------------------------------------------------------------
// Device

EmuDevice::EmuDevice(std::shared_ptr<EmuCameraState> state)
    : m_state(std::move(state)), m_nodeMap(m_state->desc.model), m_tlNodeMap("TL"), m_engine(this)
{
    // The maps are complete before the change hook is set, and the device enters the registry
    // last, when other threads may begin to use it. The caller must not hold the registry mutex,
    // which is locked below and is not recursive.
    buildDefaultNodeMap(m_nodeMap, m_state->desc);
    if (m_state->desc.heartbeat) {
        NodeDescription s;
        s.kind = NodeDescription::Integer;
        s.name = "HeartbeatTimeout";
        s.intValue = 5000;
        s.intMin = 500;
        s.intMax = 600000;
        s.intInc = 1;
        m_tlNodeMap.add(s);
    }
    m_nodeMap.onUserChange = [this](EmuNode *n) { onUserChange(n); };
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.devices.insert(this);
    ++reg.counters.liveDevices;
}

EmuDevice::~EmuDevice()
{
    {
        // Leaves the registry first, so that fireRemoval and produceFrames can no longer find this
        // device. The lock ends with the block, because a removal thread joined below needs the
        // same mutex to finish.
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

// The open count belongs to the shared camera state, so a second device object for the same camera
// is refused, as if another application held it. Opening a device that is already open does
// nothing.
void EmuDevice::open()
{
    if (m_state->removed)
        throw GenICam::RuntimeException("The camera device has been removed.", __FILE__, __LINE__);
    if (m_state->desc.failOpen)
        throw GenICam::RuntimeException("The camera could not be opened (emulated fault).", __FILE__, __LINE__);
    if (m_open)
        return;
    if (m_state->openCount > 0)
        throw GenICam::RuntimeException("The camera is opened by another application.", __FILE__, __LINE__);
    m_open = true;
    ++m_state->openCount;
}

// Stops a running grab before giving up the open count, after which another device object can open
// the camera. Does nothing on a closed device.
void EmuDevice::close()
{
    if (!m_open)
        return;
    m_engine.stop();
    m_open = false;
    --m_state->openCount;
}

void EmuDevice::scheduleRemoval()
{
    // The exchange lets one call through, ever. A second start would assign to a std::thread that
    // is still joinable, which ends the program.
    if (m_removalScheduled.exchange(true))
        return;
    std::shared_ptr<EmuCameraState> state = m_state;
    m_removalThread = std::thread([state] { EmuRegistry::instance().fireRemoval(state); });
}

// Reacts to ExposureAuto alone. A running loop is ended before a new one starts, so switching from
// Once (1) to Continuous (2) never leaves two threads writing the exposure time; Off (0) just ends
// it.
void EmuDevice::onUserChange(EmuNode *node)
{
    if (node->definition().name != "ExposureAuto")
        return;
    const std::int64_t mode = m_nodeMap.getInt("ExposureAuto");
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
        // Moving the thread out under the lock leaves an empty member behind, so two callers
        // cannot join the same thread. The join itself runs without the lock, which the loop needs
        // to see the stop flag.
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

// Moves the exposure time towards the target by 30 % of the remaining distance about every 10 ms.
// From 1000 with a target of 5000 it goes to 2200 and then 3040.
void EmuDevice::autoExposureLoop(int mode)
{
    const CameraDescription &desc = m_state->desc;
    const auto begin = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_aeMutex);
            // This wait is both the tick and the way out: it gives true when a stop is requested
            // and false after 10 ms.
            if (m_aeCond.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_aeStop; }))
                return;
        }
        const double lower = m_nodeMap.getFloat("AutoExposureTimeAbsLowerLimit");
        const double upper = m_nodeMap.getFloat("AutoExposureTimeAbsUpperLimit");
        // The limits are two separate nodes and may be set crosswise. std::clamp needs its bounds
        // in order, hence the min and max. Both are read in each round, so new limits take effect
        // while the loop runs.
        const double target = std::clamp(desc.autoExposureTarget, std::min(lower, upper), std::max(lower, upper));
        const double now = m_nodeMap.getFloat("ExposureTimeAbs");
        const double step = (target - now) * 0.3;
        // Jumps to the target when the step falls below 0.5, that is within about 1.67 of it, as
        // the steps would otherwise shrink without arriving.
        m_nodeMap.setFloat("ExposureTimeAbs", std::abs(step) < 0.5 ? target : now + step);
        const auto elapsed = std::chrono::steady_clock::now() - begin;
        if (mode == 1 && !desc.autoExposureNeverOff
            && elapsed >= std::chrono::milliseconds(desc.autoExposureMs)) {
            // The final value is written before the mode goes to Off, so a client that polls for
            // Off then reads a settled exposure time.
            m_nodeMap.setFloat("ExposureTimeAbs", target);
            m_nodeMap.setInt("ExposureAuto", 0);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Registry

EmuRegistry &EmuRegistry::instance()
{
    // Built on first use; C++ guarantees that threads arriving together get one fully built
    // object.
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

// Rebuilds the public device information from the description. A class or serial number marked as
// unavailable is left out, as real enumeration may do, while names left empty are composed, the
// full name as class#model#serial.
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
    i.SetPropertyValue("FriendlyName",
                       (d.friendlyName.empty() ? d.vendorName + " " + d.model + " (" + d.serial + ")"
                                               : d.friendlyName)
                           .c_str());
    i.SetPropertyValue("FullName", (d.fullName.empty() ? d.deviceClass + "#" + d.model + "#" + d.serial : d.fullName)
                                       .c_str());
    // Matches the camera to its transport layer even when the class is hidden.
    i.SetPropertyValue("EmuLayer", d.deviceClass.c_str());
    // find identifies a camera by this property, so one whose public serial number is hidden can
    // still be opened.
    i.SetPropertyValue("EmuSerial", d.serial.c_str());
}
} // namespace

// Gives null when no camera has the serial number. It takes no lock, although it walks a list that
// other functions change under the registry mutex, so the caller has to hold it.
std::shared_ptr<EmuCameraState> EmuRegistry::find(const CDeviceInfo &info)
{
    String_t serial;
    info.GetPropertyValue("EmuSerial", serial);
    for (const auto &c : cameras)
        if (c->desc.serial == serial.toStd())
            return c;
    return nullptr;
}

// Expects the registry mutex to be held. A camera with the same serial number is replaced by one
// with fresh state and counters, while devices built on the old entry keep the old state alive.
void EmuRegistry::add(const CameraDescription &desc, bool fromFile)
{
    auto state = std::make_shared<EmuCameraState>();
    state->desc = desc;
    state->fromFile = fromFile;
    fillInfo(*state);
    cameras.erase(std::remove_if(cameras.begin(), cameras.end(),
                                 [&](const auto &c) { return c->desc.serial == desc.serial; }),
                  cameras.end());
    cameras.push_back(state);
    // Makes sure that a layer exists for the camera's class. An unknown class gets a plain one
    // with the class as its friendly name.
    if (std::none_of(layers.begin(), layers.end(),
                     [&](const auto &l) { return l.deviceClass == desc.deviceClass; })) {
        TransportLayerDescription l;
        l.deviceClass = desc.deviceClass;
        l.friendlyName = desc.deviceClass;
        l.vendorName = desc.vendorName;
        layers.push_back(l);
    }
}

void EmuRegistry::resetLocked()
{
    cameras.clear();
    layers = defaultLayers();
    layerRefs.clear();
    // Devices that still exist lower this count when they are destroyed, so it has to survive the
    // reset; starting again from 0 would take it below zero.
    const int live = counters.liveDevices;
    counters = Counters();
    counters.liveDevices = live;
}

namespace {

// Reads one JSON description into the registry, whose mutex the caller holds. False means an
// unreadable file, invalid JSON or an unknown pixel format; in the last case the entries read
// before it stay registered. Missing keys take defaults.
bool parseFile(const QString &path, EmuRegistry &reg)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    for (const QJsonValue &v : root.value("transportLayers").toArray()) {
        const QJsonObject o = v.toObject();
        TransportLayerDescription l;
        l.deviceClass = o.value("deviceClass").toString().toStdString();
        l.friendlyName = o.value("friendlyName").toString(QString::fromStdString(l.deviceClass)).toStdString();
        l.vendorName = o.value("vendorName").toString("Basler").toStdString();
        l.userProvided = o.value("userProvided").toBool(false);
        l.failEnumeration = o.value("failEnumeration").toBool(false);
        if (l.deviceClass.empty())
            continue;
        // A layer from the file replaces one of the same class, the built-in ones included.
        reg.layers.erase(std::remove_if(reg.layers.begin(), reg.layers.end(),
                                        [&](const auto &x) { return x.deviceClass == l.deviceClass; }),
                         reg.layers.end());
        reg.layers.push_back(l);
    }
    for (const QJsonValue &v : root.value("cameras").toArray()) {
        const QJsonObject o = v.toObject();
        CameraDescription c;
        // Writes the field just when the key is present, so an absent key keeps the default of
        // CameraDescription. A key that is present but not a string gives an empty text.
        auto str = [&](const char *key, std::string &out) {
            if (o.contains(key))
                out = o.value(key).toString().toStdString();
        };
        str("deviceClass", c.deviceClass);
        str("serial", c.serial);
        str("model", c.model);
        str("friendlyName", c.friendlyName);
        str("fullName", c.fullName);
        str("vendorName", c.vendorName);
        c.classAvailable = o.value("classAvailable").toBool(true);
        c.serialAvailable = o.value("serialAvailable").toBool(true);
        c.accessibility = o.value("accessibility").toInt(1);
        c.heartbeat = o.value("heartbeat").toBool(true);
        c.sensorWidth = std::uint32_t(std::clamp(o.value("sensorWidth").toInt(640), 1, 65535));
        c.sensorHeight = std::uint32_t(std::clamp(o.value("sensorHeight").toInt(480), 1, 65535));
        // Limited by the sensor size, which must therefore be read first: a width of 800 on a 640
        // sensor becomes 640. The default of 0 selects the full sensor.
        c.width = std::uint32_t(std::clamp(o.value("width").toInt(0), 0, int(c.sensorWidth)));
        c.height = std::uint32_t(std::clamp(o.value("height").toInt(0), 0, int(c.sensorHeight)));
        if (o.contains("pixelFormat")) {
            const EPixelType t = formatByName(o.value("pixelFormat").toString().toStdString());
            if (t == PixelType_Undefined)
                return false;
            c.pixelFormat = t;
        }
        c.fps = std::clamp(o.value("fps").toDouble(30.0), 0.0, 10000.0);
        c.paddingX = std::uint32_t(std::clamp(o.value("paddingX").toInt(0), 0, 4096));
        c.chunks = o.value("chunks").toBool(true);
        c.failEvery = std::max(0, o.value("failEvery").toInt(0));
        c.failStart = o.value("failStart").toBool(false);
        c.failStop = o.value("failStop").toBool(false);
        c.failOpen = o.value("failOpen").toBool(false);
        c.emptyWhenStopped = o.value("emptyWhenStopped").toBool(false);
        c.removeAtFrame = std::max(0, o.value("removeAtFrame").toInt(0));
        c.frameLimit = std::max(0, o.value("frameLimit").toInt(0));
        c.manualFrames = o.value("manualFrames").toBool(false);
        c.autoExposureMs = std::max(0, o.value("autoExposureMs").toInt(200));
        c.autoExposureNeverOff = o.value("autoExposureNeverOff").toBool(false);
        reg.add(c, true);
    }
    return true;
}

} // namespace

// Drops the cameras that came from files and reads the folders again, so a deleted file takes its
// cameras with it, and an unset variable removes them all. Cameras added by code stay unless a
// file names the same serial number. Layers are not dropped. Like find, it does not lock.
void EmuRegistry::loadFolders()
{
    cameras.erase(std::remove_if(cameras.begin(), cameras.end(), [](const auto &c) { return c->fromFile; }),
                  cameras.end());
    const char *env = std::getenv("GENICAM_GENTL64_PATH");
    if (!env)
        return;
    for (const QString &folder : QString::fromLocal8Bit(env).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QDir dir(folder);
        // Files are read in name order, so for a serial number that occurs twice in a folder the
        // later name wins. A file that fails to parse does not stop the others.
        for (const QString &name : dir.entryList({QStringLiteral("*.pylonemu.json")}, QDir::Files, QDir::Name))
            parseFile(dir.filePath(name), *this);
    }
}

// Runs on a thread of its own, started by scheduleRemoval or removeCamera. The flag is set before
// the engines are woken, as a waiter that tests its condition earlier would go back to sleep.
void EmuRegistry::fireRemoval(const std::shared_ptr<EmuCameraState> &state)
{
    state->removed = true;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (EmuDevice *d : devices)
            if (d->sharedState() == state)
                d->engine().wake();
    }
    // The registry mutex is released by now, so a handler may call functions that lock it, such as
    // counters. The attach mutex stays held during the handlers; being recursive, it can be taken
    // again on this thread.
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
    reg.layers.erase(std::remove_if(reg.layers.begin(), reg.layers.end(),
                                    [&](const auto &l) { return l.deviceClass == layer.deviceClass; }),
                     reg.layers.end());
    reg.layers.push_back(layer);
}

// Replaces the whole list, the default layers included, whereas addTransportLayer touches a single
// class.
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

// Cameras added this way are marked as coming from a file, so the next loadFolders drops them
// unless a file in its folders describes them too.
bool loadDescriptionFile(const std::string &path)
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return parseFile(QString::fromStdString(path), reg);
}

void reset()
{
    EmuRegistry &reg = EmuRegistry::instance();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.resetLocked();
}

// Reports the removal and returns after the handlers have run; false means an unknown serial
// number. The camera stays registered with its removed flag set, so opening it raises an
// exception.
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
    // The handlers run on a thread other than the caller's, as with a real removal. The registry
    // mutex must be free here, since fireRemoval locks it while this thread waits in join.
    std::thread t([state] { EmuRegistry::instance().fireRemoval(state); });
    t.join();
    return true;
}

// Gives n credits to each device object of the camera; those not grabbing ignore them. The
// engine's mutex is taken inside the registry mutex here, so engine code must not lock them the
// other way round.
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

// Figures belong to the camera, not to one device or session, and start anew when the camera is
// added again. An unknown serial number gives a default StreamStats. The registry mutex does not
// pause the engine, so the values may be read moments apart.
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
