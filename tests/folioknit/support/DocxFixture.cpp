#include "DocxFixture.h"

#include <zip.h>
#include <zlib.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace fktest {

const char *const wordNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
    "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"";

std::string xmlEscape(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string run(const std::string &text)
{
    return "<w:r><w:t xml:space=\"preserve\">" + xmlEscape(text) + "</w:t></w:r>";
}

std::string paragraph(const std::string &inner)
{
    return "<w:p>" + inner + "</w:p>";
}

// The start and end markers are paired by the id, not by the name, so two bookmarks in one
// document need different ids. The inner XML is inserted unescaped.
std::string bookmark(int id, const std::string &name, const std::string &inner)
{
    const std::string sid = std::to_string(id);
    return "<w:bookmarkStart w:id=\"" + sid + "\" w:name=\"" + xmlEscape(name) + "\"/>" + inner
        + "<w:bookmarkEnd w:id=\"" + sid + "\"/>";
}

std::string tableRow(const std::vector<std::string> &cells)
{
    std::string out = "<w:tr>";
    // The cell content is wrapped in a paragraph here, so callers pass runs and not whole
    // paragraphs.
    for (const std::string &cell : cells)
        out += "<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>" + paragraph(cell) + "</w:tc>";
    return out + "</w:tr>";
}

std::string table(const std::string &rows)
{
    return "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/>"
           "</w:tblGrid>" + rows + "</w:tbl>";
}

DocxFixture DocxFixture::withBody(const std::string &bodyXml)
{
    DocxFixture f;
    f.parts["[Content_Types].xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>";
    f.parts["_rels/.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    f.parts["word/_rels/document.xml.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>";
    // bodyXml goes in as raw markup before the section properties, which have to be the last child
    // of w:body.
    f.parts["word/document.xml"] = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")
        + "<w:document " + wordNamespaces + "><w:body>" + bodyXml
        + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>";
    return f;
}

DocxFixture &DocxFixture::setPart(const std::string &name, const std::string &bytes)
{
    parts[name] = bytes;
    return *this;
}

DocxFixture &DocxFixture::removePart(const std::string &name)
{
    parts.erase(name);
    return *this;
}

namespace {

// Searches from the end, so the new element lands after those added earlier and just inside the
// root. When the closing tag is absent, as in a part that was removed or replaced by other text,
// it throws instead of leaving the package without the entry.
void insertBefore(std::string &xml, const std::string &closing, const std::string &text)
{
    const auto at = xml.rfind(closing);
    if (at == std::string::npos)
        throw std::logic_error("fixture part lacks " + closing);
    xml.insert(at, text);
}

} // namespace

DocxFixture &DocxFixture::addOverride(const std::string &partName, const std::string &contentType)
{
    insertBefore(parts["[Content_Types].xml"], "</Types>",
                 "<Override PartName=\"/" + partName + "\" ContentType=\"" + contentType + "\"/>");
    return *this;
}

DocxFixture &DocxFixture::addDocumentRelationship(const std::string &id, const std::string &type,
                                                  const std::string &target)
{
    insertBefore(parts["word/_rels/document.xml.rels"], "</Relationships>",
                 "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"/>");
    return *this;
}

DocxFixture &DocxFixture::addHeaderFooter(const std::string &kind, const std::string &fileName,
                                          const std::string &inner)
{
    // kind must be exactly "header" or "footer": it chooses the root element here and is also
    // pasted into the content type and the relationship type below.
    const std::string root = kind == "header" ? "w:hdr" : "w:ftr";
    parts["word/" + fileName] = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><") + root
        + " " + wordNamespaces + ">" + inner + "</" + root + ">";
    addOverride("word/" + fileName,
                "application/vnd.openxmlformats-officedocument.wordprocessingml." + kind + "+xml");
    // The counter is shared by all fixtures in the process, so ids do not repeat but depend on
    // earlier calls: the first is rId100, the next rId101, even on another fixture. Tests should
    // not expect a certain number.
    static int next = 100;
    addDocumentRelationship("rId" + std::to_string(next++),
                            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + kind, fileName);
    return *this;
}

std::string DocxFixture::toZip() const
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // The archive takes over the source and zip_close releases it. This extra reference keeps the
    // buffer alive so the finished zip can be read from it afterwards.
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto &[name, bytes] : parts) {
        // The final 0 means that libzip borrows the bytes and does not free them. They are read
        // during zip_close, so the parts must stay unchanged until then.
        zip_source_t *s = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_file_add(archive, name.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    }
    // Compression and writing happen here, not in zip_file_add, so the buffer holds no archive
    // before this call succeeds.
    if (zip_close(archive) != 0)
        throw std::runtime_error("fixture zip_close failed");
    zip_stat_t st;
    zip_stat_init(&st);
    zip_source_stat(buffer, &st);
    std::string out(st.size, '\0');
    zip_source_open(buffer);
    zip_source_read(buffer, out.data(), st.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

std::string DocxFixture::writeTo(const std::string &folder, const std::string &name) const
{
    const std::string path = folder + "/" + name;
    writeFile(path, toZip());
    return path;
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A failed open also sets the stream's fail state, so this one check covers a path that cannot
    // be opened as well as a failed write.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

namespace {

// Takes ownership of the archive and closes it. Entries that cannot be described or opened are
// left out of the result, so a missing key can mean an unreadable entry.
Parts readArchive(zip_t *archive)
{
    Parts parts;
    const zip_int64_t n = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Raw encoding returns the name bytes as stored, without conversion, so tests can look up
        // unusual names exactly.
        if (zip_stat_index(archive, i, ZIP_FL_ENC_RAW, &st) != 0)
            continue;
        std::string name = st.name;
        // A trailing slash marks a folder entry, which has no content to compare.
        if (!name.empty() && name.back() == '/')
            continue;
        std::string data(st.size, '\0');
        zip_file_t *f = zip_fopen_index(archive, i, 0);
        if (!f)
            continue;
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        // emplace does not overwrite, so of several entries with one name the first that can be
        // opened wins.
        parts.emplace(name, data);
    }
    // Closes the archive without writing anything back.
    zip_discard(archive);
    return parts;
}

} // namespace

Parts readZip(const std::string &path)
{
    int code = 0;
    zip_t *archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    return archive ? readArchive(archive) : Parts{};
}

Parts readZipBytes(const std::string &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The source borrows the caller's bytes. That works because readArchive closes the archive
    // before this function returns.
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        // Opening hands the source to the archive only on success, so after a failed open it still
        // has to be freed here.
        if (source)
            zip_source_free(source);
        return {};
    }
    return readArchive(archive);
}

namespace {

// Writes the low byte first, as zip requires: 0x1234 becomes 34 12. Bits above the lower 16 are
// dropped.
void put16(std::string &out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void put32(std::string &out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

} // namespace

// Local headers with their data go straight to the output while the central directory grows beside
// it, because the directory must follow the last entry. One entry named "a" with data "hi" gives
// 30+1+2 bytes, then 46+1 for its directory record and 22 for the end record, 102 in all.
std::string craftZip(const std::vector<RawEntry> &entries)
{
    std::string out;
    std::string central;
    for (const RawEntry &e : entries) {
        // Taken before the local header is written, since the directory record must point at the
        // header's start. After the 33-byte entry above, the next offset is 33.
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t realCrc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(e.data.data()), e.data.size()));
        // A declared value replaces the real one in both the local and the central header, so the
        // two agree with each other even where they contradict the data.
        const std::uint32_t crc = e.crc.value_or(realCrc);
        const std::uint32_t csize = e.compressedSize.value_or(static_cast<std::uint32_t>(e.data.size()));
        const std::uint32_t usize = e.uncompressedSize.value_or(static_cast<std::uint32_t>(e.data.size()));

        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, e.method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        put32(out, csize);
        put32(out, usize);
        put16(out, static_cast<std::uint32_t>(e.name.size()));
        put16(out, 0);
        out += e.name;
        // The data is copied unchanged whatever e.method says; no compression takes place.
        out += e.data;

        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, 0);
        put16(central, e.method);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, csize);
        put32(central, usize);
        put16(central, static_cast<std::uint32_t>(e.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central += e.name;
    }
    // Must be measured before the directory is appended, because the end record stores where the
    // directory begins.
    const std::uint32_t cdOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, cdOffset);
    put16(out, 0);
    return out;
}

} // namespace fktest
