/*
 * Draws a one or two pixel bevelled frame around its owner and reports the client area left inside
 * it. Both work from the owner's current absolute rectangle, so the border stores no geometry of
 * its own, and the inset must match the number of lines drawn.
 */
#include "toolkit/CWindowBorder.h"

#include "app/CCursor.h"
#include "core/CVector2.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {
namespace {

// Colour table values for a process without the shared resources.
const CColor kBorderLight(96 / 255.0f, 96 / 255.0f, 96 / 255.0f, 1.0f);
const CColor kBorderDark(32 / 255.0f, 32 / 255.0f, 32 / 255.0f, 1.0f);
const CColor kBorderLightThick(64 / 255.0f, 64 / 255.0f, 64 / 255.0f, 1.0f);
const CColor kBorderDarkThick(0.0f, 0.0f, 0.0f, 1.0f);

// Draws two joined segments, one corner of the frame, and leaves the colour set.
void Polyline(CDrawPrimitives* primitives, const CColor& color, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
              int32_t x2, int32_t y2) {
    const CVector2 points[3] = {CVector2(static_cast<float>(x0), static_cast<float>(y0)),
                                CVector2(static_cast<float>(x1), static_cast<float>(y1)),
                                CVector2(static_cast<float>(x2), static_cast<float>(y2))};
    primitives->SetCurrentColor(color);
    primitives->DrawPolyline2d(points, 3);
}

}  // namespace

// A thick border turns 10,10 to 110,60 into 12,12 to 108,58.
void CWindowBorder::GetClientRect(CIntRect& out) {
    const CIntRect& r = m_owner->GetAbsoluteRect();
    const int32_t inset = m_thick ? 2 : 1;
    out = CIntRect(r.left + inset, r.top + inset, r.right - inset, r.bottom - inset);
}

// Brings back the arrow, so that a shape chosen inside the client area does not linger over the
// frame.
void CWindowBorder::OnMouseMove(int32_t, int32_t, uint32_t) {
    CWindowManager* manager = CWindowManager::Instance();
    CCursor* cursor = manager ? manager->GetMouseCursor() : nullptr;
    if (cursor && !cursor->Shapes.empty()) cursor->SetShape(CURSOR_SHAPE_Arrow);
}

void CWindowBorder::Draw() {
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    if (!primitives) return;
    const CWindowShared* shared = CWindowShared::Instance();
    const CColor light = shared ? shared->borderLight : kBorderLight;
    const CColor dark = shared ? shared->borderDark : kBorderDark;
    const CColor lightThick = shared ? shared->borderLightThick : kBorderLightThick;
    const CColor darkThick = shared ? shared->borderDarkThick : kBorderDarkThick;
    const bool raised = m_style == kRaised;
    const CIntRect& r = m_owner->GetAbsoluteRect();
    const int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
    // A raised frame is light at the top and left and dark at the bottom and right; a sunken one
    // swaps the two.
    const CColor& outerFirst = m_thick ? (raised ? lightThick : darkThick) : (raised ? light : dark);
    const CColor& outerSecond = m_thick ? (raised ? darkThick : lightThick) : (raised ? dark : light);
    // The right and bottom coordinates lie one past the last pixel, hence the -1: for 10,10 to
    // 110,60 the right edge is drawn at x 109 and the bottom edge at y 59.
    Polyline(primitives, outerFirst, L, B - 1, L, T, R, T);
    Polyline(primitives, outerSecond, R - 1, T, R - 1, B - 1, L - 1, B - 1);
    // The second ring sits one pixel further in and uses the thin border's colours.
    if (m_thick) {
        Polyline(primitives, raised ? light : dark, L + 1, B - 2, L + 1, T + 1, R - 1, T + 1);
        Polyline(primitives, raised ? dark : light, R - 2, T + 1, R - 2, B - 2, L, B - 2);
    }
    // Resets the shared drawing colour for whoever draws next.
    primitives->SetCurrentColor(CColor(1, 1, 1, 1));
}

}  // namespace brisko
