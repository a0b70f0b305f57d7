/*
 * Answers bookmark lookups from a map that is filled on demand: the first lookup after
 * invalidate() walks the document, later ones only read the map.
 */
#include "BookmarkIndex.h"

#include "DocxFields.h"

#include <cstring>

namespace folioknit::docx {

// The document is read only while the index is invalid. The returned reference must not be kept
// across invalidate(), which clears the map.
const std::vector<pugi::xml_node> &BookmarkIndex::starts(const pugi::xml_document &document, const std::string &name)
{
    static const std::vector<pugi::xml_node> none;
    if (!m_valid)
        rebuild(document);
    const auto it = m_starts.find(name);
    return it == m_starts.end() ? none : it->second;
}

void BookmarkIndex::invalidate()
{
    m_valid = false;
    m_starts.clear();
}

void BookmarkIndex::rebuild(const pugi::xml_document &document)
{
    m_starts.clear();
    // One walk over the whole document.
    for_each_descendant(document, [&](pugi::xml_node node) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "w:bookmarkStart") == 0) {
            const pugi::xml_attribute name = node.attribute("w:name");
            if (name)
                m_starts[name.value()].push_back(node);
        }
    });
    m_valid = true;
}

} // namespace folioknit::docx
