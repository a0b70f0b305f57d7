/*
 * Keeps one boolean in a small JSON file and finds it again by plain text search, without a JSON
 * parser. The setter replaces the whole file, so anything else stored there is lost; the getter
 * writes its output only when it returns true.
 */
#include <crashpad/Settings.h>

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace crashpad {

Settings::Settings(std::filesystem::path file) : m_file(std::move(file)) {}

bool Settings::SetUploadsEnabled(bool enabled)
{
    // Written aside and renamed, so a reader never sees half a file.
    std::filesystem::path temporary = m_file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "{\"uploads_enabled\": " << (enabled ? "true" : "false") << "}\n";
        // Closing flushes the buffer, so a write that fails only now, as on a full disk, is still
        // caught by the check below.
        out.close();
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, m_file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool Settings::GetUploadsEnabled(bool *enabled) const
{
    std::ifstream in(m_file);
    if (!in)
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "\"uploads_enabled\":";
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return false;
    // Spaces and tabs may precede the value; a line break there makes the read fail.
    const std::size_t value = text.find_first_not_of(" \t", at + key.size());
    if (value == std::string::npos)
        return false;
    if (text.compare(value, 4, "true") == 0)
        *enabled = true;
    else if (text.compare(value, 5, "false") == 0)
        *enabled = false;
    else
        return false;
    return true;
}

} // namespace crashpad
