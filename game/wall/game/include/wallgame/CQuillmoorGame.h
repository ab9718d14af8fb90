#pragma once
// The wall game: the screens and the level staging as reflected links, the game's singletons, the
// per-frame order, the flow of screens, keys, the "cmdPause" command, the depth sensor's error
// reports and the drawing after the scene.
//
// Operations of the shell's game base used for the wall game's own: Start enters game mode, Stop
// leaves it, OnStartupComplete runs once the start-up packages are loaded, SetGameCameraFov sets
// the field of view, GameModeUpdate records each frame's time while playing, Uninitialize shuts
// the game down.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "shell/CGame.h"
#include "core/CMatrix.h"
#include "core/CVector3.h"
#include "wall/WallFields.h"
#include "walllevel/CLevel.h"

namespace brisko {

class CBoardManager;
class CQuillmoorLevelBoardScene;
class CQuillmoorMenuBoardScene;

// Name, then the class the link is typed with, in registration order.
#define BRISKO_QUILLMOOR_GAME_LINKS(X)                                                   \
    X(SceneGraph, "CSceneGraph")                                                         \
    X(LevelBoardScene, "CSceneNode")                                                     \
    X(FirstScene, "CSceneNode")                                                          \
    X(LevelScene, "CSceneNode")                                                          \
    X(SceneRoot2D, "CSceneNode")                                                         \
    X(LevelObjectsNode, "CSceneNode")                                                    \
    X(CalibrationMenuVyrBoard, "CCalibrationMenuVyrBoard")                               \
    X(CalibrationMenuCameraBoard, "CCalibrationMenuCameraBoard")                         \
    X(CalibrationMenuBackgroundBoard, "CCalibrationMenuBackgroundBoard")                 \
    X(CalibrationMenuTPoseBoard, "CCalibrationMenuTPoseBoard")                           \
    X(VideoSplashScreen, "CVideoSplashScreen")                                           \
    X(IntroductionBoard, "CShowImageBoard")                                              \
    X(WarningBoard, "CShowImageBoard")                                                   \
    X(FirstRunBoard, "CShowImageBoard")                                                  \
    X(LevelBoard, "CLevelBoard")                                                         \
    X(ScoreResultsBoard, "CScoreResultsBoard")                                           \
    X(SimpleStartBoard, "CSimpleStartBoard")                                             \
    X(MainMenuQXLBoard, "CMainMenuQXLBoard")                                             \
    X(SetupQXLBoard, "CSetupQXLBoard")                                                   \
    X(LanguageSelectionBoard, "CLanguageSelectionBoard")                                 \
    X(ReturnToGameBoard, "CReturnToGameBoard")                                           \
    X(LanguageConfirmationBoard, "CConfirmationBoard")                                   \
    X(BackToMenuConfirmationBoard, "CConfirmationBoard")                                 \
    X(QuitGameConfirmationBoard, "CConfirmationBoard")                                   \
    X(UpdateConfirmationBoard, "CConfirmationBoard")                                     \
    X(RecalibrateConfirmationBoard, "CConfirmationBoard")                                \
    X(CreditsBoard, "CCreditsBoard")                                                     \
    X(GameTypeSelectionQXLBoard, "CGameTypeSelectionQXLBoard")                           \
    X(ThemeSelectionQXLBoard, "CThemeSelectionQXLBoard")                                 \
    X(TrackSelectionQXLBoard, "CTrackSelectionQXLBoard")                                 \
    X(PauseQXLBoard, "CPauseQXLBoard")                                                   \
    X(HelpQXLBoard, "CHelpQXLBoard")                                                     \
    X(LoadingBoard, "CLoadingBoard")                                                     \
    X(TutorialBoard, "CTutorialBoard")                                                   \
    X(EndOfLevelScreenBoard, "CShowImageBoard")                                          \
    X(ScoreBoard, "CScoreBoard")                                                         \
    X(SnapshotBoard, "CSnapshotBoard")                                                   \
    X(LevelData, "CLevelData")                                                           \
    X(BackgroundScene, "CSceneNode")                                                     \
    X(WallTransparentScene, "CSceneNode")                                                \
    X(EffectScene, "CSceneNode")                                                         \
    X(AvatarScene, "CSceneNode")                                                         \
    X(TransparentScene, "CSceneNode")                                                    \
    X(PathNode, "CSceneNode")                                                            \
    X(HudScene, "CSceneNode")                                                            \
    X(FirstWatermark, "CHudBitmap")                                                      \
    X(SecondWatermark, "CHudBitmap")                                                     \
    X(DemoFont, "CFont")                                                                 \
    X(ExitBoard, "CExitBoard")

class CQuillmoorGame : public CGame, public ILevelViewEdges {
    BRISKO_REFLECTED_CLASS(CQuillmoorGame, CGame)
public:
    // Flow states.
    enum EFlowState : int32_t {
        kStateNone = 0, kStateIntroduction = 1, kStateWarning = 2, kStateCalibration = 4, kStateMainMenu = 11,
        kStateSetup = 12, kStateLanguageSelection = 13, kStateLanguageConfirmation = 14, kStateReturnToGame = 15,
        kStateBackToMenu = 16, kStateQuitConfirmation = 17, kStateCredits = 20, kStateThemeSelection = 22,
        kStateTrackSelection = 23, kStatePause = 24, kStateHelp = 25, kStateLoading = 26, kStateTutorial = 27,
        kStateLevel = 28, kStateScoreResults = 29, kStateScore = 30, kStateSnapshot = 31, kStateEndOfLevel = 32,
        kStateExit = 33,
    };
    static constexpr int32_t kSensorLostCode = 514;
    static constexpr const char* kShapeFolder = "Games\\ZovoVize\\Quillmoor\\Shapes\\";

    // The boards the game makes at start-up, by the classes the screen libraries install when they
    // register theirs; without one the game goes on without that board.
    static void SetLevelBoardClass(std::string className);
    static void SetDepthMapBoardClass(std::string className);

    CQuillmoorGame();
    ~CQuillmoorGame() override;

    Result Initialize() override;
    Result Uninitialize() override;   // the game's shutdown
    void SetGameCameraFov(float fov) override;
    void OnStartupComplete() override;   // the start-up packages are loaded
    void Start() override;               // enters game mode
    void Stop() override;                // leaves game mode
    void Pause() override;
    void Resume() override;
    void Update(float elapsed) override;
    bool OnKey(int32_t key, int32_t flags) override;
    // The viewport window hands its key-downs to the game first.
    bool OnViewportKeyDown(uint32_t key, uint32_t modifiers) override {
        return OnKey(static_cast<int32_t>(key), static_cast<int32_t>(modifiers));
    }
    void OnCommand(const std::string& command, void* a, void* b) override;
    void RenderOverlay() override;
    void OnRenderPipelineAction(int32_t actionCode, const std::string& actionName, CShaderEffect* effect) override;

    void GameModeUpdate(float seconds) override;   // records the frame time
    float GetTrackTime() const;
    // The depth bridge's error delegate; may run on the bridge's thread.
    void OnSensorError(int32_t code, const std::string& message, bool fatal);

    // The flow.
    void GoToState(int32_t state, CBaseClass* sender = nullptr);
    void OnBoardFinished();
    CBaseClass* BoardOfState(int32_t state) const;

    // ILevelViewEdges
    void UpdateViewEdges() override;
    CVector3 GetLeftViewEdge() const override { return m_leftViewEdge; }
    CVector3 GetRightViewEdge() const override { return m_rightViewEdge; }

    // How many frames the current board has been drawn since it became current, up to kCountedBoardFrames.
    static constexpr int32_t kCountedBoardFrames = 3;
    int32_t GetBoardFramesDrawn() const;

    int32_t GetFlowState() const { return m_flowState; }
    // The seconds the game's updates were given, summed (the program's own time).
    double GetProgramTime() const { return m_programTime; }
    void SetFlowState(int32_t s) { m_flowState = s; }
    int32_t GetCalibrationReturnState() const { return m_calibrationReturnState; }
    int32_t GetLanguageReturnState() const { return m_languageReturnState; }
    int32_t GetTutorialReturnStateDone() const { return m_tutorialReturnDone; }
    int32_t GetTutorialReturnStateNotDone() const { return m_tutorialReturnNotDone; }
    bool IsSensorLost() const { return m_sensorLost.load(); }
    bool IsFpsTestRunning() const { return m_fpsTestRunning; }
    const CMatrix& GetSavedCameraMatrix() const { return m_savedCameraMatrix; }
    CBaseClass* GetDepthMapBoard() const { return m_depthMapBoard; }
    CQuillmoorLevelBoardScene* GetLevelBoardSceneObject() const { return m_levelBoardScene; }
    CQuillmoorMenuBoardScene* GetMenuBoardScene() const { return m_menuBoardScene; }
    CBaseClass* GetSourcePointsData() const { return m_sourcePointsData; }
    // Delivers a fatal report stored by the bridge's thread; run by Update.
    void DeliverPendingSensorError();

#define BRISKO_QUILLMOOR_GAME_LINK_MEMBER(Name, Type) BRISKO_WALL_LINK(CBaseClass, Name)
    BRISKO_QUILLMOOR_GAME_LINKS(BRISKO_QUILLMOOR_GAME_LINK_MEMBER)
#undef BRISKO_QUILLMOOR_GAME_LINK_MEMBER
    BRISKO_WALL_VALUE(int32_t, VyrRequiredWidth, 320)
    BRISKO_WALL_VALUE(int32_t, VyrRequiredHeight, 240)
    BRISKO_WALL_VALUE(float, RequiredCalibrationShoulderHeight, 0.38f)

private:
    void ResetRuntimeState();
    void RegisterOptions();
    bool StartWebcamTracker();
    bool StartDepthBridge();
    void BuildStaging();
    void CreateManagers();
    void LinkBoards();
    void AssignBoardScenes();
    void ReleaseSingletons();
    void PlaceEditorCamera();
    bool Option(const char* name) const;
    CBoardManager* Boards() const;
    CBaseClass* CurrentBoard() const;

    // Flow steps. What follows each state's board when it finishes (OnBoardFinished).
    using FlowHandler = void (CQuillmoorGame::*)();
    static FlowHandler FinishedHandlerOf(int32_t state);
    void ShowIntroduction();
    void OnIntroductionFinished();
    void OnMainMenuFinished();
    void OnSetupFinished();
    void OnReturnToGameFinished();
    void OnBackToMenuFinished();
    void OnQuitConfirmationFinished();
    void OnThemeSelectionFinished();
    void OnTrackSelectionFinished();
    void OnPauseFinished();
    void OnHelpFinished();
    void OnLoadingFinished();
    void OnTutorialFinished();
    void OnLevelFinished();
    void OnScoreResultsFinished();
    void OnScoreFinished();
    void OnSnapshotFinished();
    void OnEndOfLevelFinished();
    void ShowTutorialFromMenu(int32_t menuState);
    void Show(CBaseClass* board, int32_t state);
    void QuitBoardJoins(CBaseClass* scene);
    void EnterCalibration();
    void ShareCalibrationScene();
    void OnCalibrationBoardFinished();
    void GoToMainMenu();
    void EnterLanguageSelection();
    void OnLanguageBoardFinished();
    void GoToLoading();
    void ResumeLevelAndShow();
    void SetTutorialReturn(int32_t done, int32_t notDone);

    CMatrix m_savedCameraMatrix;
    CVector3 m_leftViewEdge{0.0f, 0.0f, 1.0f};
    CVector3 m_rightViewEdge{0.0f, 0.0f, 1.0f};
    int32_t m_flowState = 0;
    double m_programTime = 0;
    // The board the overlay drew last (compared, never used) and how often in a row.
    const CBaseClass* m_drawnBoard = nullptr;
    int32_t m_boardFramesDrawn = 0;
    int32_t m_calibrationReturnState = 0;
    int32_t m_languageReturnState = 0;
    int32_t m_tutorialReturnDone = 0;
    int32_t m_tutorialReturnNotDone = 0;
    CBaseClass* m_depthMapBoard = nullptr;
    CQuillmoorLevelBoardScene* m_levelBoardScene = nullptr;
    CQuillmoorMenuBoardScene* m_menuBoardScene = nullptr;
    CBaseClass* m_sourcePointsData = nullptr;
    bool m_fpsTestRunning = false;
    std::atomic<bool> m_sensorLost{false};
    // A fatal report of the bridge's thread, handed to the game thread.
    std::mutex m_sensorErrorLock;
    std::string m_pendingSensorError;
    bool m_sensorErrorPending = false;
};

}  // namespace brisko
