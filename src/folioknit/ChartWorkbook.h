#pragma once

// setChartData: a chart's whole data set, written into the chart part
// (formulas and the caches that Word draws) and into the workbook embedded
// in the package as the chart's data source, so that both agree. The
// workbook is unpacked and rebuilt in memory; no temporary file is used.

#include "folioknit_global.h"
#include "DocxPackage.h"
#include "IReportMerger.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace folioknit::docx {

class DocxMerger;

// Spreadsheet letters of a 0-based column index: 0 A, 25 Z, 26 AA, 702 AAA.
FOLIOKNIT_AUTOTEST_EXPORT std::string column_letters(std::size_t index);

// The sheet name in front of "!" of a cell-range formula, unquoted
// ('Q1 ''24'!$A$2 gives Q1 '24); empty without "!".
FOLIOKNIT_AUTOTEST_EXPORT std::string sheet_name_from_ref(std::string_view formula);

// The sheet name as a formula writes it: bare when it is a plain name,
// otherwise in single quotes with inner quotes doubled, so that names with
// blanks, punctuation, a leading digit or the shape of a cell reference
// still make a valid reference.
FOLIOKNIT_AUTOTEST_EXPORT std::string quote_sheet_name(std::string_view sheetName);

FOLIOKNIT_AUTOTEST_EXPORT void write_category_cache(pugi::xml_node categories, const std::string &formula,
                                                    const std::vector<std::string> &values);
FOLIOKNIT_AUTOTEST_EXPORT void write_value_cache(pugi::xml_node values, const std::string &formula,
                                                 const std::vector<double> &numbers);

// The part name of the chart's embedded workbook, or empty when it has none.
FOLIOKNIT_AUTOTEST_EXPORT std::string embedded_workbook_part(const PartMap &parts, pugi::xml_node chartSpace,
                                                             const std::string &chartPartName);

FOLIOKNIT_AUTOTEST_EXPORT PartMap open_workbook(const std::string &bytes);
FOLIOKNIT_AUTOTEST_EXPORT std::string worksheet_part_for(const PartMap &workbook, const std::string &sheetName);
FOLIOKNIT_AUTOTEST_EXPORT std::string build_worksheet_xml(const std::vector<std::string> &categories,
                                                          const std::vector<ChartSeries> &series);
// Removes the calculation chain (part, relationship and content type): it
// lists the formula cells of the replaced sheet, which no longer exist.
FOLIOKNIT_AUTOTEST_EXPORT void drop_calc_chain(PartMap &workbook);

// One cell that a chart edit changed in its cache: the chart's formula for the
// range, the offset of the cell in it, and the new content.
struct WorkbookCellEdit
{
    std::string formula;
    std::size_t offset = 0;
    bool numeric = false;
    std::string text; // the number as format_chart_number writes it, or the string
};

// Writes the cells into the chart's embedded workbook, so that editing the
// chart's data in an office application does not bring back the old values.
// A chart without a readable workbook, or a formula that does not name a
// cell of it, is left as it is: the chart part already holds the edit.
FOLIOKNIT_AUTOTEST_EXPORT void update_workbook_cells(DocxMerger &merger, pugi::xml_node chartSpace,
                                                     const std::string &chartPartName,
                                                     const std::vector<WorkbookCellEdit> &edits);

// The operation of the merger (after its load check).
FOLIOKNIT_AUTOTEST_EXPORT void set_chart_data(DocxMerger &merger, const std::string &bookmark,
                                              const std::vector<std::string> &categories,
                                              const std::vector<ChartSeries> &series);

} // namespace folioknit::docx
