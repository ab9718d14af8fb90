#pragma once
// The building-block editor: the grid step in the horizontal plane and in its second component,
// and the grid level (the height of its origin), applied to the edition interface's grid context.
#include <cstdint>

#include "core/ClassMacros.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CButton;
class CEdit;
class CEditionInterface;
class CGridContext;
class CLabel;

class CBuildingBlockEditor : public CWindow {
    BRISKO_REFLECTED_CLASS(CBuildingBlockEditor, CWindow)
public:
    static constexpr uint32_t kKeyPadPlus = 107;
    static constexpr uint32_t kKeyPadMinus = 109;

    CBuildingBlockEditor();
    Result Initialize() override;
    Result Uninitialize() override;
    void OnKeyDown(uint32_t key, uint32_t modifiers) override;

    void OnStepValidated();
    void OnStepZValidated();
    void OnLevelValidated();
    void ShowStep();
    void ShowStepZ();
    void ShowLevel();

    CLabel* StepLabel = nullptr;
    CLabel* StepZLabel = nullptr;
    CLabel* LevelLabel = nullptr;
    CEdit* StepEdit = nullptr;
    CEdit* StepZEdit = nullptr;
    CEdit* LevelEdit = nullptr;
    CButton* EditionButton = nullptr;
    CEditionInterface* EditionInterface = nullptr;
    float StepXZ = 1.0f;
    float StepZ = 1.0f;
    int32_t Level = 0;

private:
    CGridContext* GridContext() const;
    void ApplyLevel();
};

}  // namespace brisko
