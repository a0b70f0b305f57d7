#pragma once

#include "folioknit_global.h"
#include "BookmarkIndex.h"
#include "DocxPackage.h"
#include "IReportMerger.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folioknit::docx {

// The merger of DOCX templates. Internal class: the operation files of the
// library (fields, images, charts, saving) work on its members directly.
class FOLIOKNIT_AUTOTEST_EXPORT DocxMerger final : public IReportMerger
{
public:
    DocxMerger();
    ~DocxMerger() override;

    void setEncoding(const std::string &encoding) override;
    bool load(const std::string &templatePath) override;
    void setWordConversion(WordConversion mode) override;
    void save(const std::string &outputPath) override;
    void setClipboardValue(const std::string &bookmark, const std::string &field,
                           const std::string &value) override;
    bool hasBookmark(const std::string &bookmark) override;
    void clearBookmark(const std::string &bookmark) override;
    void setTableRow(const std::string &bookmark, const std::vector<std::string> &fields,
                     const std::vector<std::vector<std::string>> &rows) override;
    void setImage(const std::string &bookmark, const std::filesystem::path &imageFile,
                  const ImageSize &bounds) override;
    void setChartValue(const std::string &bookmark, int unused, const std::string &series,
                       const std::string &category, double value) override;
    void setChartSeriesName(const std::string &bookmark, const std::string &currentName,
                            const std::string &newName) override;
    void setChartTitle(const std::string &bookmark, const std::string &title) override;
    void setChartAxisTitle(const std::string &bookmark, ChartAxis axis, const std::string &title) override;
    void setChartData(const std::string &bookmark, const std::vector<std::string> &categories,
                      const std::vector<ChartSeries> &series) override;
    void paste(const std::string &bookmark) override;

    // Every w:bookmarkStart named so, in document order (through the index).
    std::vector<pugi::xml_node> find_bookmark_starts(const std::string &name) const;
    // Call after removing or inserting elements of `document` that may hold
    // bookmarks; the next lookup rebuilds the index.
    void invalidate_bookmarks();
    // Throws CantOpenTemplate "{operation} before load()" when nothing is loaded.
    void require_loaded(std::string_view operation) const;
    // Serialises `document` into parts["word/document.xml"].
    void store_document();

    PartMap parts;
    pugi::xml_document document;
    bool loaded = false;
    std::string encoding = "UTF-8";
    WordConversion wordConversion = WordConversion::Default;
    // The highest drawing id (wp:docPr) in the package: the loaded ones and
    // those given since. New drawings get ids above it, so a report that was
    // filled before and is used as a template again keeps its ids unique.
    std::int64_t drawingIdFloor = 0;

private:
    void open_template(const std::filesystem::path &path);
    void parse_document();

    mutable BookmarkIndex m_bookmarks;
};

} // namespace folioknit::docx
