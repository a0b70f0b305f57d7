#pragma once

#include <pylon/PylonEmulator.h>

#include <cstdint>
#include <vector>

namespace PylonEmu {

// Frame synthesis: what the sensor of a camera sees and how it turns it into
// raw samples of one layout. The moving scene is rendered once per exposure
// and gain into a base a pattern period wider than the frame; a frame is the
// base's window at its shift, copied row by row, with the frame number drawn
// over it. So frames cost about a copy, whatever their size.
class EmuSensor
{
public:
    EmuSensor(const CameraDescription &desc, Pylon::EPixelType type, std::uint32_t width, std::uint32_t height);

    std::uint32_t width() const { return m_width; }
    std::uint32_t height() const { return m_height; }
    size_t rowBytes() const { return m_rowBytes; }

    // Writes frame `frame` into out: height rows of rowBytes(), stride bytes
    // apart (the bytes between stay as they are).
    void render(std::uint64_t frame, double exposureUs, double gainDb, std::uint8_t *out, size_t stride);
    // Mean brightness of the scene's picture (0 ... 1 of full scale) at that
    // exposure and gain, the frame number left out: what auto exposure
    // measures.
    double meanBrightness(double exposureUs, double gainDb) const;

    static constexpr unsigned kCell = 4;

private:
    // Reflectance (0 ... 1) of colour c (ColourR, ColourG, ColourB) at scene
    // column x and row y.
    double scene(int c, std::uint32_t x, std::uint32_t y) const;
    unsigned fullScale() const { return m_fullScale; }
    unsigned sampleAt(std::uint32_t sceneX, std::uint32_t y, int colour, double scale) const;
    void renderBase(double exposureUs, double gainDb);
    void drawFrameNumber(std::uint64_t frame, std::uint8_t *out, size_t stride) const;

    CameraDescription m_desc;
    Pylon::EPixelType m_type;
    std::uint32_t m_width, m_height;
    size_t m_rowBytes;
    unsigned m_fullScale;
    // The base: the scene as samples, m_period columns wider than the frame
    // (0 for test images, which do not move).
    std::uint32_t m_period;
    size_t m_baseRowBytes = 0;
    std::vector<std::uint8_t> m_base;
    bool m_haveBase = false;
    double m_baseExposure = 0.0, m_baseGain = 0.0;
};

// Writes sample v of colour c at column x of a raw row of the type.
void putSample(Pylon::EPixelType type, std::uint8_t *row, std::uint32_t x, int colour, unsigned v);

} // namespace PylonEmu
