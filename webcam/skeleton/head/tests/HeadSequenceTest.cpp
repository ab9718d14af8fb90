// The head tracker on generated sequences: states, found rate and centre error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "head/CHeadTracking.h"
#include "scenegen/SceneGen.h"
#include "skeleton_head_testing/ScratchConfig.h"
#include "tests/TrackerFrames.h"

using namespace scenegen;

namespace {

struct RunResult {
    std::vector<int> states;   // state after each frame
    FoundRate found;
    double errorSum = 0.0;
    int errorCount = 0;
    int falseHeads = 0;        // heads published while nobody is there
    int oddFrameDetections = 0;   // faces detected on odd tracking frames whose tracker step succeeded
    int evenFrameDetections = 0;  // faces detected on even tracking frames
    int stampedHeads = 0;         // published heads carrying a frame id, timestamp or third value
};

RunResult RunTracker(const SceneSetup& setup, bool calibrationRoi)
{
    RunResult result;
    CHeadTracking tracker;
    EXPECT_EQ(tracker.Init(), RC_OK);
    const SceneGenerator generator(setup);
    for (int i = 0; i < generator.FrameCount(); ++i) {
        const Frame frame = generator.Render(i);
        auto data = TrackerFrame(frame.rgb, static_cast<uint32_t>(i + 1), frame.truth.timeMs);
        if (calibrationRoi) {
            tracker.SetInitializationRoi();
        }
        const int stateBefore = tracker.TrackingState();
        const EReturnCode rc = tracker.ProcessFrame(data);
        result.states.push_back(tracker.TrackingState());
        if (stateBefore == 1 && tracker.TrackingState() == 1 && data->m_faceDetected) {
            (tracker.FrameCounter() % 2 == 0 ? result.evenFrameDetections : result.oddFrameDetections) += 1;
        }
        if (data->m_head && (data->m_head->GetFrameId() != uint32_t(-1) || data->m_head->GetTimestamp() != uint32_t(-1) ||
                             data->m_head->m_attitude != -9999.0f)) {
            ++result.stampedHeads;
        }
        const PersonTruth& truth = frame.truth.person;
        const bool published = rc == RC_OK && data->m_head != nullptr;
        const bool faceInView = truth.present && truth.face.left >= 0 && truth.face.right <= kWidth && truth.joints[3].visible;
        if (!faceInView) {
            result.falseHeads += published && !truth.present ? 1 : 0;
            continue;
        }
        AddToFoundRate(result.found, truth.joints[3], published, published ? data->m_head->m_pos.x : -1,
                       published ? data->m_head->m_pos.y : -1, 0.75f * truth.head.Width());
        if (published) {
            result.errorSum += JointErrorPixels(truth.joints[3], data->m_head->m_pos.x, data->m_head->m_pos.y);
            ++result.errorCount;
        }
    }
    return result;
}

// The states in order of appearance, repeats folded.
std::vector<int> Folded(const std::vector<int>& states)
{
    std::vector<int> out;
    for (int s : states) {
        if (out.empty() || out.back() != s) {
            out.push_back(s);
        }
    }
    return out;
}

} // namespace

TEST(HeadSequence, LeavingAndReturningGivesStates0121)
{
    ScratchConfig config;
    SceneSetup setup;
    setup.seed = 11;
    setup.person = RandomAppearance(setup.seed);
    setup.person.skinTone = 1;
    // Followed only through the combined tracker after leaving, the head is given up once the
    // validation time (4 s) has passed without a face: the room stays empty longer than that.
    setup.segments = {{Script::EmptyRoom, 10}, {Script::Enter, 30}, {Script::SwayAuto, 30}, {Script::Leave, 30},
                     {Script::EmptyRoom, 130}, {Script::Enter, 30}, {Script::SwayAuto, 30}};
    const RunResult r = RunTracker(setup, true);
    EXPECT_EQ(Folded(r.states), (std::vector<int>{0, 1, 2, 1}));
    // While tracking, detection runs on even frames; on odd ones only after a failed tracker step,
    // which these steady sequences do not have.
    EXPECT_GT(r.evenFrameDetections, 20);
    EXPECT_EQ(r.oddFrameDetections, 0);
    EXPECT_EQ(r.stampedHeads, 0);
    EXPECT_GE(r.found.Rate(), 0.7);
    EXPECT_LE(r.errorSum / std::max(1, r.errorCount), 8.0);
}

struct LookCase {
    Background background;
    Lighting lighting;
    int skinTone;
    int jpegQuality;
    double maxError;   // mean centre error allowed, pixels
};

class HeadSequenceLooks : public ::testing::TestWithParam<LookCase> {};

// Found rate: the published head within 0.75 head widths of the truth, over the frames whose
// face is inside the image. Thresholds: found rate at least 0.75, mean centre error at most
// 8 pixels (16 for the darkest skin on shelves with banding and compression, where the small
// dark face is lost for a side step), no head while the room is empty.
TEST_P(HeadSequenceLooks, FoundRateAndCentreError)
{
    ScratchConfig config;
    const LookCase& c = GetParam();
    SceneSetup setup;
    setup.seed = 20 + static_cast<uint32_t>(c.lighting);
    setup.person = RandomAppearance(setup.seed);
    setup.person.skinTone = c.skinTone;
    setup.background = c.background;
    setup.lighting = c.lighting;
    setup.jpegQuality = c.jpegQuality;
    setup.segments = {{Script::EmptyRoom, 10}, {Script::Enter, 30}, {Script::SwayAuto, 30}, {Script::Wave, 30},
                     {Script::SideSteps, 40}, {Script::NearFar, 40}};
    const RunResult r = RunTracker(setup, true);
    const double error = r.errorSum / std::max(1, r.errorCount);
    RecordProperty("found_rate", std::to_string(r.found.Rate()));
    RecordProperty("centre_error", std::to_string(error));
    std::printf("found %d of %d (%.2f), mean centre error %.2f px\n", r.found.found, r.found.frames, r.found.Rate(), error);
    EXPECT_GE(r.found.Rate(), 0.75);
    EXPECT_LE(error, c.maxError);
    EXPECT_EQ(r.falseHeads, 0);
}

INSTANTIATE_TEST_SUITE_P(
    BackgroundsAndLighting, HeadSequenceLooks,
    ::testing::Values(LookCase{Background::PlainWall, Lighting::Even, 0, 80, 8.0},
                      LookCase{Background::TexturedRoom, Lighting::Dim, 1, 80, 8.0},
                      LookCase{Background::ClutteredShelves, Lighting::Uneven, 2, 0, 8.0},
                      LookCase{Background::BrightWindow, Lighting::Backlit, 1, 0, 8.0},
                      LookCase{Background::PlainWall, Lighting::ExposureDrift, 3, 0, 8.0},
                      LookCase{Background::TexturedRoom, Lighting::Banding50Hz, 0, 0, 8.0},
                      LookCase{Background::ClutteredShelves, Lighting::Banding60Hz, 4, 80, 16.0}));

// The calibration searches one window of its grid a frame, and only where the picture moved. A
// player who walks in and then stands perfectly still (a camera without noise) is found on the
// next visits of a window that holds the face, whatever window the search was at when the walk
// ended: here 0 to 7 dropped frames of the empty room shift the rotation's phase. Each frame
// runs as the calibration runs it: the next window, the tracker, and a reset unless a head was
// accepted while the player stands still.
TEST(HeadSequence, AStillPlayerIsFoundWhateverWindowTheSearchWasAtWhenTheWalkEnded)
{
    ScratchConfig config;
    SceneSetup setup = ShortTPoseScene();
    setup.noiseSigma = 0.0f;
    setup.jpegQuality = 0;
    setup.segments = {{Script::EmptyRoom, 10}, {Script::Enter, 30}, {Script::HoldT, 40}};
    const int holdStart = 40;
    const SceneGenerator generator(setup);
    std::vector<Frame> frames;
    for (int i = 0; i < generator.FrameCount(); ++i) {
        frames.push_back(generator.Render(i));
    }
    for (int dropped = 0; dropped < 8; ++dropped) {
        SCOPED_TRACE("frames dropped: " + std::to_string(dropped));
        CHeadTracking tracker;
        ASSERT_EQ(tracker.Init(), RC_OK);
        int foundOn = -1;
        float error = -1.0f;
        for (int i = 0; i < generator.FrameCount() && foundOn < 0; ++i) {
            if (i >= 1 && i <= dropped) {
                continue;
            }
            auto data = TrackerFrame(frames[static_cast<size_t>(i)].rgb, static_cast<uint32_t>(i + 1),
                                     frames[static_cast<size_t>(i)].truth.timeMs);
            data->m_currentState = CALIB;
            tracker.SetInitializationRoi();
            const bool accepted = tracker.ProcessFrame(data) == RC_OK && data->m_head != nullptr;
            if (accepted && i >= holdStart) {
                foundOn = i;
                error = JointErrorPixels(frames[static_cast<size_t>(i)].truth.person.joints[3], data->m_head->m_pos.x,
                                         data->m_head->m_pos.y);
            } else {
                tracker.Reset();
            }
        }
        EXPECT_GE(foundOn, holdStart) << "the still player was never found";
        if (foundOn >= holdStart) {
            // Within two rotations of the eight windows.
            EXPECT_LT(foundOn, holdStart + 16);
            EXPECT_LE(error, 10.0f);
        }
    }
}
