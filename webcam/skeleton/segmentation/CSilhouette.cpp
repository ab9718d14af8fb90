/*
 * Builds a cleaned 160 x 120 foreground mask and tracks which of its connected components move and
 * which holds the head. CreateForeground() thresholds against the background model, smooths at
 * double resolution, labels the result, then grows moving components, looks for the head and drops
 * over-exposed pixels, in that order. The label map and count it leaves behind drive the motion
 * and head methods, so those need a labelling first. The work images are shared scratch: their
 * content does not outlive a call, and Allocate() has to succeed before anything else runs.
 */
#include "segmentation/CSilhouette.h"

#include <algorithm>

#include "framework/kernels/CImageKernels.h"
#include "framework/kernels/MaskKernels.h"
#include "infra/TimeMeas.h"
#include "segmentation/CFakeSilhouette.h"
#include "segmentation/ForegroundKernels.h"

namespace foreground {

CSilhouette::CSilhouette() : m_int_map_QVGA(kQvgaWidth, kQvgaHeight) {}

bool CSilhouette::Allocate()
{
    bool images = true;
    for (ImagePtr* image : {&m_silhouette_QQVGA, &m_labels, &m_work_A, &m_work_B}) {
        *image = NewMap();
        images = images && *image != nullptr;
    }
    for (ImagePtr* image : {&m_work_QVGA_A, &m_work_QVGA_B}) {
        *image = NewMap(kQvgaWidth, kQvgaHeight);
        images = images && *image != nullptr;
    }
    return m_labeller.Allocate() && images && m_int_map_QVGA.m_data != nullptr;
}

void CSilhouette::Reset()
{
    Clear(m_labels);
    m_head_label = -1;
}

int CSilhouette::CreateForeground(const ImagePtr& y, const CBackgroundModel& yModel, const ImagePtr& cr,
                        const CBackgroundModel& crModel, bool learnedOnly, const ImagePtr& motionFive,
                        const facePose_type* pose, int frameId)
{
    RawForeground(y->m_data, yModel.m_history[0]->m_data, cr->m_data, crModel.m_history[0]->m_data,
                  yModel.m_learned->m_data, crModel.m_learned->m_data, learnedOnly, m_work_A->m_data, kPixels);
    TimeMeasTic("CForegroundExtractor::ErodeDilateErode", frameId);
    // At double size a 3-wide erosion takes half a coarse pixel off each side. A lone coarse pixel
    // becomes a 2 x 2 block and vanishes, while a 2 x 2 group goes 4, 2, 6, 4 pixels wide through
    // the three steps and keeps its size.
    UpSample(m_work_A, m_work_QVGA_A);
    TimeMeasTic("CForegroundExtractor::Erode", frameId);
    ErodeSquare(m_work_QVGA_A->m_data, m_work_QVGA_B->m_data, m_row, kQvgaWidth, kQvgaHeight, 3);
    TimeMeasToc("CForegroundExtractor::Erode", frameId);
    DilateSquare(m_work_QVGA_B->m_data, m_work_QVGA_A->m_data, m_row, kQvgaWidth, kQvgaHeight, 5);
    TimeMeasTic("CForegroundExtractor::ErodeDiluted2", frameId);
    // Only the even pixels of the last erosion are kept by the reduction.
    ErodeOnHalfGrid(m_int_map_QVGA, *m_work_QVGA_A, *m_work_QVGA_B, 3);
    TimeMeasToc("CForegroundExtractor::ErodeDiluted2", frameId);
    DownSample(m_work_QVGA_B, m_silhouette_QQVGA);
    TimeMeasToc("CForegroundExtractor::ErodeDilateErode", frameId);

    m_labels_num = CreateLabels(m_silhouette_QQVGA, m_labels, m_label_areas, kMaxLabels, kWidth, kHeight);
    // 0 means no valid pose was given; a search that finds nothing leaves -1 instead.
    m_head_label = 0;
    if (ExtendCCWithMotion(m_silhouette_QQVGA, motionFive) < 0) {
        return -1;
    }
    if (pose != nullptr && pose->valid) {
        MarkHeadLabels(*pose);
    }
    // Comes after the rim growth, which could otherwise bring over-exposed pixels back.
    RemoveSaturatedPixelsFromFgd(y);
    return 0;
}

void CSilhouette::RemoveSaturatedPixelsFromFgd(const ImagePtr& y)
{
    const uint8_t* luma = y->m_data;
    uint8_t* sil = m_silhouette_QQVGA->m_data;
    for (int i = 0; i < kPixels; ++i) {
        sil[i] = luma[i] > kSaturatedLuma ? 0 : sil[i];
    }
}

void CSilhouette::CreateBackLightFgdMap(const ImagePtr& y, const ImagePtr& target)
{
    ThresholdAbove(y->m_data, kSaturatedLuma, m_work_A->m_data, kPixels);
    DilateSquare(m_work_A->m_data, m_work_B->m_data, m_row, kWidth, kHeight, 7);
    // CreateForeground() has already cleared the over-exposed pixels themselves, so what remains
    // is foreground beside the glare.
    AndMasks(m_work_B->m_data, m_silhouette_QQVGA->m_data, m_work_A->m_data, kWidth, kHeight);
    UpSample(m_work_A, target);
}

void CSilhouette::CountLabelMotion(const ImagePtr& motionFive)
{
    const int used = std::min(m_labels_num, kMaxLabels);
    std::fill(m_label_motion, m_label_motion + used, 0);
    const uint8_t* motion = motionFive->m_data;
    const uint8_t* labels = m_labels->m_data;
    for (int i = 0; i < kPixels; ++i) {
        // Label values index the tables directly, so they must stay below kMaxLabels.
        m_label_motion[labels[i]] += motion[i] != 0 ? 1 : 0;
    }
    for (int j = 0; j < used; ++j) {
        // One moving pixel is enough to make the whole component count as moving.
        m_label_has_motion[j] = m_label_motion[j] >= 1 ? 1 : 0;
    }
}

int CSilhouette::ExtendCCWithMotion(const ImagePtr& silhouette, const ImagePtr& motionFive)
{
    if (m_labels_num < 0) {
        return -1;
    }
    // Works on a copy because components without motion must stay in the silhouette unchanged;
    // only the moving ones are dilated and merged back. The silhouette passed in must not be one
    // of the work images.
    CopyPixels(silhouette, m_work_A);
    CountLabelMotion(motionFive);
    const uint8_t* labels = m_labels->m_data;
    uint8_t* still = m_work_A->m_data;
    for (int i = 0; i < kPixels; ++i) {
        still[i] = m_label_has_motion[labels[i]] != 0 ? still[i] : 0;
    }
    DilateSquare(m_work_A->m_data, m_work_B->m_data, m_row, kWidth, kHeight, 3);
    uint8_t* sil = silhouette->m_data;
    const uint8_t* grown = m_work_B->m_data;
    for (int i = 0; i < kPixels; ++i) {
        sil[i] = grown[i] != 0 ? 255 : sil[i];
    }
    return 0;
}

int CSilhouette::EliminateCCWithNoMotion(const ImagePtr& silhouette, const ImagePtr& motionFive)
{
    if (m_labels_num < 0) {
        return -1;
    }
    CountLabelMotion(motionFive);
    const uint8_t* labels = m_labels->m_data;
    uint8_t* sil = silhouette->m_data;
    for (int i = 0; i < kPixels; ++i) {
        // Labels and areas are not rebuilt here, so they still describe the components just
        // cleared.
        sil[i] = m_label_has_motion[labels[i]] != 0 ? sil[i] : 0;
    }
    return 0;
}

void CSilhouette::MarkHeadLabels(const facePose_type& pose)
{
    if (!pose.valid) {
        return;
    }
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    CFakeSilhouette::HeadBox(pose.x, pose.y, pose.w, pose.h, left, top, right, bottom);
    int32_t counts[kMaxLabels] = {};
    const uint8_t* labels = m_labels->m_data;
    for (int row = top; row < bottom; ++row) {
        for (int x = left; x < right; ++x) {
            // There is no clipping here: the box from HeadBox() has to lie within the map.
            ++counts[labels[row * kWidth + x]];
        }
    }
    m_head_label = -1;
    int best = 0;
    // Label 0 takes no part, and a tie goes to the lower label: counts of 300 for label 0 and 40
    // each for labels 2 and 5 give 2.
    for (int label = 1; label < kMaxLabels; ++label) {
        if (counts[label] > best) {
            best = counts[label];
            m_head_label = label;
        }
    }
}

} // namespace foreground
