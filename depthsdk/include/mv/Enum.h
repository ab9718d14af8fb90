#pragma once
// An enumerated value as a bare number; its names travel separately in an EnumMapper.
#include <cstdint>

#include "mv/Export.h"

namespace MV {

class ULVO_API Enum {
public:
    Enum(unsigned int value = 0);
    Enum(const Enum& other);
    Enum& operator=(unsigned int value);
    Enum& operator=(const Enum& other);
    operator unsigned int&();
    operator unsigned int() const;

private:
    uint32_t value;
};

static_assert(sizeof(Enum) == 4, "Enum: one 32-bit value");

}  // namespace MV
