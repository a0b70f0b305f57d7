/*
 * Moves a DOCX package between its zip form and a PartMap, the map from part name to bytes, and
 * edits the small XML parts that tie a package together. Reading runs from read_package_bytes
 * through read_all_parts, which checks names and limits before read_entry unpacks an entry.
 * Writing runs through add_entries, to a file in write_package or to memory in
 * write_package_bytes. In between, the helpers that register content types and relationships parse
 * a part from the map, change the tree and store the new bytes, so the map is the state they
 * share. Failures are raised through fail() with a ReportError code.
 */
#include "DocxPackage.h"

#include "ReportException.h"
#include "TextUtil.h"

#include <fmt/format.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace folioknit::docx {

namespace {

// Turns a libzip error code, as zip_open reports it, into text. The text is copied into a
// std::string before zip_error_fini, because the error object may own the characters it returns.
std::string libzip_error_text(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Closes an entry on every way out of read_entry, including the exceptions raised by fail().
struct ZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;

// Used for archives opened for reading only. There is nothing to write back, so the archive is
// discarded instead of closed.
struct ZipDiscarder
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipArchivePtr = std::unique_ptr<zip_t, ZipDiscarder>;

// Unpacks one entry of exactly `size` bytes, the size its header declares. Fewer bytes, more bytes
// or a read error all fail, so a caller that gets a string back has the complete entry. An entry
// of size 0 skips the loop and goes straight to the final check.
std::string read_entry(zip_t *archive, zip_uint64_t index, const std::string &name, zip_uint64_t size)
{
    ZipFilePtr file(zip_fopen_index(archive, index, 0));
    if (!file)
        fail(ReportError::CantCopyDocxTemplate, "zip_fopen_index({}) failed", index);

    // Grow with the data that really arrives, so that a header declaring a
    // large size over little data does not make us allocate that size.
    std::string data;
    zip_uint64_t got = 0;
    while (got < size) {
        // The buffer starts at 1 MiB at most and doubles with the data received. For an entry of 5
        // MiB whose reads fill the buffer, the targets are 1, 2, 4 and then 5 MiB. The cap at
        // `size` keeps the last step from overshooting.
        const zip_uint64_t target = std::min<zip_uint64_t>(size, std::max<zip_uint64_t>(1u << 20, got * 2));
        data.resize(target);
        const zip_int64_t n = zip_fread(file.get(), data.data() + got, target - got);
        // A read error is a damaged entry (bad CRC, deflate data that does not
        // inflate); only an early end of the data is a short read.
        if (n < 0)
            fail(ReportError::CantCopyDocxTemplate, "zip entry {} is corrupt: {}", name, zip_file_strerror(file.get()));
        if (n == 0)
            fail(ReportError::CantCopyDocxTemplate, "zip_fread({}) short read", name);
        got += static_cast<zip_uint64_t>(n);
    }
    // The loop may end without having run, and `data` must hold only bytes that were read.
    data.resize(got);

    // libzip checks the CRC and the size only when a read reaches the end of
    // the entry, so read once more and expect nothing.
    char extra = 0;
    const zip_int64_t n = zip_fread(file.get(), &extra, 1);
    if (n > 0)
        fail(ReportError::CantCopyDocxTemplate, "zip entry {} holds more data than its declared size", name);
    if (n < 0)
        fail(ReportError::CantCopyDocxTemplate,
             "zip entry {} is corrupt: {}", name, zip_file_strerror(file.get()));
    return data;
}

} // namespace

// Accepts relative names with forward slashes only, such as "word/document.xml". A leading slash,
// a backslash, a zero byte, or a segment that is empty, "." or ".." makes the name unacceptable,
// so "word/../x" and "word//x" are both refused.
bool is_safe_part_name(std::string_view name)
{
    if (name.empty() || name.front() == '/')
        return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    for (const std::string_view segment : split(name, '/')) {
        if (segment.empty() || segment == "." || segment == "..")
            return false;
    }
    return true;
}

// Unpacks all entries of an open archive, which stays owned by the caller. Each limit is checked
// against the declared sizes before an entry is unpacked; read_entry then holds the data to the
// declared size, so the limits also cover what really arrives. One refused entry fails the whole
// package.
PartMap read_all_parts(zip *archive, const ArchiveLimits &limits)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        fail(ReportError::CantCopyDocxTemplate, "zip_get_num_entries failed");
    if (static_cast<zip_uint64_t>(count) > limits.maxEntries)
        fail(ReportError::CantCopyDocxTemplate,
             "archive has too many entries ({}; at most {} are accepted)", count, limits.maxEntries);

    PartMap parts;
    zip_uint64_t total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry without a known size is refused, since the limits below and the loop in
        // read_entry both depend on that number.
        if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            fail(ReportError::CantCopyDocxTemplate, "zip_stat_index({}) failed", index);
        std::string name = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
        // Folder entries carry no data and a PartMap has no folders, so they are left out before
        // the name check, which would refuse their empty last segment.
        if (!name.empty() && name.back() == '/')
            continue;
        if (!is_safe_part_name(name))
            fail(ReportError::CantCopyDocxTemplate, "zip entry name is not a safe part name: {:?}", Verbatim{name});
        // A skipped duplicate is never unpacked and adds nothing to `total`, though it did count
        // towards maxEntries.
        if (parts.count(name))
            continue; // the first entry of a duplicated name stays

        if (st.size > limits.maxEntrySize)
            fail(ReportError::CantCopyDocxTemplate,
                 "zip entry {} is too large ({} bytes; at most {} are accepted)", name, st.size,
                 limits.maxEntrySize);
        // Written as a subtraction so that adding a huge st.size cannot wrap around. The
        // subtraction itself cannot go below zero, because this check has kept `total` at or under
        // maxTotalSize for the entries before.
        if (st.size > limits.maxTotalSize - total)
            fail(ReportError::CantCopyDocxTemplate,
                 "archive is too large when unpacked (more than {} bytes)", limits.maxTotalSize);
        // Small entries are exempt, as short repetitive XML can compress very well. A compressed
        // size of 0 is tested first, which also guards the division. The division is an integer
        // one: 1009 bytes from 10 count as a ratio of 100.
        if (st.size >= limits.ratioCheckFrom && (st.valid & ZIP_STAT_COMP_SIZE)
            && (st.comp_size == 0 || st.size / st.comp_size > limits.maxRatio))
            fail(ReportError::CantCopyDocxTemplate,
                 "zip entry {} expands more than {} times — refusing a likely zip bomb", name,
                 limits.maxRatio);
        total += st.size;

        std::string data = read_entry(archive, index, name, st.size);
        parts.emplace(std::move(name), std::move(data));
    }
    return parts;
}

// Returns false, with `out` untouched, when the bytes cannot be opened as a zip archive at all. An
// archive that opens but breaks a rule of read_all_parts raises an error instead, and `out` is
// then unchanged too, since it is assigned only from a complete result.
bool read_package_bytes(const std::string &bytes, PartMap &out, const ArchiveLimits &limits)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to take over the memory. It reads straight from `bytes`, which must
    // therefore stay alive and unchanged until the archive is gone.
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return false;
    }
    ZipArchivePtr archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        // libzip takes over the source only when opening succeeds, so after a failure it is still
        // ours to free.
        zip_source_free(source);
        return false;
    }
    out = read_all_parts(archive.get(), limits);
    return true;
}

namespace {

// The result points into `parts`, so it is valid only while no entry is removed from the map.
std::vector<const PartMap::value_type *> entries_in_write_order(const PartMap &parts)
{
    // [Content_Types].xml first, then by name: the output does not depend on
    // the map's order.
    std::vector<const PartMap::value_type *> entries;
    entries.reserve(parts.size());
    for (const auto &entry : parts)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const auto *a, const auto *b) {
        // At most one of two entries can be the content-types part. When exactly one is, it goes
        // first; otherwise the names decide, compared byte by byte.
        const bool ca = a->first == contentTypesPartName;
        const bool cb = b->first == contentTypesPartName;
        if (ca != cb)
            return ca;
        return a->first < b->first;
    });
    return entries;
}

// Judges by the leading signature bytes and not by the part name, so a picture with a misleading
// extension is still recognised. The size tests ask for at least one byte after the signature.
bool is_compressed_picture(const std::string &bytes)
{
    static constexpr char png[] = "\x89PNG\r\n\x1A\n";
    return (bytes.size() > 8 && bytes.compare(0, 8, png, 8) == 0)
        || (bytes.size() > 3 && bytes.compare(0, 3, "\xFF\xD8\xFF", 3) == 0);
}

// Adds every part to the archive; returns the failure message, empty on
// success. `archiveName` names an archive other than the package itself in
// the messages ("embedded workbook").
std::string add_entries(zip_t *archive, const PartMap &parts, std::string_view archiveName)
{
    for (const auto *entry : entries_in_write_order(parts)) {
        // No copy is made here: libzip reads the part's bytes when the archive is closed. `parts`
        // must stay alive and unchanged until then.
        zip_source_t *source = zip_source_buffer(archive, entry->second.data(), entry->second.size(), 0);
        if (!source)
            return fmt::format("zip_source_buffer failed for {}", message_text(entry->first));
        const zip_int64_t index = zip_file_add(archive, entry->first.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the source only on success, so it is freed here. The archive
            // itself is left for the caller to discard.
            zip_source_free(source);
            if (!archiveName.empty())
                return fmt::format("zip_file_add({}) failed for {}", message_text(entry->first), archiveName);
            return fmt::format("zip_file_add({}) failed: {}", message_text(entry->first), zip_strerror(archive));
        }
        // PNG and JPEG data are compressed already: deflating them again costs
        // about a third of a second per photograph and saves nothing.
        if (is_compressed_picture(entry->second) && zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
            return fmt::format("zip_file_add({}) failed: {}", message_text(entry->first), zip_strerror(archive));
    }
    return {};
}

// The failure to write `path`, in the words of the one who saves: the file
// first, then what stands in the way when we can tell, then libzip's text.
[[noreturn]] void fail_to_write(const std::filesystem::path &path, const std::string &libzipMessage)
{
    const std::string problem = save_target_problem(path);
    if (problem.empty())
        fail(ReportError::SaveFailed, "cannot save {}: {}", path, Verbatim{libzipMessage});
    fail(ReportError::SaveFailed, "cannot save {}: {} ({})", path, Verbatim{problem}, Verbatim{libzipMessage});
}

} // namespace

// Looks for a plain reason why `path` cannot be written and returns an empty string when it finds
// none. An empty result is no promise that saving will work: a full disk, for one, is not looked
// for.
std::string save_target_problem(const std::filesystem::path &path)
{
    namespace fs = std::filesystem;
    // A bare file name such as "report.docx" has an empty parent path, which stands for the
    // current folder.
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::error_code ec;
    const fs::file_status folderStatus = fs::status(folder, ec);
    // A missing folder may also set `ec`, so the type is looked at first. With any other error the
    // type is unknown and the next test is skipped.
    if (folderStatus.type() == fs::file_type::not_found)
        return fmt::format("the folder {} does not exist", message_text(folder.string()));
    if (!ec && !fs::is_directory(folderStatus))
        return fmt::format("{} is not a folder", message_text(folder.string()));
    if (fs::is_directory(fs::status(path, ec)))
        return fmt::format("a folder of that name is in the way");
    // Saving creates a new file in the folder and renames it over the target,
    // so what counts is whether we may create files there.
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        // Creating a file needs both write and search permission on the folder, and AT_EACCESS
        // asks for the effective user, under whom the file would be created. Other errno values
        // are passed over, so the caller falls back to libzip's text alone.
        if (errno == EROFS)
            return fmt::format("the folder {} is on a read-only disk", message_text(folder.string()));
        if (errno == EACCES || errno == EPERM)
            return fmt::format("the folder {} is read-only", message_text(folder.string()));
    }
    return {};
}

// Saves all parts as a zip file at `path`. Whatever fails before the final rename leaves an
// existing target as it was.
void write_package(const PartMap &parts, const std::filesystem::path &path)
{
    // ZIP_TRUNCATE instead of removing the old file first: libzip writes a
    // temporary file beside the target and renames it over the target only
    // when the archive is complete.
    int code = 0;
    zip_t *archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        fail_to_write(path, fmt::format("zip_open(create) failed: {}", libzip_error_text(code)));
    const std::string error = add_entries(archive, parts, {});
    if (!error.empty()) {
        zip_discard(archive);
        fail_to_write(path, error);
    }
    // The parts are read, compressed and written only here, so errors such as a full disk show up
    // at this point. A failed zip_close leaves the archive open: its error text is copied first,
    // then the archive is discarded.
    if (zip_close(archive) != 0) {
        const std::string text = zip_strerror(archive);
        zip_discard(archive);
        fail_to_write(path, fmt::format("zip_close failed: {}", text));
    }
}

// Builds the archive in a libzip buffer and returns its bytes. `archiveName` only changes the
// wording of the messages; it is empty for the package itself.
std::string write_package_bytes(const PartMap &parts, std::string_view archiveName)
{
    // The embedded workbook's messages name it; the package's own say what
    // libzip said.
    const std::string createFailed = archiveName.empty()
        ? std::string("failed to create an archive in memory")
        : fmt::format("failed to create {} archive", archiveName);
    // With an archive, its error text is read, so this must be called before zip_discard. A null
    // archive stands for a failure after closing, while the result is read back.
    const auto closeFailed = [&](zip_t *archive) {
        if (!archiveName.empty())
            return fmt::format("zip_close failed for {}", archiveName);
        if (!archive)
            return std::string("failed to read back the archive written in memory");
        return fmt::format("zip_close failed: {}", zip_strerror(archive));
    };

    // An empty buffer source that libzip grows as it writes the archive into it.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!buffer)
        fail(ReportError::CantCopyDocxTemplate, createFailed);
    struct SourceFree
    {
        void operator()(zip_source_t *s) const { zip_source_free(s); }
    };
    // Holds our reference to the buffer, so that each fail() below releases it. Until the archive
    // is opened it is the only reference.
    std::unique_ptr<zip_source_t, SourceFree> keep(buffer);

    zip_error_init(&error);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive)
        fail(ReportError::CantCopyDocxTemplate, createFailed);
    // The archive took our reference; keep one to read the result once the
    // archive is closed.
    zip_source_keep(buffer);
    const std::string message = add_entries(archive, parts, archiveName);
    if (!message.empty()) {
        zip_discard(archive);
        fail(ReportError::CantCopyDocxTemplate, message);
    }
    if (zip_close(archive) != 0) {
        std::string text = closeFailed(archive);
        zip_discard(archive);
        fail(ReportError::CantCopyDocxTemplate, std::move(text));
    }

    zip_stat_t st;
    zip_stat_init(&st);
    // After a successful zip_close the buffer holds the finished archive. Its size must be known
    // to allocate the result, and the source must be opened before it can be read.
    if (zip_source_stat(buffer, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) != 0)
        fail(ReportError::CantCopyDocxTemplate, closeFailed(nullptr));
    std::string bytes(st.size, '\0');
    const zip_int64_t n = zip_source_read(buffer, bytes.data(), st.size);
    zip_source_close(buffer);
    // The whole archive is expected from one read; a shorter result is treated as a failure and
    // not returned cut off.
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size)
        fail(ReportError::CantCopyDocxTemplate, closeFailed(nullptr));
    return bytes;
}

// pugixml works on its own copy of the buffer, so callers may overwrite `bytes` while the tree is
// in use, as the functions below do when they store a part back. Going through one function keeps
// the parse options the same for these parts.
pugi::xml_parse_result parse_part(pugi::xml_document &doc, const std::string &bytes)
{
    return doc.load_buffer(bytes.data(), bytes.size(), xmlParseOptions, pugi::encoding_auto);
}

namespace {

// Collects what pugixml writes. The output arrives in pieces, hence the append, and text already
// in the target stays in front. The target string must outlive the writer.
struct StringWriter : pugi::xml_writer
{
    std::string &out;
    explicit StringWriter(std::string &target) : out(target) {}
    void write(const void *data, std::size_t size) override { out.append(static_cast<const char *>(data), size); }
};

} // namespace

// Raw format adds no indentation or line breaks. When the tree has no XML declaration, pugixml
// puts its default one in front.
std::string serialize_part(const pugi::xml_document &doc)
{
    std::string out;
    StringWriter writer(out);
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return out;
}

// Starts with our own declaration in place of pugixml's default. The flag suppresses only that
// default, so the tree must not hold a declaration node of its own.
std::string serialize_document_part(const pugi::xml_document &doc)
{
    std::string out(documentDeclaration);
    StringWriter writer(out);
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out;
}

// Returns the byte offset of the first character XML 1.0 cannot store, or npos. Tab, line feed and
// carriage return are the control characters below 0x20 that pass. For "a", tab, "b" and a byte
// 0x01 the answer is 3.
std::size_t find_invalid_xml_text(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t len = decode_utf8(text, i, cp);
        // A length of 0 marks a sequence that does not decode. It has to end the loop, since `i`
        // would not advance any more.
        if (len == 0 || (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0xFFFE || cp == 0xFFFF)
            return i;
        i += len;
    }
    return std::string_view::npos;
}

// `what` opens the message and names the text being checked. The text itself is not changed or
// repaired.
void validate_xml_text(std::string_view text, std::string_view what)
{
    const std::size_t bad = find_invalid_xml_text(text);
    if (bad != std::string_view::npos)
        fail(ReportError::InvalidField,
             "{} holds a control character or invalid UTF-8 at byte {}, which a document cannot store",
             what, bad);
}

namespace {

// The returned node lives inside `doc`, which is why the caller supplies the document and must
// keep it until it has finished with the node.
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

// Extensions are compared without regard to case, so an entry for "PNG" serves "png" as well. An
// existing entry wins even if it names another content type, and the part is then not rewritten.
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

// `partName` is given as in the PartMap, without a leading slash; the slash that content types use
// is added here. As with the defaults, an existing entry is kept as it is.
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

// Leaves an existing part alone, whatever it holds.
void ensure_document_rels(PartMap &parts)
{
    parts.try_emplace(std::string(documentRelsPartName), empty_relationships_part());
}

// "word/document.xml" gives "word/_rels/document.xml.rels", and a name without a folder, "a.xml",
// gives "_rels/a.xml.rels".
std::string rels_part_name(std::string_view partName)
{
    const std::size_t slash = partName.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : partName.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? partName : partName.substr(slash + 1);
    return fmt::format("{}_rels/{}.rels", folder, file);
}

// Ids of another form, such as "rIdFolioKnitTheme", are skipped. Digits count up to the first
// other character, so "rId12b" counts as 12. Without a numbered id the result is 0, which makes
// the first new id "rId1".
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
        // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good
        // number look out of range.
        errno = 0;
        char *end = nullptr;
        const long number = std::strtol(rest.c_str(), &end, 10);
        if (end == rest.c_str() || errno == ERANGE || number > INT_MAX || number < INT_MIN)
            continue;
        best = std::max(best, number);
    }
    return static_cast<int>(best);
}

// Returns the target as written in the part, often relative; resolve_relationship_target turns it
// into a part name. Empty means that the part does not parse, the id is absent or the target is
// empty.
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

// `sourcePart` is the part that owns the relationship, not its .rels file. From
// "word/charts/chart1.xml", the target "../embeddings/a.xlsx" gives "word/embeddings/a.xlsx". A
// target with a leading slash counts from the package root.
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
    // The segments are views into `joined`, which must not change from here on.
    std::vector<std::string_view> segments;
    for (const std::string_view segment : split(joined, '/')) {
        if (segment == "..") {
            // A path that climbs above the package root names no part, so the result is empty.
            if (segments.empty())
                return {};
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
    }
    std::string out;
    for (const std::string_view segment : segments) {
        if (!out.empty())
            out += '/';
        out += segment;
    }
    return out;
}

// Appends a relationship, creating the relationships part if needed, and returns the id used. An
// empty `id` asks for the next free number; a given one is written without a check for duplicates,
// so the caller must choose it unique.
std::string add_relationship(PartMap &parts, const std::string &relsPartName, std::string_view type,
                             std::string_view target, std::string_view id)
{
    // Messages name the relationships file as an author sees it in the
    // package ("document.xml.rels").
    const std::string_view fileName = std::string_view(relsPartName).substr(relsPartName.rfind('/') + 1);
    auto it = parts.try_emplace(relsPartName, empty_relationships_part()).first;
    pugi::xml_document doc;
    if (!parse_part(doc, it->second))
        fail(ReportError::CantCopyDocxTemplate, "{} is not valid XML", fileName);
    pugi::xml_node root = doc.child("Relationships");
    if (!root)
        fail(ReportError::CantCopyDocxTemplate, "{} has no <Relationships> root", fileName);
    // The sum is taken in 64 bits because the highest number may already be INT_MAX.
    const std::string newId = id.empty() ? fmt::format("rId{}", std::int64_t(max_rid_number(doc)) + 1) : std::string(id);
    pugi::xml_node r = root.append_child("Relationship");
    r.append_attribute("Id").set_value(newId.c_str());
    r.append_attribute("Type").set_value(std::string(type).c_str());
    r.append_attribute("Target").set_value(std::string(target).c_str());
    it->second = serialize_part(doc);
    return newId;
}

// True only if there is a chart, the document's relationships parse and name no theme, and a
// content-types part exists to register one in. The cheap search for chart names comes first, so
// packages without charts are not parsed.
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

// The view points into a static string, so it stays valid until the program ends.
std::string_view builtin_theme_part()
{
    // The fill, line, effect and background lists have three entries each because the DrawingML
    // schema asks for at least three.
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

// With the prefix "word/header", "word/header12.xml" passes, while "word/header.xml" is too short
// and "word/headers1.xml" fails at the "s".
bool is_header_or_footer_part(std::string_view name, std::string_view prefix)
{
    // word/header1.xml, word/footer12.xml: prefix, at least one digit, ".xml".
    if (name.size() < prefix.size() + 5 || name.substr(0, prefix.size()) != prefix
        || name.substr(name.size() - 4) != ".xml")
        return false;
    for (std::size_t i = prefix.size(); i < name.size() - 4; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return false;
    }
    return true;
}

// Adds the built-in theme under the first free number and returns the part name, even when one of
// the two registrations could not be made. It does not look for an existing theme;
// needs_theme_part answers that beforehand.
std::string inject_theme_part(PartMap &parts)
{
    std::string name;
    for (int n = 1;; ++n) {
        name = fmt::format("word/theme/theme{}.xml", n);
        if (!parts.count(name))
            break;
    }
    parts.emplace(name, std::string(builtin_theme_part()));

    // A relationships or content-types part that does not parse is left as
    // it is: the theme only helps the converter draw the charts.
    const std::string relsName(documentRelsPartName);
    // Without this test add_relationship would create a relationships part that the package did
    // not have.
    if (parts.count(relsName)) {
        try {
            // Targets are relative to the folder of the document, so "word/" is cut off:
            // "word/theme/theme1.xml" becomes "theme/theme1.xml". The id has no number after
            // "rId", which keeps it apart from the generated ones.
            add_relationship(parts, relsName, themeRelationshipType, name.substr(5), "rIdFolioKnitTheme");
        } catch (const ReportException &) {
        }
    }
    try {
        ensure_override_content_type(parts, name, "application/vnd.openxmlformats-officedocument.theme+xml");
    } catch (const ReportException &) {
    }
    return name;
}

// mkdtemp replaces the X characters in `pattern` itself, so the string holds the real path
// afterwards. The folder is new and open to the current user only. It is not removed here; that is
// up to the caller.
std::filesystem::path make_work_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "folioknit-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        fail(ReportError::SaveFailed,
             "cannot create a work folder {}: {}", pattern, std::strerror(errno));
    return std::filesystem::path(pattern);
}

} // namespace folioknit::docx
