/*
 * Reports an upward movement by asking the shared CVerticalMovement instance for the frame's
 * result and making a record when it is VG_UP. The tracking state lives in that instance, not
 * here, so detectors using it see the same calibration and history.
 */
#include "vornex/CUpDetector.h"

#include "Vyr3dLogger/Logger.h"
#include "vornex/CVerticalMovement.h"

ILoggerPointer CUpDetector::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CUpDetector");

CUpDetector::CUpDetector() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CUpDetector");
    }
    VYR_LOG_AS(s_logger, LogLevel::Info, "CUpDetector::CUpDetector", "Completed successfully");
}

CUpDetector::~CUpDetector() {
    VYR_LOG_AS(s_logger, LogLevel::Info, "CUpDetector::~CUpDetector", "Completed successfully");
}

void CUpDetector::Reset() {
    // Affects the other users of the shared instance too: they lose their history and calibration
    // along with this detector.
    CVerticalMovement::Shared().Reset();
}

VORNEX_RESULT CUpDetector::Init(const xmlTag_type* tag) {
    VYR_TRACE(s_logger, "Started");
    VORNEX_RESULT r = CGestureDetectorBase::Init(tag);
    if (r != VORNEX_OK) {
        VYR_ERROR(s_logger, "CGestureDetectorBase failed to init, leaving CUpDetector uninitialized");
        return r;
    }
    for (const xmlTag_type* child = tag->firstChild; child != nullptr; child = child->nextSibling) {
        if (!vornex::IsCommonChild(child)) {
            VYR_ERROR(s_logger, "Unknown tag");
            return VORNEX_ERROR_INVALID_ELEMENT;
        }
    }
    // The result is dropped on purpose: the call makes sure the instance exists, so its
    // construction does not fall into the first Detect.
    CVerticalMovement::Shared();
    VYR_INFO(s_logger, "Completed successfully");
    return VORNEX_OK;
}

_SBaseGesture* CUpDetector::Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                                   float proximity) {
    VYR_TRACE(s_logger, "Started");
    _SBaseGesture* record = nullptr;
    if (CVerticalMovement::Shared().Detect(frameId, timeStamp, joints, proximity) == CVerticalMovement::VG_UP) {
        record = vornex::NewGestureRecord(Up, m_id, m_name);
    }
    VYR_TRACE(s_logger, "Ended");
    return record;
}
