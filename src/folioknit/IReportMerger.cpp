#include "IReportMerger.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace folioknit {

IReportMerger::IReportMerger() = default;
IReportMerger::IReportMerger(const IReportMerger &) = default;
IReportMerger &IReportMerger::operator=(const IReportMerger &) = default;
IReportMerger::~IReportMerger() = default;

std::string read_file(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::filesystem::path &path)
{
    // status() reports absence as file_type::not_found without an error; any
    // other failure throws filesystem_error naming the operation.
    return std::filesystem::status(path).type() == std::filesystem::file_type::regular;
}

} // namespace folioknit
