#pragma once
// The golden function-type table (GoldenSignatureRows.inc) as an array.
#include <cstdint>

namespace test {

struct GoldenSignature {
    uint32_t id;
    const char* name;
    uint32_t metaInfoTypeId;
    uint32_t resultTypeId;
    uint32_t parameterCount;
    uint32_t parameters[5];
};

inline const GoldenSignature kGoldenSignatures[] = {
#include "ulvo_types_testing/GoldenSignatureRows.inc"
};

}  // namespace test
