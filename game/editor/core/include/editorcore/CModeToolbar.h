#pragma once
// The editor's mode toolbar: a push button per edition mode (Select, Translate, Rotate, Scale,
// Link to parent, Build mesh), the Edit button, a button per entry of the actions manager (build
// modes 6 to 106) and a choice box locked while the Scale mode is active.
#include <array>
#include <cstdint>

#include "core/ClassMacros.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CButton;
class CComboBox;

class CModeToolbar : public CWindow {
    BRISKO_UNLISTED_CLASS(CModeToolbar, CWindow)
public:
    static constexpr int32_t kHeight = 24;
    static constexpr int32_t kModeButtons = 6;
    static constexpr int32_t kGenericButtons = 101;

    CModeToolbar();
    ~CModeToolbar() override;
    Result Initialize() override;
    Result Uninitialize() override;

    // The button of a mode (0 to 106), or none.
    CButton* ButtonForMode(int32_t mode) const;
    void SetButtonDown(int32_t mode, bool down);
    bool IsButtonDown(int32_t mode) const;
    // Rebuilds the generic buttons from the actions manager's entries.
    void RebuildGenericButtons();
    void LockChoice(bool locked);
    // Lays the buttons out again for the new width.
    void OnResize(int32_t width, int32_t height) override;
    bool IsChoiceLocked() const { return m_choiceLocked; }

    std::array<CButton*, kModeButtons> ModeButtons{};
    CButton* EditButton = nullptr;
    std::array<CButton*, kGenericButtons> GenericButtons{};
    CComboBox* Choice = nullptr;

private:
    void Layout();
    void OnModeClicked(int32_t mode);
    void OnEditClicked();

    bool m_choiceLocked = false;
    // The entry chosen before the lock, -1 when unlocked.
    int32_t m_lockedChoice = -1;
};

}  // namespace brisko
