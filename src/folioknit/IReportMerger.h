#pragma once

#include "folioknit_global.h"
#include "ReportException.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace folioknit {

enum class ChartAxis : std::int32_t {
    Category = 0,
    Value = 1, // any non-zero value acts as Value
};

struct ChartSeries
{
    std::string name;
    std::vector<double> values; // one per category
};

enum class WordConversion : std::int32_t {
    Default = 0,
    Enabled = 1,
    Disabled = 2,
};

// Pixel bounds of a picture; 0 leaves a bound unset.
struct ImageSize
{
    std::uint32_t minWidth = 0;
    std::uint32_t minHeight = 0;
    std::uint32_t maxWidth = 0;
    std::uint32_t maxHeight = 0;
};

// Fills one DOCX report template and saves it as DOCX, PDF or HTML. All text
// is UTF-8. Every failure throws ReportException. One object is used by one
// thread at a time.
class FOLIOKNIT_EXPORT IReportMerger
{
public:
    IReportMerger();
    IReportMerger(const IReportMerger &other);
    IReportMerger &operator=(const IReportMerger &other);
    virtual ~IReportMerger();

    virtual void setEncoding(const std::string &encoding) = 0;
    virtual bool load(const std::string &templatePath) = 0;
    virtual void setWordConversion(WordConversion mode) = 0;
    virtual void save(const std::string &outputPath) = 0;
    virtual void setClipboardValue(const std::string &bookmark, const std::string &field,
                                   const std::string &value) = 0;
    virtual bool hasBookmark(const std::string &bookmark) = 0;
    virtual void clearBookmark(const std::string &bookmark) = 0;
    virtual void setTableRow(const std::string &bookmark, const std::vector<std::string> &fields,
                             const std::vector<std::vector<std::string>> &rows) = 0;
    virtual void setImage(const std::string &bookmark, const std::filesystem::path &imageFile,
                          const ImageSize &bounds) = 0;
    // The second parameter is kept for callers that pass a chart index; it is
    // not used.
    virtual void setChartValue(const std::string &bookmark, int unused, const std::string &series,
                               const std::string &category, double value) = 0;
    virtual void setChartSeriesName(const std::string &bookmark, const std::string &currentName,
                                    const std::string &newName) = 0;
    virtual void setChartTitle(const std::string &bookmark, const std::string &title) = 0;
    virtual void setChartAxisTitle(const std::string &bookmark, ChartAxis axis,
                                   const std::string &title) = 0;
    virtual void setChartData(const std::string &bookmark, const std::vector<std::string> &categories,
                              const std::vector<ChartSeries> &series) = 0;
    virtual void paste(const std::string &bookmark) = 0;
};

FOLIOKNIT_EXPORT std::unique_ptr<IReportMerger> make_docx_merger();

// The whole file as bytes; empty when it cannot be opened.
FOLIOKNIT_EXPORT std::string read_file(const std::filesystem::path &path);

// True only for an existing regular file. Failures other than absence throw
// std::filesystem::filesystem_error.
FOLIOKNIT_EXPORT bool file_exists(const std::filesystem::path &path);

} // namespace folioknit
