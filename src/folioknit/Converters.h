#pragma once

// Converters that turn the merged output.docx into PDF or HTML, and the
// discovery of which of them may run.

#include "folioknit_global.h"
#include "IReportMerger.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace folioknit::docx {

enum class ConverterKind {
    MicrosoftWord = 0,
    LibreOffice = 1,
    NativePdf = 2,
    RemoteConverter = 3,
};

FOLIOKNIT_AUTOTEST_EXPORT std::string_view display_name(ConverterKind kind);

struct Converter
{
    ConverterKind kind;
    std::filesystem::path program; // soffice for LibreOffice; empty for Word
};

struct ConverterSet
{
    std::vector<Converter> available;     // in trial order
    std::vector<std::string> unavailable; // "{display name}: {reason}"
};

// The places searched for LibreOffice when FOLIOKNIT_SOFFICE is unset,
// before PATH.
FOLIOKNIT_AUTOTEST_EXPORT std::vector<std::filesystem::path> default_soffice_locations();

FOLIOKNIT_AUTOTEST_EXPORT ConverterSet discover_converters(WordConversion mode);
// The same with the fixed LibreOffice locations given (tests).
FOLIOKNIT_AUTOTEST_EXPORT ConverterSet discover_converters(WordConversion mode,
                                                           const std::vector<std::filesystem::path> &sofficeLocations);

// FOLIOKNIT_SOFFICE when set (it must name an executable file), else the
// first fixed location, else "soffice" on PATH; empty when none is found.
FOLIOKNIT_AUTOTEST_EXPORT std::filesystem::path find_soffice(const std::vector<std::filesystem::path> &locations);

// The first absolute PATH entry holding an executable regular file of that
// name; relative and empty entries are skipped.
FOLIOKNIT_AUTOTEST_EXPORT std::filesystem::path find_on_path(std::string_view fileName);

// Each converter returns an empty string on success, else the reason.
FOLIOKNIT_AUTOTEST_EXPORT std::string convert_with_libreoffice(const std::filesystem::path &soffice,
                                                               std::string_view format,
                                                               const std::filesystem::path &input,
                                                               const std::filesystem::path &outputFolder);
FOLIOKNIT_AUTOTEST_EXPORT std::string convert_with_word(std::string_view format,
                                                        const std::filesystem::path &input,
                                                        const std::filesystem::path &output);

// The VBScript that drives Word: it takes the document, the output file and
// the pid file as its three arguments; only the save format (17 for PDF, 10
// for filtered HTML) is written into it. Lines end with CR LF.
FOLIOKNIT_AUTOTEST_EXPORT std::string word_script(std::string_view format);

// The Windows system folder's program of that name; empty where there is none.
FOLIOKNIT_AUTOTEST_EXPORT std::filesystem::path system_program_path(std::string_view fileName);

} // namespace folioknit::docx
