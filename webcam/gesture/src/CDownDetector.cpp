/*
 * Reports a downward body movement by passing each frame to the process-wide CVerticalMovement and
 * turning its VG_DOWN answer into a record. The detector itself adds only the id and name read by
 * the base class; the movement state lives in the shared instance. Reset therefore acts on every
 * user of that instance, not just on one detector.
 */
#include "vornex/CDownDetector.h"

#include "Vyr3dLogger/Logger.h"
#include "vornex/CVerticalMovement.h"

ILoggerPointer CDownDetector::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CDownDetector");

CDownDetector::CDownDetector() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CDownDetector");
    }
    VYR_LOG_AS(s_logger, LogLevel::Info, "CDownDetector::CDownDetector", "Completed successfully");
}

CDownDetector::~CDownDetector() {
    VYR_LOG_AS(s_logger, LogLevel::Info, "CDownDetector::~CDownDetector", "Completed successfully");
}

void CDownDetector::Reset() {
    CVerticalMovement::Shared().Reset();
}

VORNEX_RESULT CDownDetector::Init(const xmlTag_type* tag) {
    VYR_TRACE(s_logger, "Started");
    VORNEX_RESULT r = CGestureDetectorBase::Init(tag);
    if (r != VORNEX_OK) {
        VYR_ERROR(s_logger, "CGestureDetectorBase failed to init, leaving CDownDetector uninitialized");
        return r;
    }
    // There are no settings beyond the common ones, so any child other than Id, Name or Class
    // makes the whole element invalid.
    for (const xmlTag_type* child = tag->firstChild; child != nullptr; child = child->nextSibling) {
        if (!vornex::IsCommonChild(child)) {
            VYR_ERROR(s_logger, "Unknown tag");
            return VORNEX_ERROR_INVALID_ELEMENT;
        }
    }
    // Creates the shared instance now if it does not exist yet, so the first frame does not have
    // to.
    CVerticalMovement::Shared();
    VYR_INFO(s_logger, "Completed successfully");
    return VORNEX_OK;
}

_SBaseGesture* CDownDetector::Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                                   float proximity) {
    VYR_TRACE(s_logger, "Started");
    _SBaseGesture* record = nullptr;
    // VG_UP and VG_NONE both leave the record null.
    if (CVerticalMovement::Shared().Detect(frameId, timeStamp, joints, proximity) == CVerticalMovement::VG_DOWN) {
        record = vornex::NewGestureRecord(Down, m_id, m_name);
    }
    VYR_TRACE(s_logger, "Ended");
    return record;
}
