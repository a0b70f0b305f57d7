/*
 * Walks WordprocessingML trees and replaces literal fields whose text may be spread over several
 * w:t elements. The collecting functions gather w:t elements in document order from a subtree or a
 * bookmark's range. replace_field_in_runs() joins their text, has find_field_occurrences() locate
 * the field in the joined string, and writes the result back to the elements concerned. The node
 * handles refer into the caller's document, so editing through them edits the tree, and they must
 * not be used after their node is removed.
 */
#include "DocxFields.h"

#include <algorithm>
#include <cstring>

namespace folioknit::docx {

namespace {

bool is_element(pugi::xml_node node, const char *name)
{
    // The prefix is compared as text, so an element bound to the same namespace under another
    // prefix does not match. A null node has another type and gives false.
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

} // namespace

pugi::xml_node next_in_document_order(pugi::xml_node node, pugi::xml_node container)
{
    if (node.first_child())
        return node.first_child();
    // Climbs until an ancestor has a next sibling, and stops at the container so that its own
    // siblings are not visited. For a container holding B, with child C, and then D, the order is
    // B, C, D, null.
    while (node && node != container) {
        if (node.next_sibling())
            return node.next_sibling();
        node = node.parent();
    }
    return {};
}

std::vector<pugi::xml_node> collect_text_descendants(pugi::xml_node node)
{
    std::vector<pugi::xml_node> out;
    for_each_descendant(node, [&](pugi::xml_node n) {
        if (is_element(n, "w:t"))
            out.push_back(n);
    });
    return out;
}

std::vector<pugi::xml_node> collect_text_nodes_in_bookmark(pugi::xml_node start)
{
    std::vector<pugi::xml_node> out;
    const std::string_view id = start.attribute("w:id").value();

    pugi::xml_node container = start.parent();
    // Without an enclosing w:body the climb ends at the topmost node, and the whole tree bounds
    // the walk.
    while (container && !is_element(container, "w:body") && container.parent())
        container = container.parent();
    if (!container)
        return out;

    // Starting at the bookmark is the same walk as starting at the top of the
    // body and skipping everything before the bookmark, only cheaper.
    for (pugi::xml_node n = next_in_document_order(start, container); n; n = next_in_document_order(n, container)) {
        // Ends of other bookmarks are passed over, so nested or overlapping bookmarks do not cut
        // the range short.
        if (is_element(n, "w:bookmarkEnd") && id == n.attribute("w:id").value())
            break;
        if (is_element(n, "w:t"))
            out.push_back(n);
    }
    return out;
}

void strip_bookmarks(pugi::xml_node node)
{
    // Collected first and removed afterwards: the walk finds its next node from the current one,
    // which must still be in the tree.
    std::vector<pugi::xml_node> marks;
    for_each_descendant(node, [&](pugi::xml_node n) {
        if (is_element(n, "w:bookmarkStart") || is_element(n, "w:bookmarkEnd"))
            marks.push_back(n);
    });
    for (pugi::xml_node mark : marks)
        mark.parent().remove_child(mark);
}

std::vector<std::pair<std::size_t, std::size_t>> find_field_occurrences(std::string_view text, std::string_view field)
{
    std::vector<std::pair<std::size_t, std::size_t>> out;
    // An empty field would match everywhere without advancing: not found.
    if (field.empty())
        return out;
    const bool braced = field.size() >= 2 && field.front() == '{' && field.back() == '}';
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t p = text.find(field, from);
        if (p == std::string_view::npos)
            break;
        const std::size_t end = p + field.size();
        // For the bare field "Name" in "{Name} Name", the hit at 1 stands between braces and is
        // skipped, and [7, 11) is returned.
        const bool enclosed = p > 0 && text[p - 1] == '{' && end < text.size() && text[end] == '}';
        if (!braced && enclosed) {
            // Goes on one character later, not after the hit, so that an overlapping match is not
            // missed. Accepted hits are left behind as a whole, so results never overlap.
            from = p + 1;
            continue;
        }
        out.emplace_back(p, end);
        from = end;
    }
    return out;
}

bool replace_field_in_runs(const std::vector<pugi::xml_node> &elements, std::string_view field, std::string_view value)
{
    if (elements.empty())
        return false;

    std::vector<std::string> texts;
    // Offset of each element's text in the joined string. "Dear {Na" and "me}, hi" start at 0 and
    // 8, and {Name} is found at [5, 11).
    std::vector<std::size_t> starts;
    texts.reserve(elements.size());
    starts.reserve(elements.size());
    std::string all;
    for (pugi::xml_node element : elements) {
        starts.push_back(all.size());
        texts.emplace_back(element.text().get());
        all += texts.back();
    }

    // Found once, before anything is written, so a value that contains the field is not replaced
    // again.
    const auto occurrences = find_field_occurrences(all, field);
    if (occurrences.empty())
        return false;

    for (std::size_t i = 0; i < elements.size(); ++i) {
        const std::string &own = texts[i];
        const std::size_t start = starts[i];
        const std::size_t end = start + own.size();
        // Position in the joined string up to which this element's text is dealt with. With the
        // value "Ann", the first element of the example becomes "Dear Ann"; in the second the
        // cursor moves from 8 to 11, which leaves ", hi".
        std::size_t cursor = start;
        bool changed = false;
        std::string out;
        for (const auto &[begin, finish] : occurrences) {
            if (finish <= start)
                continue;
            if (begin >= end)
                break;
            changed = true;
            if (begin > cursor)
                out.append(own, cursor - start, begin - cursor);
            // False in an element that the occurrence merely continues into; there its characters
            // are dropped without adding the value again.
            if (begin >= start)
                out.append(value);
            cursor = std::max(cursor, std::min(finish, end));
        }
        if (!changed)
            continue;
        out.append(own, cursor - start, std::string::npos);
        pugi::xml_node element = elements[i];
        element.text().set(out.c_str());
        // Without xml:space="preserve" Word drops spaces at the ends of a w:t, and the words of
        // neighbouring runs would join.
        if (!out.empty() && (out.front() == ' ' || out.back() == ' ')) {
            pugi::xml_attribute space = element.attribute("xml:space");
            if (!space)
                space = element.append_attribute("xml:space");
            space.set_value("preserve");
        }
    }
    return true;
}

} // namespace folioknit::docx
