#pragma once

// Control of the emulated cameras behind the SDK. Cameras come from
// description files ("*.pylonemu.json") in the folders that the environment
// variable GENICAM_GENTL64_PATH lists (separated by ':'), read when the SDK is
// first initialised, or from addCamera() in tests. A description file:
//     { "transportLayers": [ { "deviceClass": "...", "friendlyName": "...",
//                              "vendorName": "...", "failEnumeration": false } ],
//       "cameras": [ { "deviceClass": "BaslerUsb", "serial": "...", "model": "...",
//                      "pixelFormat": "BayerBG8", "sensorWidth": 640, "sensorHeight": 480,
//                      "fps": 30, "pattern": "moving", "autoExposureTarget": 0.5,
//                      "extraNodes": [ { "kind": "Integer", "name": "...", ... } ], ... } ] }
// Camera keys are the CameraDescription fields below of the same names:
// pixelFormat by its name (Mono8, Mono12, BayerGR8, BayerRG8, BayerGB8,
// BayerBG8, BayerGB12, BayerGB12Packed, RGB8, BGR8), pattern as "moving",
// "ramp" or "flat" (with "flat": [R, G, B]), heartbeat as true or false.
// Extra nodes take the NodeDescription fields: kind by its name, access as
// "RO", "RW", "WO", "NA" or "NI", visibility as "Beginner", "Expert", "Guru"
// or "Invisible", representation as "Linear", "Logarithmic" or "PureNumber",
// value, min, max and inc for the number kinds, entries as
// [{"symbolic", "value", "available"}]. A file with an unknown key, a value of
// the wrong type or out of range adds none of its cameras and layers; its
// error names the file and the entry.
#include "GenApiNodes.h"
#include "PylonImage.h"

#include <functional>
#include <string>
#include <vector>

namespace PylonEmu {

struct EnumEntryDescription
{
    std::string symbolic;
    std::int64_t value = 0;
    bool available = true;
};

// One node of a node map.
struct NodeDescription
{
    enum Kind { Integer, Float, Boolean, Command, String, Enumeration, Category, Register };
    Kind kind = Integer;
    std::string name;
    std::string displayName; // the name when empty
    GenApi::EAccessMode access = GenApi::RW;
    GenApi::EVisibility visibility = GenApi::Beginner;
    bool feature = true;
    GenApi::ERepresentation representation = GenApi::Linear;
    std::int64_t intValue = 0, intMin = 0, intMax = 100, intInc = 1;
    double floatValue = 0.0, floatMin = 0.0, floatMax = 100.0, floatInc = 0.0;
    bool hasInc = false;
    bool boolValue = false;
    std::string stringValue;
    std::vector<EnumEntryDescription> entries;
    // Category: the names of its features, in order.
    std::vector<std::string> features;
    // Read-only while the camera grabs (size and format).
    bool lockedWhileGrabbing = false;
    // Appends the node to this category of the default node map ("" = none).
    std::string parent;
};

struct TransportLayerDescription
{
    std::string deviceClass;
    std::string friendlyName;
    std::string vendorName = "Basler";
    bool userProvided = false;
    // Enumerating its devices appends them and then raises a RuntimeException.
    bool failEnumeration = false;
    int interfaces = 1;
};

struct CameraDescription
{
    enum Pattern { Moving, Ramp, Flat };
    enum Heartbeat { HeartbeatByTransport, HeartbeatNode, NoHeartbeatNode };

    std::string deviceClass = "BaslerUsb";
    std::string serial = "10000001";
    std::string model = "emu-cam";
    std::string friendlyName; // "<vendor> <model> (<serial>)" when empty
    std::string fullName;     // derived when empty
    std::string vendorName = "Basler";
    bool classAvailable = true;
    bool serialAvailable = true;
    // Reported by IsDeviceAccessible; Ok becomes OpenedExclusively while an
    // instant camera has the camera open.
    int accessibility = 1;
    // Whether the transport layer node map has "HeartbeatTimeout": by default
    // only GigE cameras have one, as on real transport layers.
    Heartbeat heartbeat = HeartbeatByTransport;

    std::uint32_t sensorWidth = 640;  // maximum of "Width"
    std::uint32_t sensorHeight = 480; // maximum of "Height"
    std::uint32_t width = 0;          // initial "Width"; the maximum when 0
    std::uint32_t height = 0;
    Pylon::EPixelType pixelFormat = Pylon::PixelType_BayerBG8;
    // Initial "AcquisitionFrameRateAbs"; 0 switches the frame rate off
    // ("AcquisitionFrameRateEnable" false): the camera then makes a frame
    // whenever the previous exposure has ended and a buffer is free. Frames
    // never come faster than the exposure time allows.
    double fps = 30.0;
    std::uint32_t paddingX = 0; // bytes after each row of a frame
    bool chunks = true;
    // Moving: a scene of distinct red (brightest), green and blue (darkest)
    // that moves two pixels to the left per frame, seen through the sensor
    // (linear in exposure time and gain, clipped at full scale; 1000 us at
    // 0 dB is the scene as designed), with the frame number in its top rows
    // (see frameNumberBits). Ramp and Flat are test images that exposure and
    // gain do not change. Ramp: sample 7x + 13y masked to the bit depth, plus
    // 3c for the colour c (R 0, G 1, B 2) of an RGB/BGR sample; Flat: each
    // sample is the flat value of its colour (of its filter for Bayer, G for
    // mono).
    Pattern pattern = Moving;
    std::uint16_t flat[3] = {0, 0, 0}; // R, G, B
    // Stops after this many frames per grab session (0 = no limit).
    int frameLimit = 0;
    // Frames are made only when produceFrames() asks for them.
    bool manualFrames = false;
    // Every n-th frame fails (0 = none).
    int failEvery = 0;
    bool failStart = false; // StartGrabbing raises a RuntimeException
    // StopGrabbing raises a RuntimeException once the grab engine has stopped
    // (as a camera that went away while it was stopped).
    bool failStop = false;
    bool failOpen = false;  // Open raises a RuntimeException
    // Once removed or stopped, RetrieveResult returns at once without a
    // result instead of raising.
    bool emptyWhenStopped = false;
    int removeAtFrame = 0;  // the camera is removed after frame n (0 = never)
    // The buffer of frame n cannot be allocated (0 = never), as when memory
    // runs out: the grab ends and RetrieveResult raises std::bad_alloc.
    int failAllocationAtFrame = 0;
    // ExposureAuto "Once" measures the picture every 10 ms and moves
    // ExposureTimeAbs (within the auto-exposure limits) until the mean
    // brightness is the target (a fraction of full scale), then returns to
    // "Off", unless it never does. "Continuous" keeps measuring.
    bool autoExposureNeverOff = false;
    double autoExposureTarget = 0.5;
    // Added to the default node map (a node of an existing name replaces it).
    std::vector<NodeDescription> extraNodes;
};

// The memory the frame buffers of one grab may take: MaxNumBuffer frames of
// the current Width x Height in the current pixel format, rows with their
// paddingX. StartGrabbing refuses a grab beyond it. A description file
// refuses a camera whose largest frame (sensorWidth x sensorHeight in its
// pixelFormat) would go beyond it with kDescriptionBufferQueue buffers, the
// queue the camera plug-in grabs with.
constexpr std::uint64_t kFrameBufferLimit = std::uint64_t(1) << 30;
constexpr int kDescriptionBufferQueue = 50;

struct Counters
{
    int initialize = 0;
    int terminate = 0;
    int unbalancedTerminate = 0;
    int createTl = 0;
    int releaseTl = 0;
    int createDevice = 0;
    int liveDevices = 0;
};

struct StreamStats
{
    std::uint64_t produced = 0;     // frames the camera made
    std::uint64_t lostAtCamera = 0; // frames the camera lost, its pool being full
    std::uint64_t retrieved = 0;    // results handed out
    std::uint64_t retrieveCalls = 0; // RetrieveResult calls, with or without a result
};

// Installs a transport layer (the two Basler layers are installed by default).
PYLON_EMU_EXPORT void addTransportLayer(const TransportLayerDescription &layer);
PYLON_EMU_EXPORT void setTransportLayers(const std::vector<TransportLayerDescription> &layers);
// Adds a camera; a new device class installs its transport layer.
PYLON_EMU_EXPORT void addCamera(const CameraDescription &camera);
// Reads one description file; false (and the reason in error) when it cannot
// be read or an entry is wrong, and then nothing of it is added.
PYLON_EMU_EXPORT bool loadDescriptionFile(const std::string &path, std::string *error = nullptr);
// The errors of the description files read at the last initialisation.
PYLON_EMU_EXPORT std::vector<std::string> descriptionErrors();
// Removes every camera and restores the default transport layers and counters.
PYLON_EMU_EXPORT void reset();
// Unplugs the camera: from a thread of the emulator, the cameras attached to it
// are told (OnCameraDeviceRemoved); returns when that is done.
PYLON_EMU_EXPORT bool removeCamera(const std::string &serial);
// Lets a grabbing camera with manual frames make n more frames.
PYLON_EMU_EXPORT void produceFrames(const std::string &serial, int n);
PYLON_EMU_EXPORT Counters counters();
PYLON_EMU_EXPORT StreamStats streamStats(const std::string &serial);
PYLON_EMU_EXPORT int initializeDepth();

// The raw frame number `frame` that the camera makes for a layout (without
// padding), exposed for exposureUs at gainDb.
PYLON_EMU_EXPORT std::vector<std::uint8_t> makeFrame(const CameraDescription &camera, Pylon::EPixelType type,
                                                     std::uint32_t width, std::uint32_t height,
                                                     std::uint64_t frame = 1, double exposureUs = 1000.0,
                                                     double gainDb = 0.0);

// Moving frames carry the low bits of their frame number in cells of 4 x 4
// pixels, full scale for 1 and black for 0, bit i in the cell at
// x = 4 (i % columns), y = 4 (i / columns) with columns = (width - 2) / 4
// (the last two columns and rows stay free). This many bits fit (at most 32).
PYLON_EMU_EXPORT int frameNumberBits(std::uint32_t width, std::uint32_t height);
// Reads the number back from any image of the frame (raw or converted):
// brightness(x, y) is a sample there, fullScale its maximum.
PYLON_EMU_EXPORT std::uint32_t readFrameNumber(const std::function<unsigned(unsigned x, unsigned y)> &brightness,
                                               std::uint32_t width, std::uint32_t height, unsigned fullScale);

// The cameras' clock, in ns (above 2^32): grab results are stamped with it at
// the start of their exposure, so now minus a stamp is the delay since then.
PYLON_EMU_EXPORT std::uint64_t cameraClock();

} // namespace PylonEmu
