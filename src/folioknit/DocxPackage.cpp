#include "DocxPackage.h"

#include "ReportException.h"

#include <fmt/format.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <stdlib.h>

namespace folioknit::docx {

namespace {

[[noreturn]] void fail(ReportError code, std::string message)
{
    throw ReportException(code, std::move(message));
}

std::string libzip_error_text(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

struct ZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;

struct ZipDiscarder
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipArchivePtr = std::unique_ptr<zip_t, ZipDiscarder>;

bool ascii_iequal(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string read_entry(zip_t *archive, zip_uint64_t index, const std::string &name, zip_uint64_t size)
{
    ZipFilePtr file(zip_fopen_index(archive, index, 0));
    if (!file)
        fail(ReportError::CantCopyDocxTemplate, fmt::format("zip_fopen_index({}) failed", index));

    // Grow with the data that really arrives, so that a header declaring a
    // large size over little data does not make us allocate that size.
    std::string data;
    zip_uint64_t got = 0;
    while (got < size) {
        const zip_uint64_t target = std::min<zip_uint64_t>(size, std::max<zip_uint64_t>(1u << 20, got * 2));
        data.resize(target);
        const zip_int64_t n = zip_fread(file.get(), data.data() + got, target - got);
        if (n <= 0)
            fail(ReportError::CantCopyDocxTemplate, fmt::format("zip_fread({}) short read", name));
        got += static_cast<zip_uint64_t>(n);
    }
    data.resize(got);

    // libzip checks the CRC and the size only when a read reaches the end of
    // the entry, so read once more and expect nothing.
    char extra = 0;
    const zip_int64_t n = zip_fread(file.get(), &extra, 1);
    if (n > 0)
        fail(ReportError::CantCopyDocxTemplate,
             fmt::format("zip entry {} holds more data than its declared size", name));
    if (n < 0)
        fail(ReportError::CantCopyDocxTemplate,
             fmt::format("zip entry {} is corrupt: {}", name, zip_file_strerror(file.get())));
    return data;
}

} // namespace

bool is_safe_part_name(std::string_view name)
{
    if (name.empty() || name.front() == '/')
        return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    std::size_t begin = 0;
    while (begin <= name.size()) {
        std::size_t end = name.find('/', begin);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view segment = name.substr(begin, end - begin);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        begin = end + 1;
    }
    return true;
}

PartMap read_all_parts(zip *archive, const ArchiveLimits &limits)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        fail(ReportError::CantCopyDocxTemplate, "zip_get_num_entries failed");
    if (static_cast<zip_uint64_t>(count) > limits.maxEntries)
        fail(ReportError::CantCopyDocxTemplate,
             fmt::format("archive has too many entries ({}; at most {} are accepted)", count, limits.maxEntries));

    PartMap parts;
    zip_uint64_t total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            fail(ReportError::CantCopyDocxTemplate, fmt::format("zip_stat_index({}) failed", index));
        std::string name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
        if (!name.empty() && name.back() == '/')
            continue;
        if (!is_safe_part_name(name))
            fail(ReportError::CantCopyDocxTemplate, fmt::format("zip entry name is not a safe part name: {:?}", name));
        if (parts.count(name))
            continue; // the first entry of a duplicated name stays

        if (st.size > limits.maxEntrySize)
            fail(ReportError::CantCopyDocxTemplate,
                 fmt::format("zip entry {} is too large ({} bytes; at most {} are accepted)", name, st.size,
                             limits.maxEntrySize));
        if (st.size > limits.maxTotalSize - total)
            fail(ReportError::CantCopyDocxTemplate,
                 fmt::format("archive is too large when unpacked (more than {} bytes)", limits.maxTotalSize));
        if (st.size >= limits.ratioCheckFrom && (st.valid & ZIP_STAT_COMP_SIZE)
            && (st.comp_size == 0 || st.size / st.comp_size > limits.maxRatio))
            fail(ReportError::CantCopyDocxTemplate,
                 fmt::format("zip entry {} expands more than {} times — refusing a likely zip bomb", name,
                             limits.maxRatio));
        total += st.size;

        std::string data = read_entry(archive, index, name, st.size);
        parts.emplace(std::move(name), std::move(data));
    }
    return parts;
}

bool read_package_bytes(const std::string &bytes, PartMap &out, const ArchiveLimits &limits)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return false;
    }
    ZipArchivePtr archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return false;
    }
    out = read_all_parts(archive.get(), limits);
    return true;
}

namespace {

std::vector<const PartMap::value_type *> entries_in_write_order(const PartMap &parts)
{
    // [Content_Types].xml first, then by name: the output does not depend on
    // the map's order.
    std::vector<const PartMap::value_type *> entries;
    entries.reserve(parts.size());
    for (const auto &entry : parts)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const auto *a, const auto *b) {
        const bool ca = a->first == contentTypesPartName;
        const bool cb = b->first == contentTypesPartName;
        if (ca != cb)
            return ca;
        return a->first < b->first;
    });
    return entries;
}

bool is_compressed_picture(const std::string &bytes)
{
    static constexpr char png[] = "\x89PNG\r\n\x1A\n";
    return (bytes.size() > 8 && bytes.compare(0, 8, png, 8) == 0)
        || (bytes.size() > 3 && bytes.compare(0, 3, "\xFF\xD8\xFF", 3) == 0);
}

// Adds every part to the archive; returns the failure message, empty on success.
std::string add_entries(zip_t *archive, const PartMap &parts)
{
    for (const auto *entry : entries_in_write_order(parts)) {
        zip_source_t *source = zip_source_buffer(archive, entry->second.data(), entry->second.size(), 0);
        if (!source)
            return fmt::format("zip_source_buffer failed for {}", entry->first);
        const zip_int64_t index = zip_file_add(archive, entry->first.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return fmt::format("zip_file_add({}) failed: {}", entry->first, zip_strerror(archive));
        }
        // PNG and JPEG data are compressed already: deflating them again costs
        // about a third of a second per photograph and saves nothing.
        if (is_compressed_picture(entry->second) && zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
            return fmt::format("zip_file_add({}) failed: {}", entry->first, zip_strerror(archive));
    }
    return {};
}

} // namespace

void write_package(const PartMap &parts, const std::filesystem::path &path)
{
    // ZIP_TRUNCATE instead of removing the old file first: libzip writes a
    // temporary file beside the target and renames it over the target only
    // when the archive is complete.
    int code = 0;
    zip_t *archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        fail(ReportError::SaveFailed, fmt::format("zip_open(create) failed: {}", libzip_error_text(code)));
    const std::string error = add_entries(archive, parts);
    if (!error.empty()) {
        zip_discard(archive);
        fail(ReportError::SaveFailed, error);
    }
    if (zip_close(archive) != 0) {
        const std::string text = zip_strerror(archive);
        zip_discard(archive);
        fail(ReportError::SaveFailed, fmt::format("zip_close failed: {}", text));
    }
}

std::string write_package_bytes(const PartMap &parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) {
        zip_error_fini(&error);
        fail(ReportError::CantCopyDocxTemplate, "failed to create an archive in memory");
    }
    zip_source_keep(buffer); // stays ours after zip_close
    struct SourceFree
    {
        void operator()(zip_source_t *s) const { zip_source_free(s); }
    };
    std::unique_ptr<zip_source_t, SourceFree> keep(buffer);

    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive)
        fail(ReportError::CantCopyDocxTemplate, "failed to create an archive in memory");
    const std::string message = add_entries(archive, parts);
    if (!message.empty()) {
        zip_discard(archive);
        fail(ReportError::CantCopyDocxTemplate, message);
    }
    if (zip_close(archive) != 0) {
        const std::string text = zip_strerror(archive);
        zip_discard(archive);
        fail(ReportError::CantCopyDocxTemplate, fmt::format("zip_close failed: {}", text));
    }

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) != 0)
        fail(ReportError::CantCopyDocxTemplate, "failed to read back the archive written in memory");
    std::string bytes(st.size, '\0');
    const zip_int64_t n = zip_source_read(buffer, bytes.data(), st.size);
    zip_source_close(buffer);
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size)
        fail(ReportError::CantCopyDocxTemplate, "failed to read back the archive written in memory");
    return bytes;
}

pugi::xml_parse_result parse_part(pugi::xml_document &doc, const std::string &bytes)
{
    return doc.load_buffer(bytes.data(), bytes.size(), xmlParseOptions, pugi::encoding_auto);
}

namespace {

struct StringWriter : pugi::xml_writer
{
    std::string &out;
    explicit StringWriter(std::string &target) : out(target) {}
    void write(const void *data, std::size_t size) override { out.append(static_cast<const char *>(data), size); }
};

} // namespace

std::string serialize_part(const pugi::xml_document &doc)
{
    std::string out;
    StringWriter writer(out);
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return out;
}

std::string serialize_document_part(const pugi::xml_document &doc)
{
    std::string out(documentDeclaration);
    StringWriter writer(out);
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out;
}

std::size_t find_invalid_xml_text(std::string_view text)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return i;
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            return i;
        }
        if (n - i < len)
            return i;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
            return i;
        i += len;
    }
    return std::string_view::npos;
}

void validate_xml_text(std::string_view text, std::string_view what)
{
    const std::size_t bad = find_invalid_xml_text(text);
    if (bad != std::string_view::npos)
        fail(ReportError::InvalidField,
             fmt::format("{} holds a control character or invalid UTF-8 at byte {}, which a document cannot store",
                         what, bad));
}

namespace {

pugi::xml_node content_types_root(pugi::xml_document &doc, const PartMap &parts)
{
    const auto it = parts.find(std::string(contentTypesPartName));
    if (it == parts.end())
        fail(ReportError::CantCopyDocxTemplate, "[Content_Types].xml is missing from the archive");
    if (!parse_part(doc, it->second))
        fail(ReportError::CantCopyDocxTemplate, "[Content_Types].xml is not valid XML");
    pugi::xml_node types = doc.child("Types");
    if (!types)
        fail(ReportError::CantCopyDocxTemplate, "[Content_Types].xml has no <Types> root");
    return types;
}

} // namespace

void ensure_default_content_type(PartMap &parts, std::string_view extension, std::string_view contentType)
{
    pugi::xml_document doc;
    pugi::xml_node types = content_types_root(doc, parts);
    for (pugi::xml_node d : types.children("Default")) {
        if (ascii_iequal(d.attribute("Extension").value(), extension))
            return;
    }
    pugi::xml_node d = types.append_child("Default");
    d.append_attribute("Extension").set_value(std::string(extension).c_str());
    d.append_attribute("ContentType").set_value(std::string(contentType).c_str());
    parts[std::string(contentTypesPartName)] = serialize_part(doc);
}

void ensure_override_content_type(PartMap &parts, std::string_view partName, std::string_view contentType)
{
    pugi::xml_document doc;
    pugi::xml_node types = content_types_root(doc, parts);
    const std::string name = "/" + std::string(partName);
    for (pugi::xml_node o : types.children("Override")) {
        if (ascii_iequal(o.attribute("PartName").value(), name))
            return;
    }
    pugi::xml_node o = types.append_child("Override");
    o.append_attribute("PartName").set_value(name.c_str());
    o.append_attribute("ContentType").set_value(std::string(contentType).c_str());
    parts[std::string(contentTypesPartName)] = serialize_part(doc);
}

namespace {

std::string empty_relationships_part()
{
    return fmt::format("{}<Relationships xmlns=\"{}\"/>", documentDeclaration, relationshipsNamespace);
}

} // namespace

void ensure_document_rels(PartMap &parts)
{
    parts.try_emplace(std::string(documentRelsPartName), empty_relationships_part());
}

std::string rels_part_name(std::string_view partName)
{
    const std::size_t slash = partName.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? partName : partName.substr(slash + 1);
    return fmt::format("{}_rels/{}.rels", folder, file);
}

int max_rid_number(const pugi::xml_document &relationships)
{
    long best = 0;
    for (pugi::xml_node r : relationships.child("Relationships").children("Relationship")) {
        const pugi::xml_attribute id = r.attribute("Id");
        if (!id)
            continue;
        const std::string_view value = id.value();
        if (value.size() < 4 || value.substr(0, 3) != "rId")
            continue;
        const std::string rest(value.substr(3));
        errno = 0;
        char *end = nullptr;
        const long number = std::strtol(rest.c_str(), &end, 10);
        if (end == rest.c_str() || errno == ERANGE || number > INT_MAX || number < INT_MIN)
            continue;
        best = std::max(best, number);
    }
    return static_cast<int>(best);
}

std::string relationship_target(const std::string &relationshipsBytes, std::string_view id)
{
    pugi::xml_document doc;
    if (!parse_part(doc, relationshipsBytes))
        return {};
    for (pugi::xml_node r : doc.child("Relationships").children("Relationship")) {
        if (id == r.attribute("Id").value())
            return r.attribute("Target").value();
    }
    return {};
}

std::string resolve_relationship_target(std::string_view sourcePart, std::string_view target)
{
    if (target.empty())
        return {};
    std::string joined;
    if (target.front() == '/') {
        joined = target.substr(1);
    } else {
        const std::size_t slash = sourcePart.rfind('/');
        if (slash != std::string_view::npos)
            joined = sourcePart.substr(0, slash + 1);
        joined += target;
    }
    std::vector<std::string_view> segments;
    const std::string_view all = joined;
    std::size_t begin = 0;
    while (begin <= all.size()) {
        std::size_t end = all.find('/', begin);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view segment = all.substr(begin, end - begin);
        if (segment == "..") {
            if (segments.empty())
                return {};
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        begin = end + 1;
    }
    std::string out;
    for (const std::string_view segment : segments) {
        if (!out.empty())
            out += '/';
        out += segment;
    }
    return out;
}

std::string add_relationship(PartMap &parts, const std::string &relsPartName, std::string_view type,
                             std::string_view target)
{
    auto it = parts.try_emplace(relsPartName, empty_relationships_part()).first;
    pugi::xml_document doc;
    if (!parse_part(doc, it->second))
        fail(ReportError::CantCopyDocxTemplate, fmt::format("{} is not valid XML", relsPartName));
    pugi::xml_node root = doc.child("Relationships");
    if (!root)
        fail(ReportError::CantCopyDocxTemplate, fmt::format("{} has no <Relationships> root", relsPartName));
    const std::string id = fmt::format("rId{}", max_rid_number(doc) + 1);
    pugi::xml_node r = root.append_child("Relationship");
    r.append_attribute("Id").set_value(id.c_str());
    r.append_attribute("Type").set_value(std::string(type).c_str());
    r.append_attribute("Target").set_value(std::string(target).c_str());
    it->second = serialize_part(doc);
    return id;
}

bool needs_theme_part(const PartMap &parts)
{
    const bool hasChart = std::any_of(parts.begin(), parts.end(), [](const auto &entry) {
        return entry.first.size() >= 17 && entry.first.compare(0, 17, "word/charts/chart") == 0;
    });
    if (!hasChart)
        return false;
    const auto rels = parts.find(std::string(documentRelsPartName));
    if (rels == parts.end())
        return false;
    pugi::xml_document doc;
    if (!parse_part(doc, rels->second))
        return false;
    for (pugi::xml_node r : doc.child("Relationships").children("Relationship")) {
        if (themeRelationshipType == r.attribute("Type").value())
            return false;
    }
    return parts.count(std::string(contentTypesPartName)) != 0;
}

std::string_view builtin_theme_part()
{
    static const std::string theme =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme">)"
        R"(<a:themeElements><a:clrScheme name="Office">)"
        R"(<a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1>)"
        R"(<a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1>)"
        R"(<a:dk2><a:srgbClr val="44546A"/></a:dk2><a:lt2><a:srgbClr val="E7E6E6"/></a:lt2>)"
        R"(<a:accent1><a:srgbClr val="4472C4"/></a:accent1><a:accent2><a:srgbClr val="ED7D31"/></a:accent2>)"
        R"(<a:accent3><a:srgbClr val="A5A5A5"/></a:accent3><a:accent4><a:srgbClr val="FFC000"/></a:accent4>)"
        R"(<a:accent5><a:srgbClr val="5B9BD5"/></a:accent5><a:accent6><a:srgbClr val="70AD47"/></a:accent6>)"
        R"(<a:hlink><a:srgbClr val="0563C1"/></a:hlink><a:folHlink><a:srgbClr val="954F72"/></a:folHlink>)"
        R"(</a:clrScheme><a:fontScheme name="Office">)"
        R"(<a:majorFont><a:latin typeface="Calibri Light"/><a:ea typeface=""/><a:cs typeface=""/></a:majorFont>)"
        R"(<a:minorFont><a:latin typeface="Calibri"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont>)"
        R"(</a:fontScheme><a:fmtScheme name="Office"><a:fillStyleLst>)"
        R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)"
        R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)"
        R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)"
        R"(</a:fillStyleLst><a:lnStyleLst>)"
        R"(<a:ln w="6350"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>)"
        R"(<a:ln w="12700"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>)"
        R"(<a:ln w="19050"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>)"
        R"(</a:lnStyleLst><a:effectStyleLst>)"
        R"(<a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>)"
        R"(<a:effectStyle><a:effectLst/></a:effectStyle>)"
        R"(</a:effectStyleLst><a:bgFillStyleLst>)"
        R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)"
        R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)"
        R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)"
        R"(</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>)";
    return theme;
}

void inject_theme_part(PartMap &parts)
{
    std::string name;
    for (int n = 1;; ++n) {
        name = fmt::format("word/theme/theme{}.xml", n);
        if (!parts.count(name))
            break;
    }
    parts.emplace(name, std::string(builtin_theme_part()));

    const std::string relsName(documentRelsPartName);
    if (auto rels = parts.find(relsName); rels != parts.end()) {
        pugi::xml_document doc;
        if (parse_part(doc, rels->second)) {
            pugi::xml_node r = doc.child("Relationships").append_child("Relationship");
            r.append_attribute("Id").set_value("rIdFolioKnitTheme");
            r.append_attribute("Type").set_value(std::string(themeRelationshipType).c_str());
            r.append_attribute("Target").set_value(name.substr(5).c_str());
            rels->second = serialize_part(doc);
        }
    }
    if (auto types = parts.find(std::string(contentTypesPartName)); types != parts.end()) {
        pugi::xml_document doc;
        if (parse_part(doc, types->second)) {
            pugi::xml_node o = doc.child("Types").append_child("Override");
            o.append_attribute("PartName").set_value(("/" + name).c_str());
            o.append_attribute("ContentType").set_value("application/vnd.openxmlformats-officedocument.theme+xml");
            types->second = serialize_part(doc);
        }
    }
}

std::filesystem::path make_work_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "folioknit-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        fail(ReportError::SaveFailed,
             fmt::format("cannot create a work folder {}: {}", pattern, std::strerror(errno)));
    return std::filesystem::path(pattern);
}

} // namespace folioknit::docx
