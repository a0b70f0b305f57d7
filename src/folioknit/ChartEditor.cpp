/*
 * Edits titles, series names and values of charts in a loaded document, each chart being addressed
 * by a bookmark in its paragraph. The set_chart functions share one path: check the input, let
 * open_chart() find and parse the chart part, change the parsed tree, and write it back with
 * store_chart(). Until that last step the merger's parts are untouched, so a failure on the way
 * leaves the stored chart as it was. Series names and values are changed in the chart's cached
 * data and, where the series refers to cells by a formula, also in the workbook behind it.
 */
#include "ChartEditor.h"

#include "ChartWorkbook.h"
#include "DocxFields.h"
#include "DocxMerger.h"
#include "ReportException.h"
#include "TextUtil.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace folioknit::docx {

namespace {

// Names are compared whole, prefix included. A plot found in neither list is skipped without
// setting any flag, so a series inside it is reported as not found, not as unsupported.
constexpr const char *kCatvalPlots[] = {"c:barChart",    "c:lineChart",    "c:pieChart",    "c:areaChart",
                                        "c:doughnutChart", "c:radarChart", "c:ofPieChart", "c:bar3DChart",
                                        "c:line3DChart",  "c:pie3DChart",  "c:area3DChart"};
constexpr const char *kUnsupportedPlots[] = {"c:scatterChart", "c:bubbleChart", "c:stockChart", "c:surfaceChart",
                                             "c:surface3DChart"};

std::string unsupportedMessage(std::string_view operation)
{
    return fmt::format("chart uses scatter/bubble/stock/surface plot — {} only supports cat/val shapes "
                       "(bar/line/pie/area/radar/doughnut/3D variants)",
                       operation);
}

// A new child goes to the end of the parent, so this fits only where the end is a valid place for
// it.
pugi::xml_node childOrAppend(pugi::xml_node parent, const char *name)
{
    pugi::xml_node child = parent.child(name);
    return child ? child : parent.append_child(name);
}

void setText(pugi::xml_node element, std::string_view text)
{
    // Replace all content, so that a child element or a second text node of
    // the old value cannot survive next to the new one.
    while (element.first_child())
        element.remove_child(element.first_child());
    // The view need not end in a null character, which set_value() relies on, hence the temporary
    // string; pugixml copies the text before it goes.
    element.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

void setAttribute(pugi::xml_node element, const char *name, const char *value)
{
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        attribute = element.append_attribute(name);
    attribute.set_value(value);
}

// Categories may be cached as strings or as numbers; strings are tried first. With neither, the
// result is an empty node, whose children can be looped over without finding anything.
pugi::xml_node categoryCache(pugi::xml_node series)
{
    pugi::xml_node cat = series.child("c:cat");
    if (!cat)
        return {};
    if (pugi::xml_node cache = cat.child("c:strRef").child("c:strCache"))
        return cache;
    return cat.child("c:numRef").child("c:numCache");
}

// The first series named so among the category/value plots, in order, and
// whether an unsupported plot was passed on the way.
struct SeriesLookup
{
    pugi::xml_node series;
    // Covers only plots before the match; it matters when no series was found.
    bool unsupportedSeen = false;
};

// Names need not be unique: the first match in document order wins, and a second series of the
// same name cannot be reached.
SeriesLookup findSeries(pugi::xml_node plotArea, const std::string &name)
{
    SeriesLookup result;
    for (pugi::xml_node plot : plotArea.children()) {
        if (is_unsupported_plot(plot.name())) {
            result.unsupportedSeen = true;
            continue;
        }
        if (!is_catval_plot(plot.name()))
            continue;
        for (pugi::xml_node series : plot.children("c:ser")) {
            if (series_name(series) == name) {
                result.series = series;
                return result;
            }
        }
    }
    return result;
}

// The series, or the failure of the operation: NotImplemented when it may sit
// in a plot that cannot be edited, else InvalidField.
SeriesLookup requireSeries(const ChartDocument &chart, const std::string &name, std::string_view operation)
{
    const SeriesLookup found = findSeries(chart.plotArea, name);
    if (!found.series) {
        if (found.unsupportedSeen)
            fail(ReportError::NotImplemented, unsupportedMessage(operation));
        fail(ReportError::InvalidField, "series '{}' not found in chart '{}'", name, chart.partName);
    }
    return found;
}

// Refuses only if unsupported plots are all that was recognized. A bar chart combined with a
// scatter plot passes, and so does a plot area with no known plot at all.
void requireEditablePlotArea(pugi::xml_node plotArea, std::string_view operation)
{
    const PlotAreaKinds kinds = classify_plot_area(plotArea);
    if (!kinds.catval && kinds.unsupported)
        fail(ReportError::NotImplemented, unsupportedMessage(operation));
}

} // namespace

// Starts at the first child, so the node itself is never the result. An empty node means there is
// no chart below it.
pugi::xml_node find_descendant_chart(pugi::xml_node node)
{
    for (pugi::xml_node current = node.first_child(); current; current = next_in_document_order(current, node)) {
        if (current.type() == pugi::node_element && std::strcmp(current.name(), "c:chart") == 0)
            return current;
    }
    return {};
}

bool is_catval_plot(std::string_view elementName)
{
    for (const char *name : kCatvalPlots)
        if (elementName == name)
            return true;
    return false;
}

bool is_unsupported_plot(std::string_view elementName)
{
    for (const char *name : kUnsupportedPlots)
        if (elementName == name)
            return true;
    return false;
}

PlotAreaKinds classify_plot_area(pugi::xml_node plotArea)
{
    PlotAreaKinds kinds;
    for (pugi::xml_node child : plotArea.children()) {
        kinds.catval = kinds.catval || is_catval_plot(child.name());
        kinds.unsupported = kinds.unsupported || is_unsupported_plot(child.name());
    }
    return kinds;
}

// Follows the chain from bookmark to paragraph, chart element, relationship id and part name. With
// r:id "rId7" and the target "charts/chart1.xml" the result is "word/charts/chart1.xml". A
// bookmark that leads to no chart fails as InvalidBookmark, a broken link after that as
// CantCopyDocxTemplate.
std::string chart_part_for_bookmark(const DocxMerger &merger, const std::string &bookmark)
{
    const std::vector<pugi::xml_node> starts = merger.find_bookmark_starts(bookmark);
    if (starts.empty())
        fail(ReportError::InvalidBookmark, "bookmark not found: {}", bookmark);
    // If several bookmarks share the name, the first one counts. The climb stops at the nearest
    // enclosing paragraph, or with an empty node above the root when the bookmark stands between
    // paragraphs.
    pugi::xml_node paragraph = starts.front().parent();
    while (paragraph && std::strcmp(paragraph.name(), "w:p") != 0)
        paragraph = paragraph.parent();
    if (!paragraph)
        fail(ReportError::InvalidBookmark, "bookmark '{}' is not inside a <w:p> paragraph", bookmark);
    const pugi::xml_node chart = find_descendant_chart(paragraph);
    if (!chart)
        fail(ReportError::InvalidBookmark, "bookmark '{}' has no <c:chart> inside its paragraph", bookmark);
    const std::string id = chart.attribute("r:id").value();
    if (id.empty())
        fail(ReportError::CantCopyDocxTemplate, "<c:chart> element missing r:id attribute");
    const auto rels = merger.parts.find(std::string(documentRelsPartName));
    if (rels == merger.parts.end())
        fail(ReportError::CantCopyDocxTemplate, "document.xml.rels missing — cannot resolve chart rId");
    const std::string target = relationship_target(rels->second, id);
    if (target.empty())
        fail(ReportError::CantCopyDocxTemplate,
             "relationship '{}' not declared in document.xml.rels", id);
    // Targets are resolved against the document's folder, so an absolute
    // target (/word/charts/chart1.xml) or one with ".." names the right part.
    const std::string partName = resolve_relationship_target(documentPartName, target);
    // The part is checked here, so open_chart() can use at() without a test of its own.
    if (partName.empty() || merger.parts.find(partName) == merger.parts.end())
        fail(ReportError::CantCopyDocxTemplate,
             "chart part not in archive: {}", partName.empty() ? "word/" + target : partName);
    return partName;
}

// The nodes stored in out are handles into out.xml and are valid only as long as out lives, which
// is why the caller supplies the object.
void open_chart(const DocxMerger &merger, const std::string &bookmark, ChartDocument &out)
{
    out.partName = chart_part_for_bookmark(merger, bookmark);
    if (!parse_part(out.xml, merger.parts.at(out.partName)))
        fail(ReportError::CantCopyDocxTemplate, "chart part is not valid XML: {}", out.partName);
    // pugixml returns empty nodes for children of an empty node, so the one test of plotArea also
    // catches a missing c:chartSpace or c:chart.
    out.chartSpace = out.xml.child("c:chartSpace");
    out.chart = out.chartSpace.child("c:chart");
    out.plotArea = out.chart.child("c:plotArea");
    if (!out.plotArea)
        fail(ReportError::CantCopyDocxTemplate, "chart has no <c:plotArea>");
}

void store_chart(DocxMerger &merger, const ChartDocument &chart)
{
    merger.parts[chart.partName] = serialize_part(chart.xml);
}

// Reads the first cached point of a cell reference, otherwise the literal c:v. A series with
// neither has the empty name, so looking for "" finds it.
std::string series_name(pugi::xml_node series)
{
    const pugi::xml_node tx = series.child("c:tx");
    if (pugi::xml_node point = tx.child("c:strRef").child("c:strCache").child("c:pt"))
        return point.child("c:v").text().get();
    return tx.child("c:v").text().get();
}

void set_series_name(pugi::xml_node series, const std::string &name)
{
    pugi::xml_node tx = series.child("c:tx");
    // The place is fixed by the format: c:idx, c:order, then c:tx. A new c:tx therefore goes after
    // the later of the two that exists, or to the front.
    if (!tx) {
        if (pugi::xml_node after = series.child("c:order") ? series.child("c:order") : series.child("c:idx"))
            tx = series.insert_child_after("c:tx", after);
        else
            tx = series.prepend_child("c:tx");
    }
    // c:tx holds either a cell reference or a literal c:v, never both: a
    // literal name is replaced in place rather than given a second child.
    if (!tx.child("c:strRef")) {
        if (pugi::xml_node literal = tx.child("c:v")) {
            setText(literal, name);
            return;
        }
    }
    pugi::xml_node cache = childOrAppend(childOrAppend(tx, "c:strRef"), "c:strCache");
    // c:ptCount has to precede the points, so it is put in front; a single point is what a name
    // needs.
    if (!cache.child("c:ptCount"))
        cache.prepend_child("c:ptCount").append_attribute("val").set_value(1);
    pugi::xml_node point = cache.child("c:pt");
    if (!point) {
        point = cache.append_child("c:pt");
        point.append_attribute("idx").set_value(0);
    }
    setText(childOrAppend(point, "c:v"), name);
}

// Gives -1 for an attribute that is absent, out of range for int or does not begin with a number.
// Text after the digits is ignored, so "12x" gives 12, while " 3" gives -1 because from_chars
// skips no spaces.
int index_attribute(pugi::xml_node node, const char *name)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return -1;
    const std::string_view text = attribute.value();
    int value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data())
        return -1;
    return value;
}

std::string format_chart_number(double value)
{
    if (!std::isfinite(value))
        fail(ReportError::InvalidField, "chart value must be a finite number (got {})", value);
    // fmt's default presentation is the shortest text that parses back to
    // the same double, and it ignores the global locale.
    return fmt::format("{}", value);
}

// Points are matched by their idx attribute, not by position, because a cache may leave out empty
// cells. With points idx 0 and 2, index 2 changes the second element and index 1 fails; no point
// is ever added.
void set_point_value(pugi::xml_node series, int index, double value)
{
    const pugi::xml_node cache = series.child("c:val").child("c:numRef").child("c:numCache");
    if (!cache)
        fail(ReportError::CantCopyDocxTemplate, "series is missing <c:val>/<c:numRef>/<c:numCache>");
    const std::string text = format_chart_number(value);
    for (pugi::xml_node point : cache.children("c:pt")) {
        if (index_attribute(point, "idx") == index) {
            setText(childOrAppend(point, "c:v"), text);
            return;
        }
    }
    fail(ReportError::CantCopyDocxTemplate, "no <c:val>/<c:pt idx='{}'> to update", index);
}

// Attributes and children are appended without looking for existing ones, so the element must be
// new, or it would end up with sz and b twice.
void set_text_run_style(pugi::xml_node element, const char *size, const char *bold)
{
    element.append_attribute("sz").set_value(size);
    element.append_attribute("b").set_value(bold);
    pugi::xml_node scheme = element.append_child("a:solidFill").append_child("a:schemeClr");
    scheme.append_attribute("val").set_value("tx1");
    scheme.append_child("a:lumMod").append_attribute("val").set_value("65000");
    scheme.append_child("a:lumOff").append_attribute("val").set_value("35000");
}

// Replaces the whole text but keeps the look of the first paragraph and its first run. A title
// made of a bold "Sales" and a plain "2020" becomes one bold run with the new text. A title linked
// to a cell has no c:rich to copy from and gets empty defaults.
void set_title_text(pugi::xml_node title, const std::string &text)
{
    const pugi::xml_node oldTx = title.child("c:tx");
    const pugi::xml_node rich = oldTx.child("c:rich");
    const pugi::xml_node bodyPr = rich.child("a:bodyPr");
    const pugi::xml_node lstStyle = rich.child("a:lstStyle");
    const pugi::xml_node firstParagraph = rich.child("a:p");
    const pugi::xml_node pPr = firstParagraph.child("a:pPr");
    const pugi::xml_node rPr = firstParagraph.child("a:r").child("a:rPr");

    // The new c:tx goes in front, its required place in the title, while the old one stays: the
    // nodes read above still point into it and are copied below.
    pugi::xml_node tx = title.prepend_child("c:tx");
    pugi::xml_node newRich = tx.append_child("c:rich");
    if (bodyPr)
        newRich.append_copy(bodyPr);
    else
        newRich.append_child("a:bodyPr");
    if (lstStyle)
        newRich.append_copy(lstStyle);
    else
        newRich.append_child("a:lstStyle");
    pugi::xml_node paragraph = newRich.append_child("a:p");
    if (pPr)
        paragraph.append_copy(pPr);
    pugi::xml_node run = paragraph.append_child("a:r");
    if (rPr)
        run.append_copy(rPr);
    run.append_child("a:t").append_child(pugi::node_pcdata).set_value(text.c_str());

    // Safe to drop only now that the copies are made; left in place, the title would have two c:tx
    // elements.
    if (oldTx)
        title.remove_child(oldTx);
}

// Meant for a title that set_title_text() has just filled from nothing: it adds a:pPr and a:rPr
// without checking for them, and relies on a:bodyPr, the paragraph and the run being there.
void style_new_title(pugi::xml_node title, pugi::xml_node container)
{
    const bool chartTitle = std::strcmp(container.name(), "c:chart") == 0;
    pugi::xml_node rich = title.child("c:tx").child("c:rich");
    if (!chartTitle) {
        // An axis at the left or right runs vertically, so its title is turned to lie along it.
        // Titles of other axes and of the chart stay level.
        const std::string_view position = container.child("c:axPos").attribute("val").value();
        if (position == "l" || position == "r") {
            pugi::xml_node bodyPr = rich.child("a:bodyPr");
            setAttribute(bodyPr, "rot", "-5400000");
            setAttribute(bodyPr, "vert", "horz");
        }
    }
    const char *size = chartTitle ? "1400" : "1000";
    const char *bold = chartTitle ? "0" : "1";
    pugi::xml_node paragraph = rich.child("a:p");
    set_text_run_style(paragraph.prepend_child("a:pPr").append_child("a:defRPr"), size, bold);
    set_text_run_style(paragraph.child("a:r").prepend_child("a:rPr"), size, bold);
    // c:overlay has to follow c:tx; the value 0 keeps the title from being drawn over the plot.
    title.insert_child_after("c:overlay", title.child("c:tx")).append_attribute("val").set_value("0");
}

// An existing title only gets new text and keeps its style; the default look is applied to a new
// one. The anchor is the element a new title must precede, so an empty anchor is an error only
// when there is no title yet.
void ensure_title(pugi::xml_node container, pugi::xml_node anchor, const std::string &text)
{
    if (pugi::xml_node title = container.child("c:title")) {
        set_title_text(title, text);
        return;
    }
    if (!anchor)
        fail(ReportError::CantCopyDocxTemplate, "chart is missing a required element to anchor a new <c:title> at");
    pugi::xml_node title = container.insert_child_before("c:title", anchor);
    set_title_text(title, text);
    style_new_title(title, container);
}

void set_chart_title(DocxMerger &merger, const std::string &bookmark, const std::string &title)
{
    merger.require_loaded("setChartTitle");
    validate_xml_text(title, "chart title");
    ChartDocument chart;
    open_chart(merger, bookmark, chart);
    requireEditablePlotArea(chart.plotArea, "setChartTitle");

    // A chart's children have a fixed order (title, autoTitleDeleted,
    // pivotFmts, view3D, floor, sideWall, backWall, plotArea): anchor before
    // the first of those that follow the title, so a 3-D chart stays valid.
    pugi::xml_node autoTitleDeleted = chart.chart.child("c:autoTitleDeleted");
    // Stays empty if none of the candidates exists, which ensure_title() accepts when a title is
    // already there.
    pugi::xml_node anchor = autoTitleDeleted;
    if (!anchor) {
        for (const char *name : {"c:pivotFmts", "c:view3D", "c:floor", "c:sideWall", "c:backWall", "c:plotArea"}) {
            if ((anchor = chart.chart.child(name)))
                break;
        }
    }
    ensure_title(chart.chart, anchor, title);
    // Checked after ensure_title(), because the element belongs directly behind the title, which
    // exists only from that point on.
    if (!autoTitleDeleted) {
        pugi::xml_node title = chart.chart.child("c:title");
        autoTitleDeleted = chart.chart.insert_child_after("c:autoTitleDeleted", title);
    }
    // A value of 1 from an earlier deletion of the title would tell the application not to show
    // one, so it is reset even when the element was already there.
    setAttribute(autoTitleDeleted, "val", "0");
    store_chart(merger, chart);
}

// Works on the first axis of the requested kind, so a secondary value axis cannot be reached. A
// chart whose categories sit on another element, such as c:dateAx, fails with InvalidField.
void set_chart_axis_title(DocxMerger &merger, const std::string &bookmark, ChartAxis axis, const std::string &title)
{
    merger.require_loaded("setChartAxisTitle");
    validate_xml_text(title, "axis title");
    ChartDocument chart;
    open_chart(merger, bookmark, chart);
    requireEditablePlotArea(chart.plotArea, "setChartAxisTitle");

    const char *axisName = axis == ChartAxis::Category ? "c:catAx" : "c:valAx";
    pugi::xml_node axisNode = chart.plotArea.child(axisName);
    if (!axisNode)
        fail(ReportError::InvalidField, "chart has no {} to set a title on", axisName);
    // These are axis children that come after the title in the format's order. In an axis with
    // c:axPos, c:majorGridlines, c:tickLblPos and c:crossAx, the title lands before c:tickLblPos
    // and so behind the gridlines.
    pugi::xml_node anchor;
    for (const char *name : {"c:numFmt", "c:majorTickMark", "c:minorTickMark", "c:tickLblPos", "c:spPr", "c:txPr",
                             "c:crossAx"}) {
        if ((anchor = axisNode.child(name)))
            break;
    }
    ensure_title(axisNode, anchor, title);
    store_chart(merger, chart);
}

void set_chart_series_name(DocxMerger &merger, const std::string &bookmark, const std::string &currentName,
                           const std::string &newName)
{
    merger.require_loaded("setChartSeriesName");
    validate_xml_text(newName, "series name");
    ChartDocument chart;
    open_chart(merger, bookmark, chart);
    // Looks for the name as cached in the chart, so after a rename the next call has to use the
    // new name.
    const SeriesLookup found = requireSeries(chart, currentName, "setChartSeriesName");
    set_series_name(found.series, newName);
    store_chart(merger, chart);
    // Keep the workbook's name cell in step, or editing the chart's data in
    // an office application would bring the old name back.
    const std::string formula = found.series.child("c:tx").child("c:strRef").child("c:f").text().get();
    // A literal name has no formula and therefore no cell to update.
    if (!formula.empty())
        update_workbook_cells(merger, chart.chartSpace, chart.partName, {{formula, 0, false, newName}});
}

// The category is turned into an index through the series' category cache, and that index selects
// the value point. If "Mar" has idx 2 among the categories, the value point with idx 2 is changed,
// whatever its position.
void set_chart_value(DocxMerger &merger, const std::string &bookmark, const std::string &seriesName,
                     const std::string &category, double value)
{
    merger.require_loaded("setChartValue");
    // Tested before the chart is opened, so that the message can name the category and the series,
    // which format_chart_number() does not know.
    if (!std::isfinite(value))
        fail(ReportError::InvalidField,
             "setChartValue: value for category '{}' in series '{}' is not a finite number ({})",
             category, seriesName, value);
    ChartDocument chart;
    open_chart(merger, bookmark, chart);
    const SeriesLookup found = requireSeries(chart, seriesName, "setChartValue");
    int index = -1;
    // The comparison is exact and uses the cached text, so a numeric category is given as it is
    // stored, such as "2020". Of two equal categories the first is taken.
    for (pugi::xml_node point : categoryCache(found.series).children("c:pt")) {
        if (category == point.child("c:v").text().get()) {
            index = index_attribute(point, "idx");
            break;
        }
    }
    // Covers both a category that was not found and one whose idx cannot be read.
    if (index < 0)
        fail(ReportError::InvalidField,
             "category '{}' not found in series '{}'", category, seriesName);
    set_point_value(found.series, index, value);
    store_chart(merger, chart);
    const std::string formula = found.series.child("c:val").child("c:numRef").child("c:f").text().get();
    // The formula stands for the whole value range, so the index goes along to pick the cell, and
    // the text is formatted just as in the chart's cache.
    if (!formula.empty())
        update_workbook_cells(merger, chart.chartSpace, chart.partName,
                              {{formula, std::size_t(index), true, format_chart_number(value)}});
}

} // namespace folioknit::docx
