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
#include "app/CSoundEngine.h"
#include "app/SoundClasses.h"
#include "platform/sound.h"
#include "platform/sound/FakeBackend.h"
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

    // The level's packages from the archive, its shapes and one player; undone by Finish.
    void Load(test::ShippedArchive& archive, const std::string& level) {
        ASSERT_TRUE(archive.Mounted());
        ASSERT_NE(archive.Load("GameData.pkg"), nullptr);
        ASSERT_NE(archive.Load("WallShapeData.pkg"), nullptr);
        ASSERT_NE(archive.Load("Levels\\" + level + ".pkg"), nullptr);
        shapes = static_cast<CWallShapeManager*>(CWallShapeManager::CreateInstance());
        // Records made before the shape folder was set keep their wrong path (every fill 0).
        ASSERT_TRUE(shapes->GetShapes().empty()) << "an earlier test left shape records";
        shapes->Initialize();
        shapes->SetShapeFolder(kShapeFolder);
        avatars = CAvatarManager::GetInstance();
        avatars->Initialize();
        avatar = static_cast<CGameAvatar*>(CGameAvatar::CreateInstance());
        avatars->SetPlayerOne(avatar);
    }
    void Finish() {
        avatars->SetPlayerOne(nullptr);
        avatar->Uninitialize();
        avatars->Uninitialize();
        shapes->Uninitialize();
    }

    static constexpr int32_t kWidth = 320, kHeight = 240;
    CWallShapeManager* shapes = nullptr;
    CAvatarManager* avatars = nullptr;
    CGameAvatar* avatar = nullptr;
    std::vector<std::string> lines;
    std::map<std::string, std::vector<uint8_t>> m_masks;
    ReportHook m_savedWarn = nullptr;
};

TEST_P(LevelRunTest, EveryWallGradedAndTheLevelEnds) {
    const RunCase c = GetParam();
    WallGenSession session;
    test::ShippedArchive archive;
    ASSERT_NO_FATAL_FAILURE(Load(archive, c.level));
    auto* game = dynamic_cast<CGameData*>(CObjectIdTable::Global().FindObject("ID_GAME_DATA"));
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->GetCompletionHighData(), nullptr);
    ASSERT_NE(game->GetCompletionLowerData(), nullptr);

    auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
    ASSERT_EQ(level->Initialize(), kOk);
    const auto& walls = level->GetWalls();
    ASSERT_GT(walls.size(), 4u);
    ASSERT_NE(level->GetLevelNode(), nullptr);
    ASSERT_NE(level->GetWallTransparentNode(), nullptr);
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
    if (std::string(c.level) == "Tempo") {
        EXPECT_GT(longWalls, 0);
    }
    if (std::string(c.level) == "Tutorial") {
        // Three steps; without the tutorial and level boards the first one waits.
        CTutorialManager* tutorials = level->GetTutorialManager();
        ASSERT_NE(tutorials, nullptr);
        EXPECT_EQ(tutorials->GetTutorialDataCount(), 3);
        EXPECT_EQ(tutorials->GetNextStep(), 0);
        for (int32_t i = 0; i < 3; ++i) {
            ASSERT_NE(tutorials->GetTutorialDataAt(i), nullptr);
            ASSERT_NE(tutorials->GetTutorialDataAt(i)->GetTexture(), nullptr);
        }
        EXPECT_NEAR(tutorials->GetTutorialDataAt(1)->GetStartTime(), 10.0f * 60.0f / 90.0f, 1e-4f);
    }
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
    Finish();
}

// The level's music from the archive, mixed in step with the frames: once the drift controller
// has settled, the music's play position stays within the tolerance of the track time.
TEST_F(LevelRunTest, MusicFollowsTheTrackTime) {
    sound::FakeBackend backend;
    backend.Install();
    GetLevelHooks().option = [](const char*, bool def) { return def; };
    WallGenSession session;
    test::ShippedArchive archive;
    auto* engine = static_cast<CSoundEngine*>(CSoundEngine::CreateInstance());
    ASSERT_EQ(engine->Initialize(), kOk);
    ASSERT_NE(CSoundEngine::GetEngineSystem(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Load(archive, "Warmup"));
    auto* data = dynamic_cast<CLevelData*>(CObjectIdTable::Global().FindObject("ID_LEVEL_DATA"));
    ASSERT_NE(data, nullptr);

    auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
    ASSERT_EQ(level->Initialize(), kOk);
    CSoundLevel* music = level->GetSoundLevel();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->MusicSound(), nullptr);
    level->Update(0.0f);
    const float dt = 1.0f / 30.0f;
    std::vector<float> mix(2 * static_cast<size_t>(sound::kMixRate / 30));
    // Three seconds into the track the music jumps 0.35 s ahead; the controller slows it down.
    float worst = 0.0f, jumped = 0.0f;
    bool jumpDone = false;
    for (int frames = 0; frames < 30 * 20; ++frames) {
        CSoundEngine::GetEngineSystem()->Render(mix.data(), static_cast<uint32_t>(mix.size() / 2));
        level->Update(dt);
        if (!jumpDone && level->GetTimeCursor() > 3.0f) {
            CSoundInstance& channel = music->MusicSound()->GetInstance();
            channel.SetPosition(channel.GetPosition() + 0.35f);
            jumpDone = true;
        }
        // The music's position was read at the track time before this frame's advance.
        const float drift = level->GetMusicCursor() - (level->GetTimeCursor() - dt * level->GetSpeedFactor());
        if (jumpDone && level->GetTimeCursor() < 4.0f) jumped = std::max(jumped, drift);
        if (level->GetTimeCursor() > 9.0f) worst = std::max(worst, std::fabs(drift));
    }
    EXPECT_EQ(level->GetState(), LEVELS_STATE_PLAYING);
    EXPECT_GT(jumped, 0.3f);
    EXPECT_GT(level->GetTimeCursor(), 15.0f);
    EXPECT_LE(worst, data->GetMusicOffsetTolerance());

    level->Uninitialize();
    Finish();
    engine->Uninitialize();
}

INSTANTIATE_TEST_SUITE_P(DefaultLevels, LevelRunTest,
                         ::testing::Values(RunCase{"Warmup", true}, RunCase{"Tempo", true}, RunCase{"Tempo", false},
                                           RunCase{"Tutorial", true}),
                         [](const auto& info) {
                             return std::string(info.param.level) + (info.param.present ? "Posed" : "Absent");
                         });

}  // namespace
}  // namespace brisko::tools
