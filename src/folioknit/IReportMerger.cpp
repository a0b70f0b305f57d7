#include "IReportMerger.h"

#include "TextUtil.h"


namespace folioknit {

IReportMerger::IReportMerger() = default;
IReportMerger::IReportMerger(const IReportMerger &) = default;
IReportMerger &IReportMerger::operator=(const IReportMerger &) = default;
IReportMerger::~IReportMerger() = default;

std::string read_file(const std::filesystem::path &path)
{
    std::string bytes;
    docx::read_whole_file(path, bytes);
    return bytes;
}

bool file_exists(const std::filesystem::path &path)
{
    // status() reports absence as file_type::not_found without an error; any
    // other failure throws filesystem_error naming the operation.
    return std::filesystem::status(path).type() == std::filesystem::file_type::regular;
}

} // namespace folioknit
