#pragma once
// Connected components of 160 x 120 maps (8-connected), and the filling of enclosed gaps that
// rests on them.
#include <cstdint>

#include "framework/SkeletonExport.h"
#include "osutils/CArray2D.h"
#include "segmentation/ForegroundMaps.h"

namespace foreground {

class VYR3D_SKELETON_API CComponentLabeller {
public:
    static constexpr int32_t kMaxLabels = 500;

    CComponentLabeller();

    // False when the scratch was not obtained.
    bool Allocate();

    // Labels the set pixels' components 1, 2, ... into labels and their sizes into areas; seeds on
    // the first row or column or the last two rows or columns start nothing. Stops at maxLabels.
    // Returns one more than the last label. Maps of at most 160 x 120.
    int Label(const ImagePtr& map, const ImagePtr& labels, int32_t* areas, int maxLabels,
              int width, int height);
    // Sets the gaps of the map that touch no edge and have at most maxArea pixels; a gap that
    // touches only the bottom edge counts as enclosed with ignoreBottomEdge.
    int FillHoles(const ImagePtr& map, int maxArea, bool ignoreBottomEdge);

private:
    CArray2D<int32_t> m_label_stack; // the labelling's work map
};

} // namespace foreground
