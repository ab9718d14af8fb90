// The battle wall's picture sequence on the fallback timeline, its camera, the pictures of one
// and two players, the mirrored scoring map scored by the fit, the wall texture (with a golden
// image) and the manager's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "BuildPaths.h"
#include "brisko_render_testing/GoldenImage.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "core/ClassMacros.h"
#include "core/PropertyRegistration.h"
#include "wall/CAvatarManager.h"
#include "wall/WallClasses.h"
#include "wallobjects/CBattleWall.h"
#include "wallobjects/CBattleWallManager.h"
#include "wallobjects/WallObjectClasses.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

// A level clock with a flash manager.
class CTestBattleClock : public CBaseClass, public IBattleWallLevel {
    BRISKO_REFLECTED_CLASS(CTestBattleClock, CBaseClass)
public:
    CTestBattleClock() { BRISKO_CONSTRUCT_CLASS(); }
    float GetBattleLevelTime() const override { return time; }
    CFlashManager* GetBattleFlashManager() const override { return flashes; }
    float time = 0.0f;
    CFlashManager* flashes = nullptr;
};
BRISKO_IMPLEMENT_CLASS(CTestBattleClock, CBaseClass, false)
void CTestBattleClock::RegisterProperties(CClassInfo*) {}

namespace test {
namespace {

class BattleWallTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterWallClasses();
        RegisterWallObjectClasses();
        static const ClassInfoGetter extra[] = {&CTestBattleClock::GetClassInfo};
        RegisterClassTable(extra, 1);
        UseRecordingDevice();
        manager = CAvatarManager::GetInstance();
        ASSERT_EQ(manager->Initialize(), kOk);
        clock = Make<CTestBattleClock>();
        clock->flashes = Make<CFlashManager>();
        m_tracker.mask = &mask;
        SetWebcamTracker(&m_tracker);
    }
    void TearDown() override {
        for (auto it = made.rbegin(); it != made.rend(); ++it) (*it)->Uninitialize();
        ResetWallTracking();
        manager->Uninitialize();
        RenderFixture::TearDown();
    }
    template <typename T>
    T* Make() {
        auto* o = static_cast<T*>(T::CreateInstance());
        o->Initialize();
        made.push_back(o);
        return o;
    }
    CBattleWall* Wall(bool withData) {
        if (withData && !data) data = Make<CBattleWallGameData>();
        auto* wall = Make<CBattleWall>();
        wall->SetLevel(clock);
        if (withData) wall->SetBattleWallGameData(data);
        wall->SetTrackTimePosition(10.0f);
        return wall;
    }
    // A player whose mask is the given rectangles of the 320 x 240 game mask.
    CGameAvatar* Player(std::initializer_list<std::array<int, 4>> boxes) {
        auto* a = Make<CGameAvatar>();
        mask.assign(320 * 240, 0);
        for (const auto& b : boxes)
            for (int y = b[1]; y <= b[3]; ++y)
                for (int x = b[0]; x <= b[2]; ++x) mask[y * 320 + x] = 255;
        a->UpdateFromMask({mask.data(), 320, 240});
        return a;
    }
    // Runs the manager and the wall for one frame at the clock's time.
    void Frame(CBattleWallManager* battles, CBattleWall* wall, float dt) {
        clock->time += dt;
        battles->UpdateWalls(dt, clock->time);
        wall->Update(dt);
    }

    CAvatarManager* manager = nullptr;
    CTestBattleClock* clock = nullptr;
    CBattleWallGameData* data = nullptr;
    std::vector<uint8_t> mask;
    std::vector<CBaseClass*> made;

private:
    // A 320 x 240 game mask without a tracker object; null while the mask is empty.
    struct FixtureMaskSource : CWebcamTrackerOff {
        const std::vector<uint8_t>* mask = nullptr;
        bool Exists() const override { return false; }
        const uint8_t* GameMask(int32_t& w, int32_t& h) const override {
            w = 320;
            h = 240;
            return mask->empty() ? nullptr : mask->data();
        }
    };
    FixtureMaskSource m_tracker;
};

TEST_F(BattleWallTest, FallbackTimeline) {
    CBattleWall* wall = Wall(false);
    auto* battles = Make<CBattleWallManager>();
    battles->AddWall(wall);
    ASSERT_NE(wall->GetCameraObject(), nullptr);
    EXPECT_TRUE(wall->GetCameraObject()->IsHidden());
    ASSERT_NE(wall->GetWallAsset(), nullptr);
    EXPECT_EQ(wall->GetWallAsset()->GetParent(), wall);
    EXPECT_FLOAT_EQ(wall->GetShapeValue(), -3.0f);
    const float dt = 0.125f;
    float firstFlying = -1, flash = -1, picture = -1, inPlace = -1;
    while (clock->time < 9.0f) {
        const bool hidden = wall->GetCameraObject()->IsHidden();
        const int state = wall->GetPictureState();
        Frame(battles, wall, dt);
        if (firstFlying < 0 && hidden && !wall->GetCameraObject()->IsHidden()) {
            firstFlying = clock->time;
            EXPECT_FLOAT_EQ(wall->GetCameraAnimationTime(), 0.01f);
        }
        if (flash < 0 && wall->GetFlashStarted()) {
            flash = clock->time;
            EXPECT_EQ(clock->flashes->GetFlashMode(), FLASH_MODE_White);
            EXPECT_FLOAT_EQ(clock->flashes->GetRiseDuration(), 0.15f);
            EXPECT_FLOAT_EQ(clock->flashes->GetHoldDuration(), 0.1f);
            EXPECT_FLOAT_EQ(clock->flashes->GetFallDuration(), 0.25f);
        }
        if (picture < 0 && state == 0 && wall->GetPictureState() != 0) {
            picture = clock->time;
            EXPECT_TRUE(wall->GetCameraObject()->IsHidden());
            EXPECT_FALSE(wall->GetWallAsset()->IsHidden());
            // Rising: -3 x (0.5 - time since the flash) / 0.5.
            EXPECT_FLOAT_EQ(wall->GetShapeValue(), -3.0f * (0.5f - (picture - flash)) / 0.5f);
        }
        if (inPlace < 0 && wall->GetPictureState() == 2) inPlace = clock->time;
    }
    // d = 10 - t - 2.75: idle until d < 4.5, flash at d <= 0, picture 0.25 s later.
    EXPECT_FLOAT_EQ(firstFlying, 2.875f);
    EXPECT_FLOAT_EQ(flash, 7.25f);
    EXPECT_FLOAT_EQ(picture, 7.625f);
    EXPECT_FLOAT_EQ(inPlace, 7.75f);
    EXPECT_EQ(wall->GetShapeValue(), 0.0f);
    EXPECT_TRUE(wall->GetCameraArrived());
    // No player: the scoring map is all 1.
    const std::vector<int8_t>* map = nullptr;
    ASSERT_TRUE(wall->GetShapeMap(map));
    EXPECT_EQ(map->size(), 128u * 64u);
    EXPECT_TRUE(std::all_of(map->begin(), map->end(), [](int8_t c) { return c == 1; }));
}

TEST_F(BattleWallTest, CameraAtItsTargetAndAnimationTimes) {
    CBattleWall* wall = Wall(false);
    CMatrix at = wall->GetCameraObject()->GetLocalMatrix();
    at.SetTranslation(wall->GetCameraTarget());
    wall->GetCameraObject()->SetLocalMatrix(at);
    const float dt = 0.125f;
    wall->UpdatePicture(dt, 3.0f);   // d = 4.25: first flying frame
    EXPECT_TRUE(wall->GetCameraArrived());
    EXPECT_FLOAT_EQ(wall->GetCameraAnimationTime(), 0.01f);
    wall->UpdatePicture(dt, 3.125f);   // 4 <= d < 4.5: 0
    EXPECT_FLOAT_EQ(wall->GetCameraAnimationTime(), 0.0f);
    wall->UpdatePicture(dt, 5.25f);   // d = 2
    EXPECT_FLOAT_EQ(wall->GetCameraAnimationTime(), 0.5f);
    wall->UpdatePicture(0.0f, 6.0f);   // no time passed: nothing
    EXPECT_FLOAT_EQ(wall->GetCameraAnimationTime(), 0.5f);
    const std::vector<int8_t>* map = nullptr;
    EXPECT_FALSE(wall->GetShapeMap(map));   // before the picture the wall scores nothing
}

TEST_F(BattleWallTest, ZeroShootOffsetTakesThePictureOnTheFrameAfterTheFlash) {
    CBattleWall* wall = Wall(false);
    wall->SetShootTimeOffset(0.0f);
    wall->UpdatePicture(0.1f, 7.375f);   // d = -0.125: flash
    EXPECT_TRUE(wall->GetFlashStarted());
    EXPECT_EQ(wall->GetPictureState(), 0);
    wall->UpdatePicture(0.1f, 7.5f);
    EXPECT_EQ(wall->GetPictureState(), 1);
    EXPECT_FALSE(wall->GetFlashStarted());
}

TEST_F(BattleWallTest, PicturesOfOneAndTwoPlayers) {
    CBattleWall* wall = Wall(true);
    // One player: the same avatar on both sides, its silhouette red (64 with its 254 ring).
    CGameAvatar* one = Player({{{140, 40, 180, 230}}});
    manager->SetPlayerOne(one);
    manager->Update(0.0f);
    wall->TakePicture();
    const std::vector<uint8_t>& image = wall->GetPictureImage();
    auto count = [&](uint8_t v) { return std::count(image.begin(), image.end(), v); };
    EXPECT_GT(count(64), 1000);
    EXPECT_GT(count(254), 100);
    EXPECT_EQ(count(192), 0);
    EXPECT_EQ(count(255), 0);
    for (int r : {4, 100, 507})   // the line's ends are rounded off by the enlargement
        for (int k = 512; k < 516; ++k)
            if (image[r * 1024 + k] != 64 && image[r * 1024 + k] != 254) {
                EXPECT_EQ(image[r * 1024 + k], 128) << r << "," << k;
            }

    // Two players on either side: both colours.
    CGameAvatar* left = Player({{{20, 40, 60, 230}}});
    std::vector<uint8_t> leftMask = mask;
    CGameAvatar* right = Player({{{250, 40, 290, 230}}});
    std::vector<uint8_t> rightMask = mask;
    manager->SetPlayerOne(left);
    manager->SetPlayerTwo(right);
    // Each avatar builds its points from the game mask: both bodies in one mask.
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = std::max(leftMask[i], rightMask[i]);
    left->SetMassCenter(CVector3(-1.0f, 0.8f, 0.0f));
    right->SetMassCenter(CVector3(1.0f, 0.8f, 0.0f));
    manager->Update(0.0f);
    wall->TakePicture();
    EXPECT_GT(count(192), 1000);
    EXPECT_GT(count(255), 100);
    EXPECT_GT(count(64), 1000);
}

TEST_F(BattleWallTest, ScoringMapIsMirroredAndScoredByTheFit) {
    CBattleWall* wall = Wall(true);
    // One point at the box's left edge lands in column 0, and column 127 after mirroring.
    const CVector3 m = data->GetWallImageMinimumPosition();
    const SAvatarPoint p{m.x, m.y + 1.0f, 0.0f, 1.0f};
    wall->BuildScoringMap(&p, 1, nullptr, 0);
    const std::vector<int8_t>& map = wall->GetScoringMap();
    ASSERT_EQ(map.size(), 128u * 64u);
    const int row = static_cast<int>(1.0f / data->GetWallImageDimension().y * 64 + 0.5f);
    EXPECT_EQ(map[row * 128 + 127], 4);
    EXPECT_EQ(map[row * 128 + 0], 1);
    EXPECT_EQ(std::count(map.begin(), map.end(), 4), 1);

    // A body left of the middle fits its own mirrored silhouette badly; a centred one well.
    auto fitOf = [&](std::initializer_list<std::array<int, 4>> body) {
        CGameAvatar* a = Player(body);
        manager->SetPlayerOne(a);
        manager->SetPlayerTwo(nullptr);
        manager->Update(0.0f);
        wall->TakePicture();
        SShapeFitCounts counts;
        std::vector<uint8_t> grid;
        return wall->ComputeShapeFit(counts, grid, CWallBasedObject::kPlayersBoth);
    };
    const float centred = fitOf({{{140, 40, 180, 230}}});
    const float aside = fitOf({{{30, 40, 70, 230}}});
    EXPECT_GT(centred, 0.9f);
    EXPECT_LT(aside, 0.1f);
}

TEST_F(BattleWallTest, WallTextureColoursPitchAndGolden) {
    CBattleWall* wall = Wall(true);
    std::vector<uint8_t> image(1024 * 512, 0);
    // Bands of every cell value, and one value the table leaves black.
    const uint8_t values[] = {64, 128, 192, 254, 255, 7};
    for (int r = 0; r < 512; ++r)
        for (int i = 0; i < 6; ++i)
            for (int k = 100 + i * 40; k < 130 + i * 40; ++k) image[r * 1024 + k] = values[i];
    wall->FillWallTexture(image.data());
    CTexture* t = wall->GetWallTexture();
    t->LockSurface();
    const gfx::D3DLOCKED_RECT rect = t->GetLockedRect();
    ASSERT_NE(rect.pBits, nullptr);
    std::vector<uint32_t> pixels(1024 * 512);
    for (int r = 0; r < 512; ++r)
        std::memcpy(&pixels[r * 1024], static_cast<const uint8_t*>(rect.pBits) + r * rect.Pitch, 4096);
    t->UnlockSurface();
    auto texel = [&](int r, int k) { return pixels[r * 1024 + 1023 - k]; };   // mirrored
    EXPECT_EQ(texel(3, 512), data->GetRedWallColor().ToARGB());
    EXPECT_EQ(texel(3, 513), data->GetBlueWallColor().ToARGB());
    EXPECT_EQ(texel(3, 100), data->GetRedShapeColor().ToARGB());
    EXPECT_EQ(texel(3, 140), data->GetMiddleWallColor().ToARGB());
    EXPECT_EQ(texel(3, 180), data->GetBlueShapeColor().ToARGB());
    EXPECT_EQ(texel(3, 220), data->GetRedBorderColor().ToARGB());
    EXPECT_EQ(texel(3, 260), data->GetBlueBorderColor().ToARGB());
    EXPECT_EQ(texel(3, 300), 0u);
    ExpectMatchesGolden(pixels, 1024, 512, BRISKO_BATTLE_GOLDEN_DIR, "battle_wall_texture", 0);
}

TEST_F(BattleWallTest, WithoutGameDataThePictureLeavesTheTextureAlone) {
    CBattleWall* wall = Wall(false);
    wall->TakePicture();
    EXPECT_EQ(wall->GetShapeBoxMax(), CVector3(0, 0, 0));
    CTexture* t = wall->GetWallTexture();
    t->LockSurface();
    const auto* p = static_cast<const uint32_t*>(t->GetLockedRect().pBits);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0u);
    t->UnlockSurface();
}

TEST_F(BattleWallTest, ManagerSkipsFinishedWallsInListOrder) {
    auto* battles = Make<CBattleWallManager>();
    CBattleWall* a = Wall(false);
    CBattleWall* b = Wall(false);
    auto* plain = Make<CWallObject>();
    battles->AddWall(a);
    battles->AddWall(plain);
    battles->AddWall(b);
    ASSERT_EQ(battles->GetWalls().size(), 2u);
    EXPECT_EQ(battles->GetWalls()[0], a);
    b->SetFinished(true);
    battles->UpdateWalls(0.125f, 7.375f);   // d < 0: the flash starts
    EXPECT_TRUE(a->GetFlashStarted());
    EXPECT_FALSE(b->GetFlashStarted());
    battles->ClearWalls();
    EXPECT_TRUE(battles->GetWalls().empty());
}

// The flash walk hands its mode to ordinary and battle walls, nested ones included; each keeps
// it as the technique it applies when drawn, until the next flash.
TEST_F(BattleWallTest, FlashWalkGivesWallsAndBattleWallsItsMode) {
    auto* scene = Make<CSceneNode>();
    auto* holder = Make<CSceneNode>();
    auto* plain = Make<CWallObject>();
    CBattleWall* battle = Wall(false);
    scene->AddChild(battle);
    scene->AddChild(holder);
    holder->AddChild(plain);
    CFlashManager* flashes = clock->flashes;
    flashes->SetFirstScene(scene);
    for (int32_t mode : {FLASH_MODE_Red, FLASH_MODE_White, FLASH_MODE_Paused, FLASH_MODE_None}) {
        flashes->StartFlash(mode, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(plain->GetEffectTechnique(), mode);
        EXPECT_EQ(battle->GetEffectTechnique(), mode);
    }
    holder->RemoveChild(plain);
    scene->RemoveChild(holder);
    scene->RemoveChild(battle);
}

}  // namespace
}  // namespace test
}  // namespace brisko
