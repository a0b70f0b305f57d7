#pragma once

// The charts of a template: from a bookmark to its chart part, the chart
// kinds that can be edited, and the edits of titles, series names and single
// cached values. Word draws a chart from the values cached in its part, so
// these edits change the caches; setChartData (ChartWorkbook.h) also rewrites
// the embedded workbook.

#include "folioknit_global.h"
#include "DocxPackage.h"
#include "IReportMerger.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace folioknit::docx {

class DocxMerger;

struct PlotAreaKinds
{
    bool catval = false;      // a category/value plot is among the children
    bool unsupported = false; // a scatter, bubble, stock or surface plot is
};

// One chart part parsed for editing; store() writes it back into the parts.
struct ChartDocument
{
    std::string partName;
    pugi::xml_document xml;
    pugi::xml_node chartSpace;
    pugi::xml_node chart;
    pugi::xml_node plotArea;
};

FOLIOKNIT_AUTOTEST_EXPORT std::string chart_part_for_bookmark(const DocxMerger &merger, const std::string &bookmark);
// Resolves, parses and checks the chart of the bookmark (errors as the chart
// operations report them).
FOLIOKNIT_AUTOTEST_EXPORT void open_chart(const DocxMerger &merger, const std::string &bookmark, ChartDocument &out);
FOLIOKNIT_AUTOTEST_EXPORT void store_chart(DocxMerger &merger, const ChartDocument &chart);

FOLIOKNIT_AUTOTEST_EXPORT pugi::xml_node find_descendant_chart(pugi::xml_node node);
FOLIOKNIT_AUTOTEST_EXPORT bool is_catval_plot(std::string_view elementName);
FOLIOKNIT_AUTOTEST_EXPORT bool is_unsupported_plot(std::string_view elementName);
FOLIOKNIT_AUTOTEST_EXPORT PlotAreaKinds classify_plot_area(pugi::xml_node plotArea);

FOLIOKNIT_AUTOTEST_EXPORT std::string series_name(pugi::xml_node series);
FOLIOKNIT_AUTOTEST_EXPORT void set_series_name(pugi::xml_node series, const std::string &name);
FOLIOKNIT_AUTOTEST_EXPORT void set_point_value(pugi::xml_node series, int index, double value);

FOLIOKNIT_AUTOTEST_EXPORT void ensure_title(pugi::xml_node container, pugi::xml_node anchor, const std::string &text);
FOLIOKNIT_AUTOTEST_EXPORT void set_title_text(pugi::xml_node title, const std::string &text);
FOLIOKNIT_AUTOTEST_EXPORT void style_new_title(pugi::xml_node title, pugi::xml_node container);
FOLIOKNIT_AUTOTEST_EXPORT void set_text_run_style(pugi::xml_node element, const char *size, const char *bold);

// A chart number as text: shortest form that reads back as the same double,
// independent of the process locale ("1.5", "100", "1234567", "1e-07").
// Throws InvalidField for NaN and infinities, which no spreadsheet accepts.
FOLIOKNIT_AUTOTEST_EXPORT std::string format_chart_number(double value);

// An integer attribute such as idx; -1 when missing or not a number.
FOLIOKNIT_AUTOTEST_EXPORT int index_attribute(pugi::xml_node node, const char *name);

// The operations of the merger (after its load check).
FOLIOKNIT_AUTOTEST_EXPORT void set_chart_value(DocxMerger &merger, const std::string &bookmark,
                                               const std::string &seriesName, const std::string &category,
                                               double value);
FOLIOKNIT_AUTOTEST_EXPORT void set_chart_series_name(DocxMerger &merger, const std::string &bookmark,
                                                     const std::string &currentName, const std::string &newName);
FOLIOKNIT_AUTOTEST_EXPORT void set_chart_title(DocxMerger &merger, const std::string &bookmark,
                                               const std::string &title);
FOLIOKNIT_AUTOTEST_EXPORT void set_chart_axis_title(DocxMerger &merger, const std::string &bookmark, ChartAxis axis,
                                                    const std::string &title);

} // namespace folioknit::docx
