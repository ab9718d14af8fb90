/*
 * Detects the user moving up or down by comparing the current head height with earlier samples.
 * The first usable frame after Reset calibrates a forearm length and a proximity; later frames go
 * into a bounded history, and a height change counts once it reaches a threshold scaled from that
 * calibration. Detect takes the mutex and hands over to DetectLocked, whose helpers rely on the
 * lock being held. Results are cached by frame id, so several detectors can query the same frame.
 */
#include "vornex/CVerticalMovement.h"

#include <cmath>

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CVerticalMovement::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CVerticalMovement");

CVerticalMovement::CVerticalMovement() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CVerticalMovement");
    }
    VYR_LOG_AS(s_logger, LogLevel::Info, "CVerticalMovement::CVerticalMovement", "Started");
    Reset();
    VYR_LOG_AS(s_logger, LogLevel::Info, "CVerticalMovement::CVerticalMovement", "Completed successfully");
}

CVerticalMovement::CVerticalMovement(const CVerticalMovement& other) {
    *this = other;
}

CVerticalMovement& CVerticalMovement::operator=(const CVerticalMovement& other) {
    // Must come before the lock: on self-assignment scoped_lock would be given the same mutex
    // twice.
    if (this == &other) {
        return *this;
    }
    // Locks both objects without deadlock even if another thread assigns them the other way round.
    // The mutex itself is not copied.
    std::scoped_lock lock(m_mutex, other.m_mutex);
    m_lastResult = other.m_lastResult;
    m_lastFrameId = other.m_lastFrameId;
    m_currentResult = other.m_currentResult;
    m_calibrationPending = other.m_calibrationPending;
    m_forearmLength = other.m_forearmLength;
    m_calibrationProximity = other.m_calibrationProximity;
    m_lastDetectionTime = other.m_lastDetectionTime;
    m_lastRejectionTime = other.m_lastRejectionTime;
    m_history = other.m_history;
    m_detected = other.m_detected;
    m_seen = other.m_seen;
    m_detectionTimes = other.m_detectionTimes;
    return *this;
}

CVerticalMovement::~CVerticalMovement() = default;

CVerticalMovement& CVerticalMovement::Shared() {
    // Created on first use (thread-safe), destroyed when the library unloads.
    static CVerticalMovement instance;
    return instance;
}

void CVerticalMovement::Reset() {
    std::lock_guard lock(m_mutex);
    m_lastResult = VG_NONE;
    m_lastFrameId = 0;
    m_currentResult = VG_NONE;
    // Makes the next frame with a usable head measure the user again. Since m_lastFrameId is 0
    // here, a frame numbered 0 straight after a reset counts as already handled.
    m_calibrationPending = true;
    m_forearmLength = 0.0f;
    m_calibrationProximity = 0.0f;
    m_lastDetectionTime = 0;
    m_lastRejectionTime = 0;
    m_history.clear();
    for (EInternalMovement m : {IM_UP, IM_DOWN, IM_UP_HALF, IM_DOWN_HALF}) {
        m_detected[m] = false;
        m_seen[m] = false;
        m_detectionTimes[m] = 0;
    }
}

float CVerticalMovement::GetForearmLenth(const VYR3D_Joint_s* joints) {
    auto armLength = [joints](int elbow, int hand) {
        const float du = static_cast<float>(joints[elbow].w / 3840.0) - static_cast<float>(joints[hand].w / 3840.0);
        const float dv = static_cast<float>(joints[elbow].h / 3840.0) - static_cast<float>(joints[hand].h / 3840.0);
        const float sum = du * du + dv * dv;
        return std::sqrt(static_cast<double>(sum));
    };
    const double left = armLength(ElbowLeft, HandLeft);
    const double right = armLength(ElbowRight, HandRight);
    // Averages both arms: lengths 0.25 and 0.35 give 0.30. The coordinates are divided by the same
    // 3840 as the head height, so the result can be compared with height differences.
    const float length = static_cast<float>((right + left) * 0.5);
    VYR_TRACE(s_logger, "Forearm length calculated: " << length);
    return length;
}

void CVerticalMovement::AddNewParamsToDeque(const UpDownParams& params) {
    if (m_history.size() >= kHistoryLength) {
        m_history.pop_front();
    }
    m_history.push_back(params);
}

void CVerticalMovement::ResetDetection(uint32_t timeStamp) {
    for (EInternalMovement m : {IM_UP, IM_DOWN, IM_UP_HALF, IM_DOWN_HALF}) {
        // m_seen describes the current frame and is cleared on each call, while m_detected lasts
        // until its cool-down ends.
        m_seen[m] = false;
        // Unsigned subtraction keeps the age right when the clock wraps: 10 - 4294967290 gives 16.
        if (m_detected[m] && timeStamp - m_detectionTimes[m] >= kCooldownMs) {
            m_detected[m] = false;
            m_detectionTimes[m] = 0;
        }
    }
}

void CVerticalMovement::CooldownGesture(EInternalMovement movement) {
    // Ends the cool-down rather than starting one: the movement can be detected again at once.
    m_detected[movement] = false;
    m_detectionTimes[movement] = 0;
}

CVerticalMovement::EVerticalGesture CVerticalMovement::Detect(uint32_t frameId, uint32_t timeStamp,
                                                              const VYR3D_Joint_s* joints, float proximity) {
    std::lock_guard lock(m_mutex);
    return DetectLocked(frameId, timeStamp, joints, proximity);
}

CVerticalMovement::EVerticalGesture CVerticalMovement::DetectLocked(uint32_t frameId, uint32_t t,
                                                                    const VYR3D_Joint_s* joints, float p) {
    m_currentResult = VG_NONE;
    // A second query for the same frame must not add another sample or run the walk again, so it
    // gets the stored answer.
    if (frameId == m_lastFrameId) {
        return m_lastResult;
    }
    m_lastFrameId = frameId;
    const int32_t state = joints[Head].trackingState;
    const float h = static_cast<float>(joints[Head].h / 3840.0);
    // Returns before the sample is stored, so the history holds no frame with an untracked head.
    if (state == JointNotTracked) {
        m_lastResult = VG_NONE;
        return VG_NONE;
    }
    if (m_calibrationPending) {
        m_calibrationPending = false;
        m_calibrationProximity = p;
        m_forearmLength = GetForearmLenth(joints);
        return VG_NONE;
    }
    AddNewParamsToDeque({state, h, p, t});
    ResetDetection(t);
    // Becomes the smallest proximity among the current one and the samples compared so far. A
    // smaller q raises the threshold: with a calibration proximity of 2.0, q = 1.0 doubles it
    // compared with q = 2.0.
    float q = p;

    // Only the two real movements take part in the walk; the half-way markers are flags
    // that end the opposite movement's cool-down.
    struct Movement {
        EInternalMovement id;
        EInternalMovement blockedBy;
        EInternalMovement halfWay;
        float sign;
    };
    static constexpr Movement kMovements[] = {
        {IM_UP, IM_DOWN_HALF, IM_UP_HALF, -1.0f},
        {IM_DOWN, IM_UP_HALF, IM_DOWN_HALF, 1.0f},
    };

    for (size_t i = 1; i < m_history.size(); ++i) {
        const UpDownParams& e = m_history[i];
        // Samples dated at or before the last detection or rejection end the walk, so a movement
        // that has been dealt with is not reported again from its own samples.
        if (!(e.timeStamp > m_lastDetectionTime) || !(e.timeStamp > m_lastRejectionTime) ||
            t - e.timeStamp > kMaxAgeMs || m_seen[IM_UP] || m_seen[IM_DOWN] || e.headTrackingState != JointTracked ||
            e.proximity <= 0.0f) {
            break;
        }
        if (t - e.timeStamp < kMinAgeMs) {
            continue;
        }
        if (!(e.proximity > q)) {
            q = e.proximity;
        }
        const float threshold = m_calibrationProximity / q * m_forearmLength * kThresholdFactor;
        const float halfThreshold = threshold * 0.5f;
        for (const Movement& m : kMovements) {
            // Skips a movement that is cooling down, or whose opposite has reached half-way in
            // this walk. Therefore at most one of the two directions can be marked per frame.
            if (m_detected[m.id] || m_seen[m.blockedBy]) {
                continue;
            }
            // A smaller height value means further up: going from 0.50 to 0.40 gives d = 0.10 for
            // IM_UP and -0.10 for IM_DOWN.
            const float d = m.id == IM_UP ? e.headHeight - h : h - e.headHeight;
            if (d >= threshold) {
                // Relative proximity change, signed so that a fall counts for up and a rise for
                // down: from 2.0 to 1.8 gives 0.1 for up and -0.1 for down. Above the limit the
                // movement is rejected, and the rejection time shuts out the samples taken so far.
                const float change = m.sign * (p - e.proximity) / e.proximity;
                if (change > kMaxProximityChange) {
                    m_lastRejectionTime = t;
                } else {
                    VYR_TRACE(s_logger, "Found " << m.id << " for timeStamp " << t);
                    m_seen[m.id] = true;
                    m_seen[m.halfWay] = true;
                    m_detected[m.id] = true;
                    m_detectionTimes[m.id] = t;
                    m_lastDetectionTime = t;
                }
                break;
            }
            if (d >= halfThreshold) {
                m_seen[m.halfWay] = true;
            }
        }
    }
    // Going half-way in one direction re-arms the other, so an up soon after a down need not wait
    // for kCooldownMs.
    if (m_seen[IM_DOWN_HALF]) {
        CooldownGesture(IM_UP);
    }
    if (m_seen[IM_UP_HALF]) {
        CooldownGesture(IM_DOWN);
    }
    if (m_seen[IM_UP]) {
        m_currentResult = VG_UP;
    } else if (m_seen[IM_DOWN]) {
        m_currentResult = VG_DOWN;
    }
    VYR_TRACE(s_logger, "Ended");
    m_lastResult = m_currentResult;
    return m_currentResult;
}
