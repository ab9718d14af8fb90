#pragma once
// The player's silhouette at 160 x 120 from the background model: the raw difference, erode 3 /
// dilate 5 / erode 3 at 320 x 240, components, moving components grown by their rim, the head's
// component found, over-exposed pixels removed.
#include <cstdint>

#include "framework/SkeletonExport.h"
#include "osutils/CArray2D.h"
#include "segmentation/CBackgroundModel.h"
#include "segmentation/CComponentLabeller.h"
#include "segmentation/FacePose.h"
#include "segmentation/ForegroundMaps.h"

namespace foreground {

class VYR3D_SKELETON_API CSilhouette {
public:
    static constexpr int32_t kMaxLabels = CComponentLabeller::kMaxLabels;
    static constexpr int kSaturatedLuma = 229;

    CSilhouette();

    bool Allocate();
    // No labels and no head label.
    void Reset();

    // This frame's silhouette; with learnedOnly a channel's difference counts only where it is
    // learnt. Returns -1 when the components could not be made.
    int CreateForeground(const ImagePtr& y, const CBackgroundModel& yModel, const ImagePtr& cr, const CBackgroundModel& crModel,
               bool learnedOnly, const ImagePtr& motionFive, const facePose_type* pose, int frameId);
    // The silhouette within 3 pixels of over-exposed luma, doubled into the 320 x 240 target.
    void CreateBackLightFgdMap(const ImagePtr& y, const ImagePtr& target);

    int CreateLabels(const ImagePtr& map, const ImagePtr& labels, int32_t* areas, int maxLabels, int width, int height)
    {
        return m_labeller.Label(map, labels, areas, maxLabels, width, height);
    }
    // Components with motion in motionFive gain a rim of one pixel; those without are cleared.
    // Both return -1 without valid labels.
    int ExtendCCWithMotion(const ImagePtr& silhouette, const ImagePtr& motionFive);
    int EliminateCCWithNoMotion(const ImagePtr& silhouette, const ImagePtr& motionFive);
    // The commonest label in the head box of a valid pose (-1 for none) becomes the head label.
    void MarkHeadLabels(const facePose_type& pose);

    // The stage's state, which the other stages read where the extractor hands it on.
    ImagePtr m_silhouette_QQVGA;
    ImagePtr m_labels;
    int32_t m_labels_num = 0;
    int32_t m_label_areas[kMaxLabels] = {};
    int32_t m_head_label = -1;

private:
    void CountLabelMotion(const ImagePtr& motionFive);
    // Over-exposed pixels are never foreground.
    void RemoveSaturatedPixelsFromFgd(const ImagePtr& y);

    CComponentLabeller m_labeller;
    CArray2D<int32_t> m_int_map_QVGA;
    int32_t m_label_motion[kMaxLabels] = {};
    uint8_t m_label_has_motion[kMaxLabels] = {};
    ImagePtr m_work_A;
    ImagePtr m_work_B;
    ImagePtr m_work_QVGA_A;
    ImagePtr m_work_QVGA_B;
    uint8_t m_row[kQvgaWidth] = {};
};

} // namespace foreground
