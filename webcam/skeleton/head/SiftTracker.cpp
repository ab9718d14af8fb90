/*
 * Follows an image window by comparing grids of small brightness histograms. SetTarget counts the
 * template once, directly from the pixels. Track clips the search rectangle, lets ComputeCells
 * build the histograms for the cell positions it can reach, and then ranks windows through Score
 * and CellsL1, which only gather and compare precomputed bytes. Score therefore relies on the
 * region left by the latest ComputeCells, and its cell order has to match that of CountDescriptor.
 * Init sizes the buffers they share and has to come first.
 */
#include "head/SiftTracker.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace scalar {

int CellsL1(const uint8_t* const* cells, const uint8_t* target, int cellCount)
{
    int d = 0;
    for (int c = 0; c < cellCount; ++c) {
        for (int b = 0; b < SiftTracker::kBins; ++b) {
            d += std::abs(static_cast<int>(cells[c][b]) - static_cast<int>(target[c * SiftTracker::kBins + b]));
        }
    }
    return d;
}

} // namespace scalar

// Gives the same result as the scalar form, two cells at a time. _mm_sad_epu8 yields one sum of
// eight absolute differences per 64-bit half, so the halves are accumulated apart and added at the
// end; an odd last cell goes through the scalar form.
int CellsL1(const uint8_t* const* cells, const uint8_t* target, int cellCount)
{
    __m128i acc = _mm_setzero_si128();
    int c = 0;
    for (; c + 2 <= cellCount; c += 2) {
        const __m128i pair = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cells[c])),
                                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cells[c + 1])));
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + c * SiftTracker::kBins));
        acc = _mm_add_epi64(acc, _mm_sad_epu8(pair, t));
    }
    int d = _mm_cvtsi128_si32(acc) + _mm_cvtsi128_si32(_mm_srli_si128(acc, 8));
    if (c < cellCount) {
        d += scalar::CellsL1(cells + c, target + c * SiftTracker::kBins, 1);
    }
    return d;
}

// The window sides need to be multiples of the cell size, since then the descriptor length equals
// cells times bins: a 32 x 32 window with cells of 8 has 16 cells and 128 bytes. Counts are stored
// in bytes, so a cell may hold at most 255 pixels.
void SiftTracker::Init(int imageWidth, int imageHeight, int roiWidth, int roiHeight, int cellSize, bool keepCostMap)
{
    m_imageWidth = imageWidth;
    m_imageHeight = imageHeight;
    m_roiWidth = roiWidth;
    m_roiHeight = roiHeight;
    m_cellSize = cellSize;
    m_keepCostMap = keepCostMap;
    m_cellsX = roiWidth / cellSize;
    m_cellsY = roiHeight / cellSize;
    m_descriptorLength = roiWidth * kBins * roiHeight / (cellSize * cellSize);
    m_targetDescriptor.assign(static_cast<size_t>(m_descriptorLength), 0);
    m_bestDescriptor.assign(static_cast<size_t>(m_descriptorLength), 0);
    // Room for a region as large as the whole image plus the integral's extra row and column, so a
    // search needs no reallocation.
    const size_t pixels = static_cast<size_t>(imageWidth + 1) * static_cast<size_t>(imageHeight + 1);
    m_integralHistogram.assign(pixels * kBins, 0);
    m_cellHistograms.assign(pixels * kBins, 0);
    if (keepCostMap) {
        m_costMap.assign(static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight), 0);
    }
}

// Does no bounds check: the window at (x, y) must lie inside the image. The shift by 5 sends a
// value of 100 to bin 3.
void SiftTracker::CountDescriptor(const CImage& image, int x, int y, uint8_t* out) const
{
    std::memset(out, 0, static_cast<size_t>(m_descriptorLength));
    for (int cy = 0; cy < m_cellsY; ++cy) {
        for (int cx = 0; cx < m_cellsX; ++cx) {
            uint8_t* cell = out + (cy * m_cellsX + cx) * kBins;
            for (int r = 0; r < m_cellSize; ++r) {
                const uint8_t* row = image.m_data + static_cast<ptrdiff_t>(y + cy * m_cellSize + r) * image.m_stride +
                                     x + cx * m_cellSize;
                for (int c = 0; c < m_cellSize; ++c) {
                    ++cell[row[c] >> 5];
                }
            }
        }
    }
}

void SiftTracker::SetTarget(const ImagePtr& image, const CPoint& position)
{
    // Without an image the position still changes while the former template stays.
    m_targetPos = position;
    if (!image || image->m_data == nullptr) {
        return;
    }
    // A window reaching past the right or bottom edge would read outside the image.
    const int x = std::min(std::max(position.x, 1), image->m_width - m_roiWidth);
    const int y = std::min(std::max(position.y, 1), image->m_height - m_roiHeight);
    CountDescriptor(*image, std::max(x, 0), std::max(y, 0), m_targetDescriptor.data());
}

// Builds eight interleaved integral images, one per bin, so that a cell's count costs four reads
// whatever its size. The caller must ensure that x1 and y1 plus one cell stay inside the image.
void SiftTracker::ComputeCells(const CImage& image, int x0, int y0, int x1, int y1)
{
    // Pixels of the region's cells: [x0, x1 + cell) x [y0, y1 + cell).
    const int w = x1 - x0 + m_cellSize;
    const int h = y1 - y0 + m_cellSize;
    const int step = w + 1;
    int32_t* integral = m_integralHistogram.data();
    // The zero first row, and the zero first column of each row below, let the corner formula work
    // at the region's edge without a special case.
    std::memset(integral, 0, sizeof(int32_t) * kBins * static_cast<size_t>(step));
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = image.m_data + static_cast<ptrdiff_t>(y0 + y) * image.m_stride + x0;
        int32_t run[kBins] = {};
        int32_t* above = integral + static_cast<size_t>(y) * step * kBins;
        int32_t* out = above + static_cast<size_t>(step) * kBins;
        std::memset(out, 0, sizeof(int32_t) * kBins);
        for (int x = 0; x < w; ++x) {
            ++run[row[x] >> 5];
            for (int b = 0; b < kBins; ++b) {
                out[(x + 1) * kBins + b] = above[(x + 1) * kBins + b] + run[b];
            }
        }
    }
    m_regionX = x0;
    m_regionY = y0;
    m_regionWidth = x1 - x0;
    const int cs = m_cellSize;
    for (int y = 0; y < y1 - y0; ++y) {
        const int32_t* top = integral + static_cast<size_t>(y) * step * kBins;
        const int32_t* bottom = integral + static_cast<size_t>(y + cs) * step * kBins;
        uint8_t* cells = m_cellHistograms.data() + static_cast<size_t>(y) * m_regionWidth * kBins;
        for (int x = 0; x < x1 - x0; ++x) {
            for (int b = 0; b < kBins; ++b) {
                cells[x * kBins + b] = static_cast<uint8_t>(bottom[(x + cs) * kBins + b] - bottom[x * kBins + b] -
                                                            top[(x + cs) * kBins + b] + top[x * kBins + b]);
            }
        }
    }
}

// Valid only for a window whose cells all start inside the region of the last ComputeCells. The
// pointer array holds 64 cells, a limit that Track checks first.
int SiftTracker::Score(int x, int y) const
{
    const uint8_t* cells[64];
    int n = 0;
    for (int cy = 0; cy < m_cellsY; ++cy) {
        for (int cx = 0; cx < m_cellsX; ++cx) {
            const int px = x + cx * m_cellSize - m_regionX;
            const int py = y + cy * m_cellSize - m_regionY;
            cells[n++] = m_cellHistograms.data() + (static_cast<size_t>(py) * m_regionWidth + px) * kBins;
        }
    }
    return CellsL1(cells, m_targetDescriptor.data(), n);
}

void SiftTracker::Track(const ImagePtr& image, const CRect& search, CPoint& position, int& distance,
                        bool& onSearchBorder, bool& onImageBorder, bool updateTemplate)
{
    // Results are set before the checks, so a return without a search reports distance 9999999 at
    // (0, 0) and leaves the template alone.
    onSearchBorder = false;
    onImageBorder = false;
    distance = 9999999;
    position = CPoint(0, 0);
    if (m_keepCostMap) {
        std::fill(m_costMap.begin(), m_costMap.end(), 0);
    }
    const int lastX = m_imageWidth - m_roiWidth - 3;
    const int lastY = m_imageHeight - m_roiHeight - 3;
    const int left = std::max(search.left, 1);
    const int top = std::max(search.top, 1);
    const int right = std::min(search.right, lastX);
    const int bottom = std::min(search.bottom, lastY);
    m_searchRect.left = left;
    m_searchRect.top = top;
    m_searchRect.right = right;
    m_searchRect.bottom = bottom;
    m_searchRect.width = right - left;
    m_searchRect.height = bottom - top;
    m_bestDistance = distance;
    m_bestPos = position;
    if (left >= right || top >= bottom || !image || image->m_data == nullptr || m_cellsX * m_cellsY > 64) {
        return;
    }
    // Cells start at every position a window of the search can reach.
    const int spanX = (m_cellsX - 1) * m_cellSize;
    const int spanY = (m_cellsY - 1) * m_cellSize;
    ComputeCells(*image, left, top, right + spanX, bottom + spanY);

    int bestX = 0, bestY = 0;
    auto consider = [&](int j, int i, int d) {
        // Ties keep the position visited first. The border flags are rewritten with each
        // improvement, so at the end they describe the best position alone.
        if (d < distance) {
            distance = d;
            bestX = j;
            bestY = i;
            position = CPoint(j, i);
            onSearchBorder = i == top || i == bottom || j == left || j == right;
            onImageBorder = i == 1 || i == lastY || j == 1 || j == lastX;
        }
    };
    for (int i = top; i < bottom; i += 3) {
        for (int j = left; j < right; j += 3) {
            const int d = Score(j, i);
            if (m_keepCostMap) {
                for (int yy = i; yy < i + 3; ++yy) {
                    int32_t* row = m_costMap.data() + static_cast<size_t>(yy) * m_imageWidth;
                    row[j] = row[j + 1] = row[j + 2] = d;
                }
            }
            consider(j, i, d);
        }
    }
    // The centre is copied because consider moves bestX and bestY while the loops run, and the
    // fine pass has to stay within 4 pixels of the coarse winner.
    const int px = bestX, py = bestY;
    for (int i = std::max(py - 4, top); i <= std::min(py + 4, bottom - 1); ++i) {
        for (int j = std::max(px - 4, left); j <= std::min(px + 4, right - 1); ++j) {
            const int d = Score(j, i);
            if (m_keepCostMap) {
                m_costMap[static_cast<size_t>(i) * m_imageWidth + j] = d;
            }
            consider(j, i, d);
        }
    }
    // The best descriptor is the one scored at the best position.
    for (int cy = 0; cy < m_cellsY; ++cy) {
        for (int cx = 0; cx < m_cellsX; ++cx) {
            const int ox = position.x + cx * m_cellSize - m_regionX;
            const int oy = position.y + cy * m_cellSize - m_regionY;
            std::memcpy(m_bestDescriptor.data() + (cy * m_cellsX + cx) * kBins,
                        m_cellHistograms.data() + (static_cast<size_t>(oy) * m_regionWidth + ox) * kBins, kBins);
        }
    }
    m_bestDistance = distance;
    m_bestPos = position;
    // Replaces the template by the window just found, so it follows gradual changes in appearance;
    // without the flag the current template stays.
    if (updateTemplate) {
        m_targetDescriptor = m_bestDescriptor;
    }
}
