// A loadable library that exports no class factory.
extern "C" __attribute__((visibility("default"))) int VantorTestNoFactory() {
    return 1;
}
