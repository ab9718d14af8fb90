// The application object against recording stand-ins of the subsystems above the shell.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "platform_window_testing/ScriptedClock.h"
#include "ShellDoubles.h"
#include "shell/CApplication.h"
#include "shell/CApplicationWindow.h"
#include "app/CDisplay.h"
#include "shell/CMyCheckSceneGame.h"
#include "shell/CMyGame.h"
#include "app/EngineClock.h"
#include "shell/EngineSingletons.h"
#include "shell/FrameRateLimitVariable.h"
#include "core/CDirectoryBrowsing.h"
#include "core/CFileIntegrityChecker.h"
#include "core/CFilename.h"
#include "core/CObjectIdTable.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"
#include "core/CFileSystem.h"
#include "core/CPackageDecoder.h"
#include "platform/window/MessageQueue.h"
#include "ArchiveWriter.h"

namespace brisko::test {
namespace {

namespace fs = std::filesystem;

// Gives each test a freshly initialized application over recording doubles. The log, the policy's
// settings, the clock source and the data directory are global, so SetUp and TearDown put them
// into a known state. Tests that loop over cases call TearDown and SetUp themselves, which means
// both must be able to run several times within one test.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brisko-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // The settings file lies in the test's own temporary directory, which TearDown deletes.
        // The variable is set before the application is created.
        setenv("BRISKO_SETTINGS_FILE", (m_dir / "settings.ini").c_str(), 1);
        // A limit or frame time exported in the shell that runs the tests must not reach them.
        unsetenv(kFrameRateLimitVariable);
        unsetenv(kFrameTimeVariable);
        RegisterFakeSingletons();
        CDisplay::GetClassInfo();
        CDirectoryBrowsing::GetClassInfo();
        // The log is emptied before the application is initialized and not afterwards, so a test
        // starts with the entries of Initialize already in it. Tests that need an exact list for a
        // later phase clear it again.
        Log().clear();
        m_services.Install();
        // These are static members that outlive a test, so each one is reset here. A test that
        // wants other values must set them after SetUp.
        TestPolicy::makeGame = true;
        TestPolicy::refuse = false;
        TestPolicy::gameName = "Brisko";
        TestPolicy::refusal.clear();
        // The policy factory and the clock are put in place before the application exists, so its
        // creation and Initialize already run with them.
        CApplication::SetPolicyFactory(&TestPolicy::Make);
        SetClockSource(&m_clock);
        m_app = static_cast<CApplication*>(CApplication::CreateInstance());
        ASSERT_EQ(m_app->Initialize(), kOk);
        // Gives the desktop a known size without a real window; the first test expects it back as
        // "0,0 640x480".
        m_app->Window->ClientRect = win::Rect{0, 0, 640, 480};
    }

    // Shuts down in the reverse order of the start-up phases. m_app is null when a test has
    // already uninitialized the application itself. The pointer is not cleared here, so a TearDown
    // called by hand must be followed by SetUp before the fixture's own TearDown runs.
    void TearDown() override {
        if (m_app) {
            m_app->DeleteDeviceObjects();
            m_app->FinalCleanup();
            m_app->Uninitialize();
        }
        // The clock and the services are members of the fixture, so the global references to them
        // must be dropped before the fixture is destroyed.
        SetClockSource(nullptr);
        unsetenv(kFrameRateLimitVariable);
        unsetenv(kFrameTimeVariable);
        CApplication::SetPolicyFactory(nullptr);
        RecordingServices::Uninstall();
        CFilename::SetDataDirectory(".\\");
        // The overload with an error code does not throw on a file system error, so a directory
        // that cannot be removed does not fail the test.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    static std::vector<std::string> Singletons() {
        std::vector<std::string> out;
        for (const std::string& e : Log())
            if (e.rfind("init ", 0) == 0 || e.rfind("release ", 0) == 0) out.push_back(e);
        return out;
    }

    fs::path m_dir;
    RecordingServices m_services;
    win::test::ScriptedClock m_clock;
    CApplication* m_app = nullptr;
};

// Walks one application through all its phases: Initialize, OneTimeSceneInit, InitDeviceObjects,
// DeleteDeviceObjects, FinalCleanup and Uninitialize. The log is cleared between phases and
// compared as a whole, so an extra, missing or reordered entry fails the phase it belongs to. A
// change to the start-up or shutdown order has to be made in these lists too.
TEST_F(ApplicationTest, SingletonsComeAndGoInTheirFixedOrder) {
    EXPECT_EQ(Log(), (std::vector<std::string>{"init CAssetLoaderContext", "verbosity 2"}));
    // This singleton leaves no entry in the log compared above, so its presence is checked by
    // looking it up.
    CBaseClass* dependencies = FindSingleton("CDependencyManager");
    ASSERT_NE(dependencies, nullptr);
    EXPECT_NE(dependencies->IsKindOf("CDependencyManager"), nullptr);
    EXPECT_TRUE(dependencies->IsInitialized());
    EXPECT_NE(m_app->Display, nullptr);
    EXPECT_EQ(m_app->GetSettings()->GetGameName(), "Brisko");
    Log().clear();

    ASSERT_EQ(m_app->OneTimeSceneInit(), kOk);
    EXPECT_EQ(Log(), (std::vector<std::string>{"init CPlatform", "init CAssetDictionary", "register channel types"}));
    Log().clear();

    // Both values are traced through the log: 90 must appear as the first figure of "ui
    // percentages 90 100", and true as "editor run 1".
    m_app->GetSettings()->SetUserInterfaceWidthScreenPercentage(90);
    m_app->GetSettings()->SetRunGameOnStartup(true);
    // The order carries meaning: the policy is called before the first singleton, the scene roots
    // are added before the editor interface starts, and the game is created last, once all the
    // subsystems it may use are there.
    ASSERT_EQ(m_app->InitDeviceObjects(), kOk);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "policy OnCreate", "init CTextureLoader", "init CHudManager", "ui percentages 90 100",
                         "init CParticleEngine", "init CRenderStates", "init CDrawPrimitives", "init CRenderer",
                         "init CActionsManager", "init CWindowManager", "window DesktopWindow 0,0 640x480",
                         "clear hovered", "add SceneRoot2D to GameRoot", "add SceneRoot3D to GameRoot",
                         "editor graph ApplicationSceneGraph", "init CEditionInterface", "editor run 1",
                         "editor settings", "policy CreateGame Brisko", "editor game CTestGame", "game OnCreated",
                         "maximize Viewport", "game OnStartupComplete"}));
    // The objects must also be reachable through the global id table, and the ids must lead to the
    // very objects the application holds.
    CObjectIdTable& ids = CObjectIdTable::Global();
    EXPECT_EQ(ids.FindObject("ID_SCENEGRAPH_ROOT")->GetName(), "GameRoot");
    EXPECT_EQ(ids.FindObject("ID_SCENE_ROOT_2D"), m_app->SceneRoot2D.Get());
    EXPECT_EQ(ids.FindObject("ID_SCENE_ROOT_3D"), m_app->SceneRoot3D.Get());
    EXPECT_EQ(ids.FindObject("ID_GAME"), m_app->Game.Get());
    EXPECT_EQ(m_services.root, m_app->DesktopWindow.Get());
    EXPECT_EQ(m_app->GetGame()->GetActiveSceneGraph(), m_app->SceneGraph.Get());
    EXPECT_EQ(m_app->GetGame()->GetApplication(), m_app);
    for (const char* option : {"DoRendering"}) EXPECT_TRUE(m_app->GetSettings()->GetOption(option));
    for (const char* option : {"DoMultipleRendering", "DoForcedClear"}) EXPECT_FALSE(m_app->GetSettings()->GetOption(option));
    Log().clear();

    // The game is stopped and uninitialized before any singleton is released. The releases follow
    // an order of their own, not the reverse of creation: the texture loader was created first,
    // yet goes third.
    m_app->DeleteDeviceObjects();
    EXPECT_EQ(Log(), (std::vector<std::string>{"game Stop", "game OnPackagesUnloaded", "game Uninitialize",
                                               "release CEditionInterface", "release CWindowManager",
                                               "release CTextureLoader", "release CHudManager",
                                               "release CRenderStates", "release CRenderer",
                                               "release CDrawPrimitives", "release CParticleEngine",
                                               "release CActionsManager"}));
    EXPECT_EQ(m_app->GetGame(), nullptr);
    Log().clear();
    m_app->FinalCleanup();
    EXPECT_EQ(Log(), (std::vector<std::string>{"unregister channel types", "release CAssetDictionary",
                                               "release CPlatform"}));
    // The id table is global and outlives the scene, so a released root must no longer be found by
    // its id.
    EXPECT_EQ(ids.FindObject("ID_SCENE_ROOT_2D"), nullptr);

    // Both run twice at shutdown and find everything released the second time.
    Log().clear();
    m_app->DeleteDeviceObjects();
    m_app->FinalCleanup();
    EXPECT_TRUE(Log().empty());

    m_app->Uninitialize();
    // Cleared so that TearDown does not shut the same application down a second time.
    m_app = nullptr;
    EXPECT_EQ(Log(), (std::vector<std::string>{"release CAssetLoaderContext"}));
    EXPECT_EQ(FindSingleton("CDependencyManager"), nullptr);
}

namespace {
// The hook function receives only the text, so the captured lines have to go to a global. Each
// test that installs the hook clears the lines first.
std::vector<std::string> g_debugLines;
void RecordDebugLine(const char* text) { g_debugLines.push_back(text); }
}  // namespace

// Asks for the same unknown class through both entry points and expects null each time but only
// one warning, so the two must share their record of the names already reported. The name is used
// by no other test here, as an earlier report would keep the warning from appearing.
TEST(EngineSingletons, AClassThatIsNotInstalledIsNamedOnce) {
    g_debugLines.clear();
    const ReportHook previous = DebugOutputHook;
    DebugOutputHook = &RecordDebugLine;
    EXPECT_EQ(CreateAndInitializeSingleton("CNotBuiltAnywhere"), nullptr);
    EXPECT_EQ(GetOrCreateSingleton("CNotBuiltAnywhere"), nullptr);
    DebugOutputHook = previous;
    EXPECT_EQ(g_debugLines,
              (std::vector<std::string>{"Warning: CNotBuiltAnywhere is not installed; the program runs without it."}));
    // Releasing a singleton that was never created must be harmless.
    ReleaseSingleton("CNotBuiltAnywhere");
}

// Calls the check twice with only the scene services present. Four lines in total, together with
// one match for each of the four names, prove that no kind is repeated and that the scene is not
// reported.
TEST(EngineSingletons, ServicesThatAreNotInstalledAreNamedOnce) {
    const ShellServices saved = GetShellServices();
    RecordingServices installed;
    GetShellServices() = ShellServices{};
    // Only this one pointer is set, and it points to a local object. The saved table is therefore
    // put back before the test ends.
    GetShellServices().scene = &installed;   // the one kind installed
    g_debugLines.clear();
    const ReportHook previous = DebugOutputHook;
    DebugOutputHook = &RecordDebugLine;
    WarnMissingServices();
    WarnMissingServices();
    DebugOutputHook = previous;
    GetShellServices() = saved;
    EXPECT_EQ(g_debugLines.size(), 4u);
    for (const char* name : {"renderer", "gui", "editor", "asset"}) {
        EXPECT_NE(std::find(g_debugLines.begin(), g_debugLines.end(),
                            std::string("Warning: the ") + name + " services are not installed; the program runs without them."),
                  g_debugLines.end())
            << name;
    }
}

// The subsystems' singletons come by the names the program installed: one left unnamed is named
// once on the error stream, and the application goes on without it.
TEST_F(ApplicationTest, ASubsystemSingletonWithoutANameIsNamedOnceAndSkipped) {
    // A reference to the live table, so clearing a name takes effect at once; the copy below is
    // what restores it for the tests that follow.
    SubsystemSingletons& names = GetSubsystemSingletons();
    const SubsystemSingletons saved = names;
    names.renderer.clear();
    g_debugLines.clear();
    const ReportHook previous = DebugOutputHook;
    DebugOutputHook = &RecordDebugLine;
    WarnMissingSingletons();
    WarnMissingSingletons();
    // Made while the hook is still in place: a warning from this call would show up as a second
    // line in the comparison below.
    EXPECT_EQ(GetOrCreateSingleton(""), nullptr);
    DebugOutputHook = previous;
    EXPECT_EQ(g_debugLines,
              (std::vector<std::string>{"Warning: the renderer singleton is not installed; the program runs without it."}));
    EXPECT_EQ(m_app->InitDeviceObjects(), kOk);   // not ASSERT: the names are restored below
    // In the normal order the renderer is created right after these two, so the check shows that
    // only the nameless one is skipped and the start-up carries on.
    EXPECT_TRUE(LogOf("init CRenderer").empty());
    EXPECT_EQ(LogOf("init CRenderStates").size(), 1u);
    EXPECT_EQ(LogOf("init CDrawPrimitives").size(), 1u);
    names = saved;
}

// Two names select built-in games without asking the policy. Any other name goes to the policy,
// and when that makes no game the plain CGame is used. The last case differs from the third only
// in the policy's answer, which isolates that fallback.
TEST_F(ApplicationTest, TheGameIsChosenByName) {
    struct Case {
        const char* name;
        bool policyMakesOne;
        const char* className;
    };
    const Case cases[] = {
        {"MY_GAME", true, "CMyGame"},
        {"MY_CHECK_SCENE_GAME", true, "CMyCheckSceneGame"},
        {"Brisko", true, "CTestGame"},
        {"Anything", true, "CTestGame"},
        {"Brisko", false, "CGame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an application whose device objects have not been created yet. The
        // values of the case are set after SetUp, because SetUp resets makeGame to true and builds
        // a new application with its own settings.
        TearDown();
        SetUp();
        TestPolicy::makeGame = c.policyMakesOne;
        m_app->GetSettings()->SetGameName(c.name);
        m_app->GetSettings()->SetShowLogo(true);
        ASSERT_EQ(m_app->InitDeviceObjects(), kOk);
        CGame* game = m_app->GetGame();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetClassName(), c.className);
        EXPECT_EQ(CObjectIdTable::Global().FindObject("ID_GAME"), game);
        EXPECT_TRUE(game->GetShowLogo());
        EXPECT_TRUE(game->IsInitialized());
        const bool askedPolicy = !LogOf("policy CreateGame").empty();
        // The policy must be asked in the fallback case as well: there it is called, returns
        // nothing, and CGame takes over.
        EXPECT_EQ(askedPolicy, std::string(c.className) != "CMyGame" && std::string(c.className) != "CMyCheckSceneGame");
    }
}

// A refusal must reach the caller in two ways: as a failure code from InitDeviceObjects and as a
// text in the window's error state. A text supplied by the policy, such as "No players.", is
// passed on unchanged.
TEST_F(ApplicationTest, ARefusedGameStopsTheDeviceObjectsWithItsText) {
    struct Case {
        const char* refusal;
        const char* text;
    };
    for (const Case& c : {Case{"", "Cannot create game."}, Case{"No players.", "No players."}}) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        TestPolicy::refuse = true;
        TestPolicy::refusal = c.refusal;
        EXPECT_EQ(m_app->InitDeviceObjects(), kGenericFailure);
        EXPECT_TRUE(m_app->Window->HasError);
        EXPECT_EQ(m_app->Window->ErrorText, c.text);
        // The texture loader is the first singleton of this phase, so its absence shows that the
        // refusal takes effect before any subsystem is created. TearDown then has to cope with an
        // application that is only partly set up.
        EXPECT_TRUE(LogOf("init CTextureLoader").empty());
        EXPECT_EQ(m_app->GetGame(), nullptr);
    }
}

// The main viewport fills the desktop unless the editor starts on its workspace, where it keeps
// its place among the workspace's windows.
TEST_F(ApplicationTest, TheMainViewportFillsTheDesktopUnlessTheEditorStartsOnItsWorkspace) {
    // Done once for both passes, while the device objects are created and deleted in each. This
    // also shows that one application can go through that pair repeatedly.
    ASSERT_EQ(m_app->OneTimeSceneInit(), kOk);
    for (const bool onWorkspace : {false, true}) {
        SCOPED_TRACE(onWorkspace);
        m_services.startsOnWorkspace = onWorkspace;
        Log().clear();
        ASSERT_EQ(m_app->InitDeviceObjects(), kOk);
        const std::vector<std::string>& log = Log();
        // Makes sure that the start-up ran to its end; otherwise a missing "maximize Viewport"
        // could just mean that it stopped early.
        EXPECT_NE(std::find(log.begin(), log.end(), "game OnStartupComplete"), log.end());
        EXPECT_EQ(std::find(log.begin(), log.end(), "maximize Viewport") != log.end(), !onWorkspace);
        m_app->DeleteDeviceObjects();
    }
}

// Loading the ini runs the game on start-up unless the file itself says otherwise.
TEST_F(ApplicationTest, TheIniKeepsItsOwnRunGameOnStartup) {
    // In all three cases the setting beforehand is the opposite of the expected result, so a load
    // that left the setting alone would fail each of them.
    struct Case {
        const char* line;
        bool settingBefore;
        bool expected;
    };
    for (const Case& c : {Case{"", false, true}, Case{"RunGameOnStartup = false\n", true, false},
                          Case{"RunGameOnStartup = true\n", false, true}}) {
        SCOPED_TRACE(c.line);
        const fs::path ini = m_dir / "Config_Test.ini";
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete on disk before it is loaded.
        std::ofstream(ini) << "RunFullScreen = false\n" << c.line << "FullScreenVSync = false\n";
        m_app->GetSettings()->SetRunGameOnStartup(c.settingBefore);
        ASSERT_EQ(m_app->GetWindow()->LoadConfigFile(ini.string()), kOk);
        EXPECT_EQ(m_app->GetSettings()->GetRunGameOnStartup(), c.expected);
    }
}

// The variables replace the settings' frame-rate limit and the clock's frame time only when they hold
// just a positive finite number (a frame time of at most half a second, a longer frame being given
// none).
TEST_F(ApplicationTest, TheFrameVariablesTakeOnlyAPositiveNumber) {
    struct Case {
        const char* value;   // nullptr: unset
        float expected;
    };
    const fs::path ini = m_dir / "Config_Test.ini";
    std::ofstream(ini) << "RunFullScreen = false\nFullScreenVSync = false\n";
    // The field is passed as a pointer to member, so one routine serves both variables. A failed
    // ASSERT leaves only this lambda, not the test; the variable may then stay set until TearDown
    // removes it.
    const auto check = [&](const char* variable, float CApplicationWindow::*field, std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(variable) + "=" + (c.value ? c.value : "(unset)"));
            if (c.value)
                setenv(variable, c.value, 1);
            else
                unsetenv(variable);
            // Set again for each case, so that a limit taken over in one case cannot pass for the
            // result of the next. 40 is the value expected whenever the variable is rejected.
            m_app->GetSettings()->SetFrameRateLimit(40);
            ASSERT_EQ(m_app->GetWindow()->LoadConfigFile(ini.string()), kOk);
            EXPECT_EQ(m_app->GetWindow()->*field, c.expected);
        }
        unsetenv(variable);
    };
    // The whole text must be a number: a leading space is accepted, but a trailing one is not, nor
    // is a unit as in "15fps". 1e60 is finite as a double but too large for a float, so it is
    // rejected like "inf".
    check(kFrameRateLimitVariable, &CApplicationWindow::FrameRateLimit,
          {Case{"15", 15.0f}, Case{"7.5", 7.5f}, Case{" 20", 20.0f}, Case{nullptr, 40.0f}, Case{"", 40.0f},
           Case{"0", 40.0f}, Case{"-15", 40.0f}, Case{"fast", 40.0f}, Case{"15fps", 40.0f}, Case{"15 ", 40.0f},
           Case{"inf", 40.0f}, Case{"nan", 40.0f}, Case{"1e60", 40.0f}});
    // Rejection gives 0 here instead of a configured value. The upper limit is inclusive and does
    // not clamp: 0.5 is taken, while 0.51 yields 0 and not 0.5.
    check(kFrameTimeVariable, &CApplicationWindow::FixedFrameTime,
          {Case{"0.0625", 0.0625f}, Case{"0.5", 0.5f}, Case{" 0.1", 0.1f}, Case{nullptr, 0.0f}, Case{"", 0.0f},
           Case{"0", 0.0f}, Case{"-0.1", 0.0f}, Case{"0.51", 0.0f}, Case{"2", 0.0f}, Case{"0.1s", 0.0f},
           Case{"fast", 0.0f}, Case{"inf", 0.0f}, Case{"nan", 0.0f}});
}

// The setting names Lists\Start.lst throughout; what varies is the file that exists. A list stored
// only in its platform form, under Platform and with the extension lsb, must be found from the
// same setting. A missing list is no error: InitDeviceObjects still succeeds and just loads no
// package.
TEST_F(ApplicationTest, StartupPackagesComeFromTheListOrItsPlatformForm) {
    auto write = [&](const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    };
    // A package in text form that holds a single object, enough for the package manager to have
    // something to load.
    const std::string package = "@ Persistence File Format v1.0\nCTestShellObject\n(\n\tName = \"FromList\"\n)\n{\n}\n";
    struct Case {
        const char* name;
        const char* listFile;   // where the list is written; null: nowhere
        bool configured;
        bool loaded;
    };
    const Case cases[] = {
        {"list", "Lists/Start.lst", true, true},
        {"platform form", "Platform/Lists/Start.lsb", true, true},
        {"missing", nullptr, true, false},
        {"none configured", "Lists/Start.lst", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Has to follow SetUp: TearDown sets the data directory back and deletes the old temporary
        // directory, so both the path and the files must be made anew for each case.
        CFilename::SetDataDirectory(m_dir.string() + "/");
        write(m_dir / "Packs/One.pkg", package);
        // The list names its package with a backslash although the file was written with a forward
        // slash, so the loader has to convert the path as well.
        if (c.listFile) write(m_dir / c.listFile, "@ startup.lst\n\"Packs\\One.pkg\"\n");
        if (c.configured) m_app->GetSettings()->SetStartupPackageList(MakeFilename("Lists\\Start.lst", kFolderData));
        ASSERT_EQ(m_app->InitDeviceObjects(), kOk);
        CPackageManager* manager = CPackageManager::Instance();
        ASSERT_NE(manager, nullptr);
        // The manager may hold other packages too, so the test looks for this one by name instead
        // of relying on a count.
        bool found = false;
        for (int32_t i = 0; i < manager->GetPackageCount(); ++i)
            if (CPackage* p = manager->GetPackageAt(i); p && p->GetName().find("One") != std::string::npos) found = true;
        EXPECT_EQ(found, c.loaded);
    }
}

// A request to end that waits when the start-up packages load (a termination signal, the close
// button) stops the loading before the next package; the game's start-up is not completed, and the
// request stays for the loop, which takes it before any frame.
TEST_F(ApplicationTest, ARequestToEndStopsTheStartupPackagesAndStaysForTheLoop) {
    const std::string package = "@ Persistence File Format v1.0\nCTestShellObject\n(\n\tName = \"FromList\"\n)\n{\n}\n";
    // The close request waits in SDL's event queue, which needs the events subsystem to be
    // running.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    for (const bool requested : {false, true}) {
        SCOPED_TRACE(requested ? "a request waiting" : "no request");
        TearDown();
        SetUp();
        // Starts from an empty queue, as an event left over from earlier could count as a request
        // to end.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        CFilename::SetDataDirectory(m_dir.string() + "/");
        for (const char* name : {"One", "Two"}) {
            fs::create_directories(m_dir / "Packs");
            std::ofstream(m_dir / "Packs" / (std::string(name) + ".pkg")) << package;
        }
        std::ofstream(m_dir / "Start.lst") << "@ startup.lst\n\"Packs\\One.pkg\"\n\"Packs\\Two.pkg\"\n";
        m_app->GetSettings()->SetStartupPackageList(MakeFilename("Start.lst", kFolderData));
        if (requested) {
            // Posted before InitDeviceObjects, so the request is already waiting when the first
            // package is due. That is why the expected count is 0 and not 1.
            ASSERT_TRUE(win::MessageQueue::PostCloseRequest());
        }
        Log().clear();
        ASSERT_EQ(m_app->InitDeviceObjects(), kOk);
        int32_t listed = 0;
        CPackageManager* manager = CPackageManager::Instance();
        for (int32_t i = 0; manager && i < manager->GetPackageCount(); ++i)
            if (CPackage* p = manager->GetPackageAt(i); p && (p->GetName() == "One" || p->GetName() == "Two")) ++listed;
        // Without a request both packages must load; this guards against a pass that succeeds only
        // because the list itself was not read.
        EXPECT_EQ(listed, requested ? 0 : 2);
        EXPECT_EQ(std::count(Log().begin(), Log().end(), "game OnStartupComplete"), requested ? 0 : 1);
        // The loading code may only look at the request. If it took it from the queue, the main
        // loop would never learn that the program should end.
        EXPECT_EQ(win::MessageQueue::CloseRequestPending(), requested);
    }
    // Removes the request that the second pass left waiting on purpose, so that it cannot end a
    // later test's start-up.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Steps the clock by hand, so that the exact moment of each report can be checked. The same text
// must reach the application, the status display and the statistics.
TEST_F(ApplicationTest, FpsTextAppearsAfterTheFirstSecond) {
    StartEngineClock();
    ASSERT_EQ(m_app->InitDeviceObjects(), kOk);
    for (int frame = 1; frame <= 60; ++frame) {
        // Computed from the frame number instead of summed up, so rounding does not accumulate.
        // Frame 60 falls on exactly one second and must still show nothing: a report needs more
        // than a second.
        m_clock.now = frame * win::test::ScriptedClock::kFrequency / 60;
        m_app->Render();
        ASSERT_EQ(m_app->GetFpsText(), "") << "frame " << frame;
    }
    // 61 frames in 61/60 of a second give 60.00.
    m_clock.now = 61 * win::test::ScriptedClock::kFrequency / 60;
    m_app->Render();
    EXPECT_EQ(m_app->GetFpsText(), "60.00 fps");
    EXPECT_EQ(m_services.status, "60.00 fps");
    EXPECT_EQ(m_services.statistics, "60.00 fps");
    // The next figure counts from the last report.
    m_clock.now += win::test::ScriptedClock::kFrequency / 2;
    // Only half a second has passed since the last report, so the old text stays, but this frame
    // counts towards the next figure.
    m_app->Render();
    EXPECT_EQ(m_app->GetFpsText(), "60.00 fps");
    m_clock.now += win::test::ScriptedClock::kFrequency * 6 / 10;
    m_app->Render();
    EXPECT_EQ(m_app->GetFpsText(), "1.82 fps");   // two frames over 1.1 s
}

// The log fixes the order within a frame: the times are published first, so that the game, the
// editor and the windows all update with the current values. 2.5 and 0.25 are exact in binary, so
// they can be compared for equality.
TEST_F(ApplicationTest, FrameMovePublishesTimesAndDrivesGameEditorAndWindows) {
    ASSERT_EQ(m_app->InitDeviceObjects(), kOk);
    Log().clear();
    m_app->Window->AppTime = 2.5f;
    m_app->FrameMove(0.25f);
    EXPECT_EQ(GetShellApplicationTime(), 2.5f);
    EXPECT_EQ(GetShellFrameTime(), 0.25f);
    EXPECT_EQ(Log(), (std::vector<std::string>{"times 2.5 0.25", "game Update 0.25", "editor update 0.25", "update DesktopWindow 0.25"}));
    Log().clear();
    m_app->EndFrame();
    EXPECT_EQ(Log(), (std::vector<std::string>{"game EndFrame"}));
}

// Start-up work left for after the first frame waits for it, runs once in the order given, and
// work handed over later runs at once.
TEST_F(ApplicationTest, WorkLeftForAfterTheFirstFrameRunsOnceItIsPresented) {
    std::vector<std::string> done;
    m_app->AfterFirstFrame([&] { done.push_back("first"); });
    m_app->AfterFirstFrame([&] { done.push_back("second"); });
    // An empty callback is accepted and dropped: the list below holds just the two real entries,
    // and running the queue must not fail on it.
    m_app->AfterFirstFrame(nullptr);
    EXPECT_TRUE(done.empty());
    m_app->OnFirstFramePresented();
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
    // A second notification finds nothing left to run.
    m_app->OnFirstFramePresented();
    EXPECT_EQ(done.size(), 2u);
    // The list is checked right after this call without another notification, so the work has to
    // run inside the call itself.
    m_app->AfterFirstFrame([&] { done.push_back("late"); });
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second", "late"}));
}

// Packs two archives, one of them in a subfolder, then mounts and verifies them with the real
// policy instead of the test one. Both passes mount the same way; only the verification tells the
// tampered archive apart, by setting the window's error and requesting the exit.
TEST_F(ApplicationTest, ThePolicyMountsAndVerifiesEveryArchiveOfTheDataFolder) {
    CFilename::SetDataDirectory(m_dir.string() + "/");
    CPackageDecoder decoder(GetDataFormatKeys().policyStep, GetDataFormatKeys().base);
    // The file system is given the address of a local object, so the pointer is cleared at the end
    // of the test.
    CFileSystem::SetDecoder(&decoder);
    // Writes an archive and, beside it, its integrity list under the same stem: Sub/B.pak gets
    // Sub/B.if. The list is built from the untouched files, so a changed byte in the archive no
    // longer agrees with it. A failed ASSERT in here ends only this lambda.
    auto pack = [&](const std::string& archive, const std::string& file, const std::string& text, bool tamper) {
        const std::vector<tools::ArchiveFile> files{{file, std::vector<uint8_t>(text.begin(), text.end())}};
        std::vector<uint8_t> bytes = tools::BuildArchive(files, &decoder);
        // Flipping one bit always changes the byte and keeps the archive's size. For Texts/b.txt,
        // a name of 11 characters, the index is 43.
        if (tamper) bytes[30 + file.size() + 2] ^= 0x20;   // a byte of the stored data
        std::string error;
        fs::create_directories((m_dir / archive).parent_path());
        ASSERT_TRUE(tools::WriteWholeFile((m_dir / archive).string(), bytes, error)) << error;
        const std::string list = archive.substr(0, archive.size() - 4) + ".if";
        ASSERT_TRUE(tools::WriteWholeFile((m_dir / list).string(), tools::BuildIntegrityList(files), error)) << error;
    };
    struct Case {
        const char* name;
        bool tamperSecond;
    };
    for (const Case& c : {Case{"intact", false}, Case{"tampered", true}}) {
        SCOPED_TRACE(c.name);
        pack("A.pak", "Texts/a.txt", "first archive", false);
        pack("Sub/B.pak", "Texts/b.txt", "second archive in a subfolder", c.tamperSecond);
        CGameStartupPolicy policy;
        policy.MountDataArchives(*m_app);
        // Mounting does not check contents, so both archives are expected here even in the
        // tampered pass.
        EXPECT_EQ(CFileSystem::Get()->GetPackedStorages().size(), 2u);
        EXPECT_TRUE(CFileSystem::Get()->FileExists(MakeFilename("Texts\\a.txt", kFolderData)));
        EXPECT_TRUE(CFileSystem::Get()->FileExists(MakeFilename("Texts\\b.txt", kFolderData)));
        policy.VerifyDataArchives(*m_app);
        EXPECT_EQ(m_app->IsExitRequested(), c.tamperSecond);
        EXPECT_EQ(m_app->Window->HasError, c.tamperSecond);
        if (c.tamperSecond) {
            EXPECT_EQ(m_app->Window->ErrorText, "CRC failed. Please reinstall your application.");
        }
        // The reset comes at the end of the pass because the archives were packed into the
        // directory that SetUp had just made. It also gives the next pass an application without
        // an error or a requested exit.
        TearDown();
        SetUp();
        CFilename::SetDataDirectory(m_dir.string() + "/");
    }
    CFileSystem::SetDecoder(nullptr);
}

}  // namespace
}  // namespace brisko::test

#include <unistd.h>

#include "shell/ProcessState.h"
#include "shell/WinMain.h"

namespace brisko::test {
namespace {

// A policy that asks to end the program as soon as it installs the decoder.
class ExitingPolicy final : public TestPolicy {
public:
    // Reaches the application through the process state, since the policy is handed only the
    // decoder. The log entry lets the test count how often a decoder was given.
    void InstallPackageDecoder(CPackageDecoder* decoder) override {
        TestPolicy::InstallPackageDecoder(decoder);
        Log().push_back(std::string("decoder ") + (decoder ? "given" : "none"));
        if (CApplication* app = GetProcessApplication()) app->RequestExit();
    }
    static std::unique_ptr<IGameStartupPolicy> Make() { return std::make_unique<ExitingPolicy>(); }
};

// The same, with an error set before the exit is asked for.
class FailingPolicy final : public TestPolicy {
public:
    // The error has to be set as well as the exit requested: the test expects -1 from WinMain
    // here, but 0 for an exit without an error.
    void InstallPackageDecoder(CPackageDecoder* decoder) override {
        TestPolicy::InstallPackageDecoder(decoder);
        Log().push_back(std::string("decoder ") + (decoder ? "given" : "none"));
        if (CApplication* app = GetProcessApplication()) {
            if (CApplicationWindow* window = app->GetWindow()) window->SetError("Start-up failed.");
            app->RequestExit();
        }
    }
    static std::unique_ptr<IGameStartupPolicy> Make() { return std::make_unique<FailingPolicy>(); }
};

// Runs the whole of WinMain three times in one process, each time ending before the main loop.
// After each run no process state may be left, which is also what allows the next run to start
// from nothing.
TEST(WinMainTest, EndsBeforeTheWindowAndCleansUpOnce) {
    char pattern[] = "/tmp/brisko-winmain-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    setenv("BRISKO_SETTINGS_FILE", (dir / "settings.ini").c_str(), 1);
    RegisterFakeSingletons();
    CDisplay::GetClassInfo();
    CDirectoryBrowsing::GetClassInfo();
    // The configuration and the archive are written under relative names, so the process works
    // inside the temporary directory. The old directory is restored before this one is deleted.
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    std::ofstream("Config_Brisko.ini") << "WindowTitle = \"Test\"\nRunFullScreen = false\n";
    // An archive whose list names a file it does not hold.
    CPackageDecoder decoder(GetDataFormatKeys().policyStep, GetDataFormatKeys().base);
    std::string error;
    const std::vector<tools::ArchiveFile> files{{"a.txt", {'a'}}};
    ASSERT_TRUE(tools::WriteWholeFile("Data.pak", tools::BuildArchive(files, &decoder), error));
    ASSERT_TRUE(tools::WriteWholeFile("Data.if", tools::BuildIntegrityList({{"b.txt", {'b'}}}), error));

    struct Case {
        const char* name;
        CApplication::PolicyFactory policy;
        int32_t exitCode;
    };
    // The faulty archive is there in all three cases. The first still returns 0, which shows that
    // the exit is taken before the archives are verified; only the last case gets as far as that
    // check.
    for (const Case& c : {Case{"exit asked before the configuration", &ExitingPolicy::Make, 0},
                          Case{"exit asked with an error set", &FailingPolicy::Make, -1},
                          Case{"archive check fails", &TestPolicy::Make, -1}}) {
        SCOPED_TRACE(c.name);
        Log().clear();
        CApplication::SetPolicyFactory(c.policy);
        EXPECT_EQ(WinMain(""), c.exitCode);
        EXPECT_EQ(GetProcessApplication(), nullptr);
        EXPECT_EQ(GetProcessWindow(), nullptr);
        EXPECT_EQ(GetProcessPackageDecoder(), nullptr);
        EXPECT_EQ(TimerPeriodRequests(), 0);   // raised once, restored once
        // The application (and with it the singletons of its Initialize) went before the end.
        EXPECT_EQ(LogOf("release CAssetLoaderContext").size(), 1u);
        EXPECT_EQ(FindSingleton("CDependencyManager"), nullptr);
        // Only the two exiting policies write this entry, so the plain TestPolicy case expects
        // none.
        EXPECT_EQ(LogOf("decoder given").size(), c.policy != &TestPolicy::Make ? 1u : 0u);
        // The archive reader does not keep the decoder that went with the process state.
        EXPECT_EQ(CFileSystem::GetDecoder(), nullptr);
    }
    // The factory and the data directory are global and WinMain may leave them changed, so they
    // are reset for whatever test runs next.
    CApplication::SetPolicyFactory(nullptr);
    CFilename::SetDataDirectory(".\\");
    fs::current_path(previous);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace brisko::test
