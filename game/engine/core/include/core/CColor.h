#pragma once
#include <cstdint>

namespace brisko {

struct CColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    CColor() = default;
    CColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    static CColor FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Alpha in the top byte, then red, green, blue (A8R8G8B8).
    static CColor FromARGB(uint32_t argb);

    static const CColor& Black();
    static const CColor& Grey();
    static const CColor& White();
    static const CColor& Red();
    static const CColor& Green();
    static const CColor& Blue();
    static const CColor& Yellow();
    static const CColor& Cyan();
    static const CColor& Magenta();
    static const CColor& Orange();
    static const CColor& LightGrey();
    static const CColor& DarkGrey();
    static const CColor& DarkBlue();
    static const CColor& DarkGreen();
    static const CColor& HalfTransparentRed();
    static const CColor& HalfTransparentMagenta();

    void Add(const CColor& o, CColor& out) const { out = {r + o.r, g + o.g, b + o.b, a + o.a}; }
    void Subtract(const CColor& o, CColor& out) const { out = {r - o.r, g - o.g, b - o.b, a - o.a}; }
    void Scale(float s, CColor& out) const { out = {r * s, g * s, b * s, a * s}; }
    bool operator==(const CColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const CColor& o) const { return !(*this == o); }
    bool Compare(const CColor& o) const { return *this == o; }

    // 255 at or above 1, 0 at or below 0, else the integer part of c * 255 + 0.5.
    static uint8_t ComponentToByte(float c);
    // Red, green, blue, alpha.
    void ToBytes(uint8_t out[4]) const;
    uint32_t ToARGB() const;
};

}  // namespace brisko
