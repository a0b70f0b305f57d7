/*
 * Read and seek callbacks that let libtiff work on a buffer in memory. Both get the
 * TiffMemoryStream through the handle and share its position: a seek sets where the next read
 * starts, and a read advances it by the bytes copied.
 */
#include "TiffMemoryStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace folioknit::docx {

tmsize_t tiff_memory_read(thandle_t handle, void *buffer, tmsize_t count)
{
    auto *stream = static_cast<TiffMemoryStream *>(handle);
    if (count <= 0 || stream->position >= stream->size)
        return 0;
    // The check above keeps this from wrapping. With size 10, position 8 and count 5, 2 bytes are
    // copied and the position becomes 10.
    const std::uint64_t available = stream->size - stream->position;
    const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), available);
    std::memcpy(buffer, stream->data + stream->position, static_cast<std::size_t>(n));
    stream->position += n;
    return static_cast<tmsize_t>(n);
}

toff_t tiff_memory_seek(thandle_t handle, toff_t offset, int whence)
{
    auto *stream = static_cast<TiffMemoryStream *>(handle);
    constexpr toff_t failed = static_cast<toff_t>(-1);
    std::uint64_t base = 0;
    switch (whence) {
    case SEEK_SET:
        // An absolute offset is unsigned: anything beyond the data is refused.
        if (offset > stream->size)
            return failed;
        stream->position = offset;
        return stream->position;
    case SEEK_CUR:
        base = stream->position;
        break;
    case SEEK_END:
        base = stream->size;
        break;
    default:
        return stream->position;
    }
    // Relative offsets arrive as two's complement in an unsigned type.
    const auto delta = static_cast<std::int64_t>(offset);
    if (delta < 0) {
        // Negating the smallest 64-bit value would overflow, so its magnitude, 2^63, is written
        // out.
        const std::uint64_t back = delta == std::numeric_limits<std::int64_t>::min()
                ? std::uint64_t(1) << 63
                : static_cast<std::uint64_t>(-delta);
        if (back > base)
            return failed;
        stream->position = base - back;
    } else {
        const auto forward = static_cast<std::uint64_t>(delta);
        // Compares with the room left, because base + forward could wrap. From SEEK_END the room
        // is 0, so a positive offset fails.
        if (forward > stream->size - base)
            return failed;
        stream->position = base + forward;
    }
    return stream->position;
}

} // namespace folioknit::docx
