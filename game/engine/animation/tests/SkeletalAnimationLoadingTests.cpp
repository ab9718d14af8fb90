/*
 * Round-trips a small animation through a temporary file and checks the tracks that come back. The
 * keys are built in memory, written once as text and once as binary, and loaded with a translation
 * factor of 2, so both formats must give the same result. The channel types have to be registered
 * before a build can succeed, and they stay registered until the end, where building without them
 * must fail.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MeshFileWriter.h"
#include "animation/AnimationKinds.h"
#include "animation/SkeletalAnimationLoading.h"
#include "mesh/CMeshFileReader.h"

namespace brisko {
namespace {

// The two mesh-transform keys share one pose and differ in time. Hip has keys and Knee has none,
// so a bone without keys must still get its own empty track.
CMeshFileReader Animation() {
    CMeshFileReader a;
    for (int i = 0; i < 2; ++i) {
        AnimKey k;
        // Gives 0.5 for the first key and 1.0 for the second, which is why the root track is
        // expected to be 1.0 long.
        k.Time = 0.5f * (i + 1);
        k.Translation = {1, 2, 3};
        k.Rotation = {0, 0.6f, 0, 0.8f};
        k.Scale = {1, 3, 1};
        a.meshTransformKeys.push_back(k);
    }
    a.AddBone(4, -1, "Hip");
    a.AddBone(9, -1, "Knee");
    for (float t : {2.0f, 1.0f}) {   // decreasing times stay in file order
        AnimKey k;
        k.Time = t;
        k.Translation = {t, 0, -1};
        a.bones[0].keys.push_back(k);
    }
    return a;
}

TEST(SkeletalAnimationLoading, TracksFromAFile) {
    RegisterAnimationChannelTypes();
    const auto dir = std::filesystem::temp_directory_path() / "brisko_anim_load";
    std::filesystem::create_directories(dir);
    for (bool binary : {false, true}) {
        tools::MeshFileOptions opt;
        opt.binary = binary;
        const std::string file = (dir / (binary ? "b.ANM" : "t.ANM")).string();
        ASSERT_TRUE(tools::SaveFile(file, tools::WriteAnimationFile(Animation(), opt)));
        auto data = LoadSkeletalAnimationFromFile(file, CVector3(2, 2, 2));
        ASSERT_TRUE(data);
        ASSERT_EQ(data->GetTrackCount(), 3u);
        // Track 0 comes from the mesh-transform keys and has no name, so bone i is found at track
        // i + 1.
        EXPECT_EQ(data->GetTrackName(0), "");
        EXPECT_EQ(data->GetTrackName(1), "Hip");
        EXPECT_EQ(data->GetTrackName(2), "Knee");
        CAnimationTrack* root = data->GetTrack(0);
        EXPECT_EQ(root->length, 1.0f);
        auto* k = static_cast<CPosRotScaleKey*>(root->GetFirstKey());
        EXPECT_EQ(k->position, (AnimVec3{2, 4, 6}));   // translations scaled
        EXPECT_EQ(k->rotation, (AnimQuat{0, 0.6f, 0, 0.8f}));
        EXPECT_EQ(k->scale, (AnimVec3{1, 3, 1}));      // scales not
        CAnimationTrack* hip = data->GetTrack(1);
        EXPECT_EQ(hip->length, 1.0f);                  // the last key's time
        EXPECT_EQ(hip->GetFirstKey()->time, 2.0f);
        EXPECT_EQ(hip->GetLastKey()->time, 1.0f);
        EXPECT_EQ(data->GetTrack(2)->GetFirstKey(), nullptr);
        EXPECT_EQ(data->GetTrack(2)->length, 0.0f);
    }
    EXPECT_FALSE(LoadSkeletalAnimationFromFile((dir / "missing.ANM").string(), CVector3(1)));
    std::filesystem::remove_all(dir);

    // No bones: the mesh-transform track alone.
    CMeshFileReader none;
    auto data = BuildSkeletalAnimation(none, CVector3(1));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetTrackCount(), 1u);
    // The data is released while its channel types are still registered. The build after that
    // shows that the same input gives null without them.
    data.reset();
    UnregisterAnimationChannelTypes();
    EXPECT_FALSE(BuildSkeletalAnimation(none, CVector3(1)));
}

}  // namespace
}  // namespace brisko
