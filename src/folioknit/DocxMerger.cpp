/*
 * Fills a .docx template in memory and writes it as .docx, PDF or HTML. load() reads the package
 * into parts and parses the main document into a tree; most setters work on that tree, while
 * header and footer fields are changed directly in parts. save() serializes the tree back into
 * parts, writes the package and, for PDF and HTML, tries the available converters in turn inside a
 * temporary folder. Bookmarks are looked up through an index that must be invalidated when
 * bookmark nodes come or go. Errors go through fail(), and the code after such a call relies on it
 * not returning.
 */
#include "DocxMerger.h"

#include "ChartEditor.h"
#include "ChartWorkbook.h"
#include "Converters.h"
#include "DocxFields.h"
#include "HtmlInliner.h"
#include "ImagePlacement.h"
#include "TextUtil.h"

#include <fmt/format.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace folioknit {

std::unique_ptr<IReportMerger> make_docx_merger()
{
    return std::make_unique<docx::DocxMerger>();
}

namespace docx {

namespace fs = std::filesystem;

namespace {

// Removes a folder tree when the scope ends, whatever happened.
class WorkFolder
{
public:
    WorkFolder() : m_path(make_work_folder()) {}
    ~WorkFolder()
    {
        // The error_code form does not throw on a file error, which matters because this also runs
        // while an exception unwinds save().
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;
    const fs::path &path() const { return m_path; }

private:
    fs::path m_path;
};

// Puts `source` at `target`, replacing an existing file only once the new one
// is complete: a rename where possible, else a copy into a file created
// exclusively beside the target and renamed over it. Returns the error.
std::error_code place_file(const fs::path &source, const fs::path &target)
{
    std::error_code ec;
    // A rename cannot cross file systems, as when the temporary folder and the target lie on
    // different ones; the copy below covers that case.
    fs::rename(source, target, ec);
    if (!ec)
        return ec;

    // A bare name such as "out.pdf" has no parent path. The temporary file must lie in the
    // target's own folder, so that the last rename stays within one file system.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::random_device random;
    fs::path temp;
    int fd = -1;
    // Only a name that is already taken leads to another random one, up to 100 times. Other
    // errors, such as a folder without write permission, would repeat and are returned at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / fmt::format(".{}.{:08x}.part", target.filename().string(), random());
        // O_CREAT with O_EXCL fails if the name exists, even as a symbolic link, so no other file
        // is opened by mistake. The mode 0666 is narrowed by the process's umask.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return std::error_code(errno, std::generic_category());
    }
    if (fd < 0)
        return std::make_error_code(std::errc::file_exists);
    ::close(fd);

    // Overwriting must be allowed because the file was just created empty to reserve its name.
    fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(temp, target, ec);
    // Reached after a failed copy or a failed rename. The target has not been touched, and only
    // the partial file is cleared away.
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
    }
    return ec;
}

void check_save_target(const fs::path &target)
{
    if (const std::string problem = save_target_problem(target); !problem.empty())
        fail(ReportError::SaveFailed, "cannot save {}: {}", target, Verbatim{problem});
}

} // namespace

DocxMerger::DocxMerger() = default;
DocxMerger::~DocxMerger() = default;

void DocxMerger::require_loaded(std::string_view operation) const
{
    // save() makes its own check instead, as it reports SaveFailed rather than CantOpenTemplate.
    if (!loaded)
        fail(ReportError::CantOpenTemplate, "{} before load()", operation);
}

// One name can have several starts: setClipboardValue() and clearBookmark() handle them all,
// setTableRow() takes the first.
std::vector<pugi::xml_node> DocxMerger::find_bookmark_starts(const std::string &name) const
{
    return m_bookmarks.starts(document, name);
}

// Code that adds or removes bookmarks in the tree has to call this before the next lookup.
void DocxMerger::invalidate_bookmarks()
{
    m_bookmarks.invalidate();
}

void DocxMerger::setEncoding(const std::string &name)
{
    // The comparison is exact, so "utf-8" is refused as well.
    if (name != "UTF-8")
        fail(ReportError::NotImplemented, "only UTF-8 is supported in v1 (got {:?})", Verbatim{name});
    encoding = name;
}

// The old state is dropped first and the loaded flag is set last, so a failed load leaves the
// merger unloaded instead of half filled or still holding the previous template. The steps depend
// on each other: parsing needs the parts, and the drawing id needs both the parts and the tree.
// Failures go through fail(), so the result is true whenever the call returns.
bool DocxMerger::load(const std::string &templatePath)
{
    parts.clear();
    document.reset();
    loaded = false;
    drawingIdFloor = 0;
    m_bookmarks.invalidate();

    open_template(fs::path(templatePath));
    parse_document();
    drawingIdFloor = highest_drawing_id(document, parts);
    loaded = true;
    return true;
}

void DocxMerger::open_template(const fs::path &path)
{
    if (!fs::exists(path))
        fail(ReportError::CantOpenTemplate, "template not found: {}", path.string());
    int code = 0;
    zip_t *archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        // Copied into a string before zip_error_fini(), which releases the memory that the text
        // may lie in.
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        fail(ReportError::CantOpenTemplate, "zip_open failed: {}", text);
    }
    // Closes the archive on each way out, including an exception from reading the parts or from
    // the check below. Discarding fits a read-only archive, as there is nothing to write back.
    struct Discard
    {
        zip_t *archive;
        ~Discard() { zip_discard(archive); }
    } discard{archive};

    parts = read_all_parts(archive);
    if (!parts.count(std::string(documentPartName)))
        fail(ReportError::CantCopyDocxTemplate, "missing required part: {}", documentPartName);
}

void DocxMerger::parse_document()
{
    // The subscript would insert an empty part if the name were absent; open_template() has
    // already made sure that it is there.
    const pugi::xml_parse_result result = parse_part(document, parts[std::string(documentPartName)]);
    if (!result)
        fail(ReportError::CantCopyDocxTemplate, "pugixml parse error: {}", result.description());
}

// Changes to the body live only in the tree until this runs, so it must come before parts is
// written as a package.
void DocxMerger::store_document()
{
    parts[std::string(documentPartName)] = serialize_document_part(document);
}

void DocxMerger::setWordConversion(WordConversion mode)
{
    wordConversion = mode;
}

void DocxMerger::setClipboardValue(const std::string &bookmark, const std::string &field, const std::string &value)
{
    require_loaded("setClipboardValue");
    // Checked before any lookup or change, so a value that XML cannot hold leaves the document as
    // it was.
    validate_xml_text(value, fmt::format("the value for field '{}'", field));

    // These two names stand for parts of the package, not for bookmarks: the field is replaced in
    // all matching header or footer parts, and one hit in any of them is enough.
    if (bookmark == "_Header" || bookmark == "_Footer") {
        const std::string_view prefix = bookmark == "_Header" ? "word/header" : "word/footer";
        bool anyPart = false;
        bool replaced = false;
        for (auto &[name, bytes] : parts) {
            if (!is_header_or_footer_part(name, prefix))
                continue;
            anyPart = true;
            pugi::xml_document part;
            // A part that does not parse is left as it is but still counts as present, so the
            // error is then a missing field and not a missing part.
            if (!parse_part(part, bytes))
                continue;
            // Only a part with a hit is serialized again; the others keep their original bytes.
            if (replace_field_in_runs(collect_text_descendants(part.document_element()), field, value)) {
                bytes = serialize_part(part);
                replaced = true;
            }
        }
        if (!anyPart)
            fail(ReportError::InvalidBookmark, "no {} parts in archive", bookmark);
        if (!replaced)
            fail(ReportError::InvalidField, "field '{}' not found in any {} part", field, bookmark);
        return;
    }

    const auto starts = find_bookmark_starts(bookmark);
    if (starts.empty())
        fail(ReportError::InvalidBookmark, "bookmark not found: {}", bookmark);
    bool replaced = false;
    // The call stands to the left of "||" on purpose: the other way round, the first success would
    // short-circuit the rest and leave later bookmarks of the same name unfilled.
    for (pugi::xml_node start : starts)
        replaced = replace_field_in_runs(collect_text_nodes_in_bookmark(start), field, value) || replaced;
    if (!replaced) {
        // A bookmark made without a selection (or from an HTML anchor) marks
        // a point and holds no text: say so, or the author looks for a typo.
        const bool empty = std::all_of(starts.begin(), starts.end(), [](pugi::xml_node start) {
            return collect_text_nodes_in_bookmark(start).empty();
        });
        if (empty)
            fail(ReportError::InvalidField,
                 "field '{}' not found in bookmark '{}': the bookmark is empty; it must enclose the text it fills",
                 field, bookmark);
        fail(ReportError::InvalidField, "field '{}' not found in bookmark '{}'", field, bookmark);
    }
}

bool DocxMerger::hasBookmark(const std::string &bookmark)
{
    // Answers false before load() instead of failing, unlike the setters.
    return loaded && !find_bookmark_starts(bookmark).empty();
}

void DocxMerger::clearBookmark(const std::string &bookmark)
{
    require_loaded("clearBookmark");
    const auto starts = find_bookmark_starts(bookmark);
    if (starts.empty())
        fail(ReportError::InvalidBookmark, "bookmark not found: {}", bookmark);
    for (pugi::xml_node start : starts) {
        // Empties the text but keeps the elements, their formatting and the bookmark. The bookmark
        // can still be found afterwards, but the fields it held are gone.
        for (pugi::xml_node text : collect_text_nodes_in_bookmark(start))
            text.text().set("");
    }
}

// The row around the bookmark serves as the template: it is copied and filled once per entry of
// rows, then removed. Its bookmark goes with it, so all rows must be passed in a single call. An
// empty list just removes the template row.
void DocxMerger::setTableRow(const std::string &bookmark, const std::vector<std::string> &fields,
                             const std::vector<std::vector<std::string>> &rows)
{
    require_loaded("setTableRow");
    // Sizes and values are checked for all rows before the tree is touched, so bad input does not
    // leave a partly filled table.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].size() != fields.size())
            fail(ReportError::InvalidField,
                 "setTableRow: rows[{}].size={} does not match fields.size={}", i, rows[i].size(),
                 fields.size());
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t k = 0; k < fields.size(); ++k)
            validate_xml_text(rows[i][k], fmt::format("setTableRow: rows[{}] value for field '{}'", i, fields[k]));
    }

    const auto starts = find_bookmark_starts(bookmark);
    if (starts.empty())
        fail(ReportError::InvalidBookmark, "bookmark not found: {}", bookmark);
    pugi::xml_node row = starts.front().parent();
    // Stops at the nearest row, so for a bookmark in a nested table the inner row is repeated.
    while (row && !(row.type() == pugi::node_element && std::strcmp(row.name(), "w:tr") == 0))
        row = row.parent();
    if (!row)
        fail(ReportError::InvalidBookmark, "bookmark '{}' is not inside a <w:tr> row", bookmark);
    pugi::xml_node table = row.parent();
    // The copies are inserted as children of the table, which needs the row to be its direct
    // child. A row wrapped in another element is refused.
    if (std::strcmp(table.name(), "w:tbl") != 0)
        fail(ReportError::InvalidBookmark, "row for bookmark '{}' has no <w:tbl> parent", bookmark);

    // Rows are inserted and bookmarks removed from here on; whatever happens,
    // the index must be rebuilt.
    struct Invalidate
    {
        BookmarkIndex &index;
        ~Invalidate() { index.invalidate(); }
    } invalidate{m_bookmarks};

    // Each copy goes after the one before it, which keeps the order of rows; inserting straight
    // after the template each time would reverse it. The template itself stays unfilled as the
    // source of the copies.
    pugi::xml_node previous = row;
    for (const auto &values : rows) {
        pugi::xml_node copy = table.insert_copy_after(row, previous);
        previous = copy;
        // Otherwise each copy would repeat the template's bookmark names and ids.
        strip_bookmarks(copy);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            bool found = false;
            // The first cell that contains the field is filled, with all its occurrences there,
            // and later cells are left alone. Text is joined per cell, so a field cannot match
            // across a cell border.
            for (pugi::xml_node cell : copy.children("w:tc")) {
                if (replace_field_in_runs(collect_text_descendants(cell), fields[i], values[i])) {
                    found = true;
                    break;
                }
            }
            if (!found)
                fail(ReportError::InvalidField,
                     "field '{}' not found in any cell of row template", fields[i]);
        }
    }
    table.remove_child(row);
}

void DocxMerger::setImage(const std::string &bookmark, const fs::path &imageFile, const ImageSize &bounds)
{
    // This and the chart setters below check that a template is loaded and then hand the merger
    // itself to a free function that does the work.
    require_loaded("setImage");
    set_image(*this, bookmark, imageFile, bounds);
}

void DocxMerger::setChartValue(const std::string &bookmark, int, const std::string &series,
                               const std::string &category, double value)
{
    require_loaded("setChartValue");
    set_chart_value(*this, bookmark, series, category, value);
}

void DocxMerger::setChartSeriesName(const std::string &bookmark, const std::string &currentName,
                                    const std::string &newName)
{
    require_loaded("setChartSeriesName");
    set_chart_series_name(*this, bookmark, currentName, newName);
}

void DocxMerger::setChartTitle(const std::string &bookmark, const std::string &title)
{
    require_loaded("setChartTitle");
    set_chart_title(*this, bookmark, title);
}

void DocxMerger::setChartAxisTitle(const std::string &bookmark, ChartAxis axis, const std::string &title)
{
    require_loaded("setChartAxisTitle");
    set_chart_axis_title(*this, bookmark, axis, title);
}

void DocxMerger::setChartData(const std::string &bookmark, const std::vector<std::string> &categories,
                              const std::vector<ChartSeries> &series)
{
    require_loaded("setChartData");
    set_chart_data(*this, bookmark, categories, series);
}

// Changes nothing: the setters have already written their values into the document, so only the
// name of the bookmark is checked.
void DocxMerger::paste(const std::string &bookmark)
{
    require_loaded("paste()");
    if (find_bookmark_starts(bookmark).empty())
        fail(ReportError::InvalidBookmark, "bookmark not found: {}", bookmark);
}

void DocxMerger::save(const std::string &outputPath)
{
    if (!loaded)
        fail(ReportError::SaveFailed, "save() called before load()");

    const fs::path target(outputPath);
    // The extension alone selects the format, and case matters: ".PDF" is refused as unsupported.
    const std::string extension = target.filename().extension().string();
    std::string format;
    if (extension == ".pdf") {
        format = "pdf";
    } else if (extension == ".html" || extension == ".htm") {
        format = "html";
    } else if (extension == ".docx") {
        // A .docx needs no converter and is written straight from the parts.
        check_save_target(target);
        store_document();
        write_package(parts, target);
        return;
    } else {
        fail(ReportError::SaveFailed, "unsupported extension: {}", extension);
    }

    // A target that cannot be written fails now, not after a conversion of
    // some seconds.
    check_save_target(target);

    const ConverterSet converters = discover_converters(wordConversion);
    // Checked before the document is serialized, and the message lists why each converter is out.
    if (converters.available.empty()) {
        std::string list;
        for (const std::string &entry : converters.unavailable)
            list += "\n  - " + entry;
        fail(ReportError::NoConverter, "No conversion tool available to produce {}:{}", extension, Verbatim{list});
    }

    // The folder and all in it vanish when save() ends, so the result has to be moved to the
    // target before that.
    const WorkFolder work;
    // LibreOffice names its output after the input, so "output" here must match the expected file
    // name in the loop below.
    const fs::path input = work.path() / "output.docx";
    store_document();
    if (needs_theme_part(parts)) {
        // The theme is for the converter only. Rather than copying the whole
        // package (pictures and all), keep the two parts that the theme
        // changes aside and put them back once the input is written.
        struct ThemeForConverter
        {
            explicit ThemeForConverter(PartMap &packageParts) : parts(packageParts) {}
            PartMap &parts;
            // Members are initialized in the order of their declaration, so the two names must
            // stand before the saved texts that look them up.
            const std::string typesName{contentTypesPartName};
            const std::string relsName{documentRelsPartName};
            std::string contentTypes = parts.at(typesName);
            std::string relationships = parts.at(relsName);
            std::string added; // the theme part
            // Allocates nothing, so it cannot fail.
            ~ThemeForConverter()
            {
                // Still empty if injecting the theme threw; then there is no part to remove, and
                // only the two saved texts are put back.
                if (!added.empty())
                    parts.erase(added);
                if (const auto it = parts.find(typesName); it != parts.end())
                    it->second.swap(contentTypes);
                if (const auto it = parts.find(relsName); it != parts.end())
                    it->second.swap(relationships);
            }
        } theme(parts);
        // The guard ends with this block, so parts is back to its former state before a converter
        // runs, even if writing the package fails.
        theme.added = inject_theme_part(parts);
        write_package(parts, input);
    } else {
        write_package(parts, input);
    }

    fs::path result;
    std::vector<std::string> failures;
    // Ends with the first converter that delivers a file. Each try has a folder of its own, so
    // what a failed one left behind cannot be taken for the next one's result.
    for (std::size_t i = 0; i < converters.available.size() && result.empty(); ++i) {
        const Converter &converter = converters.available[i];
        const fs::path folder = work.path() / fmt::format("try{}", i);
        fs::create_directories(folder);
        const fs::path expected = folder / ("output." + format);

        // Every kind but Word is run as LibreOffice, which holds because discovery offers only
        // these two. A further kind needs its own branch here.
        std::string reason = converter.kind == ConverterKind::MicrosoftWord
            ? convert_with_word(format, input, expected)
            : convert_with_libreoffice(converter.program, format, input, folder);
        if (reason.empty()) {
            // An exit code of zero does not prove that a file was written, so a missing, irregular
            // or empty output counts as a failure and the next converter gets its turn.
            const fs::file_status status = fs::status(expected);
            if (!fs::exists(status))
                reason = "reported success but produced no output";
            else if (!fs::is_regular_file(status) || fs::file_size(expected) == 0)
                reason = "reported success but produced an empty file";
        }
        if (reason.empty())
            result = expected;
        else
            failures.push_back(fmt::format("{}: {}", display_name(converter.kind), reason));
    }

    if (result.empty()) {
        // A single failure is reported on one line; the list is for several.
        if (failures.size() == 1)
            fail(ReportError::SaveFailed, failures.front());
        std::string list;
        for (const std::string &entry : failures)
            list += "\n  - " + entry;
        fail(ReportError::SaveFailed, "every available converter failed to produce {}:{}", extension, Verbatim{list});
    }

    // Must come before the move: the images lie beside the HTML file in the work folder, which is
    // about to be deleted.
    if (format == "html")
        inline_html_images(result, result.parent_path());

    if (const std::error_code ec = place_file(result, target)) {
        // Asked again because the target may have changed during the conversion. If a cause is
        // found, it is shown along with the system's own message.
        const std::string problem = save_target_problem(target);
        if (problem.empty())
            fail(ReportError::SaveFailed, "failed to place converted file at {}: {}", target, ec.message());
        fail(ReportError::SaveFailed, "failed to place converted file at {}: {} ({})", target, Verbatim{problem},
             ec.message());
    }
}

} // namespace docx
} // namespace folioknit
