#pragma once

#include "crashpad_global.h"

#include <filesystem>

namespace crashpad {

// The crash database's settings, kept in "settings.json" in its folder.
class CRASHPAD_EXPORT Settings
{
public:
    explicit Settings(std::filesystem::path file);

    bool SetUploadsEnabled(bool enabled);
    bool GetUploadsEnabled(bool *enabled) const;

private:
    std::filesystem::path m_file;
};

} // namespace crashpad
