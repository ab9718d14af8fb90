#pragma once
// Generated camera frames for the segmentation tests: a textured scene, mains-flicker bands of a
// rolling-shutter camera, and exposure changes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "infra/CImage.h"

namespace synth {

inline std::shared_ptr<CImage> NewImage(int32_t w, int32_t h, int32_t bpp, uint32_t frameId = 0)
{
    return std::make_shared<CImage>(frameId, frameId * 33, w, h, bpp, true, true);
}

// Smooth texture with a little fixed grain, every channel within 60..190.
inline double SceneValue(int32_t x, int32_t y, int32_t ch)
{
    const uint32_t hash = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u) ^
                          (static_cast<uint32_t>(ch) * 83492791u);
    return 125.0 + 45.0 * std::sin(0.031 * x + 0.7 * ch) * std::cos(0.023 * y - 0.4 * ch) +
           static_cast<double>(hash % 11) - 5.0;
}

// A 640 x 480 scene lit by a lamp on mains of the given frequency, as seen at time t by a camera
// whose rows are read one after the other (lineTime seconds apart). amplitude 0 gives steady light.
inline std::shared_ptr<CImage> LitFrame(uint32_t frameId, double t, double mainsHz, double lineTime, double amplitude)
{
    auto image = NewImage(640, 480, 24, frameId);
    const double lightHz = 2.0 * mainsHz;   // the light pulses twice per mains period
    for (int32_t y = 0; y < 480; ++y) {
        const double light = 1.0 + amplitude * std::sin(2.0 * std::numbers::pi * lightHz * (t + y * lineTime));
        uint8_t* row = image->m_data + static_cast<size_t>(y) * image->m_stride;
        for (int32_t x = 0; x < 640; ++x) {
            for (int32_t ch = 0; ch < 3; ++ch) {
                row[3 * x + ch] = static_cast<uint8_t>(std::clamp(std::lround(SceneValue(x, y, ch) * light), 0L, 255L));
            }
        }
    }
    return image;
}

// Mean over each row of byte ch: the band profile of a frame.
inline void RowMeans(const CImage& image, int32_t ch, double* means)
{
    for (int32_t y = 0; y < image.m_height; ++y) {
        const uint8_t* row = image.m_data + static_cast<size_t>(y) * image.m_stride;
        double sum = 0;
        for (int32_t x = 0; x < image.m_width; ++x) {
            sum += row[3 * x + ch];
        }
        means[y] = sum / image.m_width;
    }
}

// Root mean square over rows of the change of the row means between two frames, over all channels.
inline double BandChange(const CImage& a, const CImage& b)
{
    double ma[480], mb[480];
    double sum = 0;
    for (int32_t ch = 0; ch < 3; ++ch) {
        RowMeans(a, ch, ma);
        RowMeans(b, ch, mb);
        for (int32_t y = 0; y < a.m_height; ++y) {
            sum += (ma[y] - mb[y]) * (ma[y] - mb[y]);
        }
    }
    return std::sqrt(sum / (3.0 * a.m_height));
}

inline std::shared_ptr<CImage> Copy(const CImage& src)
{
    auto image = NewImage(src.m_width, src.m_height, src.m_bitsPerPixel, src.m_frameId);
    std::copy(src.m_data, src.m_data + src.m_size, image->m_data);
    return image;
}

} // namespace synth
