/*
 * Holds pixel buffers and converts camera frames from raw or mono formats into 8-bit mono, 8-bit
 * colour or 16-bit colour. The layout of an image follows from BitPerPixel through ComputeRowBytes
 * plus the horizontal padding, so allocation, stride and conversion agree with each other. An
 * image keeps its bytes in a shared vector, and CopyImage and Reset write into that vector only
 * while it has no other holder. Convert checks both formats, fills a separate target by a path
 * chosen from the source type, and hands the target over at the end. Samples of more than 8 bits
 * travel through rows of Rgb16.
 */
#include "EmuPixels.h"

#include <BayerDemosaic.h>

#include <pylon/PylonImage.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace Pylon {

using namespace PylonEmu;

// Counts storage bits, not significant ones: an unpacked 12-bit sample fills a 16-bit word, while
// the packed form takes 12. Zero marks a type that cannot be laid out, and IsSupportedPixelType
// relies on that, so a new case here also makes the type acceptable to Reset.
std::uint32_t BitPerPixel(EPixelType type)
{
    switch (type) {
    case PixelType_Mono8:
    case PixelType_BayerGR8:
    case PixelType_BayerRG8:
    case PixelType_BayerGB8:
    case PixelType_BayerBG8: return 8;
    case PixelType_BayerGB12Packed: return 12;
    case PixelType_Mono12:
    case PixelType_BayerGB12: return 16;
    case PixelType_RGB8packed:
    case PixelType_BGR8packed: return 24;
    case PixelType_RGB16packed: return 48;
    default: return 0;
    }
}

bool IsSupportedPixelType(EPixelType type)
{
    return BitPerPixel(type) != 0;
}

// Rounds up to a whole byte, which matters for packed rows: 5 pixels at 12 bits are 60 bits, and
// (60 + 7) / 8 gives 8 bytes. An unsupported type gives 0.
size_t ComputeRowBytes(EPixelType type, std::uint32_t width)
{
    return (size_t(width) * BitPerPixel(type) + 7) / 8;
}

IImage::~IImage() = default;

CPylonImage::CPylonImage() = default;
CPylonImage::~CPylonImage() = default;

void CPylonImage::CopyImage(const IImage &source)
{
    if (!source.IsValid())
        throw GenICam::InvalidArgumentException("Cannot copy an invalid image", __FILE__, __LINE__);
    // Padding is part of the stride, so it is copied along with the pixels and the source's last
    // row must carry it too.
    size_t stride = 0;
    source.GetStride(stride);
    const size_t bytes = stride * source.GetHeight();
    if (source.GetImageSize() < bytes)
        throw GenICam::InvalidArgumentException("The source buffer is smaller than its layout", __FILE__, __LINE__);
    // Reuses the storage when nobody else holds it, as Reset does: a grab
    // loop copies every frame into the same image.
    const auto *from = static_cast<const std::uint8_t *>(source.GetBuffer());
    std::shared_ptr<std::vector<std::uint8_t>> buffer;
    // The address test covers an image copied onto itself: vector::assign must not read from the
    // vector it is filling, so that case gets a new vector while m_buffer keeps the old bytes
    // alive until the copy is done.
    if (m_buffer && m_buffer.use_count() == 1 && m_buffer->data() != from)
        buffer = std::move(m_buffer);
    else
        buffer = std::make_shared<std::vector<std::uint8_t>>();
    buffer->assign(from, from + bytes);
    m_type = source.GetPixelType();
    m_width = source.GetWidth();
    m_height = source.GetHeight();
    m_paddingX = source.GetPaddingX();
    m_buffer = std::move(buffer);
}

// Lays out an image without clearing it: bytes in a reused buffer stay, so the caller must write
// the rows. RGB8packed at 3 by 2 pixels with 1 byte of padding takes (9 + 1) * 2 = 20 bytes. An
// unsupported type throws before anything changes.
void CPylonImage::Reset(EPixelType type, std::uint32_t width, std::uint32_t height, size_t paddingX)
{
    if (!IsSupportedPixelType(type))
        throw GenICam::InvalidArgumentException("Unsupported pixel type", __FILE__, __LINE__);
    const size_t bytes = (ComputeRowBytes(type, width) + paddingX) * height;
    // Reuses the storage when nobody else holds it.
    if (!m_buffer || m_buffer.use_count() > 1)
        m_buffer = std::make_shared<std::vector<std::uint8_t>>();
    m_buffer->resize(bytes);
    m_type = type;
    m_width = width;
    m_height = height;
    m_paddingX = paddingX;
}

// Gives up only this image's share of the storage; another holder of the same vector keeps its
// pixels.
void CPylonImage::Release()
{
    m_buffer.reset();
    m_type = PixelType_Undefined;
    m_width = m_height = 0;
    m_paddingX = 0;
}

// An image Reset to zero width or height still counts as valid, because the vector exists even
// when it is empty.
bool CPylonImage::IsValid() const
{
    return m_buffer && m_type != PixelType_Undefined;
}

const void *CPylonImage::GetBuffer() const
{
    return m_buffer ? m_buffer->data() : nullptr;
}

void *CPylonImage::GetBuffer()
{
    return m_buffer ? m_buffer->data() : nullptr;
}

// On false, strideBytes keeps the caller's value, which is why callers here start it at 0.
bool CPylonImage::GetStride(size_t &strideBytes) const
{
    if (!IsValid())
        return false;
    strideBytes = ComputeRowBytes(m_type, m_width) + m_paddingX;
    return true;
}

CImageFormatConverter::CImageFormatConverter() = default;
CImageFormatConverter::~CImageFormatConverter() = default;

// Holds only if neither side has padding. Convert does not consult it, so a caller that wants to
// skip a needless conversion has to ask first.
bool CImageFormatConverter::ImageHasDestinationFormat(const IImage &source) const
{
    return source.GetPixelType() == OutputPixelFormat.GetValue() && OutputPaddingX.GetValue() == 0
        && source.GetPaddingX() == 0;
}

namespace {

// Decodes row y of a single-sample source into 16-bit samples.
void decodeRow(const std::uint8_t *row, EPixelType t, std::uint32_t width, std::uint16_t *out)
{
    switch (t) {
    case PixelType_Mono12:
    case PixelType_BayerGB12:
        // The low byte comes first and the mask drops the top four bits: bytes 0x34 0x0A give
        // 0xA34.
        for (std::uint32_t x = 0; x < width; ++x)
            out[x] = std::uint16_t((row[2 * x] | (row[2 * x + 1] << 8)) & 0x0FFF);
        break;
    case PixelType_BayerGB12Packed:
        // Two pixels in three bytes: high bits of each in the outer bytes, the
        // low nibbles in the middle one.
        for (std::uint32_t x = 0; x < width; ++x) {
            // Bytes 0x12 0x34 0x56 decode to 0x124 for the even pixel and 0x563 for the odd one.
            // With an odd width the last pixel reads only two bytes of its group, which is just
            // what ComputeRowBytes provides.
            const std::uint8_t *p = row + (x / 2) * 3;
            out[x] = (x & 1u) ? std::uint16_t((p[2] << 4) | (p[1] >> 4))
                              : std::uint16_t((p[0] << 4) | (p[1] & 0x0F));
        }
        break;
    default:
        for (std::uint32_t x = 0; x < width; ++x)
            out[x] = row[x];
        break;
    }
}

// One pixel between decoding and writing, still at the source's depth; writeRow does the scaling
// down to 8 bits.
struct Rgb16
{
    std::uint16_t c[3];
};

bool is16BitSample(EPixelType t)
{
    return sampleBits(t) > 8;
}

} // namespace

// The checks run before the target is allocated and destination is assigned last, so a rejected
// conversion leaves it as it was.
void CImageFormatConverter::Convert(CPylonImage &destination, const IImage &source)
{
    const EPixelType in = source.GetPixelType();
    const EPixelType outType = OutputPixelFormat.GetValue();
    if (!source.IsValid())
        throw GenICam::InvalidArgumentException("Cannot convert an invalid image", __FILE__, __LINE__);
    const bool outRgb8 = outType == PixelType_RGB8packed || outType == PixelType_BGR8packed;
    const bool supportedIn = isBayer(in) || isMono(in) || in == PixelType_RGB8packed || in == PixelType_BGR8packed;
    // 16-bit colour is offered only for 12-bit sources and Mono8 only for mono ones; 8-bit colour
    // takes any supported input.
    const bool supportedOut = outRgb8 || (outType == PixelType_RGB16packed && sampleBits(in) == 12)
        || (outType == PixelType_Mono8 && isMono(in));
    if (!supportedIn || !supportedOut)
        throw GenICam::InvalidArgumentException(
            ("Cannot convert pixel type " + std::to_string(in) + " to " + std::to_string(outType)).c_str(),
            __FILE__, __LINE__);
    // Has to precede the cast to size_t below, which would turn a negative padding into a huge
    // one.
    if (OutputPaddingX.GetValue() < 0)
        throw GenICam::OutOfRangeException("Negative output padding", __FILE__, __LINE__);

    const std::uint32_t w = source.GetWidth(), h = source.GetHeight();
    size_t srcStride = 0;
    source.GetStride(srcStride);
    if (source.GetImageSize() < srcStride * h)
        throw GenICam::InvalidArgumentException("The source buffer is smaller than its layout", __FILE__, __LINE__);
    const auto *src = static_cast<const std::uint8_t *>(source.GetBuffer());

    // The source may be the destination's own storage.
    CPylonImage target;
    // The target is new, so its storage starts zeroed and the padding bytes that writeRow skips
    // remain 0.
    target.Reset(outType, w, h, size_t(OutputPaddingX.GetValue()));
    size_t dstStride = 0;
    target.GetStride(dstStride);
    auto *dst = static_cast<std::uint8_t *>(target.GetBuffer());
    // Scales to 8 bits by dropping the low ones: at 12 bits the shift is 4, so 0xABC becomes 0xAB.
    const int shift8 = sampleBits(in) - 8;

    auto writeRow = [&](std::uint32_t y, const Rgb16 *rgb) {
        std::uint8_t *o = dst + y * dstStride;
        if (outType == PixelType_RGB16packed) {
            // No shift here: a 12-bit sample keeps its value in the 16-bit word, so full scale is
            // 4095 and not 65535.
            auto *o16 = reinterpret_cast<std::uint16_t *>(o);
            for (std::uint32_t x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    o16[3 * x + c] = rgb[x].c[c];
        } else if (outType == PixelType_Mono8) {
            // Mono sources have three equal channels, so reading green alone loses nothing.
            for (std::uint32_t x = 0; x < w; ++x)
                o[x] = std::uint8_t(rgb[x].c[ColourG] >> shift8);
        } else {
            const bool bgr = outType == PixelType_BGR8packed;
            for (std::uint32_t x = 0; x < w; ++x) {
                o[3 * x + 0] = std::uint8_t(rgb[x].c[bgr ? 2 : 0] >> shift8);
                o[3 * x + 1] = std::uint8_t(rgb[x].c[1] >> shift8);
                o[3 * x + 2] = std::uint8_t(rgb[x].c[bgr ? 0 : 2] >> shift8);
            }
        }
    };

    std::vector<Rgb16> rgb(w);
    if (outRgb8 && (in == PixelType_Mono8 || in == PixelType_RGB8packed || in == PixelType_BGR8packed)) {
        // 8-bit sources into 8-bit colour: straight byte moves.
        const bool swap = (in == PixelType_BGR8packed) != (outType == PixelType_BGR8packed);
        for (std::uint32_t y = 0; y < h; ++y) {
            const std::uint8_t *r = src + y * srcStride;
            std::uint8_t *o = dst + y * dstStride;
            if (in == PixelType_Mono8) {
                for (std::uint32_t x = 0; x < w; ++x)
                    o[3 * x] = o[3 * x + 1] = o[3 * x + 2] = r[x];
            } else if (!swap) {
                // Copies the pixels without the padding, because the two strides may differ.
                std::memcpy(o, r, size_t(w) * 3);
            } else {
                for (std::uint32_t x = 0; x < w; ++x) {
                    o[3 * x] = r[3 * x + 2];
                    o[3 * x + 1] = r[3 * x + 1];
                    o[3 * x + 2] = r[3 * x];
                }
            }
        }
    } else if (in == PixelType_RGB8packed || in == PixelType_BGR8packed) {
        const bool bgr = in == PixelType_BGR8packed;
        for (std::uint32_t y = 0; y < h; ++y) {
            const std::uint8_t *r = src + y * srcStride;
            for (std::uint32_t x = 0; x < w; ++x) {
                rgb[x].c[0] = r[3 * x + (bgr ? 2 : 0)];
                rgb[x].c[1] = r[3 * x + 1];
                rgb[x].c[2] = r[3 * x + (bgr ? 0 : 2)];
            }
            writeRow(y, rgb.data());
        }
    } else if (isMono(in)) {
        // Serves Mono12 for each allowed output, and Mono8 to Mono8. A Mono12 sample of 0x800
        // becomes 128 in 8-bit output and stays 2048 in RGB16packed.
        std::vector<std::uint16_t> row(w);
        for (std::uint32_t y = 0; y < h; ++y) {
            decodeRow(src + y * srcStride, in, w, row.data());
            for (std::uint32_t x = 0; x < w; ++x)
                rgb[x].c[0] = rgb[x].c[1] = rgb[x].c[2] = row[x];
            writeRow(y, rgb.data());
        }
    } else if (!is16BitSample(in)) {
        // 8-bit Bayer: the shared demosaic writes BGR; RGB is swapped after.
        std::uint8_t *bgr = dst;
        size_t bgrStride = dstStride;
        std::vector<std::uint8_t> scratch;
        if (!outRgb8) {
            scratch.resize(size_t(w) * 3 * h);
            bgr = scratch.data();
            bgrStride = size_t(w) * 3;
        }
        // For 8-bit colour the demosaic writes straight into the target, stepping by its padded
        // stride, so BGR output is finished here.
        ZDipBayer::demosaic8(src, std::ptrdiff_t(srcStride), int(w), int(h), bayerLayout(in), bgr,
                             std::ptrdiff_t(bgrStride));
        if (outType == PixelType_RGB8packed)
            for (std::uint32_t y = 0; y < h; ++y) {
                std::uint8_t *o = dst + y * dstStride;
                for (std::uint32_t x = 0; x < w; ++x)
                    std::swap(o[3 * x], o[3 * x + 2]);
            }
    } else {
        // 12-bit Bayer: decoded to 16-bit samples, demosaiced to BGR16, then
        // written in the output's order and depth.
        std::vector<std::uint16_t> samples(size_t(w) * h);
        // Source padding ends here: samples are stored tight, w per row, and y is widened so that
        // the offset is computed in size_t.
        for (std::uint32_t y = 0; y < h; ++y)
            decodeRow(src + y * srcStride, in, w, samples.data() + size_t(y) * w);
        std::vector<std::uint16_t> bgr(size_t(w) * 3 * h);
        // Strides are in bytes although the pointers address 16-bit samples: a width of 640 gives
        // 1280 in and 3840 out.
        ZDipBayer::demosaic16(samples.data(), std::ptrdiff_t(w) * 2, int(w), int(h), bayerLayout(in), bgr.data(),
                              std::ptrdiff_t(w) * 6);
        for (std::uint32_t y = 0; y < h; ++y) {
            const std::uint16_t *b = bgr.data() + size_t(y) * w * 3;
            for (std::uint32_t x = 0; x < w; ++x) {
                // The demosaic's channel positions and those of Rgb16 are separate constants, so
                // each channel is mapped by name.
                rgb[x].c[ColourR] = b[3 * x + ZDipBayer::Red];
                rgb[x].c[ColourG] = b[3 * x + ZDipBayer::Green];
                rgb[x].c[ColourB] = b[3 * x + ZDipBayer::Blue];
            }
            writeRow(y, rgb.data());
        }
    }
    // Only now may destination's old storage go, since src could point into it until the last row
    // was read.
    destination = target;
}

} // namespace Pylon
