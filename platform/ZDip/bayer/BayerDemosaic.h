#pragma once

#include "BayerLayout.h"

#include <cstddef>
#include <cstdint>

// Bilinear interpolation of raw Bayer samples into BGR pixels: each missing
// colour of a pixel is the mean (rounded half up) of the samples of that
// colour in its 3 x 3 neighbourhood that lie inside the image, which in the
// interior is exactly bilinear interpolation. A colour with no sample nearby
// (images one pixel wide or high) takes the pixel's own sample.
namespace ZDipBayer {

// src: width x height samples, rows srcStride bytes apart; dst: width x height
// BGR pixels of the same sample type, rows dstStride bytes apart. Writes the
// output rows [rowBegin, rowEnd) only, reading the rows around them, so that
// bands of one image can be computed on different threads. Reads and writes
// only inside the two rasters, for any size from 1 x 1 up.
void demosaic8(const std::uint8_t *src, std::ptrdiff_t srcStride, int width, int height, Layout layout,
               std::uint8_t *dst, std::ptrdiff_t dstStride, int rowBegin, int rowEnd);
void demosaic16(const std::uint16_t *src, std::ptrdiff_t srcStride, int width, int height, Layout layout,
                std::uint16_t *dst, std::ptrdiff_t dstStride, int rowBegin, int rowEnd);

inline void demosaic8(const std::uint8_t *src, std::ptrdiff_t srcStride, int width, int height, Layout layout,
                      std::uint8_t *dst, std::ptrdiff_t dstStride)
{
    demosaic8(src, srcStride, width, height, layout, dst, dstStride, 0, height);
}
inline void demosaic16(const std::uint16_t *src, std::ptrdiff_t srcStride, int width, int height, Layout layout,
                       std::uint16_t *dst, std::ptrdiff_t dstStride)
{
    demosaic16(src, srcStride, width, height, layout, dst, dstStride, 0, height);
}

} // namespace ZDipBayer
