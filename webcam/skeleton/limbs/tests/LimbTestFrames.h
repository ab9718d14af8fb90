#pragma once
// Frame records and plane helpers for the limb stage tests.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"

namespace limbtest {

inline ImagePtr Plane(const std::vector<uint8_t>& pixels, int width = kQvgaWidth, int height = kQvgaHeight)
{
    ImagePtr image = NewRecordImage(width, height, 8);
    std::memcpy(image->m_data, pixels.data(), std::min<size_t>(pixels.size(), static_cast<size_t>(image->m_size)));
    return image;
}

inline std::vector<uint8_t> Flat(uint8_t value)
{
    return std::vector<uint8_t>(static_cast<size_t>(kQvgaPixels), value);
}

inline std::vector<uint8_t> Noise(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(0, 255);
    std::vector<uint8_t> v(static_cast<size_t>(kQvgaPixels));
    for (auto& b : v) {
        b = static_cast<uint8_t>(dist(rng));
    }
    return v;
}

inline std::shared_ptr<CFrameData> Frame(uint32_t id, ESkeletonStateType state = STEADY)
{
    auto frame = std::make_shared<CFrameData>(id, id * 33);
    frame->m_currentState = state;
    return frame;
}

// Sets pixels on the segment from (x0, y0) to (x1, y1), one per step of the longer axis.
inline void DrawLine(std::vector<uint8_t>& map, int x0, int y0, int x1, int y1, uint8_t value = 255)
{
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i) {
        const int x = n == 0 ? x0 : x0 + (x1 - x0) * i / n;
        const int y = n == 0 ? y0 : y0 + (y1 - y0) * i / n;
        map[static_cast<size_t>(y) * kQvgaWidth + x] = value;
    }
}

// Sets what calibration learnt for one test and puts the defaults back afterwards.
struct CalibrationScope {
    explicit CalibrationScope(bool longSleeve, int partition = -1)
    {
        CCalibrationData::GetInstance().SetLongSleeve(longSleeve);
        CCalibrationData::GetInstance().SetPartitionShirtSkinInd(partition);
    }
    ~CalibrationScope() { CCalibrationData::GetInstance().Reset(); }
    CalibrationScope(const CalibrationScope&) = delete;
    CalibrationScope& operator=(const CalibrationScope&) = delete;
};

} // namespace limbtest
