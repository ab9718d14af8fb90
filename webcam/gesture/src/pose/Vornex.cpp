/*
 * Keeps an owned, fixed-size table of poses and ranks them for one frame. DetectGestures first has
 * EvaluateGesture, which a subclass may replace, store a score in each pose, then sorts the table
 * by that score and copies out the best entries.
 */
#include "pose/Vornex.h"

#include <algorithm>

#include "Vyr3dLogger/Logger.h"

ILoggerPointer Vornex::s_logger = LoggerLauncher::GetInstance().CreateLogger("SkeletonVornexBase.VornexBase");

Vornex::Vornex() {
    InitLogger("Vyr3dSklVornexLogConf.xml");
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("SkeletonVornexBase.VornexBase");
    }
}

Vornex::~Vornex() {
    for (int32_t i = 0; i < m_poseCount; ++i) {
        delete m_poses[i];
    }
}

bool Vornex::AddPose(Gesture* pose) {
    if (m_poseCount >= kMaxPoses) {
        VYR_ERROR(s_logger, "Too many poses: at most " << kMaxPoses << " are supported, refusing pose #"
                                                       << pose->m_identifier);
        // Ownership has already passed to this method, so a caller must not delete the pose after
        // a refusal.
        delete pose;
        return false;
    }
    m_poses[m_poseCount++] = pose;
    return true;
}

void Vornex::EvaluateGesture(const VYR3D_Joint_s* joints) {
    float score = 0.0f;
    for (int32_t i = 0; i < m_poseCount; ++i) {
        Gesture* pose = m_poses[i];
        pose->m_score = 0.0f;
        VYR_TRACE(s_logger, "Comparing skeleton with pose #" << pose->m_identifier << ", " << pose->m_name);
        // A negative result leaves the score at 0, so nothing from an earlier frame takes part in
        // the ranking.
        if (pose->Compare(joints, &score) >= 0) {
            pose->m_score = score;
        }
    }
}

int32_t Vornex::DetectGestures(const VYR3D_Joint_s* joints, int32_t n, int32_t* ids, int32_t* scores,
                               const char** names, int32_t* countOut) {
    *countOut = 0;
    for (int32_t i = 0; i < n; ++i) {
        ids[i] = -1;
        scores[i] = 0;
    }
    EvaluateGesture(joints);
    // This reorders the table itself: an index given to GetPose may mean another pose after each
    // call.
    std::sort(m_poses, m_poses + m_poseCount,
              [](const Gesture* a, const Gesture* b) { return a->m_score > b->m_score; });
    const int32_t m = std::min(n, m_poseCount);
    *countOut = m;
    for (int32_t i = 0; i < m; ++i) {
        const Gesture* pose = m_poses[i];
        if (pose == nullptr) {
            return 1;
        }
        ids[i] = pose->m_identifier;
        // The fraction is cut, not rounded: 0.876 is reported as 87.
        scores[i] = static_cast<int32_t>(pose->m_score * 100.0);
        names[i] = pose->m_name;
        VYR_DEBUG(s_logger, "Pose ID: " << pose->m_identifier << " Score: " << pose->m_score
                                        << " Name: " << pose->m_name);
    }
    return 0;
}
