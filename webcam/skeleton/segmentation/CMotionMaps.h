#pragma once
// Motion of the 160 x 120 luma: against the frame five back (m_motion_5_frames) and also against the
// previous frame (m_motion_now). Both stay empty until five frames are kept.
#include <deque>

#include "framework/SkeletonExport.h"
#include "segmentation/ForegroundMaps.h"

namespace foreground {

class VYR3D_SKELETON_API CMotionMaps {
public:
    static constexpr int kFramesKept = 5;

    bool Allocate();
    // Both maps for this frame's luma, which then joins the kept frames. Returns the number of
    // pixels moving now.
    int PrepareMotionMap(const ImagePtr& luma);

    // The stage's state, which the other stages read where the extractor hands it on.
    ImagePtr m_motion_now;
    ImagePtr m_motion_5_frames;

private:
    std::deque<ImagePtr> m_recent_Y_frames;   // newest first
};

} // namespace foreground
