/*
 * Examines a package held as a map of part names to bytes and returns its problems as text, with
 * an empty list meaning that none was found. checkPackage goes over the parts in passes:
 * well-formedness, content types, relationships and drawing ids. It collects findings instead of
 * stopping at the first, except when the content types part is absent. The passes after the first
 * skip XML that does not parse, since that has been reported already. checkPackageFile puts
 * reading the zip in front, and joinProblems makes one message of the list.
 */
#include "PackageChecker.h"

#include <TextUtil.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace fktest {

namespace {

std::string lower(const std::string &s)
{
    return folioknit::docx::ascii_lowered(s);
}

bool endsWith(const std::string &s, const std::string &suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Recovery mode is not requested, so malformed input yields null instead of a repaired tree. The
// flags also forbid network access and keep libxml2 from printing its own messages. The caller
// frees the document.
xmlDocPtr parseStrict(const std::string &bytes)
{
    return xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

// A missing attribute and an empty one both come back as an empty string; hasAttr tells them
// apart. libxml2 allocates the value, so it is copied and then released, and xmlFree accepts null.
std::string attr(xmlNodePtr node, const char *name)
{
    xmlChar *v = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    std::string out = v ? reinterpret_cast<const char *>(v) : "";
    xmlFree(v);
    return out;
}

bool hasAttr(xmlNodePtr node, const char *name)
{
    return xmlHasProp(node, reinterpret_cast<const xmlChar *>(name)) != nullptr;
}

// Visits the node, its following siblings and all their descendants in document order, calling f
// on a parent before its children. A null node ends the walk at once.
template<typename F>
void forEachElement(xmlNodePtr node, F f)
{
    for (xmlNodePtr n = node; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            f(n);
            forEachElement(n->children, f);
        }
    }
}

// Resolves a relationship target independently of the library under test.
std::string resolve(const std::string &source, const std::string &target)
{
    std::string joined;
    if (!target.empty() && target[0] == '/')
        joined = target.substr(1);
    else
        joined = source.substr(0, source.rfind('/') + 1) + target;
    // Normalizes segment by segment: from word/document.xml the target ../media/a.png joins to
    // word/../media/a.png, the .. removes word, and media/a.png remains. Empty and "." segments
    // are dropped.
    std::vector<std::string> segs;
    std::size_t b = 0;
    while (b <= joined.size()) {
        std::size_t e = joined.find('/', b);
        if (e == std::string::npos)
            e = joined.size();
        std::string s = joined.substr(b, e - b);
        if (s == "..") {
            // Climbing above the package root gives an empty result, which checkPackage reports as
            // unresolved.
            if (segs.empty())
                return "";
            segs.pop_back();
        } else if (!s.empty() && s != ".") {
            segs.push_back(s);
        }
        b = e + 1;
    }
    std::string out;
    for (const auto &s : segs)
        out += (out.empty() ? "" : "/") + s;
    return out;
}

} // namespace

bool isStrictXml(const std::string &bytes)
{
    xmlDocPtr doc = parseStrict(bytes);
    xmlFreeDoc(doc);
    return doc != nullptr;
}

std::vector<std::string> checkPackage(const Parts &parts)
{
    std::vector<std::string> problems;
    for (const auto &[name, bytes] : parts) {
        if ((endsWith(name, ".xml") || endsWith(name, ".rels")) && !isStrictXml(bytes))
            problems.push_back(name + ": not well-formed XML");
    }

    const auto types = parts.find("[Content_Types].xml");
    if (types == parts.end()) {
        problems.push_back("[Content_Types].xml missing");
        // Without this part nearly every other one would be reported as untyped, so the remaining
        // passes are left out.
        return problems;
    }
    std::set<std::string> defaults;
    std::set<std::string> overrides;
    if (xmlDocPtr doc = parseStrict(types->second)) {
        forEachElement(xmlDocGetRootElement(doc), [&](xmlNodePtr n) {
            if (std::strcmp(reinterpret_cast<const char *>(n->name), "Default") == 0) {
                // Extensions are lowered before the insert, so XML and xml count as the same one.
                if (!defaults.insert(lower(attr(n, "Extension"))).second)
                    problems.push_back("second Default for extension " + attr(n, "Extension"));
            } else if (std::strcmp(reinterpret_cast<const char *>(n->name), "Override") == 0) {
                overrides.insert(lower(attr(n, "PartName")));
            }
        });
        xmlFreeDoc(doc);
    }
    for (const auto &entry : parts) {
        const std::string &name = entry.first;
        if (name == "[Content_Types].xml")
            continue;
        const std::size_t dot = name.rfind('.');
        const std::string ext = dot == std::string::npos ? "" : lower(name.substr(dot + 1));
        // An Override for the exact part or a Default for its extension is enough. PartName starts
        // with a slash while the map's keys do not, hence the added one.
        if (!overrides.count(lower("/" + name)) && !defaults.count(ext))
            problems.push_back(name + ": no content type");
    }

    for (const auto &[name, bytes] : parts) {
        if (!endsWith(name, ".rels"))
            continue;
        // a/_rels/b.xml.rels describes a/b.xml; _rels/.rels the package.
        const std::size_t relsAt = name.rfind("_rels/");
        const std::string folder = name.substr(0, relsAt);
        // Cuts off the 6 characters of _rels/ and the 5 of .rels. For word/_rels/document.xml.rels
        // that leaves document.xml, and the source is word/document.xml; for _rels/.rels both
        // pieces are empty.
        const std::string file = name.substr(relsAt + 6, name.size() - relsAt - 6 - 5);
        const std::string source = folder + file;
        xmlDocPtr doc = parseStrict(bytes);
        if (!doc)
            continue;
        std::set<std::string> ids;
        forEachElement(xmlDocGetRootElement(doc), [&](xmlNodePtr n) {
            if (std::strcmp(reinterpret_cast<const char *>(n->name), "Relationship") != 0)
                return;
            if (!ids.insert(attr(n, "Id")).second)
                problems.push_back(name + ": duplicate relationship id " + attr(n, "Id"));
            // External targets lie outside the package, so there is no part to look for. Their ids
            // have still been checked above.
            if (hasAttr(n, "TargetMode") && attr(n, "TargetMode") == "External")
                return;
            const std::string target = resolve(source, attr(n, "Target"));
            if (target.empty() || !parts.count(target))
                problems.push_back(name + ": target " + attr(n, "Target") + " does not resolve");
        });
        xmlFreeDoc(doc);
    }

    // Drawing ids are unique across the body, the headers and the footers.
    std::set<std::string> drawingIds;
    for (const auto &[name, bytes] : parts) {
        const bool story = name == "word/document.xml"
            || ((name.rfind("word/header", 0) == 0 || name.rfind("word/footer", 0) == 0) && endsWith(name, ".xml"));
        if (!story)
            continue;
        if (xmlDocPtr d = parseStrict(bytes)) {
            forEachElement(xmlDocGetRootElement(d), [&, &name = name](xmlNodePtr n) {
                // libxml2 keeps the prefix apart from the local name, so this matches wp:docPr
                // under whatever prefix. The set outlives the loop over parts, which is how a
                // header's id can clash with one in the body.
                if (std::strcmp(reinterpret_cast<const char *>(n->name), "docPr") == 0
                    && !drawingIds.insert(attr(n, "id")).second)
                    problems.push_back(name + ": duplicate docPr id " + attr(n, "id"));
            });
            xmlFreeDoc(d);
        }
    }
    return problems;
}

std::vector<std::string> checkPackageFile(const std::string &path)
{
    const Parts parts = readZip(path);
    // An archive that opens but holds no file entries also ends up here.
    if (parts.empty())
        return {path + ": not a readable zip archive"};
    return checkPackage(parts);
}

std::string joinProblems(const std::vector<std::string> &problems)
{
    std::string out;
    for (const auto &p : problems)
        out += p + "\n";
    return out;
}

} // namespace fktest
