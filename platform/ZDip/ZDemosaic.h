#pragma once

#include "ZDip.h"

// Bilinear interpolation of raw Bayer samples into BGR pixels. Internal to the
// library (not exported); ZImage::convert is its interface.
namespace ZDIP::detail {

// src: width × height samples of type T, rows srcStride bytes apart, in the
// Bayer layout `pattern`. dst: width × height BGR pixels of T, rows dstStride
// bytes apart. Reads and writes only inside the two rasters, for any size
// from 1 × 1 up. Large frames are computed in bands of rows on a small pool
// of threads when the program allows several (initDIP(true)); the result is
// the same.
void demosaicBilinear8(const uchar *src, qsizetype srcStride, int width, int height, ColorFormat pattern, uchar *dst,
                       qsizetype dstStride);
void demosaicBilinear16(const uchar *src, qsizetype srcStride, int width, int height, ColorFormat pattern,
                        uchar *dst, qsizetype dstStride);

// Threads that large frames are shared among, the calling one included.
int demosaicThreads();

} // namespace ZDIP::detail
