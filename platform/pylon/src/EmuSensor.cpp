/*
 * Synthesises camera frames as raw samples in the layout of a pixel type. Rendering computes a
 * base picture sample by sample, then copies a window of it for each frame and, for the moving
 * scene, draws the frame number on top as a grid of black and white cells. Brightness metering
 * evaluates the same sample function directly and needs no rendered base. The number's writer and
 * its reader share one cell layout, so a change to one must be made in the other.
 */
#include "EmuSensor.h"

#include "EmuPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Pylon;

namespace PylonEmu {

namespace {

// Columns after which the moving scene repeats; even, so that a shift by it
// keeps the Bayer phase, and frames move two columns per frame.
constexpr std::uint32_t kScenePeriod = 256;
// With a period of 256 columns the scene repeats every 128 frames.
constexpr std::uint32_t kShiftPerFrame = 2;
// The exposure at which the scene shows as designed.
constexpr double kReferenceExposureUs = 1000.0;

// Rises from 0 to 1 over half a period and falls back: x = 64 gives 0.5, 128 gives 1, 192 gives
// 0.5 and 256 gives 0 again, so the scene has no seam where it wraps.
double triangle(std::uint32_t x)
{
    const double t = double(x % kScenePeriod) / kScenePeriod;
    return t < 0.5 ? 2.0 * t : 2.0 - 2.0 * t;
}

} // namespace

// The colour matters only to the two interleaved colour layouts; in the others a pixel holds one
// sample. The value must already fit the type's range, since the casts drop higher bits.
void putSample(EPixelType type, std::uint8_t *row, std::uint32_t x, int colour, unsigned v)
{
    switch (type) {
    case PixelType_RGB8packed:
        row[3 * x + colour] = std::uint8_t(v);
        break;
    case PixelType_BGR8packed:
        // The colour index is in RGB order, so red (0) lands in byte 2 of the pixel and blue (2)
        // in byte 0.
        row[3 * x + 2 - colour] = std::uint8_t(v);
        break;
    case PixelType_Mono12:
    case PixelType_BayerGB12:
        // Low byte first: 0xABC is stored as BC 0A.
        row[2 * x] = std::uint8_t(v & 0xFF);
        row[2 * x + 1] = std::uint8_t(v >> 8);
        break;
    case PixelType_BayerGB12Packed: {
        // Two pixels in three bytes: high bits of each in the outer bytes, the
        // low nibbles in the middle one.
        std::uint8_t *p = row + (x / 2) * 3;
        // Each branch keeps the neighbour's nibble in the shared byte, so pixels can be written in
        // either order and one can be overwritten alone. For 0xABC an odd pixel puts AB in the
        // third byte and C in the high nibble of the middle one; an even pixel puts AB in the
        // first byte and C in the low nibble.
        if (x & 1u) {
            p[2] = std::uint8_t(v >> 4);
            p[1] = std::uint8_t((p[1] & 0x0F) | ((v & 0x0F) << 4));
        } else {
            p[0] = std::uint8_t(v >> 4);
            p[1] = std::uint8_t((p[1] & 0xF0) | (v & 0x0F));
        }
        break;
    }
    default:
        row[x] = std::uint8_t(v);
        break;
    }
}

// Members initialise in declaration order. The period is nonzero only for the moving scene, and a
// zero period later means no extra columns and no shift.
EmuSensor::EmuSensor(const CameraDescription &desc, EPixelType type, std::uint32_t width, std::uint32_t height)
    : m_desc(desc), m_type(type), m_width(width), m_height(height), m_rowBytes(ComputeRowBytes(type, width)),
      m_fullScale(sampleBits(type) >= 12 ? 0x0FFFu : 0xFFu),
      m_period(desc.pattern == CameraDescription::Moving ? kScenePeriod : 0)
{
}

double EmuSensor::scene(int c, std::uint32_t x, std::uint32_t y) const
{
    // Red above green above blue everywhere, each varying smoothly: a swapped
    // colour shows at every pixel, and bilinear interpolation stays close.
    switch (c) {
    // Red stays within 0.55 to 0.85, green within 0.30 to 0.40 and blue within 0.05 to 0.20, so
    // the ranges never overlap. Green is half a period out of phase with red: it is brightest
    // where red is darkest.
    case ColourR: return 0.55 + 0.30 * triangle(x);
    case ColourG: return 0.30 + 0.10 * triangle(x + kScenePeriod / 2);
    default: return 0.05 + 0.15 * (m_height > 1 ? double(y) / double(m_height - 1) : 0.0);
    }
}

// Only the moving scene uses the scale; the flat and ramp images ignore exposure and gain.
unsigned EmuSensor::sampleAt(std::uint32_t x, std::uint32_t y, int colour, double scale) const
{
    switch (m_desc.pattern) {
    case CameraDescription::Flat:
        // Masked, not clamped: a flat value above full scale wraps.
        return m_desc.flat[colour] & m_fullScale;
    case CameraDescription::Ramp: {
        const bool colourSamples = m_type == PixelType_RGB8packed || m_type == PixelType_BGR8packed;
        // In 8 bits, x = 10 and y = 20 give 70 + 260 = 330, which wraps to 74. Interleaved colours
        // are offset by 3 from each other so that they can be told apart.
        return (7u * x + 13u * y + (colourSamples ? 3u * unsigned(colour) : 0u)) & m_fullScale;
    }
    case CameraDescription::Moving:
        break;
    }
    double light = 0.0;
    // Mono weighs the three colours into one luminance. At x = 0, y = 0 that is about 0.405, or
    // 103 in 8 bits at scale 1.
    if (isMono(m_type))
        light = 0.299 * scene(ColourR, x, y) + 0.587 * scene(ColourG, x, y) + 0.114 * scene(ColourB, x, y);
    else
        light = scene(colour, x, y);
    const double v = std::round(light * scale * m_fullScale);
    // Overexposure saturates at full scale as a sensor does, where a bare conversion would wrap in
    // the sample's bytes.
    return unsigned(std::clamp(v, 0.0, double(m_fullScale)));
}

// Fills the base for one exposure and gain and remembers both, so that render can tell when it is
// stale.
void EmuSensor::renderBase(double exposureUs, double gainDb)
{
    // The extra period lets a window at any shift below the period be read without wrapping within
    // a row.
    const std::uint32_t baseWidth = m_width + m_period;
    m_baseRowBytes = ComputeRowBytes(m_type, baseWidth);
    m_base.assign(m_baseRowBytes * m_height, 0);
    // Light is proportional to exposure, and gain is in amplitude decibels: 2000 us at 20 dB gives
    // 2 x 10 = 20.
    const double scale = exposureUs / kReferenceExposureUs * std::pow(10.0, gainDb / 20.0);
    const bool colourSamples = m_type == PixelType_RGB8packed || m_type == PixelType_BGR8packed;
    for (std::uint32_t y = 0; y < m_height; ++y) {
        std::uint8_t *row = m_base.data() + size_t(y) * m_baseRowBytes;
        for (std::uint32_t x = 0; x < baseWidth; ++x) {
            if (colourSamples) {
                for (int c = 0; c < 3; ++c)
                    putSample(m_type, row, x, c, sampleAt(x, y, c, scale));
            } else {
                const int c = cfaColour(m_type, x, y);
                putSample(m_type, row, x, c, sampleAt(x, y, c, scale));
            }
        }
    }
    m_haveBase = true;
    m_baseExposure = exposureUs;
    m_baseGain = gainDb;
}

// Frames count from 1, which has shift 0; frame 2 starts at column 2 and frame 129 at column 0
// again. The output must hold height rows at the given stride.
void EmuSensor::render(std::uint64_t frame, double exposureUs, double gainDb, std::uint8_t *out, size_t stride)
{
    const bool fixed = m_desc.pattern != CameraDescription::Moving;
    // A fixed pattern is rendered once, as exposure and gain do not affect it.
    if (!m_haveBase || (!fixed && (exposureUs != m_baseExposure || gainDb != m_baseGain)))
        renderBase(exposureUs, gainDb);
    // The test for a zero period also guards the modulo.
    const std::uint32_t shift = m_period ? std::uint32_t((frame - 1) * kShiftPerFrame % m_period) : 0;
    // An even shift is a whole number of bytes in every layout.
    const size_t offset = ComputeRowBytes(m_type, shift);
    for (std::uint32_t y = 0; y < m_height; ++y)
        std::memcpy(out + size_t(y) * stride, m_base.data() + size_t(y) * m_baseRowBytes + offset, m_rowBytes);
    if (!fixed)
        drawFrameNumber(frame, out, stride);
}

// Draws bit i of the number as cell i, lowest bit first, left to right and then down. At width 34
// there are 8 cells to a row, so bit 9 is drawn at column 4, row 4. With no room for a cell there
// are no bits and the loop, with its division by columns, is not entered.
void EmuSensor::drawFrameNumber(std::uint64_t frame, std::uint8_t *out, size_t stride) const
{
    const int bits = frameNumberBits(m_width, m_height);
    const std::uint32_t columns = m_width > 2 ? (m_width - 2) / kCell : 0;
    const bool colourSamples = m_type == PixelType_RGB8packed || m_type == PixelType_BGR8packed;
    for (int i = 0; i < bits; ++i) {
        // All colours of a cell get the same value, so a one stays white and a zero black after
        // demosaicing.
        const unsigned v = ((frame >> i) & 1u) ? m_fullScale : 0u;
        const std::uint32_t cx = kCell * (std::uint32_t(i) % columns), cy = kCell * (std::uint32_t(i) / columns);
        for (std::uint32_t y = cy; y < cy + kCell; ++y) {
            std::uint8_t *row = out + size_t(y) * stride;
            for (std::uint32_t x = cx; x < cx + kCell; ++x) {
                if (colourSamples) {
                    for (int c = 0; c < 3; ++c)
                        putSample(m_type, row, x, c, v);
                } else {
                    putSample(m_type, row, x, cfaColour(m_type, x, y), v);
                }
            }
        }
    }
}

// Averages clamped samples, so saturated areas count as full scale. The frame's shift is not
// applied, hence the result does not vary from frame to frame.
double EmuSensor::meanBrightness(double exposureUs, double gainDb) const
{
    if (m_width == 0 || m_height == 0)
        return 0.0;
    const double scale = exposureUs / kReferenceExposureUs * std::pow(10.0, gainDb / 20.0);
    // A grid of 2 x 2 cells (every filter colour of a Bayer sensor) over the
    // frame below the frame number, as a camera's metering would sample it.
    const std::uint32_t top = std::min(m_height - 1, 8 * kCell);
    // The steps are rounded down to even, at least 2, so that each block starts on the same Bayer
    // phase. A width of 1000 gives 15, then 14. The cost stays bounded for large frames.
    const std::uint32_t stepX = std::max<std::uint32_t>(2, m_width / 64 & ~1u);
    const std::uint32_t stepY = std::max<std::uint32_t>(2, (m_height - top) / 64 & ~1u);
    const bool colourSamples = !isBayer(m_type) && !isMono(m_type);
    double sum = 0.0;
    std::uint64_t n = 0;
    for (std::uint32_t y0 = top; y0 < m_height; y0 += stepY)
        for (std::uint32_t x0 = 0; x0 < m_width; x0 += stepX)
            for (std::uint32_t y = y0; y < std::min(m_height, y0 + 2); ++y)
                for (std::uint32_t x = x0; x < std::min(m_width, x0 + 2); ++x) {
                    if (colourSamples) {
                        for (int c = 0; c < 3; ++c, ++n)
                            sum += sampleAt(x, y, c, scale);
                    } else {
                        sum += sampleAt(x, y, cfaColour(m_type, x, y), scale);
                        ++n;
                    }
                }
    return n ? sum / double(n) / m_fullScale : 0.0;
}

// ---------------------------------------------------------------------------

std::vector<std::uint8_t> makeFrame(const CameraDescription &camera, EPixelType type, std::uint32_t width,
                                    std::uint32_t height, std::uint64_t frame, double exposureUs, double gainDb)
{
    // A new sensor each time, so every call renders a base; rows come out without padding.
    EmuSensor sensor(camera, type, width, height);
    std::vector<std::uint8_t> out(sensor.rowBytes() * height);
    sensor.render(frame, exposureUs, gainDb, out.data(), sensor.rowBytes());
    return out;
}

// The number of bits that fit, at most 32. Two columns and two rows are left out of the cell grid:
// 34 x 6 holds 8 cells, and below 6 in either dimension there is none.
int frameNumberBits(std::uint32_t width, std::uint32_t height)
{
    if (width < 2 + EmuSensor::kCell || height < 2 + EmuSensor::kCell)
        return 0;
    const std::uint32_t cells = ((width - 2) / EmuSensor::kCell) * ((height - 2) / EmuSensor::kCell);
    return int(std::min<std::uint32_t>(32, cells));
}

// Inverts drawFrameNumber through a brightness callback, so it also works on converted pictures.
// It recovers only the bits that fit: with 8 cells, frame 257 reads as 1.
std::uint32_t readFrameNumber(const std::function<unsigned(unsigned, unsigned)> &brightness, std::uint32_t width,
                              std::uint32_t height, unsigned fullScale)
{
    const int bits = frameNumberBits(width, height);
    const std::uint32_t columns = width > 2 ? (width - 2) / EmuSensor::kCell : 1;
    std::uint32_t n = 0;
    for (int i = 0; i < bits; ++i) {
        // The inner pixels of a cell are the cell's value after any
        // interpolation over 3 x 3 pixels.
        const unsigned x = EmuSensor::kCell * (unsigned(i) % columns) + 1;
        const unsigned y = EmuSensor::kCell * (unsigned(i) / columns) + 1;
        // Strictly above half counts as one: with full scale 255, 128 is set and 127 is not.
        if (2 * brightness(x, y) > fullScale)
            n |= 1u << i;
    }
    return n;
}

} // namespace PylonEmu
