/*
 * Replaces the direct runs of a bookmarked paragraph with an inline picture and adds what the
 * package needs to show it. set_image drives the rest: it finds the paragraph, has the file turned
 * into PNG, works out one scale for both sides, and then stores the picture as a part with its
 * relationship and content type. Only after that is the drawing XML built, parsed and put into the
 * paragraph. Drawing ids come from a counter shared by the process, combined with a floor kept in
 * each merger.
 */
#include "ImagePlacement.h"

#include "DocxFields.h"
#include "DocxMerger.h"
#include "ImageCodec.h"
#include "ReportException.h"
#include "TextUtil.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace folioknit::docx {

namespace {

constexpr std::string_view kImageRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// 914400 EMU to the inch at 96 pixels to the inch gives 9525.
constexpr std::int64_t kEmuPerPixel = 9525;
// At scale 1, a side longer than 37795 pixels reaches this limit.
constexpr std::int64_t kMaxExtentEmu = 360000000;

std::atomic<std::int32_t> drawingIdCounter{1000};

} // namespace

// A bound of 0 means unset. Both sizes must be above zero because they are divisors; set_image
// checks that before calling. For a 400×200 picture, maxWidth 200 gives 0.5, while minWidth 800
// gives 2.0.
double image_scale(std::int64_t width, std::int64_t height, const ImageSize &bounds)
{
    const double w = double(width);
    const double h = double(height);
    double maxScale = std::numeric_limits<double>::infinity();
    if (bounds.maxWidth != 0)
        maxScale = std::min(maxScale, bounds.maxWidth / w);
    if (bounds.maxHeight != 0)
        maxScale = std::min(maxScale, bounds.maxHeight / h);
    double minScale = 0.0;
    if (bounds.minWidth != 0)
        minScale = std::max(minScale, bounds.minWidth / w);
    if (bounds.minHeight != 0)
        minScale = std::max(minScale, bounds.minHeight / h);
    if (minScale > maxScale)
        fail(ReportError::InvalidField,
             "ImageSize bounds have empty feasible range: min scale {:.4f} > max scale {:.4f} for a "
             "{}×{} image",
             minScale, maxScale, width, height);
    // When the minimum scale is 1 or less, the natural size already meets it, and the check above
    // ensures that shrinking to maxScale cannot go below it.
    return minScale > 1.0 ? minScale : std::min(maxScale, 1.0);
}

std::int64_t image_extent_emu(std::int64_t pixels, double scale)
{
    // Clamp before converting, so that no value reaches llround out of range.
    const double emu = double(pixels) * scale * double(kEmuPerPixel);
    // The negated comparison also catches NaN, which would pass a plain "emu >= limit" test and
    // reach llround.
    if (!(emu < double(kMaxExtentEmu)))
        return kMaxExtentEmu;
    const std::int64_t rounded = std::llround(emu);
    return rounded <= 0 ? kEmuPerPixel : rounded;
}

std::string allocate_image_part_name(const PartMap &parts)
{
    // Holds lowered names, so an existing "word/media/Image1.PNG" blocks image1.png. The extension
    // counts too: image1.jpeg leaves image1.png free.
    std::unordered_set<std::string> taken;
    for (const auto &entry : parts) {
        if (ascii_istarts_with(entry.first, "word/media/"))
            taken.insert(ascii_lowered(entry.first));
    }
    for (int n = 1; n <= 9999; ++n) {
        std::string name = fmt::format("word/media/image{}.{}", n, "png");
        if (!taken.count(name))
            return name;
    }
    fail(ReportError::SaveFailed, "unable to allocate a free image part name");
}

std::int32_t next_drawing_id()
{
    // fetch_add returns the value before the addition, hence the + 1. Relaxed order is enough
    // because the ids only have to differ; no other data is handed over through the counter.
    return drawingIdCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::int64_t highest_drawing_id(const pugi::xml_document &document, const PartMap &parts)
{
    std::int64_t highest = 0;
    const auto visit = [&](pugi::xml_node node) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "wp:docPr") == 0)
            highest = std::max<std::int64_t>(highest, node.attribute("id").as_llong());
    };
    for_each_descendant(document, visit);
    for (const auto &[name, bytes] : parts) {
        const bool headerOrFooter =
            is_header_or_footer_part(name, "word/header") || is_header_or_footer_part(name, "word/footer");
        // A cheap text search that spares parsing headers and footers without any drawing
        // properties. A part that fails to parse adds nothing to the result.
        if (!headerOrFooter || bytes.find("docPr") == std::string::npos)
            continue;
        pugi::xml_document part;
        if (parse_part(part, bytes))
            for_each_descendant(part, visit);
    }
    return highest;
}

// The fragment declares the wp, a, pic and r prefixes itself, but w must already be declared in
// the document that receives it. The size is written twice, for the inline frame and for the
// picture shape, and both must agree.
std::string build_drawing_xml(std::int64_t drawingId, const std::string &relationshipId, std::int64_t cx,
                              std::int64_t cy)
{
    // Only numbers and generated ids go into this text, never caller input.
    return fmt::format(
        R"(<w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0" )"
        R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing">)"
        R"(<wp:extent cx="{cx}" cy="{cy}"/><wp:effectExtent l="0" t="0" r="0" b="0"/>)"
        R"(<wp:docPr id="{id}" name="Picture {id}"/>)"
        R"(<wp:cNvGraphicFramePr><a:graphicFrameLocks )"
        R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" noChangeAspect="1"/>)"
        R"(</wp:cNvGraphicFramePr>)"
        R"(<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">)"
        R"(<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
        R"(<pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture">)"
        R"(<pic:nvPicPr><pic:cNvPr id="{id}" name="Picture {id}"/><pic:cNvPicPr/></pic:nvPicPr>)"
        R"(<pic:blipFill><a:blip )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" r:embed="{rid}"/>)"
        R"(<a:stretch><a:fillRect/></a:stretch></pic:blipFill>)"
        R"(<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm>)"
        R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>)"
        R"(</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>)",
        fmt::arg("cx", cx), fmt::arg("cy", cy), fmt::arg("id", drawingId), fmt::arg("rid", relationshipId));
}

void set_image(DocxMerger &merger, const std::string &bookmark, const std::filesystem::path &imageFile,
               const ImageSize &bounds)
{
    merger.require_loaded("setImage");
    const std::vector<pugi::xml_node> starts = merger.find_bookmark_starts(bookmark);
    if (starts.empty())
        fail(ReportError::InvalidBookmark, "bookmark not found: {}", bookmark);
    const pugi::xml_node start = starts.front();
    pugi::xml_node paragraph = start.parent();
    while (paragraph && std::strcmp(paragraph.name(), "w:p") != 0)
        paragraph = paragraph.parent();
    if (!paragraph)
        fail(ReportError::InvalidBookmark,
             "bookmark '{}' is not inside a <w:p> paragraph — setImage requires a paragraph-scoped "
             "bookmark",
             bookmark);

    // Decoding comes before the first change to the parts, so a picture that is refused leaves no
    // orphaned part or relationship behind.
    DecodedImage image = load_image_as_png(imageFile);
    if (image.width <= 0 || image.height <= 0)
        fail(ReportError::CantCopyDocxTemplate, "image has zero dimensions");
    const double scale = image_scale(image.width, image.height, bounds);

    const std::string partName = allocate_image_part_name(merger.parts);
    merger.parts[partName] = std::move(image.png);
    // Targets are relative to the folder of the main document, so substr(5) drops "word/" and
    // leaves, for example, "media/image1.png".
    const std::string relationshipId =
        add_relationship(merger.parts, std::string(documentRelsPartName), kImageRelationshipType, partName.substr(5));
    ensure_default_content_type(merger.parts, "png", "image/png");

    const std::int64_t cx = image_extent_emu(image.width, scale);
    const std::int64_t cy = image_extent_emu(image.height, scale);
    // The counter of the process, but above every id that the package holds.
    const std::int64_t drawingId = std::max<std::int64_t>(next_drawing_id(), merger.drawingIdFloor + 1);
    if (drawingId > std::int64_t(std::numeric_limits<std::uint32_t>::max()))
        fail(ReportError::SaveFailed, "no free drawing id left: the document already uses id {}", merger.drawingIdFloor);
    // Raising the floor keeps later pictures in this merger distinct: from a floor of 5000 they
    // get 5001, then 5002, even while the process counter is still near 1001.
    merger.drawingIdFloor = drawingId;

    // Parsed in a document of its own before any run is removed, so a failure here cannot leave
    // the paragraph emptied.
    pugi::xml_document drawing;
    const pugi::xml_parse_result parsed = drawing.load_string(build_drawing_xml(drawingId, relationshipId, cx, cy).c_str());
    if (!parsed)
        fail(ReportError::SaveFailed, "internal: failed to parse drawing XML: {}", parsed.description());

    // Only direct child runs go; paragraph properties and runs nested in other elements stay. The
    // next run is fetched first because a removed node can no longer be asked for its sibling.
    for (pugi::xml_node run = paragraph.child("w:r"); run;) {
        pugi::xml_node next = run.next_sibling("w:r");
        paragraph.remove_child(run);
        run = next;
    }

    // Stays null when the start has no w:id or when no later sibling closes it, as with a bookmark
    // that ends in another paragraph.
    pugi::xml_node end;
    if (const pugi::xml_attribute id = start.attribute("w:id")) {
        for (pugi::xml_node sibling = start; sibling; sibling = sibling.next_sibling()) {
            if (std::strcmp(sibling.name(), "w:bookmarkEnd") == 0
                && std::strcmp(sibling.attribute("w:id").value(), id.value()) == 0) {
                end = sibling;
                break;
            }
        }
    }
    // The start may sit deeper than the paragraph (in a hyperlink, say); the
    // run then goes directly after the paragraph's child that holds it.
    pugi::xml_node anchor = start;
    while (anchor.parent() != paragraph)
        anchor = anchor.parent();
    // Inserting before the end marker keeps the picture inside the bookmark.
    pugi::xml_node run = end && end.parent() == paragraph ? paragraph.insert_child_before("w:r", end)
                                                          : paragraph.insert_child_after("w:r", anchor);
    // append_copy makes a deep copy, so the run does not depend on the temporary drawing document.
    run.append_copy(drawing.first_child());
    merger.invalidate_bookmarks();
}

} // namespace folioknit::docx
