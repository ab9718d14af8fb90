/*
 * Owns the program's window and Direct3D device, reads the configuration and runs the frame loop.
 * LoadConfigFile settles the sizes, style and frame limit that Create and Run work with; Create
 * makes the Direct3D object, the window and the device and passes the stages on to the host; Run
 * alternates between messages and frames until a quit message comes. WindowProc turns window
 * messages into keyboard, mouse and GUI calls, and its close branch does the teardown. Device,
 * DeviceLost, m_framePresented and the start-up picture are the state these paths share.
 */
#include "shell/CApplicationWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "app/IniReader.h"
#include "app/CCursor.h"
#include "app/CDisplay.h"
#include "shell/CGameStartupPolicy.h"
#include "app/CPlatformKeyboard.h"
#include "app/CPlatformMouse.h"
#include "app/EngineClock.h"
#include "shell/EngineSingletons.h"
#include "shell/FrameRateLimitVariable.h"
#include "shell/IApplicationHost.h"
#include "shell/ProcessState.h"
#include "shell/ShellServices.h"
#include "core/CFileSystem.h"
#include "core/ReportingHooks.h"
#include "core/IDataStream.h"
#include "platform/gfx/TextureFile.h"
#include "platform/os/Clock.h"
#include "platform/os/Settings.h"
#include "platform/window/AcceleratorTable.h"
#include "platform/window/Cursor.h"
#include "platform/window/KeyboardLayout.h"
#include "platform/window/KeyboardState.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"

#include <unistd.h>

namespace brisko {

namespace {

constexpr const char* kHive = "HKEY_CURRENT_USER";
constexpr const char* kShaderVersionText = "Incorrect shader version support, need at least version 3_0";
// The high word marks the shader kind and the low word the version, 0x0300 for 3.0, so
// CheckDeviceCaps can compare whole numbers: vertex shader 2.0 is 0xFFFE0200, which is less.
constexpr uint32_t kVertexShader30 = 0xFFFE0300u;
constexpr uint32_t kPixelShader30 = 0xFFFF0300u;

// The format holds one %s for the argument. The first call measures and the second writes; it is
// given one byte more than the size for the terminator, which lands on the string's own. A failed
// measurement gives an empty text.
std::string Format(const char* format, const std::string& argument) {
    const int n = std::snprintf(nullptr, 0, format, argument.c_str());
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, argument.c_str());
    return text;
}

// The window icon lies beside the program.
std::string IconFile() {
    char path[4096];
    // readlink adds no terminator, so the path is built from the returned length. A failed call
    // gives an empty name.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    // The cut comes after the last slash: /opt/game/play gives /opt/game/brisko.bmp.
    return (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) + "brisko.bmp";
}

CApplicationWindow::Direct3DFactory g_direct3DFactory = nullptr;

// The variable's value when it holds just a positive finite number, else 0.
float PositiveVariable(const char* name) {
    const char* text = std::getenv(name);
    if (!text || !*text) return 0.0f;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // Text left over after the number rejects the whole value: "60" gives 60, but "60fps", "-5",
    // "inf" and "nan" give 0.
    if (*end != '\0' || !std::isfinite(value) || !(value > 0.0f)) return 0.0f;
    return value;
}

// The limit the variable gives, else `limit`.
float FrameRateLimitOverride(float limit) {
    const float value = PositiveVariable(kFrameRateLimitVariable);
    return value > 0.0f ? value : limit;
}

// The frame time the variable gives, at most half a second (a longer frame is given none), else 0.
float FixedFrameTimeVariable() {
    const float value = PositiveVariable(kFrameTimeVariable);
    // 0.02 is kept, while 0.6 gives 0, which leaves the frame time to the clock.
    return value <= 0.5f ? value : 0.0f;
}

}  // namespace

void CApplicationWindow::SetDirect3DFactory(Direct3DFactory factory) { g_direct3DFactory = factory; }

void WaitUntil(double seconds) { win::WaitUntil(EngineClockInstance(), seconds); }

// Takes the host's settings pointer once, so the host must have made its settings before. A usable
// saved placement then replaces the default place and size.
CApplicationWindow::CApplicationWindow(IApplicationHost* host) : Host(host) {
    Settings = host ? host->GetSettings() : nullptr;
    Maximized = false;
    DirectInput = false;
    Enumeration.UsesDepthBuffer = true;
    SyncFrameworkSettings();
    FrameRateLimit = 0.0f;
    LoadWindowPlacement();
}

CApplicationWindow::~CApplicationWindow() = default;

// This class has members with the same names as some of the framework's, so the qualified names
// reach the base copies. A changed member does not reach the framework by itself, which is why
// LoadConfigFile runs this again once the full-screen mode is settled.
void CApplicationWindow::SyncFrameworkSettings() {
    CD3DAppFramework::WindowTitle = WindowTitle;
    CD3DAppFramework::AllowPerfHUD = AllowPerfHUD;
    DesiredFullScreenWidth = static_cast<uint32_t>(FullScreenWidth);
    DesiredFullScreenHeight = static_cast<uint32_t>(FullScreenHeight);
    CD3DAppFramework::FullScreenVSync = FullScreenVSync;
    WindowStyleSetting = WindowStyle;
}

void CApplicationWindow::LoadWindowPlacement() {
    const os::SettingsStore store;
    // Recorded before the members are overwritten, so that RejectPlacement can go back to it.
    m_defaultPlacement = win::Rect{WindowX, WindowY, WindowX + WindowedWidth, WindowY + WindowedHeight};
    int64_t placement[4] = {WindowX, WindowY, WindowedWidth, WindowedHeight};
    const char* names[4] = {"Left", "Top", "Width", "Height"};
    for (int i = 0; i < 4; ++i) {
        uint32_t v = 0;
        if (store.ReadDword(kHive, kWindowPlacementKey, names[i], v) == os::SettingResult::Ok) {
            // The store holds unsigned numbers: a left edge of -100 is kept as 4294967196, and the
            // cast brings back -100. A missing entry leaves its default, so a partly saved
            // placement mixes both.
            placement[i] = static_cast<int32_t>(v);
            m_placementSaved = true;
        }
    }
    const auto [left, top, width, height] = placement;
    // A size no window can have, or a place beyond any display's reach.
    constexpr int64_t kFar = 16 * win::Window::kMaxSide;
    if (width <= 0 || height <= 0 || width > win::Window::kMaxSide || height > win::Window::kMaxSide ||
        left < -kFar || left > kFar || top < -kFar || top > kFar) {
        RejectPlacement(left, top, width, height);
        return;
    }
    WindowX = static_cast<int32_t>(left);
    WindowY = static_cast<int32_t>(top);
    WindowedWidth = static_cast<int32_t>(width);
    WindowedHeight = static_cast<int32_t>(height);
    SavedPlacement = win::Rect{WindowX, WindowY, WindowX + WindowedWidth, WindowY + WindowedHeight};
}

// Goes back to the default rectangle in the members and in SavedPlacement, so the unusable one is
// not written back at exit. With m_placementSaved cleared, CreateMainWindow leaves out its display
// check.
void CApplicationWindow::RejectPlacement(int64_t left, int64_t top, int64_t width, int64_t height) {
    const std::string text = os::SettingsStore().Path() + ": the saved window placement (left " + std::to_string(left) +
                             ", top " + std::to_string(top) + ", " + std::to_string(width) + " x " +
                             std::to_string(height) +
                             ") does not fit the display; the window opens at its default place and size";
    DebugOutput(text.c_str());
    WindowX = m_defaultPlacement.left;
    WindowY = m_defaultPlacement.top;
    WindowedWidth = m_defaultPlacement.Width();
    WindowedHeight = m_defaultPlacement.Height();
    SavedPlacement = m_defaultPlacement;
    m_placementSaved = false;
}

// Writes SavedPlacement rather than the present bounds. Sizes are stored as width and height, not
// as right and bottom edges, to match what LoadWindowPlacement reads.
void CApplicationWindow::SaveWindowPlacement() {
    auto dword = [](int32_t value) { return static_cast<uint32_t>(value); };
    os::SettingsStore().WriteDwords(kHive, kWindowPlacementKey,
                                    {{"Left", dword(SavedPlacement.left)},
                                     {"Top", dword(SavedPlacement.top)},
                                     {"Width", dword(SavedPlacement.Width())},
                                     {"Height", dword(SavedPlacement.Height())},
                                     {"Maximized", Maximized ? 1u : 0u}});
}

// The order matters: the file fills Settings, the members copy them, the environment may override
// the frame limit, the display settles the mode, and that mode goes back into Settings and the
// framework. A missing file or a mode that is not accepted sets the error text and fails.
Result CApplicationWindow::LoadConfigFile(const std::string& fileName) {
    auto stream = CFileSystem::Get()->OpenFile(CFilename(fileName, fileName, false), CFileSystem::kModeText,
                                               CFileSystem::kArchivesThenDisk);
    if (!stream) {
        SetError(Format("The file \"%s\" is missing in the directory of the executable.\n", fileName));
        return kGenericFailure;
    }
    // A file with its own RunGameOnStartup line (read as a named option) keeps that choice;
    // otherwise the game runs on start-up.
    bool runGameFromFile = false;
    if (Settings) {
        runGameFromFile = ReadIniStream(*stream, *Settings, fileName).Applied("RunGameOnStartup");
        if (!Settings->GetWindowTitle().empty()) WindowTitle = Settings->GetWindowTitle();
        AllowPerfHUD = Settings->GetAllowPerfHUD();
        FullScreenHeight = Settings->GetFullScreenHeight();
        FullScreenWidth = Settings->GetFullScreenWidth();
        WindowStyle = Settings->GetApplicationWindowStyle();
        FullScreenVSync = Settings->GetFullScreenVSync();
    }
    stream.reset();
    FullDesktop = WindowStyle == APPLICATION_WINDOW_STYLE_FullDesktop;
    if (FullDesktop) {
        WindowedWidth = FullScreenWidth;
        WindowedHeight = FullScreenHeight;
    }
    if (Settings) FrameRateLimit = static_cast<float>(Settings->GetFrameRateLimit());
    // The environment variable outranks the file; an unset or unusable one leaves the file's
    // limit.
    FrameRateLimit = FrameRateLimitOverride(FrameRateLimit);
    FixedFrameTime = FixedFrameTimeVariable();
    CD3DAppFramework::WindowTitle = WindowTitle;
    Borderless = FullDesktop;

    // Without a display object the configured mode is taken as it stands.
    if (auto* display = static_cast<CDisplay*>(FindSingleton("CDisplay"))) {
        display->DefaultMode = CDisplayMode{};
        display->DefaultMode.Width = FullScreenWidth;
        display->DefaultMode.Height = FullScreenHeight;
        display->DefaultMode.BitsPerPixel = 32;
        display->DefaultMode.RefreshRate = 60;
        display->RequirementKind = 1;
        display->MatchPolicy = 0;
        if (Policy) Policy->RegisterDisplayModes(*display);
        display->CheckRequiredMode();
        if (!display->IsModeAccepted) {
            SetError(display->Report);
            return kGenericFailure;
        }
        // The selected mode can differ from the configured one, so it replaces the size here and
        // in Settings below.
        FullScreenWidth = display->SelectedMode.Width;
        FullScreenHeight = display->SelectedMode.Height;
    }
    if (Settings) {
        Settings->SetFullScreenWidth(FullScreenWidth);
        Settings->SetFullScreenHeight(FullScreenHeight);
        Settings->SetFullScreenVSync(FullScreenVSync);
    }
    SyncFrameworkSettings();
    // With no RunGameOnStartup line the result is true; with one it is the option's value, so a
    // line that turns it off gives false.
    if (Settings) Settings->SetRunGameOnStartup(!runGameFromFile || Settings->GetOption("RunGameOnStartup"));
    return kOk;
}

// Ends the program early when neither the start-up list nor its platform fallback exists. An empty
// list name means that there is nothing to load and passes, as it does in LoadStartupPackages.
void CApplicationWindow::CheckDataDirectory() {
    if (!Settings) return;
    const CFilename& list = Settings->GetStartupPackageList();
    if (list.GetFullPath().empty()) return;
    CFileSystem* files = CFileSystem::Get();
    if (files->FileExists(list) || files->FileExists(CApplication::StartupListFallback(list))) return;
    const std::string text = Format(
        "Cannot find the file \"%s\" in the data directory specified in the \"Config.ini\" file.\n",
        list.GetRelativePath());
    FatalErrorExit(text.c_str());
}

// Enumeration borrows the pointer, so its copy is cleared before the object is released. A second
// call finds null and releases nothing.
void CApplicationWindow::ReleaseDirect3D() {
    Enumeration.Direct3D = nullptr;
    if (Direct3D) {
        Direct3D->Release();
        Direct3D = nullptr;
    }
}

Result CApplicationWindow::CreateMainWindow() {
    uint32_t style = 0;
    if (WindowStyle != APPLICATION_WINDOW_STYLE_Invisible && WindowStyle != APPLICATION_WINDOW_STYLE_FullDesktop)
        style = win::kStyleOverlappedWindow | (Maximized ? win::kStyleMaximize : 0u);
    // A saved placement off every display, or larger than the displays together.
    if (m_placementSaved && !FullDesktop) {
        const win::Rect asked{WindowX, WindowY, WindowX + WindowedWidth, WindowY + WindowedHeight};
        const std::vector<win::Rect> displays = win::Window::DisplayRects();
        // Grows into the rectangle around the displays. With two of 1920 x 1080 side by side it is
        // 3840 x 1080: a window at left 2500 is on the second one and stays, one at left 4000
        // touches neither, and one 1200 high is too tall; the last two go back to the default.
        // With no displays listed the placement is kept.
        win::Rect all = displays.empty() ? asked : displays.front();
        bool shown = false;
        for (const win::Rect& d : displays) {
            shown = shown || asked.Intersects(d);
            all = {std::min(all.left, d.left), std::min(all.top, d.top), std::max(all.right, d.right),
                   std::max(all.bottom, d.bottom)};
        }
        if (!displays.empty() && (!shown || asked.Width() > all.Width() || asked.Height() > all.Height()))
            RejectPlacement(WindowX, WindowY, WindowedWidth, WindowedHeight);
    }
    win::WindowDesc desc;
    desc.className = "D3DWindow";
    desc.title = WindowTitle;
    desc.x = WindowX;
    desc.y = WindowY;
    desc.width = WindowedWidth;
    desc.height = WindowedHeight;
    desc.style = style;
    desc.iconFile = IconFile();
    std::string error;
    m_window = win::Window::Create(
        desc, [this](win::Window& w, uint32_t id, win::WParam wp, win::LParam lp) { return WindowProc(w, id, wp, lp); },
        &error);
    if (!m_window) {
        Warn(error.c_str());
        return kGenericFailure;
    }
    m_window->SetStyle(m_window->Style() | win::kStyleVisible);
    WindowStyleBits = m_window->Style();
    WindowBounds = m_window->WindowRect();
    ClientRect = m_window->ClientRect();
    // A placement saved on a display that is gone: keep the window where it is asked to be, but
    // save the client rectangle unless it is moved.
    if (!WindowBounds.Intersects(win::Window::DesktopRect())) {
        WindowBounds = ClientRect;
        SavedPlacement = ClientRect;
    }
    // WindowProc's size branch waits for this handle, so the GUI is not resized while the window
    // is still being set up.
    WindowHandle = m_window.get();
    if (!FocusWindowHandle) FocusWindowHandle = m_window.get();
    return kOk;
}

// The later a step fails, the more its branch undoes: first Direct3D alone, then Shutdown before
// it, and after InitializeDevice the device objects before both. A step added here needs the
// undoing that fits its place.
Result CApplicationWindow::Create() {
    std::string error;
    // PresentCurrentFrame and ShowStartupPicture compare against this thread and draw nothing on
    // another.
    m_thread = std::this_thread::get_id();
    // A box closed over the window leaves its place unpainted until the next frame, which loading
    // may hold back for seconds.
    SetAfterMessageBoxFunction(+[] {
        if (CApplicationWindow* window = GetProcessWindow()) window->PresentCurrentFrame();
    });
    // Without a display there is nothing to create a device for.
    if (!win::Window::StartVideo(&error) || !win::Window::HasDisplay()) {
        // The flag keeps a second box from appearing when a fatal message has been shown already.
        if (!FatalMessageShown()) {
            SetFatalMessageShown(true);
            Warn(FrameworkErrorText(kD3DAppErrNoDirect3D));
            if (m_window) m_window->Send(win::kMsgClose);
        }
        return kD3DAppErrNoDirect3D;
    }
    Direct3D = g_direct3DFactory ? g_direct3DFactory() : gfx::Direct3D::CreateFromSystem();
    Enumeration.Direct3D = Direct3D;
    Enumeration.ConfirmDevice = &CD3DAppFramework::ConfirmDeviceCallback;
    Enumeration.AllowPerfHUD = AllowPerfHUD;
    if (Enumeration.Enumerate() < 0) {
        ReleaseDirect3D();
        return kGenericFailure;
    }
    if (!m_window && Failed(CreateMainWindow())) {
        ReleaseDirect3D();
        return kGenericFailure;
    }
    if (ChooseInitialSettings() < 0) {
        ReleaseDirect3D();
        return kGenericFailure;
    }
    StartEngineClock();
    if (OneTimeSceneInit() < 0) {
        Shutdown();
        ReleaseDirect3D();
        return kGenericFailure;
    }
    if (InitializeDevice() < 0) {
        DeleteDeviceObjects();
        Shutdown();
        ReleaseDirect3D();
        return kGenericFailure;
    }
    Pause(false);
    return kOk;
}

gfx::HRESULT CApplicationWindow::OneTimeSceneInit() {
    if (m_window) m_window->Send(win::kMsgPaint);
    InitDirectInput();
    if (Host) Host->OneTimeSceneInit();
    return 0;
}

Result CApplicationWindow::InitDirectInput() {
    DirectInput = true;
    Keyboard = CPlatformKeyboard::Get();
    Keyboard->Initialize();
    Mouse = CPlatformMouse::Get();
    Mouse->Window = m_window.get();
    Mouse->Exclusive = false;
    Mouse->Initialize();
    return kOk;
}

// The pointers are nulled after Uninitialize, so messages that still arrive find no input object
// and a second Shutdown has nothing to release here.
void CApplicationWindow::ReleaseInput() {
    if (Mouse) {
        Mouse->Uninitialize();
        Mouse = nullptr;
    }
    if (Keyboard) {
        Keyboard->Uninitialize();
        Keyboard = nullptr;
    }
    DirectInput = false;
}

void CApplicationWindow::UpdateInput(float elapsed) {
    if (Keyboard) Keyboard->RefreshKeyState();
    if (Mouse) {
        // Read before Update, because Update may end the capture; the change from captured to free
        // is what shows that a drag is over.
        const bool captured = Mouse->IsCaptured();
        Mouse->Update(elapsed);
        // The pointer messages of the drag went to no window; the window manager learns where the
        // pointer is now, as from a move.
        if (captured && !Mouse->IsCaptured()) DispatchPointerAfterDrag();
        MouseX = Mouse->PositionX;
        MouseY = Mouse->PositionY;
    }
    if (Cursor) Cursor->SetPosition(MouseX, MouseY);
}

// Makes up for the mouse moves that the window manager missed. There is no message to take the
// mask from, so it is built from the keyboard and button state with the same bits as MouseMask:
// Shift with the middle button gives 2 + 16 = 18.
void CApplicationWindow::DispatchPointerAfterDrag() {
    IGuiServices* gui = GetShellServices().gui;
    CBaseClass* manager = WindowManager();
    if (!gui || !manager || !gui->GetMouseCursor(manager)) return;
    const win::KeyboardState& keys = win::ThreadKeyboardState();
    uint32_t mask = 0;
    if (keys.IsDown(win::kVkControl)) mask |= 1;
    if (keys.IsDown(win::kVkShift)) mask |= 2;
    for (int b = 0; b < 3; ++b)
        if (Mouse->Buttons[b]) mask |= 4u << b;
    gui->DispatchMouseMove(manager, Mouse->PositionX, Mouse->PositionY, mask);
}

gfx::HRESULT CApplicationWindow::InitDeviceObjects() {
    // The device is published to the process and the renderer first, because the host creates its
    // device objects in the call below. A host failure posts a close and leaves out the cursor.
    SetProcessDevice(Device.get());
    if (IRendererServices* renderer = GetShellServices().renderer) renderer->SetDevice(Device.get());
    if (Host && Failed(Host->InitDeviceObjects())) {
        PostClose();
        return kGenericFailure;
    }
    if (Mouse) {
        // The window manager is made by the host's InitDeviceObjects, so the cursor can be handed
        // over only after it.
        Cursor = static_cast<CCursor*>(CCursor::CreateInstance());
        Cursor->Initialize();
        if (IGuiServices* gui = GetShellServices().gui)
            if (CBaseClass* manager = WindowManager()) gui->SetMouseCursor(manager, Cursor);
    }
    SkipPaint = false;
    return 0;
}

gfx::HRESULT CApplicationWindow::RestoreDeviceObjects(bool reset) {
    return Host ? Host->RestoreDeviceObjects(reset) : 0;
}

gfx::HRESULT CApplicationWindow::InvalidateDeviceObjects(bool reset) {
    return Host ? Host->InvalidateDeviceObjects(reset) : 0;
}

// The start-up texture and the cursor go first, then the host's objects, and the device is
// withdrawn last, so that objects can still reach it while they release. The process device is
// cleared only when it is this window's own.
gfx::HRESULT CApplicationWindow::DeleteDeviceObjects() {
    m_startupPicture.reset();
    if (Cursor) {
        CCursor* cursor = Cursor;
        Cursor = nullptr;
        cursor->Uninitialize();
    }
    if (Host) Host->DeleteDeviceObjects();
    if (GetProcessDevice() == Device.get()) {
        SetProcessDevice(nullptr);
        if (IRendererServices* renderer = GetShellServices().renderer) renderer->SetDevice(nullptr);
    }
    return 0;
}

// Runs from the close message, from failed starts in Create and from FinalCleanup, so it can run
// twice; ReleaseInput's null tests and the host's flag for the channel types allow for that.
void CApplicationWindow::Shutdown() {
    ReleaseInput();
    if (Host) Host->FinalCleanup();
    SaveWindowPlacement();
}

gfx::HRESULT CApplicationWindow::FinalCleanup() {
    Shutdown();
    return CD3DAppFramework::FinalCleanup();
}

CBaseClass* CApplicationWindow::WindowManager() const { return FindSingleton(GetSubsystemSingletons().windowManager); }

// Brings the GUI's root window and the renderer's base viewport to one size. Without a root window
// there is nothing to resize yet, and the viewport is left as it is too.
void CApplicationWindow::OnClientSizeChanged() {
    IGuiServices* gui = GetShellServices().gui;
    CBaseClass* manager = WindowManager();
    CBaseClass* root = (gui && manager) ? gui->GetRootWindow(manager) : nullptr;
    if (!root) return;
    // In full screen the window is the display mode's size; WindowBounds keeps the windowed place.
    const win::Rect r = Windowed ? ClientRect
                                 : win::Rect{0, 0, static_cast<int32_t>(PresentParameters.BackBufferWidth),
                                             static_cast<int32_t>(PresentParameters.BackBufferHeight)};
    gui->SetWindowSize(root, r.Width(), r.Height());
    if (IRendererServices* renderer = GetShellServices().renderer)
        if (CBaseClass* object = FindSingleton(GetSubsystemSingletons().renderer))
            renderer->UpdateBaseViewport(object, r.Width(), r.Height());
}

void CApplicationWindow::CheckDeviceCaps() {
    if (Caps.VertexShaderVersion < kVertexShader30 || Caps.PixelShaderVersion < kPixelShader30)
        FatalErrorExit(kShaderVersionText);
}

gfx::HRESULT CApplicationWindow::FrameMove() {
    // A fixed frame time stands for the clock's.
    if (FixedFrameTime > 0.0f) {
        // With 0.02 set, the third frame has the time 0.06, however long the frames really took.
        m_fixedAppTime += FixedFrameTime;
        Time = static_cast<float>(m_fixedAppTime);
        ElapsedTime = FixedFrameTime;
    }
    // The host reads AppTime in its own FrameMove, so it is set before that call.
    AppTime = Time;
    const float elapsed = win::FrameElapsed(ElapsedTime);
    UpdateInput(elapsed);
    return Host ? Host->FrameMove(elapsed) : 0;
}

gfx::HRESULT CApplicationWindow::Render() {
    if (Host) Host->Render();
    const ShellServices& services = GetShellServices();
    CBaseClass* renderer = services.renderer ? FindSingleton(GetSubsystemSingletons().renderer) : nullptr;
    if (renderer) services.renderer->SetInScene(renderer, true);
    // Nothing is drawn without a device or a started scene, yet the result is 0, because Run
    // closes the window on a negative one.
    if (!Device || Device->BeginScene() < 0) return 0;
    if (renderer) services.renderer->ClearDepth(renderer);
    // The program's own main view stands where the main viewport window would be, under the windows.
    if (services.mainView && !services.editor)
        if (CApplication* application = GetProcessApplication(); application && application->MainViewport)
            services.mainView->Render(application->MainViewport.Get(), ClientRect.Width(), ClientRect.Height());
    if (services.gui)
        if (CBaseClass* manager = WindowManager())
            if (CBaseClass* root = services.gui->GetRootWindow(manager)) services.gui->RenderWindow(root);
    if (renderer) services.renderer->SetInScene(renderer, false);
    Device->EndScene();
    return 0;
}

gfx::HRESULT CApplicationWindow::EndFrame() {
    if (Host) Host->EndFrame();
    m_limiter.SetLimit(FrameRateLimit);
    m_limiter.EndFrame(EngineClockInstance());
    return 0;
}

void CApplicationWindow::PostClose() {
    if (m_window && m_window->IsAlive()) m_window->Post(win::kMsgClose);
}

// Messages go first: a frame runs when no message was taken. Failures send the close message,
// which tears down inside WindowProc and posts the quit that ends the loop; an open modal window
// refuses the close, and the loop goes on. Without a window there is nothing to run, and the exit
// code is 0.
int32_t CApplicationWindow::Run() {
    if (!m_window) return 0;
    win::MessageLoop loop(*m_window, win::AcceleratorTable::Application());
    auto close = [this] {
        if (m_window) m_window->Send(win::kMsgClose);
    };
    while (!loop.QuitReceived()) {
        if (loop.Take(Active)) {
            loop.Process();
            continue;
        }
        // A lost device is tried about ten times a second instead of in a busy loop.
        if (DeviceLost) os::SleepMs(100);
        if (!Active) continue;
        if (DeviceLost) {
            if (!Device) {
                close();
                continue;
            }
            const gfx::HRESULT hr = Device->TestCooperativeLevel();
            if (hr == gfx::D3DERR_DEVICELOST) continue;
            if (hr == gfx::D3DERR_DEVICENOTRESET) {
                // The desktop's format may have changed while the device was lost, and a windowed
                // back buffer has to follow it.
                if (Windowed && Direct3D) {
                    gfx::D3DDISPLAYMODE mode{};
                    Direct3D->GetAdapterDisplayMode(DeviceSettings.AdapterOrdinal(), &mode);
                    DeviceSettings.WindowedGroup.DisplayMode = mode;
                    PresentParameters.BackBufferFormat = mode.Format;
                }
                // After a good reset the loop starts over, so messages get their turn before the
                // next frame.
                if (ResetDevice() >= 0) continue;
                close();
                continue;
            }
            if (hr < 0) {
                close();
                continue;
            }
            DeviceLost = false;
        }
        const float appTime = FrameTimer::GetAppTime();
        const float elapsed = FrameTimer::GetElapsedTime();
        // No time has passed since the last frame, so there is nothing to move and the loop goes
        // round again.
        if (elapsed == 0.0f) continue;
        Time = appTime;
        ElapsedTime = elapsed;
        if (FrameMove() < 0) {
            close();
            continue;
        }
        if (Render() < 0) {
            close();
            continue;
        }
        EndFrame();
        UpdateStats();
        // The loss is just noted here; the next rounds wait and reset the device.
        if (Device && Device->Present() == gfx::D3DERR_DEVICELOST) DeviceLost = true;
        const bool first = Device && !m_framePresented;
        m_framePresented = Device != nullptr;
        if (first) {
            // A real frame has replaced the start-up picture, so its texture is freed, and the
            // work queued with AfterFirstFrame runs now.
            FirstFramePresented();
            m_startupPicture.reset();
            if (CApplication* application = GetProcessApplication()) application->OnFirstFramePresented();
        }
    }
    return loop.ExitCode();
}

// BRISKO_FIRST_FRAME_PROBE names a file that receives, at the first presented frame, the wall-clock
// time in seconds since the epoch (for start-up measurements).
void CApplicationWindow::FirstFramePresented() {
    // ShowStartupPicture and Run both call this, and the flag lets the earlier call count, so with
    // a start-up picture the time is the picture's.
    if (m_probeWritten) return;
    m_probeWritten = true;
    const char* path = std::getenv("BRISKO_FIRST_FRAME_PROBE");
    if (!path || !*path) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (FILE* out = std::fopen(path, "w")) {
        // The fraction is padded to nine digits: 5 seconds and 42 nanoseconds give 5.000000042,
        // where an unpadded 42 would read as 0.42 seconds.
        std::fprintf(out, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
        std::fclose(out);
    }
}

void CApplicationWindow::PresentCurrentFrame() {
    // A box closed on another thread: the frame is drawn on the window's own.
    if (!Device || DeviceLost || std::this_thread::get_id() != m_thread) return;
    // Nothing drawn yet: the start-up picture, or black rather than whatever the back buffer holds.
    if (!m_framePresented) DrawStartupPicture();
    if (Device->Present() == gfx::D3DERR_DEVICELOST) DeviceLost = true;
}

bool CApplicationWindow::ShowStartupPicture(const CFilename& picture) {
    // The picture belongs to the time before the loop's first frame; false makes the caller warn.
    if (!Device || DeviceLost || m_framePresented || std::this_thread::get_id() != m_thread) return false;
    CFileSystem* files = CFileSystem::Get();
    std::unique_ptr<IDataStream> file = files ? files->OpenFile(picture, CFileSystem::kModeBinary) : nullptr;
    void* data = nullptr;
    size_t size = 0;
    if (!file || Failed(file->ReadAll(data, size)) || !data) return false;
    gfx::Ref<gfx::Texture> texture;
    const gfx::HRESULT hr = gfx::D3DXCreateTextureFromFileInMemoryEx(
        Device.get(), data, static_cast<uint32_t>(size), gfx::D3DX_DEFAULT_NONPOW2, gfx::D3DX_DEFAULT_NONPOW2, 1, 0,
        gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, gfx::D3DX_FILTER_NONE, gfx::D3DX_FILTER_NONE, 0, nullptr, nullptr,
        texture.put());
    // Freed before the result is tested, so a picture that fails to decode does not leak its data.
    file->FreeData(data);
    if (hr < 0 || !texture) return false;
    // Kept until the first real frame, because a message box closed meanwhile makes
    // PresentCurrentFrame draw it again.
    m_startupPicture = std::move(texture);
    DrawStartupPicture();
    if (Device->Present() == gfx::D3DERR_DEVICELOST) DeviceLost = true;
    else FirstFramePresented();
    return true;
}

// The callers have checked Device. Black goes down first, so a missing picture or surface leaves a
// black frame. The null rectangles stretch the whole picture over the whole back buffer, and its
// proportions are not kept: 1024 x 512 fills 1280 x 960.
void CApplicationWindow::DrawStartupPicture() {
    Device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    gfx::Ref<gfx::Surface> picture, backBuffer;
    if (!m_startupPicture || m_startupPicture->GetSurfaceLevel(0, picture.put()) < 0 ||
        Device->GetBackBuffer(backBuffer.put()) < 0 || !picture || !backBuffer)
        return;
    Device->StretchRect(picture.get(), nullptr, backBuffer.get(), nullptr, gfx::D3DTEXF_LINEAR);
}

void CApplicationWindow::DestroyMainWindow() {
    if (m_window) m_window->Destroy();
    m_window.reset();
    WindowHandle = nullptr;
    if (FocusWindowHandle) FocusWindowHandle = nullptr;
}

uint32_t CApplicationWindow::KeyMask() const {
    const win::KeyboardState& keys = win::ThreadKeyboardState();
    uint32_t mask = 0;
    if (keys.IsDown(win::kVkControl)) mask |= KEY_MODIFIER_Control;
    if (keys.IsDown(win::kVkMenu)) mask |= KEY_MODIFIER_Alt;
    if (keys.IsDown(win::kVkShift)) mask |= KEY_MODIFIER_Shift;
    return mask;
}

// Translates the message's own flags, so the mask fits the moment of the event: Control with the
// left button gives 1 + 4 = 5. Alt is not among them.
uint32_t CApplicationWindow::MouseMask(win::WParam wParam) const {
    uint32_t mask = 0;
    if (wParam & win::kMouseKeyControl) mask |= 1;
    if (wParam & win::kMouseKeyShift) mask |= 2;
    if (wParam & win::kMouseKeyLButton) mask |= 4;
    if (wParam & win::kMouseKeyRButton) mask |= 8;
    if (wParam & win::kMouseKeyMButton) mask |= 16;
    return mask;
}

// Goes from virtual key to scancode to the layout's characters. A key without a scancode gives
// none; a key may give several bytes, and each goes to OnChar.
void CApplicationWindow::TranslateCharacters(uint8_t virtualKey) {
    if (!Keyboard) return;
    const win::KeyboardLayout& layout = win::CurrentKeyboardLayout();
    const int scancode = win::MapVirtualKeyToScancode(virtualKey, layout);
    if (scancode == 0) return;
    const std::string characters =
        win::KeyToCharacters(virtualKey, scancode, win::ThreadKeyboardState().Table().data(), layout);
    for (char c : characters) Keyboard->OnChar(static_cast<uint8_t>(c));
}

// Branches that break go on to FrameworkWindowProc at the end; branches that return keep the
// message from it. Until the process window is known, the window's default handling applies.
win::LParam CApplicationWindow::WindowProc(win::Window& window, uint32_t message, win::WParam wParam,
                                           win::LParam lParam) {
    if (!GetProcessWindow()) return window.DefaultProc(message, wParam, lParam);
    IGuiServices* gui = GetShellServices().gui;
    CBaseClass* manager = WindowManager();
    CBaseClass* mouseCursor = (gui && manager) ? gui->GetMouseCursor(manager) : nullptr;
    // Signed: a captured drag left of or above the window gives negative positions.
    const int32_t x = win::XFromLParam(lParam);
    const int32_t y = win::YFromLParam(lParam);
    // Also false without a mouse, so the branches below may use Mouse after testing this alone.
    const bool mouseFree = Mouse && !Mouse->IsCaptured();

    switch (message) {
    case win::kMsgSize:
        if (WindowHandle && Windowed) {
            WindowStyleBits = window.Style();
            OnClientSizeChanged();
        }
        break;
    case win::kMsgPaint:
        // Before the loop's first frame nothing would show what a paint draws: the loop draws it.
        if (!SkipPaint && m_framePresented) Render();
        else if (m_startupPicture) PresentCurrentFrame();
        break;
    case win::kMsgClose:
        // A modal window has to be answered first; returning here refuses the close.
        if (gui && manager && gui->GetModalWindow(manager)) return 1;
        // Device objects go while input and the host's longer-lived singletons still exist;
        // Shutdown releases those. The quit comes last and carries the exit code 0 that Run
        // returns.
        DeleteDeviceObjects();
        Shutdown();
        win::MessageQueue::Instance().PostQuit(0);
        break;
    case win::kMsgEraseBackground:
        return 1;
    case win::kMsgPowerBroadcast:
        if (wParam == win::kPowerQuerySuspend || wParam == win::kPowerResumeSuspend) return 1;
        break;
    case win::kMsgKeyDown:
    case win::kMsgSysKeyDown:
        if (Keyboard) {
            const uint32_t vk = static_cast<uint32_t>(wParam & 0xFF);
            // The previous-state bit is set for auto-repeat, so a held key gives one OnKeyDown and
            // then repeats.
            if ((static_cast<uint64_t>(lParam) & win::kKeyPreviousStateBit) == 0) Keyboard->OnKeyDown(vk, KeyMask());
            else Keyboard->OnKeyRepeat(vk, KeyMask());
        }
        TranslateCharacters(static_cast<uint8_t>(wParam & 0xFF));
        break;
    case win::kMsgKeyUp:
    case win::kMsgSysKeyUp:
        if (Keyboard) Keyboard->OnKeyUp(static_cast<uint32_t>(wParam & 0xFF), KeyMask());
        break;
    case win::kMsgSysCommand:
        // The system uses the low four bits itself, hence the mask. Swallowing the key-menu
        // command keeps Alt or F10 from opening the window menu.
        if ((wParam & 0xFFF0) == win::kSysCommandKeyMenu) return 1;
        break;
    case win::kMsgCommand:
        if (win::LowWord(wParam) == kCommandExit) {
            window.Send(win::kMsgClose);
            return 0;
        }
        break;
    case win::kMsgMouseMove:
        // During start-up the window manager exists before it has a cursor; moves in that time are
        // not dispatched.
        if (manager && !mouseCursor) break;
        // While a drag has captured the mouse, UpdateInput follows the pointer, and
        // DispatchPointerAfterDrag catches up at its end.
        if (mouseFree) {
            if (gui && manager) gui->DispatchMouseMove(manager, x, y, MouseMask(wParam));
            Mouse->SetPosition(x, y);
        }
        win::SetCursorVisible(false);
        break;
    case win::kMsgLButtonDown:
    case win::kMsgRButtonDown:
    case win::kMsgMButtonDown:
    case win::kMsgLButtonUp:
    case win::kMsgRButtonUp:
    case win::kMsgMButtonUp:
    case win::kMsgLButtonDblClk:
    case win::kMsgRButtonDblClk:
    case win::kMsgMButtonDblClk: {
        if (!manager || !mouseCursor) break;
        // The constants run down, up, double-click for the left button, then for the right, then
        // for the middle. The right button's release has offset 4: 4 / 3 gives button 1 and 4 % 3
        // gives event 1.
        const uint32_t offset = message - win::kMsgLButtonDown;   // three messages per button
        const int32_t button = static_cast<int32_t>(offset / 3);
        const auto event = static_cast<IGuiServices::MouseEvent>(offset % 3);
        if (mouseFree) {
            // Holds the pressed button just while the press is dispatched, so code called from
            // there can tell which one it is.
            if (event != IGuiServices::kButtonUp) Mouse->PressMessageButton = button;
            gui->DispatchMouseButton(manager, event, x, y, button, MouseMask(wParam));
            Mouse->PressMessageButton = -1;
            Mouse->SetPosition(x, y);
        }
        win::SetCursorVisible(false);
        break;
    }
    case win::kMsgMouseWheel:
        if (!manager || !mouseCursor) break;
        if (mouseFree) {
            // The wheel goes to the focus window, not to the one under the pointer, and a disabled
            // window gets nothing.
            CBaseClass* focus = gui->GetFocusWindow(manager);
            if (focus && gui->IsWindowEnabled(focus))
                gui->OnMouseWheel(focus, win::WheelDeltaFromWParam(wParam) / win::kWheelDelta, MouseMask(wParam));
        }
        win::SetCursorVisible(false);
        break;
    default:
        break;
    }
    return FrameworkWindowProc(window, message, wParam, lParam);
}

}  // namespace brisko
