/*
 * Wraps an unsigned value; the non-const conversion returns a reference, so callers can change the
 * value in place.
 */
#include "mv/Enum.h"

namespace MV {

Enum::Enum(unsigned int v) : value(v) {}
Enum::Enum(const Enum& other) = default;

Enum& Enum::operator=(unsigned int v) {
    value = v;
    return *this;
}

Enum& Enum::operator=(const Enum& other) = default;
Enum::operator unsigned int&() { return value; }
Enum::operator unsigned int() const { return value; }

}  // namespace MV
