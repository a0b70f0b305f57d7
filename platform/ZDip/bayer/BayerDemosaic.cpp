#include "BayerDemosaic.h"

#include <memory>
#include <type_traits>

namespace ZDipBayer {
namespace {

using uchar = unsigned char;

enum { B = Blue, G = Green, R = Red };

template <typename T>
const T *sourceRow(const uchar *src, std::ptrdiff_t stride, int y)
{
    return reinterpret_cast<const T *>(src + y * stride);
}

// Any pixel, the borders included: each missing colour is the mean of the
// samples of that colour in the 3 × 3 neighbourhood that lie inside the
// image. In the interior this is exactly bilinear interpolation. A colour
// with no sample nearby (images one pixel wide or high) takes the pixel's
// own sample.
template <typename T>
void pixelAnyWhere(const uchar *src, std::ptrdiff_t srcStride, int width, int height, Layout layout, int x, int y,
                   T *out)
{
    unsigned sum[3] = {0, 0, 0};
    unsigned count[3] = {0, 0, 0};
    for (int yy = y - 1; yy <= y + 1; ++yy) {
        if (yy < 0 || yy >= height)
            continue;
        const T *row = sourceRow<T>(src, srcStride, yy);
        for (int xx = x - 1; xx <= x + 1; ++xx) {
            if (xx < 0 || xx >= width)
                continue;
            const int colour = siteColour(layout, unsigned(xx), unsigned(yy));
            sum[colour] += row[xx];
            ++count[colour];
        }
    }
    const int own = siteColour(layout, unsigned(x), unsigned(y));
    const T ownValue = sourceRow<T>(src, srcStride, y)[x];
    for (int c = 0; c < 3; ++c) {
        if (c == own || count[c] == 0)
            out[c] = ownValue;
        else
            out[c] = T((sum[c] + count[c] / 2) / count[c]);
    }
}

// Interleaving three planes into BGR pixels needs byte shuffles that SSE2
// lacks, and the stride-2 loads are much cheaper with them; where the
// compiler can, it builds the loops also for CPUs that have them and picks
// the variant when the library is loaded. The results are the same.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#  define ZDIP_SHUFFLE_CLONES __attribute__((target_clones("avx2", "ssse3", "default")))
#else
#  define ZDIP_SHUFFLE_CLONES
#endif

// Sums of up to four samples: 16 bits hold them for 8-bit samples, which
// lets the vectoriser fit twice as many in a register.
template <typename T>
using Sum = std::conditional_t<sizeof(T) == 1, std::uint16_t, std::uint32_t>;

// Interior pixels 1 … 2 * pairs of one row, written as three planes: xs for
// the row's own non-green colour, gs for green, vs for the colour of the rows
// above and below; plane index k is pixel 1 + k. Green sits at even columns
// when GEven. p, c, n: the rows above, at and below. A plain loop over pixel
// pairs, without branches, that the compiler vectorises; the same integer
// rounding as the general code.
template <typename T, bool GEven>
ZDIP_SHUFFLE_CLONES void interiorPlanes(const T *__restrict p, const T *__restrict c, const T *__restrict n,
                                        T *__restrict xs, T *__restrict gs, T *__restrict vs, int pairs)
{
    using S = Sum<T>;
    for (int j = 0; j < pairs; ++j) {
        const int x = 2 * j;
        const S c0 = c[x], c1 = c[x + 1], c2 = c[x + 2], c3 = c[x + 3];
        const S p0 = p[x], p1 = p[x + 1], p2 = p[x + 2], p3 = p[x + 3];
        const S n0 = n[x], n1 = n[x + 1], n2 = n[x + 2], n3 = n[x + 3];
        if (GEven) {
            // Pixel x + 1 is another site, x + 2 green.
            xs[x] = T(c1);
            gs[x] = T((c0 + c2 + p1 + n1 + 2) >> 2);
            vs[x] = T((p0 + p2 + n0 + n2 + 2) >> 2);
            xs[x + 1] = T((c1 + c3 + 1) >> 1);
            gs[x + 1] = T(c2);
            vs[x + 1] = T((p2 + n2 + 1) >> 1);
        } else {
            // Pixel x + 1 is green, x + 2 another site.
            xs[x] = T((c0 + c2 + 1) >> 1);
            gs[x] = T(c1);
            vs[x] = T((p1 + n1 + 1) >> 1);
            xs[x + 1] = T(c2);
            gs[x + 1] = T((c1 + c3 + p2 + n2 + 2) >> 2);
            vs[x + 1] = T((p1 + p3 + n1 + n3 + 2) >> 2);
        }
    }
}

ZDIP_SHUFFLE_CLONES
void interleave(const std::uint8_t *__restrict b, const std::uint8_t *__restrict g, const std::uint8_t *__restrict r,
                std::uint8_t *__restrict out, int count)
{
    for (int i = 0; i < count; ++i) {
        out[3 * i] = b[i];
        out[3 * i + 1] = g[i];
        out[3 * i + 2] = r[i];
    }
}

ZDIP_SHUFFLE_CLONES
void interleave(const std::uint16_t *__restrict b, const std::uint16_t *__restrict g, const std::uint16_t *__restrict r,
                std::uint16_t *__restrict out, int count)
{
    for (int i = 0; i < count; ++i) {
        out[3 * i] = b[i];
        out[3 * i + 1] = g[i];
        out[3 * i + 2] = r[i];
    }
}

template <typename T>
void demosaic(const uchar *src, std::ptrdiff_t srcStride, int width, int height, Layout layout, uchar *dst,
              std::ptrdiff_t dstStride, int rowBegin, int rowEnd)
{
    if (width <= 0 || height <= 0)
        return;
    if (rowBegin < 0)
        rowBegin = 0;
    if (rowEnd > height)
        rowEnd = height;
    if (rowBegin >= rowEnd)
        return;
    auto outRow = [&](int y) { return reinterpret_cast<T *>(dst + y * dstStride); };
    auto border = [&](int x, int y) { pixelAnyWhere<T>(src, srcStride, width, height, layout, x, y, outRow(y) + 3 * x); };
    auto borderRow = [&](int y) {
        for (int x = 0; x < width; ++x)
            border(x, y);
    };

    if (width < 3 || height < 3) {
        for (int y = rowBegin; y < rowEnd; ++y)
            borderRow(y);
        return;
    }

    // Pixels 1 ... 2 * pairs of the inner rows go through the planes (a few
    // KiB, in cache); a last odd interior pixel and the one-pixel border
    // through the general code.
    const int pairs = (width - 2) / 2;
    std::unique_ptr<T[]> planes(new T[3 * size_t(pairs) * 2]);
    T *const plane[3] = {planes.get(), planes.get() + 2 * pairs, planes.get() + 4 * pairs};

    if (rowBegin == 0)
        borderRow(0);
    const int innerBegin = rowBegin > 1 ? rowBegin : 1;
    const int innerEnd = rowEnd < height - 1 ? rowEnd : height - 1;
    for (int y = innerBegin; y < innerEnd; ++y) {
        const bool gEven = siteColour(layout, 0, unsigned(y)) == G;
        const int xColour = gEven ? siteColour(layout, 1, unsigned(y)) : siteColour(layout, 0, unsigned(y));
        T *const xs = plane[xColour];
        T *const vs = plane[xColour == B ? R : B];
        const T *p = sourceRow<T>(src, srcStride, y - 1);
        const T *c = sourceRow<T>(src, srcStride, y);
        const T *n = sourceRow<T>(src, srcStride, y + 1);
        if (gEven)
            interiorPlanes<T, true>(p, c, n, xs, plane[G], vs, pairs);
        else
            interiorPlanes<T, false>(p, c, n, xs, plane[G], vs, pairs);
        interleave(plane[B], plane[G], plane[R], outRow(y) + 3, 2 * pairs);
        border(0, y);
        for (int x = 1 + 2 * pairs; x < width; ++x)
            border(x, y);
    }
    if (rowEnd == height)
        borderRow(height - 1);
}

} // namespace

void demosaic8(const std::uint8_t *src, std::ptrdiff_t srcStride, int width, int height, Layout layout,
               std::uint8_t *dst, std::ptrdiff_t dstStride, int rowBegin, int rowEnd)
{
    demosaic<std::uint8_t>(src, srcStride, width, height, layout, dst, dstStride, rowBegin, rowEnd);
}

void demosaic16(const std::uint16_t *src, std::ptrdiff_t srcStride, int width, int height, Layout layout,
                std::uint16_t *dst, std::ptrdiff_t dstStride, int rowBegin, int rowEnd)
{
    demosaic<std::uint16_t>(reinterpret_cast<const uchar *>(src), srcStride, width, height, layout,
                            reinterpret_cast<uchar *>(dst), dstStride, rowBegin, rowEnd);
}

} // namespace ZDipBayer
