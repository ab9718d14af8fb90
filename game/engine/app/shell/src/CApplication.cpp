/*
 * Builds the engine around one window and one game, and takes it down again. Initialize makes the
 * settings, the file system and the window object; the window then calls back through the stages
 * of its device's life: OneTimeSceneInit, InitDeviceObjects, the per-frame FrameMove, Render and
 * EndFrame, then DeleteDeviceObjects and FinalCleanup. InitDeviceObjects does the bulk of the
 * start-up: engine singletons, scene graph, game and start-up packages. Renderer, GUI, scene and
 * editor are reached through a service table whose entries may be null, so they are tested before
 * use. Errors for the user are left in the window with SetError.
 */
#include "shell/CApplication.h"

#include <cstdio>
#include <string>

#include "app/CApplicationSettings.h"
#include "shell/CApplicationWindow.h"
#include "app/CDisplay.h"
#include "shell/CGame.h"
#include "shell/CGameStartupPolicy.h"
#include "shell/CMyCheckSceneGame.h"
#include "shell/CMyGame.h"
#include "app/EngineClock.h"
#include "shell/EngineSingletons.h"
#include "shell/ProcessState.h"
#include "sound/CSoundEngine.h"
#include "shell/ShellServices.h"
#include "core/CFileIntegrityChecker.h"
#include "core/CFileSystem.h"
#include "core/CObjectIdTable.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "platform/window/MessageQueue.h"

namespace brisko {

namespace {
// Null means that Initialize builds a plain CGameStartupPolicy. A factory has to be set before
// Initialize, the one place that reads it.
CApplication::PolicyFactory g_policyFactory = nullptr;
float g_applicationTime = 0.0f;
float g_frameTime = 0.0f;

constexpr const char* kCannotCreateGame = "Cannot create game.";
}  // namespace

float GetShellApplicationTime() { return g_applicationTime; }
float GetShellFrameTime() { return g_frameTime; }

BRISKO_IMPLEMENT_CLASS(CApplication, CBaseClass, true)
void CApplication::RegisterProperties(CClassInfo*) {}

CApplication::~CApplication() = default;

void CApplication::SetPolicyFactory(PolicyFactory factory) { g_policyFactory = factory; }

// CreateGame puts nothing but CGame objects into this reference, which is what makes the cast
// valid. It is null before CreateGame and after DeleteDeviceObjects.
CGame* CApplication::GetGame() const { return static_cast<CGame*>(Game.Get()); }

Result CApplication::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    WarnMissingServices();
    WarnMissingSingletons();
    StartupPolicy = g_policyFactory ? g_policyFactory() : std::make_unique<CGameStartupPolicy>();
    // The display object must exist before the window reads its configuration: LoadConfigFile
    // looks it up by name to settle the full-screen mode.
    Display = static_cast<CDisplay*>(CreateAndInitializeSingleton("CDisplay"));
    CreateAndInitializeSingleton("CDependencyManager");
    Settings = static_cast<CApplicationSettings*>(CApplicationSettings::CreateInstance());
    Settings->Initialize();
    ConfigFileName = StartupPolicy->GetConfigFileName(*Settings);
    Settings->SetGameName(StartupPolicy->GetGameName());
    // The window copies the Settings pointer in its constructor, so Settings has to be made first.
    Window = new CApplicationWindow(this);
    Window->Policy = StartupPolicy.get();
    CreateAndInitializeSingleton("CFileSystem");
    GetOrCreateSingleton("CDirectoryBrowsing");
    CBaseClass* loaderContext = CreateAndInitializeSingleton(GetSubsystemSingletons().assetLoaderContext);
    if (IRendererServices* renderer = GetShellServices().renderer; renderer && loaderContext)
        renderer->SetAssetLoaderVerbosity(loaderContext, 2);
    StartupPolicy->SetDefaultDataDirectory();
    StartupPolicy->InstallPackageDecoder(GetProcessPackageDecoder());
    return kOk;
}

Result CApplication::Uninitialize() {
    StartupPolicy.reset();
    // The window goes before Settings because it holds a plain pointer to them.
    delete Window;
    Window = nullptr;
    if (Settings) {
        Settings->Uninitialize();
        Settings = nullptr;
    }
    ReleaseSingleton("CDisplay");
    Display = nullptr;
    ReleaseSingleton("CFileSystem");
    ReleaseSingleton(GetSubsystemSingletons().assetLoaderContext);
    ReleaseSingleton("CDependencyManager");
    // Made in Initialize but released by FinalCleanup, which never runs when the start-up
    // stops before the window.
    ReleaseSingleton("CDirectoryBrowsing");
    return CBaseClass::Uninitialize();
}

Result CApplication::OneTimeSceneInit() {
    CreateAndInitializeSingleton("CProfiler");
    CreateAndInitializeSingleton(GetSubsystemSingletons().platform);
    CreateAndInitializeSingleton(GetSubsystemSingletons().assetDictionary);
    if (ISceneServices* scene = GetShellServices().scene) {
        scene->RegisterAnimationChannelTypes();
        // Remembers that the types were registered, so that FinalCleanup unregisters them once
        // even when it is called twice.
        m_channelTypesRegistered = true;
    }
    return kOk;
}

// Runs with the device in place, and its order carries dependencies: the scene graph and the
// editor come before the game because CreateGame links them to it, and the packages come after the
// game. It fails when the policy refuses the start, when the game fails to initialise, when the
// start-up list yields nothing or when the effects cannot draw; the window then posts its own
// close.
Result CApplication::InitDeviceObjects() {
    const ShellServices& services = GetShellServices();
    const SubsystemSingletons& singletons = GetSubsystemSingletons();
    std::string message = kCannotCreateGame;
    if (!StartupPolicy->IsGameStartupReady(message)) {
        if (Window) Window->SetError(message);
        return kGenericFailure;
    }
    StartupPolicy->OnCreate();
    // The engine's objects, the game and the start-up packages create the effects: those that fail
    // make one report.
    GatherWarnings();
    // Gathering and the effect report stay open from here until TakeGatheredWarnings and
    // CloseEffectReport. There is no return in between, and a new one would have to close both.
    if (services.renderer) services.renderer->OpenEffectReport();

    CreateAndInitializeSingleton(singletons.textureLoader);
    ShowStartupPicture();
    CBaseClass* hud = CreateAndInitializeSingleton(singletons.hudManager);
    if (hud && services.gui)
        services.gui->SetUserInterfacePercentages(hud, Settings->GetUserInterfaceWidthScreenPercentage(),
                                                  Settings->GetUserInterfaceHeightScreenPercentage());
    CreateAndInitializeSingleton(singletons.particleEngine);
    CreateAndInitializeSingleton("CPackageManager");
    CreateAndInitializeSingleton(singletons.renderStates);
    CreateAndInitializeSingleton(singletons.drawPrimitives);
    CreateAndInitializeSingleton(singletons.renderer);
    CreateAndInitializeSingleton(singletons.actionsManager);
    CBaseClass* windowManager = CreateAndInitializeSingleton(singletons.windowManager);

    // The desktop takes the client area's size, so it covers the whole window; later size changes
    // reach it through the window's OnClientSizeChanged.
    DesktopWindow.Set(CreateDesktopWindow());
    if (services.gui && windowManager && DesktopWindow) {
        services.gui->SetRootWindow(windowManager, DesktopWindow.Get());
        services.gui->SetFocusWindow(windowManager, DesktopWindow.Get());
        services.gui->ClearHoveredWindow(windowManager);
    }

    if (ISceneServices* scene = services.scene) {
        SceneGraph.Set(scene->CreateSceneGraph());
        if (CBaseClass* graph = SceneGraph.Get()) {
            graph->SetName("ApplicationSceneGraph");
            CBaseClass* root = scene->GetRoot(graph);
            if (root) {
                root->SetName("GameRoot");
                root->SetId("ID_SCENEGRAPH_ROOT");
            }
            SceneRoot2D.Set(scene->CreateSceneRoot2D());
            if (CBaseClass* r2 = SceneRoot2D.Get()) {
                r2->SetName("SceneRoot2D");
                r2->SetId("ID_SCENE_ROOT_2D");
                if (root) scene->AddChild(root, r2);
            }
            SceneRoot3D.Set(scene->CreateSceneRoot3D());
            if (CBaseClass* r3 = SceneRoot3D.Get()) {
                r3->SetName("SceneRoot3D");
                r3->SetId("ID_SCENE_ROOT_3D");
                if (root) scene->AddChild(root, r3);
            }
        }
    }

    EditionInterface.Set(GetOrCreateSingleton(singletons.editionInterface));
    if (CBaseClass* edition = EditionInterface.Get()) {
        if (services.editor) services.editor->SetSceneGraph(edition, SceneGraph.Get());
        // GetOrCreateSingleton can return an editor that is initialised already, hence the test.
        // The scene graph is set first, so that Initialize finds it in place.
        if (!edition->IsInitialized()) edition->Initialize();
        if (services.editor) {
            services.editor->SetRunGameOnStartup(edition, Settings->GetRunGameOnStartup());
            services.editor->SetSettings(edition, Settings);
        }
    }

    Result loaded = RegisterRenderOptions();
    if (Succeeded(loaded)) loaded = LoadStartupPackages();
    // One box for the start-up's warnings, or the end when no effect can draw.
    const std::vector<std::string> warnings = TakeGatheredWarnings();
    // Stays true without a renderer service, so a missing renderer does not count as effects that
    // cannot draw.
    bool drawable = true;
    const std::string effects = services.renderer ? services.renderer->CloseEffectReport(drawable) : std::string();
    // Asked to end while loading: the loop takes the request before any frame.
    if (m_startupInterrupted) return kOk;
    if (!drawable && Succeeded(loaded)) {
        if (Window) Window->SetError(effects);
        loaded = kGenericFailure;
    }
    if (Succeeded(loaded)) {
        ShowGatheredWarnings(warnings);
    } else {
        // The error's box comes at once and lists the warnings it does not name already.
        if (Window && Window->HasError)
            for (const std::string& w : warnings)
                if (Window->ErrorText.find(w) == std::string::npos) Window->ErrorText += "\n" + w;
        return kGenericFailure;
    }

    if (CBaseClass* edition = EditionInterface.Get(); edition && services.editor) {
        // The editor's viewport comes first; the program's own main view is the fallback when
        // there is none.
        MainViewport.Set(services.editor->CreateMainViewport(edition));
        if (MainViewport && services.gui && !services.editor->StartsOnWorkspace(edition))
            services.gui->MaximizeViewport(MainViewport.Get());
    }
    if (!MainViewport && services.mainView && Window)
        MainViewport.Set(services.mainView->CreateMainView(GetGame(), DesktopWindow.Get(), Window->ClientRect.Width(),
                                                           Window->ClientRect.Height()));
    if (CGame* game = GetGame()) game->OnStartupComplete();
    return kOk;
}

Result CApplication::RegisterRenderOptions() {
    Settings->RegisterOption("DoRendering", true);
    Settings->RegisterOption("DoMultipleRendering", false);
    Settings->RegisterOption("DoForcedClear", false);
    const Result r = CreateGame();
    if (Succeeded(r)) GetGame()->OnCreated();
    return r;
}

Result CApplication::CreateGame() {
    const std::string& name = Settings->GetGameName();
    CGame* game = nullptr;
    if (name == "MY_GAME") {
        game = static_cast<CGame*>(CMyGame::CreateInstance());
    } else if (name == "MY_CHECK_SCENE_GAME") {
        game = static_cast<CGame*>(CMyCheckSceneGame::CreateInstance());
    } else {
        // Names other than the two built-in ones are the policy's to resolve. Null from it falls
        // through to a plain CGame below.
        game = StartupPolicy->CreateGame(name);
    }
    if (!game) game = static_cast<CGame*>(CGame::CreateInstance());

    Game.Set(game);
    // The links are made before Initialize, so that the game can reach its scene graph and
    // application from there.
    game->SetActiveSceneGraph(SceneGraph.Get());
    game->SetApplication(this);
    const ShellServices& services = GetShellServices();
    if (services.editor && EditionInterface) services.editor->SetGame(EditionInterface.Get(), game);

    // A game that fails to initialise stays linked, so the device teardown releases it.
    if (Failed(game->Initialize())) return kGenericFailure;
    game->SetId("ID_GAME");
    game->SetShowLogo(Settings->GetShowLogo());
    return kOk;
}

// A game that runs at start-up shows its first screen's picture (the ini's "StartupPicture", a data
// file) while the rest loads.
void CApplication::ShowStartupPicture() {
    const std::string picture = Settings->GetStringOption("StartupPicture");
    // A run that does not start the game at once shows no picture, and that is not an error; a
    // named picture that fails to show gives a warning.
    if (picture.empty() || !Settings->GetRunGameOnStartup() || !Window) return;
    const CFilename name = MakeFilename(picture, kFolderData);
    if (!Window->ShowStartupPicture(name)) Warn(("The start-up picture \"" + picture + "\" cannot be shown.").c_str());
}

// Gives the platform folder's counterpart of a start-up list: the relative path stays and the
// extension becomes lsb. For example, levels/start.txt turns into levels/start.lsb in that folder.
// LoadStartupPackages and the window's CheckDataDirectory share it, so the early check and the
// loading look for the same two files.
CFilename CApplication::StartupListFallback(const CFilename& list) {
    CFilename name = list;
    ReplaceExtension(name, "lsb");
    return MakeFilename(name.GetRelativePath(), kFolderPlatform);
}

// Work handed in after the first frame runs at once, on the caller's stack; earlier work is queued
// in the order it came. An empty function is dropped, because calling one would throw.
void CApplication::AfterFirstFrame(std::function<void()> work) {
    if (!work) return;
    if (m_firstFramePresented) work();
    else m_afterFirstFrame.push_back(std::move(work));
}

void CApplication::OnFirstFramePresented() {
    if (m_firstFramePresented) return;
    // The flag is set and the queue swapped out before the work runs: a job that calls
    // AfterFirstFrame then has its new work run at once, instead of growing the vector that is
    // being walked. Later calls return at the flag.
    m_firstFramePresented = true;
    std::vector<std::function<void()>> due;
    due.swap(m_afterFirstFrame);
    for (auto& work : due) work();
}

Result CApplication::LoadStartupPackages() {
    const CFilename& list = Settings->GetStartupPackageList();
    if (list.GetFullPath().empty()) return kOk;
    CFilename name = list;
    if (!CFileSystem::Get()->FileExists(name)) name = StartupListFallback(list);
    CPackageManager* packages = CPackageManager::Get();
    // A termination signal or the close button while the packages load ends the start-up there.
    packages->SetStartupInterruption([] { return win::MessageQueue::CloseRequestPending(); });
    const Result loaded = packages->LoadStartupList(name);
    // The check is taken away again, so that it does not cut short packages loaded later, while
    // the game runs.
    packages->SetStartupInterruption(nullptr);
    // InitDeviceObjects reads this flag and reports success, so that the message loop starts and
    // takes the close request.
    m_startupInterrupted = loaded == kErrInterrupted;
    // kErrInvalidFile is the one result that stops the start-up; for the others, interruption
    // included, this call succeeds.
    if (loaded != kErrInvalidFile) return kOk;
    // Nothing to start with: the game would run on an empty scene for ever.
    if (Window)
        Window->SetError("The start-up list \"" + list.GetRelativePath() + "\" names nothing that can be loaded.");
    return kGenericFailure;
}

CBaseClass* CApplication::CreateDesktopWindow() {
    IGuiServices* gui = GetShellServices().gui;
    if (!gui) return nullptr;
    int32_t width = 0, height = 0;
    if (Window) {
        width = Window->ClientRect.Width();
        height = Window->ClientRect.Height();
    }
    return gui->CreateWindow("DesktopWindow", 0, 0, width, height);
}

Result CApplication::VerifyPackageFile(const std::string& integrityListName) {
    auto* checker = static_cast<CFileIntegrityChecker*>(CFileIntegrityChecker::CreateInstance());
    checker->Initialize();
    checker->SetIntegrityFileName(integrityListName);
    checker->SetIntegrityFilePath(CFilename::GetDataDirectory());
    const Result r = checker->CheckFiles();
    checker->Uninitialize();
    return r;
}

Result CApplication::FrameMove(float elapsed) {
    // The window sets AppTime just before it calls here, so this is the present frame's time; it
    // is 0 without a window.
    g_applicationTime = Window ? Window->AppTime : 0.0f;
    g_frameTime = elapsed;
    if (IRendererServices* renderer = GetShellServices().renderer)
        renderer->PublishFrameTimes(g_applicationTime, g_frameTime);
    if (CGame* game = GetGame()) game->Update(elapsed);
    // Sound fades run on frame time, once a frame.
    if (CSoundEngine* sound = CSoundEngine::Get()) sound->UpdateFades(elapsed);
    const ShellServices& services = GetShellServices();
    if (services.editor && EditionInterface) services.editor->Update(EditionInterface.Get(), elapsed);
    else if (services.mainView && MainViewport) services.mainView->Update(MainViewport.Get(), GetGame(), elapsed);
    if (services.gui) {
        if (CBaseClass* manager = FindSingleton(GetSubsystemSingletons().windowManager))
            if (CBaseClass* root = services.gui->GetRootWindow(manager)) services.gui->UpdateWindow(root, elapsed);
    }
    return kOk;
}

Result CApplication::EndFrame() {
    if (CGame* game = GetGame()) game->EndFrame();
    return kOk;
}

Result CApplication::Render() {
    // The window calls this before BeginScene, so objects waiting for their device resources get
    // them before drawing starts.
    CBaseClass::CreatePendingDeviceObjects();
    UpdateFpsText();
    return kOk;
}

// Counts a frame per call and works out a new rate once more than a second has passed: 61 frames
// in 1.02 seconds give "59.80 fps". The text is passed on at each call, so the old figure stays on
// show between reports.
void CApplication::UpdateFpsText() {
    ++m_fpsFrames;
    const double now = GetEngineSeconds();
    const double interval = now - m_fpsLastReport;
    if (interval > 1.0) {
        Fps = static_cast<float>(m_fpsFrames / interval);
        m_fpsFrames = 0;
        m_fpsLastReport = now;
        char text[64];
        std::snprintf(text, sizeof text, "%.02f fps", Fps);
        FpsText = text;
    }
    const ShellServices& services = GetShellServices();
    if (services.editor && EditionInterface) services.editor->ShowStatusText(EditionInterface.Get(), FpsText);
    if (services.renderer)
        if (CBaseClass* renderer = FindSingleton(GetSubsystemSingletons().renderer))
            services.renderer->SetStatisticsText(renderer, FpsText);
}

Result CApplication::RestoreDeviceObjects(bool reset) {
    // A reset device has lost its render states, so they are set up again before the objects are
    // created.
    if (IRendererServices* renderer = GetShellServices().renderer)
        renderer->ResetRenderStates(FindSingleton(GetSubsystemSingletons().renderStates));
    CBaseClass::CreateAllDeviceObjects(reset);
    return kOk;
}

Result CApplication::InvalidateDeviceObjects(bool reset) {
    CBaseClass::ReleaseAllDeviceObjects(reset);
    return kOk;
}

// Undoes InitDeviceObjects. The game is stopped first; then go the view that may use it, the
// packages, the game itself, the scene and last the engine singletons they were built on.
// References may be empty after a partial start-up, so they are tested before their objects are
// uninitialised.
Result CApplication::DeleteDeviceObjects() {
    if (CGame* game = GetGame()) game->Stop();
    // The main view may point at the game: it goes before the game does.
    if (CBaseClass* view = MainViewport.Get()) {
        // The reference is emptied before Uninitialize, here and below, so that nobody reaches a
        // dying object through it.
        MainViewport.Reset();
        view->Uninitialize();
    }
    if (GetGame()) {
        if (CPackageManager* packages = CPackageManager::Instance()) packages->UnloadAllPackages();
        // Read again, since unloading the packages may have emptied the reference.
        if (CGame* still = GetGame()) {
            still->OnPackagesUnloaded();
            Game.Reset();
            still->Uninitialize();
        }
    }
    for (CObjectRef* ref : {&SceneRoot2D, &SceneRoot3D, &SceneGraph}) {
        CBaseClass* object = ref->Get();
        ref->Reset();
        if (object) object->Uninitialize();
    }
    EditionInterface.Reset();
    const SubsystemSingletons& singletons = GetSubsystemSingletons();
    ReleaseSingleton(singletons.editionInterface);
    if (CBaseClass* desktop = DesktopWindow.Get()) {
        DesktopWindow.Reset();
        desktop->Uninitialize();
    }
    for (const std::string& name :
         {singletons.windowManager, singletons.textureLoader, singletons.hudManager, singletons.renderStates,
          singletons.renderer, singletons.drawPrimitives, std::string("CPackageManager"), singletons.particleEngine,
          singletons.actionsManager})
        ReleaseSingleton(name);
    return kOk;
}

Result CApplication::FinalCleanup() {
    if (m_channelTypesRegistered) {
        if (ISceneServices* scene = GetShellServices().scene) scene->UnregisterAnimationChannelTypes();
        m_channelTypesRegistered = false;
    }
    const SubsystemSingletons& singletons = GetSubsystemSingletons();
    for (const std::string& name :
         {std::string("CDirectoryBrowsing"), singletons.assetDictionary, singletons.platform, std::string("CProfiler")})
        ReleaseSingleton(name);
    // The id table is emptied after the releases above, so that ids of objects released there do
    // not linger.
    CObjectIdTable::Global().Clear();
    return kOk;
}

void CApplication::RequestExit() {
    // The close is posted rather than run here, so the caller's own frame or message ends before
    // the teardown releases the objects it works with.
    ExitRequested = true;
    if (Window) Window->PostClose();
}

}  // namespace brisko
