#pragma once
// Base of the window toolkit: a tree of rectangular windows drawn with the renderer's 2D
// primitives, each clipped to its parent (a cached clip rectangle pushed on the renderer's
// viewport stack), able to dock inside its parent, to carry a frame (decorator) around its
// client area and to own a text buffer; mouse, keyboard and focus notifications come from the
// window manager. Mouse coordinates of the notifications are relative to the client origin.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CPlatformKeyboard.h"
#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/ClassMacros.h"
#include "scene/CIntRect.h"
#include "toolkit/CDelegate.h"
#include "toolkit/CTextBuffer.h"

namespace brisko {

class CWindowDecorator;

// Mouse flags of the notifications.
enum EWindowMouseFlag : uint32_t {
    MOUSE_FLAG_Control = 1,
    MOUSE_FLAG_Shift = 2,
    MOUSE_FLAG_LeftButton = 4,
    MOUSE_FLAG_RightButton = 8,
    MOUSE_FLAG_MiddleButton = 16,
};

enum EDockMode : int32_t {
    DOCK_None = 0,
    DOCK_Left = 1,
    DOCK_Right = 2,
    DOCK_Top = 3,
    DOCK_Bottom = 4,
    DOCK_Fill = 5,
    DOCK_Centre = 6,
};

enum EDecoratorType : int32_t {
    DECORATOR_None = 0,
    DECORATOR_Custom = 1,
    DECORATOR_TitleFrame = 2,
    DECORATOR_SunkenThin = 3,
    DECORATOR_RaisedThin = 4,
    DECORATOR_SunkenThick = 5,
    DECORATOR_RaisedThick = 6,
};

struct CSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const CSize&) const = default;
};

class CWindow : public CBaseClass, public IKeyboardInputTarget {
    BRISKO_REFLECTED_CLASS(CWindow, CBaseClass)
public:
    CWindow();
    ~CWindow() override;

    // Removes the decorator, leaves the parent, unlinks the children, makes the window manager
    // forget the window, then the base teardown (which deletes the object).
    Result Uninitialize() override;

    // Slots after the base class's.
    virtual bool IsResizable();
    virtual bool IsMovable();
    virtual void GetClientRect(CIntRect& out);
    virtual void GetVisibleRect(CIntRect& out);
    virtual bool CanClose() { return true; }
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}
    virtual void OnFocusChainEnter() {}
    virtual void OnFocusChainLeave() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags);
    virtual void OnMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags);
    virtual void OnMouseDoubleClick(int32_t x, int32_t y, int32_t button, uint32_t flags);
    virtual void OnMouseMove(int32_t x, int32_t y, uint32_t flags);
    virtual void OnMouseWheel(int32_t steps, uint32_t flags);
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    void OnKeyDown(uint32_t, uint32_t) override {}
    void OnKeyRepeat(uint32_t, uint32_t) override {}
    void OnKeyUp(uint32_t, uint32_t) override {}
    void OnChar(uint32_t) override {}
    virtual void OnKeyHook(uint32_t /*value*/) {}
    virtual void DrawBackground();
    virtual void DrawContent() {}
    // The new relative position.
    virtual void OnMove(int32_t /*x*/, int32_t /*y*/) {}
    virtual void OnResize(int32_t /*width*/, int32_t /*height*/) {}
    virtual void Update(float elapsed);
    virtual void OnRectChanged() {}
    virtual void ComputeMinimumSize();

    bool IsEnabled() const override { return m_enabled; }

    // Tree and geometry.
    void AddChild(CWindow* child, bool nonClient);
    void RemoveChild(CWindow* child);
    void BringToFront();
    // A window kept behind stays below its floating siblings (an editor's 3D view under its panels):
    // it joins its parent behind them and bringing it to the front does not raise it over them.
    void SetKeptBehind(bool value) { m_keptBehind = value; }
    bool IsKeptBehind() const { return m_keptBehind; }
    void SetPosition(int32_t x, int32_t y);
    void SetSize(int32_t width, int32_t height);
    void UpdateChildPositions();
    void LayoutDockedChildren();
    void SetDockMode(int32_t mode, CWindow* anchor, bool before);
    static void MarkClipStale(CWindow* window);
    CWindow* FindWindowAt(int32_t x, int32_t y);
    CWindow* FindClientChildAt(int32_t x, int32_t y);
    CWindow* FindNonClientChildAt(int32_t x, int32_t y);
    CWindow* FindDockedChildAt(int32_t x, int32_t y);
    void GetUndockedArea(CIntRect& out);
    void UndockAndMove(int32_t x, int32_t y, int32_t dx, int32_t dy, const CIntRect& startRect);
    void SetEnabled(bool value);

    // Decorator.
    void SetDecoratorType(int32_t type);
    void SetDecorator(CWindowDecorator* decorator);
    CWindowDecorator* TakeDecorator();
    CWindowDecorator* GetDecorator() const { return m_decorator.get(); }
    int32_t GetDecoratorType() const { return m_decoratorType; }

    // Text.
    void SetText(const std::string& text);
    void SetTextFont(int32_t size);
    CTextBuffer& Text() { return m_text; }
    const CTextBuffer& Text() const { return m_text; }

    // Drawing.
    void Render();
    Result BeginClip();
    void ComputeClipRect();

    // State.
    CWindow* GetParent() const { return m_parent; }
    const std::vector<CWindow*>& GetChildren() const { return m_children; }
    const std::vector<CWindow*>& GetDockedChildren() const { return m_dockedChildren; }
    const CIntRect& GetRelativeRect() const { return m_relativeRect; }
    const CIntRect& GetAbsoluteRect() const { return m_absoluteRect; }
    const CIntRect& GetClipRect() const { return m_clipRect; }
    bool IsClipStale() const { return m_clipStale; }
    int32_t Width() const { return m_absoluteRect.Width(); }
    int32_t Height() const { return m_absoluteRect.Height(); }
    int32_t GetDockMode() const { return m_dockMode; }
    const CSize& GetMinSize() const { return m_minSize; }
    void SetOwnMinSize(int32_t width, int32_t height) { m_ownMinSize = CSize{width, height}; }
    const CSize& GetOwnMinSize() const { return m_ownMinSize; }
    bool IsInFocusChain() const { return m_inFocusChain; }
    void SetInFocusChain(bool value) { m_inFocusChain = value; }
    bool IsFocusable() const { return m_focusable; }
    void SetFocusable(bool value) { m_focusable = value; }
    void SetResizable(bool value) { m_resizable = value; }
    void SetMovable(bool value) { m_movable = value; }
    bool IsNonClient() const { return m_nonClient; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool value) { m_visible = value; }
    bool GetSkipOwnDrawing() const { return m_skipOwnDrawing; }
    void SetSkipOwnDrawing(bool value) { m_skipOwnDrawing = value; }
    bool GetFillBackground() const { return m_fillBackground; }
    void SetFillBackground(bool value) { m_fillBackground = value; }
    const CColor& GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const CColor& color) { m_backgroundColor = color; }
    void SetToolTip(const std::string& text) {
        m_toolTip = text;
        m_hasToolTip = true;
    }
    void ClearToolTip() {
        m_toolTip.clear();
        m_hasToolTip = false;
    }
    const std::string& GetToolTip() const { return m_toolTip; }
    bool HasToolTip() const { return m_hasToolTip; }

    CDelegate<void(CWindow*)> onClose;

protected:
    // Where a kept-behind child goes: before the first floating client child that is not kept behind.
    std::vector<CWindow*>::iterator BehindFloatingChildren();
    // Client or non-client origin of a child of this window.
    void ChildOrigin(const CWindow* child, int32_t& x, int32_t& y);
    // The cursor's default shape, when the manager has a cursor with shapes.
    static void SelectDefaultCursorShape();

    CWindow* m_parent = nullptr;
    std::vector<CWindow*> m_children;
    CIntRect m_relativeRect{0, 0, 50, 50};
    CIntRect m_absoluteRect{0, 0, 50, 50};
    CIntRect m_clipRect;
    bool m_positionedOnce = false;
    bool m_clipStale = true;
    CColor m_backgroundColor{0, 0, 0, 1};
    CTextBuffer m_text;
    int32_t m_dockMode = DOCK_None;
    std::vector<CWindow*> m_dockedChildren;
    CSize m_minSize;
    CSize m_ownMinSize;
    CSize m_dockedMinSize;
    bool m_enabled = true;
    bool m_inFocusChain = false;
    bool m_focusable = true;
    bool m_resizable = true;
    bool m_movable = true;
    bool m_nonClient = false;
    bool m_visible = true;
    bool m_skipOwnDrawing = false;
    bool m_keptBehind = false;
    bool m_fillBackground = true;
    bool m_hasToolTip = false;
    std::string m_toolTip;
    std::unique_ptr<CWindowDecorator> m_decorator;
    int32_t m_decoratorType = DECORATOR_None;
};

}  // namespace brisko
