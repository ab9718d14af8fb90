#pragma once
// A view onto content larger than itself: a scroll area whose client rectangle is the content
// shifted by an offset, with scroll bars that appear when the content does not fit. The area can
// be panned by dragging it.
#include <cstdint>

#include "toolkit/CWindow.h"

namespace brisko {

class CScrollBar;
class CScrollView;

class CScrollArea : public CWindow {
    BRISKO_REFLECTED_CLASS(CScrollArea, CWindow)
public:
    CScrollArea();
    // Ends a pan it is running (the mouse would call a deleted area).
    Result Uninitialize() override;

    void GetClientRect(CIntRect& out) override { out = contentRect; }
    void OnMove(int32_t x, int32_t y) override;
    void OnResize(int32_t width, int32_t height) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseMove(int32_t x, int32_t y, uint32_t flags) override;

    void SetScroll(int32_t x, int32_t y);
    void PanStep(int32_t dx, int32_t dy);
    void EndPan();
    // The area being panned, or null.
    static CScrollArea* PannedArea();

    int32_t scrollX = 0;
    int32_t scrollY = 0;
    CIntRect contentRect;
    int32_t contentWidth = 0;
    int32_t contentHeight = 0;

private:
    void Clamp();
    CScrollView* View() const;
};

class CScrollView : public CWindow {
    BRISKO_REFLECTED_CLASS(CScrollView, CWindow)
public:
    static constexpr int32_t kBarSize = 18;

    CScrollView();

    Result Initialize() override;
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;
    void OnMouseWheel(int32_t steps, uint32_t flags) override;

    void AddContent(CWindow* window);
    void SetContentSize(int32_t width, int32_t height, bool relayout);
    void ScrollTo(int32_t x, int32_t y);
    void EnsureVisible(const CIntRect& rect);

    CScrollArea* area = nullptr;
    bool hasScrollBars = true;
    CScrollBar* horizontalScrollBar = nullptr;
    CScrollBar* verticalScrollBar = nullptr;
};

}  // namespace brisko
