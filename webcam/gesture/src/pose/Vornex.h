#pragma once
#include <cstdint>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "pose/Gesture.h"

// A pose recogniser: holds poses, scores them on a frame and reports the best.
class Vornex {
public:
    static constexpr int32_t kMaxPoses = 256;

    Vornex();
    virtual ~Vornex();
    Vornex(const Vornex&) = delete;
    Vornex& operator=(const Vornex&) = delete;

    virtual VORNEX_RESULT ReadTag(const xmlTag_type* tag) = 0;
    virtual void EvaluateGesture(const VYR3D_Joint_s* joints);
    // Fills the n best poses (ids, percentages, names); 1 when a held pose is missing.
    int32_t DetectGestures(const VYR3D_Joint_s* joints, int32_t n, int32_t* ids, int32_t* scores,
                           const char** names, int32_t* countOut);

    int32_t GetPoseCount() const { return m_poseCount; }
    const Gesture* GetPose(int32_t i) const { return m_poses[i]; }

protected:
    // Takes ownership; false (pose destroyed) when the table is full.
    bool AddPose(Gesture* pose);

    int32_t m_poseCount = 0;
    Gesture* m_poses[kMaxPoses] = {};

private:
    static ILoggerPointer s_logger;
};
