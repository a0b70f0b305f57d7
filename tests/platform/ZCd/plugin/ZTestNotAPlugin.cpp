#include <cstdlib>

// A library without plug-in metadata, as a devices folder may hold one.
extern "C" __attribute__((visibility("default"))) int zcdTestNotAPlugin()
{
    return 1;
}

// Runs only if the library is loaded; the loader must not load a library
// that has no plug-in metadata.
__attribute__((constructor)) static void zcdTestNotAPluginLoaded()
{
    setenv("ZCD_TEST_NOT_A_PLUGIN_LOADED", "1", 1);
}
