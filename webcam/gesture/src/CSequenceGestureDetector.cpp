/*
 * Recognizes a series of gestures performed in a given order within a time limit. Init reads the
 * duration and the list of gesture ids; afterwards the list overload of Detect feeds each record
 * of a frame to the single-record overload, which moves the pending chains forward. m_stepTimes[k]
 * holds the start time of a chain whose last matched step is k, with 0 meaning none, so several
 * chains can be under way at different steps.
 */
#include "vornex/CSequenceGestureDetector.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CSequenceGestureDetector::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vornex.CSequenceGestureDetector");

namespace {
// Base-10 integer filling the whole token (leading blanks and a sign allowed); an empty
// token reads as 0.
bool ParseWholeInt(const std::string& token, int32_t& value) {
    const char* begin = token.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(begin, &end, 10);
    // long may have 64 bits, so the 32-bit range is tested separately from ERANGE. Trailing blanks
    // count as leftover text: " 12" is accepted, "12 " is not.
    if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    value = static_cast<int32_t>(v);
    return true;
}
}  // namespace

CSequenceGestureDetector::CSequenceGestureDetector() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CSequenceGestureDetector");
    }
}

CSequenceGestureDetector::~CSequenceGestureDetector() = default;

VORNEX_RESULT CSequenceGestureDetector::Init(const xmlTag_type* tag) {
    VORNEX_RESULT r = CGestureDetectorBase::Init(tag);
    if (r != VORNEX_OK) {
        VYR_ERROR(s_logger, "CGestureDetectorBase failed to init, leaving CSequenceGestureDetector uninitialized");
        return r;
    }
    // Drops chains from an earlier Init, whose times would otherwise be matched against the new
    // ids.
    for (uint32_t& t : m_stepTimes) {
        t = 0;
    }
    bool durationSeen = false;
    bool sequenceSeen = false;
    for (const xmlTag_type* child = tag->firstChild; child != nullptr; child = child->nextSibling) {
        const char* text = vornex::TagText(child);
        if (std::strcmp(child->name, "Duration") == 0) {
            const float v = std::strtof(text, nullptr);
            // Written as a negation so that NaN is refused too; text that is not a number reads as
            // 0 and is also refused.
            if (!(v > 0.0f)) {
                VYR_ERROR(s_logger, "Duration value is not valid: " << v << ". Expecting above : " << 0);
                return VORNEX_ERROR_OUT_OF_RANGE;
            }
            const double ms = static_cast<double>(v) * 1000.0;
            // Tested in double before the cast, since converting a value that does not fit int32_t
            // is undefined. A duration of 1.5 passes and becomes 1500 ms.
            if (ms >= 2147483648.0) {
                VYR_ERROR(s_logger, "Duration value is not valid: " << v << ". Expecting below : " << INT32_MAX / 1000);
                return VORNEX_ERROR_OUT_OF_RANGE;
            }
            m_duration = static_cast<int32_t>(ms);
            durationSeen = true;
        } else if (std::strcmp(child->name, "Sequence") == 0) {
            r = ParseSequence(text);
            if (r != VORNEX_OK) {
                VYR_ERROR(s_logger, "Error parsing sequence " << text);
                return r;
            }
            sequenceSeen = true;
        } else if (!isTagUsedByInit(child) && std::strcmp(child->name, "Class") != 0) {
            VYR_ERROR(s_logger, "Unknown tag");
            return VORNEX_ERROR_INVALID_ELEMENT;
        }
    }
    if (!durationSeen) {
        VYR_ERROR(s_logger, "Duration tag is missing");
        return VORNEX_ERROR_MISSING_ELEMENT;
    }
    if (!sequenceSeen) {
        VYR_ERROR(s_logger, "Sequence tag is missing");
        return VORNEX_ERROR_MISSING_ELEMENT;
    }
    VYR_INFO(s_logger, "Completed successfully");
    return VORNEX_OK;
}

VORNEX_RESULT CSequenceGestureDetector::ParseSequence(const char* gestureIdsStr) {
    VYR_TRACE(s_logger, "Started");
    if (gestureIdsStr == nullptr) {
        VYR_ERROR(s_logger, "pointer " << "gestureIdsStr" << " is null");
        return VORNEX_ERROR_NULL_ARGUMENT;
    }
    // A repeated Sequence tag replaces the earlier list instead of extending it.
    m_count = 0;
    const std::string whole(gestureIdsStr);
    std::string rest = whole;
    for (;;) {
        const size_t comma = rest.find(',');
        const bool last = comma == std::string::npos;
        // A token followed by a comma needs room for at least one more, so its limit is one lower.
        // This keeps m_count from passing kMaxSteps, the most ids a sequence may have.
        if (m_count >= (last ? kMaxSteps : kMaxSteps - 1)) {
            VYR_ERROR(s_logger, "Gesture " << m_name << " with id " << m_id << " should have no more than "
                                           << kMaxSteps << " sub-gestures but has the sequence: " << whole);
            return VORNEX_ERROR_INVALID_ELEMENT;
        }
        const std::string token = last ? rest : rest.substr(0, comma);
        int32_t value = 0;
        if (!ParseWholeInt(token, value)) {
            VYR_ERROR(s_logger, "Invalid gesture id " << token);
            return VORNEX_ERROR_OUT_OF_RANGE;
        }
        // An empty token counts as id 0, so "1,,3" gives the three steps 1, 0 and 3.
        m_ids[m_count++] = value;
        if (last) {
            VYR_TRACE(s_logger, "Ended");
            return VORNEX_OK;
        }
        rest = rest.substr(comma + 1);
    }
}

// Sequences are built from the records of other detectors, not from joints, so the per-frame
// overload has nothing to report.
_SBaseGesture* CSequenceGestureDetector::Detect(uint32_t, uint32_t, const VYR3D_Joint_s*, float) {
    return nullptr;
}

// Expects a non-null record; the list overload filters out null ones. Example with ids 7 and 9 and
// 1500 ms: 7 at 1000 sets m_stepTimes[0] to 1000, 9 at 1800 moves that time to step 1, and the
// sequence is complete. A 9 at 2600 comes too late, as 1600 ms have passed.
_SBaseGesture* CSequenceGestureDetector::Detect(const _SBaseGesture* subGesture, uint32_t currentTime) {
    VYR_TRACE(s_logger, "Started");
    VYR_TRACE(s_logger, " subGesture->gestureId=" << subGesture->id << " ,  currentTime=" << currentTime);
    for (int k = 0; k < m_count; ++k) {
        // The limit covers the whole chain, since the stored time is that of its first gesture.
        // Unsigned subtraction stays right when the millisecond counter wraps around.
        if (m_stepTimes[k] != 0 && currentTime - m_stepTimes[k] > static_cast<uint32_t>(m_duration)) {
            m_stepTimes[k] = 0;
        }
    }
    // Downwards, so one record moves each chain by at most one step.
    for (int k = m_count - 2; k >= 0; --k) {
        if (m_stepTimes[k] != 0 && subGesture->id == m_ids[k + 1]) {
            // Carries the start time along, so a step gains no extra time. A chain still waiting
            // at step k + 1 is replaced by this later one.
            m_stepTimes[k + 1] = m_stepTimes[k];
            m_stepTimes[k] = 0;
        }
    }
    // Comes after the moves, so the record that opens a chain cannot also advance it: with ids 5
    // and 5, two records are needed. For a sequence of one step, the opening record completes it
    // at once.
    if (m_count > 0 && subGesture->id == m_ids[0]) {
        VYR_TRACE(s_logger, "Started a new sequence in sequence gesture detector id" << m_id << " and name " << m_name);
        m_stepTimes[0] = currentTime;
    }
    if (m_count > 0 && m_stepTimes[m_count - 1] != 0) {
        // Cleared before the allocation, so a finished chain is used up even when no record can be
        // created.
        m_stepTimes[m_count - 1] = 0;
        _SBaseGesture* record = vornex::NewGestureRecord(Sequence, m_id, m_name);
        if (record == nullptr) {
            VYR_ERROR(s_logger, "Cannot allocate newGesture in Sequence Gesture detector with id: " << m_id);
            return nullptr;
        }
        VYR_DEBUG(s_logger, "Detected sequence gesture id " << m_id << " name: " << m_name);
        return record;
    }
    VYR_TRACE(s_logger, "Ended");
    return nullptr;
}

// Copies only the pointers; the records passed in are neither changed nor released. They are
// handled in list order with the same time, so two steps of a sequence can be matched within one
// frame.
_SBaseGesture* CSequenceGestureDetector::Detect(std::vector<_SBaseGesture*> gestures, uint32_t currentTime) {
    VYR_TRACE(s_logger, "Started");
    _SBaseGesture* result = nullptr;
    for (const _SBaseGesture* gesture : gestures) {
        if (gesture == nullptr) {
            continue;
        }
        if (_SBaseGesture* found = Detect(gesture, currentTime)) {
            // At most one record per frame is returned, the last completion, and the caller owns
            // it.
            vornex::ReleaseGestureRecord(result);  // an earlier completion of this frame is dropped
            result = found;
        }
    }
    VYR_TRACE(s_logger, "Ended");
    return result;
}
