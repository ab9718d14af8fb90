#pragma once
#include <cstdint>
#include <string>

#include "pose/Vornex.h"

// Recogniser of the older pose format: settings and poses are children of the root element.
class VornexVer0 : public Vornex {
public:
    enum EMotion : int32_t { NoMotion = 0, Forward, Backward, Right, Left, MoveUp, MoveDown };

    VornexVer0();
    ~VornexVer0() override;
    VORNEX_RESULT ReadTag(const xmlTag_type* tag) override;
    void EvaluateGesture(const VYR3D_Joint_s* joints) override;
    virtual int32_t getMotionDirection(const VYR3D_Joint_s* joints);
    void updateSkelCache(const VYR3D_Joint_s* joints);

    std::string m_pathToFiles;
    int32_t m_cache[3] = {-1, -1, -1};      // u, v, z
    int32_t m_periods[3] = {25, 25, 25};
    float m_minMotion[3] = {0.0f, 0.0f, 0.0f};
    uint64_t m_cachedFrames = 0;
    float m_maxAngleCos = 0.9659258f;

private:
    static ILoggerPointer s_logger;
};
