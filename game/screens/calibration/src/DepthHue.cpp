/*
 * Colours a depth picture by hue: the depth as a fraction of the full depth turns the hue and
 * lowers the saturation, at full brightness. FillDepthHue calls DepthHueColor for each pixel,
 * which takes the hue from DepthHue and passes both values to HsvToArgb.
 */
#include "calibration/DepthHue.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace brisko {

namespace {

// A missing or non-positive full depth would divide by zero; the default is used instead.
float FullDepth(float maxDepth) { return maxDepth > 0.0f ? maxDepth : 8.0f; }

float Fraction(int16_t millimetres, float maxDepth) {
    return static_cast<float>(millimetres) / 1000.0f / FullDepth(maxDepth);
}

}  // namespace

int32_t DepthHue(int16_t millimetres, float colorShift, float maxDepth) {
    // The product is clamped before its truncation, which is undefined outside the int range.
    const float product = std::clamp(Fraction(millimetres, maxDepth) * 360.0f + colorShift, -1.0e9f, 1.0e9f);
    const int32_t h = static_cast<int32_t>(product);
    // The remainder keeps the sign of h, so a negative h gives a hue past 359: -30000 mm of 8 m is
    // -1350, the remainder -270 and the hue 629.
    return 359 - h % 360;
}

uint32_t HsvToArgb(int32_t hue, float s, float v) {
    if (hue < 0 || hue > 359) return 0xFF000000u;
    const float c = v * s;
    const float hp = static_cast<float>(hue) / 60.0f;
    const float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
    // m lifts all three channels so that the strongest reaches v: s 0.5 and v 1 give c 0.5 and m
    // 0.5.
    const float m = v - c;
    float r = 0, g = 0, b = 0;
    switch (hue / 60) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    auto byte = [](float f) { return static_cast<uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return 0xFF000000u | byte(r + m) << 16 | byte(g + m) << 8 | byte(b + m);
}

uint32_t DepthHueColor(int16_t millimetres, float colorShift, float maxDepth) {
    // At or past the full depth the saturation is 0, which leaves white; a negative depth is held
    // at 1.
    const float saturation = std::clamp(1.0f - Fraction(millimetres, maxDepth), 0.0f, 1.0f);
    return HsvToArgb(DepthHue(millimetres, colorShift, maxDepth), saturation, 1.0f);
}

void FillDepthHue(const int16_t* depth, int32_t width, int32_t height, float colorShift, float maxDepth, uint8_t* dst,
                  int32_t dstPitch) {
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstPitch);
        const int16_t* src = depth + static_cast<ptrdiff_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) row[x] = DepthHueColor(src[x], colorShift, maxDepth);
    }
}

}  // namespace brisko
