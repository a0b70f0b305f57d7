#pragma once

#include <BayerLayout.h>

#include <pylon/PylonImage.h>

namespace PylonEmu {

// Colours as the frame synthesis and the converter index them (RGB order).
enum { ColourR = 0, ColourG = 1, ColourB = 2 };

inline bool isBayer(Pylon::EPixelType t)
{
    switch (t) {
    case Pylon::PixelType_BayerGR8:
    case Pylon::PixelType_BayerRG8:
    case Pylon::PixelType_BayerGB8:
    case Pylon::PixelType_BayerBG8:
    case Pylon::PixelType_BayerGB12:
    case Pylon::PixelType_BayerGB12Packed:
        return true;
    default:
        return false;
    }
}

inline bool isMono(Pylon::EPixelType t)
{
    return t == Pylon::PixelType_Mono8 || t == Pylon::PixelType_Mono12;
}

// Significant bits of a sample.
inline int sampleBits(Pylon::EPixelType t)
{
    switch (t) {
    case Pylon::PixelType_Mono12:
    case Pylon::PixelType_BayerGB12:
    case Pylon::PixelType_BayerGB12Packed:
        return 12;
    case Pylon::PixelType_RGB16packed:
        return 16;
    default:
        return 8;
    }
}

// The Bayer layout of a pixel type (named, as the pixel types are, after the
// first two sites of row 0).
inline ZDipBayer::Layout bayerLayout(Pylon::EPixelType t)
{
    switch (t) {
    case Pylon::PixelType_BayerGB8:
    case Pylon::PixelType_BayerGB12:
    case Pylon::PixelType_BayerGB12Packed: return ZDipBayer::Layout::GB;
    case Pylon::PixelType_BayerGR8: return ZDipBayer::Layout::GR;
    case Pylon::PixelType_BayerRG8: return ZDipBayer::Layout::RG;
    case Pylon::PixelType_BayerBG8:
    default: return ZDipBayer::Layout::BG;
    }
}

// The colour (ColourR, ColourG or ColourB) of the filter over sensor site
// (x, y) of a Bayer pixel type; green for other types.
inline int cfaColour(Pylon::EPixelType t, unsigned x, unsigned y)
{
    if (!isBayer(t))
        return ColourG;
    return 2 - ZDipBayer::siteColour(bayerLayout(t), x, y); // BGR index to RGB index
}

} // namespace PylonEmu
