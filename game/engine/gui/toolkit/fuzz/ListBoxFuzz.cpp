// Random list operations checked against the row invariants.
#include <cstdio>
#include <cstdlib>

#include "ListBoxModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string error = brisko::fuzz::RunListSequence(data, size);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return 0;
}
