/*
 * Labels the regions of a map and fills enclosed gaps by labelling the map's complement. The
 * labelling calls share one scratch stack, so an instance must not be used from two threads at
 * once.
 */
#include "segmentation/CComponentLabeller.h"

#include "framework/kernels/RegionLabelling.h"

namespace foreground {

CComponentLabeller::CComponentLabeller() : m_label_stack(kWidth, kHeight) {}

bool CComponentLabeller::Allocate()
{
    return m_label_stack.m_data != nullptr;
}

int CComponentLabeller::Label(const ImagePtr& map, const ImagePtr& labels, int32_t* areas, int maxLabels, int width,
                              int height)
{
    return LabelComponentsData(map->m_data, labels->m_data, areas, maxLabels, width, height, m_label_stack.m_data);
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
        // Includes the bottom corners, so a gap reaching one stays open even with ignoreBottomEdge
        // set.
        touches[l[y * kWidth + kWidth - 1]] = 1;
    }
    uint8_t* out = map->m_data;
    for (int i = 0; i < kPixels; ++i) {
        // The limit is inclusive: with maxArea 50, an enclosed gap of 50 pixels is filled and one
        // of 51 stays.
        if (touches[l[i]] == 0 && areas[l[i]] <= maxArea) {
            out[i] = 255;
        }
    }
    return 0;
}

} // namespace foreground
