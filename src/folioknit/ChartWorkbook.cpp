/*
 * Puts chart data into a chart part and into the workbook embedded as its source. set_chart_data
 * checks the input, fits the number of series elements to the data, rewrites their formulas and
 * caches, stores the chart and then replaces the worksheet that the formulas point to. The
 * formulas and build_worksheet_xml share one layout that must be changed together: categories in
 * column A from row 2, series names in row 1 from column B, values below them.
 * update_workbook_cells is the narrower path, which touches only single cells of the workbook and
 * gives up quietly where set_chart_data reports an error. Both unpack the workbook into a PartMap,
 * change it there, drop the calculation chain and pack it again into the merger's parts.
 */
#include "ChartWorkbook.h"

#include "ChartEditor.h"
#include "DocxMerger.h"
#include "ReportException.h"
#include "TextUtil.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace folioknit::docx {

namespace {

constexpr std::string_view kSpreadsheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Part names carry no leading slash, as the keys of a PartMap do. This one is also the base
// against which relationship targets of the workbook are resolved.
constexpr std::string_view kWorkbookPart = "xl/workbook.xml";
constexpr std::string_view kWorkbookRelsPart = "xl/_rels/workbook.xml.rels";

// Plain ASCII ranges, independent of the locale. Bytes of a multi-byte UTF-8 character are not
// letters here, so quote_sheet_name puts a sheet name with an umlaut in quotes.
bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A1 style (up to three letters, then digits) or R1C1 style (R, C, R2, C3, R2C3).
bool looksLikeCellReference(std::string_view name)
{
    std::size_t letters = 0;
    while (letters < name.size() && isAsciiLetter(name[letters]))
        ++letters;
    // "Q1" and "abc12" match here; "Sheet1" does not, as it starts with five letters, and neither
    // does "ABC", which has no digits.
    if (letters >= 1 && letters <= 3 && letters < name.size()
        && std::all_of(name.begin() + letters, name.end(), isDigit))
        return true;
    std::size_t i = 0;
    const auto digits = [&] {
        while (i < name.size() && isDigit(name[i]))
            ++i;
    };
    // The R and C parts are each optional and so are their digits: "R", "C", "RC" and "R2C3" all
    // match. The test at the end requires that something was read and nothing is left over, so
    // "Red" fails at the "e".
    if (i < name.size() && (name[i] == 'R' || name[i] == 'r')) {
        ++i;
        digits();
    }
    if (i < name.size() && (name[i] == 'C' || name[i] == 'c')) {
        ++i;
        digits();
    }
    return i > 0 && i == name.size();
}

void setValAttribute(pugi::xml_node element, std::size_t value)
{
    pugi::xml_attribute val = element.attribute("val");
    if (!val)
        val = element.append_attribute("val");
    val.set_value(static_cast<unsigned long long>(value));
}

void setFormula(pugi::xml_node reference, const std::string &formula)
{
    pugi::xml_node f = reference.child("c:f");
    // The schema wants c:f ahead of the cache, hence prepend rather than append.
    if (!f)
        f = reference.prepend_child("c:f");
    f.text().set(formula.c_str());
}

// The 1-based column number of the letters at `i` (at most `maxLetters` of
// them; "A" is 1, "AA" 27), advancing `i` past them; 0 without letters.
std::size_t readColumnLetters(std::string_view text, std::size_t &i, std::size_t maxLetters)
{
    std::size_t index = 0;
    const std::size_t first = i;
    // Letters count as base-26 digits from 1 to 26, in either case: "AB" gives 1, then 1 * 26 + 2
    // = 28. The limit on letters also keeps the index small when the caller passes 3.
    while (i < text.size() && i - first < maxLetters && isAsciiLetter(text[i]))
        index = index * 26 + std::size_t(ascii_lower(text[i++]) - 'a' + 1);
    return index;
}

// "$B$2:$B$4" or "B2" (after the sheet name): the first cell's column index
// and row, and the last row of the range.
bool parseCellRange(std::string_view cells, std::size_t &column, std::size_t &firstRow, std::size_t &lastRow)
{
    std::string plain;
    for (char c : cells)
        if (c != '$')
            plain += c;
    // One cell such as "B2" gives column 1 (0-based, as column_letters takes it) and row 2
    // (1-based). Text without letters, without digits or with row 0 is refused.
    const auto parseCell = [](std::string_view text, std::size_t &col, std::size_t &row) {
        std::size_t i = 0;
        const std::size_t index = readColumnLetters(text, i, 3);
        if (i == 0 || i == text.size())
            return false;
        row = 0;
        for (std::size_t j = i; j < text.size(); ++j) {
            // Checked before the multiplication, so the row stays far below overflow however many
            // digits follow.
            if (!isDigit(text[j]) || row > 10000000)
                return false;
            row = row * 10 + std::size_t(text[j] - '0');
        }
        col = index - 1;
        return row > 0;
    };
    const std::size_t colon = plain.find(':');
    std::size_t lastColumn = 0;
    // Without a colon the length is npos and substr takes the whole text, so a single cell needs
    // no separate parsing.
    if (!parseCell(std::string_view(plain).substr(0, colon), column, firstRow))
        return false;
    if (colon == std::string::npos) {
        lastRow = firstRow;
        return true;
    }
    // Only a range within one column and running downwards is accepted: "B2:B4" passes, "B2:C2"
    // and "B4:B2" do not. An offset into the range can therefore be added to the first row. The
    // output values may already be set when this returns false, so callers must test the result
    // first.
    return parseCell(std::string_view(plain).substr(colon + 1), lastColumn, lastRow) && lastColumn == column
            && lastRow >= firstRow;
}

// The 1-based column of a reference such as "B3", here 2; the row digits end the reading. An empty
// reference gives 0, which sorts before every real column.
std::size_t columnIndexOf(std::string_view reference)
{
    std::size_t i = 0;
    return readColumnLetters(reference, i, reference.size());
}

// The cell element of the reference in the sheet data, created in row and
// column order when missing.
pugi::xml_node worksheetCell(pugi::xml_node sheetData, std::size_t row, const std::string &reference)
{
    pugi::xml_node rowNode;
    pugi::xml_node rowAfter;
    // Relies on rows in ascending order: the first larger number ends the search and marks where a
    // new row goes. With rows 1 and 5 present, row 3 is inserted before 5. A row without a number
    // reads as 0 and is passed over.
    for (pugi::xml_node r : sheetData.children("row")) {
        const unsigned long long number = r.attribute("r").as_ullong();
        if (number == row) {
            rowNode = r;
            break;
        }
        if (number > row) {
            rowAfter = r;
            break;
        }
    }
    if (!rowNode) {
        rowNode = rowAfter ? sheetData.insert_child_before("row", rowAfter) : sheetData.append_child("row");
        rowNode.append_attribute("r").set_value(static_cast<unsigned long long>(row));
    }
    const std::size_t column = columnIndexOf(reference);
    pugi::xml_node cellAfter;
    // The same search by column. Columns are compared as numbers because text order would put
    // "AA1" before "B1". The exact reference is tested first, so an existing cell comes back with
    // its attributes and content in place.
    for (pugi::xml_node c : rowNode.children("c")) {
        if (reference == c.attribute("r").value())
            return c;
        if (columnIndexOf(c.attribute("r").value()) > column) {
            cellAfter = c;
            break;
        }
    }
    pugi::xml_node cell = cellAfter ? rowNode.insert_child_before("c", cellAfter) : rowNode.append_child("c");
    cell.append_attribute("r").set_value(reference.c_str());
    return cell;
}

} // namespace

std::string column_letters(std::size_t index)
{
    std::string letters;
    std::size_t n = index + 1;
    // There is no digit for zero in this numbering, so one is subtracted before each division.
    // Index 27 starts as n = 28: 27 % 26 gives "B", 27 / 26 leaves 1, which gives "A", and the
    // result is "AB". Letters come out last first, hence the insertion at the front.
    while (n > 0) {
        --n;
        letters.insert(letters.begin(), char('A' + n % 26));
        n /= 26;
    }
    return letters;
}

std::string sheet_name_from_ref(std::string_view formula)
{
    const std::size_t bang = formula.find('!');
    if (bang == std::string_view::npos)
        return {};
    std::string_view name = formula.substr(0, bang);
    // Both quotes must be present and be two separate characters; otherwise the name is returned
    // as it stands.
    if (name.size() > 1 && name.front() == '\'' && name.back() == '\'') {
        name = name.substr(1, name.size() - 2);
        std::string unquoted;
        for (std::size_t i = 0; i < name.size(); ++i) {
            unquoted += name[i];
            // The first quote of a doubled pair has just been copied, so the second is skipped.
            if (name[i] == '\'' && i + 1 < name.size() && name[i + 1] == '\'')
                ++i;
        }
        return unquoted;
    }
    return std::string(name);
}

std::string quote_sheet_name(std::string_view sheetName)
{
    // An empty name fails this test and comes out as two quotes. A name such as "2024" fails on
    // its first character, "Q1 data" on the blank.
    const bool plainCharacters = !sheetName.empty() && (isAsciiLetter(sheetName.front()) || sheetName.front() == '_')
            && std::all_of(sheetName.begin(), sheetName.end(),
                           [](char c) { return isAsciiLetter(c) || isDigit(c) || c == '_' || c == '.'; });
    // Names made of plain characters can still be read as something else in a formula: "Q1" as a
    // cell, "RC" as a relative reference, "true" as a logical value. These are quoted as well.
    if (plainCharacters && !looksLikeCellReference(sheetName) && !ascii_iequal(sheetName, "TRUE")
        && !ascii_iequal(sheetName, "FALSE"))
        return std::string(sheetName);
    std::string quoted = "'";
    for (char c : sheetName) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    quoted += '\'';
    return quoted;
}

// Points the categories at the formula and rebuilds their cache as strings, with one point per
// value numbered from 0. A null node, which is what a missing c:cat gives the caller, is reported
// as an error.
void write_category_cache(pugi::xml_node categories, const std::string &formula, const std::vector<std::string> &values)
{
    if (!categories)
        fail(ReportError::CantCopyDocxTemplate, "series is missing <c:cat>");
    pugi::xml_node strRef = categories.child("c:strRef");
    if (!strRef) {
        // Categories are written as text, so a numeric reference gives way to a string reference.
        if (pugi::xml_node numRef = categories.child("c:numRef"))
            categories.remove_child(numRef);
        strRef = categories.prepend_child("c:strRef");
    }
    setFormula(strRef, formula);
    if (pugi::xml_node old = strRef.child("c:strCache"))
        strRef.remove_child(old);
    pugi::xml_node cache = strRef.append_child("c:strCache");
    setValAttribute(cache.append_child("c:ptCount"), values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        pugi::xml_node point = cache.append_child("c:pt");
        point.append_attribute("idx").set_value(static_cast<unsigned long long>(k));
        point.append_child("c:v").text().set(values[k].c_str());
    }
}

// Unlike the categories, values are not converted: a series without a numeric reference is an
// error. The numbers must be finite, because format_chart_number throws for others, and by then
// the old cache is gone.
void write_value_cache(pugi::xml_node values, const std::string &formula, const std::vector<double> &numbers)
{
    if (!values)
        fail(ReportError::CantCopyDocxTemplate, "series is missing <c:val>");
    pugi::xml_node numRef = values.child("c:numRef");
    if (!numRef)
        fail(ReportError::CantCopyDocxTemplate, "series' <c:val> is missing <c:numRef>");
    setFormula(numRef, formula);
    // The number format of the old cache is carried over, so that labels shown as percentages or
    // currency, for example, keep their look. "General" applies only when the old cache has no
    // format code.
    std::string formatCode = "General";
    if (pugi::xml_node old = numRef.child("c:numCache")) {
        if (pugi::xml_node code = old.child("c:formatCode"))
            formatCode = code.text().get();
        numRef.remove_child(old);
    }
    pugi::xml_node cache = numRef.append_child("c:numCache");
    cache.append_child("c:formatCode").text().set(formatCode.c_str());
    setValAttribute(cache.append_child("c:ptCount"), numbers.size());
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        pugi::xml_node point = cache.append_child("c:pt");
        point.append_attribute("idx").set_value(static_cast<unsigned long long>(k));
        point.append_child("c:v").text().set(format_chart_number(numbers[k]).c_str());
    }
}

// Follows the chart's r:id through the chart part's own relationships to a part name. The result
// is not looked up in the parts: set_chart_data treats a name that is absent there as an error,
// update_workbook_cells ignores it.
std::string embedded_workbook_part(const PartMap &parts, pugi::xml_node chartSpace, const std::string &chartPartName)
{
    const std::string id = chartSpace.child("c:externalData").attribute("r:id").value();
    if (id.empty())
        return {};
    const auto rels = parts.find(rels_part_name(chartPartName));
    if (rels == parts.end())
        return {};
    const std::string target = relationship_target(rels->second, id);
    if (target.empty())
        return {};
    return resolve_relationship_target(chartPartName, target);
}

// Turns unreadable bytes into a reported error. update_workbook_cells calls read_package_bytes
// itself because it must carry on in that case.
PartMap open_workbook(const std::string &bytes)
{
    PartMap workbook;
    if (!read_package_bytes(bytes, workbook))
        fail(ReportError::CantCopyDocxTemplate, "embedded workbook is not a valid .xlsx (zip_open failed)");
    return workbook;
}

// Looks the sheet up by its name through the workbook and its relationships. The name must be
// unquoted, and case counts. If that leads nowhere, the worksheet part with the smallest name is
// taken; the result is empty only when there is none.
std::string worksheet_part_for(const PartMap &workbook, const std::string &sheetName)
{
    const auto book = workbook.find(std::string(kWorkbookPart));
    const auto rels = workbook.find(std::string(kWorkbookRelsPart));
    if (book != workbook.end() && rels != workbook.end() && !sheetName.empty()) {
        pugi::xml_document doc;
        if (parse_part(doc, book->second)) {
            for (pugi::xml_node sheet : doc.child("workbook").child("sheets").children("sheet")) {
                if (sheetName != sheet.attribute("name").value())
                    continue;
                const std::string id = sheet.attribute("r:id").value();
                if (id.empty())
                    continue;
                const std::string target = relationship_target(rels->second, id);
                if (target.empty())
                    continue;
                const std::string part = resolve_relationship_target(kWorkbookPart, target);
                if (!part.empty())
                    return part;
            }
        }
    }
    std::string first;
    for (const auto &entry : workbook) {
        const std::string &name = entry.first;
        // 18 is the length of the prefix plus ".xml", so at least one character must lie between
        // them. The suffix test keeps out relationship parts, which end in ".rels".
        const bool worksheet = name.size() > 18 && name.compare(0, 14, "xl/worksheets/") == 0
                && name.compare(name.size() - 4, 4, ".xml") == 0;
        // Comparing names makes the choice independent of the order of the map. It is text order,
        // so "sheet10.xml" comes before "sheet2.xml".
        if (worksheet && (first.empty() || name < first))
            first = name;
    }
    return first;
}

// Builds a complete sheet that holds nothing but the chart data; cell A1 stays absent. Each series
// needs at least as many values as there are categories, since a shorter one makes at() throw.
// set_chart_data checks this beforehand.
std::string build_worksheet_xml(const std::vector<std::string> &categories, const std::vector<ChartSeries> &series)
{
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    declaration.append_attribute("standalone").set_value("yes");

    pugi::xml_node worksheet = doc.append_child("worksheet");
    worksheet.append_attribute("xmlns").set_value(std::string(kSpreadsheetNamespace).c_str());
    // Two series and three categories give A1:C4: index 2 is column C, and the header adds one
    // row. The children of the worksheet are appended in the order the schema prescribes, with
    // sheetData last.
    worksheet.append_child("dimension").append_attribute("ref").set_value(
        fmt::format("A1:{}{}", column_letters(series.size()), categories.size() + 1).c_str());
    worksheet.append_child("sheetViews").append_child("sheetView").append_attribute("workbookViewId").set_value(0);
    worksheet.append_child("sheetFormatPr").append_attribute("defaultRowHeight").set_value(15);
    pugi::xml_node sheetData = worksheet.append_child("sheetData");

    std::vector<std::string> columns;
    columns.reserve(series.size());
    // Series 0 belongs in column B, because column A holds the categories.
    for (std::size_t i = 0; i < series.size(); ++i)
        columns.push_back(column_letters(i + 1));

    // Inline strings keep the text in the cell itself, so the workbook's shared string table needs
    // no change.
    const auto inlineString = [](pugi::xml_node row, const std::string &ref, const std::string &text) {
        pugi::xml_node cell = row.append_child("c");
        cell.append_attribute("r").set_value(ref.c_str());
        cell.append_attribute("t").set_value("inlineStr");
        cell.append_child("is").append_child("t").text().set(text.c_str());
    };

    pugi::xml_node header = sheetData.append_child("row");
    header.append_attribute("r").set_value(1);
    for (std::size_t i = 0; i < series.size(); ++i)
        inlineString(header, columns[i] + "1", series[i].name);

    for (std::size_t k = 0; k < categories.size(); ++k) {
        // Category 0 goes to row 2, below the names.
        const std::string rowNumber = std::to_string(k + 2);
        pugi::xml_node row = sheetData.append_child("row");
        row.append_attribute("r").set_value(rowNumber.c_str());
        inlineString(row, "A" + rowNumber, categories[k]);
        for (std::size_t i = 0; i < series.size(); ++i) {
            pugi::xml_node cell = row.append_child("c");
            cell.append_attribute("r").set_value((columns[i] + rowNumber).c_str());
            cell.append_child("v").text().set(format_chart_number(series[i].values.at(k)).c_str());
        }
    }

    return serialize_part(doc);
}

void drop_calc_chain(PartMap &workbook)
{
    std::vector<std::string> chainParts;
    const auto rels = workbook.find(std::string(kWorkbookRelsPart));
    if (rels != workbook.end()) {
        pugi::xml_document doc;
        if (parse_part(doc, rels->second)) {
            pugi::xml_node root = doc.child("Relationships");
            bool changed = false;
            // The next sibling is fetched before the body runs, because a removed node can no
            // longer lead to it.
            for (pugi::xml_node rel = root.child("Relationship"); rel;) {
                pugi::xml_node next = rel.next_sibling("Relationship");
                const std::string_view type = rel.attribute("Type").value();
                // Only the end of the type is compared, as the part before it differs between the
                // transitional and strict forms of the format.
                if (type.size() >= 10 && type.substr(type.size() - 10) == "/calcChain") {
                    const std::string part = resolve_relationship_target(kWorkbookPart, rel.attribute("Target").value());
                    if (!part.empty())
                        chainParts.push_back(part);
                    root.remove_child(rel);
                    changed = true;
                }
                rel = next;
            }
            if (changed)
                rels->second = serialize_part(doc);
        }
    }
    // The usual name is added in any case, so a chain that no relationship mentions is removed
    // too. A duplicate does no harm, as erasing a missing name has no effect.
    chainParts.emplace_back("xl/calcChain.xml");

    for (const std::string &part : chainParts)
        workbook.erase(part);

    const auto types = workbook.find(std::string(contentTypesPartName));
    if (types == workbook.end())
        return;
    pugi::xml_document doc;
    if (!parse_part(doc, types->second))
        return;
    pugi::xml_node root = doc.child("Types");
    bool changed = false;
    for (pugi::xml_node entry = root.child("Override"); entry;) {
        pugi::xml_node next = entry.next_sibling("Override");
        std::string_view name = entry.attribute("PartName").value();
        // Content type entries write part names with a leading slash, while the names collected
        // above have none.
        if (!name.empty() && name.front() == '/')
            name.remove_prefix(1);
        const bool stale = std::any_of(chainParts.begin(), chainParts.end(),
                                       [&](const std::string &part) { return ascii_iequal(part, name); });
        if (stale) {
            root.remove_child(entry);
            changed = true;
        }
        entry = next;
    }
    if (changed)
        types->second = serialize_part(doc);
}

// Applies each edit on its own: one that cannot be placed is skipped and the others still go in.
// The package is written back once at the end, and nothing in the merger changes before that.
void update_workbook_cells(DocxMerger &merger, pugi::xml_node chartSpace, const std::string &chartPartName,
                           const std::vector<WorkbookCellEdit> &edits)
{
    const std::string workbookPart = embedded_workbook_part(merger.parts, chartSpace, chartPartName);
    const auto embedded = merger.parts.find(workbookPart);
    if (workbookPart.empty() || embedded == merger.parts.end())
        return;
    PartMap workbook;
    try {
        if (!read_package_bytes(embedded->second, workbook))
            return;
    } catch (const ReportException &) {
        return; // a workbook we refuse to read is left alone, as the chart operations always did
    }

    // Each sheet is parsed once and shared by its edits, so a later edit sees the cells created by
    // an earlier one.
    std::map<std::string, pugi::xml_document> sheets;
    for (const WorkbookCellEdit &edit : edits) {
        const std::size_t bang = edit.formula.rfind('!');
        // For "$B$2:$B$4" an offset of 2 reaches row 4, the last one; an offset of 3 would lie
        // outside the data of the chart and is skipped.
        std::size_t column = 0, firstRow = 0, lastRow = 0;
        if (bang == std::string::npos
            || !parseCellRange(std::string_view(edit.formula).substr(bang + 1), column, firstRow, lastRow)
            || firstRow + edit.offset > lastRow)
            continue;
        const std::string part = worksheet_part_for(workbook, sheet_name_from_ref(edit.formula));
        if (part.empty() || !workbook.count(part))
            continue;
        auto sheet = sheets.find(part);
        if (sheet == sheets.end()) {
            sheet = sheets.emplace(part, pugi::xml_document()).first;
            if (!parse_part(sheet->second, workbook.at(part))) {
                // A sheet that failed to parse must not stay in the map, or the loop at the end
                // would write its document over the original part.
                sheets.erase(sheet);
                continue;
            }
        }
        pugi::xml_node sheetData = sheet->second.child("worksheet").child("sheetData");
        if (!sheetData)
            continue;
        const std::size_t row = firstRow + edit.offset;
        // With "$B$2:$B$4" and an offset of 1 this is cell B3.
        pugi::xml_node cell = worksheetCell(sheetData, row, column_letters(column) + std::to_string(row));
        // The new content replaces value, formula and string alike.
        while (cell.first_child())
            cell.remove_child(cell.first_child());
        // The type has to go with the content: a number left marked as a shared string would be
        // read as an index into the string table. Other attributes stay, among them the style that
        // gives the cell its number format.
        cell.remove_attribute("t");
        if (edit.numeric) {
            cell.append_child("v").text().set(edit.text.c_str());
        } else {
            cell.append_attribute("t").set_value("inlineStr");
            cell.append_child("is").append_child("t").text().set(edit.text.c_str());
        }
    }
    // No edit reached a readable sheet, so the embedded bytes and the calculation chain stay as
    // they were.
    if (sheets.empty())
        return;
    for (const auto &sheet : sheets)
        workbook[sheet.first] = serialize_part(sheet.second);
    drop_calc_chain(workbook);
    embedded->second = write_package_bytes(workbook, "embedded workbook");
}

// Replaces categories and series as a whole rather than merging them with what the chart holds.
// All input checks come first.
void set_chart_data(DocxMerger &merger, const std::string &bookmark, const std::vector<std::string> &categories,
                    const std::vector<ChartSeries> &series)
{
    merger.require_loaded("setChartData");
    if (categories.empty())
        fail(ReportError::InvalidField, "setChartData: categories must not be empty");
    if (series.empty())
        fail(ReportError::InvalidField, "setChartData: series must not be empty");
    for (const ChartSeries &s : series) {
        if (s.values.size() != categories.size())
            fail(ReportError::InvalidField,
                 "setChartData: series '{}' has {} value(s), expected {} (one per category)", s.name,
                 s.values.size(), categories.size());
    }
    // Refused before anything changes: NaN or an infinity would be written
    // as "nan" or "inf", which neither the chart nor the sheet can read.
    for (const ChartSeries &s : series) {
        // The loop before this one has made sure that every series has one value per category, so
        // k is a valid index into the categories for the message.
        for (std::size_t k = 0; k < s.values.size(); ++k) {
            if (!std::isfinite(s.values[k]))
                fail(ReportError::InvalidField,
                     "setChartData: series '{}' has a value that is not a finite number ({}) at "
                     "category '{}'",
                     s.name, s.values[k], categories[k]);
        }
        validate_xml_text(s.name, "series name");
    }
    for (const std::string &category : categories)
        validate_xml_text(category, "category");

    // A parsed copy of the chart part. Edits below stay in it until store_chart, so an error
    // thrown before that call leaves the stored chart unchanged.
    ChartDocument chart;
    open_chart(merger, bookmark, chart);

    pugi::xml_node container;
    // The first category/value plot takes the data. A chart that also contains an unsupported plot
    // is accepted as long as one such plot is found; the kinds are examined only to choose the
    // error.
    for (pugi::xml_node plot : chart.plotArea.children()) {
        if (is_catval_plot(plot.name())) {
            container = plot;
            break;
        }
    }
    if (!container) {
        if (classify_plot_area(chart.plotArea).unsupported)
            fail(ReportError::NotImplemented,
                 "chart uses scatter/bubble/stock/surface plot — setChartData only supports cat/val shapes "
                 "(bar/line/pie/area/radar/doughnut/3D variants)");
        fail(ReportError::CantCopyDocxTemplate, "chart has no recognised series container");
    }

    std::vector<pugi::xml_node> templates;
    for (pugi::xml_node s : container.children("c:ser"))
        templates.push_back(s);
    if (templates.empty())
        fail(ReportError::CantCopyDocxTemplate, "chart has zero template <c:ser> to clone visual style from");

    // The new formulas keep the sheet that the first series takes its categories from, whether as
    // strings or numbers. The default applies when there is no such formula or it names no sheet.
    std::string sheetName = "Sheet1";
    {
        const pugi::xml_node cat = templates.front().child("c:cat");
        std::string formula = cat.child("c:strRef").child("c:f").text().get();
        if (formula.empty())
            formula = cat.child("c:numRef").child("c:f").text().get();
        std::string fromTemplate = sheet_name_from_ref(formula);
        if (!fromTemplate.empty())
            sheetName = std::move(fromTemplate);
    }

    // Extra series are copies of the last one and inherit its look: with two in the template and
    // four in the data, the third and fourth are styled like the second. Surplus series are
    // dropped from the end. Neither list is empty here, so back() is valid and at least one series
    // remains.
    while (templates.size() < series.size())
        templates.push_back(container.insert_copy_after(templates.back(), templates.back()));
    while (templates.size() > series.size()) {
        container.remove_child(templates.back());
        templates.pop_back();
    }

    const std::string sheet = quote_sheet_name(sheetName);
    // The header takes row 1, so three categories end in row 4 and the formula reads
    // Sheet1!$A$2:$A$4.
    const std::size_t lastRow = categories.size() + 1;
    const std::string categoriesFormula = fmt::format("{}!$A$2:$A${}", sheet, lastRow);
    for (std::size_t i = 0; i < series.size(); ++i) {
        pugi::xml_node ser = templates[i];
        // Index and order are renumbered from 0, because a copied series still carries the numbers
        // of the one it came from. When they have to be created, c:idx goes first and c:order
        // right after it, as the schema requires.
        pugi::xml_node idx = ser.child("c:idx");
        if (!idx)
            idx = ser.prepend_child("c:idx");
        setValAttribute(idx, i);
        pugi::xml_node order = ser.child("c:order");
        if (!order)
            order = ser.insert_child_after("c:order", idx);
        setValAttribute(order, i);
        // Formatting of single points is tied to the old data by point index, so it is removed
        // instead of landing on unrelated new points.
        while (pugi::xml_node point = ser.child("c:dPt"))
            ser.remove_child(point);

        const std::string column = column_letters(i + 1);
        set_series_name(ser, series[i].name);
        // The name's formula is set only where the series refers to a cell for it; a name held in
        // another form has no formula to adjust.
        if (pugi::xml_node strRef = ser.child("c:tx").child("c:strRef"))
            setFormula(strRef, fmt::format("{}!${}$1", sheet, column));
        write_category_cache(ser.child("c:cat"), categoriesFormula, categories);
        // For the first series and three categories this is Sheet1!$B$2:$B$4, the cells that
        // build_worksheet_xml fills for it.
        write_value_cache(ser.child("c:val"), fmt::format("{}!${}$2:${}${}", sheet, column, column, lastRow),
                          series[i].values);
    }
    store_chart(merger, chart);

    // A chart without an embedded workbook is complete at this point, as its caches hold the data.
    const std::string workbookPart = embedded_workbook_part(merger.parts, chart.chartSpace, chart.partName);
    if (workbookPart.empty())
        return;
    const auto embedded = merger.parts.find(workbookPart);
    if (embedded == merger.parts.end())
        fail(ReportError::CantCopyDocxTemplate,
             "chart references embedded workbook not in archive: {}", workbookPart);
    PartMap workbook = open_workbook(embedded->second);
    // Takes the plain sheet name, not the quoted one used in the formulas, since the workbook
    // lists its sheets unquoted.
    const std::string worksheet = worksheet_part_for(workbook, sheetName);
    if (worksheet.empty())
        fail(ReportError::CantCopyDocxTemplate,
             "embedded workbook '{}' has no worksheet part", workbookPart);
    // The whole part is replaced, so earlier cells, formulas and column widths of this sheet are
    // gone, while the other sheets stay.
    workbook[worksheet] = build_worksheet_xml(categories, series);
    drop_calc_chain(workbook);
    embedded->second = write_package_bytes(workbook, "embedded workbook");
}

} // namespace folioknit::docx
