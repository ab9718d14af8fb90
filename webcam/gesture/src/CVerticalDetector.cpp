/*
 * Serves both vertical directions with one class: m_direction selects the names, the logger, the
 * movement result to wait for and the type of record to create. The movement itself is worked out
 * by the shared CVerticalMovement, which caches its answer per frame id, so an up and a down
 * detector can both ask about a frame without advancing the state twice.
 */
#include "vornex/CVerticalDetector.h"

#include "Vyr3dLogger/Logger.h"
#include "vornex/CVerticalMovement.h"

namespace {
// What a direction's detector logs as.
struct SNames {
    const char* logger;
    const char* className;
    const char* constructor;
    const char* destructor;
    const char* init;
    const char* detect;
};
constexpr SNames kUpNames{"Vornex.CUpDetector", "CUpDetector", "CUpDetector::CUpDetector",
                          "CUpDetector::~CUpDetector", "CUpDetector::Init", "CUpDetector::Detect"};
constexpr SNames kDownNames{"Vornex.CDownDetector", "CDownDetector", "CDownDetector::CDownDetector",
                            "CDownDetector::~CDownDetector", "CDownDetector::Init", "CDownDetector::Detect"};

// One logger per direction, shared by the detectors of that direction. They sit after the name
// tables whose logger field they use.
ILoggerPointer s_upLogger = LoggerLauncher::GetInstance().CreateLogger(kUpNames.logger);
ILoggerPointer s_downLogger = LoggerLauncher::GetInstance().CreateLogger(kDownNames.logger);

const SNames& NamesOf(CVerticalDetector::Direction direction) {
    return direction == CVerticalDetector::Direction::Up ? kUpNames : kDownNames;
}
}  // namespace

CVerticalDetector::CVerticalDetector(Direction direction) : m_direction(direction) {
    // Logger() picks by m_direction, which the initialiser list has already set. It returns a
    // reference, so the assignment below fills the file-level pointer and later detectors of the
    // same direction find it set.
    if (!Logger()) {
        Logger() = LoggerLauncher::GetInstance().CreateLogger(NamesOf(m_direction).logger);
    }
    VYR_LOG_AS(Logger(), LogLevel::Info, NamesOf(m_direction).constructor, "Completed successfully");
}

CVerticalDetector::~CVerticalDetector() {
    VYR_LOG_AS(Logger(), LogLevel::Info, NamesOf(m_direction).destructor, "Completed successfully");
}

const char* CVerticalDetector::ClassName() const { return NamesOf(m_direction).className; }

ILoggerPointer& CVerticalDetector::Logger() const { return m_direction == Direction::Up ? s_upLogger : s_downLogger; }

// Clears the state for both directions, since they share the one instance.
void CVerticalDetector::Reset() { CVerticalMovement::Shared().Reset(); }

VORNEX_RESULT CVerticalDetector::Init(const xmlTag_type* tag) {
    const char* const where = NamesOf(m_direction).init;
    VYR_LOG_AS(Logger(), LogLevel::Trace, where, "Started");
    VORNEX_RESULT r = CGestureDetectorBase::Init(tag);
    if (r != VORNEX_OK) {
        VYR_LOG_AS(Logger(), LogLevel::Error, where,
                   "CGestureDetectorBase failed to init, leaving " << ClassName() << " uninitialized");
        return r;
    }
    for (const xmlTag_type* child = tag->firstChild; child != nullptr; child = child->nextSibling) {
        // A vertical gesture has no settings of its own, so a child that is not a common one makes
        // Init fail.
        if (!vornex::IsCommonChild(child)) {
            VYR_LOG_AS(Logger(), LogLevel::Error, where, "Unknown tag");
            return VORNEX_ERROR_INVALID_ELEMENT;
        }
    }
    // Called for its side effect of constructing the instance before the first frame arrives.
    CVerticalMovement::Shared();
    VYR_LOG_AS(Logger(), LogLevel::Info, where, "Completed successfully");
    return VORNEX_OK;
}

_SBaseGesture* CVerticalDetector::Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                                         float proximity) {
    const char* const where = NamesOf(m_direction).detect;
    VYR_LOG_AS(Logger(), LogLevel::Trace, where, "Started");
    const bool up = m_direction == Direction::Up;
    _SBaseGesture* record = nullptr;
    // A movement in the opposite direction is treated like no movement: an Up detector that gets
    // VG_DOWN returns null.
    if (CVerticalMovement::Shared().Detect(frameId, timeStamp, joints, proximity) ==
        (up ? CVerticalMovement::VG_UP : CVerticalMovement::VG_DOWN)) {
        record = vornex::NewGestureRecord(up ? Up : Down, m_id, m_name);
    }
    VYR_LOG_AS(Logger(), LogLevel::Trace, where, "Ended");
    return record;
}
