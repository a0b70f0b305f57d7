#pragma once

// Tree walks over WordprocessingML and the replacement of literal text
// fields, which Word may split over several runs. All walks are iterative, so
// a deeply nested template cannot exhaust the stack.

#include "folioknit_global.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folioknit::docx {

// The node after `node` in document order (pre-order, depth first) without
// leaving `container`; null after the last. The one walk of the merger: it
// needs no stack, so a deeply nested document cannot exhaust it.
FOLIOKNIT_AUTOTEST_EXPORT pugi::xml_node next_in_document_order(pugi::xml_node node, pugi::xml_node container);

// Calls visit(node) for every node below the root, in document order.
template<typename Visit>
void for_each_descendant(pugi::xml_node root, Visit visit)
{
    for (pugi::xml_node node = root.first_child(); node; node = next_in_document_order(node, root))
        visit(node);
}

// Every w:t element below the node (the node itself excluded), in document order.
FOLIOKNIT_AUTOTEST_EXPORT std::vector<pugi::xml_node> collect_text_descendants(pugi::xml_node node);

// The w:t elements after the bookmark start up to its w:bookmarkEnd (same
// w:id) inside the enclosing w:body, or to the end of the body. The walk
// starts at the bookmark, so it costs the size of the range, not of the body.
FOLIOKNIT_AUTOTEST_EXPORT std::vector<pugi::xml_node> collect_text_nodes_in_bookmark(pugi::xml_node start);

// Removes every w:bookmarkStart and w:bookmarkEnd below the node.
FOLIOKNIT_AUTOTEST_EXPORT void strip_bookmarks(pugi::xml_node node);

// Occurrences [begin, end) of the field in the text. A braced field ({Name})
// matches literally; a bare field does not match where it stands between
// "{" and "}". An empty field has no occurrences.
FOLIOKNIT_AUTOTEST_EXPORT std::vector<std::pair<std::size_t, std::size_t>>
find_field_occurrences(std::string_view text, std::string_view field);

// Replaces every occurrence of the field in the concatenated text of the
// elements with the value: the value lands in the element where the
// occurrence begins, the rest of the occurrence is removed from later
// elements. Returns whether anything was replaced.
FOLIOKNIT_AUTOTEST_EXPORT bool replace_field_in_runs(const std::vector<pugi::xml_node> &elements,
                                                     std::string_view field, std::string_view value);

} // namespace folioknit::docx
