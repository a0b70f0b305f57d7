// The one translation unit that compiles stb_image and stb_image_write. Only
// the JPEG, BMP and PNG decoders are built; GIF, PSD, PIC, PNM, TGA and HDR
// are left out, so those parsers are not even present in the library. The
// symbols stay hidden inside the library (default visibility is hidden), so
// they cannot clash with another copy of stb in the host process.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"

#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <zlib.h>

#include <climits>
#include <cstdlib>

namespace {

// stb_image_write's own deflate is slow (seconds for a 12-megapixel photo)
// and compresses worse than zlib. Level 4 is zlib's fastest lazy-matching
// level: on photographs it is about as fast as level 1 and 15-30 % smaller,
// while level 6 takes three times as long for a further 10 %. The result is
// released by stb_image_write with free(), so it is allocated with malloc().
unsigned char *folioknitZlibCompress(unsigned char *data, int length, int *outLength, int /*quality*/)
{
    *outLength = 0;
    if (!data || length < 0)
        return nullptr;
    z_stream stream{};
    if (deflateInit(&stream, 4) != Z_OK)
        return nullptr;
    const uLong bound = deflateBound(&stream, uLong(length));
    // stb_image_write keeps sizes in int.
    if (bound > uLong(INT_MAX)) {
        deflateEnd(&stream);
        return nullptr;
    }
    auto *out = static_cast<unsigned char *>(std::malloc(bound));
    if (!out) {
        deflateEnd(&stream);
        return nullptr;
    }
    stream.next_in = data;
    stream.avail_in = uInt(length);
    stream.next_out = out;
    stream.avail_out = uInt(bound);
    const int status = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        std::free(out);
        return nullptr;
    }
    *outLength = int(written);
    return out;
}

} // namespace

#define STBIW_ZLIB_COMPRESS folioknitZlibCompress
#define STBIW_CRC32(buffer, length) uInt(crc32(0L, buffer, uInt(length)))
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// Without a forced filter stb_image_write filters every row five times to pick
// the one with the smallest sum; on photographs it almost always picks Paeth,
// and Paeth alone gives files of the same size in two thirds of the time.
// Set once while the library loads, read only afterwards.
const bool pngFilterForced = (stbi_write_force_png_filter = 4, true);

} // namespace

#pragma GCC diagnostic pop
