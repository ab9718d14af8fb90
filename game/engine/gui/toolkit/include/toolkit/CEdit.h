#pragma once
// The editable text box over the window's text buffer: keyboard and mouse editing, single- or
// multi-line, read-only and selectable modes, optional scroll bars, and callbacks for focus,
// change, Enter, Escape and keys.
#include <cstdint>

#include "toolkit/CWindow.h"

namespace brisko {

class CFont;
class CScrollBar;

class CEdit : public CWindow {
    BRISKO_REFLECTED_CLASS(CEdit, CWindow)
public:
    static constexpr float kMultiClickSeconds = 0.3f;
    static constexpr int32_t kScrollBarThickness = 18;
    // The application time in seconds that presses are timed with; the frame timer by default.
    using TimeSource = float (*)();
    static void SetTimeSource(TimeSource source);

    CEdit();

    Result Initialize() override;
    Result Uninitialize() override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnFocusChainLeave() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseMove(int32_t x, int32_t y, uint32_t flags) override;
    void OnKeyDown(uint32_t key, uint32_t modifiers) override;
    void OnKeyRepeat(uint32_t key, uint32_t modifiers) override { OnKeyDown(key, modifiers); }
    void OnChar(uint32_t character) override;
    void DrawContent() override;
    void OnMove(int32_t x, int32_t y) override;
    void OnResize(int32_t width, int32_t height) override;
    virtual bool IsContainer() const { return false; }
    virtual bool IsControl() const { return false; }

    void SetReadOnly(bool value);
    void SetHorizontalAlignment(int32_t value);
    void SetVerticalAlignment(int32_t value);
    void UpdateScrollBars();

    CDelegate<void()> onFocus;
    CDelegate<void()> onKillFocus;
    CDelegate<void()> onChange;
    CDelegate<void()> onEnter;
    CDelegate<void()> onEscape;
    CDelegate<void(uint32_t, uint32_t)> onKey;

    int32_t margin = 1;
    int32_t dragAnchor = -1;
    float lastClickTime = 0.0f;
    int32_t clickCount = 0;
    bool multiLine = false;
    bool readOnly = false;
    bool focusClick = false;
    bool selectable = true;
    bool validateOnLeave = false;
    bool scrollBars = false;
    CScrollBar* horizontalScrollBar = nullptr;
    CScrollBar* verticalScrollBar = nullptr;
    CFont* font = nullptr;

private:
    void ApplyColors();
};

}  // namespace brisko
