#pragma once
// A function-type descriptor with an id outside the catalogue, which the type system never
// hands out, for the selectors' empty answers.
#include <cstdint>
#include <cstring>

#include "mv/FunctionTypeInfo.h"

inline MV::FunctionTypeInfo oddSignature(uint32_t id) {
    MV::FunctionTypeInfo descriptor;
    static_assert(sizeof(MV::FunctionTypeInfo) >= sizeof(uint32_t));
    std::memcpy(static_cast<void*>(&descriptor), &id, sizeof id);  // the id is the first field
    return descriptor;
}
