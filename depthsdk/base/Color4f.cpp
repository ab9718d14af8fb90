/*
 * Implements a colour of four floats, nominally 0 to 1, with arithmetic, packing into 32-bit
 * integers and conversion to and from hue, saturation and brightness. Arithmetic works on alpha
 * like the other channels and does not clamp, so results can leave the nominal range until
 * saturate() is called. The packed getters and setters share pack() and unpack(), which treat one
 * byte at a time. The hue conversions read and write r, g and b and leave alpha alone.
 */
#include "mv/Color4f.h"

#include <cmath>
#include <cstdint>

namespace MV {

namespace {

constexpr float kByteScale = 0.003921569f;  // the float nearest 1/255

// Truncates instead of rounding and does not clamp: 0.5 gives 127, while 1.5 gives 382, whose low
// byte is 126.
uint32_t pack(float c) {
    const float scaled = c * 255.0f;
    // Out of the int range (NaN included) the conversion gives 0x80000000, whose low byte is 0.
    if (!(std::fabs(scaled) < 2147483648.0f)) {
        return 0;
    }
    // The step through int is for negative values, whose direct conversion to unsigned is
    // undefined from -1 down: -1.0 becomes -255 here, whose low byte is 1.
    return static_cast<uint32_t>(static_cast<int>(scaled)) & 0xFFu;
}
float unpack(unsigned int v, int shift) { return static_cast<float>((v >> shift) & 0xFFu) * kByteScale; }

// A NaN fails both comparisons and is returned unchanged.
float clamp01(float v) {
    if (v < 0.0f) {
        return 0.0f;
    }
    if (v > 1.0f) {
        return 1.0f;
    }
    return v;
}

}  // namespace

const Color4f Color4f::BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const Color4f Color4f::BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const Color4f Color4f::CYAN(0.0f, 1.0f, 1.0f, 1.0f);
const Color4f Color4f::GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const Color4f Color4f::MAGENTA(1.0f, 0.0f, 1.0f, 1.0f);
const Color4f Color4f::YELLOW(1.0f, 1.0f, 0.0f, 1.0f);
const Color4f Color4f::RED(1.0f, 0.0f, 0.0f, 1.0f);
const Color4f Color4f::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color4f Color4f::GRAY(0.5f, 0.5f, 0.5f, 1.0f);
const Color4f Color4f::PURPLE(0.41f, 0.24f, 0.62f, 1.0f);

// Seven colours at one level L, in the order red, green, blue, yellow, magenta, cyan, grey.
#define MV_COLOR_LEVEL(L)                                                                              \
    Color4f(L, 0.0f, 0.0f, 1.0f), Color4f(0.0f, L, 0.0f, 1.0f), Color4f(0.0f, 0.0f, L, 1.0f),          \
        Color4f(L, L, 0.0f, 1.0f), Color4f(L, 0.0f, L, 1.0f), Color4f(0.0f, L, L, 1.0f), Color4f(L, L, L, 1.0f)
// Black plus four levels of seven colours makes the 29 entries, so index 22 is full red (1 + 3 *
// 7). Another level needs a larger array size.
const Color4f Color4f::COLOR_LIST[29] = {Color4f(0.0f, 0.0f, 0.0f, 1.0f), MV_COLOR_LEVEL(0.25f),
                                         MV_COLOR_LEVEL(0.5f), MV_COLOR_LEVEL(0.75f), MV_COLOR_LEVEL(1.0f)};
#undef MV_COLOR_LEVEL

Color4f::Color4f(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

Color4f::Color4f(const Color4c& c)
    : r(c.r * kByteScale), g(c.g * kByteScale), b(c.b * kByteScale), a(c.a * kByteScale) {}

Color4f::Color4f(const Color4f& other) = default;
Color4f& Color4f::operator=(const Color4f& other) = default;

const Color4f& Color4f::operator=(const Color4c& c) {
    *this = Color4f(c);
    return *this;
}

// Treats r as the first of four consecutive floats, as ptr() does for its callers. The index is
// not checked and must be 0 to 3.
float Color4f::operator[](unsigned int index) const { return (&r)[index]; }
float& Color4f::operator[](unsigned int index) { return (&r)[index]; }
float* Color4f::ptr() { return &r; }
const float* Color4f::ptr() const { return &r; }

Color4f Color4f::operator+(const Color4f& o) const { return Color4f(r + o.r, g + o.g, b + o.b, a + o.a); }
Color4f Color4f::operator-(const Color4f& o) const { return Color4f(r - o.r, g - o.g, b - o.b, a - o.a); }
Color4f Color4f::operator*(const Color4f& o) const { return Color4f(r * o.r, g * o.g, b * o.b, a * o.a); }
Color4f Color4f::operator/(const Color4f& o) const { return Color4f(r / o.r, g / o.g, b / o.b, a / o.a); }
Color4f Color4f::operator*(float s) const { return Color4f(r * s, g * s, b * s, a * s); }
// Dividing by 0 is not caught: the factor becomes infinite, which turns a zero channel into NaN.
Color4f Color4f::operator/(float s) const { return *this * (1.0f / s); }
Color4f& Color4f::operator+=(const Color4f& o) { return *this = *this + o; }
Color4f& Color4f::operator-=(const Color4f& o) { return *this = *this - o; }
Color4f& Color4f::operator*=(float s) { return *this = *this * s; }
Color4f& Color4f::operator/=(float s) { return *this = *this / s; }
// Compares exactly, without a tolerance; a colour with a NaN channel is unequal even to itself.
bool Color4f::operator==(const Color4f& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
bool Color4f::operator!=(const Color4f& o) const { return !(*this == o); }

// The names give the channels from the highest byte to the lowest: RED is 0xFF0000FF as RGBA and
// 0xFFFF0000 as ARGB.
unsigned int Color4f::getAsRGBA() const { return pack(r) << 24 | pack(g) << 16 | pack(b) << 8 | pack(a); }
unsigned int Color4f::getAsARGB() const { return pack(a) << 24 | pack(r) << 16 | pack(g) << 8 | pack(b); }
unsigned int Color4f::getAsBGRA() const { return pack(b) << 24 | pack(g) << 16 | pack(r) << 8 | pack(a); }
unsigned int Color4f::getAsABGR() const { return pack(a) << 24 | pack(b) << 16 | pack(g) << 8 | pack(r); }

void Color4f::setAsRGBA(unsigned int v) { *this = Color4f(unpack(v, 24), unpack(v, 16), unpack(v, 8), unpack(v, 0)); }
void Color4f::setAsARGB(unsigned int v) { *this = Color4f(unpack(v, 16), unpack(v, 8), unpack(v, 0), unpack(v, 24)); }
void Color4f::setAsBGRA(unsigned int v) { *this = Color4f(unpack(v, 8), unpack(v, 16), unpack(v, 24), unpack(v, 0)); }
void Color4f::setAsABGR(unsigned int v) { *this = Color4f(unpack(v, 0), unpack(v, 8), unpack(v, 16), unpack(v, 24)); }

void Color4f::saturate() {
    r = clamp01(r);
    g = clamp01(g);
    b = clamp01(b);
    a = clamp01(a);
}

Color4f Color4f::saturateCopy() const {
    Color4f c(*this);
    c.saturate();
    return c;
}

void Color4f::setHSB(float hue, float saturation, float brightness) {
    // Hue is cyclic and wraps instead of being clamped: 1.25 becomes 0.25, and -0.25 becomes 0.75.
    if (hue > 1.0f) {
        hue -= std::trunc(hue);
    } else if (hue < 0.0f) {
        hue = hue - std::trunc(hue) + 1.0f;
    }
    // Clamped against 1 first, then 0; a NaN passes through.
    saturation = saturation > 1.0f ? 1.0f : saturation;
    saturation = saturation < 0.0f ? 0.0f : saturation;
    brightness = brightness > 1.0f ? 1.0f : brightness;
    brightness = brightness < 0.0f ? 0.0f : brightness;
    if (brightness == 0.0f) {
        r = g = b = 0.0f;
        return;
    }
    if (saturation == 0.0f) {
        r = g = b = brightness;
        return;
    }
    float scaled = hue * 6.0f;
    // A hue of exactly 1 passes the wrap above and would land in a seventh sector; it is the same
    // red as hue 0.
    if (scaled >= 6.0f) {
        scaled = 0.0f;
    }
    const float sector = std::trunc(scaled);
    const float f = scaled - sector;
    const float v = brightness;
    // Within a sector one channel stays at v, one at the floor p, and the third falls along q or
    // rises along t. Hue 0.25 at full saturation and brightness scales to 1.5, so sector 1 with f
    // 0.5 gives r 0.5, g 1, b 0.
    const float p = v * (1.0f - saturation);
    const float q = v * (1.0f - saturation * f);
    const float t = v * (1.0f - saturation * (1.0f - f));
    switch (static_cast<int>(sector)) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
}

void Color4f::getHSB(float* hue, float* saturation, float* brightness) const {
    const float mx = std::fmax(std::fmax(r, g), b);
    const float mn = std::fmin(std::fmin(r, g), b);
    *brightness = mx;
    const float delta = mx - mn;
    // Greys have no hue and report 0 for it. Returning here also keeps black away from the
    // divisions by mx and delta.
    if (std::fabs(delta) <= 1e-6f) {
        *hue = 0.0f;
        *saturation = 0.0f;
        return;
    }
    *saturation = delta / mx;
    const float inv = 1.0f / delta;
    // Each term is the channel's distance from the maximum in sixths of the hue circle, plus a
    // half that cancels in the differences below. For r 0.5, g 1, b 0 they are about 0.583, 0.5
    // and 0.667, and the green branch gives 0.333 + 0.583 - 0.667 = 0.25.
    const float dr = ((mx - r) * 0.16666667f + delta * 0.5f) * inv;
    const float dg = ((mx - g) * 0.16666667f + delta * 0.5f) * inv;
    const float db = ((mx - b) * 0.16666667f + delta * 0.5f) * inv;
    constexpr float kEps = 1.1920929e-7f;
    float h = 0.0f;
    if (mx - r <= kEps) {
        h = db - dg;
    } else if (mx - g <= kEps) {
        h = 0.3333333f + dr - db;
    } else {
        h = 0.6666667f + dg - dr;
    }
    // With red highest and blue above green the difference is negative: r 1, g 0, b 0.5 gives
    // -0.083, which wraps to 0.917.
    if (h < 0.0f) {
        h += 1.0f;
    }
    if (h > 1.0f) {
        h -= 1.0f;
    }
    *hue = h;
}

}  // namespace MV
