#include "ImageCodec.h"

#include "ReportException.h"
#include "TextUtil.h"
#include "TiffMemoryStream.h"

#include <fmt/format.h>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

namespace folioknit::docx {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool startsWith(std::string_view bytes, const void *prefix, std::size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
}

std::uint32_t bigEndian32(const unsigned char *p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// libtiff's messages would otherwise go to stderr through its global handler.
int quietTiffHandler(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

int recordTiffError(TIFF *, void *userData, const char *, const char *, va_list)
{
    *static_cast<bool *>(userData) = true;
    return 1;
}

tmsize_t tiffWriteNothing(thandle_t, void *, tmsize_t) { return 0; }
int tiffCloseNothing(thandle_t) { return 0; }
toff_t tiffSize(thandle_t handle) { return static_cast<TiffMemoryStream *>(handle)->size; }
int tiffMapNothing(thandle_t, void **, toff_t *) { return 0; }
void tiffUnmapNothing(thandle_t, void *, toff_t) {}

struct TiffCloser
{
    void operator()(TIFF *tif) const { TIFFClose(tif); }
};

struct StbFree
{
    void operator()(stbi_uc *pixels) const { stbi_image_free(pixels); }
};

void appendToString(void *context, void *data, int size)
{
    if (size > 0)
        static_cast<std::string *>(context)->append(static_cast<const char *>(data), static_cast<std::size_t>(size));
}

// stb_image 2.27 trusts the symbol counts of a JPEG Huffman table: counts
// that add up to more than 256 make it write past its tables. Walk the
// file's segments (also those between the scans of a progressive file) and
// refuse such a table before the decoder sees it; the message is the one
// that later stb versions give.
void checkJpegHuffmanTables(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = 2; // after SOI
    while (at + 1 < size) {
        if (p[at] != 0xFF) {
            ++at; // entropy-coded data of a scan
            continue;
        }
        const unsigned char marker = p[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        at += 2;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // stuffed byte, TEM, RSTn, SOI: no length
        if (marker == 0xD9 || at + 2 > size)
            return; // EOI, or a truncated file that the decoder will refuse
        const std::size_t length = (std::size_t(p[at]) << 8) | p[at + 1];
        if (length < 2)
            return;
        const std::size_t end = std::min(size, at + length);
        if (marker == 0xC4) {
            std::size_t table = at + 2;
            while (table + 17 <= end) {
                std::size_t symbols = 0;
                for (std::size_t i = 1; i <= 16; ++i)
                    symbols += p[table + i];
                if (symbols > 256)
                    fail(ReportError::CantCopyDocxTemplate, "stb_image failed to decode JPEG: bad DHT header");
                table += 17 + symbols;
            }
        }
        at = end;
    }
}

} // namespace

ImageFormat detect_image_format(std::string_view bytes)
{
    if (bytes.size() > 7 && startsWith(bytes, kPngSignature, sizeof kPngSignature))
        return ImageFormat::Png;
    if (startsWith(bytes, "\xFF\xD8", 2))
        return ImageFormat::Jpeg;
    if (startsWith(bytes, "BM", 2))
        return ImageFormat::Bmp;
    if (startsWith(bytes, "II*\0", 4) || startsWith(bytes, "MM\0*", 4))
        return ImageFormat::Tiff;
    return ImageFormat::Unknown;
}

std::string read_image_file(const std::filesystem::path &path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        fail(ReportError::CantOpenTemplate, "image file not found: {}", path.string());
    std::string bytes;
    if (std::filesystem::is_directory(path, ec) || !read_whole_file(path, bytes))
        fail(ReportError::CantOpenTemplate, "cannot open image file: {}", path.string());
    if (bytes.empty())
        fail(ReportError::CantOpenTemplate, "image file is empty: {}", path.string());
    return bytes;
}

PixelSize read_png_size(std::string_view png)
{
    if (png.size() < 24)
        fail(ReportError::CantCopyDocxTemplate, "PNG too small to contain IHDR");
    const auto *p = reinterpret_cast<const unsigned char *>(png.data());
    if (std::memcmp(p + 12, "IHDR", 4) != 0)
        fail(ReportError::CantCopyDocxTemplate, "PNG: first chunk is not IHDR");
    const PixelSize size{bigEndian32(p + 16), bigEndian32(p + 20)};
    if (size.width == 0 || size.height == 0)
        fail(ReportError::CantCopyDocxTemplate, "PNG: zero width or height");
    // PNG itself limits both to 2^31 - 1; larger values would not fit the
    // signed sizes that the placement works with.
    if (size.width > INT32_MAX || size.height > INT32_MAX)
        fail(ReportError::CantCopyDocxTemplate, "PNG: width or height out of range");
    return size;
}

void check_pixel_area(std::uint64_t width, std::uint64_t height, const char *formatName)
{
    // Both factors come from 32-bit header fields, so the product fits.
    if (width != 0 && height > kMaxDecodedPixels / width)
        fail(ReportError::CantCopyDocxTemplate,
             "{} image too large: {}×{} pixels exceeds the limit of {} pixels", formatName, width,
             height, kMaxDecodedPixels);
}

std::string encode_png(const std::uint8_t *pixels, std::int32_t width, std::int32_t height, int components)
{
    if (!pixels || width <= 0 || height <= 0 || components < 1 || components > 4)
        fail(ReportError::SaveFailed, "stb_image_write failed to encode PNG");
    // The encoder sizes its buffers in int; the area cap keeps them in range.
    check_pixel_area(std::uint64_t(width), std::uint64_t(height), "PNG");
    std::string png;
    const int ok = stbi_write_png_to_func(appendToString, &png, width, height, components, pixels,
                                          width * components);
    if (!ok || png.empty())
        fail(ReportError::SaveFailed, "stb_image_write failed to encode PNG");
    return png;
}

DecodedImage decode_with_stb(std::string_view bytes, const char *formatName)
{
    const auto reason = [] {
        const char *r = stbi_failure_reason();
        return std::string(r && *r ? r : "unknown");
    };
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        fail(ReportError::CantCopyDocxTemplate,
             "stb_image failed to decode {}: {}", formatName, "file too large");
    if (std::strcmp(formatName, "JPEG") == 0)
        checkJpegHuffmanTables(bytes);
    const auto *data = reinterpret_cast<const stbi_uc *>(bytes.data());
    const int length = static_cast<int>(bytes.size());

    // Probe the header first, so that the size is checked before the decoder
    // allocates for it.
    int width = 0, height = 0, components = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &components))
        fail(ReportError::CantCopyDocxTemplate, "stb_image failed to decode {}: {}", formatName, reason());
    if (width <= 0 || height <= 0)
        fail(ReportError::CantCopyDocxTemplate, "image has zero dimensions");
    check_pixel_area(std::uint64_t(width), std::uint64_t(height), formatName);

    // The file's own channels: a JPEG has no alpha and may be grey, so
    // asking for RGBA would only give the encoder bytes to compress that
    // carry nothing.
    const int channels = components >= 1 && components <= 4 ? components : 4;
    int fileComponents = 0;
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(data, length, &width, &height, &fileComponents, channels));
    if (!pixels)
        fail(ReportError::CantCopyDocxTemplate, "stb_image failed to decode {}: {}", formatName, reason());
    check_pixel_area(std::uint64_t(width), std::uint64_t(height), formatName);

    DecodedImage image;
    image.width = width;
    image.height = height;
    image.png = encode_png(pixels.get(), width, height, channels);
    return image;
}

DecodedImage decode_tiff(std::string_view bytes)
{
    TiffMemoryStream stream;
    stream.data = reinterpret_cast<const std::uint8_t *>(bytes.data());
    stream.size = bytes.size();

    bool tiffError = false;
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    if (!options)
        throw std::bad_alloc();
    // Bounds libtiff's own strip and tile buffers as well: the largest picture
    // that passes the area check needs 8 bytes per pixel at 16 bits and 4 samples.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxDecodedPixels * 8));
    TIFFOpenOptionsSetErrorHandlerExtR(options, recordTiffError, &tiffError);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quietTiffHandler, nullptr);
    std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("folioknit-memory", "r", &stream, tiff_memory_read,
                                                            tiffWriteNothing, tiff_memory_seek, tiffCloseNothing,
                                                            tiffSize, tiffMapNothing, tiffUnmapNothing, options));
    TIFFOpenOptionsFree(options);
    if (!tif)
        fail(ReportError::CantCopyDocxTemplate, "libtiff failed to open TIFF stream");

    std::uint32_t width = 0, height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0)
        fail(ReportError::CantCopyDocxTemplate, "TIFF: zero width or height");
    if (width > 32767 || height > 32767)
        fail(ReportError::CantCopyDocxTemplate, "TIFF image too large (> 32767 px per side)");
    check_pixel_area(width, height, "TIFF");

    const std::size_t pixelCount = std::size_t(width) * std::size_t(height);
    std::vector<std::uint32_t> raster(pixelCount, 0);
    // Stop at the first error: a damaged strip is a broken file, not a
    // picture with a black band.
    tiffError = false;
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 1) || tiffError)
        fail(ReportError::CantCopyDocxTemplate, "libtiff TIFFReadRGBAImage failed");
    tif.reset();

    // Unpack in place to R, G, B, A bytes; each value is read before its own
    // four bytes are written, so no second buffer is needed. Note on the way
    // whether the picture uses transparency or colour at all.
    auto *out = reinterpret_cast<std::uint8_t *>(raster.data());
    bool opaque = true;
    bool grey = true;
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const std::uint32_t v = raster[i];
        const std::uint8_t rgba[4] = {std::uint8_t(TIFFGetR(v)), std::uint8_t(TIFFGetG(v)), std::uint8_t(TIFFGetB(v)),
                                      std::uint8_t(TIFFGetA(v))};
        opaque = opaque && rgba[3] == 255;
        grey = grey && rgba[0] == rgba[1] && rgba[1] == rgba[2];
        std::memcpy(out + 4 * i, rgba, 4);
    }

    // Drop the channels that carry nothing (grey, or opaque), again in place:
    // pixel i moves from 4 i to components × i, never ahead of its source.
    const int components = grey ? (opaque ? 1 : 2) : (opaque ? 3 : 4);
    if (components < 4) {
        for (std::size_t i = 0; i < pixelCount; ++i) {
            const std::uint8_t *from = out + 4 * i;
            std::uint8_t *to = out + std::size_t(components) * i;
            if (components == 3) {
                std::memmove(to, from, 3);
            } else {
                const std::uint8_t alpha = from[3];
                to[0] = from[0];
                if (components == 2)
                    to[1] = alpha;
            }
        }
    }

    DecodedImage image;
    image.width = static_cast<std::int32_t>(width);
    image.height = static_cast<std::int32_t>(height);
    image.png = encode_png(out, image.width, image.height, components);
    return image;
}

void translate_native_exception(std::uint32_t code)
{
    fail(ReportError::CantCopyDocxTemplate,
         "native exception 0x{:08X} while decoding image data — the file is likely corrupt or malformed",
         code);
}

DecodedImage load_image_as_png(const std::filesystem::path &path)
{
    std::string bytes = read_image_file(path);
    switch (detect_image_format(bytes)) {
    case ImageFormat::Png: {
        const PixelSize size = read_png_size(bytes);
        DecodedImage image;
        image.width = static_cast<std::int32_t>(size.width);
        image.height = static_cast<std::int32_t>(size.height);
        image.png = std::move(bytes);
        return image;
    }
    case ImageFormat::Jpeg:
        return decode_with_stb(bytes, "JPEG");
    case ImageFormat::Bmp:
        return decode_with_stb(bytes, "BMP");
    case ImageFormat::Tiff:
        return decode_tiff(bytes);
    case ImageFormat::Unknown:
        break;
    }
    fail(ReportError::CantCopyDocxTemplate, "unrecognised image format: {}", path.string());
}

} // namespace folioknit::docx
