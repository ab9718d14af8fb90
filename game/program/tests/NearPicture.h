#pragma once
// Comparison of a screenshot with a committed picture of a moving scene: a pixel matches when the
// other picture has a pixel of its colour (every channel within a tolerance) at most `radius` pixels
// away. Things displaced by less than the radius match; another colour, or a shape moved further,
// does not, wherever it lies.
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

// Pixels of `a` with no pixel of their colour in `b` within `radius`, and the same from `b` to `a`;
// every pixel when the sizes differ.
inline long UnmatchedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height,
                            int tolerance, int radius) {
    if (a.size() != b.size() || a.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return static_cast<long>(std::max(a.size(), b.size()));
    const auto oneWay = [&](const std::vector<uint32_t>& from, const std::vector<uint32_t>& to) {
        long unmatched = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t colour = from[static_cast<size_t>(y) * width + x];
                if (SameColour(colour, to[static_cast<size_t>(y) * width + x], tolerance)) continue;
                bool found = false;
                for (int dy = -radius; dy <= radius && !found; ++dy) {
                    const int yy = y + dy;
                    if (yy < 0 || yy >= height) continue;
                    for (int dx = -radius; dx <= radius && !found; ++dx) {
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

}  // namespace brisko::test
