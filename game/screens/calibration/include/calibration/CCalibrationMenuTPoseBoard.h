#pragma once
// T-pose calibration: a start-up time, the start command, the middleware's success or failure,
// retries up to an attempt limit, then the validation with the mask in the avatar colour after a
// cool-down; the circle gesture closes it once done.
#include <cstdint>

#include "calibration/CCalibrationMenuBaseBoard.h"
#include "core/BridgePaths.h"

namespace brisko {

class CCalibrationMenuTPoseBoard : public CCalibrationMenuBaseBoard {
    BRISKO_REFLECTED_CLASS(CCalibrationMenuTPoseBoard, CCalibrationMenuBaseBoard)
public:
    // Empty: the middleware has no such parameter, commands or events.
    static constexpr const char* kPrepareParameter = bridge::ParamTPoseMenuFlag;
    static constexpr const char* kRestartCommand = bridge::CmdCalibrationResetFollowUp;
    static constexpr const char* kStartCommand = bridge::CmdTPoseCalibrationStart;
    static constexpr const char* kSucceededEvent = bridge::EventTPoseCalibrationDone;
    static constexpr const char* kFailedEvent = bridge::EventTPoseCalibrationFailed;
    enum EStep : int32_t { kWaiting = 0, kCalibrating = 1, kCoolDown = 2, kDone = 3 };

    CCalibrationMenuTPoseBoard() { BRISKO_CONSTRUCT_CLASS(); }
    Result Initialize() override { return CCalibrationMenuBaseBoard::Initialize(); }
    void OnUpdate(float dt) override;
    void OnOpen() override;
    void OnClose() override;
    void OnCircleGesture() override;
    void OnTPoseSucceeded();
    void OnTPoseFailed();

    int32_t GetCalibrationAttemptLimit() const { return m_attemptLimit; }
    void SetCalibrationAttemptLimit(int32_t v) { m_attemptLimit = v; }
    float GetStartupTime() const { return m_startupTime; }
    void SetStartupTime(float v) { m_startupTime = v; }
    float GetRetryTime() const { return m_retryTime; }
    void SetRetryTime(float v) { m_retryTime = v; }
    float GetCoolDownTime() const { return m_coolDownTime; }
    void SetCoolDownTime(float v) { m_coolDownTime = v; }

    int32_t TPoseStep = kWaiting;
    int32_t AttemptCount = 0;
    float StepTimer = 0.0f;

private:
    void ShowResult();
    static void SendReset();

    int32_t m_attemptLimit = 10;
    float m_startupTime = 10.0f;
    float m_retryTime = 5.0f;
    float m_coolDownTime = 5.0f;
};

}  // namespace brisko
