#pragma once
// An edit box, a drop button and a list box shown as a drop-down under them; typing into an
// editable combo box filters the drop-down.
#include <cstdint>
#include <string>

#include "toolkit/CWindow.h"

namespace brisko {

class CButton;
class CEdit;
class CListBox;

class CComboBox : public CWindow {
    BRISKO_REFLECTED_CLASS(CComboBox, CWindow)
public:
    CComboBox();

    Result Initialize() override;
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnEditFocusGained();
    virtual void OnEditFocusLost();
    virtual void OnEditTextChanged();
    virtual void OnEditEnter();
    virtual void OnEditKeyDown(uint32_t key, uint32_t modifiers);

    int32_t AddItem(int32_t position, const std::string& text, uintptr_t userData);
    void Clear();
    void SetSelection(int32_t index, bool report);
    int32_t GetSelection() const { return selectedIndex; }
    void PositionList();
    void OnDropButtonClicked();
    void OnListSelectionChanged();
    void OnListFocusLeave();

    CEdit* editBox = nullptr;
    CButton* dropButton = nullptr;
    CListBox* dropList = nullptr;
    CDelegate<void()> onSelectionChanged;
    int32_t selectedIndex = -1;
    int32_t maxVisibleRows = 6;
    bool listOpenedByTyping = false;

private:
    CWindow* Focus() const;
    void SetFocus(CWindow* window) const;
};

}  // namespace brisko
