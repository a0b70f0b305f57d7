#include "IReportMerger.h"

#include <fstream>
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
    // Pictures of tens of megabytes pass through here: read in blocks into a
    // buffer sized from the file, not character by character.
    std::string bytes;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size < (std::uintmax_t(1) << 31))
        bytes.reserve(std::size_t(size));
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        bytes.append(block, std::size_t(in.gcount()));
    return bytes;
}

bool file_exists(const std::filesystem::path &path)
{
    // status() reports absence as file_type::not_found without an error; any
    // other failure throws filesystem_error naming the operation.
    return std::filesystem::status(path).type() == std::filesystem::file_type::regular;
}

} // namespace folioknit
