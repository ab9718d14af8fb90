#pragma once
// The body where the model must not learn, drawn at 160 x 120: on the calibration frame from the
// calibration skeleton (arm bands, head box, torso), on later frames from the head (head box,
// torso and its inner strip below it).
#include <cstdint>
#include <memory>

#include "framework/SkeletonExport.h"
#include "framework/model/CSkeleton.h"
#include "segmentation/FacePose.h"
#include "segmentation/ForegroundMaps.h"

namespace foreground {

class VYR3D_SKELETON_API CFakeSilhouette {
public:
    // Codes of the map.
    static constexpr uint8_t kArm = 255;
    static constexpr uint8_t kHead = 200;
    static constexpr uint8_t kTorso = 100;
    static constexpr uint8_t kInnerTorso = 110;

    bool Allocate();
    void Reset();

    // Draws the map for this frame: from the skeleton while calibrating, from the pose once
    // calibrated (afterCalibration). Returns whether it was drawn; otherwise the map stays as it was.
    bool PrepareFakeSilhouette(bool calibrating, bool afterCalibration, const std::shared_ptr<CSkeleton>& skeleton,
                 const facePose_type* pose);

    // The head box of a pose in 160 x 120 pixels, end-exclusive.
    static void HeadBox(float x, float y, float w, float h, int& left, int& top, int& right, int& bottom);

    // The stage's state, which the other stages read where the extractor hands it on.
    ImagePtr m_fake_silhouette;
    bool m_fake_silhouette_valid = false;   // drawn on this frame
    int32_t m_torso_top = 0;
    int32_t m_torso_bottom = 0;
    int32_t m_torso_left = 0;
    int32_t m_torso_right = 0;
    int32_t m_torso_inner_left = 0;
    int32_t m_torso_inner_right = 0;

private:
    bool DrawFromSkeleton(const CSkeleton& skeleton);
    bool DrawFromHead(const facePose_type& pose);
};

} // namespace foreground
