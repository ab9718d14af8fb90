/*
 * Defines the named colour constants, each fully opaque, and builds a colour of four 8-bit
 * channels either from separate values or from one packed integer.
 */
#include "mv/Color4c.h"

namespace MV {

const Color4c Color4c::BLACK(0, 0, 0, 255);
const Color4c Color4c::BLUE(0, 0, 255, 255);
const Color4c Color4c::CYAN(0, 255, 255, 255);
const Color4c Color4c::GREEN(0, 255, 0, 255);
const Color4c Color4c::MAGENTA(255, 0, 255, 255);
const Color4c Color4c::RED(255, 0, 0, 255);
const Color4c Color4c::WHITE(255, 255, 255, 255);
const Color4c Color4c::YELLOW(255, 255, 0, 255);
const Color4c Color4c::PURPLE(100, 60, 150, 255);

Color4c::Color4c(unsigned char r_, unsigned char g_, unsigned char b_, unsigned char a_) : b(b_), g(g_), r(r_), a(a_) {}

// Reads alpha from the top byte down to blue in the lowest: 0xFF643C96 gives a 255, r 100, g 60, b
// 150, which equals PURPLE.
Color4c::Color4c(unsigned int argb)
    : b(static_cast<uint8_t>(argb)),
      g(static_cast<uint8_t>(argb >> 8)),
      r(static_cast<uint8_t>(argb >> 16)),
      a(static_cast<uint8_t>(argb >> 24)) {}

Color4c::Color4c(const Color4c& other) = default;
Color4c& Color4c::operator=(const Color4c& other) = default;

}  // namespace MV
