// An engine library that lacks the entry, for the loader's failure path.
extern "C" __attribute__((visibility("default"))) int ulvoEngineWithoutEntry() {
    return 1;
}
