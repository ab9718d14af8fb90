/*
 * Holds what the pose formats share: name storage, word and coordinate helpers, and a default
 * Compare that turns the side setting into calls of the subclass's CompareOneSide.
 */
#include "pose/Gesture.h"

#include <cstring>
#include <strings.h>

#include "Vyr3dLogger/Logger.h"

ILoggerPointer Gesture::s_logger = LoggerLauncher::GetInstance().CreateLogger("SkeletonVornex.PoseGestureBase");

namespace vornex {

// Width and height shrink by different factors, which changes angles: a raw offset of (3840, 3840)
// lies at 45 degrees, its scaled form (640, 480) at about 37.
CPointf PixelPoint(const VYR3D_Joint_s& joint) {
    return CPointf(static_cast<float>(joint.w) * 640.0f / 3840.0f, static_cast<float>(joint.h) * 480.0f / 3840.0f);
}

int32_t SideFromWord(const char* word, bool ignoreCase) {
    static constexpr struct {
        const char* word;
        int32_t side;
    } kSides[] = {{"Left", Gesture::GS_LEFT}, {"Right", Gesture::GS_RIGHT}, {"Both", Gesture::GS_BOTH},
                  {"None", Gesture::GS_NONE}};
    for (const auto& s : kSides) {
        if ((ignoreCase ? strcasecmp(word, s.word) : std::strcmp(word, s.word)) == 0) {
            return s.side;
        }
    }
    return -1;
}

}  // namespace vornex

Gesture::Gesture() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("SkeletonVornex.PoseGestureBase");
    }
}

Gesture::~Gesture() = default;

// The terminating zero needs a byte, so the longest name accepted has 63 characters. text must not
// be null.
bool Gesture::SetName(const char* text) {
    if (std::strlen(text) >= sizeof m_name) {
        return false;
    }
    std::memset(m_name, 0, sizeof m_name);
    std::strcpy(m_name, text);
    return true;
}

// For GS_BOTH each arm must match and the scores multiply: 0.9 and 0.8 give 0.72. The locals keep
// *score untouched when one arm fails.
int32_t Gesture::Compare(const VYR3D_Joint_s* joints, float* score) {
    switch (m_side) {
    case GS_RIGHT:
    case GS_LEFT:
        return CompareOneSide(joints, m_side, score);
    case GS_BOTH: {
        float right = 0.0f;
        float left = 0.0f;
        if (CompareOneSide(joints, GS_RIGHT, &right) >= 0 && CompareOneSide(joints, GS_LEFT, &left) >= 0) {
            *score = left * right;
            return 1;
        }
        return -1;
    }
    case GS_NONE:
        *score = 1.0f;
        return 1;
    default:
        return -1;
    }
}
