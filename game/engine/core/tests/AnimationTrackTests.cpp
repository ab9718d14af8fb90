/*
 * Checks key tracks and the channels that play them. Keys are ordered by time and then by side,
 * and the tests build small tracks to pin that order, the searches over it, color interpolation,
 * and which keys fire between two positions. Message keys carry a text tag as payload, which
 * RecordingChannel collects, so a firing test compares plain lists of names. The last test covers
 * keys created together as a chain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/CAnimationChannel.h"

using namespace brisko;

namespace {

// The key type is a function-local static, so it is built on first use and outlives the tracks
// that point to it.
const CAnimationKeyTypeOf<CFourFloatKey, false>& ColorKeys() {
    static const CAnimationKeyTypeOf<CFourFloatKey, false> t("Color");
    return t;
}
const CAnimationKeyTypeOf<CFiredKey, false>& MessageKeys() {
    static const CAnimationKeyTypeOf<CFiredKey, false> t("Message");
    return t;
}
const CAnimationKeyTypeOf<CFourFloatKey, true>& ChainKeys() {
    static const CAnimationKeyTypeOf<CFourFloatKey, true> t("PosRotScale");
    return t;
}

CFiredKey* Fired(CAnimationKeyTrack& track, float time, char side, uint16_t flags = 0, const char* tag = "") {
    auto* k = static_cast<CFiredKey*>(MessageKeys().CreateKey());
    k->time = time;
    // Side and flags are set explicitly because a fresh CFiredKey starts with '+' and kNotOnJump,
    // as the order test checks.
    k->side = side;
    k->flags = flags;
    k->payload.assign(tag, tag + std::strlen(tag));
    track.InsertKey(k);
    return k;
}

// Overrides FireKey to note each fired key's tag instead of acting on it. The cast to CFiredKey
// requires a track of Message keys.
class RecordingChannel : public CAnimationChannel {
public:
    explicit RecordingChannel(CAnimationKeyTrack* t) : CAnimationChannel(t, nullptr, kModeFire) {}
    void FireKey(CAnimationKey* key) override {
        auto* k = static_cast<CFiredKey*>(key);
        fired.emplace_back(k->payload.begin(), k->payload.end());
    }
    std::vector<std::string> Fire(float t1, char s1, float t2, char s2, bool jump = false) {
        // Dropping the earlier names makes each result cover one call only.
        fired.clear();
        FireKeys(t1, s1, t2, s2, jump);
        return fired;
    }
    std::vector<std::string> fired;
};

using Names = std::vector<std::string>;

}  // namespace

TEST(AnimationKeyTest, KeyOrderAtEqualTimes) {
    // Sides rank '-' as -1, '=' as 0 and '+' as 1, and at equal times the expected result is the
    // difference: 1 - (-1) = 2. An unknown side such as 'x' counts as '='. Different times decide
    // alone, giving -1 or 1.
    EXPECT_EQ(CompareAnimationKeys(1, '+', 1, '-'), 2);
    EXPECT_EQ(CompareAnimationKeys(1, '-', 1, '='), -1);
    EXPECT_EQ(CompareAnimationKeys(1, '=', 1, 'x'), 0);
    EXPECT_EQ(CompareAnimationKeys(0.5f, '+', 1, '-'), -1);
    EXPECT_EQ(CompareAnimationKeys(2, '-', 1, '+'), 1);

    CAnimationKeyTrack track(&MessageKeys());
    // Inserted out of order on purpose, so the list below proves that InsertKey sorts.
    Fired(track, 1, '+', 0, "plus");
    Fired(track, 1, '=', 0, "plain");
    Fired(track, 1, '-', 0, "minus");
    Fired(track, 0, '+', 0, "zero");
    std::vector<std::string> order;
    for (CAnimationKey* k = track.GetFirstKey(); k; k = k->next) {
        auto* f = static_cast<CFiredKey*>(k);
        order.emplace_back(f->payload.begin(), f->payload.end());
        if (k->next) {
            EXPECT_EQ(k->next->previous, k);
        }
    }
    EXPECT_EQ(order, (Names{"zero", "minus", "plain", "plus"}));
    EXPECT_EQ(static_cast<CFiredKey*>(track.GetLastKey())->side, '+');
    CFiredKey fresh;
    EXPECT_EQ(fresh.side, '+');
    EXPECT_EQ(fresh.flags, CAnimationKey::kNotOnJump);
}

TEST(AnimationKeyTest, SearchesFromAnyStartAgree) {
    CAnimationKeyTrack track(&MessageKeys());
    EXPECT_EQ(FindKeyAtOrBefore(track, 1, nullptr), nullptr);
    EXPECT_EQ(FindLastKeyAtOrBefore(track, 1, '='), nullptr);
    EXPECT_EQ(FindFirstKeyAtOrAfter(track, 1, '='), nullptr);
    CFiredKey* k0 = Fired(track, 0, '=');
    CFiredKey* k1a = Fired(track, 1, '-');
    CFiredKey* k1b = Fired(track, 1, '+');
    CFiredKey* k3 = Fired(track, 3, '=');
    // The start key is only a hint: beginning at null, before, at or after the target must give
    // the same answer.
    for (CAnimationKey* start : {static_cast<CAnimationKey*>(nullptr), static_cast<CAnimationKey*>(k0),
                                 static_cast<CAnimationKey*>(k1a), static_cast<CAnimationKey*>(k3)}) {
        EXPECT_EQ(FindKeyAtOrBefore(track, -1, start), nullptr);
        EXPECT_EQ(FindKeyAtOrBefore(track, 0.5f, start), k0);
        EXPECT_EQ(FindKeyAtOrBefore(track, 1, start), k1b);   // the last of the keys at 1
        EXPECT_EQ(FindKeyAtOrBefore(track, 9, start), k3);
    }
    // No key sits at 1 '=', so that position falls between the '-' and '+' keys: searching back
    // gives k1a, searching forward gives k1b.
    EXPECT_EQ(FindLastKeyAtOrBefore(track, 1, '='), k1a);
    EXPECT_EQ(FindLastKeyAtOrBefore(track, 1, '+'), k1b);
    EXPECT_EQ(FindLastKeyAtOrBefore(track, -1, '='), nullptr);
    EXPECT_EQ(FindFirstKeyAtOrAfter(track, 1, '='), k1b);
    EXPECT_EQ(FindFirstKeyAtOrAfter(track, 1, '-'), k1a);
    EXPECT_EQ(FindFirstKeyAtOrAfter(track, 4, '='), nullptr);
}

TEST(AnimationChannelTest, ColorUpdateByTime) {
    CAnimationKeyTrack track(&ColorKeys());
    auto* black = static_cast<CFourFloatKey*>(ColorKeys().CreateKey());
    auto* white = static_cast<CFourFloatKey*>(ColorKeys().CreateKey());
    float b[4] = {0, 0, 0, 1}, w[4] = {1, 1, 1, 1};
    std::copy(b, b + 4, black->value);
    std::copy(w, w + 4, white->value);
    white->time = 2;
    // The later key goes in first; interpolation must not depend on insertion order.
    track.InsertKey(white);
    track.InsertKey(black);
    CFourFloatValue value;
    CColorChannel channel(&track, &value);
    struct Case {
        // Black is at 0 and white at 2, so time 0.5 is a quarter of the way and gives 0.25. Times
        // outside the keys, 2.5 and -1, both expect opaque black, not the nearest key's color. The
        // times jump back and forth, so a result must not depend on the previous update.
        float time;
        float expected[4];
    } cases[] = {{0.5f, {0.25f, 0.25f, 0.25f, 1}}, {2, {1, 1, 1, 1}}, {0, {0, 0, 0, 1}},
                 {2.5f, {0, 0, 0, 1}},            {1.5f, {0.75f, 0.75f, 0.75f, 1}}, {-1, {0, 0, 0, 1}}};
    for (const Case& c : cases) {
        // The filler 9 appears in no expected color, so an Update that leaves the value untouched
        // is caught.
        std::fill(value.value, value.value + 4, 9.0f);
        channel.Update(c.time);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(value.value[i], c.expected[i]) << c.time << " " << i;
    }
    CAnimationChannel noValue(&track, nullptr, CAnimationChannel::kModeUpdate);
    noValue.Update(1);   // nothing to drive
    EXPECT_EQ(noValue.GetCachedKey(), nullptr);
}

TEST(AnimationChannelTest, FireKeysBetweenPositions) {
    CAnimationKeyTrack track(&MessageKeys());
    Fired(track, 1, '=', 0, "1");
    Fired(track, 2, '=', 0, "2");
    Fired(track, 1.5f, '=', 0, "1.5");
    Fired(track, 1, '-', 0, "1-");
    Fired(track, 1, '+', 0, "1+");
    RecordingChannel ch(&track);
    // Both ends are included, but "1-" lies before 1 '=' and stays out. Going backwards fires the
    // same keys in reverse.
    EXPECT_EQ(ch.Fire(1, '=', 2, '='), (Names{"1", "1+", "1.5", "2"}));
    EXPECT_EQ(ch.Fire(2, '=', 1, '='), (Names{"2", "1.5", "1+", "1"}));
    // Equal positions fire nothing, even with a key exactly there.
    EXPECT_EQ(ch.Fire(1, '=', 1, '='), Names{});
    EXPECT_EQ(ch.Fire(1, '-', 1, '+'), (Names{"1-", "1", "1+"}));
    EXPECT_EQ(ch.Fire(1, '+', 1, '-'), (Names{"1+", "1", "1-"}));
    EXPECT_EQ(ch.Fire(1.6f, '=', 1.9f, '='), Names{});
    EXPECT_EQ(ch.Fire(3, '=', 4, '='), Names{});
}

TEST(AnimationChannelTest, FlagsSkipKeysByDirectionAndJump) {
    CAnimationKeyTrack track(&MessageKeys());
    Fired(track, 1, '=', CAnimationKey::kNotForwards, "back-only");
    Fired(track, 2, '=', CAnimationKey::kNotBackwards, "forward-only");
    Fired(track, 3, '=', CAnimationKey::kNotOnJump, "no-jump");
    RecordingChannel ch(&track);
    EXPECT_EQ(ch.Fire(0, '=', 4, '='), (Names{"forward-only", "no-jump"}));
    EXPECT_EQ(ch.Fire(4, '=', 0, '='), (Names{"no-jump", "back-only"}));
    // The same forward move as a jump also drops the kNotOnJump key; "back-only" was already
    // excluded by direction.
    EXPECT_EQ(ch.Fire(0, '=', 4, '=', true), (Names{"forward-only"}));
}

TEST(AnimationKeyTest, ChainsAreOneBlock) {
    CAnimationKeyTrack track(&ChainKeys());
    ASSERT_TRUE(track.CreateKeys(3));
    CAnimationKey* k0 = track.GetFirstKey();
    CAnimationKey* k1 = k0->next;
    CAnimationKey* k2 = track.GetLastKey();
    EXPECT_EQ(k0->previous, nullptr);
    EXPECT_EQ(k1->next, k2);
    EXPECT_EQ(k2->previous, k1);
    EXPECT_EQ(k2->next, nullptr);
    EXPECT_EQ(k0->time, 0.0f);
    k1->time = 1;
    k2->time = 2;
    auto* extra = static_cast<CFourFloatKey*>(ChainKeys().CreateKey());
    extra->time = 1.5f;
    track.InsertKey(extra);   // a single key among the chain is deleted on its own
    EXPECT_EQ(k1->next, extra);

    // Left uninitialized, so the null checks below prove that CreateKeys writes both outputs when
    // it fails.
    CAnimationKey *first, *last;
    ChainKeys().CreateKeys(0x7FFFFFFF, first, last);   // the block size does not fit 32 bits
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(last, nullptr);
    ColorKeys().CreateKeys(3, first, last);            // kinds without chains make none
    EXPECT_EQ(first, nullptr);
    CAnimationKeyTrack colors(&ColorKeys());
    EXPECT_FALSE(colors.CreateKeys(2));
}
