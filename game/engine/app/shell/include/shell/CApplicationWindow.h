#pragma once
// The game program's Direct3D application window: reads the configuration file, keeps the
// window placement in the settings store, creates the window and the device, runs the message
// loop with the lost-device handling and the frame limiter, draws the GUI window tree and turns
// keyboard and mouse messages into calls on the input objects and the GUI window manager.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "app/CD3DAppFramework.h"
#include "core/ResultCodes.h"
#include "platform/gfx/Resources.h"
#include "platform/window/FrameLimiter.h"
#include "platform/window/Messages.h"

namespace brisko {

class CApplicationSettings;
class CFilename;
class CBaseClass;
class CPlatformKeyboard;
class CPlatformMouse;
class CCursor;
class IGameStartupPolicy;
class IApplicationHost;

// Where the placement is kept, under HKEY_CURRENT_USER.
constexpr const char* kWindowPlacementKey = "Software\\HalvernStudio";

// Waits `seconds` on the engine clock: 1 ms sleeps while more than 2 ms remain, then ten
// zero-length sleeps per check.
void WaitUntil(double seconds);

class CApplicationWindow : public CD3DAppFramework {
public:
    // The application's accelerator table entries and commands.
    static constexpr uint32_t kCommandChangeDevice = 40002;

    explicit CApplicationWindow(IApplicationHost* host);

    // Makes the Direct3D object Create starts with (the system's by default; tests hand in one
    // whose devices they control). Null restores the default.
    using Direct3DFactory = gfx::Direct3D* (*)();
    static void SetDirect3DFactory(Direct3DFactory factory);
    ~CApplicationWindow() override;

    // 0, or the generic failure with the error record set (file missing, display mode refused).
    Result LoadConfigFile(const std::string& fileName);
    // Ends the process when the configured start-up list is missing (and its Platform form too).
    void CheckDataDirectory();
    // Direct3D, the window, the device. 0, the generic failure, or 0x82000001 without Direct3D.
    Result Create();
    // Registers the window class's look and creates the main window (no device).
    Result CreateMainWindow();
    // Returns the quit code.
    int32_t Run();
    // Presents the last frame again (before the first: the start-up picture, else black), e.g.
    // where a message box was.
    void PresentCurrentFrame();
    // Presents the picture file `picture` (a data file: PNG, JPEG, BMP, TGA, DDS) over the whole
    // window at once, as the first frame, and again wherever PresentCurrentFrame is asked until the
    // loop presents its first frame. False, with nothing presented, when the file cannot be read.
    bool ShowStartupPicture(const CFilename& picture);
    void DestroyMainWindow();
    void LoadWindowPlacement();
    void SaveWindowPlacement();
    Result InitDirectInput();
    void UpdateInput(float elapsed);
    void ReleaseInput();
    void TranslateCharacters(uint8_t virtualKey);
    void Shutdown();
    win::LParam WindowProc(win::Window& window, uint32_t message, win::WParam wParam, win::LParam lParam);

    void SetError(const std::string& text) {
        HasError = true;
        ErrorText = text;
    }
    // Posts a close request to the main window (nothing without one).
    void PostClose();
    double GetNextFrameTime() const { return m_limiter.NextFrameTime(); }

    // CD3DAppFramework
    void OnClientSizeChanged() override;
    void CheckDeviceCaps() override;
    gfx::HRESULT OneTimeSceneInit() override;
    gfx::HRESULT InitDeviceObjects() override;
    gfx::HRESULT RestoreDeviceObjects(bool reset) override;
    gfx::HRESULT FrameMove() override;
    gfx::HRESULT Render() override;
    gfx::HRESULT InvalidateDeviceObjects(bool reset) override;
    gfx::HRESULT DeleteDeviceObjects() override;
    gfx::HRESULT EndFrame() override;
    gfx::HRESULT FinalCleanup() override;

    // Copies the window's own fields into the framework.
    void SyncFrameworkSettings();

    // Members in their declared order.
    IApplicationHost* Host = nullptr;
    CApplicationSettings* Settings = nullptr;
    float AppTime = 0.0f;
    CPlatformKeyboard* Keyboard = nullptr;
    CPlatformMouse* Mouse = nullptr;
    int32_t WindowedWidth = 800;
    int32_t WindowedHeight = 600;
    int32_t FullScreenWidth = 1280;
    int32_t FullScreenHeight = 720;
    bool FullScreenVSync = false;
    std::string WindowTitle = "Halvern Studio";
    bool SkipPaint = true;
    bool FullDesktop = false;
    bool AllowPerfHUD = false;
    int32_t WindowStyle = 1;
    int32_t MouseX = 0;
    int32_t MouseY = 0;
    CCursor* Cursor = nullptr;
    bool HasError = false;
    std::string ErrorText;
    float FrameRateLimit = 0.0f;
    // Seconds every frame is given instead of the clock's (0: the clock's), from kFrameTimeVariable.
    float FixedFrameTime = 0.0f;
    bool DirectInput = false;   // the input system started
    // The start-up policy that adjusts the display requirement (not owned).
    IGameStartupPolicy* Policy = nullptr;

private:
    // The window manager singleton and its parts the procedure needs (null without them).
    CBaseClass* WindowManager() const;
    // Mouse messages: whether they go on to the manager and the mouse.
    bool MouseDispatchAllowed(bool needsCursor) const;
    uint32_t MouseMask(win::WParam wParam) const;
    // A move to the platform mouse's position, for the window manager, once a drag capture ends.
    void DispatchPointerAfterDrag();
    uint32_t KeyMask() const;
    void ReleaseDirect3D();
    // A saved placement the display cannot take: the default place and size, with a warning.
    void RejectPlacement(int64_t left, int64_t top, int64_t width, int64_t height);

    // The moment of the first frame presented, the start-up picture's or the loop's.
    void FirstFramePresented();
    void DrawStartupPicture();
    win::FrameLimiter m_limiter;
    bool m_framePresented = false;   // by the loop
    double m_fixedAppTime = 0.0;     // the frames' application time with FixedFrameTime
    bool m_probeWritten = false;
    gfx::Ref<gfx::Texture> m_startupPicture;   // until the loop's first frame
    std::thread::id m_thread;   // the one that created the window and draws in it
    std::unique_ptr<win::Window> m_window;
    win::Rect m_defaultPlacement;
    bool m_placementSaved = false;   // the placement came from the settings file
};

}  // namespace brisko
