#pragma once
// The one application object: owns the engine singletons and creates them in a fixed order,
// builds the scene roots and the desktop window, creates the game by name, loads the start-up
// packages and carries the per-frame hooks the window calls.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/CGameStartupPolicy.h"
#include "shell/IApplicationHost.h"
#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/ClassMacros.h"

namespace brisko {

class CApplicationSettings;
class CApplicationWindow;
class CDisplay;
class CGame;
class IGameStartupPolicy;

class CApplication : public CBaseClass, public IApplicationHost {
    BRISKO_REFLECTED_CLASS(CApplication, CBaseClass)
public:
    CApplication() { BRISKO_CONSTRUCT_CLASS(); }
    ~CApplication() override;

    // The start-up policy Initialize takes; without one it makes the game's own policy.
    using PolicyFactory = std::unique_ptr<IGameStartupPolicy> (*)();
    static void SetPolicyFactory(PolicyFactory factory);

    Result Initialize() override;
    Result Uninitialize() override;

    // IApplicationHost
    Result FrameMove(float elapsed) override;
    Result Render() override;
    Result EndFrame() override;
    Result OneTimeSceneInit() override;
    Result FinalCleanup() override;
    Result InitDeviceObjects() override;
    Result InvalidateDeviceObjects(bool reset) override;
    Result RestoreDeviceObjects(bool reset) override;
    Result DeleteDeviceObjects() override;
    CBaseClass* GetEditionInterface() override { return EditionInterface.Get(); }
    CApplicationSettings* GetSettings() override { return Settings; }

    // Verifies one data archive against its integrity list (a data-relative name).
    Result VerifyPackageFile(const std::string& integrityListName);
    Result RegisterRenderOptions();
    Result CreateGame();
    // Fails, with the window's error record set, when the list loads nothing.
    Result LoadStartupPackages();
    void ShowStartupPicture();
    CBaseClass* CreateDesktopWindow();
    void UpdateFpsText();
    // Ends the program: sets ExitRequested and posts a close to the main window.
    void RequestExit();
    // Start-up work the first frame does not show: it runs once that frame has been presented (at
    // once when it already has).
    void AfterFirstFrame(std::function<void()> work);
    // The window's call when it has presented its first frame.
    void OnFirstFramePresented();

    IGameStartupPolicy* GetStartupPolicy() const { return StartupPolicy.get(); }
    CApplicationWindow* GetWindow() const { return Window; }
    CGame* GetGame() const;
    const std::string& GetConfigFileName() const { return ConfigFileName; }
    bool IsExitRequested() const { return ExitRequested; }
    float GetFps() const { return Fps; }
    const std::string& GetFpsText() const { return FpsText; }

    // Members in their declared order; pointers other than the owned ones are not owning.
    CApplicationWindow* Window = nullptr;   // owned
    CApplicationSettings* Settings = nullptr;   // owned
    // References clear themselves when their object goes by another road.
    CObjectRef DesktopWindow;
    CObjectRef SceneGraph;
    CObjectRef SceneRoot2D;
    CObjectRef SceneRoot3D;
    std::unique_ptr<IGameStartupPolicy> StartupPolicy;
    CObjectRef Game;
    CObjectRef EditionInterface;
    std::string ConfigFileName;
    float Fps = 0.0f;
    std::string FpsText;
    CObjectRef MainViewport;
    CDisplay* Display = nullptr;
    bool ExitRequested = false;

    // The start-up list's stand-in when the list itself is missing: its data-relative path with
    // the extension "lsb", in the Platform folder.
    static CFilename StartupListFallback(const CFilename& list);

private:
    bool m_channelTypesRegistered = false;
    bool m_firstFramePresented = false;
    bool m_startupInterrupted = false;   // a request to end came while the start-up packages loaded
    std::vector<std::function<void()>> m_afterFirstFrame;
    // Frames counted since the last frames-per-second figure, and when that came.
    int32_t m_fpsFrames = 0;
    double m_fpsLastReport = 0.0;
};

// The times the application published with the last frame (the renderer gets them too).
float GetShellApplicationTime();
float GetShellFrameTime();

}  // namespace brisko
