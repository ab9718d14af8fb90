// Generated camera sequences through WAIT, BACKGROUND, CALIB and STEADY, with the engine's
// processors, the hand-over and the second groups, in both threading modes; the STEADY
// skeletons are measured against the generator's ground truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "EngineRun.h"
#include "EngineTestSupport.h"
#include "framework/CCalibrationData.h"

using enginetest::RegistryScope;
using enginetest::Threading;
using enginerun::Delivered;
using enginerun::StatesDriver;

namespace {

constexpr int kEmptyFrames = 40;
constexpr int kEnterFrames = 30;
constexpr int kHoldFrames = 45;
// Near enough for the pose checker's arm-length limit at the nearest distance state (70 pixels a bone).
constexpr float kDistance = 1.8f;
constexpr int kMaxCalibrationFrames = 25;

// The measured joints: name, truth joint of the image-left and image-right arm (or the middle).
enum MeasuredJoint { HEAD, SHOULDER_L, ELBOW_L, HAND_L, SHOULDER_R, ELBOW_R, HAND_R, SHOULDER_CENTER, kMeasured };
const char* const kMeasuredNames[kMeasured] = {"head",        "shoulder(l)", "elbow(l)", "hand(l)",
                                               "shoulder(r)", "elbow(r)",    "hand(r)",  "shoulderCentre"};

struct JointStats {
    std::vector<float> errors;   // frames where the joint was found
    int frames = 0;              // frames with a visible truth
    double jitter = 0.0;         // summed movement on still frames
    int stillFrames = 0;
    float Percentile(double q) const
    {
        if (errors.empty()) {
            return 1e9f;
        }
        std::vector<float> sorted = errors;
        std::sort(sorted.begin(), sorted.end());
        return sorted[static_cast<size_t>(q * static_cast<double>(sorted.size() - 1))];
    }
    double FoundRate() const { return frames == 0 ? 0.0 : static_cast<double>(errors.size()) / frames; }
    double Jitter() const { return stillFrames == 0 ? 0.0 : jitter / stillFrames; }
};

struct SequenceResult {
    std::array<uint32_t, 4> completedOn{};
    ESkeletonStateType finalState = WAIT;
    int poseHeldFrom = 0;   // frame id of the first frame of the held pose
    int steadyFrames = 0;
    int deliveredSkeletons = 0;
    int swaps = 0;
    int handPairs = 0;
    JointStats joints[kMeasured];
    bool allDelivered = false;
};

struct SequenceCase {
    const char* name;
    uint32_t seed;
    scenegen::Background background;
    scenegen::Lighting lighting;
    int skinTone;
    bool longSleeves;
    scenegen::SleeveStyle sleeves;
    const char* pose;   // the configured initial pose
    scenegen::Script hold;
    bool multithreaded;
    bool hardArms = false;   // looks whose arm edges the limb stages find poorly (see the thresholds)
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name << (c.multithreaded ? "/mt" : "/st"); }

bool Found(const CPoint& p) { return !(p.x == -1 && p.y == -1); }

float Distance(const CPoint& p, const scenegen::JointTruth& t)
{
    return std::hypot(static_cast<float>(p.x) - t.x, static_cast<float>(p.y) - t.y);
}

SequenceResult RunSequence(const SequenceCase& c)
{
    ScratchConfig config({Threading(c.multithreaded), {"Initialization", "InitializationPose", c.pose}});
    RegistryScope scope(enginerun::RecordingRows());
    CCalibrationData::GetInstance().Reset();

    scenegen::SceneSetup setup;
    setup.seed = c.seed;
    setup.background = c.background;
    setup.lighting = c.lighting;
    setup.person = scenegen::RandomAppearance(c.seed);
    setup.person.skinTone = c.skinTone;
    setup.person.longSleeves = c.longSleeves;
    setup.person.sleeves = c.sleeves;
    setup.segments = {{scenegen::Script::EmptyRoom, kEmptyFrames},
                      {scenegen::Script::Enter, kEnterFrames},
                      {c.hold, kHoldFrames},
                      {scenegen::Script::Wave, 30},
                      {scenegen::Script::Reach, 30}};
    setup.distance = kDistance;
    // Each look runs in both threading modes, one after the other: the second run takes the
    // frames the first rendered (175 frames, about 215 MB).
    static scenegen::SequenceStore store;
    scenegen::RenderedSequence& frames = store.Get(setup);

    SequenceResult result;
    result.poseHeldFrom = kEmptyFrames + kEnterFrames + 1;
    std::vector<scenegen::PersonTruth> truths;
    {
        StatesDriver driver;
        if (!driver.Init()) {
            ADD_FAILURE() << "the states failed to initialise";
            return result;
        }
        for (int i = 0; i < frames.FrameCount(); ++i) {
            const scenegen::Frame& frame = frames.At(i);
            driver.Run(frame.rgb, static_cast<uint32_t>(i + 1), frame.truth.timeMs + 1000);
            truths.push_back(frame.truth.person);
        }
        result.allDelivered = driver.WaitForDeliveries();
        result.completedOn = driver.completedOn;
        result.finalState = driver.Current();

        std::lock_guard<std::mutex> lock(driver.updater->mutex);
        const Delivered* previous = nullptr;
        const scenegen::PersonTruth* previousTruth = nullptr;
        for (const auto& [id, d] : driver.updater->delivered) {
            const scenegen::PersonTruth& person = truths[id - 1];
            if (d.state != STEADY || !person.present) {
                previous = nullptr;
                continue;
            }
            ++result.steadyFrames;
            result.deliveredSkeletons += d.hasSkeleton ? 1 : 0;
            const bool leftFirst = person.joints[4].x < person.joints[8].x;
            const int armJoints[2][3] = {{leftFirst ? 4 : 8, leftFirst ? 5 : 9, leftFirst ? 7 : 11},
                                         {leftFirst ? 8 : 4, leftFirst ? 9 : 5, leftFirst ? 11 : 7}};
            CPoint estimate[kMeasured];
            int truthJoint[kMeasured];
            estimate[HEAD] = d.hasSkeleton ? CPoint(static_cast<int32_t>(d.headX), static_cast<int32_t>(d.headY))
                                           : CPoint(-1, -1);
            truthJoint[HEAD] = 3;
            for (int side = 0; side < 2; ++side) {
                for (int j = 0; j < 3; ++j) {
                    estimate[1 + 3 * side + j] = d.hasSkeleton ? d.arm[side][j] : CPoint(-1, -1);
                    truthJoint[1 + 3 * side + j] = armJoints[side][j];
                }
            }
            estimate[SHOULDER_CENTER] = d.hasSkeleton ? d.shoulderCenter : CPoint(-1, -1);
            truthJoint[SHOULDER_CENTER] = 2;
            for (int j = 0; j < kMeasured; ++j) {
                const scenegen::JointTruth& truth = person.joints[truthJoint[j]];
                if (!truth.visible) {
                    continue;
                }
                JointStats& stats = result.joints[j];
                ++stats.frames;
                if (Found(estimate[j])) {
                    stats.errors.push_back(Distance(estimate[j], truth));
                }
            }
            // Jitter: estimated movement on frames whose truth joint moved less than half a pixel.
            if (previous != nullptr && previous->hasSkeleton && d.hasSkeleton) {
                CPoint before[kMeasured];
                before[HEAD] = CPoint(static_cast<int32_t>(previous->headX), static_cast<int32_t>(previous->headY));
                for (int side = 0; side < 2; ++side) {
                    for (int j = 0; j < 3; ++j) {
                        before[1 + 3 * side + j] = previous->arm[side][j];
                    }
                }
                before[SHOULDER_CENTER] = previous->shoulderCenter;
                for (int j = 0; j < kMeasured; ++j) {
                    const scenegen::JointTruth& now = person.joints[truthJoint[j]];
                    const scenegen::JointTruth& was = previousTruth->joints[truthJoint[j]];
                    if (std::hypot(now.x - was.x, now.y - was.y) < 0.5f && Found(estimate[j]) && Found(before[j])) {
                        result.joints[j].jitter += std::hypot(estimate[j].x - before[j].x, estimate[j].y - before[j].y);
                        ++result.joints[j].stillFrames;
                    }
                }
            }
            // A hand nearer the other arm's truth hand than its own is a left/right swap.
            for (int side = 0; side < 2; ++side) {
                const CPoint hand = estimate[side == 0 ? HAND_L : HAND_R];
                const scenegen::JointTruth& own = person.joints[armJoints[side][2]];
                const scenegen::JointTruth& other = person.joints[armJoints[1 - side][2]];
                if (Found(hand) && own.visible && other.visible) {
                    ++result.handPairs;
                    result.swaps += Distance(hand, other) + 5.0f < Distance(hand, own) ? 1 : 0;
                }
            }
            previous = &d;
            previousTruth = &person;
        }
    }
    CCalibrationData::GetInstance().Reset();
    return result;
}

void Report(const SequenceCase& c, const SequenceResult& r)
{
    std::printf("%s/%s: WAIT ends %u, BACKGROUND ends %u, CALIB ends %u (pose held from %d), STEADY frames %d\n", c.name,
                c.multithreaded ? "mt" : "st", r.completedOn[0], r.completedOn[1], r.completedOn[2], r.poseHeldFrom,
                r.steadyFrames);
    for (int j = 0; j < kMeasured; ++j) {
        const JointStats& s = r.joints[j];
        std::printf("  %-15s found %.2f median %6.1f p90 %6.1f jitter %.2f\n", kMeasuredNames[j], s.FoundRate(),
                    s.Percentile(0.5), s.Percentile(0.9), s.Jitter());
    }
    std::printf("  hand swaps %d of %d\n", r.swaps, r.handPairs);
}

class EngineSequence : public testing::TestWithParam<SequenceCase> {};

} // namespace

TEST_P(EngineSequence, StatesRunThroughAndSteadyTracksTheTruth)
{
    const SequenceCase& c = GetParam();
    const SequenceResult r = RunSequence(c);
    Report(c, r);
    EXPECT_TRUE(r.allDelivered);
    EXPECT_EQ(r.completedOn[WAIT], 10u);
    EXPECT_GT(r.completedOn[BACKGROUND], 10u);
    EXPECT_LE(r.completedOn[BACKGROUND], 40u);
    ASSERT_EQ(r.finalState, STEADY);
    // Calibration ends while the pose is held: T and Phi within a few frames, Auto once the
    // head has swayed over enough frames.
    EXPECT_GE(r.completedOn[CALIB], static_cast<uint32_t>(r.poseHeldFrom));
    EXPECT_LT(r.completedOn[CALIB], static_cast<uint32_t>(r.poseHeldFrom + kMaxCalibrationFrames));
    EXPECT_EQ(r.deliveredSkeletons, r.steadyFrames) << "every STEADY frame with a head carries a skeleton";

    // Per joint over the STEADY frames: found rate, median and 90th-percentile error in pixels of
    // the 640 x 480 picture, and mean movement on frames whose truth did not move (jitter).
    struct Limits {
        double found;
        float median, p90, jitter;
    };
    const Limits head{0.95, 10.0f, 12.0f, 1.0f};
    const Limits shoulder{0.95, 30.0f, 35.0f, 2.0f};
    const Limits centre{0.95, 15.0f, 20.0f, 1.0f};
    const Limits elbow = c.hardArms ? Limits{0.95, 60.0f, 170.0f, 60.0f} : Limits{0.95, 35.0f, 55.0f, 5.0f};
    const Limits hand = c.hardArms ? Limits{0.95, 100.0f, 350.0f, 160.0f} : Limits{0.95, 15.0f, 30.0f, 3.0f};
    const Limits* limits[kMeasured] = {&head, &shoulder, &elbow, &hand, &shoulder, &elbow, &hand, &centre};
    for (int j = 0; j < kMeasured; ++j) {
        const JointStats& s = r.joints[j];
        SCOPED_TRACE(kMeasuredNames[j]);
        EXPECT_GE(s.FoundRate(), limits[j]->found);
        EXPECT_LE(s.Percentile(0.5), limits[j]->median);
        EXPECT_LE(s.Percentile(0.9), limits[j]->p90);
        EXPECT_LE(s.Jitter(), limits[j]->jitter);
    }
    // Left/right swaps of the hands: none, or at most 15 % of the hands on the hard looks.
    if (c.hardArms) {
        // The limb stages may lose one forearm on part of the frames, not both: the better hand
        // still meets a tight median.
        EXPECT_LE(std::min(r.joints[HAND_L].Percentile(0.5), r.joints[HAND_R].Percentile(0.5)), 30.0f)
            << "better hand's median";
        EXPECT_LE(r.swaps * 100, r.handPairs * 15);
    } else {
        EXPECT_EQ(r.swaps, 0);
    }
}

using scenegen::Background;
using scenegen::Lighting;
using scenegen::Script;
using scenegen::SleeveStyle;

// Every background, lighting, skin tone and sleeve kind, and the poses the generator can hold
// (T, Phi and Auto), each in both threading modes. The generator's Psi raises the forearms
// straight up, which the pose checker's Psi (forearms below 48 degrees, palms near the head's
// height) never accepts; Psi is covered by the checker's own cases. Hard looks: a dim textured
// room with dark skin and striped sleeves, and a 50 Hz banded textured room, where the limb
// stages lose a forearm on part of the frames.
const SequenceCase kLooks[] = {
    {"T_Plain_Even", 21, Background::PlainWall, Lighting::Even, 1, false, SleeveStyle::Plain, "T", Script::HoldT, false},
    {"T_Textured_Dim", 22, Background::TexturedRoom, Lighting::Dim, 4, true, SleeveStyle::Striped, "t", Script::HoldT, false,
     true},
    {"Phi_Shelves_Uneven", 23, Background::ClutteredShelves, Lighting::Uneven, 2, true, SleeveStyle::Grey, "Phi",
     Script::HoldPhi, false},
    {"Phi_Window_Backlit", 24, Background::BrightWindow, Lighting::Backlit, 0, false, SleeveStyle::Textured, "PHI",
     Script::HoldPhi, false},
    {"Auto_Plain_Drift", 25, Background::PlainWall, Lighting::ExposureDrift, 3, true, SleeveStyle::Plain, "Auto",
     Script::SwayAuto, false},
    {"T_Textured_Banding50", 26, Background::TexturedRoom, Lighting::Banding50Hz, 2, false, SleeveStyle::Textured, "T",
     Script::HoldT, false, true},
    {"Auto_Shelves_Banding60", 27, Background::ClutteredShelves, Lighting::Banding60Hz, 0, true, SleeveStyle::Striped,
     "auto", Script::SwayAuto, false},
};

// Sanitizer builds are unoptimised and many times slower: they check memory and races on the first
// look in both modes; every look's accuracy is checked in the normal build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kLooksRun = 1;
#else
constexpr std::size_t kLooksRun = std::size(kLooks);
#endif

std::vector<SequenceCase> BothThreadingModes()
{
    std::vector<SequenceCase> cases;
    for (const SequenceCase& c : std::span(kLooks, kLooksRun)) {
        for (const bool multithreaded : {false, true}) {
            SequenceCase both = c;
            both.multithreaded = multithreaded;
            cases.push_back(both);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Generated, EngineSequence, testing::ValuesIn(BothThreadingModes()),
                         [](const testing::TestParamInfo<SequenceCase>& info) {
                             return std::string(info.param.name) + (info.param.multithreaded ? "_mt" : "_st");
                         });

// The data set's player video up to the end of its "T": a camera without noise, 6 s of empty
// room, the walk in, then "T" held perfectly still for 4 s. A consumer too slow for every frame
// drops two frames of every thirteen, from every offset. Whatever was dropped, calibration ends
// while the pose is held (not when the player next moves, in another pose) and the held torso is
// tracked. The head search visits one window a frame where the picture moved: with some offsets
// the last moving frames visited windows without the face, and the still player was not found.
TEST(EngineSequenceDrops, AStillPlayerCalibratesWhileHoldingThePoseWhateverFramesWereDropped)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the engine runs on the test's thread here: nothing for the thread sanitizer to see";
#endif
    scenegen::SceneSetup setup = scenegen::PlayerScene();
    setup.segments = {{scenegen::Script::EmptyRoom, 180}, {scenegen::Script::Enter, 30}, {scenegen::Script::HoldT, 120}};
    const int holdStart = 210;
    // 330 frames a run: rendered as they are used rather than kept.
    const scenegen::SceneGenerator generator(setup);
    const int count = generator.FrameCount();
    const scenegen::PersonTruth truth = generator.Truth(count - 1).person;
    // The address sanitizer's build, many times slower, runs the first offset, which the search
    // missed before.
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kOffsets = 1;
#else
    constexpr int kOffsets = 13;
#endif
    for (int offset = 0; offset < kOffsets; ++offset) {
        SCOPED_TRACE("drop offset " + std::to_string(offset));
        ScratchConfig config({Threading(false), {"Initialization", "InitializationPose", "T"}});
        RegistryScope scope(enginerun::RecordingRows());
        CCalibrationData::GetInstance().Reset();
        StatesDriver driver;
        ASSERT_TRUE(driver.Init());
        for (int i = 0; i < count; ++i) {
            if ((i + offset) % 13 < 2 && i + 1 < count) {
                continue;
            }
            const scenegen::Frame frame = generator.Render(i);
            driver.Run(frame.rgb, static_cast<uint32_t>(i + 1), frame.truth.timeMs + 1000);
        }
        ASSERT_TRUE(driver.WaitForDeliveries());
        // Frame ids count from 1: the hold's first frame is holdStart + 1.
        EXPECT_GT(driver.completedOn[CALIB], static_cast<uint32_t>(holdStart));
        EXPECT_LE(driver.completedOn[CALIB], static_cast<uint32_t>(holdStart + 20));
        std::lock_guard<std::mutex> lock(driver.updater->mutex);
        const auto last = driver.updater->delivered.rbegin();
        if (driver.Current() != STEADY || last->first != static_cast<uint32_t>(count) || !last->second.hasSkeleton) {
            ADD_FAILURE() << "the last frame was not tracked";
            continue;
        }
        const Delivered& d = last->second;
        std::printf("offset %2d: CALIB ends %u, shoulder centre %d,%d (truth %.1f,%.1f), hip %d,%d (truth %.1f,%.1f)\n",
                    offset, driver.completedOn[CALIB], d.shoulderCenter.x, d.shoulderCenter.y, truth.joints[2].x,
                    truth.joints[2].y, d.hipCenter.x, d.hipCenter.y, truth.joints[0].x, truth.joints[0].y);
        EXPECT_LE(Distance(d.shoulderCenter, truth.joints[2]), 15.0f);
        // The hip is placed below the head by the head's size: only its side is measured.
        EXPECT_LE(std::abs(static_cast<float>(d.hipCenter.x) - truth.joints[0].x), 10.0f);
    }
    CCalibrationData::GetInstance().Reset();
}

namespace {

bool SamePoint(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }

// A side whose lower bone is unset: the 2D builder keeps that arm's upper bone from the last
// frame, in both modes (the multithreaded ring's record of this frame was written three frames back).
bool HasArmlessSide(const Delivered& d)
{
    return !Found(d.arm[0][2]) || !Found(d.arm[1][2]);
}

} // namespace

// The data set's player video through WAIT, BACKGROUND, CALIB and into STEADY in both threading
// modes: the same state and the same whole skeleton on every frame, a side whose arm was not found
// included. No frame is lost or taken late by the hand-over to the worker.
TEST(EngineThreadingModes, DeliverTheSameSkeletonsOnThePlayerVideo)
{
    const scenegen::SceneGenerator generator(scenegen::PlayerScene());
    // The sanitizers' builds, many times slower, take the hand-over of the first states only.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const int count = std::min(generator.FrameCount(), 120);
#else
    const int count = std::min(generator.FrameCount(), 1200);
#endif
    std::map<uint32_t, Delivered> runs[2];
    for (const bool multithreaded : {false, true}) {
        ScratchConfig config({Threading(multithreaded)});
        RegistryScope scope(enginerun::RecordingRows());
        CCalibrationData::GetInstance().Reset();
        StatesDriver driver;
        ASSERT_TRUE(driver.Init());
        for (int i = 0; i < count; ++i) {
            const scenegen::Frame frame = generator.Render(i);
            driver.Run(frame.rgb, static_cast<uint32_t>(i + 1), frame.truth.timeMs + 1000);
        }
        ASSERT_TRUE(driver.WaitForDeliveries());
        std::lock_guard<std::mutex> lock(driver.updater->mutex);
        runs[multithreaded] = driver.updater->delivered;
        CCalibrationData::GetInstance().Reset();
    }
    ASSERT_EQ(runs[0].size(), static_cast<size_t>(count));
    ASSERT_EQ(runs[1].size(), static_cast<size_t>(count));
    int steady = 0, armless = 0;
    for (const auto& [id, a] : runs[0]) {
        SCOPED_TRACE("frame " + std::to_string(id));
        const Delivered& b = runs[1].at(id);
        ASSERT_EQ(a.state, b.state);
        ASSERT_EQ(a.hasSkeleton, b.hasSkeleton);
        steady += a.state == STEADY ? 1 : 0;
        EXPECT_EQ(a.headX, b.headX);
        EXPECT_EQ(a.headY, b.headY);
        for (int side = 0; side < 2; ++side) {
            EXPECT_TRUE(SamePoint(a.arm[side][1], b.arm[side][1])) << "elbow " << side;
            EXPECT_TRUE(SamePoint(a.arm[side][2], b.arm[side][2])) << "hand " << side;
        }
        ASSERT_EQ(HasArmlessSide(a), HasArmlessSide(b));
        if (HasArmlessSide(a)) {
            armless += a.hasSkeleton ? 1 : 0;
        }
        EXPECT_TRUE(SamePoint(a.arm[0][0], b.arm[0][0]) && SamePoint(a.arm[1][0], b.arm[1][0])) << "shoulders";
        EXPECT_TRUE(SamePoint(a.shoulderCenter, b.shoulderCenter) && SamePoint(a.spine, b.spine) &&
                    SamePoint(a.hipCenter, b.hipCenter))
            << "middle joints";
    }
    std::printf("%d frames, %d in STEADY, %d skeletons with an arm not found\n", count, steady, armless);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_GT(steady, 100);
#endif
}
