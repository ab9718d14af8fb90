/*
 * Turns depths in millimetres into ARGB colours between a front and a back colour.
 * DepthGradientFactor gives the weight of the front colour and DepthGradientColor blends with it.
 * Two fillers colour a whole picture: one computes each pixel, the other looks it up in a table
 * that it rebuilds when the gradient changes.
 */
#include "calibration/DepthGradient.h"

#include <cstddef>
#include <cstring>

namespace brisko {

// CDepthGradientTable::Fill keeps its table while this holds, so a field that affects the colour
// must be compared here or the table goes stale.
bool SDepthGradient::operator==(const SDepthGradient& o) const {
    auto same = [](const CColor& a, const CColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    return same(front, o.front) && same(back, o.back) && minimumDepth == o.minimumDepth &&
           middleDepth == o.middleDepth && maximumDepth == o.maximumDepth && alternate == o.alternate;
}

float DepthGradientFactor(const SDepthGradient& g, float d) {
    const float lo = g.minimumDepth, mid = g.middleDepth, hi = g.maximumDepth;
    if (d < lo) return 1.0f;
    // The weight runs from 1.3 down to 0.5: with limits 1.5 and 6, a depth of 3.75 gives (1 - 0.5)
    // * 0.8 + 0.5 = 0.9.
    if (d < mid) return (1.0f - (d - lo) / (mid - lo)) * 0.8f + 0.5f;
    // A far band of no width takes its end value rather than dividing by zero.
    if (hi == mid) return 0.0f;
    const float k = (1.0f - (d - mid) / (hi - mid)) * 0.5f;
    return k > 0.0f ? k : 0.0f;
}

uint32_t DepthGradientColor(const SDepthGradient& g, int16_t millimetres) {
    const CColor& f = g.front;
    const CColor& b = g.back;
    const float s = g.alternate ? -1.0f : 1.0f;
    const float t = 1.0f - DepthGradientFactor(g, static_cast<float>(millimetres) / 1000.0f);
    CColor c(f.r + s * (b.r - f.r) * t, f.g + s * (b.g - f.g) * t, f.b + s * (b.b - f.b) * t, 1.0f);
    return c.ToARGB();
}

void FillDepthGradientReference(const SDepthGradient& g, const int16_t* depth, int32_t width, int32_t height,
                                uint8_t* dst, int32_t dstPitch) {
    for (int32_t y = 0; y < height; ++y) {
        // The pitch counts bytes, while the source rows are packed at width samples each.
        auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstPitch);
        const int16_t* src = depth + static_cast<ptrdiff_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) row[x] = DepthGradientColor(g, src[x]);
    }
}

void CDepthGradientTable::Fill(const SDepthGradient& g, const int16_t* depth, int32_t width, int32_t height,
                               uint8_t* dst, int32_t dstPitch) {
    if (m_table.empty() || !(m_gradient == g)) {
        m_gradient = g;
        m_table.resize(65536);
        // The counter is 32 bits wide because an int16_t cannot reach 32768. The index cast puts
        // negative depths in the upper half: -1 lands at 65535.
        for (int32_t v = -32768; v < 32768; ++v)
            m_table[static_cast<uint16_t>(v)] = DepthGradientColor(g, static_cast<int16_t>(v));
    }
    const uint32_t* table = m_table.data();
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstPitch);
        const int16_t* src = depth + static_cast<ptrdiff_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) row[x] = table[static_cast<uint16_t>(src[x])];
    }
}

}  // namespace brisko
