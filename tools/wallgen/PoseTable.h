#pragma once
// A dozen 2D body poses in avatar metres (x right from the middle, y up from the floor), shared
// by the wall tool and the tests: each pose is a few capsules (segment and radius).
#include <cstdint>
#include <string>
#include <vector>

namespace brisko::tools {

struct SCapsule {
    float ax, ay, bx, by, radius;
};

// How much larger than the body a wall's opening is, in metres, unless the pose says otherwise.
inline constexpr float kOpeningMargin = 0.02f;

struct SPose {
    std::string name;
    std::string category;
    std::vector<SCapsule> parts;
    // A body given as a game mask instead (see PlayerPoses.h): 320 x 240, empty for capsules.
    std::vector<uint8_t> mask;
    float openingMargin = kOpeningMargin;
    // True when the point lies inside the body grown by `margin` metres.
    bool Covers(float x, float y, float margin = 0.0f) const;
};

const std::vector<SPose>& PoseTable();
const SPose* FindPose(const std::string& name);

// The avatar's frame: 4 m wide, 3 m high, drawn into a mask of width x height (top row first).
inline constexpr float kFrameHeightMetres = 3.0f;
std::vector<uint8_t> PaintPoseMask(const SPose& pose, int32_t width, int32_t height, float shiftX = 0.0f);

}  // namespace brisko::tools
