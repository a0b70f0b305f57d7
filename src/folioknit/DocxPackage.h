#pragma once

// The package layer of the merger: a DOCX (or an embedded .xlsx) held in
// memory as a map of part names to bytes, read and written with libzip, and
// the helpers that keep [Content_Types].xml and the relationship parts in
// step. Every operation of the merger builds on these functions.

#include "folioknit_global.h"

#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

struct zip;

namespace folioknit::docx {

// Part name exactly as stored in the zip (forward slashes, no leading slash)
// to the part's uncompressed bytes. Directory entries are not kept.
using PartMap = std::unordered_map<std::string, std::string>;

// What an archive that we read may hold. A template is small; these bounds
// only stop hostile archives (zip bombs, absurd declared sizes) from making
// the host allocate gigabytes.
struct ArchiveLimits
{
    std::uint64_t maxEntries = 20000;
    std::uint64_t maxEntrySize = 256ull << 20;  // bytes, uncompressed
    std::uint64_t maxTotalSize = 512ull << 20;  // bytes, uncompressed, all entries
    std::uint64_t maxRatio = 1000;              // uncompressed : compressed
    std::uint64_t ratioCheckFrom = 1ull << 20;  // entries below this size are not ratio-checked
};

// pugixml's defaults plus keeping a whitespace-only text node that is an
// element's only child (so <w:t xml:space="preserve"> </w:t> keeps its blank).
inline constexpr unsigned int xmlParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// The declaration written in front of word/document.xml (55 bytes).
inline constexpr std::string_view documentDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

inline constexpr std::string_view relationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view themeRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
inline constexpr std::string_view documentPartName = "word/document.xml";
inline constexpr std::string_view documentRelsPartName = "word/_rels/document.xml.rels";
inline constexpr std::string_view contentTypesPartName = "[Content_Types].xml";

// --- archives -------------------------------------------------------------

// Reads every file entry of an open archive. Refuses (CantCopyDocxTemplate)
// unreadable, corrupt (CRC) or short entries, names that are not plain
// relative part names, and archives beyond the limits. On a duplicated name
// the first entry stays.
FOLIOKNIT_AUTOTEST_EXPORT PartMap read_all_parts(zip *archive, const ArchiveLimits &limits = {});

// Opens a zip held in memory (for example an embedded workbook) and reads
// it with read_all_parts. Returns false, leaving `out` alone, when the bytes
// are not a zip archive; entry errors throw as read_all_parts does.
FOLIOKNIT_AUTOTEST_EXPORT bool read_package_bytes(const std::string &bytes, PartMap &out,
                                                  const ArchiveLimits &limits = {});

// Writes the map as a zip archive at the path. The archive is written to a
// temporary file beside the target and renamed over it on success, so a
// failure leaves the previous file intact. Throws SaveFailed "cannot save
// {path}: ..." with what stands in the way (save_target_problem) and
// libzip's text.
FOLIOKNIT_AUTOTEST_EXPORT void write_package(const PartMap &parts, const std::filesystem::path &path);

// The same archive as bytes in memory (no temporary file): the package, or
// with `archiveName` ("embedded workbook") an archive inside it, which the
// messages then name. Throws CantCopyDocxTemplate.
FOLIOKNIT_AUTOTEST_EXPORT std::string write_package_bytes(const PartMap &parts, std::string_view archiveName = {});

// What keeps a file from being saved at the path, in plain words (a folder
// that does not exist or is read-only, a folder where the file should be);
// empty when nothing can be seen in the way.
FOLIOKNIT_AUTOTEST_EXPORT std::string save_target_problem(const std::filesystem::path &path);

// True for a name that is safe to carry as a part name: relative, forward
// slashes only, no empty, "." or ".." segments.
FOLIOKNIT_AUTOTEST_EXPORT bool is_safe_part_name(std::string_view name);

// --- XML parts --------------------------------------------------------------

// Parses a part with xmlParseOptions (encoding detected from the data).
FOLIOKNIT_AUTOTEST_EXPORT pugi::xml_parse_result parse_part(pugi::xml_document &doc, const std::string &bytes);

// A part other than word/document.xml: raw, preceded by <?xml version="1.0"?>.
FOLIOKNIT_AUTOTEST_EXPORT std::string serialize_part(const pugi::xml_document &doc);

// word/document.xml: raw, preceded by documentDeclaration.
FOLIOKNIT_AUTOTEST_EXPORT std::string serialize_document_part(const pugi::xml_document &doc);

// Refuses (InvalidField) text that cannot be stored in an XML part: invalid
// UTF-8, and characters outside XML 1.0 (controls other than tab, line feed
// and carriage return, U+FFFE, U+FFFF). `what` names the text in the message.
FOLIOKNIT_AUTOTEST_EXPORT void validate_xml_text(std::string_view text, std::string_view what);
// The offset of the first byte that validate_xml_text would refuse, or npos.
FOLIOKNIT_AUTOTEST_EXPORT std::size_t find_invalid_xml_text(std::string_view text);

// --- content types ------------------------------------------------------------

// Makes sure [Content_Types].xml has a Default for the extension. Extensions
// compare ASCII case-insensitively, as the packaging rules require. Throws
// CantCopyDocxTemplate when the part is missing or broken, then unchanged.
FOLIOKNIT_AUTOTEST_EXPORT void ensure_default_content_type(PartMap &parts, std::string_view extension,
                                                           std::string_view contentType);

// Makes sure [Content_Types].xml has an Override for the part ("word/x.xml";
// the leading slash is added). Part names compare case-insensitively.
FOLIOKNIT_AUTOTEST_EXPORT void ensure_override_content_type(PartMap &parts, std::string_view partName,
                                                            std::string_view contentType);

// --- relationships --------------------------------------------------------------

// Creates an empty word/_rels/document.xml.rels when it is missing.
FOLIOKNIT_AUTOTEST_EXPORT void ensure_document_rels(PartMap &parts);

// The relationships part of a part: "word/charts/chart1.xml" gives
// "word/charts/_rels/chart1.xml.rels".
FOLIOKNIT_AUTOTEST_EXPORT std::string rels_part_name(std::string_view partName);

// The highest N of the ids "rId{N}" in a parsed relationships part; 0 for none.
FOLIOKNIT_AUTOTEST_EXPORT int max_rid_number(const pugi::xml_document &relationships);

// The Target of the relationship with that Id, unchanged; empty when the
// bytes do not parse or there is no such relationship.
FOLIOKNIT_AUTOTEST_EXPORT std::string relationship_target(const std::string &relationshipsBytes,
                                                          std::string_view id);

// The part name that a relationship target of `sourcePart` names: an absolute
// target ("/word/charts/chart1.xml") is taken from the package root, a
// relative one from the source part's folder; "." and ".." are resolved.
// Empty when the target leaves the package or is empty.
FOLIOKNIT_AUTOTEST_EXPORT std::string resolve_relationship_target(std::string_view sourcePart,
                                                                  std::string_view target);

// Appends a Relationship (Id, Type, Target) to the relationships part,
// creating the part when missing, and returns the id: the one given, or
// "rId{max+1}" when none is. Throws CantCopyDocxTemplate when the part does
// not parse or has no <Relationships> root.
FOLIOKNIT_AUTOTEST_EXPORT std::string add_relationship(PartMap &parts, const std::string &relsPartName,
                                                       std::string_view type, std::string_view target,
                                                       std::string_view id = {});

// word/header{digits}.xml (prefix "word/header") or word/footer{digits}.xml
// (prefix "word/footer"): the parts that "_Header" and "_Footer" fill.
FOLIOKNIT_AUTOTEST_EXPORT bool is_header_or_footer_part(std::string_view name, std::string_view prefix);

// --- theme ------------------------------------------------------------------------

// A package with charts but without a theme relationship needs a theme for the
// converters to draw the charts in the template's colours.
FOLIOKNIT_AUTOTEST_EXPORT bool needs_theme_part(const PartMap &parts);
// Adds the built-in theme as the first free word/theme/theme{n}.xml with its
// relationship and content type, and returns the part name.
FOLIOKNIT_AUTOTEST_EXPORT std::string inject_theme_part(PartMap &parts);
FOLIOKNIT_AUTOTEST_EXPORT std::string_view builtin_theme_part();

// --- work files ---------------------------------------------------------------------

// A new private folder (mode 0700, created exclusively) under the system
// temporary folder. Throws SaveFailed when it cannot be created.
FOLIOKNIT_AUTOTEST_EXPORT std::filesystem::path make_work_folder();

} // namespace folioknit::docx
