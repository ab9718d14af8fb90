// Level music drift controller: targets beyond the tolerance, clamps, the acceleration per
// frame, an unchanged play position, and a tolerance of 0.
#include <cmath>

#include "brisko_wall_level_testing/LevelFixture.h"

namespace brisko {
namespace {

using test::LevelTest;

class SoundLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        music = Make<CSoundLevel>();
        ASSERT_EQ(music->GetLevelData(), data);
    }
    CSoundLevel* music = nullptr;
};

TEST_F(SoundLevelTest, DriftMovesTheOffsetTowardsTheClampedTarget) {
    struct Case {
        float drift;        // music position minus track time
        float speedFactor;
        float dt;
        float offset;       // after one step from 0
    };
    const Case cases[] = {
        {0.2f, 1.0f, 10.0f, -0.2f},     // target -3.4, clamped to the minimum
        {-0.2f, 1.0f, 10.0f, 0.2f},     // target 1.4, clamped to the maximum
        {0.2f, 1.0f, 0.02f, -0.002f},   // 0.1 per second at 50 frames per second
        {-0.2f, 1.0f, 0.02f, 0.002f},
        {0.05f, 1.0f, 10.0f, 0.0f},
    };
    for (const Case& c : cases) {
        music->SetMusicSpeedOffset(0.0f);
        music->AdjustMusicSpeedOffset(10.0f + c.drift, 10.0f, c.dt, c.speedFactor);
        EXPECT_NEAR(music->GetMusicSpeedOffset(), c.offset, 1e-6f) << c.drift << " " << c.dt;
    }
    // A drift exactly equal to the tolerance: target 0.
    data->SetMusicOffsetTolerance(0.125f);
    music->SetMusicSpeedOffset(0.0f);
    music->AdjustMusicSpeedOffset(1.125f, 1.0f, 10.0f, 1.0f);
    EXPECT_FLOAT_EQ(music->GetMusicSpeedOffset(), 0.0f);
}

TEST_F(SoundLevelTest, WithinToleranceTheOffsetRelaxesAndAnUnchangedPositionLeavesIt) {
    music->SetMusicSpeedOffset(0.15f);
    music->AdjustMusicSpeedOffset(5.02f, 5.0f, 0.5f, 1.0f);
    EXPECT_NEAR(music->GetMusicSpeedOffset(), 0.1f, 1e-6f);
    // The play position equals the last music time (0 before any update): no change.
    music->SetMusicSpeedOffset(0.15f);
    music->AdjustMusicSpeedOffset(music->GetMusicTime(), 3.0f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(music->GetMusicSpeedOffset(), 0.15f);
}

TEST_F(SoundLevelTest, ZeroToleranceKeepsTheOffsetFinite) {
    data->SetMusicOffsetTolerance(0.0f);
    for (float speedFactor : {0.0f, 1.0f}) {
        music->SetMusicSpeedOffset(0.0f);
        music->AdjustMusicSpeedOffset(2.2f, 2.0f, 0.5f, speedFactor);
        EXPECT_TRUE(std::isfinite(music->GetMusicSpeedOffset()));
        EXPECT_FLOAT_EQ(music->GetMusicSpeedOffset(), 0.0f) << speedFactor;
    }
}

TEST_F(SoundLevelTest, WithoutMusicOnlyTheTrackTimeIsRecorded) {
    music->SetMusicSpeedOffset(0.1f);
    music->UpdateMusic(4.0f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(music->GetMusicTime(), 4.0f);
    EXPECT_FLOAT_EQ(music->GetMusicSpeedOffset(), 0.1f);
    for (int32_t kind : {-1, 0, 5, 8, 9}) EXPECT_EQ(music->GetSound(kind), nullptr) << kind;
    music->StartMusic(2.0f);
    EXPECT_FLOAT_EQ(music->GetMusicTime(), 2.0f);
}

}  // namespace
}  // namespace brisko
