#pragma once

#include "folioknit_global.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace folioknit::docx {

// Formats recognised by their first bytes. GIF, WebP and BigTIFF are Unknown.
enum class ImageFormat { Png, Jpeg, Bmp, Tiff, Unknown };

struct DecodedImage
{
    std::string png;          // a complete PNG file
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct PixelSize
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Largest picture that is decoded (8192 x 8192). The decoders allocate four
// bytes per pixel, and the PNG encoder as much again, so a crafted header that
// claims a huge picture is refused before anything is allocated.
inline constexpr std::uint64_t kMaxDecodedPixels = 64ull * 1024 * 1024;

FOLIOKNIT_EXPORT ImageFormat detect_image_format(std::string_view bytes);

// Reads the file and turns it into PNG: PNG files are kept byte for byte,
// JPEG and BMP go through stb_image, TIFF through libtiff.
FOLIOKNIT_EXPORT DecodedImage load_image_as_png(const std::filesystem::path &path);

FOLIOKNIT_EXPORT std::string read_image_file(const std::filesystem::path &path);
FOLIOKNIT_EXPORT PixelSize read_png_size(std::string_view png);
FOLIOKNIT_EXPORT DecodedImage decode_with_stb(std::string_view bytes, const char *formatName);
FOLIOKNIT_EXPORT DecodedImage decode_tiff(std::string_view bytes);
// `components` bytes per pixel: 4 RGBA, 3 RGB, 2 grey and alpha, 1 grey.
// Pictures without transparency or colour are encoded with fewer channels:
// the same pixels, in a smaller PNG made in less time.
FOLIOKNIT_EXPORT std::string encode_png(const std::uint8_t *pixels, std::int32_t width, std::int32_t height,
                                        int components = 4);

// Throws when width x height exceeds kMaxDecodedPixels; the product is taken
// in 64 bits so that no header value can overflow it.
FOLIOKNIT_EXPORT void check_pixel_area(std::uint64_t width, std::uint64_t height, const char *formatName);

// Turns a processor fault code raised inside a decoder into a ReportException.
// POSIX has no per-thread fault translation: there the decoders are kept safe
// by the size checks above instead, and this only shapes the message.
[[noreturn]] FOLIOKNIT_EXPORT void translate_native_exception(std::uint32_t code);

} // namespace folioknit::docx
