#pragma once

// Builds small DOCX packages in code for the merger's tests, and crafts raw
// zip archives for the cases libzip will not write (bad CRCs, lying sizes,
// duplicate names, hostile names).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fktest {

using Parts = std::map<std::string, std::string>;

// The namespace declarations a WordprocessingML part needs.
extern const char *const wordNamespaces;

// <w:r><w:t xml:space="preserve">text</w:t></w:r>; the text is escaped.
std::string run(const std::string &text);
// A paragraph of the given inner XML.
std::string paragraph(const std::string &inner);
// w:bookmarkStart, the inner XML, w:bookmarkEnd.
std::string bookmark(int id, const std::string &name, const std::string &inner);
// A table row of cells, each cell one paragraph of the given inner XML.
std::string tableRow(const std::vector<std::string> &cells);
std::string table(const std::string &rows);
// Escapes the five XML special characters, for text and attribute values.
std::string xmlEscape(const std::string &text);

class DocxFixture
{
public:
    // [Content_Types].xml, _rels/.rels, word/document.xml with the body and
    // word/_rels/document.xml.rels (empty).
    static DocxFixture withBody(const std::string &bodyXml);

    DocxFixture &setPart(const std::string &name, const std::string &bytes);
    DocxFixture &removePart(const std::string &name);
    // word/header{n}.xml or word/footer{n}.xml (kind "header"/"footer") with
    // its relationship and content type; inner is the XML inside w:hdr/w:ftr.
    DocxFixture &addHeaderFooter(const std::string &kind, const std::string &fileName, const std::string &inner);
    // An Override in [Content_Types].xml.
    DocxFixture &addOverride(const std::string &partName, const std::string &contentType);
    // A relationship in word/_rels/document.xml.rels.
    DocxFixture &addDocumentRelationship(const std::string &id, const std::string &type, const std::string &target);

    std::string toZip() const;
    // Writes the package as `name` into the folder and returns the path.
    std::string writeTo(const std::string &folder, const std::string &name) const;

    Parts parts;
};

// Every file entry of a zip (no limits, raw names); empty map when unreadable.
Parts readZip(const std::string &path);
Parts readZipBytes(const std::string &bytes);
void writeFile(const std::string &path, const std::string &bytes);

struct RawEntry
{
    RawEntry(std::string entryName, std::string entryData, std::uint16_t entryMethod = 0,
             std::optional<std::uint32_t> entryCrc = std::nullopt,
             std::optional<std::uint32_t> declaredCompressed = std::nullopt,
             std::optional<std::uint32_t> declaredUncompressed = std::nullopt)
        : name(std::move(entryName)), data(std::move(entryData)), method(entryMethod), crc(entryCrc),
          compressedSize(declaredCompressed), uncompressedSize(declaredUncompressed)
    {
    }

    std::string name;
    std::string data;                     // stored as is
    std::uint16_t method = 0;             // 0 stored; 8 claims deflate
    std::optional<std::uint32_t> crc;     // default: the real CRC
    std::optional<std::uint32_t> compressedSize;
    std::optional<std::uint32_t> uncompressedSize;
};

// A zip archive exactly as described, without any checks.
std::string craftZip(const std::vector<RawEntry> &entries);

} // namespace fktest
