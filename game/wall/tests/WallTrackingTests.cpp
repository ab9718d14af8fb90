// The tracking pieces the wall game uses: "tracking off" until installed, naming itself once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ReportingHooks.h"
#include "wall/WallTracking.h"

namespace brisko {
namespace {

// Checks the objects that answer for tracking devices when none is installed: they report nothing
// present, keep quiet about callbacks and write one debug line each. The fixture swaps the debug
// output hook for one that collects lines here and afterwards restores it and the off pieces. The
// first test builds its own off objects, so their lines can be counted from zero, while the second
// goes through the global accessors, setters and reset. The third derives a tracker that supplies
// only a mask and joints, to check the scaling it inherits.
std::vector<std::string> g_debugLines;

// SetUp clears the lines because they are shared by the tests of the process. TearDown also resets
// the tracking, since a test may leave a pointer to one of its own locals installed.
class TrackingOffTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = DebugOutputHook;
        g_debugLines.clear();
        DebugOutputHook = [](const char* text) { g_debugLines.emplace_back(text); };
    }
    void TearDown() override {
        DebugOutputHook = m_saved;
        ResetWallTracking();
    }
    // The lines naming a piece.
    static size_t LinesNaming(const std::string& piece) {
        size_t n = 0;
        for (const std::string& line : g_debugLines) n += line.find(piece) != std::string::npos;
        return n;
    }
    ReportHook m_saved = nullptr;
};

TEST_F(TrackingOffTest, EachPieceAnswersAsWithoutACameraAndNamesItselfOnce) {
    // Values other than zero, so that an output left alone can be told from one set to zero.
    int32_t w = 7, h = 9, bytes = 5;
    std::string error = "kept";
    CWebcamTrackerOff tracker;
    // The first round brings out the debug line; the second shows that it is not repeated.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(tracker.Exists());
        EXPECT_EQ(tracker.GameMask(w, h), nullptr);
        std::vector<CVector3> joints;
        EXPECT_FALSE(tracker.ScaledJoints(joints));
        // Starts with one element, because here a failed call has to empty the list, while the
        // sizes above are left as they were.
        std::vector<CVector2> scaled(1);
        EXPECT_FALSE(tracker.JointsScaledTo(128, 64, scaled));
        EXPECT_TRUE(scaled.empty());
        EXPECT_EQ(tracker.RawImage(w, h, bytes), nullptr);
        SRawImageFrame frame;
        EXPECT_FALSE(tracker.RawImageFrame(frame, w, h));
        EXPECT_EQ(frame.data, nullptr);
        EXPECT_TRUE(tracker.Start(320, 240, 0.4f, error)) << "nothing to start is no failure";
        tracker.Update();
        // The state is not kept: it still reads 0 afterwards.
        tracker.SetState(3);
        EXPECT_EQ(tracker.State(), 0);
        // Unlike Start, Init and StartStreams answer false, yet they leave the error text alone,
        // so a caller cannot count on a message.
        EXPECT_FALSE(tracker.Init(error));
        EXPECT_FALSE(tracker.StartStreams(error));
        EXPECT_EQ(tracker.SkeletonState(), 1);
        EXPECT_FALSE(tracker.CalibrateShoulderHeight(1));
        EXPECT_FALSE(tracker.MaskSize(w, h));
        tracker.ConfiguredSize(w, h);
        tracker.Stop();
    }
    // Checked after both rounds, so neither the mask, the raw image nor the size calls wrote to
    // these.
    EXPECT_EQ(error, "kept");
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 9);
    EXPECT_EQ(bytes, 5);
    EXPECT_EQ(g_debugLines.size(), 1u);
    EXPECT_EQ(LinesNaming("the webcam tracker"), 1u);

    CWebcamPointersOff pointers;
    // The calls below pass null throughout; an off piece has to take that without touching it.
    CBaseClass* params = nullptr;
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(pointers.IsWebcamPointer(nullptr));
        EXPECT_EQ(pointers.SnapState(nullptr), 0);
        EXPECT_FALSE(pointers.HasHand(nullptr));
        pointers.SetSnapTarget(nullptr, 1.0f, 2.0f, 3.0f);
        pointers.ClearTracking(nullptr);
        pointers.Place(nullptr, 1.0f, 2.0f);
        pointers.Tune(nullptr, params);
        EXPECT_FALSE(pointers.ResetMenuPointer());
        EXPECT_FALSE(pointers.MenuPointerCalibrated());
        EXPECT_FALSE(pointers.CalibrateMenuPointer());
    }
    EXPECT_EQ(LinesNaming("the webcam hand pointer"), 1u);

    CDepthBridgeOff bridge;
    // Both callbacks count by reference. They only ever add, so a sum of 0 after the rounds proves
    // that neither ran.
    int errors = 0, events = 0;
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(bridge.Exists());
        EXPECT_TRUE(bridge.Create([&](int32_t, const std::string&, bool) { ++errors; }))
            << "nothing to create is no failure";
        bridge.Configure(DepthBridgeSetup{});
        EXPECT_GE(bridge.StartSession(), 0);
        bridge.StartDevice();
        EXPECT_FALSE(bridge.DeviceStarted());
        bridge.StopDevice();
        bridge.SetBackgroundMode();
        bridge.SetUIEnabled(true);
        bridge.SetBoolParameter("A", true);
        bridge.SetFloatParameter(1.0f, "B", -1);
        bridge.SetIntParameter(2, "C", -1);
        bridge.SendCommand("D");
        EXPECT_EQ(bridge.CameraName(), "");
        bridge.SetEventCallback("E", [&](int32_t) { ++events; });
        // Called while the callback for "E" is registered, the moment at which an event could be
        // delivered.
        bridge.Update(0.1f);
        bridge.RemoveEventCallback("E");
        bridge.Stop();
        bridge.Release();
    }
    EXPECT_EQ(errors + events, 0);
    EXPECT_EQ(LinesNaming("the depth bridge"), 1u);

    CDepthExtractorsOff extractors;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(extractors.CreatePlayerMaskExtractor(0), nullptr);
        EXPECT_EQ(extractors.CreateDepthImageExtractor(), nullptr);
        EXPECT_FALSE(extractors.HasFrame(nullptr));
        const int16_t* pixels = nullptr;
        EXPECT_FALSE(extractors.DepthImage(nullptr, pixels, w, h));
        EXPECT_EQ(pixels, nullptr);
        CBaseClass* texture = nullptr;
        EXPECT_FALSE(extractors.FillMaskTexture(nullptr, texture, 1u, 2u));
        EXPECT_EQ(texture, nullptr);
        EXPECT_FALSE(extractors.MaskSize(nullptr, w, h));
        float matrix[16] = {};
        EXPECT_FALSE(extractors.PlayerOneCameraToWorld(matrix));
        EXPECT_EQ(extractors.PlayerOneMaskExtractor(), nullptr);
    }
    EXPECT_EQ(LinesNaming("the depth extractors"), 1u);

    CDepthUIPointerOff pointer;
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(pointer.Exists());
        pointer.RegisterEvents();
        pointer.ForceDeactivation();
        // False tells the caller that its listener was not taken up.
        EXPECT_FALSE(pointer.Listen([&](int32_t, CBaseClass*) { ++events; }));
        pointer.ClearListener();
        EXPECT_FALSE(pointer.Active());
        pointer.RegisterControllerEvents();
    }
    EXPECT_EQ(events, 0);
    EXPECT_EQ(LinesNaming("the depth UI pointer"), 1u);

    CWallOptionsOff options;
    // No loop is needed here: the two questions are already two uses, and they give one line.
    EXPECT_FALSE(options.Option("FloorCalibration"));
    EXPECT_FALSE(options.Option("ContinuousCalibration"));
    EXPECT_EQ(LinesNaming("the option reader"), 1u);
    CGameOptionsOff gameOptions;
    // Registered with true, so the false below can only mean that the value was dropped.
    gameOptions.RegisterOption("GenerateShapes", true);
    EXPECT_FALSE(gameOptions.Option("GenerateShapes")) << "registering keeps nothing";
    EXPECT_EQ(LinesNaming("the game option reader"), 1u);
    // One line per piece, each saying the game goes on without it.
    EXPECT_EQ(g_debugLines.size(), 7u);
    // Seven pieces were used above: tracker, hand pointer, bridge, extractors, UI pointer and the
    // two option readers. A piece added to this test raises the count.
    for (const std::string& line : g_debugLines) EXPECT_NE(line.find("is not installed"), std::string::npos) << line;
}

TEST_F(TrackingOffTest, ThePiecesAreOffUntilInstalledAndNullPutsTheOffPieceBack) {
    ResetWallTracking();
    // A cast of a pointer gives null on a mismatch and does not throw, so a wrong piece shows up
    // as a failed check.
    EXPECT_NE(dynamic_cast<CWebcamTrackerOff*>(&WebcamTracker()), nullptr);
    EXPECT_NE(dynamic_cast<CWebcamPointersOff*>(&WebcamPointers()), nullptr);
    EXPECT_NE(dynamic_cast<CDepthBridgeOff*>(&DepthBridge()), nullptr);
    EXPECT_NE(dynamic_cast<CDepthExtractorsOff*>(&DepthExtractors()), nullptr);
    EXPECT_NE(dynamic_cast<CDepthUIPointerOff*>(&DepthUIPointer()), nullptr);
    EXPECT_NE(dynamic_cast<CWallOptionsOff*>(&WallOptions()), nullptr);
    EXPECT_NE(dynamic_cast<CGameOptionsOff*>(&GameOptions()), nullptr);
    // The process's off pieces say their line at most once, however often they are asked.
    g_debugLines.clear();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(WebcamTracker().Exists());
        EXPECT_FALSE(DepthBridge().Exists());
    }
    // At most one and not exactly one: these objects live as long as the process, so an earlier
    // test may have used up their line before the list was cleared.
    EXPECT_LE(LinesNaming("the webcam tracker"), 1u);
    EXPECT_LE(LinesNaming("the depth bridge"), 1u);

    // Derives from the off piece and changes one answer, which is enough to tell it from the piece
    // it replaces.
    struct PresentBridge : CDepthBridgeOff {
        bool Exists() const override { return true; }
    } present;
    SetDepthBridge(&present);
    // The same address comes back, so the installed object is used in place and must outlive its
    // installation.
    EXPECT_EQ(&DepthBridge(), &present);
    EXPECT_TRUE(DepthBridge().Exists());
    SetDepthBridge(nullptr);
    EXPECT_FALSE(DepthBridge().Exists());
    // Installed again so that the reset has something to undo.
    SetDepthBridge(&present);
    ResetWallTracking();
    EXPECT_NE(&DepthBridge(), &present);
}

// Without its own scaling a tracker scales its game-mask joints to the asked image.
TEST_F(TrackingOffTest, JointsScaledToFollowTheGameMaskByDefault) {
    // Supplies a 320 x 240 mask and two joints in its coordinates, and leaves JointsScaledTo as
    // inherited.
    struct MaskJointTracker : CWebcamTrackerOff {
        // All zero is enough: the expected positions follow from the mask's size alone.
        std::vector<uint8_t> mask = std::vector<uint8_t>(320 * 240, 0);
        bool hasMask = true;
        const uint8_t* GameMask(int32_t& w, int32_t& h) const override {
            w = 320;
            h = 240;
            return hasMask ? mask.data() : nullptr;
        }
        bool ScaledJoints(std::vector<CVector3>& joints) const override {
            joints = {CVector3(160.0f, 40.0f, 1.0f), CVector3(80.0f, 120.0f, 0.0f)};
            return true;
        }
    } tracker;
    std::vector<CVector2> joints;
    ASSERT_TRUE(tracker.JointsScaledTo(128, 64, joints));
    ASSERT_EQ(joints.size(), 2u);
    // Each axis has its own factor: x is 160 * 128 / 320 = 64, and y is 40 * 64 / 240, about
    // 10.67. The second joint gives 80 * 128 / 320 = 32 and 120 * 64 / 240 = 32. The third
    // coordinate is dropped.
    EXPECT_FLOAT_EQ(joints[0].x, 64.0f);
    EXPECT_FLOAT_EQ(joints[0].y, 40.0f * 64.0f / 240.0f);
    EXPECT_FLOAT_EQ(joints[1].x, 32.0f);
    EXPECT_FLOAT_EQ(joints[1].y, 32.0f);
    // The joints are still on offer, but without a mask there is no size to scale from. The two
    // results of the first call must be cleared, so that old positions are not taken for new ones.
    tracker.hasMask = false;
    EXPECT_FALSE(tracker.JointsScaledTo(128, 64, joints)) << "no mask to scale from";
    EXPECT_TRUE(joints.empty());
}

}  // namespace
}  // namespace brisko
