/*
 * Feeds CVerticalMovement sequences of timed head positions and checks when it reports a rise or a
 * drop. The first tracked frame measures the forearm, which sets the movement threshold, and later
 * frames are compared with entries in a short history. RunFrames turns tables of frames into
 * Detect calls with rising ids, and Hold and CountUpDown build on it for the longer cool-down
 * sequences. The head coordinate v grows downwards, so a rise is a smaller value.
 */
#include <gtest/gtest.h>

#include <thread>

#include "vornex_testing/GestureFixtures.h"
#include "vornex/CVerticalMovement.h"

using fixtures::Fixed;
using fixtures::Skeleton;
using VM = CVerticalMovement;

namespace {

// Forearms of 0.13 image units on both sides (elbow 0.45 -> hand 0.58 in v).
constexpr float kForearm = 0.13f;
// The threshold at equal proximity: 0.7 x forearm.
constexpr double kThreshold = 0.7 * kForearm;

// Only the head differs from the standing skeleton, so the forearms, and with them the threshold
// of 0.7 x 0.13 = 0.091, stay the same in each frame.
Skeleton WithHead(double v, int32_t state = JointTracked) {
    Skeleton s = fixtures::Standing();
    s[Head].h = Fixed(v);
    s[Head].trackingState = state;
    return s;
}

struct Frame {
    uint32_t t;
    double headV;
    float proximity;
    // The tables write this as a number: 2 for a tracked head, 1 for an inferred one and 0 for an
    // untracked one.
    int32_t state;
};

// Runs frames with ids 1, 2, ... and returns the results.
std::vector<VM::EVerticalGesture> RunFrames(VM& vm, const std::vector<Frame>& frames, uint32_t firstId = 1) {
    std::vector<VM::EVerticalGesture> out;
    // Each frame needs a new id, because Detect answers a repeated id with its stored result and
    // does not look at the skeleton.
    uint32_t id = firstId;
    for (const Frame& f : frames) {
        Skeleton s = WithHead(f.headV, f.state);
        out.push_back(vm.Detect(id++, f.t, s.data(), f.proximity));
    }
    return out;
}

TEST(VerticalMovement, FirstTrackedFrameOnlyCalibrates) {
    VM vm;
    Skeleton untracked = WithHead(0.2, JointNotTracked);
    EXPECT_EQ(vm.Detect(1, 100, untracked.data(), 1.0f), VM::VG_NONE);
    // An untracked frame does not use up the calibration. The next tracked frame does, and it is
    // not entered in the history either, which is why the size is still 0 at the end.
    EXPECT_TRUE(vm.IsCalibrationPending());
    EXPECT_EQ(vm.GetHistorySize(), 0u);
    Skeleton s = WithHead(0.2);
    EXPECT_EQ(vm.Detect(2, 200, s.data(), 1.0f), VM::VG_NONE);
    EXPECT_FALSE(vm.IsCalibrationPending());
    EXPECT_NEAR(vm.GetForearmLength(), kForearm, 1e-4);
    EXPECT_EQ(vm.GetHistorySize(), 0u);
}

TEST(VerticalMovement, MovementAgainstAReference100To550MsOld) {
    // Comes to 0.101, just above the threshold of 0.091.
    const double rise = kThreshold + 0.01;
    struct Case {
        const char* label;
        std::vector<Frame> frames;
        std::vector<VM::EVerticalGesture> expected;
    };
    const auto N = VM::VG_NONE;
    const auto U = VM::VG_UP;
    const auto D = VM::VG_DOWN;
    // The first frame calibrates; the oldest history entry is never compared.
    const Case cases[] = {
        {"rise 200 ms after the reference",
         {{0, 0.3, 1, 2}, {100, 0.3, 1, 2}, {200, 0.3, 1, 2}, {400, 0.3 - rise, 1, 2}},
         {N, N, N, U}},
        {"rise just below the threshold",
         {{0, 0.3, 1, 2}, {100, 0.3, 1, 2}, {200, 0.3, 1, 2}, {400, 0.3 - kThreshold + 0.005, 1, 2}},
         {N, N, N, N}},
        {"drop gives down",
         {{0, 0.3, 1, 2}, {100, 0.3, 1, 2}, {200, 0.3, 1, 2}, {400, 0.3 + rise, 1, 2}},
         {N, N, N, D}},
        {"only the current entry after calibration",
         {{0, 0.3, 1, 2}, {300, 0.3 - rise, 1, 2}},
         {N, N}},
        {"reference 99 ms old is not compared",
         {{0, 0.3, 1, 2}, {50, 0.3, 1, 2}, {101, 0.3, 1, 2}, {200, 0.3 - rise, 1, 2}},
         {N, N, N, N}},
        {"reference exactly 100 ms old is compared",
         {{0, 0.3, 1, 2}, {50, 0.3, 1, 2}, {100, 0.3, 1, 2}, {200, 0.3 - rise, 1, 2}},
         {N, N, N, U}},
        {"reference 551 ms old ends the walk",
         {{0, 0.3, 1, 2}, {50, 0.3, 1, 2}, {100, 0.3, 1, 2}, {651, 0.3 - rise, 1, 2}},
         {N, N, N, N}},
        {"reference exactly 550 ms old is compared",
         {{0, 0.3, 1, 2}, {50, 0.3, 1, 2}, {100, 0.3, 1, 2}, {650, 0.3 - rise, 1, 2}},
         {N, N, N, U}},
        {"inferred head stops the comparison",
         {{0, 0.3, 1, 2}, {50, 0.3, 1, 2}, {100, 0.3, 1, 1}, {300, 0.3 - rise, 1, 2}},
         {N, N, N, N}},
        {"untracked head leaves the history alone",
         {{0, 0.3, 1, 2}, {50, 0.3, 1, 2}, {100, 0.3, 1, 2}, {200, 0.9, 1, 0}, {300, 0.3 - rise, 1, 2}},
         {N, N, N, N, U}},
        {"rise with the player 5 percent closer is rejected",
         {{0, 0.3, 1, 2}, {50, 0.3, 1, 2}, {100, 0.3, 1.0f, 2}, {300, 0.3 - rise, 0.95f, 2}},
         {N, N, N, N}},
        {"rise with the player 3 percent closer is kept",
         {{0, 0.3, 1, 2}, {50, 0.3, 1, 2}, {100, 0.3, 1.0f, 2}, {300, 0.3 - rise - 0.01, 0.97f, 2}},
         {N, N, N, U}},
    };
    for (const Case& c : cases) {
        VM vm;
        EXPECT_EQ(RunFrames(vm, c.frames), c.expected) << c.label;
    }
}

// Frames every 33 ms at one head height.
void Hold(std::vector<Frame>& frames, uint32_t& t, int count, double v) {
    for (int i = 0; i < count; ++i) {
        frames.push_back({t, v, 1.0f, 2});
        // t is passed by reference and ends at the time of the next frame, so consecutive calls
        // form one unbroken sequence.
        t += 33;
    }
}

std::pair<int, int> CountUpDown(const std::vector<Frame>& frames) {
    // Starts from a new instance, so each sequence calibrates on its own first frame and inherits
    // no cool-down.
    VM vm;
    int ups = 0;
    int downs = 0;
    for (VM::EVerticalGesture g : RunFrames(vm, frames)) {
        ups += g == VM::VG_UP;
        downs += g == VM::VG_DOWN;
    }
    return {ups, downs};
}

TEST(VerticalMovement, CooldownAndItsEarlyEndByTheOppositeHalfMovement) {
    const double rise = kThreshold + 0.01;
    uint32_t t = 0;
    std::vector<Frame> base;
    Hold(base, t, 12, 0.3);
    // The rise comes at 12 x 33 = 396 ms. Holding for 25 frames, more than the 18 that the history
    // keeps, replaces the old height, so the next movement is measured from the new one.
    Hold(base, t, 25, 0.3 - rise);  // first rise, then the history moves past it
    const uint32_t afterFirst = t;

    std::vector<Frame> again = base;  // a second rise within 2000 ms
    // Starts at 1221 ms, 825 ms after the first rise, and is therefore suppressed.
    Hold(again, t, 5, 0.3 - 2 * rise);
    EXPECT_EQ(CountUpDown(again), std::make_pair(1, 0));

    t = afterFirst;
    std::vector<Frame> rearmed = base;  // a drop past half the threshold ends the cool-down
    // The drop of 0.6 thresholds is more than the half that ends the cool-down but less than a
    // whole one, so no down is counted.
    Hold(rearmed, t, 20, 0.3 - rise + 0.6 * kThreshold);
    Hold(rearmed, t, 5, 0.3 - 2 * rise + 0.6 * kThreshold);
    ASSERT_LT(t, 12 * 33 + 2000u);  // still within the first rise's cool-down
    EXPECT_EQ(CountUpDown(rearmed), std::make_pair(2, 0));

    t = afterFirst + 2000;
    std::vector<Frame> later = base;  // after the cool-down
    // The history is filled again at the held height first. After the pause of 2000 ms the earlier
    // entries are older than 550 ms and can no longer serve as a reference.
    Hold(later, t, 25, 0.3 - rise);
    Hold(later, t, 5, 0.3 - 2 * rise);
    EXPECT_EQ(CountUpDown(later), std::make_pair(2, 0));
}

TEST(VerticalMovement, RepeatedFrameIdReturnsTheStoredResult) {
    VM vm;
    const double rise = kThreshold + 0.01;
    RunFrames(vm, {{0, 0.3, 1, 2}, {50, 0.3, 1, 2}, {100, 0.3, 1, 2}});
    Skeleton up = WithHead(0.3 - rise);
    // Ids 1 to 3 were used by RunFrames, so 4 is the first new one.
    EXPECT_EQ(vm.Detect(4, 300, up.data(), 1.0f), VM::VG_UP);
    const size_t history = vm.GetHistorySize();
    // A head at 0.9 would be a large drop if it were evaluated, so getting VG_UP again shows that
    // the stored result was returned. The unchanged history size shows that nothing was recorded.
    Skeleton other = WithHead(0.9);
    EXPECT_EQ(vm.Detect(4, 300, other.data(), 1.0f), VM::VG_UP);
    EXPECT_EQ(vm.GetHistorySize(), history);
}

TEST(VerticalMovement, HistoryKeepsEighteenEntries) {
    VM vm;
    std::vector<Frame> frames;
    // One of the 30 frames calibrates, which leaves 29 for a history that holds 18.
    for (uint32_t i = 0; i < 30; ++i) {
        frames.push_back({i * 10, 0.3, 1.0f, 2});
    }
    RunFrames(vm, frames);
    EXPECT_EQ(vm.GetHistorySize(), VM::kHistoryLength);
}

TEST(VerticalMovement, SharedInstanceIsSafeFromTwoThreads) {
    VM& shared = VM::Shared();
    // The two id ranges do not overlap, so neither thread is answered with the other's stored
    // frame. The results are not checked because the interleaving differs from run to run; only
    // the bound on the history is.
    auto worker = [&shared](uint32_t base) {
        Skeleton s = WithHead(0.3);
        for (uint32_t i = 0; i < 2000; ++i) {
            s[Head].h = Fixed(0.3 + 0.001 * (i % 50));
            shared.Detect(base + i, base + i * 10, s.data(), 1.0f);
        }
    };
    std::thread a(worker, 100000u);
    std::thread b(worker, 900000u);
    a.join();
    b.join();
    EXPECT_LE(shared.GetHistorySize(), VM::kHistoryLength);
    // The instance is shared across the process, so the state left by this test is cleared for
    // later users.
    shared.Reset();
}

}  // namespace
