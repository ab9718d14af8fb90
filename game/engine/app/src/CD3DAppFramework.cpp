/*
 * Picks a Direct3D device and display mode, creates the device, and keeps it in step with the
 * window. ChooseInitialSettings turns the enumerated adapters into a windowed and a full-screen
 * settings group; InitializeDevice builds the present parameters from the current one, creates the
 * device and runs the object hooks. After that FrameworkWindowProc drives everything: size
 * messages and the toggle command lead to ResetDevice, and close leads to FinalCleanup. Two flags
 * record which object hooks have run, so that teardown undoes just those. The pause count and the
 * fatal-message flag are shared by the whole process.
 */
#include "app/CD3DAppFramework.h"

#include "app/EngineClock.h"
#include "core/ReportingHooks.h"
#include "core/ResultCodes.h"
#include "platform/window/Cursor.h"
#include "platform/window/Window.h"

namespace brisko {
namespace {

// The object constructed last. ConfirmDeviceCallback has no object of its own and reaches the
// framework through this pointer.
CD3DAppFramework* g_instance = nullptr;
int32_t g_pauseCount = 0;
bool g_fatalShown = false;

// Menu-loop messages: the window layer has no menus, but a caller may still send them.
constexpr uint32_t kMsgEnterMenuLoop = 0x0211;
constexpr uint32_t kMsgExitMenuLoop = 0x0212;

// The arrays hand out untyped element pointers, so the caller must name the type that was really
// stored; nothing checks it.
template <class T>
T* At(const CGrowArray* array, uint32_t index) {
    return static_cast<T*>(array->GetAt(index));
}
// Returns a copy of the first element, or the fallback for an empty list. T must match the stored
// element type, which is why some calls spell out uint32_t.
template <class T>
T First(const CGrowArray& array, T fallback) {
    return array.GetCount() > 0 ? *static_cast<const T*>(array.GetAt(0)) : fallback;
}

// Null counts as not hardware, so the choosers can ask about the best device before they have one.
bool IsHal(const CDeviceEntry* device) { return device && device->DevType == gfx::D3DDEVTYPE_HAL; }

}  // namespace

const char* const kSwitchedToReferenceText =
    "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\n"
    "Direct3D feature set, but runs very slowly.";

uint32_t BehaviorFlagsOf(EVertexProcessingType type) {
    switch (type) {
    case VERTEX_PROCESSING_Software: return gfx::D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    case VERTEX_PROCESSING_Mixed: return gfx::D3DCREATE_MIXED_VERTEXPROCESSING;
    case VERTEX_PROCESSING_Hardware: return gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING;
    // Direct3D accepts the pure-device flag only together with hardware vertex processing, so both
    // bits are set.
    case VERTEX_PROCESSING_PureHardware: return gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING | gfx::D3DCREATE_PUREDEVICE;
    default: return 0;
    }
}

const char* FrameworkErrorText(gfx::HRESULT code) {
    // Failure codes have the top bit set and are negative as signed values; the cast lets them
    // match the unsigned case labels.
    switch (static_cast<uint32_t>(code)) {
    case 0x8007000Eu: return "Not enough memory.";
    case 0x82000001u:
        return "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX is correctly "
               "installed on your\nsystem.  Also make sure that this program\nwas compiled with header files that "
               "match\nthe installed DirectX DLLs.";
    case 0x82000003u: return "Could not find any compatible Direct3D\ndevices.";
    case 0x82000004u:
        return "This sample cannot run in a desktop\nwindow with the current display settings.\nPlease change your "
               "desktop settings to a\n16- or 32-bit display mode and re-run this\nsample.";
    case 0x82000005u: return "No hardware-accelerated Direct3D devices\nwere found.";
    case 0x82000006u:
        return "This sample requires functionality that is\nnot available on your Direct3D hardware\naccelerator.";
    case 0x82000007u:
        return "Your Direct3D hardware accelerator cannot\nrender into a window.\nPress F2 while the app is running to "
               "see a\nlist of available devices and modes.";
    case 0x82000008u:
        return "Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop display "
               "settings.\nPress F2 while the app is running to see a\nlist of available devices and modes.";
    case 0x82000009u:
        return "This sample requires functionality that is\nnot available on your Direct3D hardware\naccelerator with "
               "the current desktop display\nsettings.\nPress F2 while the app is running to see a\nlist of available "
               "devices and modes.";
    case 0x8200000Au:
        return "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).";
    case 0x8200000Bu: return "Could not load required media.";
    case 0x8200000Cu: return "Could not reset the Direct3D device.";
    case 0x8200000Du:
        return "Warning: Nothing will be rendered.\nThe reference rendering device was selected, but your\ncomputer "
               "only has a reduced-functionality reference device\ninstalled.  Install the DirectX SDK to get the "
               "full\nreference device.\n";
    case 0x8876017Cu: return "Not enough video memory.";
    default: return "Generic application error. Enable\ndebug output for detailed information.";
    }
}

CD3DAppFramework::CD3DAppFramework() {
    g_instance = this;
    // A new framework starts paused, with Active false. It becomes active after a matching
    // Pause(false), once the other pauses have ended too.
    Pause(true);
    ClipCursorWhenFullScreen = true;
}

CD3DAppFramework::~CD3DAppFramework() {
    // If a second framework was constructed meanwhile, the pointer belongs to that one and must
    // stay.
    if (g_instance == this) g_instance = nullptr;
}

CD3DAppFramework* CD3DAppFramework::Instance() { return g_instance; }
bool CD3DAppFramework::FatalMessageShown() { return g_fatalShown; }
void CD3DAppFramework::SetFatalMessageShown(bool shown) { g_fatalShown = shown; }
int32_t CD3DAppFramework::PauseCount() { return g_pauseCount; }

// These values outlive the framework object, so a second run in the same process would otherwise
// inherit its pause count and muted error messages. Active and the frame timer are not updated
// here.
void CD3DAppFramework::ResetProcessState() {
    g_pauseCount = 0;
    g_fatalShown = false;
    SetClockSource(&ClockSource());
}

bool CD3DAppFramework::ConfirmDeviceCallback(const gfx::D3DCAPS9& caps, EVertexProcessingType type,
                                             gfx::D3DFORMAT backBuffer) {
    // With no framework to ask, every device is accepted. Otherwise a negative result from
    // ConfirmDevice rejects the combination and zero or more accepts it.
    if (!g_instance) return true;
    return g_instance->ConfirmDevice(caps, BehaviorFlagsOf(type), backBuffer) >= 0;
}

// The default accepts every device; an override rejects one by returning a failure code.
gfx::HRESULT CD3DAppFramework::ConfirmDevice(const gfx::D3DCAPS9&, uint32_t, gfx::D3DFORMAT) { return 0; }

// Leaving full screen restores WindowStyleBits, which the size message saves while the window is
// windowed. Without that copy the popup style set here would stick.
gfx::HRESULT CD3DAppFramework::AdjustWindowStyle() {
    if (!WindowHandle) return 0;
    // The window layer has no menus, so there is none to take away in full screen.
    if (!Windowed || Borderless)
        WindowHandle->SetStyle(win::kStylePopup | win::kStyleVisible);
    else
        WindowHandle->SetStyle(WindowStyleBits);
    return 0;
}

// Fills both settings groups when it can, so ToggleFullScreen can later switch by flipping
// IsWindowed. Each chooser also sets IsWindowed itself, which makes the order of the two calls
// matter.
gfx::HRESULT CD3DAppFramework::ChooseInitialSettings() {
    const bool foundFullScreen = ChooseFullScreenSettings(DesiredFullScreenWidth, DesiredFullScreenHeight);
    // Runs last, so the windowed use wins whenever it exists.
    const bool foundWindowed = ChooseWindowedSettings(false);
    // Undoes the windowed preference, but only if a full-screen combination exists. With setting 2
    // and just a windowed one found, the application still starts windowed.
    if (WindowStyleSetting == 2 && foundFullScreen) DeviceSettings.IsWindowed = false;
    if (!foundWindowed) {
        if (!foundFullScreen) return kD3DAppErrNoCompatibleDevices;
        DeviceSettings.IsWindowed = false;
    }
    return 0;
}

// Fills the windowed group from the best combination for the current desktop and makes it current.
// When requireReference is true, devices other than the reference type are skipped;
// InitializeDevice uses that for its fallback. Returns false and leaves DeviceSettings untouched
// if nothing fits.
bool CD3DAppFramework::ChooseWindowedSettings(bool requireReference) {
    if (!Direct3D || !Enumeration.AdapterEntries) return false;
    gfx::D3DDISPLAYMODE desktop{};
    Direct3D->GetAdapterDisplayMode(0, &desktop);

    CAdapterEntry* bestAdapter = nullptr;
    CDeviceEntry* bestDevice = nullptr;
    CDeviceFormatCombo* bestCombo = nullptr;
    const CGrowArray* adapters = Enumeration.AdapterEntries;
    for (uint32_t a = 0; a < adapters->GetCount(); ++a) {
        CAdapterEntry* adapter = At<CAdapterEntry>(adapters, a);
        for (uint32_t d = 0; d < adapter->DeviceEntries.GetCount(); ++d) {
            CDeviceEntry* device = At<CDeviceEntry>(&adapter->DeviceEntries, d);
            if (requireReference && device->DevType != gfx::D3DDEVTYPE_REF) continue;
            for (uint32_t c = 0; c < device->DeviceFormatCombos.GetCount(); ++c) {
                CDeviceFormatCombo* combo = At<CDeviceFormatCombo>(&device->DeviceFormatCombos, c);
                // A windowed device cannot change the display format, so combinations for another
                // adapter format are passed over.
                if (!combo->IsWindowed || combo->AdapterFormat != desktop.Format) continue;
                const bool backMatchesAdapter = combo->BackBufferFormat == combo->AdapterFormat;
                // The first match is taken whatever it is, then a hardware device replaces a
                // non-hardware one, and a hardware device whose back buffer equals the adapter
                // format beats the rest. A reference match found first thus gives way to a later
                // hardware one.
                if (!bestCombo || (!IsHal(bestDevice) && IsHal(device)) || (IsHal(device) && backMatchesAdapter)) {
                    bestAdapter = adapter;
                    bestDevice = device;
                    bestCombo = combo;
                    // Nothing can rank higher, so the search leaves all three loops at once.
                    if (IsHal(device) && backMatchesAdapter) goto chosen;
                }
            }
        }
    }
chosen:
    if (!bestCombo) return false;

    // Names the windowed group directly, because IsWindowed may still say full screen until the
    // end of this method.
    CD3DDeviceSettingsGroup& g = DeviceSettings.WindowedGroup;
    g.AdapterEntry = bestAdapter;
    g.DeviceEntry = bestDevice;
    g.DeviceCombo = bestCombo;
    g.DisplayMode = desktop;
    const win::Rect client = WindowHandle ? WindowHandle->ClientRect() : ClientRect;
    DeviceSettings.WindowedClientWidth = client.Width();
    DeviceSettings.WindowedClientHeight = client.Height();
    g.DepthStencilFormat = Enumeration.UsesDepthBuffer ? First(bestCombo->DepthStencilFormats, gfx::D3DFMT_UNKNOWN)
                                                       : gfx::D3DFMT_UNKNOWN;
    g.MultiSampleType = First<uint32_t>(bestCombo->MultiSampleTypes, 0);
    g.MultiSampleQuality = 0;
    g.VertexProcessingType = First(bestCombo->VertexProcessingTypes, VERTEX_PROCESSING_Software);
    g.PresentInterval = First<uint32_t>(bestCombo->PresentIntervals, 0);
    DeviceSettings.IsWindowed = true;
    return true;
}

// Picks the best full-screen combination over all adapters, then the display mode closest to the
// wanted size, and stores both in the full-screen group. A zero width or height asks for the
// desktop's own mode.
bool CD3DAppFramework::ChooseFullScreenSettings(uint32_t desiredWidth, uint32_t desiredHeight) {
    if (!Direct3D || !Enumeration.AdapterEntries) return false;
    CAdapterEntry* bestAdapter = nullptr;
    CDeviceEntry* bestDevice = nullptr;
    CDeviceFormatCombo* bestCombo = nullptr;
    gfx::D3DDISPLAYMODE bestDesktop{};
    const CGrowArray* adapters = Enumeration.AdapterEntries;
    for (uint32_t a = 0; a < adapters->GetCount(); ++a) {
        CAdapterEntry* adapter = At<CAdapterEntry>(adapters, a);
        gfx::D3DDISPLAYMODE desktop{};
        // Each adapter is compared with its own desktop, and the winner's desktop is kept for the
        // size fallback below.
        Direct3D->GetAdapterDisplayMode(adapter->AdapterOrdinal, &desktop);
        for (uint32_t d = 0; d < adapter->DeviceEntries.GetCount(); ++d) {
            CDeviceEntry* device = At<CDeviceEntry>(&adapter->DeviceEntries, d);
            for (uint32_t c = 0; c < device->DeviceFormatCombos.GetCount(); ++c) {
                CDeviceFormatCombo* combo = At<CDeviceFormatCombo>(&device->DeviceFormatCombos, c);
                if (combo->IsWindowed) continue;
                const bool adapterMatchesDesktop = combo->AdapterFormat == desktop.Format;
                const bool backMatchesAdapter = combo->BackBufferFormat == combo->AdapterFormat;
                // Ranks as the windowed search does, with one more step: among hardware devices,
                // an adapter format equal to the desktop's beats one that differs.
                if (!bestCombo || (!IsHal(bestDevice) && IsHal(device)) ||
                    (IsHal(device) && adapterMatchesDesktop && bestCombo->AdapterFormat != desktop.Format) ||
                    (IsHal(device) && adapterMatchesDesktop && backMatchesAdapter)) {
                    bestAdapter = adapter;
                    bestDevice = device;
                    bestCombo = combo;
                    bestDesktop = desktop;
                    if (IsHal(device) && adapterMatchesDesktop && backMatchesAdapter) goto chosen;
                }
            }
        }
    }
chosen:
    if (!bestCombo) return false;

    uint32_t targetWidth = desiredWidth;
    uint32_t targetHeight = desiredHeight;
    // Stays 0 when the caller names a size, so a mode with a real refresh rate does not match
    // exactly and the scan goes on to the highest rate. It is set when the desktop mode is the
    // target.
    uint32_t targetRefresh = 0;
    if (desiredWidth == 0 || desiredHeight == 0) {
        targetWidth = bestDesktop.Width;
        targetHeight = bestDesktop.Height;
        targetRefresh = bestDesktop.RefreshRate;
    }
    // Modes are sorted by width, height, format and refresh rate, so among the modes of the
    // target width the last one taken is the tallest that fits, at its highest rate.
    gfx::D3DDISPLAYMODE best{};
    bool taken = false;
    for (uint32_t i = 0; i < bestAdapter->DisplayModes.GetCount(); ++i) {
        const auto* mode = static_cast<const gfx::D3DDISPLAYMODE*>(bestAdapter->DisplayModes.GetAt(i));
        if (mode->Format != bestCombo->AdapterFormat) continue;
        if (mode->Width > targetWidth || mode->Height > targetHeight) continue;
        // An exact match ends the scan. For a desktop of 1920x1080 at 60 Hz this keeps 60, where
        // running on would end at a 144 Hz mode of the same size.
        if (mode->Width == targetWidth && mode->Height == targetHeight && mode->RefreshRate == targetRefresh) {
            best = *mode;
            break;
        }
        // Wanting 1280x720 from 800x600, 1280x720 at 60, 1280x720 at 75 and 1280x1024: the first
        // is taken as a fallback, the second and third replace it in turn, and the last is too
        // tall, so the result is 75 Hz.
        if (mode->Width == targetWidth || !taken) {
            best = *mode;
            taken = true;
        }
    }

    CD3DDeviceSettingsGroup& g = DeviceSettings.FullScreenGroup;
    g.AdapterEntry = bestAdapter;
    g.DeviceEntry = bestDevice;
    g.DeviceCombo = bestCombo;
    g.DisplayMode = best;
    g.DepthStencilFormat = Enumeration.UsesDepthBuffer ? First(bestCombo->DepthStencilFormats, gfx::D3DFMT_UNKNOWN)
                                                       : gfx::D3DFMT_UNKNOWN;
    g.MultiSampleType = First<uint32_t>(bestCombo->MultiSampleTypes, 0);
    g.MultiSampleQuality = 0;
    g.VertexProcessingType = First(bestCombo->VertexProcessingTypes, VERTEX_PROCESSING_Software);
    // In full screen the interval follows the VSync setting; the windowed group takes the first
    // one its combination lists.
    g.PresentInterval = FullScreenVSync ? gfx::D3DPRESENT_INTERVAL_DEFAULT : gfx::D3DPRESENT_INTERVAL_IMMEDIATE;
    DeviceSettings.IsWindowed = false;
    return true;
}

// Rebuilds all present parameters from the current settings group. The group comes from
// DeviceSettings but the size branch tests Windowed, so callers must bring the two into agreement
// first, as InitializeDevice and ToggleFullScreen do.
void CD3DAppFramework::BuildPresentParameters() {
    const CD3DDeviceSettingsGroup& g = DeviceSettings.Current();
    gfx::D3DPRESENT_PARAMETERS& pp = PresentParameters;
    pp = gfx::D3DPRESENT_PARAMETERS{};
    pp.Windowed = DeviceSettings.IsWindowed;
    pp.BackBufferCount = 1;
    pp.MultiSampleType = g.MultiSampleType;
    pp.MultiSampleQuality = g.MultiSampleQuality;
    // Direct3D 9 allows multisampling only with the discard swap effect, so the multisample type
    // above depends on this choice.
    pp.SwapEffect = gfx::D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = WindowHandle ? static_cast<void*>(WindowHandle->Native()) : nullptr;
    pp.EnableAutoDepthStencil = Enumeration.UsesDepthBuffer;
    if (Enumeration.UsesDepthBuffer) {
        pp.Flags = gfx::D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
        pp.AutoDepthStencilFormat = g.DepthStencilFormat;
    } else {
        pp.Flags = 0;
    }
    const gfx::D3DFORMAT backBuffer = g.DeviceCombo ? g.DeviceCombo->BackBufferFormat : gfx::D3DFMT_UNKNOWN;
    if (Windowed) {
        // A negative width becomes 0 instead of wrapping: -1 cast directly would give 4294967295.
        pp.BackBufferWidth = static_cast<uint32_t>(ClientRect.Width() > 0 ? ClientRect.Width() : 0);
        pp.BackBufferHeight = static_cast<uint32_t>(ClientRect.Height() > 0 ? ClientRect.Height() : 0);
        pp.BackBufferFormat = backBuffer;
        // Direct3D 9 requires a refresh rate of 0 for a windowed device.
        pp.FullScreen_RefreshRateInHz = 0;
    } else {
        pp.BackBufferWidth = g.DisplayMode.Width;
        pp.BackBufferHeight = g.DisplayMode.Height;
        pp.BackBufferFormat = backBuffer;
        pp.FullScreen_RefreshRateInHz = g.DisplayMode.RefreshRate;
    }
    pp.PresentationInterval = g.PresentInterval;
}

void CD3DAppFramework::PlaceWindow() {
    if (WindowHandle)
        WindowHandle->SetWindowPos(WindowBounds.left, WindowBounds.top, WindowBounds.Width(), WindowBounds.Height(), true);
}

// Confines the cursor to the window in full screen and releases it when windowed. With the option
// off it returns early and leaves the current clip as it is.
void CD3DAppFramework::ApplyCursorClip() {
    if (!ClipCursorWhenFullScreen || !WindowHandle) return;
    if (!Windowed) {
        const win::Rect r = WindowHandle->WindowRect();
        win::ClipCursor(*WindowHandle, &r);
    } else {
        win::ClipCursor(*WindowHandle, nullptr);
    }
}

// Puts the window into the state that Windowed names. Having no window counts as success; a
// refused full-screen mode returns false, and callers then skip creating or resetting the device.
bool CD3DAppFramework::ApplyDisplayMode() {
    if (!WindowHandle) return true;
    if (!Windowed) {
        const gfx::D3DDISPLAYMODE& m = DeviceSettings.FullScreenGroup.DisplayMode;
        return WindowHandle->EnterFullScreen(static_cast<int32_t>(m.Width), static_cast<int32_t>(m.Height),
                                             static_cast<int32_t>(m.RefreshRate));
    }
    if (WindowHandle->IsFullScreen()) WindowHandle->LeaveFullScreen();
    return true;
}

// Creates the device for the current settings and runs the object hooks. If a hardware device
// fails, it switches to a windowed reference device and calls itself once more. On failure no
// device is left behind.
gfx::HRESULT CD3DAppFramework::InitializeDevice() {
    CD3DDeviceSettingsGroup& g = DeviceSettings.Current();
    CAdapterEntry* adapter = g.AdapterEntry;
    CDeviceEntry* device = g.DeviceEntry;
    if (!Direct3D || !adapter || !device) return kD3DAppErrNoCompatibleDevices;
    Windowed = DeviceSettings.IsWindowed;
    AdjustWindowStyle();
    BuildPresentParameters();

    if (device->Caps.PrimitiveMiscCaps & gfx::D3DPMISCCAPS_NULLREFERENCE)
        ShowErrorMessage(kD3DAppErrNullRefDevice, ERROR_MESSAGE_Warning);

    // Full screen here is the window's: it takes the display mode before the device exists.
    gfx::HRESULT hr = gfx::D3DERR_NOTAVAILABLE;
    if (ApplyDisplayMode()) {
        void* focus = FocusWindowHandle ? static_cast<void*>(FocusWindowHandle->Native()) : nullptr;
        hr = Direct3D->CreateDevice(adapter->AdapterOrdinal, device->DevType, focus,
                                    BehaviorFlagsOf(g.VertexProcessingType), &PresentParameters, &Device);
    }
    if (gfx::Succeeded(hr)) {
        // Filled before CheckDeviceCaps and the object hooks, so they can rely on Caps describing
        // the new device.
        Device->GetDeviceCaps(&Caps);
        CheckDeviceCaps();
        if (Windowed && WindowStyleSetting != 0) PlaceWindow();
        ApplyCursorClip();
        if (gfx::Failed(InitDeviceObjects())) {
            // DeviceObjectsInited is not set yet, so CleanupDevice would skip this hook; it is
            // called by hand to release whatever was created before the failure.
            DeleteDeviceObjects();
            // The device goes while its window, and so its context, still exists.
            CleanupDevice();
            return kGenericFailure;
        }
        DeviceObjectsInited = true;
        hr = RestoreDeviceObjects(false);
        if (gfx::Succeeded(hr)) {
            DeviceObjectsRestored = true;
            OnClientSizeChanged();
            return 0;
        }
        // Called directly for the same reason: DeviceObjectsRestored is still false.
        // DeviceObjectsInited is true by now, so CleanupDevice runs DeleteDeviceObjects itself.
        InvalidateDeviceObjects(false);
        CleanupDevice();
    }

    // Another device would not cure a missing file, so those errors are returned. The device type
    // test also ends the recursion: the retry runs on a reference device, and its failure stops
    // here.
    if (hr == kD3DAppErrMediaNotFound || hr == kErrFileNotFound || device->DevType != gfx::D3DDEVTYPE_HAL) return hr;
    // Also sets IsWindowed, so the second InitializeDevice reads the reference device from the
    // windowed group.
    if (!ChooseWindowedSettings(true)) return hr;
    Windowed = true;
    AdjustWindowStyle();
    if (WindowStyleSetting != 0) PlaceWindow();
    if (!Enumeration.PerfHUDFound) ShowErrorMessage(hr, ERROR_MESSAGE_SwitchedToReference);
    return InitializeDevice();
}

// Applies PresentParameters to the existing device, so the caller must have updated them. Direct3D
// 9 refuses a reset while default-pool resources are alive, hence objects are invalidated before
// it and restored after it.
gfx::HRESULT CD3DAppFramework::ResetDevice() {
    if (!Device) return gfx::D3DERR_INVALIDCALL;
    if (DeviceObjectsRestored) {
        // Cleared before the hook and set again only after a full restore. If the reset fails in
        // between, CleanupDevice does not invalidate the same objects twice.
        DeviceObjectsRestored = false;
        InvalidateDeviceObjects(true);
    }
    if (!ApplyDisplayMode()) return gfx::D3DERR_NOTAVAILABLE;
    const gfx::HRESULT hr = Device->Reset(&PresentParameters);
    if (gfx::Failed(hr)) return hr;
    ApplyCursorClip();
    const gfx::HRESULT restored = RestoreDeviceObjects(true);
    if (gfx::Failed(restored)) {
        InvalidateDeviceObjects(false);
        return restored;
    }
    DeviceObjectsRestored = true;
    OnClientSizeChanged();
    return 0;
}

// Switches between windowed and full screen. A plain reset is enough when both settings groups
// name the same adapter and device type; otherwise the device is destroyed and created again.
gfx::HRESULT CD3DAppFramework::ToggleFullScreen() {
    const uint32_t oldAdapter = DeviceSettings.AdapterOrdinal();
    const gfx::D3DDEVTYPE oldType = DeviceSettings.DevType();
    Pause(true);
    // The style and display mode changes below can raise size messages, and handling one would
    // reset the device in the middle of the switch.
    IgnoreSizeChange = true;
    Windowed = !Windowed;
    DeviceSettings.IsWindowed = Windowed;
    AdjustWindowStyle();

    gfx::HRESULT hr;
    if (DeviceSettings.AdapterOrdinal() == oldAdapter && DeviceSettings.DevType() == oldType) {
        BuildPresentParameters();
        hr = ResetDevice();
    } else {
        CleanupDevice();
        hr = InitializeDevice();
    }
    IgnoreSizeChange = false;

    if (gfx::Succeeded(hr)) {
        if (Windowed) PlaceWindow();
        Pause(false);
        return 0;
    }
    // Stays paused: the fatal message closes the window.
    if (!Windowed) {
        // A failed move to full screen goes back to the desktop first, so the error is not
        // reported behind a switched display.
        Windowed = true;
        DeviceSettings.IsWindowed = true;
        AdjustWindowStyle();
        ApplyDisplayMode();
        PlaceWindow();
    }
    // Running out of video memory keeps its own text; other failures are reported as a failed
    // reset.
    return ShowErrorMessage(hr == gfx::D3DERR_OUTOFVIDEOMEMORY ? hr : kD3DAppErrResettingDevice, ERROR_MESSAGE_Fatal);
}

// Brings the back buffer to the new client size in windowed mode. Bounds are recorded on each
// call, but the device is reset only when the client width or height has changed.
gfx::HRESULT CD3DAppFramework::HandleSizeChange() {
    if (IgnoreSizeChange) return 0;
    // In full screen the size is the display mode's; the display server reports the switch
    // itself only after the toggle has returned, so it must not count as a resize.
    if (!Windowed) return 0;
    const win::Rect oldClient = ClientRect;
    if (WindowHandle) {
        WindowBounds = WindowHandle->WindowRect();
        ClientRect = WindowHandle->ClientRect();
    }
    // While maximized the older placement is kept, so it still describes the normal window.
    if (!Maximized) SavedPlacement = WindowBounds;
    // A window that was just moved stops here: going from 800x600 to 800x600 at another position
    // needs no reset.
    if (oldClient.Width() == ClientRect.Width() && oldClient.Height() == ClientRect.Height()) return 0;

    Pause(true);
    // Just the size changes; format, depth buffer and interval stay as BuildPresentParameters left
    // them.
    PresentParameters.BackBufferWidth = static_cast<uint32_t>(ClientRect.Width() > 0 ? ClientRect.Width() : 0);
    PresentParameters.BackBufferHeight = static_cast<uint32_t>(ClientRect.Height() > 0 ? ClientRect.Height() : 0);
    gfx::HRESULT result = 0;
    if (Device) {
        const gfx::HRESULT hr = ResetDevice();
        if (gfx::Failed(hr))
            result = ShowErrorMessage(hr == gfx::D3DERR_OUTOFVIDEOMEMORY ? hr : kD3DAppErrResettingDevice,
                                      ERROR_MESSAGE_Fatal);
        OnClientSizeChanged();
    }
    Pause(false);
    return result;
}

// Undoes the set-up in reverse: invalidate, delete, then release the device, since the hooks may
// still need it. Flags are cleared before each hook, and a second call finds no device and does
// nothing.
gfx::HRESULT CD3DAppFramework::CleanupDevice() {
    if (Device) {
        if (DeviceObjectsRestored) {
            DeviceObjectsRestored = false;
            InvalidateDeviceObjects(false);
        }
        if (DeviceObjectsInited) {
            DeviceObjectsInited = false;
            DeleteDeviceObjects();
        }
        Device.reset();
    }
    return 0;
}

gfx::HRESULT CD3DAppFramework::FinalCleanup() {
    CleanupDevice();
    if (Direct3D) {
        // The enumeration may hold the same pointer; it is cleared before the release so it cannot
        // dangle.
        if (Enumeration.Direct3D == Direct3D) Enumeration.Direct3D = nullptr;
        Direct3D->Release();
        Direct3D = nullptr;
    }
    return 0;
}

// Pauses nest, so each Pause(true) needs its own Pause(false). From 0, entering a size drag gives
// 1 and a reset inside it 2; the application is active again when both have ended.
void CD3DAppFramework::Pause(bool pause) {
    g_pauseCount += pause ? 1 : -1;
    Active = g_pauseCount == 0;
    // The timer moves only on the steps 0 to 1 and 1 to 0, so nested pauses neither stop nor start
    // it again.
    if (pause && g_pauseCount == 1) FrameTimer::Stop();
    if (!pause && g_pauseCount == 0) FrameTimer::Start();
}

// Reports the error and returns the code unchanged, so callers can report and return in one
// statement. Once a fatal message has been shown, later ones of every kind are dropped.
gfx::HRESULT CD3DAppFramework::ShowErrorMessage(gfx::HRESULT code, int32_t kind) {
    if (g_fatalShown) return code;
    switch (kind) {
    case ERROR_MESSAGE_Fatal:
        // Set before the close message is sent, so errors raised during the shutdown it starts are
        // not reported as well.
        g_fatalShown = true;
        Warn(FrameworkErrorText(code));
        if (WindowHandle) WindowHandle->Send(win::kMsgClose);
        break;
    case ERROR_MESSAGE_SwitchedToReference:
        Warn(kSwitchedToReferenceText);
        break;
    default:
        Warn(FrameworkErrorText(code));
        break;
    }
    return code;
}

// A case that returns has fully handled its message; one that breaks passes it on to the window's
// default handling.
win::LParam CD3DAppFramework::FrameworkWindowProc(win::Window& window, uint32_t message, win::WParam wParam,
                                                  win::LParam lParam) {
    switch (message) {
    case win::kMsgSize:
        // Keeps the windowed style up to date for AdjustWindowStyle to restore after full screen.
        if (Windowed && WindowHandle) WindowStyleBits = WindowHandle->Style();
        if (wParam == win::kSizeMinimized) {
            // A minimized full-screen window must not hold the cursor, or the user could not reach
            // the rest of the desktop.
            if (ClipCursorWhenFullScreen && !Windowed && WindowHandle) win::ClipCursor(*WindowHandle, nullptr);
            if (PauseWhenMinimized) Pause(true);
            Minimized = true;
            Maximized = false;
        } else if (wParam == win::kSizeMaximized) {
            // Ends the pause taken on minimizing. PauseWhenMinimized must keep its value while the
            // window is minimized, or the count no longer balances.
            if (Minimized && PauseWhenMinimized) Pause(false);
            Minimized = false;
            Maximized = true;
            HandleSizeChange();
        } else if (wParam == win::kSizeRestored) {
            if (Maximized) {
                Maximized = false;
                HandleSizeChange();
            } else if (Minimized) {
                if (PauseWhenMinimized) Pause(false);
                Minimized = false;
                HandleSizeChange();
            }
            // Otherwise the user is dragging the frame: the size is applied at the end.
        }
        break;
    case win::kMsgPaint:
        // Redraws a paused window when it is uncovered. It needs a device with both sets of
        // objects ready, which is not so halfway through a reset.
        if (Device && !Active && Windowed && DeviceObjectsInited && DeviceObjectsRestored) {
            Render();
            Device->Present();
        }
        break;
    case win::kMsgClose:
        FinalCleanup();
        return 0;
    case win::kMsgSetCursor:
        if (Active && static_cast<int32_t>(win::LowWord(static_cast<uint64_t>(lParam))) == win::kHitClient) {
            // Hides the system cursor over the client area while active; returning 1 keeps the
            // default handling from setting it again.
            win::SetCursorVisible(false);
            return 1;
        }
        break;
    case win::kMsgGetMinMaxInfo:
        window.SetMinimumTrackingSize(100, 100);
        break;
    case win::kMsgCommand:
        switch (win::LowWord(wParam)) {
        case kCommandToggleFullScreen:
            Pause(true);
            // ToggleFullScreen has already shown its own fatal message when it fails, so this call
            // just returns the code.
            if (gfx::Failed(ToggleFullScreen())) ShowErrorMessage(kD3DAppErrResettingDevice, ERROR_MESSAGE_Fatal);
            Pause(false);
            return 0;
        case kCommandExit:
            window.Send(win::kMsgClose);
            return 0;
        default:
            break;
        }
        break;
    case win::kMsgSysCommand:
        if (!Windowed) {
            // Windows uses the low four bits of a system command internally, so they are masked
            // off before comparing: 0xF012 becomes 0xF010.
            switch (wParam & 0xFFF0) {
            case win::kSysCommandSize:
            case win::kSysCommandMove:
            case win::kSysCommandMaximize:
            case win::kSysCommandKeyMenu:
            case win::kSysCommandMonitorPower:
                // Swallows the command, so a full-screen window cannot be moved, resized or
                // maximized, and the monitor power command is held back.
                return 1;
            default:
                break;
            }
        }
        break;
    case win::kMsgNcHitTest:
        // The whole full-screen window counts as client area, leaving no border or caption to
        // grab.
        if (!Windowed) return win::kHitClient;
        break;
    case kMsgEnterMenuLoop:
    case win::kMsgEnterSizeMove:
        // Pairs with the matching exit message below, which takes this pause back.
        Pause(true);
        break;
    case kMsgExitMenuLoop:
        Pause(false);
        break;
    case win::kMsgExitSizeMove:
        Pause(false);
        // Size messages during the drag did not touch the device, so the final size is applied
        // here with a single reset.
        HandleSizeChange();
        break;
    case win::kMsgPowerBroadcast:
        // Returning 1 to the suspend query grants the request.
        if (wParam == win::kPowerQuerySuspend || wParam == win::kPowerResumeSuspend) return 1;
        break;
    default:
        break;
    }
    return window.DefaultProc(message, wParam, lParam);
}

}  // namespace brisko
