#include "TestSupport.h"

namespace fktest {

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
