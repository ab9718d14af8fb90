#pragma once
// The application's top-level window over SDL: Win32-like styles, placement by outer rectangle,
// full screen, and a window procedure that receives the messages of Messages.h. Every window has
// an OpenGL-capable surface for the graphics layer.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/Geometry.h"
#include "platform/window/Messages.h"

struct SDL_Window;

namespace win {

// Style bits.
enum WindowStyle : uint32_t {
    kStyleOverlapped = 0x00000000,     // caption and frame, not sizeable
    kStyleMaximizeBox = 0x00010000,
    kStyleMinimizeBox = 0x00020000,
    kStyleThickFrame = 0x00040000,     // sizeable frame
    kStyleSysMenu = 0x00080000,
    kStyleCaption = 0x00C00000,
    kStyleMaximize = 0x01000000,
    kStyleVisible = 0x10000000,
    kStylePopup = 0x80000000,          // no frame, no caption
    kStyleOverlappedWindow = kStyleCaption | kStyleSysMenu | kStyleThickFrame | kStyleMinimizeBox |
                             kStyleMaximizeBox,
};

using WindowProc = std::function<LParam(Window&, uint32_t id, WParam wParam, LParam lParam)>;

struct WindowDesc {
    std::string className = "D3DWindow";
    std::string title;
    int32_t x = 0;                 // outer rectangle, screen pixels
    int32_t y = 0;
    int32_t width = 800;
    int32_t height = 600;
    uint32_t style = kStyleOverlappedWindow;
    std::string iconFile;          // BMP file; empty: no icon
};

class Window {
public:
    // Creates the window and its OpenGL-capable surface; null with `error` filled on failure.
    // The window stays hidden unless the style holds kStyleVisible.
    static std::unique_ptr<Window> Create(const WindowDesc& desc, WindowProc proc, std::string* error);
    // Starts the video system windows need (Create does it too); false with `error` filled when
    // no display can be reached.
    static bool StartVideo(std::string* error);
    // Whether the running video system shows windows on a display (not an off-screen or dummy
    // stand-in that SDL falls back to without one).
    static bool HasDisplay();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Calls the window procedure at once and returns its result.
    LParam Send(uint32_t id, WParam wParam = 0, LParam lParam = 0);
    // Queues a message for the message loop.
    void Post(uint32_t id, WParam wParam = 0, LParam lParam = 0);
    // What a window does with a message its procedure does not answer.
    LParam DefaultProc(uint32_t id, WParam wParam, LParam lParam);

    // Destroys the native window; the object stays and later calls do nothing.
    void Destroy();
    bool IsAlive() const { return m_window != nullptr; }

    uint32_t Style() const { return m_style; }
    void SetStyle(uint32_t style);
    const std::string& ClassName() const { return m_className; }
    void SetTitle(const std::string& title);
    std::string Title() const;
    bool SetIconFromFile(const std::string& bmpFile);

    // Outer rectangle (frame included) and client rectangle (origin 0, 0).
    Rect WindowRect() const;
    Rect ClientRect() const;
    // Places the outer rectangle; `show` makes the window visible too.
    void SetWindowPos(int32_t x, int32_t y, int32_t width, int32_t height, bool show);
    Point ClientToScreen(Point p) const;
    Point ScreenToClient(Point p) const;
    void SetMinimumTrackingSize(int32_t width, int32_t height);

    // Exclusive full screen in a display mode (0 keeps the desktop's width/height/refresh);
    // false when the display refused it (the window stays as it was). Leaving puts the window
    // back at its windowed rectangle.
    bool EnterFullScreen(int32_t width, int32_t height, int32_t refreshRate);
    void LeaveFullScreen();
    bool IsFullScreen() const;
    bool IsMinimized() const;
    bool IsMaximized() const;
    bool HasInputFocus() const;
    void RaiseAndFocus();

    SDL_Window* Native() const { return m_window; }
    uint32_t NativeId() const { return m_nativeId; }
    // The live window with this native id, or null.
    static Window* FromNativeId(uint32_t id);
    static std::vector<Window*> All();
    // The primary display's rectangle in screen pixels.
    static Rect DesktopRect();
    // Every display's rectangle in screen pixels (none without a video system).
    static std::vector<Rect> DisplayRects();
    // The longest side a window can have.
    static constexpr int32_t kMaxSide = 16384;

private:
    Window() = default;
    void ApplyStyle();

    SDL_Window* m_window = nullptr;
    uint32_t m_nativeId = 0;
    uint32_t m_style = 0;
    std::string m_className;
    WindowProc m_proc;
    std::optional<Rect> m_windowedRect;   // outer rectangle before full screen
};

}  // namespace win
