#pragma once
// The toolkit's input state: the root of the window tree, the focus window, the stack of modal
// windows, the window under the mouse, the mouse cursor and the mouse capture. The application's
// window procedure hands it the mouse messages; keys reach the focus window through the
// platform keyboard, which asks the focus getter installed here.
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CCursor;
class CPlatformMouse;
class CWindow;

class CWindowManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CWindowManager, CBaseClass)
public:
    CWindowManager();
    ~CWindowManager() override;

    // The singleton, created on first use; Instance is null when none exists.
    static CWindowManager* Get();
    static CWindowManager* Instance();

    // Base initialisation, then the platform mouse; installs the keyboard focus getter and the
    // platform mouse's root size getter.
    Result Initialize() override;
    Result Uninitialize() override;

    void SetFocusWindow(CWindow* window);
    void PushModal(CWindow* window);
    void ForgetWindow(CWindow* window);
    CWindow* FindWindowAt(int32_t x, int32_t y);
    void DispatchMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags);
    void DispatchMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags);
    void DispatchMouseDoubleClick(int32_t x, int32_t y, int32_t button, uint32_t flags);
    void DispatchMouseMove(int32_t x, int32_t y, uint32_t flags);
    void SetCapture();
    void ReleaseCapture();
    void RefreshCursor();

    CCursor* GetMouseCursor() const;
    void SetMouseCursor(CCursor* cursor);
    CWindow* GetRootWindow() const;
    void SetRootWindow(CWindow* window);
    CWindow* GetFocusWindow() const;
    CWindow* GetModalWindow() const;
    void SetModalWindow(CWindow* window);
    CWindow* GetHoveredWindow() const;
    void SetHoveredWindow(CWindow* window);
    CWindow* GetSavedFocus() const { return m_savedFocus; }
    const std::vector<CWindow*>& GetModalStack() const { return m_modalStack; }
    bool IsCaptured() const { return m_captured; }
    CPlatformMouse* GetPlatformMouse() const { return m_platformMouse; }

private:
    enum class MouseEvent { kUp, kDoubleClick };
    CWindow* Target(int32_t x, int32_t y);
    void DispatchRelease(MouseEvent event, int32_t x, int32_t y, int32_t button, uint32_t flags);

    CObjectRef m_mouseCursor;
    CObjectRef m_rootWindow;
    CObjectRef m_focusWindow;
    CObjectRef m_modalWindow;
    CObjectRef m_hoveredWindow;
    CWindow* m_savedFocus = nullptr;
    std::vector<CWindow*> m_modalStack;
    CPlatformMouse* m_platformMouse = nullptr;
    bool m_captured = false;
};

}  // namespace brisko
