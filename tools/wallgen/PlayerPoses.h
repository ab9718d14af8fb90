#pragma once
// Wall poses taken from the default player video: the game mask the webcam tracker draws from the
// video's ground-truth joints at a frame, its shoulders calibrated on the video's "T" hold as the
// calibration board does, in avatar metres (80 mask pixels a metre).
#include <cstdint>
#include <vector>

#include "PoseTable.h"
#include "scenegen/SceneGen.h"

namespace brisko::tools {

// The tracker's game mask: 320 x 240, top row first; pixel (c, r) stands at ((c - 160) / 80, (240 - r) / 80).
inline constexpr int32_t kGameMaskWidth = 320, kGameMaskHeight = 240;
inline constexpr float kGameMaskPixelsPerMetre = 80.0f;
// The tracker's target shoulder height (a share of the image height) as the game starts it.
inline constexpr float kTrackerShoulderHeight = 0.38f;
// The shape category of the video's poses.
inline constexpr const char* kPlayerPoseCategory = "Player";

// A joint in image shares: u from the left, v from the top.
struct SImageJoint {
    float u = -1.0f, v = -1.0f;
};
// The game mask (0 or 255) the tracker draws from 20 joints in its order, moved down by shoulderOffset.
std::vector<uint8_t> GameMaskOfJoints(const std::vector<SImageJoint>& joints, float shoulderOffset);
// The game mask (0 or 255) the tracker draws from the truth of `frame` of the video, its
// shoulders moved by the target height less their mean height over the frames of the video's
// "T" hold.
std::vector<uint8_t> PlayerGameMask(const scenegen::SceneGenerator& video, int frame);
// The same mask moved `shiftX` metres to the right (columns leaving the mask are dropped).
std::vector<uint8_t> ShiftMask(const std::vector<uint8_t>& mask, float shiftX);
// A pose whose body is a game mask; its wall's opening is the mask grown by `margin` metres.
SPose MaskPose(const char* name, const char* category, std::vector<uint8_t> mask, float margin = kOpeningMargin);
// The poses of the data set's player video (scenegen::PlayerScene): "PlayerEnd", the last frame,
// which the video's player holds once the video has ended.
const std::vector<SPose>& PlayerPoses();
// The pose table and the video's poses: every wall shape the data set has.
std::vector<const SPose*> WallPoses();

}  // namespace brisko::tools
