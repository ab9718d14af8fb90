/*
 * Tests how animation time moves and what it triggers. A cursor that logs its callbacks as short
 * strings shows the intervals crossed by stepping, looping, clamping and seeking; clips then drive
 * several such cursors together, and track players turn the movement into interpolated poses and
 * fired messages. The last test covers the key searches in a track. Positions are a time plus a
 * side, '-', '=' or '+', which orders places at the same time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/AnimationKinds.h"
#include "animation/CAnimationTrackPlayer.h"
#include "animation/CSkeletalAnimationClip.h"

namespace brisko {
namespace {

// Writes a position as time and side, so 0.5 with '=' becomes "0.5=" and 2 with '+' becomes "2+".
std::string Pos(float t, char s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g%c", static_cast<double>(t), s);
    return buf;
}

// A cursor that turns its callbacks into log entries, in call order: "0.5=>1+" for a crossed
// interval, with a J at the end for a jump, "end" or "start" for a boundary, and "t0.7" for a time
// change.
class Recorder : public CAnimationCursor {
public:
    explicit Recorder(float len = 1.0f, bool fixed = true) : m_fixed(fixed) { length = len; }
    void OnCrossed(float a, char as, float b, char bs, bool jump) override {
        log.push_back(Pos(a, as) + ">" + Pos(b, bs) + (jump ? "J" : ""));
    }
    void OnReachedEnd() override { log.push_back("end"); }
    void OnReachedStart() override { log.push_back("start"); }
    void OnTimeChanged(float t) override {
        std::string p = Pos(t, ' ');
        // Drops the blank that stood in for the side, since this callback gets a time alone.
        p.pop_back();
        log.push_back("t" + p);
    }
    bool HasFixedLength() override { return m_fixed; }
    std::vector<std::string> log;

private:
    bool m_fixed;
};

using Log = std::vector<std::string>;

// In the first row 0.5 + 2.2 = 2.7 on a loop of length 1: the cursor runs to 1+, restarts at 0-,
// runs to 1+ again and stops at 0.7. Restarting at 0- rather than 0= puts whatever lies exactly at
// 0 inside the crossed interval. Without looping the time is clamped, and stopping at 0 reports
// "start" only if separateStartEvent is set, otherwise "end"; a backward loop reports "start" even
// without it.
TEST(AnimationCursor, AdvanceTable) {
    const struct {
        const char* name;
        float length, start;
        bool looping, separateStart;
        float dt;
        Log expected;
        float endTime;
        char endSide;
    } cases[] = {
        {"loop 0.5 + 2.2", 1, 0.5f, true, false, 2.2f,
         {"0.5=>1+", "end", "0->1+", "end", "0->0.7=", "t0.7"}, 0.5f + 2.2f - 1.0f - 1.0f, '='},
        {"clamp at the end", 2, 1.5f, false, false, 1, {"1.5=>2+", "end", "t2"}, 2, '+'},
        {"inside", 2, 0.5f, false, false, 1, {"0.5=>1.5=", "t1.5"}, 1.5f, '='},
        {"back past 0 reports the end", 2, 0.5f, false, false, -1, {"0.5=>0-", "end", "t0"}, 0, '-'},
        {"back past 0 reports the start", 2, 0.5f, false, true, -1, {"0.5=>0-", "start", "t0"}, 0, '-'},
        {"loop backwards", 1, 0.25f, true, false, -0.5f, {"0.25=>0-", "start", "1+>0.75=", "t0.75"}, 0.75f, '='},
        {"loop of length 0 ends", 0, 0, true, false, 0.5f, {"0=>0+", "end", "0->0="}, 0, '='},
        {"loop of length 0 backwards", 0, 0, true, false, -0.5f, {"0=>0-", "start", "0+>0="}, 0, '='},
    };
    for (const auto& c : cases) {
        Recorder r(c.length);
        r.time = c.start;
        r.looping = c.looping;
        r.separateStartEvent = c.separateStart;
        // The start counts as already notified, so a "t" entry means that the step changed the
        // time. The loops of length 0 stay at 0 and log none.
        r.lastNotifiedTime = c.start;
        r.Advance(c.dt);
        EXPECT_EQ(r.log, c.expected) << c.name;
        // Exact comparison works because the first row's expected value subtracts the length once
        // per pass, giving the same float rounding as the cursor.
        EXPECT_EQ(r.time, c.endTime) << c.name;
        EXPECT_EQ(r.side, c.endSide) << c.name;
    }
}

TEST(AnimationCursor, LongStepsWrapAtOnceAndLandOnTheExactTime) {
    // Steps far larger than the loop: a few events, never millions, and the exact remainder.
    for (float dt : {3e5f, 1e7f, 1e30f, -3e5f, -1e7f}) {
        Recorder r(0.1f);
        r.looping = true;
        r.Advance(dt);
        const double rest = std::fmod(static_cast<double>(dt), static_cast<double>(0.1f));
        // fmod keeps the sign of dt. With length 0.1, a step of 0.25 leaves 0.05, while -0.25
        // leaves -0.05 and lands on 0.05 after adding the length. A remainder of exactly 0 means
        // the end of the loop going forward, but 0 going backward.
        const float expected = static_cast<float>(dt > 0 ? (rest <= 0 ? rest + 0.1f : rest) : (rest < 0 ? rest + 0.1f : rest));
        EXPECT_EQ(r.time, expected) << dt;
        const auto ends = std::count(r.log.begin(), r.log.end(), dt > 0 ? "end" : "start");
        EXPECT_GE(ends, 1) << dt;
        // The bounds hold for 1e30 as well, so the number of events must not grow with the number
        // of loops in the step.
        EXPECT_LE(ends, 16) << dt;
        EXPECT_LE(r.log.size(), 40u) << dt;
    }
}

TEST(AnimationCursor, HeldAtTheEndUntilTheFlagsAreCleared) {
    Recorder r(2);
    r.time = 1.5f;
    r.Advance(1);
    r.log.clear();
    // The first step was clamped from 2.5 to 2 and set endReached; while that flag is set, further
    // steps change and report nothing.
    r.Advance(1);
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(r.time, 2.0f);
    EXPECT_TRUE(r.endReached);

    // Setting the same time reports nothing but clears the reached flags.
    r.SetTime(2, false);
    EXPECT_TRUE(r.log.empty());
    EXPECT_FALSE(r.endReached);
    r.SetTime(0.5f, false);
    // The cursor still leaves from 2+, the side on which it was clamped. Passing false makes the
    // move a jump, true an ordinary crossing, and neither logs a "t" entry.
    EXPECT_EQ(r.log, (Log{"2+>0.5=J"}));
    r.log.clear();
    r.SetTime(1, true);
    EXPECT_EQ(r.log, (Log{"0.5=>1="}));
}

TEST(AnimationCursor, NoMovementWithoutSpeedOrWhilePaused) {
    Recorder r(2);
    r.time = 1;
    r.lastNotifiedTime = 1;
    r.SetSpeed(0);
    r.Advance(0.5f);
    r.SetSpeed(2);
    r.SetPaused(true);
    r.Advance(0.5f);
    EXPECT_TRUE(r.log.empty());
    r.SetPaused(false);
    // Only this step counts: 0.25 at speed 2 moves the time by 0.5, from 1 to 1.5. The time that
    // passed at speed 0 or while paused isn't made up.
    r.Advance(0.25f);
    EXPECT_EQ(r.log, (Log{"1=>1.5=", "t1.5"}));
}

std::unique_ptr<CAnimationCursor> Player(float len) {
    auto track = new CAnimationTrack(nullptr);   // owned by the test below
    track->length = len;
    // The player gets a bare pointer, so the static list keeps the tracks alive until the program
    // ends. Only their length matters here, hence no key type and no channel.
    static std::vector<std::unique_ptr<CAnimationTrack>> keep;
    keep.emplace_back(track);
    return std::make_unique<CAnimationTrackPlayer>(track, nullptr);
}

// Channels of length 0 are ignored, so 0, 3 and 3 give 3. Different lengths such as 3 and 4, or a
// channel without fixed length, leave the clip at length 0. A clip without channels counts as
// fixed and equal.
TEST(SkeletalAnimationClip, LengthFromItsChannels) {
    const struct {
        std::vector<float> lengths;   // negative: a channel without fixed length
        float length;
        bool fixed, equal;
    } cases[] = {
        {{0, 3, 3}, 3, true, true},
        {{3, 4}, 0, true, false},
        {{3, -1, 3}, 0, false, false},
        {{}, 0, true, true},
    };
    for (const auto& c : cases) {
        CSkeletalAnimationClip clip;
        for (float l : c.lengths) {
            if (l < 0) clip.AddChannel(std::make_unique<Recorder>(1, false), "free");
            else clip.AddChannel(Player(l), "track");
        }
        EXPECT_EQ(clip.length, c.length);
        EXPECT_EQ(clip.allChannelsFixed, c.fixed);
        EXPECT_EQ(clip.equalChannelLengths, c.equal);
        EXPECT_EQ(clip.HasFixedLength(), c.fixed && c.equal);
    }
}

TEST(SkeletalAnimationClip, DrivesItsChannels) {
    CSkeletalAnimationClip empty;
    empty.Advance(1);
    EXPECT_EQ(empty.time, 0.0f);
    EXPECT_EQ(empty.GetTime(), 0.0f);

    CSkeletalAnimationClip clip;
    // The clip owns the cursors; these bare pointers are good as long as the clip lives.
    auto* a = static_cast<Recorder*>(clip.AddChannel(std::make_unique<Recorder>(1), "a")->cursor.get());
    auto* entryB = clip.AddChannel(std::make_unique<Recorder>(1), "b");
    auto* b = static_cast<Recorder*>(entryB->cursor.get());
    clip.SetLooping(true);
    clip.SetSpeed(2);
    EXPECT_TRUE(a->looping && b->looping);
    EXPECT_EQ(b->speed, 2.0f);
    // Disabling a channel only stops it from advancing: pause and seek below still reach it.
    entryB->enabled = false;
    // 0.75 at speed 2 is 1.5, which wraps to 0.5 on the loop of length 1.
    clip.Advance(0.75f);
    EXPECT_EQ(a->time, 0.5f);
    EXPECT_EQ(b->time, 0.0f);
    EXPECT_EQ(clip.time, 0.5f);
    EXPECT_EQ(clip.GetTime(), 0.5f);
    clip.SetPaused(true);
    EXPECT_TRUE(a->paused && b->paused);
    clip.SetTime(0.25f, false);
    EXPECT_EQ(b->time, 0.25f);
    EXPECT_EQ(b->log.back(), "0=>0.25=J");
}

// A track player evaluates PosRotScale keys at its time and fires message keys it passes.
// Tracks hold their kind's key type: the descriptors outlive them.
class Kinds {
public:
    Kinds() { RegisterAnimationChannelTypes(); }
    ~Kinds() { UnregisterAnimationChannelTypes(); }
};

TEST(AnimationTrackPlayer, EvaluatesAndFires) {
    // Declared first so that it is destroyed last, after the tracks that use the key types.
    Kinds kinds;
    CAnimationTrack track(GetAnimationKeyType(EAnimationKind::PosRotScale));
    ASSERT_TRUE(track.CreateKeys(2));
    auto* k0 = static_cast<CPosRotScaleKey*>(track.GetFirstKey());
    auto* k1 = static_cast<CPosRotScaleKey*>(track.GetLastKey());
    k1->time = 2;
    k0->position = {0, 0, 0};
    k1->position = {4, 0, 0};
    k0->scale = k1->scale = {1, 1, 1};
    track.length = 2;
    CBoundChannel bound = CreateChannelForTrack(&track);
    ASSERT_TRUE(bound.channel && bound.target);
    auto* value = static_cast<CPosRotScaleValue*>(bound.target.get());
    // Only the channel moves into the player. The value it writes to stays in bound, which
    // therefore has to outlive the player's updates.
    CAnimationTrackPlayer player(&track, std::move(bound.channel));
    EXPECT_EQ(player.GetBinding(), reinterpret_cast<uintptr_t>(value));
    EXPECT_EQ(player.length, 2.0f);
    // At 0.5 of 2 seconds a quarter of the way is done, so x is 4 * 0.25 = 1. The next step would
    // reach 5.5 but is clamped to 2, the last key.
    player.Advance(0.5f);
    EXPECT_EQ(value->position.x, 1.0f);
    player.Advance(5);
    EXPECT_EQ(value->position.x, 4.0f);

    struct Receiver : IAnimationMessageReceiver {
        void OnMessage(int32_t m) override { got.push_back(m); }
        std::vector<int32_t> got;
    } receiver;
    CAnimationTrack events(GetAnimationKeyType(EAnimationKind::Message));
    for (int i = 0; i < 3; ++i) {
        auto* k = static_cast<CMessageKey*>(events.GetKeyType()->CreateKey());
        k->time = 1.0f * i;
        k->message = 10 + i;
        events.InsertKey(k);
    }
    events.length = 2;
    auto channel = CreateChannelForTrack(&events);
    ASSERT_TRUE(channel.channel);
    EXPECT_FALSE(channel.target);
    static_cast<CMessageChannel*>(channel.channel.get())->SetReceiver(&receiver);
    CAnimationTrackPlayer messages(&events, std::move(channel.channel));
    // Message keys sit on the '+' side by default. The key at 0 is therefore still ahead of a
    // cursor starting at 0=, and the one at 2 is reached because a clamped cursor stops at 2+.
    messages.Advance(1.5f);    // passes the keys at 0 and 1
    messages.Advance(1.0f);    // reaches the end: the key at 2 fires too
    messages.SetTime(0.5f, false);   // a seek: keys with the seek flag stay silent
    EXPECT_EQ(receiver.got, (std::vector<int32_t>{10, 11, 12}));
}

TEST(AnimationTrack, Searches) {
    Kinds kinds;
    const CAnimationKeyType* type = GetAnimationKeyType(EAnimationKind::Message);
    CAnimationTrack track(type);
    EXPECT_EQ(track.FindKey(1, nullptr), nullptr);
    EXPECT_EQ(track.LastKeyAtOrBefore(1, '='), nullptr);
    EXPECT_EQ(track.FirstKeyAtOrAfter(1, '='), nullptr);
    CMessageKey* keys[5];
    // Sorted by time and then by side, with three keys sharing time 1 so that the searches have to
    // tell the sides apart.
    const struct {
        float t;
        char side;
    } layout[] = {{0.5f, '='}, {1, '-'}, {1, '='}, {1, '+'}, {2, '='}};
    for (int i = 0; i < 5; ++i) {
        keys[i] = static_cast<CMessageKey*>(type->CreateKey());
        keys[i]->time = layout[i].t;
        keys[i]->side = layout[i].side;
        track.InsertKey(keys[i]);
    }
    EXPECT_EQ(track.FindKey(0.25f, nullptr), nullptr);
    // FindKey goes by time alone, whereas the two searches below also compare the side: both
    // return keys[2] for 1 with '='.
    EXPECT_EQ(track.FindKey(1, nullptr), keys[3]);       // the last of the keys at that time
    EXPECT_EQ(track.FindKey(1.5f, keys[4]), keys[3]);    // hint after the time walks back
    EXPECT_EQ(track.FindKey(0.25f, keys[4]), nullptr);
    EXPECT_EQ(track.LastKeyAtOrBefore(1, '='), keys[2]);
    EXPECT_EQ(track.FirstKeyAtOrAfter(1, '='), keys[2]);
    EXPECT_EQ(track.LastKeyAtOrBefore(1, '+'), keys[3]);
    EXPECT_EQ(track.FirstKeyAtOrAfter(1, '+'), keys[3]);
    EXPECT_EQ(track.LastKeyAtOrBefore(1, '-'), keys[1]);
    EXPECT_EQ(track.FirstKeyAtOrAfter(1, '-'), keys[1]);
    EXPECT_EQ(track.FirstKeyAtOrAfter(2.5f, '='), nullptr);
    EXPECT_EQ(track.LastKeyAtOrBefore(0.25f, '+'), nullptr);

}

}  // namespace
}  // namespace brisko
