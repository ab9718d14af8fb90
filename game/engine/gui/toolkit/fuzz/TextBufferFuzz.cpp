// Random edit sequences on a text buffer beside a plain string.
#include <cstdio>
#include <cstdlib>

#include "TextBufferModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string error = brisko::fuzz::RunEditSequence(data, size);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return 0;
}
