#pragma once

// setImage: a picture placed as an inline drawing into the paragraph that
// holds a bookmark, scaled within pixel bounds and stored as a PNG part.

#include "folioknit_global.h"
#include "DocxPackage.h"
#include "IReportMerger.h"

#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace folioknit::docx {

class DocxMerger;

// The scale that fits a w x h picture into the bounds: never enlarged unless
// a minimum demands it, reduced only as far as a maximum demands. Throws
// InvalidField when the minimums exceed the maximums.
FOLIOKNIT_AUTOTEST_EXPORT double image_scale(std::int64_t width, std::int64_t height, const ImageSize &bounds);

// One side of the drawing in EMU (9525 per pixel), rounded, kept within
// [9525, 360000000].
FOLIOKNIT_AUTOTEST_EXPORT std::int64_t image_extent_emu(std::int64_t pixels, double scale);

// The first free "word/media/image{n}.png", n from 1 to 9999. Part names are
// compared case-insensitively, as packages require.
FOLIOKNIT_AUTOTEST_EXPORT std::string allocate_image_part_name(const PartMap &parts);

// The next drawing id of the process: 1001, 1002, ... shared by all mergers
// and safe to call from several threads.
FOLIOKNIT_AUTOTEST_EXPORT std::int32_t next_drawing_id();

// The highest wp:docPr id in the document and in the header and footer
// parts; 0 when there is none.
FOLIOKNIT_AUTOTEST_EXPORT std::int64_t highest_drawing_id(const pugi::xml_document &document, const PartMap &parts);

FOLIOKNIT_AUTOTEST_EXPORT std::string build_drawing_xml(std::int64_t drawingId, const std::string &relationshipId,
                                                        std::int64_t cx, std::int64_t cy);

// The operation of the merger, load check included.
FOLIOKNIT_AUTOTEST_EXPORT void set_image(DocxMerger &merger, const std::string &bookmark,
                                         const std::filesystem::path &imageFile, const ImageSize &bounds);

} // namespace folioknit::docx
