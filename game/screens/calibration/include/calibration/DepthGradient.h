#pragma once
// The calibration screens' depth picture: each depth (signed millimetres) coloured along a
// two-band gradient from the front colour to the back colour, as opaque A8R8G8B8 words.
#include <cstdint>
#include <vector>

#include "core/CColor.h"

namespace brisko {

struct SDepthGradient {
    CColor front;
    CColor back;
    float minimumDepth = 1.5f;   // metres
    float middleDepth = 6.0f;
    float maximumDepth = 10.5f;
    bool alternate = false;      // the difference taken front minus back

    bool operator==(const SDepthGradient& o) const;
};

// The gradient factor of a depth in metres: 1 in front, 1.3 falling to 0.5 over the near band,
// 0.5 falling to 0 over the far band.
float DepthGradientFactor(const SDepthGradient& g, float metres);
// The colour word of one depth.
uint32_t DepthGradientColor(const SDepthGradient& g, int16_t millimetres);

// One pixel at a time, for comparison.
void FillDepthGradientReference(const SDepthGradient& g, const int16_t* depth, int32_t width, int32_t height,
                                uint8_t* dst, int32_t dstPitch);

// The same through a table of every 16-bit depth, rebuilt only when the gradient changes.
class CDepthGradientTable {
public:
    void Fill(const SDepthGradient& g, const int16_t* depth, int32_t width, int32_t height, uint8_t* dst,
              int32_t dstPitch);

private:
    SDepthGradient m_gradient;
    std::vector<uint32_t> m_table;   // indexed by the depth's 16 bits
};

}  // namespace brisko
