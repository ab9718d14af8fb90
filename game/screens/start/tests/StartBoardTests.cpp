// The splash and start boards: the image board's time only counts while the game runs, the
// video splash closes at once without a playing sound and stays up while its sound plays on the
// sound device, and the start board closes on a created controller only.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "brisko_calibration_boards_testing/ListOnlyBoardManager.h"
#include "boards/CBoardTransition.h"
#include "shell/CApplication.h"
#include "shell/CGame.h"
#include "shell/ProcessState.h"
#include "brisko_sound_testing/WavWriter.h"
#include "sound/CSoundAsset.h"
#include "sound/CSoundEngine.h"
#include "sound/SoundClasses.h"
#include "core/ClassRegistration.h"
#include "hud/CHudBitmap.h"
#include "hud/HudClasses.h"
#include "platform/sound.h"
#include "render/RenderClasses.h"
#include "scene/SceneClasses.h"
#include "startboards/CShowImageBoard.h"
#include "startboards/CSimpleStartBoard.h"
#include "startboards/CVideoSplashScreen.h"
#include "startboards/StartBoardClasses.h"
#include "toolkit/CDelegate.h"
#include "toolkit/ToolkitClasses.h"
#include "wall/WallLinks.h"
#include "widgets/CHudHandHelper.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {
namespace {


class StartBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        RegisterSceneClasses();
        RegisterRenderClasses();
        RegisterToolkitClasses();
        RegisterHudClasses();
        RegisterScreenWidgetClasses();
        RegisterStartBoardClasses();
        SetBoardManagerAccess(&m_manager);
        ResetWallTracking();
    }
    void TearDown() override {
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) (*it)->Uninitialize();
        SetBoardManagerAccess(nullptr);
        ResetWallTracking();
    }
    template <typename T>
    T* Make() {
        auto* object = static_cast<T*>(T::CreateInstance());
        object->Initialize();
        m_objects.push_back(object);
        return object;
    }
    ListOnlyBoardManager m_manager;
    std::vector<CBaseClass*> m_objects;
};

TEST_F(StartBoardTest, ImageBoardDoesNotCountWhileTheGameIsStopped) {
    auto* board = Make<CShowImageBoard>();
    EXPECT_EQ(board->GetSplashTimeDuration(), 5.0f);
    board->SetSplashTimeDuration(0.0f);
    board->Open(true);
    for (int i = 0; i < 5; ++i) board->Update(1.0f);
    EXPECT_EQ(board->GetTimeShown(), 0.0f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone);
}

TEST_F(StartBoardTest, ImageBoardCountsWhileTheGameRunsAndRestartsAtEachOpening) {
    auto* app = static_cast<CApplication*>(CApplication::CreateInstance());
    auto* game = Make<CGame>();
    app->Game.Set(game);
    SetProcessApplication(app);
    game->Start();
    auto* board = Make<CShowImageBoard>();
    auto* bitmap = Make<CHudBitmap>();
    board->SetSplashBackgroundBitmap(bitmap);
    board->SetSplashTimeDuration(2.0f);
    board->Open(true);
    board->Update(1.5f);
    EXPECT_FLOAT_EQ(board->GetTimeShown(), 1.5f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone);
    // Stopped: neither the time nor the bitmap moves on.
    game->Stop();
    board->Update(1.0f);
    EXPECT_FLOAT_EQ(board->GetTimeShown(), 1.5f);
    game->Start();
    // Opened again, the time starts from 0: 1.5 s more does not reach the 2 s.
    board->Close(true);
    board->Open(true);
    EXPECT_EQ(board->GetTimeShown(), 0.0f);
    board->Update(1.5f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone);
    // Reaching the duration starts the exit transition rather than closing at once.
    board->Update(0.5f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayExitTransition);
    // A duration of 0 closes on the first update while open.
    board->Close(true);
    board->SetSplashTimeDuration(0.0f);
    board->Open(true);
    board->Update(0.0f);
    EXPECT_NE(board->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone);
    SetProcessApplication(nullptr);
    app->Game.Set(nullptr);
    app->Uninitialize();
}

TEST_F(StartBoardTest, VideoSplashWithoutASoundClosesAtOnceOnItsFirstOpenUpdate) {
    auto* board = Make<CVideoSplashScreen>();
    board->SetVideoStream(Make<CHudBitmap>());
    board->Open(false);   // entry transition running: nothing yet
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayEntryTransition);
    // The (empty) entry transition ends and the board's first open update closes it without an
    // exit transition.
    board->Update(0.02f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);
    EXPECT_FALSE(board->IsOpen());
    // With an entry transition that lasts, the board waits for it to end.
    auto* entry = Make<CBoardTransition>();
    entry->SetDuration(0.1f);
    board->SetEntryTransition(entry);
    board->Open(false);
    board->Update(0.05f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayEntryTransition);
    board->Update(0.05f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);
}

TEST_F(StartBoardTest, VideoSplashStaysUpWhileItsSoundPlaysOnTheDeviceAndClosesAfterItsEnd) {
    // The real sound layer on OpenAL's null output: the sound ends on the device's own clock.
    RegisterSoundClasses();
    sound::SetBackend(nullptr);
    auto* engine = static_cast<CSoundEngine*>(CSoundEngine::CreateInstance());
    engine->Initialize();
    ASSERT_NE(CSoundEngine::GetEngineSystem(), nullptr);
    const auto path = std::filesystem::temp_directory_path() / ("brisko_splash_" + std::to_string(::getpid()) + ".wav");
    const auto bytes = soundtest::MakeWav(22050, 1.0, 440.0);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    auto* audio = static_cast<CSoundAsset*>(CSoundAsset::CreateInstance());
    audio->StoreAssetFilename(CFilename(path.string(), "splash.wav", false));
    audio->Initialize();
    ASSERT_NE(audio->GetSound(), nullptr);

    auto* board = Make<CVideoSplashScreen>();
    board->SetAudioStream(audio);
    board->Open(true);
    EXPECT_TRUE(audio->GetSound()->GetInstance().IsPlaying());
    // Updates while it plays leave the board open; the first one after its end closes it at once,
    // without an exit transition.
    CSound* sound = audio->GetSound();
    const auto start = std::chrono::steady_clock::now();
    int openUpdates = 0;
    while (board->IsOpen() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        const bool playing = sound->GetInstance().IsPlaying();
        board->Update(0.02f);
        if (!playing) EXPECT_FALSE(board->IsOpen());
        else if (board->IsOpen()) ++openUpdates;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(board->IsOpen());
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);
    EXPECT_GT(seconds, 0.5) << "a 1 s sound";
    EXPECT_GT(openUpdates, 0);
    EXPECT_FALSE(sound->GetInstance().IsPlaying());

    audio->Uninitialize();
    engine->Uninitialize();
    std::filesystem::remove(path);
}

TEST_F(StartBoardTest, StartBoardClosesOnACreatedControllerOnly) {
    // The depth pointer keeps the board's listener and notes when it is cleared.
    struct ListenedPointer : CDepthUIPointerOff {
        Listener listener;
        bool cleared = false;
        ~ListenedPointer() override { SetDepthUIPointer(nullptr); }
        bool Listen(Listener f) override {
            listener = std::move(f);
            return true;
        }
        void ClearListener() override { cleared = true; }
    } pointer;
    // The depth bridge records the event callbacks removed.
    struct RemovalRecorder : CDepthBridgeOff {
        std::vector<std::string> removed;
        ~RemovalRecorder() override { SetDepthBridge(nullptr); }
        bool Exists() const override { return true; }
        void RemoveEventCallback(const std::string& name) override { removed.push_back(name); }
    } bridge;
    SetDepthUIPointer(&pointer);
    SetDepthBridge(&bridge);
    IDepthUIPointer::Listener& listener = pointer.listener;
    const bool& cleared = pointer.cleared;
    const std::vector<std::string>& removed = bridge.removed;
    auto* helper = Make<CHudHandHelper>();
    auto* board = Make<CSimpleStartBoard>();
    board->SetHudHandHelper(helper);
    helper->Show(true);
    board->Open(true);
    ASSERT_TRUE(listener);
    for (int32_t code : {0, 5}) {
        listener(code, nullptr);
        EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone) << code;
    }
    listener(4, nullptr);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayExitTransition);
    EXPECT_FALSE(helper->IsPointable());
    board->Update(0.02f);
    EXPECT_FALSE(board->IsOpen());
    EXPECT_TRUE(cleared);
    EXPECT_EQ(removed, (std::vector<std::string>{"UM.UserActivated", "UI.CONTROLLERS.Created",
                                                 "UI.CONTROLLERS.Destructed"}));
}

}  // namespace
}  // namespace brisko::test
