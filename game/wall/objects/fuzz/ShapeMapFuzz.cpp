// The shape-map reader over arbitrary file bytes: a map it takes has the grid's size and only
// categories 0 to 4.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wallobjects/WallShapes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const auto& [x, y] : {std::pair{128, 64}, std::pair{64, 32}, std::pair{1, 1}}) {
        brisko::CVector3 boxMin, boxMax;
        std::vector<int8_t> map;
        const bool ok = brisko::CWallShapeData::ParseShapeMap(data, size, x, y, boxMin, boxMax, map);
        if (ok != !map.empty()) __builtin_trap();
        if (ok && map.size() != static_cast<size_t>(x * y)) __builtin_trap();
        for (int8_t c : map)
            if (c < 0 || c > 4) __builtin_trap();
    }
    return 0;
}
