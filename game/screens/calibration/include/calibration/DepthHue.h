#pragma once
// The countdown boards' depth picture: depth turned into a hue (shifted), with the saturation
// falling to white at the full depth; opaque A8R8G8B8.
#include <cstdint>

namespace brisko {

// The hue in degrees (0..359; outside for negative depths) of a depth in millimetres.
int32_t DepthHue(int16_t millimetres, float colorShift, float maxDepth);
uint32_t DepthHueColor(int16_t millimetres, float colorShift, float maxDepth);
// Standard HSV to RGB: hue in degrees, six 60-degree sectors; black for a hue outside 0..359.
uint32_t HsvToArgb(int32_t hue, float saturation, float value);
void FillDepthHue(const int16_t* depth, int32_t width, int32_t height, float colorShift, float maxDepth, uint8_t* dst,
                  int32_t dstPitch);

}  // namespace brisko
