#pragma once

#include <ZImage.h>

#include <pylon/PylonIncludes.h>

// Turns a successful grab result into a ZImage: raw 8-bit Bayer frames stay
// raw (in the Bayer colour format of their layout), BayerGB12 and
// BayerGB12Packed become 16-bit BGR with the samples in the top 12 bits, every
// other type becomes 8-bit BGR. The target keeps its storage while successive
// frames have its header; the result is a copy of it.
class ZPFrameConverter
{
public:
    static ZImage convert(Pylon::CImageFormatConverter &converter, const Pylon::CGrabResultPtr &result,
                          ZImage &target);
    static ZImage convert(Pylon::CImageFormatConverter &converter, const Pylon::IImage &source, ZImage &target);
};
