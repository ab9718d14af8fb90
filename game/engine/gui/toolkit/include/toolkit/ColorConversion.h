#pragma once
// Conversions between RGB and HSV colours (hue in degrees, the rest 0 to 1).
namespace brisko {

struct CColor;

// A hue outside 0..360 wraps into it; a hue that is not finite leaves the outputs as they were.
void HsvToRgb(float hue, float saturation, float value, float& red, float& green, float& blue);
// The same into a colour's red, green and blue; its alpha stays.
void HsvToRgb(float hue, float saturation, float value, CColor& color);
// The hue comes out in 0..360.
void RgbToHsv(float red, float green, float blue, float& hue, float& saturation, float& value);

}  // namespace brisko
