/*
 * Lays out a row of equally wide buttons, centred as a group in the window. AddButton and OnResize
 * both rerun Layout, which hides the buttons that do not fit, and Clear takes the buttons down
 * when the bar is uninitialised.
 */
#include "editorbrowsers/CButtonsBar.h"

#include <algorithm>

#include "toolkit/CButton.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CButtonsBar, CWindow, false)
void CButtonsBar::RegisterProperties(CClassInfo*) {}

CButtonsBar::CButtonsBar() { BRISKO_CONSTRUCT_CLASS(); }

Result CButtonsBar::Uninitialize() {
    Clear();
    return CWindow::Uninitialize();
}

void CButtonsBar::OnResize(int32_t, int32_t) { Layout(); }

CButtonsBar* CButtonsBar::CreateBrowserBar(CWindow* parent) {
    auto* bar = static_cast<CButtonsBar*>(CreateInstance());
    bar->ButtonHeight = 20;
    bar->MinSlotWidth = 64;
    bar->MaxSlotWidth = 128;
    bar->GapRatio = 0.125f;
    bar->Initialize();
    parent->AddChild(bar, false);
    return bar;
}

CButton* CButtonsBar::AddButton(const std::string& caption) {
    auto* button = static_cast<CButton*>(CButton::CreateInstance());
    if (CWindowShared* shared = CWindowShared::Instance()) button->ApplyStyle(shared->pushButton);
    button->Initialize();
    button->drawText = true;
    button->SetText(caption);
    button->SetSize(button->GetRelativeRect().Width(), ButtonHeight);
    m_laidOut.push_back(button);
    m_owned.push_back(button);
    AddChild(button, false);
    Layout();
    return button;
}

void CButtonsBar::Layout() {
    const int32_t n = static_cast<int32_t>(m_laidOut.size());
    if (n == 0) return;
    const int32_t width = GetRelativeRect().Width();
    const int32_t height = GetRelativeRect().Height();
    const float widen = 1.0f + GapRatio;
    int32_t slot = width / n;
    // With the CreateBrowserBar values a slot, which is a button plus its gap, stays between 72
    // and 144. Four buttons in a width of 400 get slot 100, gap 11 and button width 89, and start
    // at 5, 105, 205 and 305. In a width of 200 the slot rises from 50 to 72, so the third button,
    // starting at 144, would pass the edge and is hidden.
    slot = std::max(slot, static_cast<int32_t>(static_cast<float>(MinSlotWidth) * widen));
    slot = std::min(slot, static_cast<int32_t>(static_cast<float>(MaxSlotWidth) * widen));
    const int32_t gap = static_cast<int32_t>(GapRatio / widen * static_cast<float>(slot));
    const int32_t buttonWidth = slot - gap;
    int32_t x = std::max(0, (gap + width - n * slot) / 2);
    const int32_t y = std::max(1, (height - ButtonHeight) / 2 - 1);
    for (CWindow* button : m_laidOut) {
        button->SetPosition(x, y);
        button->SetSize(buttonWidth, button->GetRelativeRect().Height());
        button->SetVisible(x + buttonWidth < width);
        x += slot;
    }
}

void CButtonsBar::Clear() {
    // Buttons leave the parent before they are uninitialised; the emptied lists make a later
    // Layout return at once.
    for (CWindow* button : m_laidOut)
        if (button->GetParent() == this) RemoveChild(button);
    for (CButton* button : m_owned) button->Uninitialize();
    m_laidOut.clear();
    m_owned.clear();
}

}  // namespace brisko
