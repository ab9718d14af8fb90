// The game's options, its depth-bridge start, the languages, the sensor reports and the order in
// which the game makes and releases its singletons.
#include "brisko_wall_game_testing/WallGameTestSupport.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/CPackageList.h"
#include "platform/os/Settings.h"
#include "wall/WallLinks.h"
#include "wallgame/CLanguageManager.h"
#include "wallgame/GameStateProbe.h"

namespace brisko::test {
namespace {

// Adds a reader for single lines of the probe text, so a test can compare one entry whole and see
// the actual value when it differs.
class GameOptionsTest : public WallGameTest {
protected:
    // The probe's line that begins with `key` ("key=value"), "none" without one.
    std::string ProbeEntry(const std::string& key) const {
        const std::string text = DescribeGameState(*m_game);
        // This finds the first match anywhere in the text, not just at a line start, so the key
        // should be complete and end in "=". A last line without a newline still works: the second
        // find gives npos, and substr cuts the oversized length at the end of the text.
        const size_t at = text.find(key);
        return at == std::string::npos ? std::string("none") : text.substr(at, text.find('\n', at) - at);
    }
};

// DoLevelUpdate and DoMusic are written false but must read true, which marks them as unlocked.
// DoFPSTest and MinimumMenu must read back exactly as written.
TEST_F(GameOptionsTest, UnlockedOptionsTakeTheirDefaultsLockedOnesKeepTheIni) {
    ReadIni("DoLevelUpdate = false\nDoFPSTest = true\nMinimumMenu = false\nDoMusic = false\n");
    StartGame();
    const CApplicationSettings& s = *m_app->Settings;
    EXPECT_TRUE(s.GetOption("DoLevelUpdate"));
    EXPECT_TRUE(s.GetOption("DoMusic"));
    EXPECT_TRUE(s.GetOption("DoFPSTest"));
    EXPECT_FALSE(s.GetOption("MinimumMenu"));
    // Locked options absent from the ini take their defaults.
    EXPECT_TRUE(s.GetOption("UseCameraRgb"));
    EXPECT_FALSE(s.GetOption("UlvoServerFix"));
    // The map is searched here because a false from GetOption could not tell an absent option from
    // one stored as false.
    EXPECT_FALSE(s.GetOptions().count("InitializeUlvo"));
}

TEST_F(GameOptionsTest, WithoutInitializeUlvoTheBridgeIsNotCalled) {
    // A depth bridge that counts its creations and commands.
    struct CountingBridge : CDepthBridgeOff {
        // Only Create and SendCommand add to this count; calls to the other bridge methods go to
        // CDepthBridgeOff and leave it alone.
        int calls = 0;
        // The game's shutdown after the test body finds the bridge off again.
        ~CountingBridge() override { SetDepthBridge(nullptr); }
        bool Create(ErrorDelegate) override {
            ++calls;
            return true;
        }
        void SendCommand(const std::string&) override { ++calls; }
    } bridge;
    // The bridge has to be in place before StartGame, since the start is where it would be
    // created. Set later, a count of zero would prove nothing.
    SetDepthBridge(&bridge);
    const int& calls = bridge.calls;
    StartGame();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_game->GetSourcePointsData(), nullptr);
    // The count is checked again after a frame, so a command sent from the update would show up as
    // well as one sent at the start.
    m_game->Update(2.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(GameOptionsTest, TheDepthBridgeStartsInOrderAndItsSessionFailureFailsTheGame) {
    ReadIni("InitializeUlvo = true\nMinBodyMaxIndex = 7\nUlvoServerFix = true\n");
    // A depth bridge that records its steps and the setup it was given.
    struct RecordingBridge : CDepthBridgeOff {
        // One log for all methods, in call order, which lets the test check the sequence and not
        // just that each call happened.
        std::vector<std::string> calls;
        // Held by value, so the setup can still be examined after Configure has returned and its
        // argument is gone.
        DepthBridgeSetup seen;
        // The result StartSession hands back: 0 lets the start go on, and the test sets -1 later
        // to make it fail.
        int32_t session = 0;
        ~RecordingBridge() override { SetDepthBridge(nullptr); }
        bool Exists() const override { return true; }
        // Creation succeeds only with a callable error handler, so a game that passed an empty
        // delegate would fail to start here.
        bool Create(ErrorDelegate onError) override {
            calls.push_back("create");
            return static_cast<bool>(onError);
        }
        void Configure(const DepthBridgeSetup& s) override {
            calls.push_back("configure");
            seen = s;
        }
        int32_t StartSession() override {
            calls.push_back("session");
            return session;
        }
        void StartDevice() override { calls.push_back("device"); }
        void SetBackgroundMode() override { calls.push_back("background"); }
        void SetUIEnabled(bool on) override { calls.push_back(on ? "ui on" : "ui off"); }
        // std::to_string writes six decimals, so 0.5 for a path P is logged as "P=0.500000". An
        // expectation on a float entry needs that exact form.
        void SetFloatParameter(float v, const std::string& path, int32_t) override {
            calls.push_back(path + "=" + std::to_string(v));
        }
        void SetBoolParameter(const std::string& path, bool v) override { calls.push_back(path + (v ? "=1" : "=0")); }
        void SetIntParameter(int32_t v, const std::string& path, int32_t) override {
            calls.push_back("int '" + path + "'=" + std::to_string(v));
        }
        void Stop() override { calls.push_back("stop"); }
        void Release() override { calls.push_back("release"); }
    } bridge;
    SetDepthBridge(&bridge);
    // These are references into the bridge, not copies: calls made after this point appear in the
    // log, and writing session changes what StartSession returns.
    std::vector<std::string>& calls = bridge.calls;
    const DepthBridgeSetup& seen = bridge.seen;
    int32_t& session = bridge.session;
    StartGame();
    // Six ordered steps plus the two parameters looked up below make eight. The assertion ends the
    // test on a shorter log, before begin() + 6 could run past its end.
    ASSERT_GE(calls.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 6),
              (std::vector<std::string>{"create", "configure", "session", "device", "background", "ui on"}));
    // The 7 is the ini's MinBodyMaxIndex. Parameters are searched for anywhere in the log, so
    // their order among themselves is left open.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "int ''=7"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "UI.ACTIVATIONGESTURE.WAVE.Enabled=0"), calls.end());
    EXPECT_TRUE(seen.multithreadedDrivers);
    EXPECT_TRUE(seen.cameraRgb);
    EXPECT_NE(seen.retailCalibrationPath.find("Morvane Studios"), std::string::npos);
    m_game->Uninitialize();
    m_game = nullptr;
    // Only the last two entries are compared, because the number of parameters logged before them
    // is not fixed. Stopping has to come before releasing.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()), (std::vector<std::string>{"stop", "release"}));

    // A session that cannot start fails the game's initialisation.
    session = -1;
    // A second game is made by hand because StartGame is meant for a start that succeeds. The same
    // bridge is still set, now with a failing session.
    auto* game = static_cast<CQuillmoorGame*>(CQuillmoorGame::CreateInstance());
    game->SetApplication(m_app);
    EXPECT_EQ(game->Initialize(), kGenericFailure);
    // Uninitialize also runs after the failed start, so it has to cope with a game that was only
    // partly initialised.
    game->Uninitialize();
}

// Without a camera both edges point straight ahead along z, and without level data the track time
// is zero, so callers get usable values in either case.
TEST_F(GameOptionsTest, ViewEdgesAndTrackTimeWithoutCameraOrLevelData) {
    StartGame();
    EXPECT_EQ(m_game->GetLeftViewEdge(), CVector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(m_game->GetRightViewEdge(), CVector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(m_game->GetTrackTime(), 0.0f);
    auto* camera = static_cast<CSceneCamera*>(CSceneCamera::CreateInstance());
    camera->Initialize();
    // The camera is never passed to the game; the game finds it by this id, as the assertion on
    // GetGameCamera confirms.
    camera->SetId("ID_GAME_CAMERA");
    m_objects.push_back(camera);
    ASSERT_EQ(m_game->GetGameCamera(), camera);
    m_game->SetGameCameraFov(0.5f);
    // The angle is read back from the camera, not taken as 0.5, so the checks hold for whatever
    // value the camera keeps. The edges are turned by the whole angle, not half of it: for f = 0.5
    // the left x is about -0.479 and the right z about 0.878.
    const float f = camera->GetFOV();
    EXPECT_FLOAT_EQ(m_game->GetLeftViewEdge().x, -std::sin(f));
    EXPECT_FLOAT_EQ(m_game->GetRightViewEdge().z, std::cos(f));
}

// Counts what the game asks of its diagnostics.
class CountingDiagnostics : public IGameDiagnostics {
public:
    void InstallBatchStatistics(CBaseClass*) override {}
    void StartFpsTest() override { ++starts; }
    void NextFpsTestLevel() override { ++nextLevels; }
    void RecordFrameTime(float seconds) override { frameTimes.push_back(seconds); }
    int starts = 0, nextLevels = 0;
    std::vector<float> frameTimes;
};

TEST_F(GameOptionsTest, TheFrameRateTestTakesOverTheFlowAndEachPlayedFrame) {
    CountingDiagnostics diagnostics;
    SetGameDiagnostics(&diagnostics);
    ReadIni("DoFPSTest = true\n");
    StartGame();
    MakeAllBoards();
    m_game->OnStartupComplete();
    // The test begins when startup completes, before Start is called, and only once.
    EXPECT_EQ(diagnostics.starts, 1);
    EXPECT_TRUE(m_game->IsFpsTestRunning());
    m_game->Start();
    m_game->GameModeUpdate(0.25f);
    m_game->GameModeUpdate(0.5f);
    // Comparing floats for equality is fine here: 0.25 and 0.5 have exact binary forms and are
    // passed on unchanged.
    EXPECT_EQ(diagnostics.frameTimes, (std::vector<float>{0.25f, 0.5f}));
    // A finished board moves the test to its next level; the flow stays where it is.
    FinishCurrentBoard();
    EXPECT_EQ(diagnostics.nextLevels, 1);
    EXPECT_EQ(m_game->GetFlowState(), 1);
    // The diagnostics object is a local, so it is withdrawn before it goes out of scope. The frame
    // that follows shows that the game runs without diagnostics and that the old object receives
    // nothing more.
    SetGameDiagnostics(nullptr);
    m_game->GameModeUpdate(0.5f);
    EXPECT_EQ(diagnostics.frameTimes.size(), 2u);
}

TEST_F(GameOptionsTest, TheStateProbeDescribesTheGame) {
    StartGame();
    m_game->Start();
    const std::string text = DescribeGameState(*m_game);
    // The searched text includes the newline, so that "flow.state=1" cannot be satisfied by a
    // longer value such as "flow.state=12".
    EXPECT_NE(text.find("game.class=CQuillmoorGame\n"), std::string::npos) << text;
    EXPECT_NE(text.find("game.id=ID_GAME\n"), std::string::npos);
    EXPECT_NE(text.find("game.mode=1\n"), std::string::npos);
    EXPECT_NE(text.find("flow.state=1\n"), std::string::npos);
    // No level runs before one is chosen.
    EXPECT_NE(text.find("level.running=none\n"), std::string::npos) << text;
    // The scene list is matched as one string, which fixes the order of the scenes as well as
    // their presence.
    EXPECT_NE(text.find("staging=ID_LEVEL_BOARD_SCENE:ID_FIRST_SCENE,ID_LEVEL_SCENE,ID_BACKGROUND_SCENE,ID_PATH_NODE,"
                        "ID_EFFECT_SCENE,ID_AVATAR_SCENE,ID_WALL_TRANSPARENT_SCENE,ID_TRANSPARENT_SCENE\n"),
              std::string::npos)
        << text;
}

// The program's time is what its updates were given: a frame given no time adds none.
TEST_F(GameOptionsTest, TheStateProbeGivesTheTimeTheUpdatesWereGiven) {
    StartGame();
    // Starting the game adds no time of its own; only Update does.
    EXPECT_EQ(ProbeEntry("program.time="), "program.time=0.000");
    for (float dt : {0.25f, 0.0f, 0.5f}) m_game->Update(dt);
    // 0.25 + 0 + 0.5 gives 0.75, printed with three decimals.
    EXPECT_EQ(ProbeEntry("program.time="), "program.time=0.750");
}

// The probe tells how many frames the current board has been drawn, up to three; a new board
// counts from zero again, and no board reads zero.
TEST_F(GameOptionsTest, TheStateProbeCountsTheFramesTheCurrentBoardIsDrawn) {
    StartGame();
    // Asks the probe afresh on each call, so every check sees the count of that moment.
    const auto frames = [&] { return ProbeEntry("board.frames="); };
    // A draw without a board must not be carried over into the count of the first board.
    m_game->RenderOverlay();
    EXPECT_EQ(frames(), "board.frames=0") << "no board";
    MakeAllBoards();
    m_game->Start();
    ASSERT_EQ(Current(), Board("ID_INTRODUCTION_BOARD"));
    // Each row holds how many more draws to make and the reading expected afterwards. The draws
    // add up to 0, 1, 2, 3 and 7, so the last row shows the count stopping at three.
    const std::pair<int, const char*> draws[] = {{0, "board.frames=0"}, {1, "board.frames=1"},
                                                 {1, "board.frames=2"}, {1, "board.frames=3"},
                                                 {4, "board.frames=3"}};
    for (const auto& [count, line] : draws) {
        for (int i = 0; i < count; ++i) m_game->RenderOverlay();
        EXPECT_EQ(frames(), line);
    }
    FinishCurrentBoard();
    ASSERT_EQ(Current(), Board("ID_WARNING_BOARD"));
    EXPECT_EQ(frames(), "board.frames=0") << "the next board is not drawn yet";
    m_game->RenderOverlay();
    EXPECT_EQ(frames(), "board.frames=1");
}

TEST_F(GameOptionsTest, SingletonsAreMadeAndReleasedInOrder) {
    // Objects from this index on are taken to be made by the game. That relies on the registry
    // appending new objects and on no earlier object leaving the list during the start.
    const size_t before = CObjectRegistry::Get()->GetLiveObjects().Count();
    StartGame();
    std::vector<std::string> made;
    const CObjectRefArray& live = CObjectRegistry::Get()->GetLiveObjects();
    for (size_t i = before; i < live.Count(); ++i)
        if (CBaseClass* o = live[i]; o && o->GetObjectClassInfo() && o->GetObjectClassInfo()->IsSingleton())
            made.push_back(o->GetClassName());
    const std::vector<std::string> expected = {"CCalibrationHelper", "CSoundEngine", "CLanguageManager",
                                               "CWallShapeManager", "CBoardManager", "CAvatarManager",
                                               "CMenuManager", "CFlowTestLevelSelection", "CHighScoreManager",
                                               "CSnapshotManager", "CFirstRunManager"};
    // Singletons not in the expected list are dropped, while order and repeats are kept. A manager
    // made twice would therefore appear twice and fail the comparison.
    std::vector<std::string> singletons;
    for (const std::string& name : made)
        if (std::find(expected.begin(), expected.end(), name) != expected.end()) singletons.push_back(name);
    EXPECT_EQ(singletons, expected);
    m_game->Uninitialize();
    m_game = nullptr;
    EXPECT_EQ(CBoardManager::Get(), nullptr);
    EXPECT_EQ(CLanguageManager::Get(), nullptr);
    // Looking the classes up by name in the registry also finds an instance that its own Get no
    // longer returns.
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CObjectRegistry::Get()->GetObjectsOfClass(name).Count(), 0u);
    }
}

// Runs the language manager on its own, without starting a game, beside three packs it can load.
class LanguageTest : public WallGameTest {
protected:
    void SetUp() override {
        WallGameTest::SetUp();
        m_manager = CLanguageManager::GetInstance();
        m_manager->Initialize();
        // Nothing hands the packs to the manager, so it has to find them by id. The ids must match
        // exactly, including their unusual spelling.
        for (const char* id : {"ID_BRISKO_LANGUAGUE_ENGLISH_PACK", "ID_BRISKO_LANGUAGUE_SIMPLIFIED_CHINESE_PACK",
                               "ID_BRISKO_LANGUAGUE_TRADITIONAL_CHINESE_PACK"}) {
            auto* pack = static_cast<CPackageList*>(CPackageList::CreateInstance());
            pack->Initialize();
            pack->SetId(id);
            m_objects.push_back(pack);
        }
    }
    void TearDown() override {
        // The manager is shut down before the base teardown, the reverse of the order in SetUp.
        m_manager->Uninitialize();
        WallGameTest::TearDown();
    }
    CLanguageManager* m_manager = nullptr;
};

TEST_F(LanguageTest, TheStoredChoiceAndTheInstallerLocale) {
    struct Case {
        const char* name;
        bool key;
        // 64 bits wide, so that -1 can mean "absent" beside the full range of the unsigned 32-bit
        // value that is written.
        int64_t language;   // -1: no "Language" value
        const char* installer;   // null: none
        int32_t expected;
    };
    // A stored Language beats the installer: 1 wins over "1028", which alone would give 2. An
    // out-of-range 5 gives 0 and does not fall back to "2052", which would give 1. Installer text
    // is matched by its beginning, so "1028-x" gives 2, while the shorter "103" matches nothing
    // and gives 0.
    const Case cases[] = {
        {"no key", false, -1, nullptr, 0},
        {"Language 1", true, 1, "1028", 1},
        {"Language 5", true, 5, "2052", 0},
        {"installer 2052", true, -1, "2052", 1},
        {"installer 1028 and more", true, -1, "1028-x", 2},
        {"installer 103", true, -1, "103", 0},
        {"installer unknown", true, -1, "1031", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, or values of the case before would leak in. The
        // environment variable has to be set, because std::remove needs a real path.
        std::remove(std::getenv("BRISKO_SETTINGS_FILE"));
        os::SettingsStore store;
        if (c.key) {
            if (c.language >= 0)
                store.WriteDword(CLanguageManager::kHive, CLanguageManager::kKey, "Language",
                                 static_cast<uint32_t>(c.language));
            if (c.installer)
                store.WriteString(CLanguageManager::kHive, CLanguageManager::kKey, "Language Installer", c.installer);
            if (c.language < 0 && !c.installer)
                store.WriteDword(CLanguageManager::kHive, CLanguageManager::kKey, "Other", 1);
        }
        // Starting from 2 makes the cases that expect 0 meaningful: the read has to set the
        // default actively, not just leave the choice alone.
        m_manager->SelectLanguage(2);
        m_manager->ReadFromRegistry();
        EXPECT_EQ(m_manager->GetCurrentLanguage(), c.expected);
    }
}

TEST_F(LanguageTest, OnePackIsLoadedAtATimeAndTheChoiceIsKept) {
    m_manager->SelectLanguage(0);
    EXPECT_TRUE(m_manager->GetEnglish()->IsLoaded());
    // Choosing the current language again must not unload its pack.
    m_manager->SelectLanguage(0);
    EXPECT_TRUE(m_manager->GetEnglish()->IsLoaded());
    m_manager->SelectLanguage(2);
    EXPECT_FALSE(m_manager->GetEnglish()->IsLoaded());
    EXPECT_TRUE(m_manager->GetTraditionalChinese()->IsLoaded());
    EXPECT_FALSE(m_manager->GetSimplifiedChinese()->IsLoaded());
    // An index above 2 is kept but loads nothing.
    m_manager->SelectLanguage(7);
    // The stored index and the loaded pack can differ: after 7 the index reads 7 while the pack of
    // language 2 stays loaded.
    EXPECT_EQ(m_manager->GetCurrentLanguage(), 7);
    EXPECT_TRUE(m_manager->GetTraditionalChinese()->IsLoaded());
    // Confirmed and written, the choice survives a restart whatever the installer says.
    m_manager->SelectLanguage(1);
    m_manager->WriteToRegistry();
    // On its own this installer value would select 2, so reading 1 below can only come from the
    // written choice.
    os::SettingsStore().WriteString(CLanguageManager::kHive, CLanguageManager::kKey, "Language Installer", "1028");
    m_manager->Uninitialize();
    // The member is replaced after the restart because TearDown shuts down whatever manager it
    // points to.
    m_manager = CLanguageManager::GetInstance();
    m_manager->Initialize();
    m_manager->ReadFromRegistry();
    EXPECT_EQ(m_manager->GetCurrentLanguage(), 1);
}

}  // namespace
}  // namespace brisko::test
