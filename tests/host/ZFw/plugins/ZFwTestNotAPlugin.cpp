// A library without plug-in metadata.
extern "C" __attribute__((visibility("default"))) int zfw_test_not_a_plugin()
{
    return 1;
}
