/*
 * Paints a coarse body of coded bands and rectangles into one 160 x 120 map and records the
 * torso's bounds beside it. PrepareFakeSilhouette picks the source, skeleton or head pose; both
 * drawing paths clear the map first and put the torso directly under the box that HeadBox
 * computes. Allocate must have succeeded before a drawing call, because the paths write through
 * the map pointer unchecked. Later shapes overwrite earlier ones, so the drawing order decides the
 * code of a shared pixel.
 */
#include "segmentation/CFakeSilhouette.h"

#include <algorithm>
#include <cstring>

#include "framework/kernels/CImageKernels.h"

namespace foreground {

namespace {

// Clips the end-exclusive rectangle to the map, so one that lies outside or is inverted paints
// nothing.
void FillRect(uint8_t* map, int left, int top, int right, int bottom, uint8_t value)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, kWidth);
    bottom = std::min(bottom, kHeight);
    for (int y = top; y < bottom; ++y) {
        // A negative width would become a huge size_t in memset.
        if (right > left) {
            std::memset(map + static_cast<size_t>(y) * kWidth + left, value, static_cast<size_t>(right - left));
        }
    }
}

// A calibration skeleton the fake silhouette can be drawn from: head and both arms with both bones.
bool IsComplete(const CSkeleton& skeleton)
{
    return skeleton.m_head && skeleton.m_leftArm && skeleton.m_rightArm && skeleton.m_leftArm->m_upper &&
           skeleton.m_leftArm->m_lower && skeleton.m_rightArm->m_upper && skeleton.m_rightArm->m_lower;
}

} // namespace

// Takes a centre and half extents at four times the map's scale: x = 320 and w = 60 give left 65
// and right 95. A head beyond the left edge gives right below left, which FillRect treats as
// empty.
void CFakeSilhouette::HeadBox(float x, float y, float w, float h, int& left, int& top, int& right, int& bottom)
{
    // Far-off values are held within int range before truncation; any plausible head is unaffected.
    const auto toInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); };
    left = toInt(std::max(0.0f, (x - w) / 4.0f));
    right = toInt(std::min(static_cast<float>(kWidth), (x + w) / 4.0f));
    top = toInt(std::max(0.0f, (y - h) / 4.0f));
    bottom = toInt(std::min(static_cast<float>(kHeight), (y + h) / 4.0f));
}

bool CFakeSilhouette::Allocate()
{
    m_fake_silhouette = NewMap();
    return m_fake_silhouette != nullptr;
}

void CFakeSilhouette::Reset()
{
    Clear(m_fake_silhouette);
}

bool CFakeSilhouette::PrepareFakeSilhouette(bool calibrating, bool afterCalibration, const std::shared_ptr<CSkeleton>& skeleton,
                              const facePose_type* pose)
{
    // An incomplete skeleton falls through to the pose, which still needs afterCalibration.
    if (calibrating && skeleton && IsComplete(*skeleton)) {
        m_fake_silhouette_valid = DrawFromSkeleton(*skeleton);
    } else if (pose != nullptr && afterCalibration) {
        m_fake_silhouette_valid = DrawFromHead(*pose);
    } else {
        m_fake_silhouette_valid = false;
    }
    return m_fake_silhouette_valid;
}

bool CFakeSilhouette::DrawFromSkeleton(const CSkeleton& skeleton)
{
    uint8_t* fake = m_fake_silhouette->m_data;
    Clear(m_fake_silhouette);
    for (const CBone* bone : {skeleton.m_leftArm->m_upper.get(), skeleton.m_leftArm->m_lower.get(),
                              skeleton.m_rightArm->m_upper.get(), skeleton.m_rightArm->m_lower.get()}) {
        // Bone ends are halved while the head box divides by 4, since the two arrive at different
        // scales.
        DrawThickLine(bone->m_first / 2, bone->m_second / 2, 7, kWidth, kHeight, fake, kArm);
    }
    const CHead& head = *skeleton.m_head;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    HeadBox(head.m_pos.x, head.m_pos.y, head.m_halfWidth, head.m_halfHeight, left, top, right, bottom);
    FillRect(fake, left, top, right, bottom, kHead);
    m_torso_top = bottom;
    m_torso_bottom = kHeight;
    // Shoulders at x = 120 and x = 200 give a torso from column 56 up to 104.
    m_torso_left = std::max(0, skeleton.m_leftArm->m_upper->m_first.x / 2 - 4);
    m_torso_right = std::min(kWidth, skeleton.m_rightArm->m_upper->m_first.x / 2 + 4);
    FillRect(fake, m_torso_left, m_torso_top, m_torso_right, m_torso_bottom, kTorso);
    return true;
}

bool CFakeSilhouette::DrawFromHead(const facePose_type& pose)
{
    uint8_t* fake = m_fake_silhouette->m_data;
    Clear(m_fake_silhouette);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // The validity flag is not consulted: an invalid pose gives an empty box at the corner.
    HeadBox(pose.x, pose.y, pose.w, pose.h, left, top, right, bottom);
    FillRect(fake, left, top, right, bottom, kHead);
    m_torso_top = bottom;
    m_torso_bottom = kHeight;
    m_torso_left = std::max(0, left - 25);
    m_torso_right = std::min(kWidth, right + 25);
    m_torso_inner_left = std::max(0, left - 5);
    m_torso_inner_right = std::min(kWidth, right + 5);
    FillRect(fake, m_torso_left, m_torso_top, m_torso_right, kHeight, kTorso);
    // Painted after the torso so that its code replaces the torso's: a head box from 65 to 95
    // gives a torso from 40 to 120 and a strip from 60 to 100.
    FillRect(fake, m_torso_inner_left, m_torso_top, m_torso_inner_right, kHeight, kInnerTorso);
    return true;
}

} // namespace foreground
