// The calibration screens with scripted tracking pieces: the depth gradient, the webcam board's
// steps (instruction, webcam picture, pointer calibration, shoulder samples from the sixth
// tracked frame, one close request, re-initialisation of a streaming tracker) and the circle
// gesture.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "brisko_hud_testing/HudTestSupport.h"
#include "shell/CApplication.h"
#include "shell/ProcessState.h"
#include "boards/CBoardTransition.h"
#include "brisko_calibration_boards_testing/ListOnlyBoardManager.h"
#include "calibration/CCalibrationBackgroundLearningBoard.h"
#include "calibration/CCalibrationMenuBackgroundBoard.h"
#include "calibration/CCalibrationMenuCameraBoard.h"
#include "calibration/CCalibrationMenuTPoseBoard.h"
#include "calibration/CCalibrationMenuVyrBoard.h"
#include "calibration/CCalibrationStartBoard.h"
#include "hud/CHudBitmap.h"
#include "hud/CHudGauge.h"
#include "calibration/CCalibrationTPoseBoard.h"
#include "calibration/DepthHue.h"
#include "calibration/CalibrationBoardClasses.h"
#include "calibration/DepthGradient.h"
#include "toolkit/CDelegate.h"
#include "wall/WallLinks.h"

namespace brisko::test {
namespace {

// Sets only the two colours, so the band limits are the defaults of SDepthGradient. The
// expectations below count on 1.5, 6 and 10.5 m.
SDepthGradient DefaultGradient() {
    SDepthGradient g;
    g.front = CColor(23.0f / 255.0f, 118.0f / 255.0f, 158.0f / 255.0f, 1.0f);
    g.back = CColor(2.0f / 255.0f, 3.0f / 255.0f, 56.0f / 255.0f, 1.0f);
    return g;
}

TEST(DepthGradient, FactorAndColourAlongTheBands) {
    const SDepthGradient g = DefaultGradient();
    // The depths sit on and beside the band edges: 1.49 still has weight 1 while 1.5 starts at
    // 1.3, 8.25 is halfway through the far band at 0.25, and 12 shows that the weight stops at 0.
    struct Case {
        float metres;
        float k;
    } cases[] = {{0.0f, 1.0f}, {1.49f, 1.0f}, {1.5f, 1.3f}, {6.0f, 0.5f}, {8.25f, 0.25f}, {10.5f, 0.0f}, {12.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(DepthGradientFactor(g, c.metres), c.k) << c.metres;
    // 0 (no measurement) shows the front colour, 10.5 m and beyond the back colour.
    EXPECT_EQ(DepthGradientColor(g, 0), 0xFF17769Eu);
    EXPECT_EQ(DepthGradientColor(g, 10500), 0xFF020338u);
    EXPECT_EQ(DepthGradientColor(g, 20000), 0xFF020338u);
    // 6 m lies halfway between the two colours.
    const uint32_t half = DepthGradientColor(g, 6000);
    // A factor of 0.5 averages each channel, as in (23 + 2) / 2 = 12.5. Going through ToARGB on
    // both sides applies the same rounding to both.
    EXPECT_EQ(half, CColor(12.5f / 255.0f, 60.5f / 255.0f, 107.0f / 255.0f, 1.0f).ToARGB());
    // 1.5 m (k 1.3) overshoots the front colour away from the back: (29.3, 152.5, 188.6).
    const uint32_t near = DepthGradientColor(g, 1500);
    EXPECT_EQ(near >> 24, 255u);
    // The blend share is 1 - 1.3 = -0.3, so red becomes 23 + 0.3 * 21 = 29.3. Green comes to
    // 152.5, right between two bytes, which is why a difference of 1 is allowed.
    EXPECT_NEAR(static_cast<int>(near >> 16 & 0xFF), 29, 1);
    EXPECT_NEAR(static_cast<int>(near >> 8 & 0xFF), 152, 1);
    EXPECT_NEAR(static_cast<int>(near & 0xFF), 189, 1);
    // The alternate gradient runs the other way from the front colour.
    SDepthGradient alternate = g;
    alternate.alternate = true;
    // At depth 0 the share of the back colour is 0, so the reversed sign has nothing to act on and
    // the front colour stays.
    EXPECT_EQ(DepthGradientColor(alternate, 0), 0xFF17769Eu);
    // (23 + 21, 118 + 115, 158 + 102 clamped to 255).
    EXPECT_EQ(DepthGradientColor(alternate, 10500), 0xFF2CE9FFu);
}

TEST(DepthGradient, BandsOfNoWidthTakeTheirEndValues) {
    SDepthGradient g = DefaultGradient();
    g.middleDepth = g.maximumDepth = 6.0f;
    // 6 m is not below the middle, so it falls to the far band, whose width is 0; the end value 0
    // is returned before the division.
    EXPECT_EQ(DepthGradientFactor(g, 6.0f), 0.0f);
    EXPECT_EQ(DepthGradientFactor(g, 9.0f), 0.0f);
    g.middleDepth = g.minimumDepth = 1.5f;
    g.maximumDepth = 10.5f;
    // With the minimum equal to the middle no depth can enter the near band: 1.5 m is already the
    // start of the far band, at 0.5, and 1 m still lies in front of both.
    EXPECT_EQ(DepthGradientFactor(g, 1.5f), 0.5f);
    EXPECT_EQ(DepthGradientFactor(g, 1.0f), 1.0f);
}

TEST(DepthGradient, TableMatchesTheReferenceOverEveryDepth) {
    std::vector<int16_t> depth(65536);
    // Index 0 holds -32768 and index 65535 holds 32767, so the 256x256 picture has each int16_t
    // value exactly once.
    for (int32_t v = 0; v < 65536; ++v) depth[static_cast<size_t>(v)] = static_cast<int16_t>(v - 32768);
    // The pitch is twice the 1024 bytes of a row, so a filler that mistook the width for the pitch
    // would put its rows in the wrong place.
    const int32_t w = 256, h = 256, pitch = 512 * 4;
    // One table for both: a changed gradient refills it.
    CDepthGradientTable table;
    for (bool alternate : {false, true}) {
        SDepthGradient g = DefaultGradient();
        g.alternate = alternate;
        // Both buffers begin with the same fill byte, so the comparison of whole buffers covers
        // the padding as well as the pixels.
        std::vector<uint8_t> a(static_cast<size_t>(pitch) * h, 0xCD), b(a);
        FillDepthGradientReference(g, depth.data(), w, h, a.data(), pitch);
        // The first pass fills the empty table. In the second only the alternate flag differs,
        // which is enough for the equality test to fail and the table to be rebuilt.
        table.Fill(g, depth.data(), w, h, b.data(), pitch);
        ASSERT_EQ(a, b) << alternate;
        // Bytes past each row's width are left alone.
        EXPECT_EQ(a[static_cast<size_t>(w) * 4], 0xCD);
    }
}

TEST(DepthGradient, PowerOfTwoSides) {
    EXPECT_EQ(PowerOfTwoAtLeast(640), 1024);
    EXPECT_EQ(PowerOfTwoAtLeast(480), 512);
    // An exact power of two is returned as it is, and 0 stays 0 instead of being raised to 1.
    EXPECT_EQ(PowerOfTwoAtLeast(512), 512);
    EXPECT_EQ(PowerOfTwoAtLeast(1), 1);
    EXPECT_EQ(PowerOfTwoAtLeast(0), 0);
}


// The webcam tracker and the depth bridge as the boards see them.
struct ScriptedTracking {
    // The fake moves through these numbers: Init needs 1 and leads to 2, StartStreams needs 2 and
    // leads to 3, which stands for a streaming tracker.
    int32_t trackerState = 2;
    // As the tests use it, 1 is a lost skeleton, 2 the calibrating state and 3 a tracked skeleton.
    int32_t skeletonState = 1;
    int32_t samples = 0;
    bool pointerCalibrated = false;
    bool initOk = true;
    // The tracker and the pointers write to this one list, so a test can compare the order of
    // calls across both.
    std::vector<std::string> calls;
    std::map<std::string, std::function<void()>> callbacks;
    // Where the bridge's commands and background mode are written when set.
    std::vector<std::string>* commands = nullptr;

    struct Tracker : CWebcamTrackerOff {
        // Install fills this in, as it does for the other two fakes; the overrides use it
        // unchecked, so Install has to run before a board is opened.
        ScriptedTracking* s = nullptr;
        bool exists = true;
        bool Exists() const override { return exists; }
        int32_t State() const override { return s->trackerState; }
        void SetState(int32_t state) override {
            s->calls.push_back("state" + std::to_string(state));
            s->trackerState = state;
        }
        bool Init(std::string& error) override {
            s->calls.push_back("init");
            // Only state 1 is accepted, so a board that initialises a streaming tracker without
            // setting the state back first gets the error.
            if (!s->initOk || s->trackerState != 1) {
                error = "Init Without InitParams";
                return false;
            }
            // Dropping the samples lets a test see that a real initialisation took place.
            s->samples = 0;
            s->trackerState = 2;
            return true;
        }
        bool StartStreams(std::string&) override {
            s->calls.push_back("streams");
            if (s->trackerState != 2) return false;
            s->trackerState = 3;
            return true;
        }
        void ShutdownApi() override { s->calls.push_back("shutdown"); }
        int32_t SkeletonState() const override { return s->skeletonState; }
        // Each call counts as one sample. The answer turns true at the nth call and stays true on
        // later ones, so a board that keeps asking keeps hearing that it is complete.
        bool CalibrateShoulderHeight(int32_t n) override { return ++s->samples >= n; }
    } tracker;
    struct Pointers : CWebcamPointersOff {
        ScriptedTracking* s = nullptr;
        bool ResetMenuPointer() override {
            s->calls.push_back("reset");
            s->pointerCalibrated = false;
            return true;
        }
        bool MenuPointerCalibrated() const override { return s->pointerCalibrated; }
        bool CalibrateMenuPointer() override {
            s->calls.push_back("pointer");
            // The assignment is intended: the first attempt succeeds, and MenuPointerCalibrated
            // reports it from then on.
            return s->pointerCalibrated = true;
        }
    } pointers;
    struct Bridge : CDepthBridgeOff {
        ScriptedTracking* s = nullptr;
        bool Exists() const override { return true; }
        void SetEventCallback(const std::string& name, EventCallback f) override {
            // The wrapper supplies the argument 0, so a test fires an event by calling the map
            // entry. A second registration under the same name replaces the first.
            s->callbacks[name] = [f] { f(0); };
        }
        void RemoveEventCallback(const std::string& name) override { s->callbacks.erase(name); }
        void SendCommand(const std::string& path) override {
            // Commands are dropped unless a fixture has supplied a list, as DepthMenuBoardTest
            // does.
            if (s->commands) s->commands->push_back(path);
        }
        void SetBackgroundMode() override {
            if (s->commands) s->commands->push_back("mode");
        }
    } bridge;

    // Ties the three nested fakes to this object and links them in. The reset comes before the
    // setters, so links from earlier use are gone and the new ones stand. Without the bridge a
    // board finds only the tracker and the pointers.
    void Install(bool withBridge) {
        tracker.s = pointers.s = bridge.s = this;
        ResetWallTracking();
        SetWebcamTracker(&tracker);
        SetWebcamPointers(&pointers);
        if (withBridge) SetDepthBridge(&bridge);
    }
};

class CalibrationBoardTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        RegisterCalibrationBoardClasses();
        // The boards reach the manager through this link, so it has to be set before a test opens
        // one.
        SetBoardManagerAccess(&m_manager);
    }
    void TearDown() override {
        // The base teardown runs while the manager and the tracking fakes are still linked. The
        // links are cut afterwards, before the fixture's members that they point to are destroyed.
        HudTest::TearDown();
        SetBoardManagerAccess(nullptr);
        ResetWallTracking();
    }
    ListOnlyBoardManager m_manager;
    ScriptedTracking m_tracking;
};

TEST_F(CalibrationBoardTest, WebcamBoardShowsTheInstructionUntilTheEngineCalibrates) {
    m_tracking.Install(false);
    auto* board = Make<CCalibrationMenuVyrBoard>();
    board->Open(true);
    EXPECT_EQ(m_tracking.calls, (std::vector<std::string>{"reset", "streams"})) << "state 2: only the streams start";
    EXPECT_EQ(board->DisplayStep, 2);
    EXPECT_EQ(board->ImageMode, 0);
    // A tracked skeleton before the calibrating state leaves the instruction up.
    m_tracking.skeletonState = 3;
    board->Update(0.03f);
    EXPECT_EQ(board->DisplayStep, 2);
    EXPECT_EQ(board->TrackedFrameCount, 0);
    // Only the calibrating state moves the board on: it brings up the webcam picture, and from
    // then on tracked frames can count.
    m_tracking.skeletonState = 2;
    board->Update(0.03f);
    EXPECT_EQ(board->DisplayStep, 3);
    EXPECT_EQ(board->ImageMode, 1);
    // A lost skeleton keeps the picture: the calibrating state was seen.
    m_tracking.skeletonState = 1;
    board->Update(0.03f);
    EXPECT_EQ(board->DisplayStep, 3);
    // No frame was tracked after the calibrating state, so no shoulder sample was asked for.
    EXPECT_EQ(m_tracking.samples, 0);
}

// The first five tracked frames give no sample and 60 samples are needed, so the close request
// falls on frame 5 + 60 = 65.
TEST_F(CalibrationBoardTest, WebcamBoardClosesOnceAtTheSixtyFifthTrackedFrame) {
    m_tracking.Install(false);
    auto* board = Make<CCalibrationMenuVyrBoard>();
    board->Open(true);
    m_tracking.skeletonState = 2;
    // This update shows the board the calibrating state. Without it the tracked frames below would
    // not be counted.
    board->Update(0.03f);
    m_tracking.skeletonState = 3;
    int closes = 0;
    // Bound after Open, so the counter takes in only what is sent from here on.
    m_manager.closing.BindFunction([&] { ++closes; });
    for (int frame = 1; frame <= 64; ++frame) {
        board->Update(0.03f);
        ASSERT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone) << frame;
        // Frames 1 to 5 expect 0 samples, frame 6 expects 1 and frame 64 expects 59, one short of
        // the number that closes the board.
        EXPECT_EQ(m_tracking.samples, frame > 5 ? frame - 5 : 0) << frame;
    }
    EXPECT_TRUE(m_tracking.pointerCalibrated);
    // The pointer is calibrated a single time, although 64 tracked frames have passed.
    EXPECT_EQ(std::count(m_tracking.calls.begin(), m_tracking.calls.end(), "pointer"), 1);
    board->Update(0.03f);   // the 65th tracked frame: the 60th sample
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayExitTransition);
    EXPECT_EQ(closes, 1);
    board->Update(0.03f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);
    EXPECT_EQ(closes, 2) << "the request and the end of the (empty) exit transition";
}

TEST_F(CalibrationBoardTest, WebcamBoardAsksOnceToCloseWhileItsExitTransitionPlays) {
    m_tracking.Install(false);
    auto* board = Make<CCalibrationMenuVyrBoard>();
    auto* exit = Make<CBoardTransition>();
    exit->SetDuration(0.3f);
    board->SetExitTransition(exit);
    // With one sample enough, the board asks to close on the sixth tracked frame instead of the
    // 65th.
    board->SetNumOfShoulderHeightCalibrationCycles(1);
    board->Open(true);
    m_tracking.skeletonState = 2;
    board->Update(0.1f);
    m_tracking.skeletonState = 3;
    int closes = 0;
    m_manager.closing.BindFunction([&] { ++closes; });
    for (int frame = 1; frame <= 6; ++frame) board->Update(0.1f);
    ASSERT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayExitTransition);
    // The board keeps updating (the samples stay complete) while the transition plays out.
    for (int frame = 0; frame < 2; ++frame) board->Update(0.1f);
    // Two updates have played 0.2 s of the 0.3 s transition. The samples were complete in both,
    // yet no second request was sent.
    EXPECT_EQ(closes, 1);
    // The third update brings the transition to its end, which sends the second notification.
    board->Update(0.1f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);
    EXPECT_EQ(closes, 2);
}

TEST_F(CalibrationBoardTest, WebcamPictureAndBordersFitFourThirdsInSixTenthsOfTheScreen) {
    m_tracking.Install(false);
    auto* board = Make<CCalibrationMenuVyrBoard>();
    auto* picture = Make<CHudBitmap>();
    auto* borders = Make<CHudBitmap>();
    board->SetDepthMapBitmap(picture);
    board->SetDepthMapBorders(borders);
    board->Open(true);
    struct Case {
        CIntRect screen;
        int32_t w, h;
    };
    // Wide screens are bound by the height, narrow ones by the width; a new size is fitted again.
    for (const Case& c : {Case{CIntRect(0, 0, 1280, 720), 576, 432}, Case{CIntRect(0, 0, 600, 800), 360, 270}}) {
        // For 1280x720 the height gives 720 * 0.6 = 432 and the width 432 * 4 / 3 = 576. For
        // 600x800 the width gives 600 * 0.6 = 360 and the height 360 * 3 / 4 = 270.
        SetRenderingViewport(&c.screen);
        board->Update(0.03f);
        for (CHudBitmap* b : {picture, borders}) {
            EXPECT_EQ(b->GetWidth(), c.w) << c.screen.right;
            EXPECT_EQ(b->GetHeight(), c.h) << c.screen.right;
        }
    }
    // The rectangles were passed by address and their list ends with the loop, so null takes their
    // place before anything else asks for the viewport.
    SetRenderingViewport(nullptr);
}

TEST_F(CalibrationBoardTest, WebcamBoardReinitialisesAStreamingTracker) {
    m_tracking.Install(false);
    m_tracking.trackerState = 3;
    auto* app = static_cast<CApplication*>(CApplication::CreateInstance());
    // The board's exit request is read from this object, so it has to be the process application
    // before the board opens.
    SetProcessApplication(app);
    auto* board = Make<CCalibrationMenuVyrBoard>();
    // A leftover count that only Init clears, so the 0 below proves that the initialisation went
    // through.
    m_tracking.samples = 12;
    board->Open(true);
    // The state goes back to 1 between the shutdown and the initialisation because Init accepts no
    // other; the streams start last, from state 2.
    EXPECT_EQ(m_tracking.calls, (std::vector<std::string>{"reset", "shutdown", "state1", "init", "streams"}));
    EXPECT_EQ(m_tracking.samples, 0) << "init drops the samples";
    EXPECT_EQ(m_tracking.trackerState, 3);
    EXPECT_FALSE(app->IsExitRequested());
    // The board has to be closed before it can go through its opening steps again below.
    board->Close(true);
    // A failing initialisation stops before the streams and ends the program.
    m_tracking.calls.clear();
    m_tracking.initOk = false;
    board->Open(true);
    // The first opening left the tracker streaming, so the same path is taken; the missing last
    // entry shows that the streams were not started after the failure.
    EXPECT_EQ(m_tracking.calls, (std::vector<std::string>{"reset", "shutdown", "state1", "init"}));
    EXPECT_TRUE(app->IsExitRequested());
    // The link is cleared before the object is uninitialised, so the process does not keep
    // pointing at a finished application.
    SetProcessApplication(nullptr);
    app->Uninitialize();
}

TEST_F(CalibrationBoardTest, PlayerMaskTakesTheAvatarColourOfItsIndex) {
    ResetWallTracking();
    // The first player's extractor, whose mask colours are recorded.
    struct ColourRecorder : CDepthExtractorsOff {
        CBaseClass* extractor = nullptr;
        std::vector<uint32_t> colours;
        // The recorder is local to the test body and ends before TearDown, so it removes its own
        // link.
        ~ColourRecorder() override { SetDepthExtractors(nullptr); }
        CBaseClass* PlayerOneMaskExtractor() const override { return extractor; }
        bool FillMaskTexture(CBaseClass* from, CBaseClass*&, uint32_t on, uint32_t off) override {
            EXPECT_EQ(from, extractor);
            // The area outside the player has to be fully transparent, whatever the colour index.
            EXPECT_EQ(off, 0u);
            colours.push_back(on);
            return true;
        }
    } recorder;
    // A plain scene node will do as the extractor, since the recorder only compares its address.
    recorder.extractor = Make<CSceneNode>();
    SetDepthExtractors(&recorder);
    const std::vector<uint32_t>& colours = recorder.colours;
    auto* board = Make<CCalibrationMenuCameraBoard>();
    board->Open(true);
    // Set by hand because no tracking runs here that would bring the board into the mode that
    // draws the mask.
    board->ImageMode = 3;
    for (int32_t index : {0, 1, 2, 3}) {
        board->AvatarColorIndex = index;
        // Each Render adds one colour, so the list below follows the order of the indices.
        board->Render();
    }
    // Default (100, 226, 255), right (58, 255, 103), wrong (206, 58, 58); any other index: none.
    EXPECT_EQ(colours, (std::vector<uint32_t>{0xFF64E2FFu, 0xFF3AFF67u, 0xFFCE3A3Au, 0u}));
}

TEST_F(CalibrationBoardTest, CircleGestureClosesTheBoardAndIsRemovedOnClosing) {
    // The bridge is needed here because the gesture callback is registered with it and not with
    // the tracker.
    m_tracking.Install(true);
    auto* board = Make<CCalibrationMenuVyrBoard>();
    board->Open(true);
    ASSERT_EQ(m_tracking.callbacks.count(CCalibrationMenuBaseBoard::kCircleGestureEvent), 1u);
    // Calling the stored entry stands in for the gesture; the board answers by starting its exit
    // transition.
    m_tracking.callbacks[CCalibrationMenuBaseBoard::kCircleGestureEvent]();
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayExitTransition);
    board->Update(0.03f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);
    EXPECT_EQ(m_tracking.callbacks.count(CCalibrationMenuBaseBoard::kCircleGestureEvent), 0u);
}

TEST_F(CalibrationBoardTest, WithoutTheTrackerTheBoardStaysOnTheInstruction) {
    ResetWallTracking();
    auto* board = Make<CCalibrationMenuVyrBoard>();
    board->Open(true);
    // A full second of updates goes by, so the board is shown to wait and not merely to be slow to
    // react.
    for (int i = 0; i < 10; ++i) board->Update(0.1f);
    EXPECT_EQ(board->DisplayStep, 2);
    EXPECT_EQ(board->ImageMode, 0);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone);
}

}  // namespace
}  // namespace brisko::test

namespace brisko::test {
namespace {

TEST(DepthHue, HueAndSaturationOfTheCountdownPicture) {
    // Half the full depth with no shift: hue 179, half saturated.
    EXPECT_EQ(DepthHue(4000, 0.0f, 8.0f), 179);
    EXPECT_EQ(DepthHueColor(4000, 0.0f, 8.0f), HsvToArgb(179, 0.5f, 1.0f));
    // The defaults: 0 is saturated blue (239), 4 m a half-saturated yellow (59), 8 m white.
    EXPECT_EQ(DepthHue(0, 120.0f, 8.0f), 239);
    EXPECT_EQ(DepthHueColor(0, 120.0f, 8.0f), HsvToArgb(239, 1.0f, 1.0f));
    // The shift is added before the reversal: 180 + 120 = 300, and 359 - 300 = 59.
    EXPECT_EQ(DepthHue(4000, 120.0f, 8.0f), 59);
    // At the full depth the saturation is 0, so the hue no longer matters and all channels are at
    // their highest.
    EXPECT_EQ(DepthHueColor(8000, 120.0f, 8.0f), 0xFFFFFFFFu);
    EXPECT_EQ(HsvToArgb(0, 1.0f, 1.0f), 0xFFFF0000u);
    EXPECT_EQ(HsvToArgb(120, 1.0f, 1.0f), 0xFF00FF00u);
    EXPECT_EQ(HsvToArgb(240, 1.0f, 1.0f), 0xFF0000FFu);
    // Negative depths give a hue past 359: black.
    EXPECT_EQ(DepthHueColor(-30000, 0.0f, 8.0f), 0xFF000000u);
    // A full depth of 0 or below takes 8 m instead of dividing by it.
    EXPECT_EQ(DepthHue(4000, 0.0f, 0.0f), 179);
    EXPECT_EQ(DepthHue(4000, 0.0f, -2.0f), 179);
    // A huge shift is clamped before it is truncated.
    EXPECT_GE(DepthHue(0, 1.0e30f, 8.0f), 0);
}

// Uses a bridge of its own instead of the one in ScriptedTracking, so that commands and UI
// switches land in one list and their order can be compared. The fixture owns the list and the
// callbacks, and the bridge reaches both through a pointer back to it.
class CountdownBoardTest : public CalibrationBoardTest {
protected:
    // A depth bridge that records its commands and UI switches and keeps the event callbacks.
    struct CountdownBridge : CDepthBridgeOff {
        CountdownBoardTest* test = nullptr;
        bool Exists() const override { return true; }
        void SendCommand(const std::string& path) override { test->commands.push_back(path); }
        void SetEventCallback(const std::string& name, EventCallback f) override {
            test->callbacks[name] = [f] { f(0); };
        }
        void RemoveEventCallback(const std::string& name) override { test->callbacks.erase(name); }
        void SetUIEnabled(bool on) override { test->commands.push_back(on ? "ui on" : "ui off"); }
    };
    void InstallBridge() {
        // Clears the links first, so the bridge set below is the only tracking piece these boards
        // find.
        ResetWallTracking();
        m_bridge.test = this;
        SetDepthBridge(&m_bridge);
    }
    std::vector<std::string> commands;
    std::map<std::string, std::function<void()>> callbacks;
    CountdownBridge m_bridge;
};

// Steps of 0.5 s add up without rounding error, so the limits at 0 and -5 s are hit exactly.
TEST_F(CountdownBoardTest, BackgroundLearningCountsDownSnapsOnceAndClosesPastMinusFive) {
    InstallBridge();
    auto* board = Make<CCalibrationBackgroundLearningBoard>();
    board->Open(true);
    EXPECT_EQ(commands, (std::vector<std::string>{"SCENE.BACKGROUND.Reset"}));
    std::vector<std::string> seconds;
    for (int i = 0; i < 10; ++i) {
        board->Update(0.5f);
        // Read in the middle of each second: after 0.5 s there are 9.5 s left, shown as 9, and in
        // the last round 0.5 s left is shown as 0.
        seconds.push_back(board->GetMessage());
        board->Update(0.5f);
    }
    EXPECT_EQ(seconds.front(), "Background learning in 9 seconds");
    EXPECT_EQ(seconds[9], "Background learning in 0 seconds");
    EXPECT_EQ(board->GetMessage(), "...Saving (Don't move)") << "the countdown reached 0 in the last frame";
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "SCENE.BACKGROUND.TakeSnapshot"), 1);
    // Ten more steps bring the timer to exactly -5, which must not close the board yet; the next
    // one takes it to -5.5.
    for (int i = 0; i < 10; ++i) board->Update(0.5f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone) << "-5 is not past -5";
    board->Update(0.5f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayExitTransition);
    board->Update(0.5f);
    // The count is taken again after the countdown has gone below 0, since a snapshot sent on each
    // frame past 0 would show up here.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "SCENE.BACKGROUND.TakeSnapshot"), 1);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);
    EXPECT_EQ(board->GetMessageFont(), nullptr) << "the visuals go on closing";
}

TEST_F(CountdownBoardTest, LevelObjectsLeaveTheSceneWhileOpenAndComeBackAsItsLastChild) {
    auto* scene = Make<CSceneNode>();
    auto* level = Make<CSceneNode>();
    auto* other = Make<CSceneNode>();
    // The level is added first on purpose: on its return it comes after the other node, at index
    // 1, so its old place is not restored.
    scene->AddChild(level);
    scene->AddChild(other);
    auto* board = Make<CCalibrationStartBoard>();
    board->SetLevelObjectsNode(level);
    board->Open(true);
    EXPECT_EQ(level->GetParent(), nullptr);
    EXPECT_EQ(scene->GetChildCount(), 1);
    board->Close(true);
    EXPECT_EQ(level->GetParent(), scene);
    ASSERT_EQ(scene->GetChildCount(), 2);
    EXPECT_EQ(scene->GetChildAt(1), level);
}

TEST_F(CountdownBoardTest, OcclusionBoardClosesOnTheOcclusionEventWhileOpenOnly) {
    InstallBridge();
    auto* board = Make<CCalibrationStartBoard>();
    // Opening with false lets the entry transition play, which the first event below needs.
    board->Open(false);
    EXPECT_EQ(commands, (std::vector<std::string>{"ui off", "SCENE.CALIBRATION.Reset", "SCENE.BACKGROUND.Reset"}));
    ASSERT_EQ(callbacks.count(CCalibrationStartBoard::kCameraOcclusionEvent), 1u);
    callbacks[CCalibrationStartBoard::kCameraOcclusionEvent]();   // during the entry transition: ignored
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayEntryTransition);
    // One update ends the entry transition, and the same event now closes the board.
    board->Update(0.1f);
    callbacks[CCalibrationStartBoard::kCameraOcclusionEvent]();
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayExitTransition);
    board->Update(0.1f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);
    EXPECT_EQ(callbacks.count(CCalibrationStartBoard::kCameraOcclusionEvent), 0u) << "removed on closing";
}

TEST_F(CountdownBoardTest, TPoseThirdTryAndItsFailureCloseWithoutSaving) {
    InstallBridge();
    auto* board = Make<CCalibrationTPoseBoard>();
    board->Open(true);
    ASSERT_EQ(callbacks.size(), 1u) << "both events share the empty name: the later registration wins";
    // The handlers are called directly, because the callback map can hold only one of the two
    // events.
    board->OnCalibrationFailed();
    board->OnCalibrationFailed();
    EXPECT_EQ(board->TryNumber, 3);
    board->Update(0.5f);
    // The failure restarted the countdown: half a second into the new one 9.5 s are left, shown as
    // 9.
    EXPECT_EQ(board->GetMessage(), "TPose calibration in 9 seconds (third try)");
    // A failure on the third try leads to no fourth; one update is then enough to finish closing.
    board->OnCalibrationFailed();
    board->Update(0.1f);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "SCENE.CALIBRATION.Save"), 0);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "SCENE.CALIBRATION.Reset"), 3);
}

TEST_F(CountdownBoardTest, TPoseSavesFiveSecondsAfterTheStartAndASuccessSavesAtOnce) {
    InstallBridge();
    auto* board = Make<CCalibrationTPoseBoard>();
    board->Open(true);
    for (int i = 0; i < 20; ++i) board->Update(0.5f);   // the countdown
    EXPECT_TRUE(board->CalibrationStarted);
    EXPECT_EQ(board->GetMessage(), "TPose calibration in 0 seconds");
    // Ten steps make exactly 5 s, which is not enough; the step after them makes 5.5 s and starts
    // the saving.
    for (int i = 0; i < 10; ++i) board->Update(0.5f);
    EXPECT_FALSE(board->SavingStarted) << "5 s of calibrating is not past 5 s";
    board->Update(0.5f);
    EXPECT_TRUE(board->SavingStarted);
    // Six more seconds cover the saving and the closing, and the count below shows that the save
    // command was not repeated.
    for (int i = 0; i < 12; ++i) board->Update(0.5f);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "SCENE.CALIBRATION.Save"), 1);
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_ExitTransitionDone);

    // A success during the countdown starts the saving at once.
    board->Open(true);
    board->Update(0.5f);
    // Only 0.5 s of the new countdown has passed, so the saving message can come from nothing but
    // this success.
    board->OnCalibrationSucceeded();
    board->Update(0.5f);
    EXPECT_EQ(board->GetMessage(), "...Saving (Don't move)");
}

}  // namespace
}  // namespace brisko::test

namespace brisko::test {
namespace {

class DepthMenuBoardTest : public CalibrationBoardTest {
protected:
    void InstallBridge() {
        m_tracking.Install(true);
        // The tracker stays linked but reports that it does not exist, so of the tracker and the
        // bridge only the bridge is there for the boards.
        m_tracking.tracker.exists = false;
        m_tracking.commands = &commands;
    }
    std::vector<std::string> commands;
};

TEST_F(DepthMenuBoardTest, BackgroundBoardChecksOnFiveGaugesSnapsAndValidates) {
    InstallBridge();
    auto* board = Make<CCalibrationMenuBackgroundBoard>();
    CHudGauge* gauges[5];
    // The assignment inside the call keeps each gauge for the checks below while handing it to the
    // board.
    for (int32_t i = 0; i < 5; ++i) board->SetTimer(i, gauges[i] = Make<CHudGauge>());
    board->Open(true);
    EXPECT_EQ(commands, (std::vector<std::string>{"mode", "SCENE.BACKGROUND.Reset"}));
    ASSERT_EQ(m_tracking.callbacks.count(CCalibrationMenuBackgroundBoard::kSnapshotDoneEvent), 1u);
    // Forty steps of 0.125 s are exactly 5 s, and the board is still preparing; it takes one more
    // step to go past the limit.
    for (int i = 0; i < 40; ++i) board->Update(0.125f);   // 5 s of preparation
    EXPECT_EQ(board->BackgroundStep, CCalibrationMenuBackgroundBoard::kPreparing);
    board->Update(0.125f);
    EXPECT_EQ(board->BackgroundStep, CCalibrationMenuBackgroundBoard::kChecking);
    // The gauges run backwards, from index 4 to index 0, and only the one in progress is
    // pointable.
    EXPECT_TRUE(gauges[4]->IsPointable()) << "TimerFive is the first gauge";
    for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(gauges[i]->IsPointable()) << i;
    board->Update(0.125f);
    EXPECT_FLOAT_EQ(gauges[4]->GetTargetGaugePercentage(), 0.125f);
    // A circle gesture before Done does nothing.
    m_tracking.callbacks[CCalibrationMenuBaseBoard::kCircleGestureEvent]();
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_EntryTransitionDone);
    // With the step before them, these 32 frames bring the checking to 4.125 s. Four gauges of one
    // second each are done and the fifth is running.
    for (int i = 0; i < 32; ++i) board->Update(0.125f);
    EXPECT_TRUE(gauges[0]->IsPointable()) << "TimerOne is the last gauge";
    EXPECT_FALSE(gauges[4]->IsPointable());
    // The bound of ten steps makes a board that is stuck in the checking step fail the test
    // instead of hanging it.
    for (int i = 0; i < 10 && board->BackgroundStep == CCalibrationMenuBackgroundBoard::kChecking; ++i)
        board->Update(0.125f);
    EXPECT_EQ(board->BackgroundStep, CCalibrationMenuBackgroundBoard::kSnapshot);
    EXPECT_EQ(commands.back(), "SCENE.BACKGROUND.TakeSnapshot");
    EXPECT_EQ(board->DisplayStep, 4);
    m_tracking.callbacks[CCalibrationMenuBackgroundBoard::kSnapshotDoneEvent]();
    EXPECT_EQ(board->BackgroundStep, CCalibrationMenuBackgroundBoard::kSaving);
    // 21 steps make 2.625 s, just past the 2.5 s that the saving step takes.
    for (int i = 0; i < 21; ++i) board->Update(0.125f);
    EXPECT_EQ(board->BackgroundStep, CCalibrationMenuBackgroundBoard::kDone);
    EXPECT_TRUE(board->AlternateGradient);
    // Three steps are 0.375 s, still within the flash; the fourth reaches 0.5 s and ends it.
    for (int i = 0; i < 3; ++i) board->Update(0.125f);
    EXPECT_TRUE(board->AlternateGradient) << "the flash lasts half a second";
    board->Update(0.125f);
    EXPECT_FALSE(board->AlternateGradient);
    EXPECT_EQ(board->DisplayStep, 5) << "without the floor calibration the validation waits";
    EXPECT_TRUE(board->ShowHandHelper);
    // The same gesture that was ignored during the checking closes the board now that the step is
    // Done.
    m_tracking.callbacks[CCalibrationMenuBaseBoard::kCircleGestureEvent]();
    EXPECT_EQ(board->GetTransitionState(), BOARD_TRANSITION_STATE_PlayExitTransition);
}

TEST_F(DepthMenuBoardTest, BackgroundBoardJumpsToSavingOnAnEarlySnapshot) {
    InstallBridge();
    auto* board = Make<CCalibrationMenuBackgroundBoard>();
    board->Open(true);
    board->Update(1.0f);
    // The board is only one second into its preparation, so the checking and its own snapshot
    // command are both skipped.
    board->OnSnapshotDone();
    EXPECT_EQ(board->BackgroundStep, CCalibrationMenuBackgroundBoard::kSaving);
    EXPECT_FLOAT_EQ(board->StepTimer, 2.5f);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "SCENE.BACKGROUND.TakeSnapshot"), 0);
}

TEST_F(DepthMenuBoardTest, TPoseAttemptCountsAndRetryTiming) {
    InstallBridge();
    // The first player's camera at a depth of z.
    struct PlayerCameraAtDepth : CDepthExtractorsOff {
        float z = 1.0f;
        // The camera object is local and ends before TearDown, so it takes its own link away.
        ~PlayerCameraAtDepth() override { SetDepthExtractors(nullptr); }
        bool PlayerOneCameraToWorld(float m[16]) const override {
            // Everything but element 14 stays zero, since the depth of the camera is all that this
            // test varies.
            for (int i = 0; i < 16; ++i) m[i] = 0.0f;
            m[14] = z;
            return true;
        }
    } camera;
    SetDepthExtractors(&camera);
    // A reference into the linked object, so a new value is what the board reads at its next
    // question.
    float& z = camera.z;
    auto* board = Make<CCalibrationMenuTPoseBoard>();
    board->Open(true);
    std::vector<int32_t> counters;
    for (int attempt = 0; attempt < 6; ++attempt) {
        while (board->TPoseStep == CCalibrationMenuTPoseBoard::kWaiting) board->Update(0.25f);
        // Starting an attempt and failing it each add one to the counter, so the starts see 1, 3,
        // 5 and so on up to 11.
        counters.push_back(board->AttemptCount);
        board->Update(0.25f);
        board->OnTPoseFailed();
    }
    EXPECT_EQ(counters, (std::vector<int32_t>{1, 3, 5, 7, 9, 11}));
    EXPECT_EQ(board->TPoseStep, CCalibrationMenuTPoseBoard::kCoolDown) << "the sixth failure shows the result";
    EXPECT_EQ(board->AvatarColorIndex, 1);
    EXPECT_EQ(board->ImageMode, 4);

    // A failure 2 s into a calibration leaves 3 s to the next start.
    board->Close(true);
    board->Open(true);
    // Ten seconds of waiting come before the calibration, also after reopening, so the cool-down
    // of the previous run has not carried over.
    for (int i = 0; i < 40; ++i) board->Update(0.25f);
    ASSERT_EQ(board->TPoseStep, CCalibrationMenuTPoseBoard::kCalibrating);
    for (int i = 0; i < 8; ++i) board->Update(0.25f);
    board->OnTPoseFailed();
    EXPECT_FLOAT_EQ(board->StepTimer, 3.0f);

    // A success with the camera behind the world origin counts as a failure.
    z = -0.5f;
    // Kept to compare against, because the calls above have already moved the counter.
    const int32_t before = board->AttemptCount;
    board->OnTPoseSucceeded();
    EXPECT_EQ(board->TPoseStep, CCalibrationMenuTPoseBoard::kWaiting);
    EXPECT_EQ(board->AttemptCount, before + 1);
    z = 1.0f;
    board->OnTPoseSucceeded();
    EXPECT_EQ(board->TPoseStep, CCalibrationMenuTPoseBoard::kCoolDown);
    // 5.25 s of updates outlast the cool-down that the success started.
    for (int i = 0; i < 21; ++i) board->Update(0.25f);
    EXPECT_EQ(board->TPoseStep, CCalibrationMenuTPoseBoard::kDone);
    EXPECT_EQ(board->DisplayStep, 5);
}

TEST_F(DepthMenuBoardTest, TPoseSuccessWithoutThePlayerCountsAsAFailure) {
    InstallBridge();
    auto* board = Make<CCalibrationMenuTPoseBoard>();
    board->Open(true);
    // No depth extractors are linked in this test, so the board gets no camera position; it counts
    // a failure and goes on waiting.
    board->OnTPoseSucceeded();
    EXPECT_EQ(board->AttemptCount, 1);
    EXPECT_EQ(board->TPoseStep, CCalibrationMenuTPoseBoard::kWaiting);
}

}  // namespace
}  // namespace brisko::test
