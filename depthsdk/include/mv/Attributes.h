#pragma once
// The attribute bit set of a command or an event, passed on unchanged by the SDK.
#include <cstdint>

namespace MV {

class Attributes {
public:
    Attributes() : value(0) {}
    explicit Attributes(uint32_t v) : value(v) {}

    uint32_t value;
};

static_assert(sizeof(Attributes) == 4, "Attributes: one 32-bit word");

}  // namespace MV
