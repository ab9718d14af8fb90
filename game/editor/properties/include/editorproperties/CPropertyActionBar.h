/*
 * Declares a window whose controls depend on Mode, which starts at kNone and is changed through
 * SetMode. The array handlers take no arguments, so what they act on has to come from stored state
 * such as the Window pointer, not from the call.
 */
#pragma once
// The property window's bottom strip: array buttons, selection count or custom buttons.
#include <string>
#include <vector>

#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CButton;
class CLabel;
class CPropertyWindow;

struct CPropertyActionBarButton {
    std::string Caption;
    CDelegate<void()> ClickCallback;
    // Null until a button has been made for this entry; the caption and callback can be filled in
    // before that.
    CButton* Button = nullptr;
};

class CPropertyActionBar : public CWindow {
    BRISKO_REFLECTED_CLASS(CPropertyActionBar, CWindow)
public:
    // The values leave out 1 and 4, so a mode cannot serve as an index into a packed table.
    enum EMode : int32_t { kNone = 0, kArray = 2, kSelection = 3, kCustom = 5 };

    CPropertyActionBar();
    Result Initialize() override;
    Result Uninitialize() override;
    void SetMode(int32_t mode);
    void RefreshLabel();
    void OnInsert();
    void OnAdd();
    void OnRemove();
    void OnClear();

    CLabel* ItemCountLabel = nullptr;
    CButton* InsertButton = nullptr;
    CButton* AddButton = nullptr;
    CButton* RemoveButton = nullptr;
    CButton* ClearButton = nullptr;
    CLabel* SelectionLabel = nullptr;
    CPropertyWindow* Window = nullptr;
    int32_t Mode = kNone;
    std::vector<CPropertyActionBarButton> CustomButtons;

private:
    void RemoveModeControls();
    void Resize(int32_t height);
};

}  // namespace brisko
