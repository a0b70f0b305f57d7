#pragma once

#include "folioknit_global.h"

#include <cstdint>

#include <tiffio.h>

namespace folioknit::docx {

// Client data of libtiff's client-procedure open: a file held in memory.
struct TiffMemoryStream
{
    const std::uint8_t *data = nullptr;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
};

// Copies what is left from the position on; reads at or past the end give 0.
FOLIOKNIT_EXPORT tmsize_t tiff_memory_read(thandle_t handle, void *buffer, tmsize_t count);

// Moves the position within [0, size]; a seek that would leave the buffer
// fails with (toff_t)-1 and keeps the position, so a crafted offset can
// never make a later read start outside the data.
FOLIOKNIT_EXPORT toff_t tiff_memory_seek(thandle_t handle, toff_t offset, int whence);

} // namespace folioknit::docx
