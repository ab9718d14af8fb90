// A default level from the built archive played in-process frame by frame: a player whose body
// mask is each passing wall's pose grades every wall in the top band and earns its points; an
// absent player grades each in the lowest band; the level ends five seconds after its last wall.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PoseTable.h"
#include "ShippedArchive.h"
#include "WallGen.h"
#include "WallGenSession.h"
#include "app/SoundClasses.h"
#include "core/CObjectIdTable.h"
#include "core/ReportingHooks.h"
#include "wall/CAvatarManager.h"
#include "wall/CGameAvatar.h"
#include "walllevel/CLevel.h"
#include "walllevel/CPlayerScore.h"
#include "wallobjects/WallObjects.h"
#include "wallobjects/WallShapes.h"

namespace brisko::tools {
namespace {

struct RunCase {
    const char* level;
    bool present;
};

class LevelRunTest : public ::testing::TestWithParam<RunCase> {
protected:
    void SetUp() override {
        RegisterSoundClasses();
        RegisterLevelClasses();
        m_savedWarn = WarningHook;
        WarningHook = [](const char*) {};
        GetLevelHooks() = LevelHooks();
        // No sound device here: the level runs without its music.
        GetLevelHooks().option = [](const char* name, bool def) { return std::string(name) == "DoMusic" ? false : def; };
        GetLevelHooks().log = [this](const std::string& line) { lines.push_back(line); };
    }
    void TearDown() override {
        GetLevelHooks() = LevelHooks();
        WarningHook = m_savedWarn;
    }
    const std::vector<uint8_t>& MaskOf(const std::string& pose) {
        auto it = m_masks.find(pose);
        if (it != m_masks.end()) return it->second;
        const SPose* p = FindPose(pose);
        return m_masks[pose] = p ? PaintPoseMask(*p, kWidth, kHeight) : std::vector<uint8_t>(kWidth * kHeight, 0);
    }

    static constexpr int32_t kWidth = 320, kHeight = 240;
    std::vector<std::string> lines;
    std::map<std::string, std::vector<uint8_t>> m_masks;
    ReportHook m_savedWarn = nullptr;
};

TEST_P(LevelRunTest, EveryWallGradedAndTheLevelEnds) {
    const RunCase c = GetParam();
    WallGenSession session;
    test::ShippedArchive archive;
    ASSERT_TRUE(archive.Mounted());
    ASSERT_NE(archive.Load("GameData.pkg"), nullptr);
    ASSERT_NE(archive.Load("WallShapeData.pkg"), nullptr);
    ASSERT_NE(archive.Load(std::string("Levels\\") + c.level + ".pkg"), nullptr);
    auto* game = dynamic_cast<CGameData*>(CObjectIdTable::Global().FindObject("ID_GAME_DATA"));
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetCompletionHighData(), nullptr);
    ASSERT_NE(game->GetCompletionLowerData(), nullptr);

    auto* shapes = static_cast<CWallShapeManager*>(CWallShapeManager::CreateInstance());
    shapes->Initialize();
    shapes->SetShapeFolder(kShapeFolder);
    CAvatarManager* avatars = CAvatarManager::GetInstance();
    avatars->Initialize();
    auto* avatar = static_cast<CGameAvatar*>(CGameAvatar::CreateInstance());
    avatars->SetPlayerOne(avatar);

    auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
    ASSERT_EQ(level->Initialize(), kOk);
    const auto& walls = level->GetWalls();
    ASSERT_GT(walls.size(), 4u);
    level->Update(0.0f);

    // Each wall's fill and grade as the level scored it.
    std::map<CWallBasedObject*, float> fills;
    const std::vector<uint8_t> nobody(kWidth * kHeight, 0);
    const float dt = 1.0f / 30.0f;
    int frames = 0;
    while (level->GetState() != LEVELS_STATE_ENDED && frames++ < 30 * 200) {
        // The player takes the pose of the wall coming towards them.
        const std::vector<uint8_t>* mask = &nobody;
        if (c.present)
            if (auto* wall = dynamic_cast<CWallObject*>(level->GetUpcomingWall()); wall && wall->GetShape())
                mask = &MaskOf(wall->GetShape()->GetName());
        avatar->UpdateFromMask(SMaskView{mask->data(), kWidth, kHeight});
        CWallBasedObject* before = level->GetLastScoredWall();
        level->Update(dt);
        if (level->GetLastScoredWall() != before) fills[level->GetLastScoredWall()] = level->GetLastFillScore();
    }
    ASSERT_EQ(level->GetState(), LEVELS_STATE_ENDED);
    EXPECT_EQ(fills.size(), walls.size());
    int32_t longWalls = 0;
    for (CWallBasedObject* wall : walls) {
        ASSERT_TRUE(fills.count(wall)) << "wall at " << wall->GetTrackTimePosition() << " was not scored";
        if (wall->GetAdditionalDepth() > 0.0f) ++longWalls;
        if (c.present) {
            EXPECT_GT(fills[wall], game->GetCompletionHigh()) << "wall at " << wall->GetTrackTimePosition();
        } else {
            EXPECT_FLOAT_EQ(fills[wall], game->GetCompletionOffset());
            EXPECT_EQ(level->SelectCompletionData(fills[wall]), game->GetCompletionLowerData());
        }
    }
    if (std::string(c.level) == "Tempo") EXPECT_GT(longWalls, 0);
    auto* score = dynamic_cast<CPlayerScore*>(avatars->GetLeftScore());
    ASSERT_NE(score, nullptr);
    const int32_t each = (c.present ? game->GetCompletionHighData() : game->GetCompletionLowerData())->GetCompletionScore();
    EXPECT_EQ(score->GetWallsPoints(), each * static_cast<int32_t>(walls.size()));
    if (c.present) EXPECT_EQ(score->GetWallsPoints(), level->ComputeMaxScore());
    // Ended on the first frame at or past five seconds after the last wall.
    const float end = walls.back()->GetTrackTimePosition() + CLevel::kEndDelay;
    EXPECT_FLOAT_EQ(level->GetEndTime(), end);
    EXPECT_GE(level->GetTimeElapsed(), end);
    EXPECT_LT(level->GetTimeElapsed(), end + 2.0f * dt);

    level->Uninitialize();
    avatars->SetPlayerOne(nullptr);
    avatar->Uninitialize();
    avatars->Uninitialize();
    shapes->Uninitialize();
}

INSTANTIATE_TEST_SUITE_P(DefaultLevels, LevelRunTest,
                         ::testing::Values(RunCase{"Warmup", true}, RunCase{"Tempo", true}, RunCase{"Tempo", false}),
                         [](const auto& info) {
                             return std::string(info.param.level) + (info.param.present ? "Posed" : "Absent");
                         });

}  // namespace
}  // namespace brisko::tools
