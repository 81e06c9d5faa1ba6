// A module that loads but has no driver entry point.
extern "C" int scriptedModuleWithoutEntryPoint() {
    return 0;
}
