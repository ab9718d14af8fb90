/*
 * Sets up, runs and shuts down the whole game object: tracking devices, managers, scene staging,
 * boards and the links between them. Initialize registers the options first, since each later step
 * asks them whether to run, and OnStartupComplete finishes the work that needs the linked boards.
 * Update advances the devices and managers and reacts to sensor trouble, while RenderOverlay draws
 * the current board and its surroundings. Keys and commands act according to m_flowState, which
 * records the screen the game is on. Uninitialize takes things down with the boards and nodes
 * first and the singletons last.
 */
#include "wallgame/CQuillmoorGame.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "shell/CApplicationWindow.h"
#include "sound/CSoundEngine.h"
#include "shell/EngineSingletons.h"
#include "boards/CBoard.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "hud/CHudBitmap.h"
#include "pipeline/CViewport.h"
#include "render/CRenderer.h"
#include "scene/CCamera.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneNode.h"
#include "wall/CAvatarManager.h"
#include "wall/CCalibrationHelper.h"
#include "wall/CFirstRunManager.h"
#include "wall/CGameAvatar.h"
#include "wall/CHighScoreManager.h"
#include "wall/CLevelData.h"
#include "wall/WallLinks.h"
#include "wall/WallTracking.h"
#include "wallgame/CBoardManager.h"
#include "wallgame/CBoardScene.h"
#include "wallgame/CLanguageManager.h"
#include "wallgame/GameBoards.h"
#include "wallgame/GameStateProbe.h"
#include "GameLinks.h"
#include "wallobjects/WallShapes.h"
#include "widgets/CMenuManager.h"
#include "widgets/CScoreVisualText.h"
#include "core/BridgePaths.h"

namespace brisko {

namespace {

// Optional and not owned here. Every use checks for null, so the game runs without diagnostics
// installed.
IGameDiagnostics* g_diagnostics = nullptr;

struct OptionDefault {
    const char* name;
    bool value;
    // When true, RegisterOptions locks the option before registering it, so the lock is already in
    // place when the default arrives.
    bool lockedFirst;
};
constexpr OptionDefault kOptions[] = {
    {"DoLevelUpdate", true, false},
    {"DoAvatarRendering", true, true},
    {"DoUlvoUpdate", true, false},
    {"DoMusic", true, false},
    {"InitializeVYR", true, false},
    {"InitializeFMod", true, false},
    {"DoBatchRenderOptimization", true, false},
    {"BackgroundRemoval", false, false},
    {"SetClippingPlanes", true, false},
    {"DoRegisterUlvoEvents", true, false},
    {"SupportOcclusionInLevel", false, false},
    {"SupportOcclusion", false, false},
    {"BackgroundCalibrationFirst", true, false},
    {"FloorCalibration", true, false},
    {"ContinuousCalibration", true, false},
    {"UlvoServerFix", false, true},
    {"MinimumMenu", true, true},
    {"UseCameraRgb", true, true},
    {"DoFPSTest", false, true},
    {"SynchronousUlvo", false, true},
};

// Staging nodes made by the game, in the order they are appended under the level staging.
struct StagingNode {
    // The property name also becomes the node's name, and BuildStaging uses it to find the
    // property that receives the node.
    const char* property;
    const char* id;
};
constexpr StagingNode kStagingChildren[] = {
    {"FirstScene", "ID_FIRST_SCENE"},         {"LevelScene", "ID_LEVEL_SCENE"},
    {"BackgroundScene", "ID_BACKGROUND_SCENE"}, {"PathNode", "ID_PATH_NODE"},
    {"EffectScene", "ID_EFFECT_SCENE"},       {"AvatarScene", "ID_AVATAR_SCENE"},
    {"WallTransparentScene", "ID_WALL_TRANSPARENT_SCENE"}, {"TransparentScene", "ID_TRANSPARENT_SCENE"},
};

// Links made by Initialize after the staging, in order.
constexpr StagingNode kBoardLinks[] = {
    {"SceneRoot2D", "ID_SCENE_ROOT_2D"},
    {"LevelObjectsNode", "ID_LEVEL_OBJECTS_NODE"},
    {"CalibrationMenuVyrBoard", "ID_CALIBRATION_MENU_VYR_BOARD"},
    {"CalibrationMenuCameraBoard", "ID_CALIBRATION_MENU_CAMERA_BOARD"},
    {"CalibrationMenuBackgroundBoard", "ID_CALIBRATION_MENU_BACKGROUND_BOARD"},
    {"CalibrationMenuTPoseBoard", "ID_CALIBRATION_MENU_T_POSE_BOARD"},
    {"VideoSplashScreen", "ID_VIDEO_SPLASH_SCREEN"},
    {"IntroductionBoard", "ID_INTRODUCTION_BOARD"},
    {"WarningBoard", "ID_WARNING_BOARD"},
    {"FirstRunBoard", "ID_FIRST_RUN_BOARD"},
    {"ScoreBoard", "ID_SCORE_BOARD"},
    {"ScoreResultsBoard", "ID_SCORE_RESULTS_BOARD"},
    {"SnapshotBoard", "ID_SNAPSHOT_BOARD"},
    {"SimpleStartBoard", "ID_SIMPLE_START_BOARD"},
    {"MainMenuQXLBoard", "ID_MAIN_MENU_QXL_BOARD"},
    {"SetupQXLBoard", "ID_SETUP_QXL_BOARD"},
    {"LanguageSelectionBoard", "ID_LANGUAGE_SELECTION_BOARD"},
    {"ReturnToGameBoard", "ID_BACK_TO_MENU_RETURN_TO_GAME_BOARD"},
    {"LanguageConfirmationBoard", "ID_LANGUAGE_CONFIRMATION_BOARD"},
    {"RecalibrateConfirmationBoard", "ID_RECALIBRATE_BOARD"},
    {"BackToMenuConfirmationBoard", "ID_BACK_TO_MENU_CONFIRMATION_BOARD"},
    {"QuitGameConfirmationBoard", "ID_QUIT_GAME_CONFIRMATION_BOARD"},
    {"UpdateConfirmationBoard", "ID_UPDATE_CONFIRMATION_BOARD"},
    {"RecalibrateConfirmationBoard", "ID_RECALIBRATE_CONFIRMATION_BOARD"},
    {"CreditsBoard", "ID_CREDITS_BOARD"},
    {"GameTypeSelectionQXLBoard", "ID_GAME_TYPE_SELECTION_QXL_BOARD"},
    {"ThemeSelectionQXLBoard", "ID_THEME_SELECTION_QXL_BOARD"},
    {"TrackSelectionQXLBoard", "ID_TRACK_SELECTION_QXL_BOARD"},
    {"PauseQXLBoard", "ID_PAUSE_QXL_BOARD"},
    {"HelpQXLBoard", "ID_HELP_QXL_BOARD"},
    {"LoadingBoard", "ID_LOADING_BOARD"},
    {"TutorialBoard", "ID_TUTORIAL_BOARD"},
    {"EndOfLevelScreenBoard", "ID_END_OF_LEVEL_SPLASH_SCREEN"},
    {"LevelData", "ID_LEVEL_DATA"},
    {"FirstWatermark", "ID_FIRST_WATERMARK"},
    {"SecondWatermark", "ID_SECOND_WATERMARK"},
    {"ExitBoard", "ID_EXIT_BOARD"},
};

void WarnMissing(const std::string& what) {
    DebugOutput(("Warning: " + what + " is missing; the game goes on without it.").c_str());
}

// A singleton made and initialised by class name; null (with a warning) when the program has no
// such class.
CBaseClass* StartSingleton(const char* className) { return CreateAndInitializeSingleton(className); }

// The string is created on first use, so the class name can be set even while other static objects
// are still being constructed.
std::string& LevelBoardClass() {
    static std::string name;
    return name;
}

std::string& DepthMapBoardClass() {
    static std::string name;
    return name;
}

// A new object of a class by name, initialised; null with a warning naming the class (or what it
// is for, when none is installed) when it is missing.
CBaseClass* NewObject(const std::string& className, const char* what) {
    CBaseClass* object = CObjectRegistry::Get()->CreateObject(className);
    // Creation by name may fail, as the class is not tied to this file at build time. Callers
    // treat null as a missing feature and go on.
    if (!object) {
        WarnMissing(className.empty() ? what : className);
        return nullptr;
    }
    object->Initialize();
    return object;
}

// The camera of the program's main view (a viewport), or null.
CCamera* MainViewCamera(CApplication* application) {
    CBaseClass* view = application ? application->MainViewport.Get() : nullptr;
    if (!view || !view->IsKindOf("CViewport")) return nullptr;
    return static_cast<CViewport*>(view)->GetCamera();
}

}  // namespace

IGameDiagnostics* GetGameDiagnostics() { return g_diagnostics; }
void SetGameDiagnostics(IGameDiagnostics* diagnostics) { g_diagnostics = diagnostics; }

BRISKO_IMPLEMENT_CLASS(CQuillmoorGame, CGame, false)
void CQuillmoorGame::RegisterProperties(CClassInfo* ci) {
    using C = CQuillmoorGame;
// Expands to one pointer property for each entry of the link list, so a link added there gets
// registered here and reset in the destructor without further edits. DemoFont is the one link that
// is not saved.
#define BRISKO_QUILLMOOR_GAME_REGISTER(Name, Type)                                                                    \
    RegisterPointerProperty<CBaseClass, C>(ci, #Name, Type, &C::m_##Name, &C::Get##Name, nullptr, &C::Set##Name)      \
        ->SetSaved(std::string(#Name) != "DemoFont");
    BRISKO_QUILLMOOR_GAME_LINKS(BRISKO_QUILLMOOR_GAME_REGISTER)
#undef BRISKO_QUILLMOOR_GAME_REGISTER
    BRISKO_WALL_REGISTER_VALUE(int32_t, VyrRequiredWidth, 320);
    BRISKO_WALL_REGISTER_VALUE(int32_t, VyrRequiredHeight, 240);
    BRISKO_WALL_REGISTER_VALUE(float, RequiredCalibrationShoulderHeight, 0.38f);
}

// Initialize reads both class names when it makes the boards, so they must be set before it runs.
void CQuillmoorGame::SetLevelBoardClass(std::string className) { LevelBoardClass() = std::move(className); }
void CQuillmoorGame::SetDepthMapBoardClass(std::string className) { DepthMapBoardClass() = std::move(className); }

CQuillmoorGame::CQuillmoorGame() {
    BRISKO_CONSTRUCT_CLASS();
    ResetRuntimeState();
}

CQuillmoorGame::~CQuillmoorGame() {
#define BRISKO_QUILLMOOR_GAME_RESET(Name, Type) m_##Name.Reset();
    BRISKO_QUILLMOOR_GAME_LINKS(BRISKO_QUILLMOOR_GAME_RESET)
#undef BRISKO_QUILLMOOR_GAME_RESET
}

// Sets the raw pointers to null without releasing what they point to, so it suits a fresh object;
// Uninitialize is what shuts those objects down.
void CQuillmoorGame::ResetRuntimeState() {
    m_savedCameraMatrix = CMatrix();
    m_leftViewEdge = m_rightViewEdge = CVector3(0.0f, 0.0f, 1.0f);
    m_flowState = m_calibrationReturnState = m_languageReturnState = 0;
    m_tutorialReturnDone = m_tutorialReturnNotDone = 0;
    m_depthMapBoard = nullptr;
    m_levelBoardScene = nullptr;
    m_menuBoardScene = nullptr;
    m_sourcePointsData = nullptr;
    m_fpsTestRunning = false;
    m_sensorLost = false;
}

// Answers false when there is no application or no settings, so each step that depends on an
// option is skipped in that case.
bool CQuillmoorGame::Option(const char* name) const {
    CApplication* app = GetApplication();
    const CApplicationSettings* settings = app ? app->GetSettings() : nullptr;
    return settings && settings->GetOption(name);
}

CBoardManager* CQuillmoorGame::Boards() const { return CBoardManager::Get(); }

CBaseClass* CQuillmoorGame::CurrentBoard() const {
    CBoardManager* boards = Boards();
    return boards ? boards->GetCurrentBoard() : nullptr;
}

void CQuillmoorGame::RegisterOptions() {
    CApplication* app = GetApplication();
    CApplicationSettings* settings = app ? app->GetSettings() : nullptr;
    if (!settings) return;
    for (const OptionDefault& o : kOptions) {
        // The order matters for the entries marked lockedFirst: the lock comes first, then the
        // default value.
        if (o.lockedFirst) settings->LockOption(o.name);
        settings->RegisterOption(o.name, o.value);
    }
}

Result CQuillmoorGame::Initialize() {
    if (Failed(CGame::Initialize())) return kGenericFailure;
    // Has to come before the first Option call below, which would otherwise ask for options that
    // have no default yet.
    RegisterOptions();
    CreateAndInitializeSingleton(CLevel::BatchManagerClass());
    // Started ahead of the depth bridge, because StartDepthBridge may call the helper to set the
    // clipping planes.
    StartSingleton("CCalibrationHelper");
    if (Option("InitializeVYR") && !StartWebcamTracker()) return kGenericFailure;
    if (Option("InitializeUlvo") && !StartDepthBridge()) return kGenericFailure;

    // BuildStaging takes its root from this property, so the graph must be set first.
    SetSceneGraph(GetActiveSceneGraph());
    BuildStaging();
    if (Option("InitializeFMod")) StartSingleton("CSoundEngine");
    CreateManagers();

    // A missing level board gives a warning and leaves the link empty. Later code therefore checks
    // GetLevelBoard before using it.
    if (CBaseClass* levelBoard = NewObject(LevelBoardClass(), "the level board")) {
        levelBoard->SetId("ID_LEVEL_BOARD");
        levelBoard->SetName("LevelBoard");
        SetLevelBoard(levelBoard);
    }
    // The two board scenes are made here but handed to the boards in AssignBoardScenes, once
    // start-up is complete.
    m_levelBoardScene = static_cast<CQuillmoorLevelBoardScene*>(CQuillmoorLevelBoardScene::CreateInstance());
    m_levelBoardScene->Initialize();
    m_levelBoardScene->SetId("ID_BOARD_SCENE_LEVEL");
    m_menuBoardScene = static_cast<CQuillmoorMenuBoardScene*>(CQuillmoorMenuBoardScene::CreateInstance());
    m_menuBoardScene->Initialize();
    m_menuBoardScene->SetId("ID_BOARD_SCENE_MENU");
    if ((m_depthMapBoard = NewObject(DepthMapBoardClass(), "the depth-map board"))) m_depthMapBoard->SetName("DepthMapBoard");
    StartSingleton("CFirstRunManager");

    LinkBoards();
    // Comes after LinkBoards because it reads the GameCamera link. If no camera is linked yet, the
    // edges stay straight ahead until the next SetGameCameraFov.
    UpdateViewEdges();
    return kOk;
}

// On failure the tracker's own message is put on the window and an exit is requested; the false
// result then makes Initialize fail as well.
bool CQuillmoorGame::StartWebcamTracker() {
    std::string error;
    if (WebcamTracker().Start(GetVyrRequiredWidth(), GetVyrRequiredHeight(), GetRequiredCalibrationShoulderHeight(),
                              error))
        return true;
    if (CApplication* app = GetApplication()) {
        if (CApplicationWindow* window = app->GetWindow()) window->SetError(error);
        app->RequestExit();
    }
    return false;
}

// Returns false only if the bridge cannot be created or the session does not start. A bridge that
// does not exist after Create counts as success, and Update and shutdown test Exists for that
// reason.
bool CQuillmoorGame::StartDepthBridge() {
    IDepthBridge& bridge = DepthBridge();
    // The callback holds this object's address, so the bridge has to be stopped and released
    // before the game object goes away, which Uninitialize does.
    if (!bridge.Create(
            [this](int32_t code, const std::string& message, bool fatal) { OnSensorError(code, message, fatal); }))
        return false;
    // Tracking off: the game goes on without depth data.
    if (!bridge.Exists()) return true;
    DepthBridgeSetup setup;
    setup.cameraRgb = Option("UseCameraRgb");
    const CFilename calibration = MakeFilename("Morvane Studios\\Brisko\\", kFolderLocalAppData);
    // The folder is created before its path is given to the bridge, so it is there when
    // calibration data is to be kept in it.
    CreateDirectoryPath(calibration.GetFullPath());
    setup.retailCalibrationPath = calibration.GetFullPath();
    setup.multithreadedDrivers = Option("UlvoServerFix");
    setup.defaultPlayerCount = 0;
    bridge.Configure(setup);
    // The settings are passed in before the session starts, and the device starts only after a
    // session exists. A negative result is the failure case.
    if (bridge.StartSession() < 0) return false;
    bridge.StartDevice();
    bridge.SetBackgroundMode();
    bridge.SetUIEnabled(true);
    bridge.SetFloatParameter(8.0f, bridge::ParamControllerDeactivationTime, -1);
    bridge.SetFloatParameter(5.0f, bridge::ParamControllerDestructionTime, -1);
    bridge.SetFloatParameter(0.945f, bridge::ParamControllerHeight, -1);
    bridge.SetFloatParameter(0.56f, bridge::ParamControllerWidth, -1);
    bridge.SetFloatParameter(0.45f, bridge::ParamControllerDepth, -1);
    bridge.SetBoolParameter(bridge::ParamCircleActivationEnabled, true);
    bridge.SetBoolParameter(bridge::ParamWaveActivationEnabled, false);
    bridge.SetFloatParameter(0.0f, bridge::ParamCalibrationCameraZ, -1);
    if (CApplicationSettings* settings = GetApplication() ? GetApplication()->GetSettings() : nullptr) {
        settings->LockOption("MinBodyMaxIndex");
        // The default is set first and the option read back afterwards, so a value already held by
        // the settings can take the place of 10.
        settings->SetIntOptionDefault("MinBodyMaxIndex", 10);
        // The bridge skips an empty parameter path.
        bridge.SetIntParameter(settings->GetIntOption("MinBodyMaxIndex"), bridge::ParamMinBodyMaxIndex, -1);
    }
    if (Option("SetClippingPlanes")) CCalibrationHelper::GetInstance()->SetClippingPlanes();
    // May be null when no extractor supplies the data; the object is then simply absent. Otherwise
    // the game keeps it and shuts it down in Uninitialize after the bridge has stopped.
    if ((m_sourcePointsData = DepthExtractors().CreateSourcePointsData()))
        m_sourcePointsData->SetId("ID_ULVO_SOURCE_POINTS_DATA");
    return true;
}

// Makes one staging node with the child nodes from the table below it and stores each in its
// property. Without a scene graph root the nodes are still built and linked, but they hang from
// nothing.
void CQuillmoorGame::BuildStaging() {
    CBaseClass* graph = GetSceneGraph();
    CSceneNode* root = graph && graph->IsKindOf("CSceneGraph") ? static_cast<CSceneGraph*>(graph)->GetRoot() : nullptr;
    // Returns an initialised node with name and id set, so no node joins the tree without its id.
    auto make = [](const char* name, const char* id) {
        auto* node = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
        node->Initialize();
        node->SetName(name);
        node->SetId(id);
        return node;
    };
    CSceneNode* staging = make("LevelBoardScene", "ID_LEVEL_BOARD_SCENE");
    staging->SetProcessChildren(false);
    if (root) root->AddChild(staging);
    SetLevelBoardScene(staging);
    for (const StagingNode& n : kStagingChildren) {
        CSceneNode* node = make(n.property, n.id);
        staging->AddChild(node);
        if (CPropertyInfo* p = FindProperty(n.property)) {
            // The accessor is given the address of a CBaseClass pointer, so the node is converted
            // to that type first instead of passing the address of the CSceneNode pointer.
            CBaseClass* value = node;
            p->GetValueAccessor()->SetValue(this, &value);
        }
    }
}

void CQuillmoorGame::CreateManagers() {
    StartSingleton("CLanguageManager");
    // A level in the start-up packages builds its walls as it loads: their shapes need the folder
    // from the start, before the packages (set again once they are loaded).
    if (auto* shapes = dynamic_cast<CWallShapeManager*>(StartSingleton("CWallShapeManager")))
        shapes->SetShapeFolder(kShapeFolder);
    // The finished signal is bound as soon as the manager exists, before a board can be opened, so
    // that OnBoardFinished misses none.
    if (CBaseClass* boards = StartSingleton("CBoardManager"))
        static_cast<CBoardManager*>(boards)->BoardFinished.Bind(this, &CQuillmoorGame::OnBoardFinished);
    StartSingleton("CAvatarManager");
    StartSingleton("CMenuManager");
    StartSingleton("CLevelSelectionManager");
    // Scores are read straight after the manager starts, so they are there before a board can ask
    // for them.
    if (CBaseClass* scores = StartSingleton("CHighScoreManager")) static_cast<CHighScoreManager*>(scores)->Load();
    StartSingleton("CSnapshotManager");
}

void CQuillmoorGame::LinkBoards() {
    LinkToId("GameCamera", "ID_GAME_CAMERA");
    // One property may appear more than once in the table; the requests are made in table order.
    for (const StagingNode& link : kBoardLinks) LinkToId(link.property, link.id);
}

// Second half of the set-up, for steps that rely on objects brought in during start-up: the
// language, the boards' scenes, the pointers and the diagnostics.
void CQuillmoorGame::OnStartupComplete() {
    if (CLanguageManager* languages = CLanguageManager::Get()) {
        languages->ReadFromRegistry();
        // The language pack's texts are not on the first screen: they load once it is shown.
        const auto select = [] {
            // The manager is fetched again because this may run later, when the pointer taken
            // above could be out of date.
            if (CLanguageManager* current = CLanguageManager::Get()) current->SelectLanguage(current->GetCurrentLanguage());
        };
        // With an application the work waits for the first frame; without one there is no frame to
        // wait for, so the language is selected at once.
        if (CApplication* app = GetApplication()) app->AfterFirstFrame(select);
        else select();
    }
    if (CWallShapeManager* shapes = CWallShapeManager::Get()) shapes->SetShapeFolder(kShapeFolder);
    // Done here and not in Initialize, because the boards are reached through links that may still
    // be empty at that time. Boards that are null or of another kind are skipped.
    AssignBoardScenes();
    if (CRenderer* renderer = CRenderer::Get()) renderer->SetNamedFloat("WhiteFlash", 0.0f);
    // The cursor shader, the gauge and the webcam parameters are links too, so the pointers are
    // made after start-up and not together with the manager.
    if (ILevelSelectionFlow* selection = LevelSelection()) selection->CreatePointers();
    if (CMenuManager* menus = CMenuManager::Get()) {
        menus->WaitingForPointer = true;
        menus->PointerReturned = true;
        menus->FocusState = 2;
    }
    IGameDiagnostics* diagnostics = GetGameDiagnostics();
    // The statistics are attached to the main view, so they need both a viewport and installed
    // diagnostics; without either the step is left out silently.
    if (CApplication* app = GetApplication(); app && app->MainViewport && diagnostics)
        diagnostics->InstallBatchStatistics(app->MainViewport.Get());
    if (Option("DoFPSTest")) {
        m_fpsTestRunning = true;
        if (diagnostics) diagnostics->StartFpsTest();
        else WarnMissing("the frame-rate test");
    }
}

void CQuillmoorGame::AssignBoardScenes() {
    auto assign = [](CBaseClass* board, CBaseClass* scene) {
        if (CBoard* b = board && board->IsKindOf("CBoard") ? static_cast<CBoard*>(board) : nullptr) b->SetBoardScene(scene);
    };
    // The confirmation boards share one interface, and the kind number tells them apart. The kind
    // is set before the frame is built, since the frame is set up for that kind.
    auto confirmation = [](CBaseClass* board, int32_t kind) {
        if (auto* c = As<IConfirmationChoice>(board)) {
            c->SetKind(kind);
            c->SetupFrameForKind();
        }
    };
    confirmation(GetBackToMenuConfirmationBoard(), 2);
    confirmation(GetLanguageConfirmationBoard(), 3);
    confirmation(GetUpdateConfirmationBoard(), 4);
    // Boards in this group use the level scene and those in the next the menu scene. RenderOverlay
    // relies on the split: it draws the menu background only while the menu scene is current.
    for (CBaseClass* board : {GetLevelBoard(), GetPauseQXLBoard(), GetBackToMenuConfirmationBoard(), GetScoreBoard(),
                              GetScoreResultsBoard(), GetSnapshotBoard(), GetReturnToGameBoard()})
        assign(board, m_levelBoardScene);
    for (CBaseClass* board :
         {GetTutorialBoard(), GetCreditsBoard(), GetCalibrationMenuVyrBoard(), GetCalibrationMenuCameraBoard(),
          GetCalibrationMenuBackgroundBoard(), GetCalibrationMenuTPoseBoard(), GetSimpleStartBoard(),
          GetMainMenuQXLBoard(), GetSetupQXLBoard(), GetLanguageSelectionBoard(), GetLanguageConfirmationBoard(),
          GetUpdateConfirmationBoard(), GetQuitGameConfirmationBoard(), GetGameTypeSelectionQXLBoard(),
          GetThemeSelectionQXLBoard(), GetTrackSelectionQXLBoard()})
        assign(board, m_menuBoardScene);
}

void CQuillmoorGame::Start() {
    GoToState(kStateIntroduction);
    CGame::Start();
    // Reset to a default matrix first, so Stop restores something defined even if no camera is
    // linked now.
    m_savedCameraMatrix = CMatrix();
    if (CBaseClass* camera = GetGameCamera(); camera && camera->IsKindOf("CSceneFrame")) {
        auto* frame = static_cast<CSceneFrame*>(camera);
        // Invalidated before the read so that the saved matrix comes from a recomputed transform
        // and not from a stale one. Stop puts this matrix back.
        frame->InvalidateTransform();
        m_savedCameraMatrix = frame->GetLocalMatrix();
    }
    CBoardManager* boards = Boards();
    if (!boards) return;
    boards->SetGameMode(true);
    if (CBoard* board = boards->GetCurrentBoard()) {
        // The scene is switched after SetGameMode, and Stop repeats the same pair with false, so
        // both must be changed together.
        if (CBaseClass* scene = board->GetBoardScene(); scene && scene->IsKindOf("CBoardScene"))
            static_cast<CBoardScene*>(scene)->SwitchMode();
        board->ActivateControls();
    }
}

void CQuillmoorGame::Stop() {
    CBoardManager* boards = Boards();
    // When the program is closing, the board is dropped and the flow state cleared first, before
    // the ordinary return to the editor below.
    if (CApplication* app = GetApplication(); app && app->IsExitRequested()) {
        if (boards) boards->ChangeBoard(nullptr);
        m_flowState = kStateNone;
    }
    if (IsRunning()) {
        // Runs while the level still exists and the game camera still has its play position, as
        // the editor camera is derived from both.
        PlaceEditorCamera();
        if (boards) {
            boards->SetGameMode(false);
            if (CBoard* board = boards->GetCurrentBoard()) {
                if (CBaseClass* scene = board->GetBoardScene(); scene && scene->IsKindOf("CBoardScene"))
                    static_cast<CBoardScene*>(scene)->SwitchMode();
                board->DeactivateControls();
            }
        }
    }
    // The camera is restored after PlaceEditorCamera has used its world matrix; the other way
    // round the editor view would take the starting direction.
    if (CBaseClass* camera = GetGameCamera(); camera && camera->IsKindOf("CSceneFrame"))
        static_cast<CSceneFrame*>(camera)->SetLocalMatrix(m_savedCameraMatrix);
    CGame::Stop();
}

// Moves the editor camera to where play stopped: x and y stay as they were, and z becomes the
// distance travelled. Does nothing if a needed part is absent.
void CQuillmoorGame::PlaceEditorCamera() {
    CCamera* editor = MainViewCamera(GetApplication());
    auto* levelData = static_cast<CLevelData*>(GetLevelData());
    CBaseClass* camera = GetGameCamera();
    auto* levelBoard = As<ILevelBoardControl>(GetLevelBoard());
    if (!editor || !levelBoard || !levelData || !camera || !camera->IsKindOf("CSceneFrame")) return;
    const CLevel* level = levelBoard->GetRunningLevel();
    // Distance is speed times level time: a speed of 6 and a time of 5 give z = 30. GetTrackTime
    // does the reverse and turns 30 back into 5.
    const float d = levelData->GetTrackSpeed() * (level ? level->GetTimeCursor() : 0.0f);
    const CVector3 eye(editor->GetPosition().x, editor->GetPosition().y, d);
    editor->SetPosition(eye);
    const CMatrix& world = static_cast<CSceneFrame*>(camera)->GetWorldMatrix();
    // The third row of the camera's world matrix serves as the viewing direction, so adding it to
    // the eye gives a point straight ahead.
    editor->SetTarget(CVector3(eye.x + world.m[2][0], eye.y + world.m[2][1], eye.z + world.m[2][2]));
}

// One step of the program, whether or not the game is running. Devices are updated before boards,
// avatars and menus, so these work with this frame's tracking data.
void CQuillmoorGame::Update(float dt) {
    m_programTime += dt;
    DeliverPendingSensorError();
    if (DepthBridge().Exists()) DepthBridge().Update(dt);
    if (WebcamTracker().Exists()) WebcamTracker().Update();
    if (CBoardManager* boards = Boards()) boards->Update(dt);
    if (CAvatarManager* avatars = CAvatarManager::Get()) avatars->Update(dt);
    if (CMenuManager* menus = CMenuManager::Get()) menus->Update(dt);
    if (CBaseClass* helper = FindSingleton("CCalibrationHelper"))
        static_cast<CCalibrationHelper*>(helper)->UpdateDelayedSave(dt);
    // The introduction and the loading screen are not interrupted: the flag stays set, and the
    // exit board opens on the first update after them. Once the state is kStateExit the test
    // fails, so the board is changed just once.
    if (m_sensorLost.load() && m_flowState != kStateNone && m_flowState != kStateIntroduction &&
        m_flowState != kStateLoading && m_flowState != kStateExit) {
        if (CBoardManager* boards = Boards()) boards->ChangeBoard(BoardOf(GetExitBoard()));
        m_flowState = kStateExit;
    }
    // Written last, so the probe shows the state after all of this step's updates.
    WriteGameStateProbe(*this);
}

void CQuillmoorGame::Pause() {
    CGame::Pause();
    if (CBoard* board = BoardOf(CurrentBoard())) board->OnPause();
}

void CQuillmoorGame::Resume() {
    CGame::Resume();
    if (CBoard* board = BoardOf(CurrentBoard())) board->OnResume();
}

void CQuillmoorGame::GameModeUpdate(float seconds) {
    if (IGameDiagnostics* diagnostics = GetGameDiagnostics()) diagnostics->RecordFrameTime(seconds);
}

void CQuillmoorGame::RenderOverlay() {
    // Depth is cleared to 1.0 first, so what the scene left in the depth buffer does not hide the
    // boards drawn over it.
    if (CRenderer* renderer = CRenderer::Get()) renderer->ClearTarget(kClearDepth, CColor(0.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    CBoardManager* boards = Boards();
    if (boards && m_menuBoardScene && boards->GetCurrentBoardScene() == m_menuBoardScene)
        if (CHudBitmap* background = m_menuBoardScene->GetBackground()) background->Render2d();
    CBoard* board = BoardOf(CurrentBoard());
    // A different board from last time restarts the count, including a change to no board at all.
    if (board != m_drawnBoard) {
        m_drawnBoard = board;
        m_boardFramesDrawn = 0;
    }
    if (board) {
        // The count stops at kCountedBoardFrames, so it can neither overflow nor tell how long a
        // board has been up beyond that.
        if (m_boardFramesDrawn < kCountedBoardFrames) ++m_boardFramesDrawn;
        board->Render();
    }
    // Watermarks appear on every screen except the introduction.
    if (m_flowState != kStateIntroduction) {
        for (CBaseClass* mark : {GetFirstWatermark(), GetSecondWatermark()}) {
            if (!mark || !mark->IsKindOf("CHudBitmap")) continue;
            auto* bitmap = static_cast<CHudBitmap*>(mark);
            // Shown just for this draw and hidden again straight after, so the bitmaps are left
            // hidden for the rest of the frame.
            bitmap->Show(true);
            bitmap->Render2d();
            bitmap->Hide(true);
        }
    }
    // The score texts come last and so lie over the board and the watermarks.
    if (CAvatarManager* avatars = CAvatarManager::Get())
        for (CBaseClass* text : {avatars->GetLeftText(), avatars->GetRightText()})
            if (text && text->IsKindOf("CScoreVisualText")) static_cast<CScoreVisualText*>(text)->Render();
}

// Counts for the current board alone. If the board has changed since the last draw the answer is
// 0, so an old board's frames are not credited to the new one.
int32_t CQuillmoorGame::GetBoardFramesDrawn() const {
    const CBaseClass* board = BoardOf(CurrentBoard());
    return board && board == m_drawnBoard ? m_boardFramesDrawn : 0;
}

void CQuillmoorGame::OnRenderPipelineAction(int32_t actionCode, const std::string& actionName, CShaderEffect*) {
    // Both the code and the name must match; the other pipeline actions pass through here without
    // any effect.
    if (actionCode != 11 || actionName != "RenderHud") return;
    // The pipeline path has no overlay step of its own: the screens are drawn under the HUD.
    RenderOverlay();
    if (CBaseClass* graph = GetActiveSceneGraph(); graph && graph->IsKindOf("CSceneGraph"))
        static_cast<CSceneGraph*>(graph)->RenderFrames2d();
}

// Turns keys into the choices of whichever screen is up. Each path returns true, and keys are
// ignored while the game is not running.
bool CQuillmoorGame::OnKey(int32_t key, int32_t) {
    if (!IsRunning()) return true;
    CBoardManager* boards = Boards();
    auto* backToMenu = As<IConfirmationChoice>(GetBackToMenuConfirmationBoard());
    auto* quit = As<IConfirmationChoice>(GetQuitGameConfirmationBoard());
    auto* pause = As<IPauseChoice>(GetPauseQXLBoard());
    switch (key) {
    case 27:
        switch (m_flowState) {
        // On these screens key 27 asks whether to quit. Everywhere else it acts as the pause
        // command, which has an effect only in a level or on the pause screen.
        case kStateCalibration: case kStateMainMenu: case kStateSetup: case kStateLanguageSelection:
        case kStateCredits: case kStateThemeSelection: case kStateTrackSelection: case kStateTutorial:
            if (boards) boards->ChangeBoard(BoardOf(GetQuitGameConfirmationBoard()));
            m_flowState = kStateQuitConfirmation;
            break;
        default: OnCommand("cmdPause", nullptr, nullptr); break;
        }
        break;
    case 37:
        // Key 37 picks answer 0, or resume on the pause screen; key 39 below picks answer 1, or
        // leave. A missing board makes the key do nothing.
        if (m_flowState == kStateBackToMenu && backToMenu) backToMenu->ChooseAnswer(0);
        else if (m_flowState == kStateQuitConfirmation && quit) quit->ChooseAnswer(0);
        else if (m_flowState == kStatePause && pause) pause->ChooseResume();
        break;
    case 39:
        if (m_flowState == kStateCalibration) {
            // During calibration key 39 closes the calibration board, which skips that step; key
            // 37 has no counterpart there.
            if (CBoard* calibration = BoardOf(GetCalibrationMenuVyrBoard())) calibration->Close(false);
        } else if (m_flowState == kStateBackToMenu && backToMenu) {
            backToMenu->ChooseAnswer(1);
        } else if (m_flowState == kStateQuitConfirmation && quit) {
            quit->ChooseAnswer(1);
        } else if (m_flowState == kStatePause && pause) {
            pause->ChooseLeave();
        }
        break;
    default: break;
    }
    return true;
}

void CQuillmoorGame::OnCommand(const std::string& command, void*, void*) {
    if (command != "cmdPause") return;
    if (m_flowState == kStateLevel) {
        // The level board is asked to pause instead of the state being changed here, so the board
        // decides how and when the pause happens.
        if (auto* level = As<ILevelBoardControl>(GetLevelBoard())) level->RequestPause(false);
    } else if (m_flowState == kStatePause) {
        CAvatarManager* avatars = CAvatarManager::Get();
        // The pause ends only if tracked players are present. Left 12 and right 0 points give 12,
        // and the game resumes; with no points, or no avatar manager, it stays paused.
        int32_t points = 0;
        if (avatars) {
            if (CGameAvatar* left = avatars->GetLeftAvatar()) points += left->GetPlayerPointCount();
            if (CGameAvatar* right = avatars->GetRightAvatar()) points += right->GetPlayerPointCount();
        }
        if (points > 0)
            if (auto* pause = As<IPauseChoice>(GetPauseQXLBoard())) pause->ChooseResume();
    }
}

// Takes errors from the bridge and leaves the reaction to Update. The atomic flag and the lock
// allow the call to come from another thread, so nothing here touches the window or the boards.
void CQuillmoorGame::OnSensorError(int32_t code, const std::string& message, bool fatal) {
    if (!fatal) return;
    if (code == kSensorLostCode) {
        // A lost sensor takes its own route: it leads to the exit board and not to an error
        // message with an immediate exit request.
        m_sensorLost.store(true);
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "Unexpected sensor error (#%d) : ", code);
    std::lock_guard<std::mutex> lock(m_sensorErrorLock);
    // There is room for one message: a second error before the next Update replaces the first.
    m_pendingSensorError = text + message;
    m_sensorErrorPending = true;
}

void CQuillmoorGame::DeliverPendingSensorError() {
    std::string message;
    {
        // The lock covers just the hand-over. The message is moved out and the lock released
        // before the window is called, so a bridge thread reporting an error is not held up by it.
        std::lock_guard<std::mutex> lock(m_sensorErrorLock);
        if (!m_sensorErrorPending) return;
        // Cleared together with taking the message, so each error is reported once.
        m_sensorErrorPending = false;
        message = std::move(m_pendingSensorError);
    }
    CApplication* app = GetApplication();
    if (!app) return;
    if (CApplicationWindow* window = app->GetWindow()) window->SetError(message);
    app->RequestExit();
}

// The edges depend on the field of view, so they are worked out again after every change made
// through this method.
void CQuillmoorGame::SetGameCameraFov(float fov) {
    CGame::SetGameCameraFov(fov);
    UpdateViewEdges();
}

void CQuillmoorGame::UpdateViewEdges() {
    // Both edges start as straight ahead, which is also the result when no scene camera is linked.
    m_leftViewEdge = m_rightViewEdge = CVector3(0.0f, 0.0f, 1.0f);
    CBaseClass* camera = GetGameCamera();
    if (!camera || !camera->IsKindOf("CSceneCamera")) return;
    const float f = static_cast<CSceneCamera*>(camera)->GetFOV();
    // Unit vectors in the horizontal plane, turned by the camera's GetFOV value to each side of
    // forward. An angle of 0.5 radians gives x of about -0.479 and 0.479, with z of 0.878 for
    // both.
    m_leftViewEdge = CVector3(-std::sin(f), 0.0f, std::cos(f));
    m_rightViewEdge = CVector3(std::sin(f), 0.0f, std::cos(f));
}

// While running, this is the level's own time, or 0 without a level. Otherwise it is worked out
// from the editor camera's z, so moving that camera moves the time.
float CQuillmoorGame::GetTrackTime() const {
    if (IsRunning()) {
        auto* levelBoard = As<ILevelBoardControl>(GetLevelBoard());
        const CLevel* level = levelBoard ? levelBoard->GetRunningLevel() : nullptr;
        return level ? level->GetTimeCursor() : 0.0f;
    }
    const CCamera* camera = MainViewCamera(GetApplication());
    const float d = camera ? camera->GetPosition().z : 0.0f;
    const auto* levelData = static_cast<const CLevelData*>(GetLevelData());
    // A speed of zero would make the division below meaningless, so it gives time 0.
    if (!levelData || levelData->GetTrackSpeed() == 0.0f) return 0.0f;
    return d / levelData->GetTrackSpeed();
}

// The order is deliberate: avatars go before the depth bridge, and boards before the menu manager.
// Keep it in mind when adding a singleton to either list.
void CQuillmoorGame::ReleaseSingletons() {
    for (const char* name : {"CLanguageManager", "CAvatarManager"}) ReleaseSingleton(name);
    if (DepthBridge().Exists()) DepthBridge().Release();
    for (const char* name : {"CBoardManager", "CWallShapeManager", "CCalibrationHelper", "CHighScoreManager",
                             "CSnapshotManager", "CFirstRunManager", "CLevelSelectionManager", "CMenuManager"})
        ReleaseSingleton(name);
    // The batch manager's class name is not fixed here, so it is asked for in the same way as in
    // Initialize.
    ReleaseSingleton(CLevel::BatchManagerClass());
    // Tests the same option as Initialize, so the settings must still exist at this point.
    if (Option("InitializeFMod")) ReleaseSingleton("CSoundEngine");
}

Result CQuillmoorGame::Uninitialize() {
    // Stop needs the level board, the board scenes and the camera, so it runs before any of them
    // is taken down.
    if (IsRunning()) Stop();
    if (CBoardManager* boards = Boards()) boards->ChangeBoard(nullptr);
    if (CBaseClass* levelBoard = GetLevelBoard()) {
        // The link is emptied before the board shuts down, so code that runs during the shutdown
        // finds no level board instead of a half-dead one.
        SetLevelBoard(nullptr);
        levelBoard->Uninitialize();
    }
    for (CBaseClass** owned : {&m_depthMapBoard, reinterpret_cast<CBaseClass**>(&m_levelBoardScene),
                               reinterpret_cast<CBaseClass**>(&m_menuBoardScene)})
        if (CBaseClass* o = *owned) {
            *owned = nullptr;
            o->Uninitialize();
        }
    // The eight child nodes come before LevelBoardScene, their parent, so the parent is shut down
    // last.
    for (const char* name : {"FirstScene", "PathNode", "LevelScene", "BackgroundScene", "WallTransparentScene",
                             "TransparentScene", "EffectScene", "AvatarScene", "LevelBoardScene"}) {
        CPropertyInfo* p = FindProperty(name);
        CBaseClass* node = nullptr;
        p->GetValueAccessor()->GetValue(this, &node);
        if (!node) continue;
        CBaseClass* none = nullptr;
        // The property is set to null before the node is shut down, as with the boards above.
        // Nodes that were not made are skipped.
        p->GetValueAccessor()->SetValue(this, &none);
        node->Uninitialize();
    }
    if (WebcamTracker().Exists()) WebcamTracker().Stop();
    if (DepthBridge().Exists()) {
        // The bridge is stopped before its source points object goes, and it is released later in
        // ReleaseSingletons, so no running session outlives the data object.
        DepthBridge().Stop();
        if (CBaseClass* points = m_sourcePointsData) {
            m_sourcePointsData = nullptr;
            points->Uninitialize();
        }
    }
    ReleaseSingletons();
    // The base class comes last, after everything built on top of it is gone; its result alone
    // decides the return value.
    return Failed(CGame::Uninitialize()) ? kGenericFailure : kOk;
}

}  // namespace brisko
