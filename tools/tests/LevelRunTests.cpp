// A default level from the built archive played in-process frame by frame: a player whose body
// mask is each passing wall's pose grades every wall in the top band and earns its points; an
// absent player grades each in the lowest band; the level ends five seconds after its last wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LevelPlay.h"
#include "PoseTable.h"
#include "brisko_wall_testing/ShippedArchive.h"
#include "SuccessTextGen.h"
#include "WordPlates.h"
#include "WallGen.h"
#include "WallGenSession.h"
#include "sound/CSoundEngine.h"
#include "animation/CAnimationController.h"
#include "animation/CSkeletalAnimationClip.h"
#include "sound/SoundClasses.h"
#include "core/CPropertyInfo.h"
#include "render/CShaderEffect.h"
#include "render/CShaderGroup.h"
#include "render/CTextureAsset.h"
#include "sceneobjects/CBone.h"
#include "sceneobjects/CMeshInstance.h"
#include "platform/sound.h"
#include "platform/sound/FakeBackend.h"
#include "core/CObjectIdTable.h"
#include "core/ReportingHooks.h"
#include "wall/CAvatarManager.h"
#include "wall/CGameAvatar.h"
#include "walllevel/CLevel.h"
#include "walllevel/CPlayerScore.h"
#include "walllevel/CSuccessTextManager.h"
#include "wallobjects/WallObjects.h"
#include "wallobjects/WallShapes.h"

namespace brisko::tools {
namespace {

struct RunCase {
    const char* level;
    bool present;
};

class LevelRunTest : public ::testing::TestWithParam<RunCase>, protected LevelPlay {
protected:
    void SetUp() override { BeginPlay(); }
    void TearDown() override { EndPlay(); }

    // What PlayMusic heard and measured, frame by frame.
    struct MusicRun {
        std::vector<float> rendered;   // the mix, both sides averaged
        std::vector<float> trackAt;    // the track time when the frame's sound was rendered
        std::vector<float> driftAt;    // the music's position less the track time, after the frame
        float jumped = 0.0f;           // the largest drift in the second after the jump
        float worst = 0.0f;            // the largest drift once settled (past nine seconds)
        float tolerance = 0.0f, bpm = 0.0f, endCursor = 0.0f;
        int32_t endState = 0;
    };
    // Twenty seconds of the archive's first level with its music, the sound engine's mix rendered
    // before every frame; three seconds into the track the music jumps 0.35 s ahead.
    void PlayMusic(MusicRun& run) {
        GetLevelHooks().option = [](const char*, bool def) { return def; };
        WallGenSession session;
        test::ShippedArchive archive;
        auto* engine = static_cast<CSoundEngine*>(CSoundEngine::CreateInstance());
        ASSERT_EQ(engine->Initialize(), kOk);
        ASSERT_NE(CSoundEngine::GetEngineSystem(), nullptr);
        ASSERT_NO_FATAL_FAILURE(Load(archive, "Warmup"));
        auto* data = dynamic_cast<CLevelData*>(CObjectIdTable::Global().FindObject("ID_LEVEL_DATA"));
        ASSERT_NE(data, nullptr);
        run.tolerance = data->GetMusicOffsetTolerance();
        run.bpm = data->GetTrackBPM();
        auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
        ASSERT_EQ(level->Initialize(), kOk);
        CSoundLevel* music = level->GetSoundLevel();
        ASSERT_NE(music, nullptr);
        ASSERT_NE(music->MusicSound(), nullptr);
        level->Update(0.0f);
        const float dt = 1.0f / 30.0f;
        const size_t perFrame = sound::kMixRate / 30;
        std::vector<float> chunk(2 * perFrame);
        bool jumpDone = false;
        for (int frames = 0; frames < 30 * 20; ++frames) {
            ASSERT_EQ(CSoundEngine::GetEngineSystem()->Render(chunk.data(), static_cast<uint32_t>(perFrame)),
                      sound::kOk);
            for (size_t i = 0; i < perFrame; ++i) run.rendered.push_back(0.5f * (chunk[2 * i] + chunk[2 * i + 1]));
            run.trackAt.push_back(level->GetTimeCursor());
            level->Update(dt);
            if (!jumpDone && level->GetTimeCursor() > 3.0f) {
                CSoundInstance& channel = music->MusicSound()->GetInstance();
                channel.SetPosition(channel.GetPosition() + 0.35f);
                jumpDone = true;
            }
            // The music's position was read at the track time before this frame's advance.
            const float drift = level->GetMusicCursor() - (level->GetTimeCursor() - dt * level->GetSpeedFactor());
            if (jumpDone && level->GetTimeCursor() < 4.0f) run.jumped = std::max(run.jumped, drift);
            if (level->GetTimeCursor() > 9.0f) run.worst = std::max(run.worst, std::fabs(drift));
            run.driftAt.push_back(drift);
        }
        run.endState = level->GetState();
        run.endCursor = level->GetTimeCursor();
        level->Uninitialize();
        Finish();
        engine->Uninitialize();
    }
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
    // The words of praise: which plate was under the level's node, from when to when.
    CSuccessTextManager* texts = level->GetSuccessTextManager();
    ASSERT_NE(texts, nullptr);
    ASSERT_EQ(texts->GetLevelNode(), level->GetLevelNode());
    CFreeObject* const plates[] = {texts->GetNiceLeft(),  texts->GetSuperbLeft(),  texts->GetIncredibleLeft(),
                                   texts->GetNiceRight(), texts->GetSuperbRight(), texts->GetIncredibleRight()};
    struct Shown {
        CFreeObject* plate;
        float from, to;
    };
    std::vector<Shown> shown;
    std::vector<float> scoredAt;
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
        const float now = static_cast<float>(frames) * dt;
        if (level->GetLastScoredWall() != before) {
            fills[level->GetLastScoredWall()] = level->GetLastFillScore();
            scoredAt.push_back(now);
        }
        for (CFreeObject* plate : plates) {
            const bool attached = plate && plate->GetParent() == level->GetLevelNode();
            Shown* open = nullptr;
            for (Shown& s : shown)
                if (s.plate == plate && s.to < 0.0f) open = &s;
            if (attached && !open) shown.push_back({plate, now, -1.0f});
            if (!attached && open) open->to = now;
        }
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
    // A posed player's every wall pops the top grade's word, alone and centred, half a second
    // after the wall and for the length of its pop; an absent player's walls pop none.
    if (c.present) {
        ASSERT_EQ(game->GetCompletionHighData()->GetSuccessTextType(), SUCCESS_TEXT_Incredible);
        ASSERT_EQ(shown.size(), scoredAt.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].plate, texts->GetIncredibleLeft()) << "wall " << i;
            EXPECT_NEAR(shown[i].from - scoredAt[i], texts->GetShowDelay(), 1.5f * dt) << "wall " << i;
            EXPECT_NEAR(shown[i].to - shown[i].from, kWordPopLength, 1.5f * dt) << "wall " << i;
            const CMatrix& at = shown[i].plate->GetLocalMatrix();
            EXPECT_EQ(CVector3(at.m[3][0], at.m[3][1], at.m[3][2]),
                      CVector3(0.0f, texts->GetYOffsetFromCenter(), texts->GetZOffsetFromCenter()));
        }
    } else {
        EXPECT_EQ(game->GetCompletionLowerData()->GetSuccessTextType(), SUCCESS_TEXT_None);
        EXPECT_TRUE(shown.empty());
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
    if (c.present) {
        // The walls' part of the maximum; the rest is the gems', bumpers' and squids'.
        int32_t others = 0;
        for (CBaseClass* m : {level->GetPickupManager(), level->GetSplineGemManager(), level->GetBumperManager()})
            if (auto* manager = dynamic_cast<ILevelTrackObjectManager*>(m)) others += manager->MaxScore(*game);
        if (auto* squids = dynamic_cast<ILevelInvasionManager*>(level->GetInvasionManager())) others += squids->ObjectCount() * game->GetInvasionScore();
        EXPECT_GT(others, 0);
        EXPECT_EQ(score->GetWallsPoints(), level->ComputeMaxScore() - others);
    }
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
    MusicRun run;
    ASSERT_NO_FATAL_FAILURE(PlayMusic(run));
    EXPECT_EQ(run.endState, LEVELS_STATE_PLAYING);
    EXPECT_GT(run.jumped, 0.3f);
    EXPECT_GT(run.endCursor, 15.0f);
    EXPECT_LE(run.worst, run.tolerance);
}

// The archive's music through OpenAL Soft's loopback output, rendered in step with the frames:
// after a jump ahead the drift controller brings it back within the tolerance; once it has
// settled, the beats heard in the rendered sound keep a steady distance from the frames whose
// track time is the beat, and that distance is the music's drift plus a short output latency.
TEST_F(LevelRunTest, MusicThroughOpenAlLoopbackKeepsItsBeatsOnTheTrack) {
    if (sound::OpenAlBackend().CheckOutput(sound::OutputType::Loopback) != sound::kOk)
        GTEST_SKIP() << "OpenAL Soft without ALC_SOFT_loopback";
    LoopbackForDevice loopback;
    sound::SetBackend(&loopback);
    MusicRun run;
    PlayMusic(run);
    sound::SetBackend(nullptr);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(run.jumped, 0.3f);
    EXPECT_LE(run.worst, run.tolerance);
    const float dt = 1.0f / 30.0f;
    const std::vector<float>& rendered = run.rendered;

    // The drum onset nearest each settled beat: the 1 ms step of the sharpest rise of energy
    // within a third of a beat either side.
    const float rate = static_cast<float>(sound::kMixRate);
    auto energy = [&](long ms) {
        double e = 0.0;
        const long from = std::lround(ms * rate / 1000.0f), to = std::lround((ms + 1) * rate / 1000.0f);
        for (long i = std::max(0L, from); i < to && i < static_cast<long>(rendered.size()); ++i)
            e += rendered[i] * rendered[i];
        return e;
    };
    const float beat = 60.0f / run.bpm;
    const long window = std::lround(beat * 1000.0f / 3.0f);
    std::vector<float> heardLate;   // how long after its frame each beat was heard
    int checked = 0;
    double loud = 0.0;
    for (float b = std::ceil(10.0f / beat) * beat; b < 18.0f; b += beat) {
        // Where in the rendered sound the track reached the beat.
        size_t k = 0;
        while (k + 1 < run.trackAt.size() && run.trackAt[k + 1] <= b) ++k;
        ASSERT_LT(k + 1, run.trackAt.size());
        const float frac = (b - run.trackAt[k]) / (run.trackAt[k + 1] - run.trackAt[k]);
        const long expected = std::lround((static_cast<float>(k) + frac) * dt * 1000.0f);
        long best = expected;
        double bestRise = -1.0;
        for (long ms = expected - window; ms <= expected + window; ++ms) {
            const double rise = energy(ms) - energy(ms - 1);
            if (rise > bestRise) bestRise = rise, best = ms;
        }
        loud = std::max(loud, energy(best));
        const float late = static_cast<float>(best - expected) / 1000.0f;
        heardLate.push_back(late);
        // Behind by its drift, and by no more than a few of the output's buffers besides.
        EXPECT_GE(late + run.driftAt[k], -0.005f) << "beat at " << b;
        EXPECT_LE(late + run.driftAt[k], 0.08f) << "beat at " << b;
        ++checked;
    }
    std::vector<float> sorted = heardLate;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < heardLate.size(); ++i)
        EXPECT_NEAR(heardLate[i], sorted[sorted.size() / 2], 0.015f) << "beat " << i << " wanders";
    EXPECT_GE(checked, 12);
    EXPECT_GT(loud, 1e-3);   // the drums are heard
}

// The level's six word plates from the archive: each on the plate mesh with its bone, its word's
// picture through the words' effect, and its pop; a pair pops on both sides, springing past full
// size, holding and leaving once the pop has run its length.
TEST_F(LevelRunTest, WordPlatesPopFromTheArchive) {
    WallGenSession session;
    test::ShippedArchive archive;
    ASSERT_NO_FATAL_FAILURE(Load(archive, "Duel"));
    auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
    ASSERT_EQ(level->Initialize(), kOk);
    CSuccessTextManager* texts = level->GetSuccessTextManager();
    ASSERT_NE(texts, nullptr);
    const struct {
        CFreeObject* plate;
        const char* word;
    } plates[] = {{texts->GetNiceLeft(), "Nice"},   {texts->GetSuperbLeft(), "Superb"},
                  {texts->GetIncredibleLeft(), "Incredible"}, {texts->GetNiceRight(), "Nice"},
                  {texts->GetSuperbRight(), "Superb"},       {texts->GetIncredibleRight(), "Incredible"}};
    std::vector<CAnimationController*> pops;
    for (const auto& p : plates) {
        ASSERT_NE(p.plate, nullptr) << p.word;
        EXPECT_EQ(p.plate->GetParent(), nullptr) << p.word;
        CMeshInstance* mesh = p.plate->GetMeshInstance();
        ASSERT_NE(mesh, nullptr) << p.word;
        ASSERT_EQ(mesh->GetBoneNodes().size(), 1u) << p.word;
        auto* pop = dynamic_cast<CAnimationController*>(p.plate->GetAnimationController());
        ASSERT_NE(pop, nullptr) << p.word;
        ASSERT_NE(pop->GetClip(), nullptr) << p.word;
        EXPECT_FLOAT_EQ(pop->GetClip()->length, kWordPopLength) << p.word;
        EXPECT_FALSE(pop->GetLoopAnimation()) << p.word;
        EXPECT_EQ(pop->GetBoneMap(), std::vector<int32_t>{1}) << p.word;   // the bone after the mesh's own track
        for (const CAnimationController* other : pops) EXPECT_NE(pop, other) << p.word;
        pops.push_back(pop);
        ASSERT_NE(p.plate->GetShaderGroup(), nullptr) << p.word;
        auto* effect = dynamic_cast<CShaderEffect*>(p.plate->GetShaderGroup()->GetShader(0));
        ASSERT_NE(effect, nullptr) << p.word;
        CPropertyInfo* map = effect->FindProperty("DiffuseMap");
        ASSERT_NE(map, nullptr) << p.word;
        CBaseClass* value = nullptr;
        map->GetValueAccessor()->GetValue(effect, &value);
        auto* picture = dynamic_cast<CTextureAsset*>(value);
        ASSERT_NE(picture, nullptr) << p.word;
        EXPECT_EQ(picture->GetAssetFilename().GetRelativePath(),
                  std::string(kSuccessTextFolder) + p.word + ".png");
        EXPECT_NE(picture->GetTexture(), nullptr) << p.word;
    }

    texts->ShowTextsPerSide(SUCCESS_TEXT_Nice, SUCCESS_TEXT_Superb);
    CFreeObject* left = texts->GetNiceLeft();
    CFreeObject* right = texts->GetSuperbRight();
    auto boneScale = [](CFreeObject* plate) { return plate->GetMeshInstance()->GetBoneNodes()[0]->GetScale().x; };
    texts->Update(texts->GetShowDelay());
    ASSERT_EQ(left->GetParent(), level->GetLevelNode());
    ASSERT_EQ(right->GetParent(), level->GetLevelNode());
    const struct {
        float step, scale;
    } frames[] = {{0.12f, 1.25f}, {0.18f, 1.0f}, {0.5f, 1.0f}, {0.3f, 0.51f}};
    for (const auto& f : frames) {
        texts->Update(f.step);
        for (CFreeObject* plate : {left, right}) {
            ASSERT_EQ(plate->GetParent(), level->GetLevelNode());
            EXPECT_NEAR(boneScale(plate), f.scale, 0.01f);
        }
    }
    // 1.1 s into the pop; it ends within the next tenth of a second.
    texts->Update(0.05f);
    EXPECT_EQ(left->GetParent(), level->GetLevelNode());
    texts->Update(0.06f);
    EXPECT_EQ(left->GetParent(), nullptr);
    EXPECT_EQ(right->GetParent(), nullptr);
    EXPECT_FALSE(texts->IsActive());

    level->Uninitialize();
    Finish();
}

INSTANTIATE_TEST_SUITE_P(DefaultLevels, LevelRunTest,
                         ::testing::Values(RunCase{"Warmup", true}, RunCase{"Tempo", true}, RunCase{"Tempo", false},
                                           RunCase{"Tutorial", true}),
                         [](const auto& info) {
                             return std::string(info.param.level) + (info.param.present ? "Posed" : "Absent");
                         });

}  // namespace
}  // namespace brisko::tools
