// A tiny library for the dynamic-loading tests.
extern "C" __attribute__((visibility("default"))) int os_test_add(int a, int b) {
    return a + b;
}
