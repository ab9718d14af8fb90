#pragma once
// Base of the application window: owns the Direct3D object and device, chooses adapter, device
// type, display mode and buffer formats from the enumeration, creates the device (falling back to
// the reference rasterizer), resets it after size changes and lost devices, switches between
// windowed and full screen, pauses while inactive, and shows its own error messages. The derived
// window supplies the scene through the virtual hooks.
#include <cstdint>
#include <memory>
#include <string>

#include "app/CD3DDeviceEnumerator.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Direct3D.h"
#include "platform/window/Geometry.h"
#include "platform/window/Messages.h"

namespace win {
class Window;
}

namespace brisko {

// Device-creation behaviour flags of a vertex-processing type; 0 for an unknown type.
uint32_t BehaviorFlagsOf(EVertexProcessingType type);

// Framework error codes.
constexpr gfx::HRESULT kD3DAppErrNoDirect3D = static_cast<gfx::HRESULT>(0x82000001u);
constexpr gfx::HRESULT kD3DAppErrNoCompatibleDevices = static_cast<gfx::HRESULT>(0x82000003u);
constexpr gfx::HRESULT kD3DAppErrNoWindowableDevices = static_cast<gfx::HRESULT>(0x82000004u);
constexpr gfx::HRESULT kD3DAppErrNoHardwareDevice = static_cast<gfx::HRESULT>(0x82000005u);
constexpr gfx::HRESULT kD3DAppErrHalNotCompatible = static_cast<gfx::HRESULT>(0x82000006u);
constexpr gfx::HRESULT kD3DAppErrNoWindowedHal = static_cast<gfx::HRESULT>(0x82000007u);
constexpr gfx::HRESULT kD3DAppErrNoDesktopHal = static_cast<gfx::HRESULT>(0x82000008u);
constexpr gfx::HRESULT kD3DAppErrNoHalThisMode = static_cast<gfx::HRESULT>(0x82000009u);
constexpr gfx::HRESULT kD3DAppErrNonZeroRefCount = static_cast<gfx::HRESULT>(0x8200000Au);
constexpr gfx::HRESULT kD3DAppErrMediaNotFound = static_cast<gfx::HRESULT>(0x8200000Bu);
constexpr gfx::HRESULT kD3DAppErrResettingDevice = static_cast<gfx::HRESULT>(0x8200000Cu);
constexpr gfx::HRESULT kD3DAppErrNullRefDevice = static_cast<gfx::HRESULT>(0x8200000Du);
constexpr gfx::HRESULT kErrFileNotFound = static_cast<gfx::HRESULT>(0x80070002u);

enum EErrorMessageKind : int32_t {
    ERROR_MESSAGE_Warning = 0,             // show and continue
    ERROR_MESSAGE_Fatal = 1,               // show, then close the window
    ERROR_MESSAGE_SwitchedToReference = 2,
};

// The text ShowErrorMessage shows for a code.
const char* FrameworkErrorText(gfx::HRESULT code);
// Shown instead when the framework switches to the reference rasterizer.
extern const char* const kSwitchedToReferenceText;

// Window commands the framework handles.
constexpr uint32_t kCommandToggleFullScreen = 40003;
constexpr uint32_t kCommandExit = 40006;

// One use, windowed or full screen: entries point into the enumeration.
struct CD3DDeviceSettingsGroup {
    CAdapterEntry* AdapterEntry = nullptr;
    CDeviceEntry* DeviceEntry = nullptr;
    CDeviceFormatCombo* DeviceCombo = nullptr;
    gfx::D3DDISPLAYMODE DisplayMode{};
    gfx::D3DFORMAT DepthStencilFormat = gfx::D3DFMT_UNKNOWN;
    uint32_t MultiSampleType = 0;
    uint32_t MultiSampleQuality = 0;
    EVertexProcessingType VertexProcessingType = VERTEX_PROCESSING_Software;
    uint32_t PresentInterval = 0;
};

struct CD3DDeviceSettings {
    bool IsWindowed = false;
    CD3DDeviceSettingsGroup WindowedGroup;
    int32_t WindowedClientWidth = 0;
    int32_t WindowedClientHeight = 0;
    CD3DDeviceSettingsGroup FullScreenGroup;

    CD3DDeviceSettingsGroup& Current() { return IsWindowed ? WindowedGroup : FullScreenGroup; }
    const CD3DDeviceSettingsGroup& Current() const { return IsWindowed ? WindowedGroup : FullScreenGroup; }
    uint32_t AdapterOrdinal() const { return Current().AdapterEntry ? Current().AdapterEntry->AdapterOrdinal : 0; }
    gfx::D3DDEVTYPE DevType() const {
        return Current().DeviceEntry ? Current().DeviceEntry->DevType : gfx::D3DDEVTYPE_HAL;
    }
    gfx::D3DFORMAT BackBufferFormat() const {
        return Current().DeviceCombo ? Current().DeviceCombo->BackBufferFormat : gfx::D3DFMT_UNKNOWN;
    }
};

class CD3DAppFramework {
public:
    // Starts paused and inactive, with the frame timer stopped; becomes the process-wide
    // framework instance.
    CD3DAppFramework();
    CD3DAppFramework(const CD3DAppFramework&) = delete;
    CD3DAppFramework& operator=(const CD3DAppFramework&) = delete;

    // Virtual operations, in slot order.
    virtual gfx::HRESULT AdjustWindowStyle();
    virtual void OnClientSizeChanged() {}
    virtual void UpdateStats() {}
    virtual void CheckDeviceCaps() {}
    // 0 or more accepts the device.
    virtual gfx::HRESULT ConfirmDevice(const gfx::D3DCAPS9& caps, uint32_t behaviorFlags, gfx::D3DFORMAT backBufferFormat);
    virtual gfx::HRESULT OneTimeSceneInit() { return 0; }
    virtual gfx::HRESULT InitDeviceObjects() { return 0; }
    virtual gfx::HRESULT RestoreDeviceObjects(bool /*reset*/) { return 0; }
    virtual gfx::HRESULT FrameMove() { return 0; }
    virtual gfx::HRESULT Render() { return 0; }
    virtual gfx::HRESULT InvalidateDeviceObjects(bool /*reset*/) { return 0; }
    virtual gfx::HRESULT DeleteDeviceObjects() { return 0; }
    virtual gfx::HRESULT EndFrame() { return 0; }
    // CleanupDevice, then releases Direct3D.
    virtual gfx::HRESULT FinalCleanup();
    virtual void Pause(bool pause);
    // Releases no Direct3D object: that is FinalCleanup's work.
    virtual ~CD3DAppFramework();

    // 0, or kD3DAppErrNoCompatibleDevices when neither use has a combination.
    gfx::HRESULT ChooseInitialSettings();
    bool ChooseWindowedSettings(bool requireReference);
    bool ChooseFullScreenSettings(uint32_t desiredWidth, uint32_t desiredHeight);
    gfx::HRESULT InitializeDevice();
    void BuildPresentParameters();
    gfx::HRESULT ResetDevice();
    gfx::HRESULT ToggleFullScreen();
    gfx::HRESULT HandleSizeChange();
    gfx::HRESULT CleanupDevice();
    // Shows the code's text through the warning hook (only until a fatal one was shown) and
    // returns the code.
    gfx::HRESULT ShowErrorMessage(gfx::HRESULT code, int32_t kind);
    // Where the derived window procedure ends.
    win::LParam FrameworkWindowProc(win::Window& window, uint32_t message, win::WParam wParam, win::LParam lParam);

    // The instance the device-confirmation callback asks.
    static CD3DAppFramework* Instance();
    // Handed to the enumeration: converts the type to behaviour flags and asks ConfirmDevice.
    static bool ConfirmDeviceCallback(const gfx::D3DCAPS9& caps, EVertexProcessingType type, gfx::D3DFORMAT backBuffer);
    // The process-wide mark that a fatal message was shown (the window's Direct3D failure sets
    // it too).
    static bool FatalMessageShown();
    static void SetFatalMessageShown(bool shown);
    static int32_t PauseCount();
    // Puts the process-wide pause count, fatal mark and clocks (frame timer stopped at 0, engine
    // clock not started) back to their start (tests).
    static void ResetProcessState();

    gfx::Device* GetDevice() const { return Device.get(); }
    bool IsActive() const { return Active; }
    bool IsWindowed() const { return Windowed; }

    CD3DDeviceEnumerator Enumeration;
    CD3DDeviceSettings DeviceSettings;
    bool Windowed = true;
    bool Borderless = false;
    bool Active = false;
    bool DeviceLost = false;
    bool Minimized = false;
    bool Maximized = false;
    bool IgnoreSizeChange = false;
    bool DeviceObjectsInited = false;
    bool DeviceObjectsRestored = false;
    gfx::D3DPRESENT_PARAMETERS PresentParameters{};
    win::Window* WindowHandle = nullptr;
    win::Window* FocusWindowHandle = nullptr;
    gfx::Direct3D* Direct3D = nullptr;  // one reference, released by FinalCleanup
    std::unique_ptr<gfx::Device> Device;
    gfx::D3DCAPS9 Caps{};
    uint32_t WindowStyleBits = 0;
    win::Rect WindowBounds;
    win::Rect ClientRect;
    win::Rect SavedPlacement;
    float Time = 0.0f;
    float ElapsedTime = 0.0f;
    std::string WindowTitle = "D3D9 Application";
    int32_t WindowX = 0;
    int32_t WindowY = 0;
    uint32_t DesiredFullScreenWidth = 1280;
    uint32_t DesiredFullScreenHeight = 720;
    bool FullScreenVSync = false;
    bool ClipCursorWhenFullScreen = true;
    bool PauseWhenMinimized = true;
    int32_t WindowStyleSetting = 1;  // EApplicationWindowStyle
    bool AllowPerfHUD = false;

protected:
    // Places the window at WindowBounds and shows it.
    void PlaceWindow();
    // Clips the cursor to the window in full screen, releases the clip when windowed.
    void ApplyCursorClip();
    // Puts the window into the current group's display mode (full screen) or back to its
    // windowed rectangle; false when the display refused the mode.
    bool ApplyDisplayMode();
};

}  // namespace brisko
