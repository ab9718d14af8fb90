#pragma once
// The toolkit's clickable control: push button, toggle button or check box, icon button, or a
// drag handle that reports relative mouse motion while held. Its look comes from per-state
// colours, nine-part frames and icons, usually copied from a shared button style.
#include <array>
#include <cstdint>

#include "toolkit/CButtonStyle.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CBitmapFrame;
struct CSkinPart;

class CButton : public CWindow {
    BRISKO_REFLECTED_CLASS(CButton, CWindow)
public:
    enum EBorderMode : int32_t { kNoBorder = 0, kAlwaysBorder = 1, kHoverBorder = 2 };

    CButton();

    Result Initialize() override;
    // Ends a drag capture it still holds first.
    Result Uninitialize() override;

    void ApplyStyle(const CButtonStyle& style);
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseMove(int32_t x, int32_t y, uint32_t flags) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnKeyDown(uint32_t key, uint32_t modifiers) override;
    void OnKeyUp(uint32_t key, uint32_t modifiers) override;
    void DrawContent() override;
    void OnMove(int32_t x, int32_t y) override;
    void OnResize(int32_t width, int32_t height) override;
    virtual bool IsContainer() const { return false; }
    virtual bool IsControl() const { return true; }

    // State lookups.
    CColor StateColor(bool text) const;
    CBitmapFrame* StateFrame() const;
    CSkinPart* StateIcon() const;

    // The drag handlers of the platform mouse.
    void OnDragMotion(int32_t dx, int32_t dy);
    void OnDragRelease();
    // The drag button holding the platform mouse, or null.
    static CButton* CurrentDragButton();

    CDelegate<void()> onClick;
    CDelegate<void(int32_t, int32_t)> onDragMove;
    CDelegate<int32_t(uint32_t, uint32_t)> onKey;
    CDelegate<void()> onKeyClick;

    bool captured = false;
    bool pointerInside = false;
    bool toggle = false;
    bool down = false;
    bool hovered = false;
    int32_t borderMode = kNoBorder;
    bool dragMode = false;
    int32_t dragStartX = 0;
    int32_t dragStartY = 0;
    std::array<CColor, 10> colors;
    std::array<bool, 10> hasColor{};
    std::array<CBitmapFrame*, 5> frames{};
    std::array<CSkinPart*, 5> icons{};
    int32_t iconFlags = 0;
    int32_t pressedOffset = 0;
    bool drawText = false;

private:
    template <typename T>
    T* StateItem(const std::array<T*, 5>& items) const;
};

}  // namespace brisko
