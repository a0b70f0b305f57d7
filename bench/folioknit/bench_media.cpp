// Pictures and chart data: setImage with 1 to 50 photographs of 1, 12 and 24
// megapixels (time per picture, stored PNG bytes per input byte, peak
// memory), saving a report with pictures, and setChartData with 10 to 10,000
// categories.

#include "DocxMerger.h"
#include "DocxPackage.h"
#include "IReportMerger.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using folioknit::docx::DocxMerger;
using folioknit::docx::PartMap;

namespace {

// A private folder for the templates and photographs, removed at exit.
struct BenchFolder
{
    // mkdtemp fills in the X characters of the pattern, so the string must be writable and is
    // copied to path afterwards. Without a folder no benchmark can run, hence the abort.
    BenchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "folioknit-media-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~BenchFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of a destructor, which
        // would end the process with std::terminate.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// The folder is created on the first call and destroyed at normal program exit, so the benchmarks
// share the templates and photographs in it.
fs::path benchFolder()
{
    static const BenchFolder folder;
    return folder.path;
}

// Peak resident memory since the last reset, in MiB (Linux: VmHWM, reset by
// writing 5 to clear_refs).
void resetPeakMemory()
{
    // The stream is a temporary, so the write is flushed and closed by the end of the statement.
    // If the file can't be opened nothing is reset, and the peak still counts from earlier on.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Returns 0 when the status file has no VmHWM line or can't be read.
double peakMemoryMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind at position 0 is a prefix test, and 6 is the length of "VmHWM:". strtod skips the
        // blanks and stops at the unit, so "VmHWM:  20480 kB" gives 20480 / 1024 = 20.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

// The literals join into one attribute list, so all but the last end in a space. makeTemplate adds
// the closing bracket of the root element.
const char *kWordNs = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
                      R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
                      R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
                      R"(xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart")";

// A template with `pictures` picture paragraphs and one bar chart with its
// workbook (three series over three categories).
std::string makeTemplate(int pictures)
{
    // The package is assembled from the outside in: content types, relationships, document, chart,
    // and then a workbook that is itself a package. The names used by the benchmarks, P0, P1 and
    // so on and "Chart", are bookmarks set here.
    PartMap parts;
    parts["[Content_Types].xml"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Default Extension="xlsx" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"/>)"
        R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
        R"(<Override PartName="/word/charts/chart1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawingml.chart+xml"/></Types>)";
    parts["_rels/.rels"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";
    // The chart reference in the document body names rId2, and this entry leads it to the chart
    // part. The target is relative to the word folder.
    parts["word/_rels/document.xml.rels"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart" Target="charts/chart1.xml"/></Relationships>)";
    // Picture bookmarks take ids from 10 upwards, so P0 has id 10, which keeps them clear of id 1
    // used by the chart's bookmark.
    std::string body;
    for (int i = 0; i < pictures; ++i)
        body += "<w:p><w:bookmarkStart w:id=\"" + std::to_string(i + 10) + "\" w:name=\"P" + std::to_string(i)
                + "\"/><w:r><w:t>picture</w:t></w:r><w:bookmarkEnd w:id=\"" + std::to_string(i + 10) + "\"/></w:p>";
    // Extents are in EMU, 914400 to the inch, so the chart measures 6 by 3.5 inches.
    body += R"(<w:p><w:bookmarkStart w:id="1" w:name="Chart"/><w:r><w:drawing><wp:inline><wp:extent cx="5486400" cy="3200400"/>)"
            R"(<wp:docPr id="1" name="Chart 1"/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/chart">)"
            R"(<c:chart r:id="rId2"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r><w:bookmarkEnd w:id="1"/></w:p>)";
    parts["word/document.xml"] = std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document )") + kWordNs
            + "><w:body>" + body + "</w:body></w:document>";

    std::string series;
    for (int s = 0; s < 3; ++s) {
        // Column A is for the categories, so series 0, 1 and 2 use B, C and D. Series 1 thus takes
        // its name from $C$1 and its values from $C$2:$C$4.
        const std::string col(1, char('B' + s));
        series += "<c:ser><c:idx val=\"" + std::to_string(s) + "\"/><c:order val=\"" + std::to_string(s)
                + "\"/><c:tx><c:strRef><c:f>Sheet1!$" + col + "$1</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>S"
                + std::to_string(s) + "</c:v></c:pt></c:strCache></c:strRef></c:tx>"
                  "<c:cat><c:strRef><c:f>Sheet1!$A$2:$A$4</c:f><c:strCache><c:ptCount val=\"3\"/><c:pt idx=\"0\"><c:v>a</c:v></c:pt>"
                  "<c:pt idx=\"1\"><c:v>b</c:v></c:pt><c:pt idx=\"2\"><c:v>c</c:v></c:pt></c:strCache></c:strRef></c:cat>"
                  "<c:val><c:numRef><c:f>Sheet1!$" + col + "$2:$" + col + "$4</c:f><c:numCache><c:formatCode>General</c:formatCode>"
                  "<c:ptCount val=\"3\"/><c:pt idx=\"0\"><c:v>1</c:v></c:pt><c:pt idx=\"1\"><c:v>2</c:v></c:pt><c:pt idx=\"2\"><c:v>3</c:v></c:pt>"
                  "</c:numCache></c:numRef></c:val></c:ser>";
    }
    // The externalData id is looked up in the chart's own relationships part below, not in the
    // document's.
    parts["word/charts/chart1.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" )"
        R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
        R"(<c:chart><c:autoTitleDeleted val="1"/><c:plotArea><c:barChart><c:barDir val="col"/>)" + series
        + R"(</c:barChart></c:plotArea></c:chart><c:externalData r:id="rId1"/></c:chartSpace>)";
    // Relationship ids count per part, so this rId1 doesn't clash with the one in the package
    // root. The target is relative to word/charts and resolves to word/embeddings/Workbook1.xlsx.
    parts["word/charts/_rels/chart1.xml.rels"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/package" Target="../embeddings/Workbook1.xlsx"/></Relationships>)";

    PartMap workbook;
    workbook["[Content_Types].xml"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
        R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)";
    workbook["xl/workbook.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    workbook["xl/_rels/workbook.xml.rels"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";
    // The sheet has no rows; the template's categories and values stand only in the caches of the
    // chart XML.
    workbook["xl/worksheets/sheet1.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>)";
    // The workbook is packed to bytes in memory, because it is stored as a single part of the
    // outer package.
    parts["word/embeddings/Workbook1.xlsx"] = folioknit::docx::write_package_bytes(workbook);

    // The name depends on the picture count alone, which is the only thing that varies the
    // content. A template already written by this process is reused; the folder is new for each
    // process, so none is left over from an earlier one.
    const fs::path path = benchFolder() / ("template-" + std::to_string(pictures) + ".docx");
    if (!fs::exists(path))
        folioknit::docx::write_package(parts, path);
    return path.string();
}

// Write callback for stb. The encoder may hand over its output in several pieces, so each is
// appended to the string passed as context.
void appendBytes(void *context, void *data, int size)
{
    static_cast<std::string *>(context)->append(static_cast<const char *>(data), std::size_t(size));
}

// A photograph-like JPEG (smooth shading with sensor noise), made once per size.
const std::string &photo(int megapixels)
{
    // Returning a reference into the map is sound because std::map elements stay put when others
    // are inserted.
    static std::map<int, std::string> cache;
    auto it = cache.find(megapixels);
    if (it != cache.end())
        return it->second;
    // The sizes are 1152 x 864 (995,328 pixels), 4000 x 3000 and 6000 x 4000. A value other than 1
    // or 12 gets the largest.
    const int width = megapixels == 1 ? 1152 : megapixels == 12 ? 4000 : 6000;
    const int height = megapixels == 1 ? 864 : megapixels == 12 ? 3000 : 4000;
    // The cast comes first so that the product is computed in size_t; the largest picture takes
    // 72,000,000 bytes.
    std::vector<unsigned char> rgb(std::size_t(width) * height * 3);
    // The fixed seed gives the same noise on each run with the same standard library, so stored
    // sizes can be compared between runs.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char *p = &rgb[(std::size_t(y) * width + x) * 3];
            // The integer shading runs over 20 to 219 in red, 40 to 219 in green and 60 to 179 in
            // blue. With noise of up to 6 either way it stays within 14 to 225, so the clamp only
            // matters if these constants change.
            const int base[3] = {x * 200 / width + 20, y * 180 / height + 40, (x + y) * 120 / (width + height) + 60};
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(std::clamp(base[c] + noise(random), 0, 255));
        }
    }
    std::string jpeg;
    stbi_write_jpg_to_func(appendBytes, &jpeg, width, height, 3, rgb.data(), 90);
    const fs::path path = benchFolder() / ("photo-" + std::to_string(megapixels) + "mp.jpg");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // its path is cached and handed out.
    std::ofstream(path, std::ios::binary).write(jpeg.data(), std::streamsize(jpeg.size()));
    return cache.emplace(megapixels, path.string()).first->second;
}

// Times setImage alone. Each iteration fills a freshly loaded document, since a second round on
// the same one would find its pictures already set.
void BM_SetImages(benchmark::State &state)
{
    const int megapixels = int(state.range(0));
    const int pictures = int(state.range(1));
    const std::string file = photo(megapixels);
    const std::string templ = makeTemplate(pictures);
    const double inputBytes = double(fs::file_size(file));
    double stored = 0;
    // Comes after the photograph and template are made, so that the raw pixel buffer of photo
    // doesn't count towards the peak.
    resetPeakMemory();
    for (auto _ : state) {
        // Creating the merger and loading the template are kept out of the measured time.
        state.PauseTiming();
        auto merger = folioknit::make_docx_merger();
        merger->load(templ);
        state.ResumeTiming();
        for (int i = 0; i < pictures; ++i)
            merger->setImage("P" + std::to_string(i), file, folioknit::ImageSize{0, 0, 600, 600});
        state.PauseTiming();
        // The part map is reached through the concrete class. The cast isn't checked, so it holds
        // only as long as make_docx_merger returns a DocxMerger.
        const auto &parts = static_cast<DocxMerger &>(*merger).parts;
        // Starts again at zero in each iteration, so the ratio below uses the total of one
        // document and not a sum over iterations.
        stored = 0;
        // Image parts are expected under numbers from 1, one for each call even though the file is
        // the same. at() throws if one isn't there.
        for (int i = 1; i <= pictures; ++i)
            stored += double(parts.at("word/media/image" + std::to_string(i) + ".png").size());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pictures);
    // A rate would be pictures per second; kInvert turns it round, so 10 pictures in 5 s show as
    // 0.5.
    state.counters["s_per_image"] =
        benchmark::Counter(double(state.iterations() * pictures), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The same file goes in once per picture. Ten pictures of 3 MB stored as 60 MB in total give
    // 2.
    state.counters["out_per_in_byte"] = stored / (inputBytes * pictures);
    state.counters["peak_MiB"] = peakMemoryMiB();
}

// Saving a report that holds pictures: the stored PNGs dominate the package.
void BM_SaveWithImages(benchmark::State &state)
{
    const int megapixels = int(state.range(0));
    const int pictures = int(state.range(1));
    const std::string file = photo(megapixels);
    // The document is loaded and filled once, outside the loop, so only save is timed. Each
    // iteration writes over the same output file.
    auto merger = folioknit::make_docx_merger();
    merger->load(makeTemplate(pictures));
    for (int i = 0; i < pictures; ++i)
        merger->setImage("P" + std::to_string(i), file, folioknit::ImageSize{0, 0, 600, 600});
    const std::string output = (benchFolder() / "saved-with-images.docx").string();
    // The pictures are already in memory at this point, so the peak covers them plus whatever
    // saving adds.
    resetPeakMemory();
    for (auto _ : state)
        merger->save(output);
    state.counters["docx_MiB"] = double(fs::file_size(output)) / (1024 * 1024);
    state.counters["peak_MiB"] = peakMemoryMiB();
}

// Replaces the data of one chart again and again in the same document. The first call starts from
// the template's three categories, later ones from data of the size under test.
void BM_SetChartData(benchmark::State &state)
{
    const std::size_t categories = std::size_t(state.range(0));
    std::vector<std::string> names;
    for (std::size_t k = 0; k < categories; ++k)
        names.push_back("Category " + std::to_string(k));
    // Three series, as many as the template's chart has. Each gets one value per category, from a
    // generator with a fixed seed.
    std::vector<folioknit::ChartSeries> series(3);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(0, 1000);
    for (std::size_t s = 0; s < series.size(); ++s) {
        series[s].name = "Series " + std::to_string(s);
        for (std::size_t k = 0; k < categories; ++k)
            series[s].values.push_back(value(random));
    }
    // With no pictures the template holds just the chart paragraph.
    const std::string templ = makeTemplate(0);
    auto merger = folioknit::make_docx_merger();
    merger->load(templ);
    resetPeakMemory();
    for (auto _ : state)
        merger->setChartData("Chart", names, series);
    // Read after the loop, so the sizes are those left by the last call.
    const auto &parts = static_cast<DocxMerger &>(*merger).parts;
    state.counters["chart_KiB"] = double(parts.at("word/charts/chart1.xml").size()) / 1024;
    state.counters["workbook_KiB"] = double(parts.at("word/embeddings/Workbook1.xlsx").size()) / 1024;
    state.counters["peak_MiB"] = peakMemoryMiB();
}

} // namespace

// The arguments arrive as range(0) for megapixels and range(1) for pictures. One iteration is
// fixed because the large cases are slow and heavy on memory.
BENCHMARK(BM_SetImages)
    ->ArgNames({"MP", "images"})
    ->Args({1, 1})->Args({1, 10})->Args({1, 50})
    ->Args({12, 1})->Args({12, 10})->Args({12, 50})
    ->Args({24, 1})->Args({24, 10})->Args({24, 50})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SaveWithImages)
    ->ArgNames({"MP", "images"})
    ->Args({1, 10})->Args({12, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// No iteration count is set here, so the library repeats the call until the timing is steady
// enough.
BENCHMARK(BM_SetChartData)->ArgName("categories")->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
