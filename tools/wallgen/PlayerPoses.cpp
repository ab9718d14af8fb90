/*
 * Turns joint positions from a generated player video into game masks and wraps them as wall
 * poses. The joints, scaled to image shares, fill a skeleton that DrawGameMask paints, and the
 * shoulders' mean height over the T hold sets how far the figure moves vertically. The finished
 * poses live in a function static, and WallPoses lists pointers to them after those of the pose
 * table.
 */
#include "PlayerPoses.h"

#include <cmath>

#include "tracking/BodyMask.h"
#include "tracking/VyrSkeleton.h"

namespace brisko::tools {
namespace {

// The frames of the player video's "T" hold, where the calibration board samples the shoulders.
bool TeeHold(const scenegen::SceneSetup& setup, int& first, int& end) {
    // Segments run back to back, so a segment starts at the sum of the lengths before it: after 30
    // and 60 frames, a hold of 50 gives first 90 and end 140, end excluded. Without a hold both
    // outputs keep the caller's values.
    int start = 0;
    for (const scenegen::Segment& segment : setup.segments) {
        if (segment.script == scenegen::Script::HoldT) {
            first = start;
            end = start + segment.frames;
            return true;
        }
        start += segment.frames;
    }
    return false;
}

}  // namespace

std::vector<uint8_t> GameMaskOfJoints(const std::vector<SImageJoint>& joints, float shoulderOffset) {
    _SSkeletonData skeleton{};
    skeleton.trackingState = KV_SKELETON_TRACKED;
    // Joints beyond kVyrJointCount are ignored; if fewer are given, the rest keep the zeros of the
    // initialiser.
    for (size_t j = 0; j < joints.size() && j < static_cast<size_t>(kVyrJointCount); ++j) {
        _SJoint& joint = skeleton.joints[j];
        joint.u = joints[j].u;
        joint.v = joints[j].v;
        // No depth: the arm lines, which lie inside the arms, are not drawn.
        joint.z = -1.0f;
        joint.jointType = static_cast<int32_t>(j);
        joint.trackingState = 2;
    }
    std::vector<uint8_t> camera(static_cast<size_t>(scenegen::kWidth) * scenegen::kHeight);
    std::vector<uint8_t> game(static_cast<size_t>(kGameMaskWidth) * kGameMaskHeight, 0);
    DrawGameMask(skeleton, shoulderOffset, SMaskView{camera.data(), scenegen::kWidth, scenegen::kHeight},
                 SMaskView{game.data(), kGameMaskWidth, kGameMaskHeight});
    for (uint8_t& pixel : game) pixel = pixel ? 255 : 0;
    return game;
}

std::vector<uint8_t> PlayerGameMask(const scenegen::SceneGenerator& video, int frame) {
    int first = 0, end = 0;
    // Starting from the target height makes the offset zero when the video has no T hold.
    float shoulder = kTrackerShoulderHeight;
    if (TeeHold(video.Setup(), first, end) && end > first) {
        float sum = 0.0f;
        for (int f = first; f < end; ++f) {
            const scenegen::PersonTruth person = video.Truth(f).person;
            sum += (person.joints[kVyrShoulderLeft].y + person.joints[kVyrShoulderRight].y) * 0.5f /
                   static_cast<float>(scenegen::kHeight);
        }
        shoulder = sum / static_cast<float>(end - first);
    }
    const scenegen::FrameTruth truth = video.Truth(frame);
    if (!truth.person.present) return std::vector<uint8_t>(static_cast<size_t>(kGameMaskWidth) * kGameMaskHeight, 0);
    std::vector<SImageJoint> joints;
    for (const scenegen::JointTruth& joint : truth.person.joints)
        joints.push_back({joint.x / static_cast<float>(scenegen::kWidth), joint.y / static_cast<float>(scenegen::kHeight)});
    // A mean shoulder height of 0.30 gives 0.38 - 0.30 = 0.08, which moves the figure down.
    return GameMaskOfJoints(joints, kTrackerShoulderHeight - shoulder);
}

std::vector<uint8_t> ShiftMask(const std::vector<uint8_t>& mask, float shiftX) {
    std::vector<uint8_t> moved(mask.size(), 0);
    // A shift of 0.5 m is 40 columns: column 40 takes column 0, and columns 0 to 39 stay empty.
    // The mask must have the full game mask size.
    const auto columns = static_cast<int32_t>(std::lround(shiftX * kGameMaskPixelsPerMetre));
    for (int32_t r = 0; r < kGameMaskHeight; ++r)
        for (int32_t c = 0; c < kGameMaskWidth; ++c) {
            const int32_t from = c - columns;
            if (from >= 0 && from < kGameMaskWidth)
                moved[static_cast<size_t>(r) * kGameMaskWidth + c] = mask[static_cast<size_t>(r) * kGameMaskWidth + from];
        }
    return moved;
}

// The parts stay empty, since SPose::Covers tests the mask whenever there is one.
SPose MaskPose(const char* name, const char* category, std::vector<uint8_t> mask, float margin) {
    SPose pose;
    pose.name = name;
    pose.category = category;
    pose.mask = std::move(mask);
    pose.openingMargin = margin;
    return pose;
}

const std::vector<SPose>& PlayerPoses() {
    static const std::vector<SPose> poses = [] {
        const scenegen::SceneGenerator video(scenegen::PlayerScene());
        return std::vector<SPose>{MaskPose("PlayerEnd", kPlayerPoseCategory, PlayerGameMask(video, video.FrameCount() - 1))};
    }();
    return poses;
}

// The pointers lead into function statics that are not changed after they are built, so they stay
// valid while the program runs.
std::vector<const SPose*> WallPoses() {
    std::vector<const SPose*> poses;
    for (const SPose& pose : PoseTable()) poses.push_back(&pose);
    for (const SPose& pose : PlayerPoses()) poses.push_back(&pose);
    return poses;
}

}  // namespace brisko::tools
