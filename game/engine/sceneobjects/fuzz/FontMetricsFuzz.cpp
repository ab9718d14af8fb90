// Font metrics files (".fnt") over arbitrary bytes, for the default glyph range and a short one.
// What is read holds exactly the widths asked for.
#include <cstdint>

#include "sceneobjects/CFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (size_t count : {size_t{96}, size_t{3}}) {
        brisko::SFontMetrics metrics;
        if (brisko::ParseFontMetrics(data, size, count, metrics) && metrics.widths.size() != count) __builtin_trap();
    }
    return 0;
}
