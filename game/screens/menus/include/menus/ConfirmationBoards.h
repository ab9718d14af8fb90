#pragma once
// The yes/no question screen of every question, its kinds naming its root frame, and the last
// screen after a sensor error, which quits seven seconds after it opens.
#include <cstdint>

#include "menus/CBoardQXL.h"

namespace brisko {

enum EConfirmationKind : int32_t {
    CONFIRMATION_KIND_MainQuit = 0,
    CONFIRMATION_KIND_PauseQuit = 1,
    CONFIRMATION_KIND_PauseBack = 2,
    CONFIRMATION_KIND_Language = 3,
    CONFIRMATION_KIND_Update = 4,
    CONFIRMATION_KIND_Unknown = 5,
};

// The root frame's name and Id of a kind; null outside 0..5.
const char* ConfirmationFrameName(int32_t kind);
const char* ConfirmationFrameId(int32_t kind);

class CConfirmationBoard : public CBoardQXL, public IConfirmationChoice {
    BRISKO_REFLECTED_CLASS(CConfirmationBoard, CBoardQXL)
public:
    CConfirmationBoard() { BRISKO_CONSTRUCT_CLASS(); }
    void ActivateControls() override;
    void DeactivateControls() override;

    void ApplyKindToFrame();
    void OnYes();
    void OnNo();

    // IConfirmationChoice
    int32_t GetKind() const override { return ConfirmationKind; }
    void SetKind(int32_t kind) override { ConfirmationKind = kind; }
    void SetupFrameForKind() override { ApplyKindToFrame(); }
    int32_t GetAnswer() const override { return Result; }
    void ChooseAnswer(int32_t answer) override {
        if (answer == 0) OnYes();
        else if (answer == 1) OnNo();
    }

    // 0 yes, 1 no, 2 no answer.
    int32_t Result = 2;
    int32_t ConfirmationKind = CONFIRMATION_KIND_Unknown;
};

class CExitBoard : public CBoardQXL {
    BRISKO_REFLECTED_CLASS(CExitBoard, CBoardQXL)
public:
    CExitBoard() { BRISKO_CONSTRUCT_CLASS(); }
    void OnUpdate(float dt) override;
    void ActivateControls() override;

    float ExitCountdown = 0.0f;
    // Quit requests made while no application is reachable (counted, for the flow's tests).
    int32_t QuitRequests = 0;
};

}  // namespace brisko
