#pragma once
// A colour of four bytes laid out like one ARGB32 pixel: b, g, r, a in memory, that is the
// little-endian word 0xAARRGGBB. The default colour is opaque white.
#include <cstdint>

#include "mv/Export.h"

namespace MV {

class ULVO_API Color4c {
public:
    static const Color4c BLACK;
    static const Color4c BLUE;
    static const Color4c CYAN;
    static const Color4c GREEN;
    static const Color4c MAGENTA;
    static const Color4c RED;
    static const Color4c WHITE;
    static const Color4c YELLOW;
    static const Color4c PURPLE;

    Color4c(unsigned char r = 255, unsigned char g = 255, unsigned char b = 255, unsigned char a = 255);
    explicit Color4c(unsigned int argb);
    Color4c(const Color4c& other);
    Color4c& operator=(const Color4c& other);

    uint8_t b;
    uint8_t g;
    uint8_t r;
    uint8_t a;
};

static_assert(sizeof(Color4c) == 4, "Color4c is one ARGB32 pixel");

}  // namespace MV
