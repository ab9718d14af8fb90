#pragma once
// The type table typed from the published list, shared with the type-system tests.
#include <cstdint>

namespace test {

struct GoldenRow {
    uint32_t id;
    const char* name;
    uint32_t characteristics;
    bool known;
    bool hasFactory;
    bool typed;
};

inline constexpr GoldenRow kGoldenRows[] = {
#include "ulvo_types_testing/GoldenTypeRows.inc"
};

}  // namespace test
