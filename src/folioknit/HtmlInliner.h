#pragma once

// Makes a converted HTML page self-contained: the src attributes of its tags
// that name image files inside the page's folder become base64 data URIs.

#include "folioknit_global.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace folioknit::docx {

// Rewrites the file in place when at least one reference was replaced.
// Only attribute values inside tags are touched, never the page's text.
FOLIOKNIT_AUTOTEST_EXPORT void inline_html_images(const std::filesystem::path &htmlFile,
                                                  const std::filesystem::path &baseFolder);

// The file to embed for one src value, or an empty path: web addresses, other
// schemes, absolute paths, NUL bytes and anything outside the base folder
// (symbolic links followed) are refused.
FOLIOKNIT_AUTOTEST_EXPORT std::filesystem::path resolve_image_source(const std::filesystem::path &pageFolder,
                                                                     const std::filesystem::path &baseFolder,
                                                                     std::string_view value);

FOLIOKNIT_AUTOTEST_EXPORT std::string percent_decode(std::string_view text);
// By the first bytes of the file, else by the extension of the path.
FOLIOKNIT_AUTOTEST_EXPORT std::string image_mime_type(const std::filesystem::path &path, std::string_view bytes);
FOLIOKNIT_AUTOTEST_EXPORT std::string base64_encode(std::string_view bytes);

} // namespace folioknit::docx
