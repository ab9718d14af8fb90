/*
 * Declares the evaluator behind the up and down detectors: a frame's joints and proximity go in,
 * and up, down or none comes out. Between frames it keeps a history of head heights, calibration
 * values, and flags and times per internal movement. Callers of Shared() work on the same state,
 * so a Reset by one of them affects the others too.
 */
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "vornex/VornexExport.h"
#include "webcam/VornexResult.h"
#include "webcam/SkeletonLayout.h"

// Quick vertical movement of the whole body (jump, squat), seen as a fast change of the
// head's image height. One instance per process serves every up and down detector.
class VORNEX_API CVerticalMovement {
public:
    enum EVerticalGesture : int32_t { VG_UP = 0, VG_DOWN = 1, VG_NONE = 2 };
    enum EInternalMovement : int32_t { IM_UP = 0, IM_DOWN = 1, IM_UP_HALF = 2, IM_DOWN_HALF = 3 };

    struct UpDownParams {
        int32_t headTrackingState;
        float headHeight;
        float proximity;
        uint32_t timeStamp;
    };

    // At 30 frames per second, 18 samples span 17 gaps of about 33 ms, roughly 567 ms, just over
    // kMaxAgeMs; a much faster camera would cover less time with the same count.
    static constexpr size_t kHistoryLength = 18;
    static constexpr uint32_t kMinAgeMs = 100;
    static constexpr uint32_t kMaxAgeMs = 550;
    static constexpr uint32_t kCooldownMs = 2000;
    static constexpr float kThresholdFactor = 0.7f;
    static constexpr float kMaxProximityChange = 0.04f;

    CVerticalMovement();
    // Copying is declared by hand because std::recursive_mutex cannot be copied, which would
    // delete the implicit copy operations.
    CVerticalMovement(const CVerticalMovement& other);
    CVerticalMovement& operator=(const CVerticalMovement& other);
    ~CVerticalMovement();

    // The process-wide instance, created on first use.
    static CVerticalMovement& Shared();

    // Does nothing: the members get their starting values from their initializers.
    VORNEX_RESULT Init() { return VORNEX_OK; }
    EVerticalGesture Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints, float proximity);
    void Reset();

    bool IsCalibrationPending() const { return m_calibrationPending; }
    float GetForearmLength() const { return m_forearmLength; }
    size_t GetHistorySize() const { return m_history.size(); }

private:
    static float GetForearmLenth(const VYR3D_Joint_s* joints);
    void AddNewParamsToDeque(const UpDownParams& params);
    void ResetDetection(uint32_t timeStamp);
    void CooldownGesture(EInternalMovement movement);
    EVerticalGesture DetectLocked(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints, float proximity);

    EVerticalGesture m_lastResult = VG_NONE;
    uint32_t m_lastFrameId = 0;
    EVerticalGesture m_currentResult = VG_NONE;
    bool m_calibrationPending = true;
    float m_forearmLength = 0.0f;
    float m_calibrationProximity = 0.0f;
    uint32_t m_lastDetectionTime = 0;
    uint32_t m_lastRejectionTime = 0;
    std::deque<UpDownParams> m_history;
    // The three maps can start empty, since operator[] creates a missing entry as false or 0.
    std::map<EInternalMovement, bool> m_detected;
    std::map<EInternalMovement, bool> m_seen;
    std::map<EInternalMovement, uint32_t> m_detectionTimes;
    // Two gesture managers may share this instance from different threads.
    mutable std::recursive_mutex m_mutex;

    static ILoggerPointer s_logger;
};
