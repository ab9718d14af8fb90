#pragma once
// Conversions between RGB and HSV colours (hue in degrees, the rest 0 to 1).
namespace brisko {

// A hue of 360 or more, or of -60 or less, leaves the outputs as they were.
void HsvToRgb(float hue, float saturation, float value, float& red, float& green, float& blue);
// The hue comes out in 0..360.
void RgbToHsv(float red, float green, float blue, float& hue, float& saturation, float& value);

}  // namespace brisko
