/*
 * Holds only its owner and two style choices, with no cached geometry, so the position and size
 * notifications have nothing to update and mouse presses are ignored.
 */
#pragma once
// A plain border of 1 or 2 pixels, sunken or raised (decorator types 3 to 6).
#include "toolkit/CWindowDecorator.h"

namespace brisko {

class CWindow;

class CWindowBorder : public CWindowDecorator {
public:
    enum EStyle : int32_t { kSunken = 0, kRaised = 1 };

    CWindowBorder(CWindow* owner, int32_t style, bool thick) : m_owner(owner), m_style(style), m_thick(thick) {}

    void GetClientRect(CIntRect& out) override;
    void OnMouseDown(int32_t, int32_t, int32_t, uint32_t) override {}
    void OnMouseUp(int32_t, int32_t, int32_t, uint32_t) override {}
    void OnMouseDoubleClick(int32_t, int32_t, int32_t, uint32_t) override {}
    void OnMouseMove(int32_t x, int32_t y, uint32_t flags) override;
    void Draw() override;
    void SetPosition(int32_t, int32_t) override {}
    void SetSize(int32_t, int32_t) override {}

    int32_t GetStyle() const { return m_style; }
    bool IsThick() const { return m_thick; }

private:
    // Not owned: the window keeps its decorator in a unique_ptr, so this back pointer must never
    // be deleted here.
    CWindow* m_owner;
    int32_t m_style;
    bool m_thick;
};

}  // namespace brisko
