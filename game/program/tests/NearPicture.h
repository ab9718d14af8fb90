#pragma once
// Comparison of a screenshot with a committed picture of a moving scene: a pixel matches when the
// other picture has a pixel of its colour (every channel within a tolerance) at most a radius away,
// which may differ from place to place. Things displaced by less than the radius match; another
// colour, or a shape moved further, does not, wherever it lies.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace brisko::test {

inline bool SameColour(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Pixels of `a` with no pixel of their colour in `b` within `radius(x, y)`, and the same from `b`
// to `a`; a negative radius leaves its place out. Every pixel when the sizes differ.
template <typename Radius>
inline long UnmatchedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height,
                            int tolerance, const Radius& radius) {
    if (a.size() != b.size() || a.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return static_cast<long>(std::max(a.size(), b.size()));
    const auto oneWay = [&](const std::vector<uint32_t>& from, const std::vector<uint32_t>& to) {
        long unmatched = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int r = radius(x, y);
                if (r < 0) continue;
                const uint32_t colour = from[static_cast<size_t>(y) * width + x];
                if (SameColour(colour, to[static_cast<size_t>(y) * width + x], tolerance)) continue;
                bool found = false;
                for (int dy = -r; dy <= r && !found; ++dy) {
                    const int yy = y + dy;
                    if (yy < 0 || yy >= height) continue;
                    for (int dx = -r; dx <= r && !found; ++dx) {
                        const int xx = x + dx;
                        found = xx >= 0 && xx < width && SameColour(colour, to[static_cast<size_t>(yy) * width + xx], tolerance);
                    }
                }
                unmatched += !found;
            }
        return unmatched;
    };
    return oneWay(a, b) + oneWay(b, a);
}

// The same with one radius everywhere.
inline long UnmatchedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height,
                            int tolerance, int radius) {
    return UnmatchedPixels(a, b, width, height, tolerance, [radius](int, int) { return radius; });
}

// The pixels within `margin` (a square) of a pixel that `marked` holds in `a` or in `b`, as a mask
// of width x height.
template <typename Marked>
inline std::vector<bool> AreaAround(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width,
                                    int height, int margin, const Marked& marked) {
    // Counts of marked pixels above and left of each corner, for the count in any square.
    const size_t stride = static_cast<size_t>(width) + 1;
    std::vector<int> sums(stride * (static_cast<size_t>(height) + 1), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            const bool m = (at < a.size() && marked(a[at])) || (at < b.size() && marked(b[at]));
            sums[(y + 1) * stride + x + 1] =
                m + sums[y * stride + x + 1] + sums[(y + 1) * stride + x] - sums[y * stride + x];
        }
    std::vector<bool> area(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int x0 = std::max(0, x - margin), x1 = std::min(width, x + margin + 1);
            const int y0 = std::max(0, y - margin), y1 = std::min(height, y + margin + 1);
            area[static_cast<size_t>(y) * width + x] =
                sums[y1 * stride + x1] - sums[y0 * stride + x1] - sums[y1 * stride + x0] + sums[y0 * stride + x0] > 0;
        }
    return area;
}

}  // namespace brisko::test
