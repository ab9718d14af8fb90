/*
 * Converts colours between HSV and RGB, with hue in degrees and the other values as fractions,
 * normally 0 to 1.
 */
#include "toolkit/ColorConversion.h"

#include <algorithm>
#include <cmath>

#include "core/CColor.h"

namespace brisko {

void HsvToRgb(float hue, float saturation, float value, float& red, float& green, float& blue) {
    if (saturation == 0.0f) {
        red = green = blue = value;
        return;
    }
    // A hue outside 0..360 wraps into it (it would fall outside the six sectors).
    if (!std::isfinite(hue)) return;
    // fmod keeps the sign, so -30 stays -30 and then becomes 330. Adding 360 to a tiny negative
    // hue can round to exactly 360, which the last test turns into 0.
    if (hue < 0.0f || hue >= 360.0f) {
        hue = std::fmod(hue, 360.0f);
        if (hue < 0.0f) hue += 360.0f;
        if (hue >= 360.0f) hue = 0.0f;
    }
    // Scales degrees to sectors of 60. Hue 90 at full saturation and value gives h 1.5, sector 1,
    // f 0.5 and q 0.5, so the colour is (0.5, 1, 0).
    const float h = hue * 0.016666668f;
    const int i = static_cast<int>(h);
    const float f = h - static_cast<float>(i);
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - f * saturation);
    const float t = value * (1.0f - (1.0f - f) * saturation);
    switch (i) {
    case 0: red = value, green = t, blue = p; break;
    case 1: red = q, green = value, blue = p; break;
    case 2: red = p, green = value, blue = t; break;
    case 3: red = p, green = q, blue = value; break;
    case 4: red = t, green = p, blue = value; break;
    case 5: red = value, green = p, blue = q; break;
    default: break;
    }
}

void HsvToRgb(float hue, float saturation, float value, CColor& color) {
    HsvToRgb(hue, saturation, value, color.r, color.g, color.b);
}

// Greys have no hue and report 0. For (1, 0, 0.5) red is largest, so hue is -0.5, then -30
// degrees, and finally 330.
void RgbToHsv(float red, float green, float blue, float& hue, float& saturation, float& value) {
    const float largest = std::max({red, green, blue});
    const float smallest = std::min({red, green, blue});
    const float delta = largest - smallest;
    value = largest;
    saturation = largest > 0.00001f ? delta / largest : 0.0f;
    if (delta == 0.0f) hue = 0.0f;
    else if (red == largest) hue = (green - blue) / delta;
    else if (green == largest) hue = (blue - red) / delta + 2.0f;
    else hue = (red - green) / delta + 4.0f;
    hue *= 60.0f;
    if (hue < 0.0f) hue += 360.0f;
}

}  // namespace brisko
