#pragma once
// Settings of the too-close / too-far judgement on the tracked head's size, read from the
// configuration by Init. The warning manager owns one.
#include <cstdint>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/SkeletonExport.h"
#include "infra/EReturnCode.h"

class VYR3D_SKELETON_API CHeadSizeHysteresisParams {
public:
    CHeadSizeHysteresisParams() = default;
    CHeadSizeHysteresisParams(const CHeadSizeHysteresisParams&) = default;
    CHeadSizeHysteresisParams& operator=(const CHeadSizeHysteresisParams&) = default;
    ~CHeadSizeHysteresisParams();

    // -2 after the key's message when a read fails. Appends (too far, too close before
    // calibration) to m_headSizeBounds on every successful call.
    EReturnCode Init();

    int32_t m_tooCloseHeadSizeBoundBeforeCalib;
    int32_t m_tooCloseHeadSizeBoundAfterCalib;
    int32_t m_tooCloseHysteresisMargin;
    int32_t m_tooFarHeadSizeBound;
    int32_t m_tooFarHysteresisMargin;
    int32_t m_numOfUpdatesToChangeTooCloseFar;
    int32_t m_numOfOppositeUpdatesTooCloseFar;
    float m_handSizeFactor;
    std::vector<int32_t> m_headSizeBounds;

private:
    static ILoggerPointer s_logger;
};
