#pragma once

#include "folioknit_global.h"

#include <pugixml.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace folioknit::docx {

// The w:bookmarkStart elements of a document by name, in document order.
// Built by one walk over the document on first use after a load, so that
// filling N fields costs O(N) lookups instead of N walks over the body.
// Whoever removes or inserts elements that may hold bookmarks (table rows,
// paragraph runs) must call invalidate(); the next lookup rebuilds.
class FOLIOKNIT_AUTOTEST_EXPORT BookmarkIndex
{
public:
    const std::vector<pugi::xml_node> &starts(const pugi::xml_document &document, const std::string &name);
    void invalidate();

private:
    void rebuild(const pugi::xml_document &document);

    std::unordered_map<std::string, std::vector<pugi::xml_node>> m_starts;
    bool m_valid = false;
};

} // namespace folioknit::docx
