/*
 * Reads a pose from XML and scores a frame by comparing the observed arm with a stored 2D
 * skeleton. Init fills the fields and fetches the skeleton numbered by SkeletonPoseNum from
 * SkeletonsContainer, so the container must hold it before Init runs. Compare picks the arms by
 * m_side, and CompareOneSide judges one arm: the shoulder-to-palm direction first, then whether
 * its straightness fits the stored arm. The score is the cosine between the two directions, so 1
 * is the best value.
 */
#include "pose/GestureVer0.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <strings.h>

#include "Vyr3dLogger/Logger.h"
#include "vornex/CGestureDetectorBase.h"
#include "vornex/CPointMath.h"

ILoggerPointer GestureVer0::s_logger = LoggerLauncher::GetInstance().CreateLogger("SkeletonVornex.PoseGestureVer0");

namespace {
CPointf StoredPoint(const PoseRecord& r, int i) {
    return CPointf(r.points[i][0], r.points[i][1]);
}
// Collinear vectors can give a cosine one rounding step past 1; that is 1, not "no angle".
// Anything further out (or NaN) stays invalid.
float ClampRounding(float c) {
    if (c > 1.0f && c <= 1.0f + 1e-6f) {
        return 1.0f;
    }
    if (c < -1.0f && c >= -1.0f - 1e-6f) {
        return -1.0f;
    }
    return c;
}
bool Straight(float c, float limitDegrees) {
    c = ClampRounding(c);
    return c >= -1.0f && c <= 1.0f && static_cast<double>(c) > std::cos(limitDegrees * std::numbers::pi / 180.0);
}
}  // namespace

namespace vornex {
// The position in the table is the code, so the order of the words matters: "Left" gives 4 only
// while it stays fifth.
int32_t MotionFromWord(const char* word) {
    static const char* const kWords[] = {"NoMotion", "Forward", "Backward", "Right", "Left", "Up", "Down"};
    for (int32_t i = 0; i < 7; ++i) {
        if (strcasecmp(word, kWords[i]) == 0) {
            return i;
        }
    }
    return -1;
}
}  // namespace vornex

// maxAngleCos is a cosine, not an angle: a larger value makes the direction test stricter.
GestureVer0::GestureVer0(float maxAngleCos) : m_maxAngleCos(maxAngleCos) {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("SkeletonVornex.PoseGestureVer0");
    }
    VYR_LOG_AS(s_logger, LogLevel::Info, "GestureVer0::GestureVer0", "Completed successfully");
}

// Tag names and words are matched without regard to letter case. An error returns at once and
// leaves the fields read so far in place, so a failed object is only partly filled.
VORNEX_RESULT GestureVer0::Init(const xmlTag_type* tag) {
    if (tag == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "xmlTag" << " is null");
        return VORNEX_ERROR_NULL_ARGUMENT;
    }
    for (const xmlTag_type* child = tag->firstChild; child != nullptr; child = child->nextSibling) {
        const char* text = vornex::TagText(child);
        VYR_DEBUG(s_logger, "tag name: " << child->name << " tag data: " << text);
        if (strcasecmp(child->name, "Id") == 0) {
            if (!vornex::TextToInt(text, m_identifier)) {
                VYR_ERROR(s_logger, "Id value is out of range: " << text);
                return VORNEX_ERROR_OUT_OF_RANGE;
            }
        } else if (strcasecmp(child->name, "Name") == 0) {
            if (!SetName(text)) {
                VYR_ERROR(s_logger, "Name is longer than " << kNameSize - 1 << " characters: " << text);
                return VORNEX_ERROR_GENERAL;
            }
        } else if (strcasecmp(child->name, "State") == 0) {
            // Any text other than "enabled" switches the pose off, and no error is reported.
            m_enabled = strcasecmp(text, "enabled") == 0;
        } else if (strcasecmp(child->name, "Side") == 0) {
            const int32_t side = vornex::SideFromWord(text, true);
            if (side < 0) {
                VYR_ERROR(s_logger, "Invalid side " << text << " in tag " << tag->name);
                return VORNEX_ERROR_GENERAL;
            }
            m_side = side;
        } else if (strcasecmp(child->name, "SkeletonPoseNum") == 0) {
            int32_t n = 0;
            if (!vornex::TextToInt(text, n)) {
                VYR_ERROR(s_logger, "SkeletonPoseNum value is out of range: " << text);
                return VORNEX_ERROR_OUT_OF_RANGE;
            }
            VYR_DEBUG(s_logger, "Getting skeleton " << n);
            if (!SkeletonsContainer::Instance().copyRecord(n, m_skeleton)) {
                VYR_ERROR(s_logger, "pointer " << "matchingSklAddress" << " is null");
                return VORNEX_ERROR_NULL_ARGUMENT;
            }
        } else if (strcasecmp(child->name, "MotionDirection") == 0) {
            const int32_t motion = vornex::MotionFromWord(text);
            if (motion < 0) {
                VYR_ERROR(s_logger, "Invalid motion direction " << text << " in tag " << tag->name);
                return VORNEX_ERROR_GENERAL;
            }
            m_motionDirection = motion;
        } else if (child->name[0] != '\0') {
            // Children with an empty name are passed over, but an unknown tag fails the whole
            // pose.
            VYR_ERROR(s_logger, "Invalid tag " << child->name << " in " << tag->name);
            return VORNEX_ERROR_GENERAL;
        }
    }
    VYR_INFO(s_logger, "Completed successfully");
    return VORNEX_OK;
}

// Unlike the base class, GS_BOTH averages the arms: 0.9 and 0.8 score 0.85 instead of 0.72. Both
// arms must still match, and *score is left alone when either fails.
int32_t GestureVer0::Compare(const VYR3D_Joint_s* joints, float* score) {
    VYR_TRACE(s_logger, "Started");
    VYR_TRACE(s_logger, "side = " << m_side);
    int32_t result = -1;
    switch (m_side) {
    case GS_RIGHT:
    case GS_LEFT:
        result = CompareOneSide(joints, m_side, score);
        break;
    case GS_BOTH: {
        float right = 0.0f;
        float left = 0.0f;
        if (CompareOneSide(joints, GS_RIGHT, &right) >= 0 && CompareOneSide(joints, GS_LEFT, &left) >= 0) {
            *score = (right + left) * 0.5f;
            result = 1;
        }
        break;
    }
    case GS_NONE:
        *score = 1.0f;
        result = 1;
        break;
    default:
        break;
    }
    VYR_TRACE(s_logger, "Completed - result = " << result);
    return result;
}

// Measures the angle at the shoulder between the directions to palm and elbow. It is 0 for a
// stretched arm and grows as the elbow leaves the line from shoulder to palm.
bool GestureVer0::isArmStraight(const PoseRecord& skeleton, int shoulder, int elbow, int palm,
                                float limitDegrees) const {
    const CPointf s = StoredPoint(skeleton, shoulder);
    const float c = vornex::VectorCosine(StoredPoint(skeleton, palm) - s, StoredPoint(skeleton, elbow) - s);
    VYR_TRACE(s_logger, "Cos angle shld2palm - shld2elbow = " << c);
    const bool straight = Straight(c, limitDegrees);
    VYR_TRACE(s_logger, (straight ? "Pose skeleton arm is straight" : "Pose skeleton arm is NOT straight"));
    return straight;
}

bool GestureVer0::isArmStraight(const VYR3D_Joint_s* joints, int shoulder, int elbow, int hand,
                                float limitDegrees) const {
    const VYR3D_Joint_s& s = joints[shoulder];
    // Subtracting in 64 bits before the conversion to float avoids int32_t overflow and keeps
    // small differences between large coordinates, which float could round away.
    auto diff = [](int32_t a, int32_t b) { return static_cast<float>(int64_t{a} - b); };
    const CPointf a(diff(joints[hand].w, s.w), diff(joints[hand].h, s.h));
    const CPointf b(diff(joints[elbow].w, s.w), diff(joints[elbow].h, s.h));
    const bool straight = Straight(vornex::VectorCosine(a, b), limitDegrees);
    VYR_TRACE(s_logger, (straight ? "Input skeleton arm is straight" : "Input skeleton arm is NOT straight"));
    return straight;
}

int32_t GestureVer0::CompareOneSide(const VYR3D_Joint_s* joints, int32_t side, float* score) {
    VYR_TRACE(s_logger, "Started");
    const bool right = side == GS_RIGHT;
    VYR_TRACE(s_logger, (right ? "RIGHT" : "LEFT"));
    // In the stored skeleton, points 4, 5 and 6 are the right shoulder, elbow and palm, and 7, 8
    // and 9 the left ones. A side other than GS_RIGHT is handled as left.
    const int storedShoulder = right ? 4 : 7;
    const int storedElbow = right ? 5 : 8;
    const int storedPalm = right ? 6 : 9;
    const int shoulder = right ? ShoulderRight : ShoulderLeft;
    const int elbow = right ? ElbowRight : ElbowLeft;
    const int hand = right ? HandRight : HandLeft;

    const CPointf storedVector = StoredPoint(m_skeleton, storedPalm) - StoredPoint(m_skeleton, storedShoulder);
    // The observed joints are scaled first because unequal scaling of width and height turns
    // directions. The stored points are used as they are, so they have to be in the proportions of
    // the 640 x 480 frame.
    const CPointf observedVector = vornex::PixelPoint(joints[hand]) - vornex::PixelPoint(joints[shoulder]);
    const float c = ClampRounding(vornex::VectorCosine(storedVector, observedVector));
    auto trace = [](const char* which, const CPointf& s, const CPointf& e, const CPointf& p) {
        VYR_LOG_AS(s_logger, LogLevel::Trace, "GestureVer0::CompareOneSide",
                   which << " skeleton: shoulder = (" << s.x << "," << s.y << "), elbow = (" << e.x << "," << e.y
                         << "), palm = (" << p.x << "," << p.y << ")");
    };
    trace("Pose", StoredPoint(m_skeleton, storedShoulder), StoredPoint(m_skeleton, storedElbow),
          StoredPoint(m_skeleton, storedPalm));
    trace("Input", vornex::PixelPoint(joints[shoulder]), vornex::PixelPoint(joints[elbow]),
          vornex::PixelPoint(joints[hand]));
    VYR_TRACE(s_logger, "Cos angle between the 2 skeleton shoulder-palm vectors: " << c);
    // m_maxAngleCos is the least cosine accepted, and a value equal to it passes. With 0.9,
    // directions 20 degrees apart (0.940) go on, while 30 degrees apart (0.866) are rejected.
    if (c < -1.0f || c > 1.0f || m_maxAngleCos > c) {
        return -1;
    }
    // A stored arm within 8 degrees counts as straight and needs an observed arm within 20;
    // otherwise the observed arm must not be within 10. The two ranges overlap: an observed 15
    // degrees fits a straight pose as well as a bent one.
    const bool storedStraight = isArmStraight(m_skeleton, storedShoulder, storedElbow, storedPalm, 8.0f);
    const bool matches = storedStraight ? isArmStraight(joints, shoulder, elbow, hand, 20.0f)
                                        : !isArmStraight(joints, shoulder, elbow, hand, 10.0f);
    if (!matches) {
        return -1;
    }
    *score = c;
    return 1;
}
