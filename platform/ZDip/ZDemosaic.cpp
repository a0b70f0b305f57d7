#include "ZDemosaic.h"

#include <cstring>

namespace ZDIP::detail {
namespace {

enum { B = 0, G = 1, R = 2 };

// Colour of the site at (x & 1, y & 1), indexed by (y & 1) * 2 + (x & 1).
struct Layout
{
    int site[4];
};

Layout layoutOf(ColorFormat pattern)
{
    switch (pattern) {
    case CF_BayerGB:
        return {{G, B, R, G}};
    case CF_BayerRG:
        return {{R, G, G, B}};
    case CF_BayerGR:
        return {{G, R, B, G}};
    case CF_BayerBG:
    default:
        return {{B, G, G, R}};
    }
}

template <typename T>
const T *sourceRow(const uchar *src, qsizetype stride, int y)
{
    return reinterpret_cast<const T *>(src + y * stride);
}

// Any pixel, the borders included: each missing colour is the mean of the
// samples of that colour in the 3 × 3 neighbourhood that lie inside the
// image. In the interior this is exactly bilinear interpolation. A colour
// with no sample nearby (images one pixel wide or high) takes the pixel's
// own sample.
template <typename T>
void pixelAnyWhere(const uchar *src, qsizetype srcStride, int width, int height, const Layout &layout, int x, int y,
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
            const int colour = layout.site[(yy & 1) * 2 + (xx & 1)];
            sum[colour] += row[xx];
            ++count[colour];
        }
    }
    const int own = layout.site[(y & 1) * 2 + (x & 1)];
    const T ownValue = sourceRow<T>(src, srcStride, y)[x];
    for (int c = 0; c < 3; ++c) {
        if (c == own || count[c] == 0)
            out[c] = ownValue;
        else
            out[c] = T((sum[c] + count[c] / 2) / count[c]);
    }
}

inline unsigned mean2(unsigned a, unsigned b)
{
    return (a + b + 1) >> 1;
}

inline unsigned mean4(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return (a + b + c + d + 2) >> 2;
}

// Writes one BGR pixel with a single store that also covers the first
// sample of the next pixel; callers write pixels left to right and the next
// pixel always exists (the right border pixel is written afterwards), so the
// extra sample is overwritten and never outside the row.
inline void storePixel(quint8 *o, unsigned b, unsigned g, unsigned r)
{
    const quint32 v = quint32(b) | quint32(g) << 8 | quint32(r) << 16;
    std::memcpy(o, &v, sizeof v);
}

inline void storePixel(quint16 *o, unsigned b, unsigned g, unsigned r)
{
    const quint64 v = quint64(b) | quint64(g) << 16 | quint64(r) << 32;
    std::memcpy(o, &v, sizeof v);
}

template <int XI>
struct Colours
{
    // Orders (x colour, green, other colour) into B, G, R.
    template <typename T>
    static void store(T *o, unsigned xValue, unsigned green, unsigned otherValue)
    {
        if (XI == B)
            storePixel(o, xValue, green, otherValue);
        else
            storePixel(o, otherValue, green, xValue);
    }
};

// Interior pixels 1 … width-2 of one row whose non-green colour is XI (B or
// R); green sits at even columns when GEven. p, c, n: the rows above, at and
// below. Two pixels (one green, one other site) per step, from samples loaded
// once.
template <typename T, int XI, bool GEven>
void interiorRow(const T *__restrict p, const T *__restrict c, const T *__restrict n, T *__restrict out, int width)
{
    using C = Colours<XI>;
    int x = 1;
    for (; x + 1 <= width - 2; x += 2) {
        const unsigned c0 = c[x - 1], c1 = c[x], c2 = c[x + 1], c3 = c[x + 2];
        const unsigned p0 = p[x - 1], p1 = p[x], p2 = p[x + 1], p3 = p[x + 2];
        const unsigned n0 = n[x - 1], n1 = n[x], n2 = n[x + 1], n3 = n[x + 2];
        T *o = out + 3 * x;
        if (GEven) {
            // x is another site, x + 1 green.
            C::store(o, c1, mean4(c0, c2, p1, n1), mean4(p0, p2, n0, n2));
            C::store(o + 3, mean2(c1, c3), c2, mean2(p2, n2));
        } else {
            // x is green, x + 1 another site.
            C::store(o, mean2(c0, c2), c1, mean2(p1, n1));
            C::store(o + 3, c2, mean4(c1, c3, p2, n2), mean4(p1, p3, n1, n3));
        }
    }
    if (x <= width - 2) {
        T *o = out + 3 * x;
        if (GEven)
            C::store(o, c[x], mean4(c[x - 1], c[x + 1], p[x], n[x]), mean4(p[x - 1], p[x + 1], n[x - 1], n[x + 1]));
        else
            C::store(o, mean2(c[x - 1], c[x + 1]), c[x], mean2(p[x], n[x]));
    }
}

template <typename T>
void demosaic(const uchar *src, qsizetype srcStride, int width, int height, ColorFormat pattern, uchar *dst,
              qsizetype dstStride)
{
    if (width <= 0 || height <= 0)
        return;
    const Layout layout = layoutOf(pattern);
    auto outRow = [&](int y) { return reinterpret_cast<T *>(dst + y * dstStride); };
    auto border = [&](int x, int y) { pixelAnyWhere<T>(src, srcStride, width, height, layout, x, y, outRow(y) + 3 * x); };

    for (int y = 0; y < height; ++y) {
        const bool borderRow = y == 0 || y == height - 1;
        if (borderRow || width < 3) {
            for (int x = 0; x < width; ++x)
                border(x, y);
            continue;
        }
        border(0, y);
        const int phase = (y & 1) * 2;
        const bool gEven = layout.site[phase] == G;
        const int xColour = gEven ? layout.site[phase + 1] : layout.site[phase];
        const T *p = sourceRow<T>(src, srcStride, y - 1);
        const T *c = sourceRow<T>(src, srcStride, y);
        const T *n = sourceRow<T>(src, srcStride, y + 1);
        T *out = outRow(y);
        if (xColour == R) {
            if (gEven)
                interiorRow<T, R, true>(p, c, n, out, width);
            else
                interiorRow<T, R, false>(p, c, n, out, width);
        } else {
            if (gEven)
                interiorRow<T, B, true>(p, c, n, out, width);
            else
                interiorRow<T, B, false>(p, c, n, out, width);
        }
        border(width - 1, y);
    }
}

} // namespace

void demosaicBilinear8(const uchar *src, qsizetype srcStride, int width, int height, ColorFormat pattern, uchar *dst,
                       qsizetype dstStride)
{
    demosaic<quint8>(src, srcStride, width, height, pattern, dst, dstStride);
}

void demosaicBilinear16(const uchar *src, qsizetype srcStride, int width, int height, ColorFormat pattern,
                        uchar *dst, qsizetype dstStride)
{
    demosaic<quint16>(src, srcStride, width, height, pattern, dst, dstStride);
}

} // namespace ZDIP::detail
