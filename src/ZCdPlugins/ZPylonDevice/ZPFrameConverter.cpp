#include "ZPFrameConverter.h"

#include <cstring>

namespace {

struct Mapping
{
    Pylon::EPixelType target;
    ZDIP::ColorFormat colorFormat;
    ZDIP::Channel channel;
    enum Copy { Bayer8, Colour8, Colour16 } copy;
    // Bytes of one pixel of the target type.
    size_t bytesPerPixel() const { return copy == Bayer8 ? 1 : copy == Colour8 ? 3 : 6; }
};

Mapping mappingFor(Pylon::EPixelType type)
{
    switch (type) {
    case Pylon::PixelType_BayerGR8: return {type, ZDIP::ColorFormat(12), ZDIP::Channel(0), Mapping::Bayer8};
    case Pylon::PixelType_BayerRG8: return {type, ZDIP::ColorFormat(11), ZDIP::Channel(0), Mapping::Bayer8};
    case Pylon::PixelType_BayerGB8: return {type, ZDIP::ColorFormat(10), ZDIP::Channel(0), Mapping::Bayer8};
    case Pylon::PixelType_BayerBG8: return {type, ZDIP::ColorFormat(9), ZDIP::Channel(0), Mapping::Bayer8};
    case Pylon::PixelType_BayerGB12Packed:
    case Pylon::PixelType_BayerGB12:
        return {Pylon::PixelType_RGB16packed, ZDIP::ColorFormat(1), ZDIP::Channel(2), Mapping::Colour16};
    default: return {Pylon::PixelType_RGB8packed, ZDIP::ColorFormat(1), ZDIP::Channel(0), Mapping::Colour8};
    }
}

// The two right-most columns repeat the pixels two to their left, and the two
// bottom rows the rows two above. A side shorter than four pixels has nothing
// to repeat from and is left as it is.
template <typename Pixel>
void replicateEdges(const ZRasterView<Pixel> &view)
{
    const int w = view.width(), h = view.height();
    if (w >= 4) {
        for (int y = 0; y < h; ++y) {
            Pixel *row = view.row(y);
            row[w - 2] = row[w - 4];
            row[w - 1] = row[w - 3];
        }
    }
    if (h >= 4) {
        const size_t bytes = size_t(w) * sizeof(Pixel);
        std::memcpy(view.row(h - 2), view.row(h - 4), bytes);
        std::memcpy(view.row(h - 1), view.row(h - 3), bytes);
    }
}

} // namespace

ZImage ZPFrameConverter::convert(Pylon::CImageFormatConverter &converter, const Pylon::CGrabResultPtr &result,
                                 ZImage &target)
{
    return convert(converter, static_cast<const Pylon::IImage &>(result), target);
}

ZImage ZPFrameConverter::convert(Pylon::CImageFormatConverter &converter, const Pylon::IImage &source,
                                 ZImage &target)
{
    const Mapping map = mappingFor(source.GetPixelType());

    // A frame already in the target type is read in place: the result stays
    // valid for the whole call, and a working copy would double the cost of
    // the plain Bayer copy.
    Pylon::CPylonImage working;
    const Pylon::IImage *pixels = &source;
    if (source.GetPixelType() != map.target) {
        converter.OutputPixelFormat = map.target;
        converter.OutputPaddingX = 0;
        converter.Convert(working, source);
        pixels = &working;
    }
    if (!pixels->IsValid())
        throw GenICam::RuntimeException("The frame holds no pixels.", __FILE__, __LINE__);

    const int width = int(pixels->GetWidth());
    const int height = int(pixels->GetHeight());
    size_t stride = 0;
    pixels->GetStride(stride);
    if (width <= 0 || height <= 0 || pixels->GetImageSize() < stride * size_t(height)
        || stride < map.bytesPerPixel() * size_t(width))
        throw GenICam::RuntimeException("The frame buffer is smaller than its layout.", __FILE__, __LINE__);

    const ZImageHeader header(width, height, map.colorFormat, map.channel, 0, 1);
    // New storage when the header changes, and also when an earlier result
    // still shares the storage: every pixel is written below, so copying the
    // old pixels first (a detach) would be wasted.
    if (target.isNull() || target.header() != header || !target.isDetached())
        target.create(width, height, map.colorFormat, map.channel, 0, 1);
    if (target.isNull()) {
        working.Release();
        throw GenICam::RuntimeException("Cannot allocate the frame image.", __FILE__, __LINE__);
    }

    // Source rows are read at their stride, so padded rows are not sheared.
    const auto *src = static_cast<const std::uint8_t *>(pixels->GetBuffer());

    switch (map.copy) {
    case Mapping::Bayer8: {
        const ZRasterView<quint8> view = target.grey8();
        if (qsizetype(stride) * height == target.dataSize() && view.stride() == qsizetype(stride)) {
            std::memcpy(view.bits(), src, size_t(target.dataSize()));
        } else {
            for (int y = 0; y < height; ++y)
                std::memcpy(view.row(y), src + size_t(y) * stride, size_t(width));
        }
        replicateEdges(view);
        break;
    }
    case Mapping::Colour8: {
        const ZRasterView<ZDIP::Bgr8> view = target.bgr8();
        for (int y = 0; y < height; ++y) {
            const std::uint8_t *s = src + size_t(y) * stride;
            ZDIP::Bgr8 *d = view.row(y);
            for (int x = 0; x < width; ++x, s += 3) {
                d[x].b = s[2];
                d[x].g = s[1];
                d[x].r = s[0];
            }
        }
        replicateEdges(view);
        break;
    }
    case Mapping::Colour16: {
        const ZRasterView<ZDIP::Bgr16> view = target.bgr16();
        for (int y = 0; y < height; ++y) {
            const auto *s = reinterpret_cast<const std::uint16_t *>(src + size_t(y) * stride);
            ZDIP::Bgr16 *d = view.row(y);
            for (int x = 0; x < width; ++x, s += 3) {
                d[x].b = quint16(s[2] << 4);
                d[x].g = quint16(s[1] << 4);
                d[x].r = quint16(s[0] << 4);
            }
        }
        break;
    }
    }
    working.Release();
    return target;
}
