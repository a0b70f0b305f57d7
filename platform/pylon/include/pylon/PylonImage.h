#pragma once

#include "GenICamBase.h"

#include <memory>
#include <vector>

namespace Pylon {

// Pixel types by their GenICam pixel format codes.
enum EPixelType : std::uint32_t {
    PixelType_Undefined = 0xFFFFFFFFu,
    PixelType_Mono8 = 0x01080001,
    PixelType_Mono12 = 0x01100005,
    PixelType_BayerGR8 = 0x01080008,
    PixelType_BayerRG8 = 0x01080009,
    PixelType_BayerGB8 = 0x0108000A,
    PixelType_BayerBG8 = 0x0108000B,
    PixelType_BayerGB12 = 0x01100012,
    PixelType_BayerGB12Packed = 0x010C002C,
    PixelType_RGB8packed = 0x02180014,
    PixelType_BGR8packed = 0x02180015,
    PixelType_RGB16packed = 0x02300033
};

// Bits per pixel (0 for an unknown type) and the bytes a row of `width` pixels
// takes without padding.
PYLON_EMU_EXPORT std::uint32_t BitPerPixel(EPixelType type);
PYLON_EMU_EXPORT size_t ComputeRowBytes(EPixelType type, std::uint32_t width);
PYLON_EMU_EXPORT bool IsSupportedPixelType(EPixelType type);

// A read-only view of pixels.
class PYLON_EMU_EXPORT IImage
{
public:
    virtual ~IImage();
    virtual bool IsValid() const = 0;
    virtual EPixelType GetPixelType() const = 0;
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
    virtual size_t GetPaddingX() const = 0;
    virtual const void *GetBuffer() const = 0;
    virtual size_t GetImageSize() const = 0;
    // Bytes from one row to the next; false for an invalid image.
    virtual bool GetStride(size_t &strideBytes) const = 0;
};

// An image owning its pixels.
class PYLON_EMU_EXPORT CPylonImage : public IImage
{
public:
    CPylonImage();
    ~CPylonImage() override;
    CPylonImage(const CPylonImage &) = default;
    CPylonImage &operator=(const CPylonImage &) = default;

    // Copies the source, keeping its row padding.
    void CopyImage(const IImage &source);
    // New storage for the given layout (pixels undefined).
    void Reset(EPixelType type, std::uint32_t width, std::uint32_t height, size_t paddingX = 0);
    void Release();

    bool IsValid() const override;
    EPixelType GetPixelType() const override { return m_type; }
    std::uint32_t GetWidth() const override { return m_width; }
    std::uint32_t GetHeight() const override { return m_height; }
    size_t GetPaddingX() const override { return m_paddingX; }
    const void *GetBuffer() const override;
    void *GetBuffer();
    size_t GetImageSize() const override { return m_buffer ? m_buffer->size() : 0; }
    bool GetStride(size_t &strideBytes) const override;

private:
    EPixelType m_type = PixelType_Undefined;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    size_t m_paddingX = 0;
    std::shared_ptr<std::vector<std::uint8_t>> m_buffer;
};

// Converts images between pixel types (demosaicing raw Bayer images bilinearly).
// Outputs: RGB8packed and BGR8packed from every supported type, RGB16packed
// (least significant bits aligned) from the 12-bit types, Mono8 from the mono
// types. An unsupported pair raises an InvalidArgumentException.
class PYLON_EMU_EXPORT CImageFormatConverter
{
public:
    class PixelFormatParameter
    {
    public:
        PixelFormatParameter &operator=(EPixelType type)
        {
            m_type = type;
            return *this;
        }
        void SetValue(EPixelType type) { m_type = type; }
        EPixelType GetValue() const { return m_type; }

    private:
        EPixelType m_type = PixelType_BGR8packed;
    };
    class IntegerParameter
    {
    public:
        IntegerParameter &operator=(std::int64_t v)
        {
            m_v = v;
            return *this;
        }
        void SetValue(std::int64_t v) { m_v = v; }
        std::int64_t GetValue() const { return m_v; }

    private:
        std::int64_t m_v = 0;
    };

    CImageFormatConverter();
    ~CImageFormatConverter();

    PixelFormatParameter OutputPixelFormat;
    // Bytes added to the end of each output row.
    IntegerParameter OutputPaddingX;

    bool ImageHasDestinationFormat(const IImage &source) const;
    void Convert(CPylonImage &destination, const IImage &source);
};

} // namespace Pylon
