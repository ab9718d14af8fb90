/*
 * Checks the gesture detectors from outside: most tests build a small XML element, pass it to
 * Init, feed made-up skeletons or sample paths to the detector and compare the records it returns.
 * Tables of cases hold the inputs next to the expected result codes, log messages and values, and
 * many rows sit in pairs on either side of a limit. Detectors carry state from frame to frame, so
 * the order and the timestamps of the samples are part of each test. Returned records belong to
 * the test, which has to release them.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "vornex_testing/GestureFixtures.h"
#include "TestXml.h"
#include "Vyr3dLogger/LogCapture.h"
#include "infra/CConfig.h"
#include "vornex/CDetectorManager.h"
#include "vornex/CDownDetector.h"
#include "vornex/CHeadPositionDetector.h"
#include "vornex/CParticleSwipeDetector.h"
#include "vornex/CPointMath.h"
#include "vornex/CUpDetector.h"
#include "vornex/CSequenceGestureDetector.h"
#include "vornex/CSwipeDetector.h"
#include "vornex/CWingsDetector.h"

using fixtures::Fixed;
using fixtures::Skeleton;

namespace {

// Releases a record at the end of the scope, also when a failed ASSERT leaves the test early.
// Detect results are wrapped directly, so the pointer may be null and is then passed on as null.
// Copying a guard would release the same record twice.
struct RecordGuard {
    _SBaseGesture* record;
    explicit RecordGuard(_SBaseGesture* r) : record(r) {}
    ~RecordGuard() { vornex::ReleaseGestureRecord(record); }
};

// ---- base Init and the common element rules ------------------------------------------------

struct BaseInitCase {
    const char* label;
    const char* xml;
    int32_t result;
    // Null means the log is not checked for this row.
    const char* message;
    // Checked for failing rows too, where -1 means that no id was accepted.
    int32_t id;
};

// The id column shows how far Init got before it failed. An id outside 32 bits is refused and
// leaves -1, whereas the row with a 64-character name still reports id 1, since the id had been
// read by then. When id and name are both absent, only the id is reported.
const BaseInitCase kBaseCases[] = {
    {"id and name", "<Gesture><Id>7</Id><Name>Wave</Name><Class>Swipe</Class></Gesture>", 0, nullptr, 7},
    {"name missing", "<Gesture><Id>7</Id></Gesture>", 192, "Name tag is missing", 7},
    {"both missing: id reported", "<Gesture><Class>Up</Class></Gesture>", 192, "Id tag is missing", -1},
    {"letters give id 0", "<Gesture><Id>abc</Id><Name>n</Name></Gesture>", 0, nullptr, 0},
    {"blanks, digits, letter give 12", "<Gesture><Id>  12x</Id><Name>n</Name></Gesture>", 0, nullptr, 12},
    {"later id wins", "<Gesture><Id>1</Id><Id>2</Id><Name>n</Name></Gesture>", 0, nullptr, 2},
    {"id past 32 bits is refused", "<Gesture><Id>99999999999999999999</Id><Name>n</Name></Gesture>", 195,
     "Id value is out of range: 99999999999999999999", -1},
    {"id one below the 32-bit range is refused", "<Gesture><Id>-2147483649</Id><Name>n</Name></Gesture>", 195,
     "Id value is out of range: -2147483649", -1},
    {"smallest 32-bit id is read", "<Gesture><Id>-2147483648</Id><Name>n</Name></Gesture>", 0, nullptr,
     INT32_MIN},
    {"wrong element name", "<Gest><Id>1</Id><Name>n</Name></Gest>", 193, "tag name is not Gesture", -1},
    {"name over 63 characters is refused",
     "<Gesture><Id>1</Id><Name>0123456789012345678901234567890123456789012345678901234567890123</Name></Gesture>",
     195, "Name is longer than 63", 1},
};

// Supplies the Detect override that a concrete detector needs, so that the Init of the base class
// can be tested without any rules of a real gesture.
class UpLike : public CGestureDetectorBase {
public:
    _SBaseGesture* Detect(uint32_t, uint32_t, const VYR3D_Joint_s*, float) override { return nullptr; }
};

TEST(GestureDetectorBase, InitReadsIdAndName) {
    for (const BaseInitCase& c : kBaseCases) {
        // A new capture for each row keeps a message logged by an earlier row from satisfying this
        // one.
        LogCapture capture(LogLevel::Error);
        testxml::Doc doc = testxml::Parse(c.xml);
        UpLike detector;
        EXPECT_EQ(detector.Init(doc->root), c.result) << c.label;
        EXPECT_EQ(detector.GetId(), c.id) << c.label;
        if (c.message != nullptr) {
            EXPECT_TRUE(capture.Contains(c.message, LogLevel::Error)) << c.label;
            // Exactly one line may complain about a missing tag. This is what proves that the row
            // lacking both elements stops at the id and does not go on to report the name.
            if (c.result == 192) {
                EXPECT_EQ(capture.Count("tag is missing"), 1u) << c.label;
            }
        }
    }
}

// The two vertical detectors share their code and log as their own classes.
TEST(VerticalDetectors, LogUnderTheirOwnNames) {
    // The capture starts before the detectors exist, because their constructor lines are among
    // those expected.
    LogCapture capture(LogLevel::Trace);
    testxml::Doc doc = testxml::Parse("<Gesture><Id>5</Id><Name>Jump</Name><Extra/></Gesture>");
    {
        // The inner scope ends before the log is searched, so the lines written by both
        // destructors are already captured.
        CUpDetector up;
        CDownDetector down;
        EXPECT_EQ(up.Init(doc->root), VORNEX_ERROR_INVALID_ELEMENT);
        EXPECT_EQ(down.Init(doc->root), VORNEX_ERROR_INVALID_ELEMENT);
    }
    for (const char* line : {"CUpDetector::CUpDetector: Completed successfully", "CUpDetector::Init: Unknown tag",
                             "CUpDetector::~CUpDetector: Completed successfully",
                             "CDownDetector::CDownDetector: Completed successfully", "CDownDetector::Init: Unknown tag",
                             "CDownDetector::~CDownDetector: Completed successfully"}) {
        EXPECT_TRUE(capture.Contains(line)) << line;
    }
}

// A vector of length zero has no direction, and its cosine is expected to be -1, the value for
// opposite vectors. Length must not matter otherwise: (2,2) and (1,1) give 4 / (2.83 * 1.41) = 1.
TEST(PointMath, AngleAndCosine) {
    EXPECT_FLOAT_EQ(vornex::VectorAngle(CPointf(0, 1)), static_cast<float>(M_PI / 2));
    EXPECT_FLOAT_EQ(vornex::VectorCosine(CPointf(0, 0), CPointf(1, 0)), -1.0f);
    EXPECT_FLOAT_EQ(vornex::VectorCosine(CPointf(2, 2), CPointf(1, 1)), 1.0f);
    EXPECT_NEAR(vornex::VectorCosine(CPointf(1, 0), CPointf(0, 3)), 0.0f, 1e-7);
}

// ---- swipe ---------------------------------------------------------------------------------

struct SwipeInitCase {
    const char* label;
    const char* children;
    int32_t result;
    // JointCount stands for no hand accepted.
    int32_t joint;
    // 0 stands for no direction accepted.
    int32_t direction;
};

// The sign depends on hand and stroke together: backhand is 1 for the right hand and -1 for the
// left. In the failing rows the joint keeps what was read before the error, but the direction
// stays 0, even where a valid Direction element came before the element that was refused.
const SwipeInitCase kSwipeCases[] = {
    {"right backhand", "<Hand>Right</Hand><Direction>Backhand</Direction>", 0, HandRight, 1},
    {"right forehand", "<Hand>Right</Hand><Direction>Forehand</Direction>", 0, HandRight, -1},
    {"left backhand", "<Hand>Left</Hand><Direction>Backhand</Direction>", 0, HandLeft, -1},
    {"left forehand", "<Hand>Left</Hand><Direction>Forehand</Direction>", 0, HandLeft, 1},
    {"lower-case hand", "<Hand>left</Hand><Direction>Backhand</Direction>", 193, JointCount, 0},
    {"no hand", "<Direction>Backhand</Direction>", 192, JointCount, 0},
    {"no direction", "<Hand>Left</Hand>", 192, HandLeft, 0},
    {"bad direction", "<Hand>Left</Hand><Direction>Up</Direction>", 193, HandLeft, 0},
    {"first valid direction stays", "<Hand>Right</Hand><Direction>Backhand</Direction><Direction>X</Direction>", 0,
     HandRight, 1},
    {"unknown element", "<Hand>Right</Hand><Direction>Backhand</Direction><Speed>1</Speed>", 193, HandRight, 0},
    {"comment is an unknown element", "<Hand>Right</Hand><!-- c --><Direction>Backhand</Direction>", 193, HandRight,
     0},
};

TEST(SwipeDetector, InitReadsHandAndDirection) {
    CSwipeDetector fresh;
    EXPECT_EQ(fresh.GetTargetJoint(), JointCount);
    EXPECT_EQ(fresh.GetTargetDirection(), 0);
    for (const SwipeInitCase& c : kSwipeCases) {
        testxml::Doc doc =
            testxml::Parse(std::string("<Gesture><Id>1</Id><Name>s</Name><Class>Swipe</Class>") + c.children +
                           "</Gesture>");
        CSwipeDetector detector;
        EXPECT_EQ(detector.Init(doc->root), c.result) << c.label;
        EXPECT_EQ(detector.GetTargetJoint(), c.joint) << c.label;
        EXPECT_EQ(detector.GetTargetDirection(), c.direction) << c.label;
    }
}

// Hand x positions of a steady swipe from the far side to the near side.
const std::vector<double> kSwipeDown = {1.0, 1.0, 1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.25, 0.15};

// Returns one result per sample, with sample i stamped t0 + i * step. The detector keeps its
// history between calls, so a second Feed on the same object continues the first, and tests choose
// t0 to control the gap between them.
std::vector<int32_t> Feed(CParticleSwipeDetector& particle, const std::vector<double>& xs, int32_t t0, int32_t step,
                          double y = 0.5) {
    std::vector<int32_t> results;
    int32_t t = t0;
    for (double x : xs) {
        results.push_back(particle.CheckSwipe(CPointf(static_cast<float>(x), static_cast<float>(y)), 0.0f, t));
        t += step;
    }
    return results;
}

// Mirrors a path within its own range: 1.15 - 1.0 = 0.15 and 1.15 - 0.15 = 1.0, so kSwipeDown
// keeps its extent and its step sizes and only runs the other way.
std::vector<double> Reversed(std::vector<double> xs) {
    for (double& x : xs) {
        x = 1.15 - x;
    }
    return xs;
}

TEST(ParticleSwipeDetector, SteadySwipeReportsOnceAtTheNearSide) {
    CParticleSwipeDetector particle;
    particle.Init();
    std::vector<int32_t> r = Feed(particle, kSwipeDown, 1000, 33);
    // No sample but the last may report, so a detector that fires before the hand has reached the
    // near side fails here.
    for (size_t i = 0; i + 1 < r.size(); ++i) {
        EXPECT_EQ(r[i], 0) << "sample " << i;
    }
    EXPECT_EQ(r.back(), -1);
    EXPECT_EQ(particle.GetLastSwipeStatus(), -1);
    // The history is cleared after a report.
    EXPECT_TRUE(particle.GetPositionHistoryList().empty());
    for (int slot = 0; slot < CParticleSwipeDetector::kRingSize; ++slot) {
        EXPECT_FALSE(particle.IsValidSample(slot));
    }
}

TEST(ParticleSwipeDetector, SlowOrSteepMovementsAreNotSwipes) {
    {
        CParticleSwipeDetector particle;
        particle.Init();
        // At 150 ms per sample the last one is stamped 2650. The three samples at 1.0 end at 1300,
        // more than a second earlier, and the oldest sample still within the second is already at
        // 0.7.
        std::vector<int32_t> r = Feed(particle, kSwipeDown, 1000, 150);  // spread over 1.6 s
        EXPECT_EQ(r.back(), 0);
    }
    {
        CParticleSwipeDetector particle;
        particle.Init();
        std::vector<int32_t> r;
        int32_t t = 1000;
        // Over the 11 steps y grows by 0.935 while x shrinks by 0.85. The timing is that of the
        // accepted swipe, so the slope is what must cause the refusal.
        double y = 0.0;
        for (double x : kSwipeDown) {
            r.push_back(particle.CheckSwipe(CPointf(static_cast<float>(x), static_cast<float>(y)), 0.0f, t));
            t += 33;
            y += 0.085;  // rises about as much as it travels
        }
        EXPECT_EQ(r.back(), 0);
    }
}

TEST(ParticleSwipeDetector, VerticalJumpsCountAgainstBothDirections) {
    CParticleSwipeDetector particle;
    particle.Init();
    // The same steady path, with the hand jumping by 0.3 on every other sample after the start
    // sample: the jumps outnumber a quarter of the steady samples.
    std::vector<int32_t> r;
    int32_t t = 1000;
    for (size_t i = 0; i < kSwipeDown.size(); ++i) {
        // From index 3 on, the height changes in pairs: samples 3 and 4 are at 0.8, 5 and 6 at
        // 0.5, and so on. The steps into samples 3, 5, 7, 9 and 11 therefore jump by 0.3, and the
        // steps between them are level.
        const float y = (i < 3 || ((i - 3) / 2) % 2 == 1) ? 0.5f : 0.8f;
        r.push_back(particle.CheckSwipe(CPointf(static_cast<float>(kSwipeDown[i]), y), 0.0f, t));
        t += 33;
    }
    EXPECT_EQ(r.back(), 0);
    // The extra value has no effect.
    CParticleSwipeDetector withExtra;
    // Runs the unchanged path with 123 as the second argument, where the other tests pass 0, and
    // must still get the swipe.
    withExtra.Init();
    int32_t last = 0;
    t = 1000;
    for (double x : kSwipeDown) {
        last = withExtra.CheckSwipe(CPointf(static_cast<float>(x), 0.5f), 123.0f, t);
        t += 33;
    }
    EXPECT_EQ(last, -1);
}

// Moves towards larger x within the stretch count against a swipe towards smaller x: it needs at
// least four times as many other samples (counting the start sample and one more), and its start
// sample must not itself begin a move towards larger x.
TEST(ParticleSwipeDetector, MovesTheOtherWayMustStayUnderAQuarter) {
    struct Case {
        const char* label;
        std::vector<double> xs;
        int32_t result;
    };
    // The rows form pairs in which the first just fails and the second just passes. In the first
    // two pairs the passing row has one more steady sample, 0.45 and then 0.48, which turns 1
    // against 3 into 1 against 4 and 2 against 7 into 2 against 8. In the last pair the difference
    // is the step from 0.8 to 1 at the start, a move towards larger x.
    const Case cases[] = {
        {"3 steady, 1 the other way", {1, 1, 1, 0.5, 0.6, 0.15}, 0},
        {"4 steady, 1 the other way", {1, 1, 1, 0.5, 0.45, 0.6, 0.15}, -1},
        {"7 steady, 2 the other way", {1, 1, 1, 0.5, 0.45, 0.6, 0.55, 0.5, 0.45, 0.6, 0.15}, 0},
        {"8 steady, 2 the other way", {1, 1, 1, 0.5, 0.48, 0.45, 0.6, 0.55, 0.5, 0.45, 0.6, 0.15}, -1},
        {"start sample moves the other way", {0.8, 0.8, 0.8, 1, 0.7, 0.6, 0.5, 0.15}, 0},
        {"start sample steady", {1, 1, 1, 1, 0.7, 0.6, 0.5, 0.15}, -1},
    };
    for (const Case& c : cases) {
        CParticleSwipeDetector particle;
        particle.Init();
        EXPECT_EQ(Feed(particle, c.xs, 1000, 33).back(), c.result) << c.label;
    }
}

// Samples 1000 ms older than the newest one are not looked at.
TEST(ParticleSwipeDetector, TheWindowEndsAtOneSecond) {
    for (const auto& [age, result] : {std::pair<int32_t, int32_t>{999, -1}, {1000, 0}}) {
        CParticleSwipeDetector particle;
        particle.Init();
        // The third sample is the only one far enough from the newest.
        const int32_t newest = 5000, start = newest - age;
        // The two samples before start are at least 1099 ms older than the newest one, so they
        // cannot take its place as the beginning of the swipe. The sample at 0.9 keeps the window
        // from being empty between start and newest.
        const std::pair<float, int32_t> samples[] = {
            {1.0f, start - 200}, {1.0f, start - 100}, {1.0f, start}, {0.9f, newest - 500}, {0.15f, newest}};
        int32_t last = 0;
        for (const auto& [x, t] : samples) last = particle.CheckSwipe(CPointf(x, 0.5f), 0.0f, t);
        EXPECT_EQ(last, result) << age;
    }
}

// The other direction needs its start sample more than 1000 ms after the last report.
TEST(ParticleSwipeDetector, TheOtherDirectionsCooldownEndsAfterOneSecond) {
    for (const auto& [gap, result] : {std::pair<int32_t, int32_t>{1000, 0}, {1001, 1}}) {
        CParticleSwipeDetector particle;
        particle.Init();
        ASSERT_EQ(Feed(particle, kSwipeDown, 1000, 33).back(), -1);
        // Twelve samples 33 ms apart put the report at 1000 + 33 * 11 = 1363. The second path then
        // begins at 2297 or 2298, and its third sample falls at 2363 or 2364, exactly 1000 or 1001
        // ms after the report.
        const int32_t reported = 1000 + 33 * static_cast<int32_t>(kSwipeDown.size() - 1);
        // The start sample of the reversed path is its third (two steps after the first).
        EXPECT_EQ(Feed(particle, Reversed(kSwipeDown), reported + gap - 66, 33).back(), result) << gap;
    }
}

TEST(ParticleSwipeDetector, OppositeDirectionWaitsForItsCooldown) {
    CParticleSwipeDetector particle;
    particle.Init();
    ASSERT_EQ(Feed(particle, kSwipeDown, 1000, 33).back(), -1);
    const int32_t reported = 1000 + 33 * static_cast<int32_t>(kSwipeDown.size() - 1);
    // The comparison is strict: 1000 ms after the report is still too early, and 1001 ms is
    // enough.
    EXPECT_FALSE(particle.IsOppositeSwipeCooldownFinished(reported + 1000));
    EXPECT_TRUE(particle.IsOppositeSwipeCooldownFinished(reported + 1001));
    // Right away in the other direction: refused, its start is within 1000 ms.
    EXPECT_EQ(Feed(particle, Reversed(kSwipeDown), reported + 33, 33).back(), 0);
    // Same direction again at once: accepted.
    CParticleSwipeDetector again;
    again.Init();
    ASSERT_EQ(Feed(again, kSwipeDown, 1000, 33).back(), -1);
    EXPECT_EQ(Feed(again, kSwipeDown, reported + 33, 33).back(), -1);
    // Opposite direction well after the cool-down: accepted.
    EXPECT_EQ(Feed(again, Reversed(kSwipeDown), reported + 3000, 33).back(), 1);
}

TEST(ParticleSwipeDetector, CopiesOwnTheirHistoryAndInitTwiceIsSafe) {
    CParticleSwipeDetector a;
    a.Init();
    a.Init();  // the first arrays are released, not leaked (checked under ASan)
    Feed(a, {0.5, 0.5, 0.5}, 0, 33);
    CParticleSwipeDetector b;
    // Covers assignment to an object that had no Init call of its own, and the line after it
    // covers copy construction. Clearing the source afterwards shows whether the copies share its
    // history: each must still hold its three samples.
    b = a;
    CParticleSwipeDetector c(a);
    ASSERT_EQ(b.GetPositionHistoryList().size(), 3u);
    a.ClearSwipeHistory();
    EXPECT_TRUE(a.GetPositionHistoryList().empty());
    EXPECT_EQ(b.GetPositionHistoryList().size(), 3u);
    EXPECT_EQ(c.GetPositionHistoryList().size(), 3u);
}

// The caller owns the returned detector. The parsed document ends with this function, so the
// detector has to work from what Init took out of it. A failing Init is recorded as a test
// failure, but the object is still returned.
CSwipeDetector* MakeSwipe(const char* hand, const char* direction, int id) {
    testxml::Doc doc = testxml::Parse("<Gesture><Id>" + std::to_string(id) + "</Id><Name>sw</Name><Hand>" + hand +
                                      "</Hand><Direction>" + direction + "</Direction></Gesture>");
    auto* d = new CSwipeDetector();
    EXPECT_EQ(d->Init(doc->root), 0);
    return d;
}

TEST(SwipeDetector, OnlyTheDetectorOfTheMovementsDirectionFires) {
    struct Case {
        const char* label;
        int joint;
        double sign;  // x positions fed are sign * path
        const std::vector<double>* path;
        int firingId;  // 1 backhand, 2 forehand
    };
    // Runs from 0.15 to 1.0. With sign -1 it becomes -0.15 to -1.0, so the left hand moves towards
    // smaller x, the mirror image of the right-hand case. Both count as backhand.
    const std::vector<double> up = Reversed(kSwipeDown);
    const Case cases[] = {
        {"right hand towards larger x", HandRight, 1.0, &up, 1},
        {"right hand towards smaller x", HandRight, 1.0, &kSwipeDown, 2},
        {"left hand towards smaller x (mirrored: larger)", HandLeft, -1.0, &up, 1},
        {"left hand towards larger x", HandLeft, -1.0, &kSwipeDown, 2},
    };
    for (const Case& c : cases) {
        const char* hand = c.joint == HandRight ? "Right" : "Left";
        std::unique_ptr<CSwipeDetector> back(MakeSwipe(hand, "Backhand", 1));
        std::unique_ptr<CSwipeDetector> fore(MakeSwipe(hand, "Forehand", 2));
        Skeleton s = fixtures::Standing();
        int fired = 0;
        int firedId = 0;
        uint32_t t = 5000;
        for (double x : *c.path) {
            // The swipe tests place the hand through x and y. The head and wings tests use w and h
            // instead, so setting the wrong pair would leave the detector looking at a hand that
            // does not move.
            s[c.joint].x = Fixed(c.sign * x);
            s[c.joint].y = Fixed(0.4);
            // Both detectors see the same frames. Counting their reports together shows that the
            // matching one fires once and that the other stays silent for the whole path.
            for (CSwipeDetector* d : {back.get(), fore.get()}) {
                RecordGuard g(d->Detect(1, t, s.data(), 1.0f));
                if (g.record != nullptr) {
                    ++fired;
                    firedId = g.record->id;
                    EXPECT_EQ(g.record->type, Swipe);
                    EXPECT_STREQ(g.record->name, "sw");
                }
            }
            t += 33;
        }
        EXPECT_EQ(fired, 1) << c.label;
        EXPECT_EQ(firedId, c.firingId) << c.label;
    }
}

// ---- head position -------------------------------------------------------------------------

TEST(RegionsManager, EdgesAreNarrowInTheMiddle) {
    CRegionsManager five;
    ASSERT_EQ(five.Init(5), 0);
    // Neighbouring regions share an edge, so the end of region i is compared with the same number
    // as the beginning of region i + 1. The widths come out as 0.3, 0.13, 0.14, 0.13 and 0.3.
    const float expected[] = {0.0f, 0.3f, 0.43f, 0.57f, 0.7f, 1.0f};
    ASSERT_EQ(five.GetRegionsNum(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(five.GetRegions()[i].GetBeginValue(), expected[i], 0.0015) << i;
        EXPECT_NEAR(five.GetRegions()[i].GetEndValue(), expected[i + 1], 0.0015) << i;
    }
    CRegionsManager four;
    ASSERT_EQ(four.Init(4), 0);
    EXPECT_NEAR(four.GetRegions()[1].GetBeginValue(), 0.334f, 0.0015);
    // With an even count the middle edge falls at 0.5, which is why the tolerance is much tighter
    // here than for the other edges.
    EXPECT_NEAR(four.GetRegions()[2].GetBeginValue(), 0.5f, 1e-6);
    CRegionsManager two;
    ASSERT_EQ(two.Init(2), 0);
    EXPECT_NEAR(two.GetRegions()[0].GetEndValue(), 0.5f, 1e-6);
    CRegionsManager many;
    EXPECT_EQ(many.Init(640), 0);
    EXPECT_EQ(many.GetRegionsNum(), 640u);
    // The accepted counts run from 2 to 640 inclusive. 640 passes above, and the values just
    // outside both ends are refused here.
    CRegionsManager bad;
    EXPECT_EQ(bad.Init(1), 20);
    EXPECT_EQ(bad.Init(641), 20);
}

TEST(HeadPositionDetector, InitChecksTheRegionCount) {
    // The value 4294967298 is 2^32 + 2, so cutting it to 32 bits would turn it into a valid count
    // of 2. The row makes sure that it is refused as out of range, with the original digits in the
    // message.
    struct Case {
        const char* children;
        int32_t result;
        const char* message;
    } cases[] = {
        {"<NumberOfRegions>5</NumberOfRegions>", 0, nullptr},
        {"<NumberOfRegions>1</NumberOfRegions>", 195, "Number of regions is not valid: 1. Expecting: 2- 640"},
        {"<NumberOfRegions>641</NumberOfRegions>", 195, "Number of regions is not valid: 641. Expecting: 2- 640"},
        {"<NumberOfRegions>4294967298</NumberOfRegions>", 195, "NumberOfRegions value is out of range: 4294967298"},
        {"", 192, "NumberOfRegions tag is missing"},
        {"<NumberOfRegions>5</NumberOfRegions><Extra/>", 193, "Unknown tag"},
    };
    for (const Case& c : cases) {
        LogCapture capture(LogLevel::Error);
        testxml::Doc doc = testxml::Parse(std::string("<Gesture><Id>3</Id><Name>head</Name>") + c.children +
                                          "</Gesture>");
        CHeadPositionDetector d;
        EXPECT_EQ(d.Init(doc->root), c.result) << c.children;
        if (c.message != nullptr) {
            EXPECT_TRUE(capture.Contains(c.message, LogLevel::Error)) << c.children;
        }
    }
}

TEST(HeadPositionDetector, RegionFollowsTheHeadWithHysteresis) {
    testxml::Doc doc = testxml::Parse("<Gesture><Id>3</Id><Name>head</Name><NumberOfRegions>5</NumberOfRegions></Gesture>");
    CHeadPositionDetector d;
    ASSERT_EQ(d.Init(doc->root), 0);
    // The steps build on each other and must stay in this order. Regions 2 and 3 meet at about
    // 0.57: the head at 0.575 is just past the edge and still counts as region 2, while 0.59 is
    // far enough to switch. A position outside 0 to 1 gives -1 before any region was entered and
    // the last region afterwards.
    struct Step {
        double x;
        int32_t region;
    } steps[] = {
        {1.0, -1},   // outside every region before any was entered
        {-0.1, -1},
        {0.45, 2},
        {0.575, 2},  // within the hysteresis of region 2
        {0.59, 3},
        {1.2, 3},    // outside: the last region stays
        {0.1, 0},
    };
    Skeleton s = fixtures::Standing();
    for (const Step& step : steps) {
        s[Head].w = Fixed(step.x);
        RecordGuard g(d.Detect(1, 0, s.data(), 1.0f));
        // A record is expected on each frame, also while the region is still -1. The detector
        // reports a position, not an event.
        ASSERT_NE(g.record, nullptr);
        EXPECT_EQ(g.record->type, HeadPosition);
        EXPECT_EQ(g.record->id, 3);
        // The cast depends on the record type checked above, as only a head position record has
        // this field.
        EXPECT_EQ(reinterpret_cast<_SHeadPositionGesture*>(g.record)->regionIndex, step.region) << step.x;
    }
}

// ---- sequence ------------------------------------------------------------------------------

class SequenceProbe : public CSequenceGestureDetector {};

struct SequenceInitCase {
    const char* label;
    const char* children;
    int32_t result;
    // Milliseconds, whereas the element gives seconds. It is compared for failing rows too, where
    // 0 means that no duration was accepted.
    int32_t duration;
    // Compared only for rows whose result is 0. In a failing row the list has no effect on the
    // test.
    std::vector<int32_t> ids;
};

// A sequence holds at most five ids. A comma after the fifth already opens a sixth token, so that
// row is refused even though nothing follows the comma. An empty token between commas reads as id
// 0 and takes a step of its own. A blank is accepted before a number but not after it.
const SequenceInitCase kSequenceInit[] = {
    {"one and a half seconds", "<Duration>1.5</Duration><Sequence>3,5</Sequence>", 0, 1500, {3, 5}},
    {"five ids", "<Duration>2</Duration><Sequence>1,2,3,4,5</Sequence>", 0, 2000, {1, 2, 3, 4, 5}},
    {"six ids, last token", "<Duration>2</Duration><Sequence>1,2,3,4,5,6</Sequence>", 193, 2000, {}},
    {"six ids, comma last", "<Duration>2</Duration><Sequence>1,2,3,4,5,</Sequence>", 193, 2000, {}},
    {"empty token reads 0", "<Duration>2</Duration><Sequence>4,,6</Sequence>", 0, 2000, {4, 0, 6}},
    {"leading blank accepted", "<Duration>2</Duration><Sequence> 4, 6</Sequence>", 0, 2000, {4, 6}},
    {"blank before comma refused", "<Duration>2</Duration><Sequence>4 ,6</Sequence>", 195, 2000, {}},
    {"zero duration", "<Duration>0</Duration><Sequence>1</Sequence>", 195, 0, {}},
    {"negative duration", "<Duration>-1</Duration><Sequence>1</Sequence>", 195, 0, {}},
    {"duration not a number", "<Duration>soon</Duration><Sequence>1</Sequence>", 195, 0, {}},
    {"duration missing", "<Sequence>1</Sequence>", 192, 0, {1}},
    {"sequence missing", "<Duration>1</Duration>", 192, 1000, {}},
    {"unknown element", "<Duration>1</Duration><Sequence>1</Sequence><Foo/>", 193, 1000, {1}},
};

TEST(SequenceGestureDetector, InitReadsDurationAndIds) {
    for (const SequenceInitCase& c : kSequenceInit) {
        testxml::Doc doc = testxml::Parse(std::string("<Gesture><Id>9</Id><Name>seq</Name><Class>Sequence</Class>") +
                                          c.children + "</Gesture>");
        SequenceProbe d;
        EXPECT_EQ(d.Init(doc->root), c.result) << c.label;
        EXPECT_EQ(d.GetDurationMiliSeconds(), c.duration) << c.label;
        if (c.result == 0) {
            ASSERT_EQ(d.GetStepCount(), static_cast<int32_t>(c.ids.size())) << c.label;
            for (size_t i = 0; i < c.ids.size(); ++i) {
                EXPECT_EQ(d.GetStepId(static_cast<int>(i)), c.ids[i]) << c.label;
            }
        }
    }
}

// Feeds one record per step ({time, id}) and returns the times at which a sequence completed.
std::vector<uint32_t> RunSequence(const char* ids, const char* duration,
                                  const std::vector<std::pair<uint32_t, int32_t>>& steps) {
    testxml::Doc doc = testxml::Parse(std::string("<Gesture><Id>9</Id><Name>seq</Name><Duration>") + duration +
                                      "</Duration><Sequence>" + ids + "</Sequence></Gesture>");
    SequenceProbe d;
    // A failed Init is reported here but does not stop the run, so the wrong completion times that
    // may follow come from the same cause.
    EXPECT_EQ(d.Init(doc->root), 0);
    std::vector<uint32_t> completed;
    for (const auto& [t, id] : steps) {
        // Id 77 gets another record type than all other ids, so that a case can show that the
        // chain looks at the id and not at the kind of gesture. The guard releases the record at
        // the end of each step, so the detector must not rely on it in a later call.
        RecordGuard sub(vornex::NewGestureRecord(id == 77 ? StaticPosition : Swipe, id, "sub"));
        RecordGuard g(d.Detect(std::vector<_SBaseGesture*>{sub.record}, t));
        if (g.record != nullptr) {
            EXPECT_EQ(g.record->type, Sequence);
            EXPECT_EQ(g.record->id, 9);
            EXPECT_STREQ(g.record->name, "seq");
            completed.push_back(t);
        }
    }
    return completed;
}

TEST(SequenceGestureDetector, ChainsCompleteWithinTheDuration) {
    using Steps = std::vector<std::pair<uint32_t, int32_t>>;
    using Times = std::vector<uint32_t>;
    // The duration of 2 seconds is 2000 ms, counted from the first matched record. From 1000 to
    // 2500 is 1500 and completes, and from 1000 to 4000 is 3000 and does not. The two rows after
    // that set the limit: exactly 2000 still counts, 2001 does not.
    EXPECT_EQ(RunSequence("3,5", "2", Steps{{1000, 3}, {2500, 5}}), Times{2500});
    EXPECT_EQ(RunSequence("3,5", "2", Steps{{1000, 3}, {4000, 5}}), Times{});
    EXPECT_EQ(RunSequence("3,5", "2", Steps{{1000, 3}, {3000, 5}}), Times{3000});  // exactly the duration
    EXPECT_EQ(RunSequence("3,5", "2", Steps{{1000, 3}, {3001, 5}}), Times{});
    EXPECT_EQ(RunSequence("3,5", "2", Steps{{1000, 3}, {999, 5}}), Times{});     // earlier time expires
    EXPECT_EQ(RunSequence("4", "1", Steps{{10, 4}}), Times{10});                 // one step
    EXPECT_EQ(RunSequence("4", "1", Steps{{0, 4}}), Times{});                    // time 0 marks no chain
    // The same id twice needs two separate records: the one at 100 starts the chain and the one at
    // 200 ends it.
    EXPECT_EQ(RunSequence("3,3", "1", Steps{{100, 3}, {200, 3}}), Times{200});
    EXPECT_EQ(RunSequence("77,5", "1", Steps{{100, 77}, {200, 5}}), Times{200});  // any kind counts
    // The 3 at time 200 comes too early. It neither advances nor breaks the chain, which continues
    // with the 2 at 300 and is completed by the next 3 at 400.
    EXPECT_EQ(RunSequence("1,2,3", "1", Steps{{100, 1}, {200, 3}, {300, 2}, {400, 3}}), Times{400});
    // One record moves a chain by one step only: the second 5 is needed.
    EXPECT_EQ(RunSequence("3,5,5", "1", Steps{{100, 3}, {200, 5}, {300, 5}}), Times{300});
    EXPECT_EQ(RunSequence("3,5,5", "1", Steps{{100, 3}, {200, 5}}), Times{});
    // The start time goes with the chain: the duration bounds the whole chain, not each gap.
    EXPECT_EQ(RunSequence("1,2,3", "1", Steps{{100, 1}, {900, 2}, {1500, 3}}), Times{});
    // Both cases have gaps of less than a second. The one above ends 1400 ms after its start and
    // is refused, while this one ends after exactly 1000 ms and is accepted.
    EXPECT_EQ(RunSequence("1,2,3", "1", Steps{{100, 1}, {900, 2}, {1100, 3}}), Times{1100});
}

TEST(SequenceGestureDetector, OneCallReturnsOnlyTheLastCompletion) {
    testxml::Doc doc =
        testxml::Parse("<Gesture><Id>9</Id><Name>seq</Name><Duration>1</Duration><Sequence>4</Sequence></Gesture>");
    SequenceProbe d;
    ASSERT_EQ(d.Init(doc->root), 0);
    // The two records share the id of the single step but differ in type, so each of them
    // completes the sequence by itself within the same call.
    RecordGuard a(vornex::NewGestureRecord(Swipe, 4, "a"));
    RecordGuard b(vornex::NewGestureRecord(Up, 4, "b"));
    // Two completions in one frame: one record comes back, the other is released (ASan).
    RecordGuard g(d.Detect(std::vector<_SBaseGesture*>{a.record, b.record}, 50u));
    ASSERT_NE(g.record, nullptr);
    EXPECT_EQ(g.record->id, 9);
}

TEST(SequenceGestureDetector, JointDetectNeverReports) {
    SequenceProbe d;
    Skeleton s = fixtures::Standing();
    // A sequence advances through the overload that takes gesture records. The overload that takes
    // joints has nothing to add and must return null.
    EXPECT_EQ(d.Detect(1u, 100u, s.data(), 1.0f), nullptr);
}

// ---- wings ---------------------------------------------------------------------------------

std::unique_ptr<CWingsDetector> MakeWings() {
    testxml::Doc doc = testxml::Parse("<Gesture><Id>8</Id><Name>plane</Name><Class>Wings</Class></Gesture>");
    auto d = std::make_unique<CWingsDetector>();
    EXPECT_EQ(d->Init(doc->root), 0);
    return d;
}

TEST(WingsDetector, LimitsComeFromTheConfiguration) {
    auto d = MakeWings();
    // The elbow and shoulder-palm limits are held as cosines, and 0.9396926 is the cosine of 20
    // degrees. The wings limit stays in degrees. Code that compares against them has to keep the
    // two forms apart.
    EXPECT_NEAR(d->GetElbowLimit(), 0.9396926f, 1e-6);
    EXPECT_NEAR(d->GetShoulderPalmLimit(), 0.9396926f, 1e-6);
    EXPECT_FLOAT_EQ(d->GetWingsLimit(), 75.0f);
    testxml::Doc bad = testxml::Parse("<Gesture><Id>8</Id><Name>plane</Name><Hand>x</Hand></Gesture>");
    CWingsDetector other;
    EXPECT_EQ(other.Init(bad->root), 193);
}

TEST(WingsDetector, ArmsOutSidewaysGiveTheBankAngle) {
    auto d = MakeWings();
    struct Case {
        const char* label;
        Skeleton skeleton;
        bool detected;
        int32_t angle;
    };
    // Both arms are straight, since each elbow lies halfway along its 800-unit offset. The elbows
    // therefore give no reason for a refusal. The arms rise by 45 degrees to opposite sides and do
    // not form one line.
    Skeleton vShape = fixtures::Wings(0);
    vShape[HandLeft].w = vShape[ShoulderLeft].w - 800;
    vShape[HandLeft].h = vShape[ShoulderLeft].h - 800;
    vShape[ElbowLeft].w = vShape[ShoulderLeft].w - 400;
    vShape[ElbowLeft].h = vShape[ShoulderLeft].h - 400;
    vShape[HandRight].w = vShape[ShoulderRight].w + 800;
    vShape[HandRight].h = vShape[ShoulderRight].h - 800;
    vShape[ElbowRight].w = vShape[ShoulderRight].w + 400;
    vShape[ElbowRight].h = vShape[ShoulderRight].h - 400;
    // The right forearm points straight up from a level upper arm, so the cosine at the elbow is
    // 0, far below the limit of about 0.94.
    Skeleton bentElbow = fixtures::Wings(0);
    bentElbow[HandRight].w = bentElbow[ElbowRight].w;
    bentElbow[HandRight].h = bentElbow[ElbowRight].h - 400;
    // The left arm hangs straight down with its elbow halfway, so it is again not a bent elbow
    // that rules the pose out.
    Skeleton oneDown = fixtures::Wings(0);
    oneDown[ElbowLeft].w = oneDown[ShoulderLeft].w;
    oneDown[ElbowLeft].h = oneDown[ShoulderLeft].h + 400;
    oneDown[HandLeft].w = oneDown[ShoulderLeft].w;
    oneDown[HandLeft].h = oneDown[ShoulderLeft].h + 800;
    const Case cases[] = {
        {"level", fixtures::Wings(0), true, 0},
        {"left hand up by 45", fixtures::Wings(45), true, 45},
        {"right hand up by 30", fixtures::Wings(-30), true, -30},
        {"tilted by 80", fixtures::Wings(80), false, 0},
        {"V shape", vShape, false, 0},
        {"elbow at a right angle", bentElbow, false, 0},
        {"one arm hanging down", oneDown, false, 0},
    };
    for (const Case& c : cases) {
        RecordGuard g(d->Detect(1, 0, c.skeleton.data(), 1.0f));
        ASSERT_EQ(g.record != nullptr, c.detected) << c.label;
        if (c.detected) {
            EXPECT_EQ(g.record->type, Wings);
            // One degree of slack absorbs the rounding of the joint positions and of the
            // whole-number angle.
            EXPECT_NEAR(reinterpret_cast<_SWingsGesture*>(g.record)->angle, c.angle, 1) << c.label;
            const int32_t angle = reinterpret_cast<_SWingsGesture*>(g.record)->angle;
            EXPECT_TRUE(c.angle == 0 || (angle > 0) == (c.angle > 0)) << c.label;
        }
    }
}

// Arms that both point up and to the same side, 20 degrees above the horizontal, from level
// shoulders: the hands are at equal v.
Skeleton BothArmsUpRight() {
    // Starts from level arms for the sake of the level shoulders, then moves both elbows and hands
    // to the same side, so the left arm reaches across the body. A 400-unit upper arm becomes 376
    // across and 137 up. The height is subtracted because v grows downwards.
    Skeleton s = fixtures::Wings(0);
    const double dx = std::cos(20 * 3.14159265358979323846 / 180.0), dy = std::sin(20 * 3.14159265358979323846 / 180.0);
    for (const auto& [shoulder, elbow, hand] : {std::array<int, 3>{ShoulderLeft, ElbowLeft, HandLeft},
                                                std::array<int, 3>{ShoulderRight, ElbowRight, HandRight}}) {
        s[elbow].w = s[shoulder].w + static_cast<int32_t>(std::lround(400 * dx));
        s[elbow].h = s[shoulder].h - static_cast<int32_t>(std::lround(400 * dy));
        s[hand].w = s[shoulder].w + static_cast<int32_t>(std::lround(800 * dx));
        s[hand].h = s[shoulder].h - static_cast<int32_t>(std::lround(800 * dy));
    }
    return s;
}

TEST(WingsDetector, HandsAtEqualHeightGiveAPositiveAngle) {
    auto d = MakeWings();
    const Skeleton s = BothArmsUpRight();
    // Makes sure the premise holds: both hands end 274 units above the shoulder line. With no
    // height difference between the hands to set the sign, the result has to be plus 20.
    ASSERT_EQ(s[HandLeft].h, s[HandRight].h);
    RecordGuard g(d->Detect(1, 0, s.data(), 1.0f));
    ASSERT_NE(g.record, nullptr);
    EXPECT_EQ(reinterpret_cast<_SWingsGesture*>(g.record)->angle, 20);
}

// A limit of 0 degrees: level, straight arms reach each limit exactly and are refused, as every
// test is strict.
TEST(WingsDetector, AnArmExactlyAtALimitIsRefused) {
    // The working directory and the configuration belong to the whole process, so each round has
    // to put both back before the next test relies on them.
    const std::filesystem::path previous = std::filesystem::current_path();
    for (const char* key : {"ElbowsMaxAngleInDegrees", "ShoulderPalmMaxAngleDifferenceInDegrees",
                            "WingsMaxVerticalAngleInDegrees"}) {
        SCOPED_TRACE(key);
        std::string folder = testing::TempDir() + "/wings_XXXXXX";
        // mkdtemp replaces the six X characters in the string itself, which is why it gets
        // writable data. If it fails, the test ends before the working directory has been changed.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        std::filesystem::current_path(folder);
        // The stream is a temporary and is closed at the end of this statement, so the file is
        // complete on disk before the configuration is loaded.
        std::ofstream(std::filesystem::path(folder) / "ConfigDev.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration><Gestures><Wings><param name=\"" << key
            << "\" value=\"0\"/></Wings></Gestures></configuration>\n";
        // The order matters: the limits are loaded from the temporary folder, the detector is
        // built while they apply, and the second load then restores the usual values. The detector
        // has to keep the limits it was built with, or the check below would run against the
        // defaults.
        CConfig::GetInstance().LoadValues();
        auto d = MakeWings();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        CConfig::GetInstance().LoadValues();
        const Skeleton level = fixtures::Wings(0);
        RecordGuard g(d->Detect(1, 0, level.data(), 1.0f));
        EXPECT_EQ(g.record, nullptr);
    }
    // Repeats the same pose with the usual limits, which shows that the refusals above come from
    // the limit of 0 and not from the skeleton.
    RecordGuard g(MakeWings()->Detect(1, 0, fixtures::Wings(0).data(), 1.0f));
    EXPECT_NE(g.record, nullptr) << "the default limits take level arms";
}

// ---- detector manager ----------------------------------------------------------------------

TEST(DetectorManager, SkipsFailingElementsAndFailsOnlyWhenGivenNone) {
    testxml::Doc doc = testxml::Parse(
        "<r><Gesture><Id>1</Id><Name>a</Name><NumberOfRegions>3</NumberOfRegions></Gesture>"
        "<Gesture><Id>2</Id><Name>b</Name></Gesture>"
        "<Gesture><Id>3</Id><Name>c</Name><NumberOfRegions>4</NumberOfRegions></Gesture></r>");
    const xmlTag_type* first = doc->root->firstChild;
    // The second element has no NumberOfRegions, so its Init fails. The manager drops it and keeps
    // the others in their order, which puts id 3 at index 1 of the results.
    std::vector<const xmlTag_type*> all = {first, first->nextSibling, first->nextSibling->nextSibling};
    CDetectorManager<CHeadPositionDetector> manager;
    ASSERT_EQ(manager.Init(all), 0);
    ASSERT_EQ(manager.GetDetectorCount(), 2u);
    Skeleton s = fixtures::Standing();
    std::vector<_SBaseGesture*> found = manager.Detect(1, 1, s.data(), 1.0f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->id, 1);
    EXPECT_EQ(found[1]->id, 3);
    // The manager hands over ownership of the records it returns, so each has to be released here.
    for (auto* g : found) {
        vornex::ReleaseGestureRecord(g);
    }

    CDetectorManager<CHeadPositionDetector> allFail;
    // Elements that all fail still count as success and leave a manager that detects nothing. An
    // empty list is the case that is refused, with result 20.
    EXPECT_EQ(allFail.Init({first->nextSibling}), 0);
    EXPECT_EQ(allFail.GetDetectorCount(), 0u);
    EXPECT_TRUE(allFail.Detect(1, 1, s.data(), 1.0f).empty());
    CDetectorManager<CHeadPositionDetector> empty;
    EXPECT_EQ(empty.Init({}), 20);
}

}  // namespace
