#pragma once
// The row of command buttons under the browsers: every button gets the same slot width between
// a minimum and a maximum, the row is centred and buttons that do not fit are hidden.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ClassMacros.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CButton;

class CButtonsBar : public CWindow {
    BRISKO_REFLECTED_CLASS(CButtonsBar, CWindow)
public:
    CButtonsBar();
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;

    // A new shared-style button with the caption, appended and laid out; the caller binds its
    // click callback.
    CButton* AddButton(const std::string& caption);
    void Layout();
    // The browsers' bar: buttons 20 high, slots 64 to 128 wide, gaps of an eighth; initialised
    // and added to the parent.
    static CButtonsBar* CreateBrowserBar(CWindow* parent);
    void Clear();

    const std::vector<CWindow*>& LaidOutButtons() const { return m_laidOut; }

    int32_t ButtonHeight = 16;
    int32_t MinSlotWidth = 48;
    int32_t MaxSlotWidth = 48;
    // The gap between two buttons as a fraction of a button's width.
    float GapRatio = 0.25f;

private:
    std::vector<CWindow*> m_laidOut;
    std::vector<CButton*> m_owned;
};

}  // namespace brisko
