#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace base {

// A file-system path, as the crash client's interface takes it.
class FilePath
{
public:
    FilePath() = default;
    explicit FilePath(std::filesystem::path path) : m_path(std::move(path)) {}

    const std::filesystem::path &path() const { return m_path; }
    std::string value() const { return m_path.string(); }
    bool empty() const { return m_path.empty(); }

private:
    std::filesystem::path m_path;
};

} // namespace base
