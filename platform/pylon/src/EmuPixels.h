#pragma once

#include <pylon/PylonImage.h>

namespace PylonEmu {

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

inline bool isColour(Pylon::EPixelType t)
{
    return t == Pylon::PixelType_RGB8packed || t == Pylon::PixelType_BGR8packed
        || t == Pylon::PixelType_RGB16packed;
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

// The colour of the filter over sensor site (x, y) of a Bayer layout, named
// after its first row (BG: B G / G R).
inline int cfaColour(Pylon::EPixelType t, unsigned x, unsigned y)
{
    static const int bg[4] = {ColourB, ColourG, ColourG, ColourR};
    static const int gb[4] = {ColourG, ColourB, ColourR, ColourG};
    static const int gr[4] = {ColourG, ColourR, ColourB, ColourG};
    static const int rg[4] = {ColourR, ColourG, ColourG, ColourB};
    const int i = int((y & 1u) * 2u + (x & 1u));
    switch (t) {
    case Pylon::PixelType_BayerBG8: return bg[i];
    case Pylon::PixelType_BayerGB8:
    case Pylon::PixelType_BayerGB12:
    case Pylon::PixelType_BayerGB12Packed: return gb[i];
    case Pylon::PixelType_BayerGR8: return gr[i];
    case Pylon::PixelType_BayerRG8: return rg[i];
    default: return ColourG;
    }
}

} // namespace PylonEmu
