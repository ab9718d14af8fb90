/*
 * Tests the animation kinds: the descriptors that registration provides for keys, channels and
 * values, the arithmetic of pose and quaternion values, and the channels created for tracks. The
 * fixture registers the kinds before each test and unregisters them afterwards, because tracks and
 * channels are made from these descriptors.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "animation/AnimationKinds.h"

namespace brisko {
namespace {

class AnimationKinds : public ::testing::Test {
protected:
    void SetUp() override { RegisterAnimationChannelTypes(); }
    void TearDown() override { UnregisterAnimationChannelTypes(); }
};

TEST_F(AnimationKinds, DescriptorsAndDefaults) {
    const EAnimationKind kinds[] = {EAnimationKind::Color, EAnimationKind::Quaternion, EAnimationKind::PosRotScale,
                                    EAnimationKind::Message};
    const char* names[] = {"Color", "Quaternion", "PosRotScale", "Message"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(GetAnimationKeyType(kinds[i]), nullptr);
        EXPECT_STREQ(GetAnimationKeyType(kinds[i])->GetKindName(), names[i]);
        EXPECT_STREQ(GetAnimationChannelType(kinds[i])->GetTypeName(), names[i]);
        EXPECT_EQ(GetChannelTypeOfKeys(GetAnimationKeyType(kinds[i])), GetAnimationChannelType(kinds[i]));
        // Message, at index 3, is the one kind here without a value type, as its keys fire events
        // instead of producing a value.
        EXPECT_EQ(GetAnimationValueType(kinds[i]) == nullptr, i == 3) << names[i];
        EXPECT_EQ(GetAnimationChannelType(kinds[i])->GetValueType(), GetAnimationValueType(kinds[i]));
    }
    // Registering again keeps the same descriptors.
    const CAnimationKeyType* before = GetAnimationKeyType(EAnimationKind::PosRotScale);
    RegisterAnimationChannelTypes();
    EXPECT_EQ(GetAnimationKeyType(EAnimationKind::PosRotScale), before);

    std::unique_ptr<CAnimationKey> key(GetAnimationKeyType(EAnimationKind::PosRotScale)->CreateKey());
    auto* prs = static_cast<CPosRotScaleKey*>(key.get());
    // A new key starts with scale 0 but a new value with scale 1, so whoever fills a key must set
    // its scale too.
    EXPECT_EQ(prs->scale, (AnimVec3{0, 0, 0}));
    EXPECT_EQ(prs->rotation, (AnimQuat{0, 0, 0, 1}));
    std::unique_ptr<CAnimatedValue> value(GetAnimationValueType(EAnimationKind::PosRotScale)->CreateValue());
    EXPECT_EQ(static_cast<CPosRotScaleValue*>(value.get())->scale, (AnimVec3{1, 1, 1}));
    CMessageKey message;
    EXPECT_EQ(message.side, '+');
    EXPECT_EQ(message.flags, CAnimationKey::kNotOnJump);
    message.message = 5;
    message.side = '-';
    // ResetValue clears the message but leaves the side alone, since that belongs to the key's
    // place in time.
    message.ResetValue();
    EXPECT_EQ(message.message, 0);
    EXPECT_EQ(message.side, '-');
    CColorKey color;
    EXPECT_EQ(color.value[3], 1.0f);

    // TearDown unregisters once more after this, so a second call has to be harmless.
    UnregisterAnimationChannelTypes();
    for (auto k : kinds) {
        EXPECT_EQ(GetAnimationKeyType(k), nullptr);
        EXPECT_EQ(GetAnimationChannelType(k), nullptr);
        EXPECT_EQ(GetAnimationValueType(k), nullptr);
    }
}

TEST_F(AnimationKinds, PoseBlending) {
    // The sine and cosine of 45 degrees, which make a quaternion for a 90 degree turn.
    const float h = std::sqrt(0.5f);
    CPosRotScaleValue a, b, out;
    a.position = {1, 2, 3};
    a.scale = {2, 2, 2};
    b.position = {3, 2, 1};
    b.rotation = {0, 0, h, h};   // 90 degrees about z
    b.scale = {4, 4, 4};
    // t exactly 0 or 1 copies an input unchanged.
    out.Interpolate(a, b, 0);
    EXPECT_EQ(out.rotation, a.rotation);
    out.Interpolate(a, b, 1);
    EXPECT_EQ(out.rotation, b.rotation);
    EXPECT_EQ(out.scale, b.scale);
    out.Interpolate(a, b, 0.5f);
    EXPECT_EQ(out.position, (AnimVec3{2, 2, 2}));
    EXPECT_EQ(out.scale, (AnimVec3{3, 3, 3}));
    // Halfway to 90 degrees is 45, and a quaternion holds half the angle: 22.5 degrees, or pi / 8.
    EXPECT_NEAR(out.rotation.z, std::sin(3.14159265f / 8), 1e-6);
    EXPECT_NEAR(out.rotation.w, std::cos(3.14159265f / 8), 1e-6);
    out.Interpolate(a, a, 0.5f);
    EXPECT_EQ(out.position, a.position);

    // The difference copies a's scale, so adding it back at t = 1 gives a's scale.
    CPosRotScaleValue d;
    d.Difference(b, a);
    EXPECT_EQ(d.scale, b.scale);
    // Position is b minus a: (3 - 1, 2 - 2, 1 - 3).
    EXPECT_EQ(d.position, (AnimVec3{2, 0, -2}));
    out.AddScaled(a, d, 1);
    EXPECT_EQ(out.position, b.position);
    EXPECT_EQ(out.scale, b.scale);
    EXPECT_NEAR(out.rotation.z, h, 1e-6);
    // The identity difference keeps a's rotation and position, blending scale toward 1.
    CPosRotScaleValue identity;
    out.AddScaled(a, identity, 0.5f);
    EXPECT_EQ(out.position, a.position);
    // The scale moves from a's 2 halfway toward the identity's 1, which gives 1.5.
    EXPECT_EQ(out.scale, (AnimVec3{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(out.rotation, a.rotation);
    out.AddScaled(b, d, 0);
    EXPECT_EQ(out.position, b.position);

    CQuaternionValue qa, qb, qd;
    qb.value[2] = h;
    qb.value[3] = h;
    qd.Difference(qb, qa);
    // Quaternion values subtract component by component, and a default value has 1 in the last
    // one.
    EXPECT_EQ(qd.value[3], h - 1);
    qa.AddScaled(qb, qd, 2);
    // The sum is plain h + 2 * h, about 2.12, so AddScaled does not normalize the result.
    EXPECT_EQ(qa.value[2], h + 2 * h);
}

// The quaternion channel of the kinds slerps between keys.
TEST_F(AnimationKinds, QuaternionChannelSlerps) {
    CAnimationKeyTrack track(GetAnimationKeyType(EAnimationKind::Quaternion));
    const float h = std::sqrt(0.5f);
    for (int i = 0; i < 2; ++i) {
        auto* k = static_cast<CQuaternionKey*>(track.GetKeyType()->CreateKey());
        k->time = static_cast<float>(i);
        // The key at 0 keeps the identity and the key at 1 becomes a 90 degree turn about z, so
        // time 0.5 gives sin(pi / 8) again.
        if (i) k->value[2] = k->value[3] = h;
        track.InsertKey(k);
    }
    CBoundChannel c = CreateChannelForTrack(&track);
    ASSERT_TRUE(c.channel && c.target);
    c.channel->Update(0.5f);
    const float* v = static_cast<CFourFloatValue*>(c.target.get())->value;
    EXPECT_NEAR(v[2], std::sin(3.14159265f / 8), 1e-6);
    c.channel->Update(1);
    // On the last key the stored value comes back exactly, without rounding from the slerp.
    EXPECT_EQ(v[2], h);
    // A track without a key type belongs to no kind, so it gets no channel.
    CAnimationKeyTrack foreign(nullptr);
    EXPECT_FALSE(CreateChannelForTrack(&foreign).channel);

    // Channels know their kind's value type and accept only tracks of their kind.
    CAnimationKeyTrack poses(GetAnimationKeyType(EAnimationKind::PosRotScale));
    CBoundChannel pose = CreateChannelForTrack(&poses);
    ASSERT_TRUE(pose.channel);
    EXPECT_EQ(GetChannelValueType(*pose.channel), GetAnimationValueType(EAnimationKind::PosRotScale));
    EXPECT_EQ(GetChannelValueType(*c.channel), GetAnimationValueType(EAnimationKind::Quaternion));
    EXPECT_TRUE(ChannelAcceptsTrack(*pose.channel, poses));
    EXPECT_FALSE(ChannelAcceptsTrack(*pose.channel, track));
    EXPECT_FALSE(ChannelAcceptsTrack(*c.channel, foreign));
    // Built directly on a quaternion track, bypassing CreateChannelForTrack, to show that
    // acceptance depends on the channel's own kind and not on the track it was given.
    CMessageChannel messages(&track);
    EXPECT_EQ(GetChannelValueType(messages), nullptr);
    EXPECT_FALSE(ChannelAcceptsTrack(messages, track));
}

}  // namespace
}  // namespace brisko
