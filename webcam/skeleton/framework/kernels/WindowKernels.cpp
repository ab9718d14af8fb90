#include "framework/kernels/WindowKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

void IntegrateImageRows(int32_t* const* rows, const uint8_t* src, int w, int h)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    int32_t running = 0;
    for (int x = 0; x < w; ++x) {
        running += src[x];
        rows[0][x] = running;
    }
    for (int y = 1; y < h; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * w;
        const int32_t* above = rows[y - 1];
        int32_t* row = rows[y];
        running = 0;
        for (int x = 0; x < w; ++x) {
            running += s[x];
            row[x] = above[x] + running;
        }
    }
}

void IntegrateImage(int32_t* out, const uint8_t* src, int w, int h)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    int32_t running = 0;
    for (int x = 0; x < w; ++x) {
        running += src[x];
        out[x] = running;
    }
    for (int y = 1; y < h; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * w;
        const int32_t* above = out + static_cast<size_t>(y - 1) * w;
        int32_t* row = out + static_cast<size_t>(y) * w;
        // Row prefix sums first, then the row above added in a loop the compiler can vectorise.
        running = 0;
        for (int x = 0; x < w; ++x) {
            running += s[x];
            row[x] = running;
        }
        for (int x = 0; x < w; ++x) {
            row[x] += above[x];
        }
    }
}

int BoxSum(const int32_t* integral, int r0, int c0, int height, int width, int stride)
{
    const int32_t* top = integral + static_cast<ptrdiff_t>(r0) * stride;
    const int32_t* bottom = integral + static_cast<ptrdiff_t>(r0 + height) * stride;
    return top[c0] + bottom[c0 + width] - top[c0 + width] - bottom[c0];
}

namespace {

// Sum over rows y0..y1, columns x0..x1 (inclusive, already clipped) of an inclusive integral.
inline int32_t WindowSum(const int32_t* I, int w, int x0, int y0, int x1, int y1)
{
    const auto at = [&](int x, int y) -> int32_t {
        return (x < 0 || y < 0) ? 0 : I[static_cast<size_t>(y) * w + x];
    };
    return at(x1, y1) - at(x0 - 1, y1) - at(x1, y0 - 1) + at(x0 - 1, y0 - 1);
}

inline uint8_t ErodedAt(const int32_t* I, int w, int h, int c, int x, int y)
{
    const int x0 = std::max(x - c, 0);
    const int x1 = std::min(x + c, w - 1);
    const int y0 = std::max(y - c, 0);
    const int y1 = std::min(y + c, h - 1);
    const int32_t count = (x1 - x0 + 1) * (y1 - y0 + 1);
    return WindowSum(I, w, x0, y0, x1, y1) == 255 * count ? 255 : 0;
}

} // namespace

void ErodeOnHalfGridData(int32_t* work, const uint8_t* src, uint8_t* dst, int w, int h, int a)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    const int c = a / 2;
    std::memset(dst, 0, static_cast<size_t>(w) * static_cast<size_t>(h));
    IntegrateImage(work, src, w, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = dst + static_cast<size_t>(y) * w;
        const bool borderRow = y <= c || y >= h - c;
        if (borderRow) {
            for (int x = 0; x < w; ++x) {
                row[x] = ErodedAt(work, w, h, c, x, y);
            }
            continue;
        }
        for (int x = 0; x <= std::min(c, w - 1); ++x) {
            row[x] = ErodedAt(work, w, h, c, x, y);
        }
        for (int x = std::max(w - c, c + 1); x < w; ++x) {
            row[x] = ErodedAt(work, w, h, c, x, y);
        }
        if ((y - (c + 1)) % 2 != 0) {
            continue;
        }
        // Interior grid: the clipped window is the whole b x b square here.
        for (int x = c + 1; x <= w - c - 1; x += 2) {
            row[x] = ErodedAt(work, w, h, c, x, y);
        }
    }
}

void DilateRuns(const uint8_t* src, uint8_t* out, int rx, int ry, int w, int h)
{
    std::memset(out, 0, static_cast<size_t>(w) * static_cast<size_t>(h));
    if (!(ry < h - ry && rx < w - rx)) {
        return;
    }
    const int xEnd = w - rx; // exclusive end of the scanned columns
    for (int y = ry; y <= h - ry - 1; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * w;
        int x = rx;
        while (x < xEnd) {
            if (s[x] == 0) {
                ++x;
                continue;
            }
            const int j = x;
            while (x < xEnd && s[x] != 0) {
                ++x;
            }
            const int first = std::max(j - rx, 0);
            const int last = x >= xEnd ? w - 1 : x + rx - 1;
            for (int yy = y - ry; yy <= y + ry; ++yy) {
                std::memset(out + static_cast<size_t>(yy) * w + first, 255, static_cast<size_t>(last - first + 1));
            }
        }
    }
}

void FindLocalMaxima(const int32_t* map, uint8_t* out, int r, int threshold, int w, int h)
{
    std::memset(out, 0, static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int32_t v = map[static_cast<size_t>(y) * w + x];
            if (v <= threshold) {
                continue;
            }
            bool isMax = true;
            for (int yy = std::max(y - r, 0); isMax && yy <= std::min(y + r, h - 1); ++yy) {
                const int32_t* row = map + static_cast<size_t>(yy) * w;
                for (int xx = std::max(x - r, 0); xx <= std::min(x + r, w - 1); ++xx) {
                    if (row[xx] > v) {
                        isMax = false;
                        break;
                    }
                }
            }
            if (isMax) {
                out[static_cast<size_t>(y) * w + x] = 255;
            }
        }
    }
}

void MaxInWindow(const uint8_t* image, int x, int y, int r, int w, int h, int* maximum, bool sparse)
{
    const int step = sparse ? 4 : 1;
    const int yEnd = std::min(y + r, h);
    const int xEnd = std::min(x + r, w);
    for (int yy = std::max(y - r, 0); yy < yEnd; yy += step) {
        const uint8_t* row = image + static_cast<size_t>(yy) * w;
        for (int xx = std::max(x - r, 0); xx < xEnd; xx += step) {
            if (row[xx] > *maximum) {
                *maximum = row[xx];
            }
        }
    }
}

int SmoothRegion3x3(const uint8_t* src, uint8_t* dst, const ImageGeometry* geometry, int x0, int x1, int y0,
                    int y1)
{
    if (src == nullptr || dst == nullptr || geometry == nullptr) {
        return 0;
    }
    const int W = geometry->width;
    const int H = geometry->height;
    const int S = geometry->stride;
    if (S >= 3 * W) {
        return 0;
    }
    if (y0 == 0) {
        std::memcpy(dst, src, static_cast<size_t>(S));
    }
    for (int y = std::max(y0, 1); y < std::min(H - 1, y1); ++y) {
        const uint8_t* up = src + static_cast<size_t>(y - 1) * S;
        const uint8_t* mid = up + S;
        const uint8_t* down = mid + S;
        uint8_t* d = dst + static_cast<size_t>(y) * S;
        if (x0 == 0) {
            d[0] = mid[0];
        }
        for (int x = std::max(x0, 1); x < std::min(W - 1, x1); ++x) {
            const int sum = up[x - 1] + up[x + 1] + down[x - 1] + down[x + 1] +
                            2 * (up[x] + mid[x - 1] + mid[x + 1] + down[x]) + 4 * mid[x] + 8;
            d[x] = static_cast<uint8_t>(sum >> 4);
        }
        if (x1 == W) {
            d[W - 1] = mid[W - 1];
        }
    }
    if (y1 == H) {
        std::memcpy(dst + static_cast<size_t>(H - 1) * S, src + static_cast<size_t>(H - 1) * S,
                    static_cast<size_t>(S));
    }
    return 1;
}
