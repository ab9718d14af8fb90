/*
 * Shows text that cannot take focus, placing a text buffer inside the client area. Moving updates
 * the buffer's origin and resizing its size, so both depend on the margins.
 */
#include "toolkit/CLabel.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CLabel, CWindow, false)
void CLabel::RegisterProperties(CClassInfo*) {}

CLabel::CLabel() {
    BRISKO_CONSTRUCT_CLASS();
    m_fillBackground = false;
    m_focusable = false;
}

Result CLabel::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    SetTextFont(1);
    return kOk;
}

void CLabel::DrawContent() { m_text.Draw(true, false, true); }

void CLabel::OnMove(int32_t, int32_t) {
    CIntRect client;
    GetClientRect(client);
    m_text.SetOrigin(client.left + marginX, client.top + marginY);
}

void CLabel::OnResize(int32_t, int32_t) {
    CIntRect client;
    GetClientRect(client);
    // The margin counts on both sides: a client width of 100 with marginX 3 leaves 94.
    m_text.SetSize(client.Width() - 2 * marginX, client.Height() - 2 * marginY);
}

}  // namespace brisko
