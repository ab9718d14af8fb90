#pragma once
// The titled frame (decorator type 2): a nine-part skin with the title text, a close button and
// a second button; dragging its title moves (and undocks) the owner, dragging its borders and
// corners resizes a floating owner.
#include <cstdint>

#include "scene/CIntRect.h"
#include "toolkit/CWindowDecorator.h"

namespace brisko {

class CBitmapFrame;
class CButton;
class CWindow;

class CWindowTitleFrame : public CWindowDecorator {
public:
    // Drag zones of the frame.
    enum EZone : int32_t {
        kZoneNone = 0,
        kZoneMove = 1,
        kZoneTopLeft = 2,
        kZoneTop = 3,
        kZoneTopRight = 4,
        kZoneLeft = 5,
        kZoneRight = 6,
        kZoneBottomLeft = 7,
        kZoneBottom = 8,
        kZoneBottomRight = 9,
    };
    static constexpr int32_t kBorderZone = 7;

    explicit CWindowTitleFrame(CWindow* owner);
    // Ends a drag it still holds; uninitialises its buttons.
    ~CWindowTitleFrame() override;

    void GetClientRect(CIntRect& out) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseUp(int32_t, int32_t, int32_t, uint32_t) override {}
    void OnMouseDoubleClick(int32_t x, int32_t y, int32_t button, uint32_t flags) override {
        OnMouseDown(x, y, button, flags);
    }
    void OnMouseMove(int32_t x, int32_t y, uint32_t flags) override;
    void Draw() override;
    void SetPosition(int32_t x, int32_t y) override;
    void SetSize(int32_t width, int32_t height) override;

    static int32_t ZoneAt(int32_t x, int32_t y, int32_t width, int32_t height);
    // The platform mouse's drag handlers.
    void OnDragMove(int32_t dx, int32_t dy);
    void OnDragEnd();
    void OnCloseClicked();

    CBitmapFrame* CurrentFrame() const;
    CButton* GetCloseButton() const { return m_closeButton; }
    CButton* GetSecondButton() const { return m_secondButton; }
    const CIntRect& GetFloatingRect() const { return m_floatingRect; }
    int32_t GetZone() const { return m_zone; }
    bool IsDragging() const { return m_dragging; }

    CIntRect m_floatingRect;
    int32_t buttonMask = 3;
    CBitmapFrame* customFrame = nullptr;

private:
    void PlaceButtons();
    void PlaceTitle();
    bool OwnerFloats() const;

    CWindow* m_owner;
    CButton* m_closeButton = nullptr;
    CButton* m_secondButton = nullptr;
    int32_t m_zone = kZoneNone;
    bool m_dragging = false;
};

}  // namespace brisko
