#pragma once

#include "zdip_global.h"

#include <QtCore/qglobal.h>

namespace ZDIP {

// What the samples of an image mean. Bayer formats are named after the colours
// of the first row: BayerBG has B G in row 0 and G R in row 1.
enum ColorFormat {
    CF_Grey = 0,
    CF_BGR = 1,
    CF_BayerBG = 9,
    CF_BayerGB = 10,
    CF_BayerRG = 11,
    CF_BayerGR = 12
};

// Sample type.
enum Channel {
    CH_8U = 0,
    CH_16U = 2
};

// Where row 0 lies.
enum Origin {
    Origin_TopLeft = 0,
    Origin_BottomLeft = 1
};

struct Bgr8
{
    quint8 b, g, r;
};
struct Bgr16
{
    quint16 b, g, r;
};
static_assert(sizeof(Bgr8) == 3 && sizeof(Bgr16) == 6, "pixels are packed");

// Samples per pixel (1 for grey and raw Bayer, 3 for BGR); 0 for unknown values.
ZDIP_EXPORT int samplesPerPixel(ColorFormat format);
// Bytes per sample; 0 for unknown values.
ZDIP_EXPORT int bytesPerSample(Channel channel);
ZDIP_EXPORT bool isBayer(ColorFormat format);

// Registers the library's value types with Qt's meta-type system; call once at
// start-up (repeated calls are harmless).
ZDIP_EXPORT void initDIP();

} // namespace ZDIP
