// A library without plug-in metadata, as a devices folder may hold one.
extern "C" __attribute__((visibility("default"))) int zcdTestNotAPlugin()
{
    return 1;
}
