#include "core/CColor.h"

namespace brisko {

namespace {
constexpr float kByteToFloat = 0.003921569f;
}

CColor CColor::FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return {r * kByteToFloat, g * kByteToFloat, b * kByteToFloat, a * kByteToFloat};
}

CColor CColor::FromARGB(uint32_t argb) {
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

#define BRISKO_COLOR_CONSTANT(name, r, g, b, a) \
    const CColor& CColor::name() {              \
        static const CColor c(r, g, b, a);      \
        return c;                               \
    }
BRISKO_COLOR_CONSTANT(Black, 0, 0, 0, 1)
BRISKO_COLOR_CONSTANT(Grey, 0.5f, 0.5f, 0.5f, 1)
BRISKO_COLOR_CONSTANT(White, 1, 1, 1, 1)
BRISKO_COLOR_CONSTANT(Red, 1, 0, 0, 1)
BRISKO_COLOR_CONSTANT(Green, 0, 1, 0, 1)
BRISKO_COLOR_CONSTANT(Blue, 0, 0, 1, 1)
BRISKO_COLOR_CONSTANT(Yellow, 1, 1, 0, 1)
BRISKO_COLOR_CONSTANT(Cyan, 0, 1, 1, 1)
BRISKO_COLOR_CONSTANT(Magenta, 1, 0, 1, 1)
BRISKO_COLOR_CONSTANT(Orange, 1, 0.5f, 0, 1)
BRISKO_COLOR_CONSTANT(LightGrey, 0.75f, 0.75f, 0.75f, 1)
BRISKO_COLOR_CONSTANT(DarkGrey, 0.25f, 0.25f, 0.25f, 1)
BRISKO_COLOR_CONSTANT(DarkBlue, 0, 0, 0.5f, 1)
BRISKO_COLOR_CONSTANT(DarkGreen, 0, 0.5f, 0, 1)
BRISKO_COLOR_CONSTANT(HalfTransparentRed, 1, 0, 0, 0.5f)
BRISKO_COLOR_CONSTANT(HalfTransparentMagenta, 1, 0, 1, 0.5f)
#undef BRISKO_COLOR_CONSTANT

uint8_t CColor::ComponentToByte(float c) {
    if (c >= 1.0f) return 255;
    if (c <= 0.0f) return 0;
    return static_cast<uint8_t>(static_cast<int>(c * 255.0f + 0.5f));
}

void CColor::ToBytes(uint8_t out[4]) const {
    out[0] = ComponentToByte(r);
    out[1] = ComponentToByte(g);
    out[2] = ComponentToByte(b);
    out[3] = ComponentToByte(a);
}

uint32_t CColor::ToARGB() const {
    return (static_cast<uint32_t>(ComponentToByte(a)) << 24) | (static_cast<uint32_t>(ComponentToByte(r)) << 16) |
           (static_cast<uint32_t>(ComponentToByte(g)) << 8) | ComponentToByte(b);
}

}  // namespace brisko
