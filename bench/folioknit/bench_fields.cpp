// Bookmarked text fields: a generated template with N fields over a document
// of matching size (three further paragraphs per field, every other field
// split over two runs), loaded, filled field by field and saved as DOCX.
// Filling must grow linearly with N: the bookmarks are indexed once per load.
//
//   folioknit_bench_fields --write-template N path   writes the template only
//   folioknit_bench_fields [benchmark flags]          runs BM_Fields/N

#include "DocxPackage.h"
#include "IReportMerger.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using folioknit::docx::PartMap;

namespace {

// Gives both the bookmark name and, in braces, the placeholder text. The template and the fill
// loop call it with the same index, so the two stay in step.
std::string field_name(int i)
{
    return "F" + std::to_string(i);
}

std::string run(const std::string &text)
{
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// Builds the package in memory. With n = 0 the body holds only the section properties.
PartMap template_parts(int n)
{
    std::string body;
    // Only a capacity hint to spare repeated reallocation; the string still grows if a field needs
    // more.
    body.reserve(std::size_t(n) * 700);
    for (int i = 0; i < n; ++i) {
        // Even fields sit in one run, such as "{F0}". Odd ones are cut after the first letter: F1
        // becomes the runs "{F" and "1}", so neither run alone contains the placeholder.
        const std::string name = field_name(i);
        // Every other field is split the way Word splits a field it spell-checked.
        const std::string field = i % 2 ? run("{" + name.substr(0, 1)) + run(name.substr(1) + "}") : run("{" + name + "}");
        // The index also serves as the bookmark id, which must be the same at start and end to
        // pair them.
        body += "<w:p>" + run("Measurement " + std::to_string(i) + ": ") + "<w:bookmarkStart w:id=\""
            + std::to_string(i) + "\" w:name=\"" + name + "\"/>" + field + "<w:bookmarkEnd w:id=\"" + std::to_string(i)
            + "\"/></w:p>";
        for (int k = 0; k < 3; ++k)
            body += "<w:p>" + run("The quick brown fox jumps over the lazy dog, paragraph " + std::to_string(k) + ".")
                + "</w:p>";
    }
    PartMap parts;
    parts["[Content_Types].xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    parts["_rels/.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    parts["word/document.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        + body + "<w:sectPr/></w:body></w:document>";
    return parts;
}

// Owns one temporary directory, which is deleted with its contents when the benchmark function
// returns.
struct Folder
{
    Folder()
    {
        // mkdtemp overwrites the X characters in place, so the path is taken from the pattern only
        // after the call.
        std::string pattern = (fs::temp_directory_path() / "folioknit-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

double peak_rss_mb()
{
    // Linux reports ru_maxrss in KiB. It is a peak over the whole process life, so a run can't
    // show less than an earlier, larger one.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_Fields(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const int n = int(state.range(0));
    Folder folder;
    const std::string in = (folder.path / "template.docx").string();
    const std::string out = (folder.path / "report.docx").string();
    folioknit::docx::write_package(template_parts(n), in);
    // The strings are prepared up front so that building them doesn't count as fill time.
    std::vector<std::string> names, fields, values;
    for (int i = 0; i < n; ++i) {
        names.push_back(field_name(i));
        fields.push_back("{" + field_name(i) + "}");
        // The escapes are the UTF-8 bytes of the micro sign, which puts non-ASCII text into each
        // value.
        values.push_back("value " + std::to_string(i) + " \xc2\xb5m");
    }

    double load = 0, fill = 0, save = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // A new merger per iteration makes the load start from nothing. Its construction counts as
        // load time; its destruction falls after t3 and isn't measured.
        auto merger = folioknit::make_docx_merger();
        merger->load(in);
        const auto t1 = Clock::now();
        for (int i = 0; i < n; ++i)
            merger->setClipboardValue(names[std::size_t(i)], fields[std::size_t(i)], values[std::size_t(i)]);
        const auto t2 = Clock::now();
        merger->save(out);
        const auto t3 = Clock::now();
        const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        load += ms(t0, t1);
        fill += ms(t1, t2);
        save += ms(t2, t3);
        // The benchmark is registered with UseManualTime, so this value is the reported time and
        // has to be set in each iteration.
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
    }
    const double iterations = double(state.iterations());
    state.counters["load_ms"] = load / iterations;
    state.counters["fill_ms"] = fill / iterations;
    state.counters["save_ms"] = save / iterations;
    // Milliseconds per iteration become microseconds per field: 50 ms for 1000 fields gives 50. A
    // figure that stays level as N rises means linear filling.
    state.counters["fill_us_per_field"] = fill / iterations * 1000.0 / n;
    state.counters["template_kB"] = double(fs::file_size(in)) / 1024.0;
    state.counters["peak_rss_MB"] = peak_rss_mb();
}

BENCHMARK(BM_Fields)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Handled before the benchmark library parses the arguments, since this flag isn't one of its
    // own. A count that isn't a number reads as 0 and gives a template without fields.
    if (argc == 4 && std::strcmp(argv[1], "--write-template") == 0) {
        folioknit::docx::write_package(template_parts(std::atoi(argv[2])), argv[3]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
