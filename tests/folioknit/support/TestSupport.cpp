/*
 * Makes a folder refuse new files for the lifetime of an object, and reads two paths from the
 * environment, giving an empty string for an unset variable.
 */
#include "TestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fktest {

ReadOnlyFolder::ReadOnlyFolder(const std::string &folder) : m_folder(folder)
{
    ::chmod(m_folder.c_str(), 0555);
    if (::geteuid() != 0)
        return;
    // "nobody" must reach the folder to be refused by it.
    const std::size_t slash = m_folder.rfind('/');
    m_parent = slash == std::string::npos || slash == 0 ? std::string("/") : m_folder.substr(0, slash);
    struct stat st;
    if (::stat(m_parent.c_str(), &st) == 0) {
        // The mode is saved for the destructor; zero there means the parent was not touched.
        m_parentMode = st.st_mode & 07777;
        ::chmod(m_parent.c_str(), m_parentMode | 0111);
    }
    m_switchedUser = ::seteuid(65534) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // Root must come back first, since the unprivileged user may not change these modes.
    if (m_switchedUser)
        (void)::seteuid(0);
    if (m_parentMode)
        ::chmod(m_parent.c_str(), m_parentMode);
    ::chmod(m_folder.c_str(), 0755);
}

bool ReadOnlyFolder::effective() const
{
    // AT_EACCESS asks for the effective user, the one that was switched; a plain access check
    // would use the real one.
    return ::faccessat(AT_FDCWD, m_folder.c_str(), W_OK, AT_EACCESS) != 0;
}

std::string probeProgram()
{
    const char *p = std::getenv("FOLIOKNIT_TEST_PROBE");
    return p ? p : "";
}

std::string dataFolder()
{
    const char *p = std::getenv("FOLIOKNIT_TEST_DATA");
    return p ? p : "";
}

} // namespace fktest
