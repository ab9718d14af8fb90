#include "segmentation/CComponentLabeller.h"

#include <cstring>

#include "framework/kernels/RegionLabelling.h"

namespace foreground {

CComponentLabeller::CComponentLabeller() : m_label_stack(kWidth, kHeight) {}

bool CComponentLabeller::Allocate()
{
    m_visited = NewMap();
    return m_visited != nullptr && m_label_stack.m_data != nullptr;
}

int CComponentLabeller::Label(const ImagePtr& map, const ImagePtr& labels, int32_t* areas, int maxLabels, int width,
                              int height)
{
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::memset(labels->m_data, 0, n);
    uint8_t* visited = m_visited->m_data;
    std::memset(visited, 0, n);
    const uint8_t* on = map->m_data;
    int label = 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t p = static_cast<size_t>(y) * width + x;
            if (on[p] == 0 || visited[p] != 0) {
                continue;
            }
            if (label >= maxLabels) {
                return label;
            }
            // Seeds on the first row or column or the last two rows or columns start nothing.
            int count = 0;
            GrowRegionData(m_label_stack.m_data, width, height, on, labels->m_data, visited, x, y, x + 1, y + 1, label,
                           &count);
            if (count != 0) {
                areas[label] = count;
                ++label;
            }
        }
    }
    return label;
}

int CComponentLabeller::FillHoles(const ImagePtr& map, int maxArea, bool ignoreBottomEdge)
{
    ImagePtr gaps = NewMap();
    ImagePtr labels = NewMap();
    int32_t areas[kMaxLabels] = {};
    Complement(map->m_data, gaps->m_data, kPixels);
    Label(gaps, labels, areas, kMaxLabels, kWidth, kHeight);
    uint8_t touches[kMaxLabels] = {};
    const uint8_t* l = labels->m_data;
    for (int x = 0; x < kWidth; ++x) {
        touches[l[x]] = 1;
        if (!ignoreBottomEdge) {
            touches[l[(kHeight - 1) * kWidth + x]] = 1;
        }
    }
    for (int y = 0; y < kHeight; ++y) {
        touches[l[y * kWidth]] = 1;
        touches[l[y * kWidth + kWidth - 1]] = 1;
    }
    uint8_t* out = map->m_data;
    for (int i = 0; i < kPixels; ++i) {
        if (touches[l[i]] == 0 && areas[l[i]] <= maxArea) {
            out[i] = 255;
        }
    }
    return 0;
}

} // namespace foreground
