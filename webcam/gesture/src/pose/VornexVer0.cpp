/*
 * Recognises poses of the older format and can tie a pose to a direction of head movement. ReadTag
 * handles one element per call and either changes a setting or adds a pose. For each frame,
 * EvaluateGesture compares the head with a running average of its earlier positions, scores the
 * poses whose required direction fits, and then feeds the frame into that average. The averages
 * and the frame count are state carried between frames, so frames have to arrive in order.
 */
#include "pose/VornexVer0.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <cstring>
#include <new>
#include <strings.h>

#include "Vyr3dLogger/Logger.h"
#include "vornex/CGestureDetectorBase.h"
#include "pose/GestureVer0.h"

ILoggerPointer VornexVer0::s_logger = LoggerLauncher::GetInstance().CreateLogger("SkeletonVornex.VornexVer0");

namespace {
}  // namespace

VornexVer0::VornexVer0() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("SkeletonVornex.VornexVer0");
    }
    VYR_LOG_AS(s_logger, LogLevel::Info, "VornexVer0::VornexVer0", "Constructor completed");
}

VornexVer0::~VornexVer0() = default;

VORNEX_RESULT VornexVer0::ReadTag(const xmlTag_type* tag) {
    if (tag == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "xmlTag" << " is null");
        return VORNEX_ERROR_NULL_ARGUMENT;
    }
    const char* text = vornex::TagText(tag);
    VYR_DEBUG(s_logger, "Reading tag: " << static_cast<const void*>(tag) << " data: " << text);
    static const char* const kMotionTags[] = {"Motion_min_dx", "Motion_min_dy", "Motion_min_dz"};
    static const char* const kPeriodTags[] = {"X_RunningAveragePeriodFrames", "Y_RunningAveragePeriodFrames",
                                              "Z_RunningAveragePeriodFrames"};
    // Element names are matched without regard to case here and in the branches below.
    if (strcasecmp(tag->name, "Pose_skeletons_file") == 0) {
        VYR_DEBUG(s_logger, " m_pathToFiles=" << m_pathToFiles);
        // The path grows by each element's text: a later element continues the path before it.
        m_pathToFiles += text;
        return SkeletonsContainer::Instance().read(m_pathToFiles.c_str());
    }
    if (strcasecmp(tag->name, "Max_angle_compare_skls") == 0) {
        // The limit is kept as a cosine, so a smaller angle gives a larger value: 15 degrees
        // becomes about 0.9659, the default. It is handed to a pose when the pose is constructed,
        // so this element affects the Gesture elements that come after it and not those already
        // read.
        m_maxAngleCos = static_cast<float>(std::cos(std::atof(text) * std::numbers::pi / 180.0));
    } else if (strcasecmp(tag->name, "Gesture") == 0) {
        const char* type = xmlGetAttribute(tag, "type", 0);
        if (type == nullptr) {
            VYR_ERROR(s_logger, "Gesture without type attribute");
            return VORNEX_ERROR_INVALID_ELEMENT;
        }
        if (std::strcmp(type, "pose") != 0) {
            VYR_ERROR(s_logger, "Invalid gesture type " << type);
            return VORNEX_ERROR_INVALID_ELEMENT;
        }
        GestureVer0* pose = new (std::nothrow) GestureVer0(m_maxAngleCos);
        if (pose == nullptr) {
            VYR_ERROR(s_logger, "pointer " << "pose" << " is null");
            return VORNEX_ERROR_NULL_ARGUMENT;
        }
        if (pose->Init(tag) != VORNEX_OK) {
            delete pose;
            VYR_ERROR(s_logger, "Failed initializing pose");
            return VORNEX_ERROR_INVALID_ELEMENT;
        }
        // On refusal AddPose has already destroyed the pose, so deleting it here as well would be
        // a double delete.
        if (!AddPose(pose)) {
            return VORNEX_ERROR_GENERAL;
        }
    } else if (tag->name[0] != '\0') {
        bool known = false;
        for (int axis = 0; axis < 3; ++axis) {
            if (strcasecmp(tag->name, kMotionTags[axis]) == 0) {
                m_minMotion[axis] = static_cast<float>(std::atof(text));
                known = true;
            } else if (strcasecmp(tag->name, kPeriodTags[axis]) == 0) {
                const double period = std::atof(text);
                // Out-of-range periods would make the int conversion undefined.
                m_periods[axis] = std::fabs(period) < 2147483647.0 ? static_cast<int32_t>(period) : 0;
                known = true;
            }
        }
        if (!known) {
            VYR_WARNING(s_logger, "Unsupported tag " << tag->name);
        }
    }
    VYR_DEBUG(s_logger, "Completed successfully");
    return VORNEX_OK;
}

void VornexVer0::EvaluateGesture(const VYR3D_Joint_s* joints) {
    VYR_TRACE(s_logger, "Started");
    float score = 0.0f;
    for (int32_t i = 0; i < m_poseCount; ++i) {
        // The cast relies on ReadTag adding GestureVer0 objects and nothing else. A subclass that
        // adds another kind of pose would break it.
        GestureVer0* pose = static_cast<GestureVer0*>(m_poses[i]);
        pose->m_score = 0.0f;
        // A disabled pose stays in the table with score 0, so it still takes one of the kMaxPoses
        // places and can be listed after the better ones.
        if (!pose->m_enabled) {
            continue;
        }
        // The average does not change inside this loop, so every pose of the frame is checked
        // against the same direction.
        if (pose->m_motionDirection != NoMotion && getMotionDirection(joints) != pose->m_motionDirection) {
            continue;
        }
        VYR_TRACE(s_logger, "Comparing skeleton with pose #" << pose->m_identifier << ", " << pose->m_name);
        if (pose->Compare(joints, &score) >= 0) {
            pose->m_score = score;
        }
    }
    // The frame joins the head cache after the comparisons: motion is against earlier frames.
    updateSkelCache(joints);
    VYR_TRACE(s_logger, "Completed successfully");
}

void VornexVer0::updateSkelCache(const VYR3D_Joint_s* joints) {
    if (joints == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "skl" << " is null");
        return;
    }
    const VYR3D_Joint_s& head = joints[Head];
    VYR_TRACE(s_logger, "Started. skl[Head].skeletonPoint.w: " << head.w << " skl[Head].skeletonPoint.h: " << head.h
                                                              << " skl[Head].skeletonPoint.z: " << head.z);
    const int32_t sample[3] = {head.w, head.h, head.z};
    // Three values of -1 mark an average that has not started. The first frame is then taken over
    // as it is, because averaging from -1 would drag the result towards the corner for many
    // frames.
    if (m_cache[0] == -1 && m_cache[1] == -1 && m_cache[2] == -1) {
        for (int axis = 0; axis < 3; ++axis) {
            m_cache[axis] = sample[axis];
        }
    } else {
        for (int axis = 0; axis < 3; ++axis) {
            const int32_t p = m_periods[axis];
            if (p != 0) {
                // Moves the average by a 1/p share of the new sample: with p = 25, an average of
                // 1000 and a sample of 1500 give 1000 - 40 + 60 = 1020. Both divisions cut to
                // whole numbers. The sum is formed in 64 bits so that it cannot overflow. A period
                // of 0 is skipped above and freezes the axis at its first value.
                const int64_t next = int64_t{m_cache[axis]} - m_cache[axis] / p + sample[axis] / p;
                m_cache[axis] = static_cast<int32_t>(next);
            }
        }
    }
    ++m_cachedFrames;
    VYR_TRACE(s_logger, "Completed successfully");
}

int32_t VornexVer0::getMotionDirection(const VYR3D_Joint_s* joints) {
    if (joints == nullptr) {
        VYR_ERROR(s_logger, "skl is NULL");
        return NoMotion;
    }
    const VYR3D_Joint_s& head = joints[Head];
    VYR_TRACE(s_logger, "Started. skl[Head].skeletonPoint.w: " << head.w << " skl[Head].skeletonPoint.h: " << head.h
                                                              << " skl[Head].skeletonPoint.z: " << head.z);
    // Without an earlier frame there is nothing to measure against, so a pose that asks for a
    // direction cannot match on the first frame.
    if (m_cachedFrames == 0) {
        return NoMotion;
    }
    const float d[3] = {static_cast<float>(int64_t{head.w} - m_cache[0]) / 3840.0f,
                        static_cast<float>(int64_t{head.h} - m_cache[1]) / 3840.0f,
                        static_cast<float>(int64_t{head.z} - m_cache[2]) / 3840.0f};
    // All three axes must stay strictly below their thresholds to count as still. A displacement
    // equal to its threshold is already motion.
    if (m_minMotion[0] > std::fabs(d[0]) && m_minMotion[2] > std::fabs(d[2]) && m_minMotion[1] > std::fabs(d[1])) {
        return NoMotion;
    }
    const bool anyZero = m_minMotion[0] == 0.0f || m_minMotion[1] == 0.0f || m_minMotion[2] == 0.0f;
    int best = 0;
    float bestValue = -1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // The axis that exceeds its threshold by the largest factor wins. With thresholds 0.1,
        // 0.2, 0.1 and displacements 0.15, 0.25, 0 the factors are 1.5, 1.25 and 0, so axis 0 wins
        // although axis 1 moved further. One threshold of 0 switches all axes to plain
        // displacement, which avoids dividing by zero. On a tie the lower axis stays.
        const float value = anyZero ? std::fabs(d[axis]) : std::fabs(d[axis]) / m_minMotion[axis];
        if (value > bestValue) {
            bestValue = value;
            best = axis;
        }
    }
    static constexpr int32_t kNegative[3] = {Left, MoveDown, Backward};
    static constexpr int32_t kPositive[3] = {Right, MoveUp, Forward};
    return d[best] < 0.0f ? kNegative[best] : kPositive[best];
}
