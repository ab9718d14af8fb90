#pragma once
// Where the background model may learn and what it forgets. Learning is allowed on the
// silhouette's rim and outside it (outside the fake silhouette while calibrating), and after
// calibration where the body has left or beside the moving torso. At frame 30 the learnt pixels
// an unlearnt ring encloses are forgotten; on the calibration frame, dark body colour.
#include <cstdint>

#include "framework/SkeletonExport.h"
#include "segmentation/CBackgroundModel.h"
#include "segmentation/CComponentLabeller.h"
#include "segmentation/CFakeSilhouette.h"
#include "segmentation/ForegroundMaps.h"

namespace foreground {

class VYR3D_SKELETON_API CUnlearner {
public:
    // The frame on which enclosed learnt pixels are forgotten; before it the silhouette counts
    // a channel's difference only where that channel is learnt.
    static constexpr uint32_t kEnclosedFrame = 30;

    bool Allocate();
    void Reset();

    // m_hist_update_valid for this frame from the last silhouette, or from the fake silhouette while
    // calibrating with one.
    void PrepareHistUpdateValidMap(bool calibrating, const CFakeSilhouette& fake, const ImagePtr& silhouette);
    // While calibrating keeps the luma; on every third frame after it opens m_hist_update_valid where the
    // luma changed since then outside the body, and in the torso's gaps beside the motion.
    void ValidateUnlearned(bool calibrating, uint32_t frame, bool afterCalibration, const ImagePtr& y,
                           const CBackgroundModel& yModel, const CFakeSilhouette& fake, const ImagePtr& motionNow);
    // The frame-30 forgetting of enclosed pixels and the calibration frame's dark body colour.
    void FillUnlearnedHoles(uint32_t frame, uint32_t calibrationFrame, const ImagePtr& y, CBackgroundModel& yModel,
                            CBackgroundModel& crModel, const CFakeSilhouette& fake);
    int FillHoles(const ImagePtr& map, int maxArea, bool ignoreBottomEdge)
    {
        return m_labeller.FillHoles(map, maxArea, ignoreBottomEdge);
    }

    // The stage's state, which the other stages read where the extractor hands it on.
    ImagePtr m_hist_update_valid;       // 255 where the model may learn
    ImagePtr m_Y_at_calibration;

private:
    void ForgetEnclosed(CBackgroundModel& yModel, CBackgroundModel& crModel);
    void ForgetDarkBody(const ImagePtr& y, CBackgroundModel& yModel, CBackgroundModel& crModel,
                        const CFakeSilhouette& fake);

    CComponentLabeller m_labeller;
    ImagePtr m_work_A;
    uint8_t m_row[kWidth] = {};
};

} // namespace foreground
