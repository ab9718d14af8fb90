/*
 * Loads the head size limits, margins and update counts of the distance warnings from the
 * configuration. Init reads the keys one after another and, only when all were read, adds the two
 * bounds to the list.
 */
#include "head/CHeadSizeHysteresisParams.h"

#include "Vyr3dLogger/Logger.h"
#include "head/ConfigRead.h"

ILoggerPointer CHeadSizeHysteresisParams::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CHeadSizeHysteresisParams");

CHeadSizeHysteresisParams::~CHeadSizeHysteresisParams() = default;

EReturnCode CHeadSizeHysteresisParams::Init()
{
    constexpr const char* where = "CHeadSizeHysteresisParams::Init";
    // The chain stops at the first key that fails: fields read before it already hold new values,
    // later ones keep what they had.
    const bool ok =
        ReadConfigKey(s_logger, where, L"/Skeleton/Warnings/TooCloseHeadSizeBoundBeforeCalib",
                      "WARNINGS_TOO_CLOSE_HEAD_SIZE_BOUND", m_tooCloseHeadSizeBoundBeforeCalib) &&
        ReadConfigKey(s_logger, where, L"/Skeleton/Warnings/TooCloseHysteresisMargin",
                      "WARNINGS_TOO_CLOSE_HYSTERESIS_MARGIN", m_tooCloseHysteresisMargin) &&
        ReadConfigKey(s_logger, where, L"/Skeleton/Warnings/TooFarHeadSizeBound", "WARNINGS_TOO_FAR_HEAD_SIZE_BOUND",
                      m_tooFarHeadSizeBound) &&
        ReadConfigKey(s_logger, where, L"/Skeleton/Warnings/TooFarHysteresisMargin",
                      "WARNINGS_TOO_FAR_HYSTERESIS_MARGIN", m_tooFarHysteresisMargin) &&
        ReadConfigKey(s_logger, where, L"/Skeleton/Warnings/NumOfUpdatesToChangeTooCloseFar",
                      "WARNINGS_NUM_UPDATES_CHANGE_TOO_CLOSE_FAR", m_numOfUpdatesToChangeTooCloseFar) &&
        ReadConfigKey(s_logger, where, L"/Skeleton/Warnings/NumOfOppositeUpdatesTooCloseFar",
                      "WARNINGS_NUM_OPPOSITE_UPDATES_TOO_CLOSE_FAR", m_numOfOppositeUpdatesTooCloseFar) &&
        ReadConfigKey(s_logger, where, L"/Skeleton/Warnings/HandSizeFactor", "WARNINGS_TOO_CLOSE_HAND_SIZE_FACTOR",
                      m_handSizeFactor) &&
        ReadConfigKey(s_logger, where, L"/Skeleton/Warnings/TooCloseHeadSizeBoundAfterCalib",
                      "WARNINGS_TOO_CLOSE_HEAD_SIZE_BOUND_AFTER_CALIB", m_tooCloseHeadSizeBoundAfterCalib);
    if (!ok) {
        return RC_ERROR;
    }
    // The order matters to readers of the list: the first call puts the too-far bound at index 0
    // and the too-close bound at index 1. The bound for the time after calibration is not in the
    // list and has to be read from its own field.
    m_headSizeBounds.push_back(m_tooFarHeadSizeBound);
    m_headSizeBounds.push_back(m_tooCloseHeadSizeBoundBeforeCalib);
    return RC_OK;
}
