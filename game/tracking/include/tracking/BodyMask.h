#pragma once
// The player's silhouette drawn from the 20 webcam joints: body points with fixed proportions,
// limbs, torso, head, joints and legs painted into an 8-bit mask (0 background, 255 body), the
// nearest-neighbour resampling to the game's size and the arm lines whose grey follows depth.
#include <cstdint>
#include <vector>

#include "core/CVector2.h"
#include "kavora/Kavora.h"

namespace brisko {

// A non-owning 8-bit single-channel view: rows top first, no padding.
struct SMaskView {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// (-1, -1): a body point that was not computed.
inline bool IsBodyPointSet(const CVector2& p) { return !(p.x == -1.0f && p.y == -1.0f); }

// Twenty body points in pixels of a width x height image; entries that are not computed keep
// their value (added ones are (-1, -1)).
void BuildBodyOutlineLimbs(const _SSkeletonData& skeleton, std::vector<CVector2>& points, int32_t width,
                           int32_t height);
// Clears the mask, then draws the body of a usable skeleton.
void DrawBodyMask(uint8_t* mask, int32_t width, int32_t height, const _SSkeletonData& skeleton);
// Paints the body shapes with 255; shapes that need an uncomputed point are skipped.
void DrawBodyShape(const SMaskView& view, const std::vector<CVector2>& points);
// A band of the given thickness around the segment; a zero-length segment fills nothing.
void FillThickSegment(const SMaskView& view, uint8_t value, float thickness, float x0, float y0, float x1,
                      float y1);
void FillPolygonFromPoints(uint8_t value, const SMaskView& view, const std::vector<CVector2>& points);
// Nearest neighbour with one ratio per axis; source indices stay inside the source.
void ResampleMaskNearest(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, uint8_t* destination,
                         int32_t destinationWidth, int32_t destinationHeight);
// The four arm segments as one-pixel lines, grey 255 - 250 z for an end joint with 0 <= z <= 1.
void DrawArmDepthLines(const SMaskView& view, const _SSkeletonData& skeleton);
// The game's mask of a skeleton as the webcam tracker makes it: the joints moved down by
// `shoulderOffset` (a share of the image height), the body drawn into the camera-sized mask, that
// resampled into the game-sized one (when it has pixels) and the arm lines drawn over it.
void DrawGameMask(const _SSkeletonData& skeleton, float shoulderOffset, const SMaskView& camera, const SMaskView& game);
// Pixel coordinate to integer: add 0.5 in double precision and truncate toward zero.
inline int32_t RoundPixel(float v) { return static_cast<int32_t>(static_cast<double>(v) + 0.5); }

}  // namespace brisko
