// The score visuals: the passed-wall overlay's fade and its mistake pixels (losing categories
// only), its texture size, the short-wall preview's fade and quad, and the debug image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "brisko_wall_avatar_testing/AvatarVisualFixture.h"
#include "core/PropertyRegistration.h"
#include "wallobjects/WallObjectClasses.h"
#include "wallscore/CPassedWallScoreVisualization.h"
#include "wallscore/CShortWallScoreVisualization.h"
#include "wallscore/ScoreVisualClasses.h"

namespace brisko {

// A wall with a given box and category map.
class CTestBoxWall : public CWallBasedObject {
    // Both the box and the category map are public members, so a test can reshape the wall after
    // it is made and pass the same object to a visual again.
    BRISKO_REFLECTED_CLASS(CTestBoxWall, CWallBasedObject)
public:
    CTestBoxWall() { BRISKO_CONSTRUCT_CLASS(); }
    // The map pointer refers to the wall's own member, so it holds only while the wall lives. An
    // empty map makes the call return false, which is how a test gets a wall without a shape.
    bool GetShapeMap(const std::vector<int8_t>*& m) const override {
        m = &map;
        return !map.empty();
    }
    CVector3 GetShapeBoxMin() const override { return boxMin; }
    CVector3 GetShapeBoxMax() const override { return boxMax; }
    float GetShapeValue() const override { return value; }
    std::vector<int8_t> map;
    // The box is 3 wide and 2.5 high, with its base at y = 0. The quad test expects these corners,
    // so changing the defaults changes its numbers.
    CVector3 boxMin{-1.5f, 0.0f, 0.0f}, boxMax{1.5f, 2.5f, 0.0f};
    float value = 0.0f;
};
BRISKO_IMPLEMENT_CLASS(CTestBoxWall, CWallBasedObject, false)
void CTestBoxWall::RegisterProperties(CClassInfo*) {}

namespace test {
namespace {

class ScoreVisualTest : public AvatarVisualFixture {
protected:
    // The classes are registered before a test body makes objects of them. CTestBoxWall is defined
    // here and is in neither shared table, so it gets a table of its own.
    void SetUp() override {
        AvatarVisualFixture::SetUp();
        RegisterWallObjectClasses();
        RegisterScoreVisualClasses();
        static const ClassInfoGetter extra[] = {&CTestBoxWall::GetClassInfo};
        RegisterClassTable(extra, 1);
    }
    // All 128 * 64 = 8192 cells get the same category, so a result depends on the category alone
    // and not on where the body lies over the wall.
    CTestBoxWall* BoxWall(int8_t category) {
        auto* w = Make<CTestBoxWall>();
        w->Initialize();
        w->map.assign(128 * 64, category);
        return w;
    }
};

// The arguments give a fall from 1 to 0.35 within 0.5, then to 0 within another 1.5. The first
// part is quadratic: at 0.25 half the time is left, so 0.35 + 0.65 * 0.5 * 0.5 = 0.5125. The
// second is linear: at 1.25 half is left, so 0.35 * 0.5 = 0.175. Times before 0 stay fully opaque,
// and from 2.0 on the overlay is hidden.
TEST(PassedWallOpacity, FastThenSlowFade) {
    const struct {
        float e, opacity;
        bool hidden;
    } cases[] = {{-0.5f, 1.0f, false}, {0.0f, 1.0f, false}, {0.25f, 0.5125f, false}, {0.5f, 0.35f, false},
                 {1.25f, 0.175f, false}, {2.0f, 0.0f, true}, {3.0f, 0.0f, true}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the function leaves
        // its output argument unwritten.
        bool hidden = !c.hidden;
        EXPECT_NEAR(PassedWallOpacity(c.e, 0.5f, 0.35f, 1.5f, hidden), c.opacity, 1e-6f) << c.e;
        EXPECT_EQ(hidden, c.hidden) << c.e;
    }
}

TEST_F(ScoreVisualTest, MistakesOnlyOnLosingCategories) {
    Body(320, 240, 140, 40, 180, 230);
    auto* depth = Make<CVisualAvatarDepthMap>();
    depth->Initialize();
    auto* visual = Make<CPassedWallScoreVisualization>();
    ASSERT_EQ(visual->Initialize(), kOk);
    visual->SetVisualAvatarDepthMap(depth);
    // Without tracked points no category could mark anything, and the zero counts expected below
    // would prove nothing.
    ASSERT_GT(avatar->GetPlayerPointCount(), 0);
    for (int8_t category = 0; category <= 4; ++category) {
        CTestBoxWall* wall = BoxWall(category);
        // A new mask for each category, since marks left by category 0 or 1 would otherwise be
        // counted for the later ones.
        std::vector<uint8_t> hits(320 * 240, 0);
        visual->MarkMistakePixels(wall, hits, 320, 240, avatar);
        const auto marked = std::count(hits.begin(), hits.end(), 1);
        // Categories 0 and 1 are the losing ones; 2, 3 and 4 must leave the mask untouched even
        // though the body covers them.
        if (category < 2) {
            EXPECT_GT(marked, 0) << int(category);
        } else {
            EXPECT_EQ(marked, 0) << int(category);
        }
    }
    // A wall without a map leaves the mask alone.
    CTestBoxWall* empty = BoxWall(0);
    empty->map.clear();
    std::vector<uint8_t> hits(320 * 240, 0);
    visual->MarkMistakePixels(empty, hits, 320, 240, avatar);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), 0);
}

TEST_F(ScoreVisualTest, MistakesShowOnlyWhereTheLastWallsGradeAsksForThem) {
    auto* depth = Make<CVisualAvatarDepthMap>();
    depth->Initialize();
    auto* grades = Make<CGameData>();
    // The last fill is 0 until a wall is scored: the lowest grade decides.
    auto* lowest = Make<CCompletionData>();
    auto* highest = Make<CCompletionData>();
    grades->SetCompletionLowerData(lowest);
    grades->SetCompletionHighData(highest);
    // The level is made through its factory and not through Make, and this test deletes it itself
    // at the end.
    auto* level = static_cast<CLevel*>(CLevel::CreateInstance());
    level->SetGameData(grades);
    auto* visual = Make<CPassedWallScoreVisualization>();
    visual->SetLevel(level);
    visual->SetVisualAvatarDepthMap(depth);
    const struct {
        // The first two rows show that only the lowest grade counts here. In the third both grades
        // ask for mistakes, but without a depth map there is still nothing to show.
        bool lowestShows, highestShows, hasDepthMap, shown;
    } cases[] = {{true, false, true, true}, {false, true, true, false}, {true, true, false, false}};
    for (const auto& c : cases) {
        lowest->SetShowShapeMistakes(c.lowestShows);
        highest->SetShowShapeMistakes(c.highestShows);
        visual->SetVisualAvatarDepthMap(c.hasDepthMap ? depth : nullptr);
        EXPECT_EQ(visual->ShouldShowMistakes(), c.shown) << c.lowestShows << c.highestShows << c.hasDepthMap;
    }
    level->SetGameData(nullptr);
    EXPECT_FALSE(visual->ShouldShowMistakes()) << "no grades, no mistakes";
    // The visual's link is cleared before the level is deleted, so the visual does not keep a
    // pointer to a dead object.
    visual->SetLevel(nullptr);
    delete level;
}

TEST_F(ScoreVisualTest, MistakeTextureSizeAndNoTracker) {
    Body(320, 240, 140, 40, 180, 230);
    auto* depth = Make<CVisualAvatarDepthMap>();
    depth->Initialize();
    auto* visual = Make<CPassedWallScoreVisualization>();
    visual->Initialize();
    visual->SetVisualAvatarDepthMap(depth);
    CTestBoxWall* wall = BoxWall(1);
    // The update must succeed before the texture is read, because the checks below use the texture
    // pointer directly.
    ASSERT_TRUE(visual->UpdateMistakeTexture(wall));
    ASSERT_NE(visual->GetMistakeTexture(), nullptr);
    EXPECT_EQ(visual->GetMistakeTexture()->GetWidth(), 2048);
    EXPECT_EQ(visual->GetMistakeTexture()->GetHeight(), 1024);
    EXPECT_EQ(visual->GetMistakeTexture()->GetFormat(), TEXTURE_FORMAT_A8);
    // The body's texels are marked, four times enlarged from the crop's corner, shifted by one.
    CTexture* t = visual->GetMistakeTexture();
    t->LockSurface();
    const auto* texels = static_cast<const uint8_t*>(t->GetLockedRect().pBits);
    const int pitch = t->GetLockedRect().Pitch;
    ASSERT_NE(texels, nullptr);
    // Crop pixel (20, 100) lands at row 4 * 100 = 400 and column 4 * 20 + 1 = 81. A8 has one byte
    // per texel, so the column is also the byte offset. Rows are stepped by the pitch, which may
    // be larger than the width.
    EXPECT_EQ(texels[4 * 100 * pitch + 4 * 20 + 1], 255);
    t->UnlockSurface();

    // A second visual is needed here because the first one already holds a texture. With no
    // tracker the update must report failure and create none.
    SetWebcamTracker(nullptr);
    auto* blind = Make<CPassedWallScoreVisualization>();
    blind->Initialize();
    blind->SetVisualAvatarDepthMap(depth);
    EXPECT_FALSE(blind->UpdateMistakeTexture(wall));
    EXPECT_EQ(blind->GetMistakeTexture(), nullptr);
}

// The fade starts at 30 and is 10 long, so it ends at 20. At 25 half of it is left, giving 128 * 5
// / 10 = 64; beyond either end the value is clamped to 128 or 0.
TEST(ShortWallAlpha, FadesBetweenThirtyAndTwenty) {
    const std::pair<float, int32_t> cases[] = {{40.0f, 128}, {30.0f, 128}, {25.0f, 64}, {20.0f, 0}, {10.0f, 0}};
    for (const auto& [z, alpha] : cases) EXPECT_EQ(ShortWallAlpha(z, 128, 30.0f, 10.0f), alpha) << z;
}

TEST_F(ScoreVisualTest, ShortWallHiddenBelowTheFadeAndQuadOverTheBox) {
    auto* visual = Make<CShortWallScoreVisualization>();
    ASSERT_EQ(visual->Initialize(), kOk);
    ASSERT_NE(visual->GetFrontTexture(), nullptr);
    EXPECT_EQ(visual->GetFrontTexture()->GetWidth(), 512);
    EXPECT_EQ(visual->GetFrontTexture()->GetHeight(), 256);
    EXPECT_EQ(visual->GetWorkBufferSize(), 32768u);
    CTestBoxWall* wall = BoxWall(4);
    // At exactly 20 the preview still counts as visible, although the fade has reached alpha 0
    // there; just below it is hidden. The last case leaves the wall at z = 19.99, which the quad
    // check further down relies on.
    for (const auto& [z, hidden] : {std::pair{25.0f, false}, std::pair{20.0f, false}, std::pair{19.99f, true}}) {
        CMatrix at = CMatrix::Identity();
        at.SetTranslation(CVector3(0.0f, 0.0f, z));
        wall->SetLocalMatrix(at);
        // Taken before the update, because the comparison below needs the texture that was in
        // front until then.
        CTexture* before = visual->GetFrontTexture();
        visual->UpdateScoreTexture(wall);
        EXPECT_EQ(visual->IsHiddenPreview(), hidden) << z;
        if (!hidden) {
            EXPECT_NE(visual->GetFrontTexture(), before) << z;   // front and back alternate
        }
    }
    visual->UpdateWallQuad(wall);
    CVertexBuffer* vb = visual->GetSpriteVertexBuffer();
    ASSERT_EQ(vb->Lock(), 0);
    const auto* q = static_cast<const SSpriteVertex*>(vb->GetLockedData());
    EXPECT_FLOAT_EQ(q[0].x, -1.5f);
    EXPECT_FLOAT_EQ(q[0].y, 2.5f);
    EXPECT_FLOAT_EQ(q[2].x, 1.5f);
    EXPECT_FLOAT_EQ(q[2].y, 0.0f);
    // The quad sits 0.05 below the wall's own z, so it does not coincide with the wall's plane.
    EXPECT_FLOAT_EQ(q[2].z, 19.99f - 0.05f);
    EXPECT_EQ(q[0].v, 1.0f);
    EXPECT_EQ(q[2].v, 0.0f);
    EXPECT_EQ(q[4].u, 0.0f);
    vb->Unlock();
    // A box without height: no division by 0.
    wall->boxMax.y = 0.0f;
    // With a height of 0, dividing by it would give an infinity or a NaN, and neither compares
    // equal to the 0 expected for v.
    wall->value = -1.0f;
    visual->UpdateWallQuad(wall);
    ASSERT_EQ(vb->Lock(), 0);
    EXPECT_EQ(static_cast<const SSpriteVertex*>(vb->GetLockedData())[2].v, 0.0f);
    vb->Unlock();
}

TEST_F(ScoreVisualTest, DebugImageKeepsItsOwnTexture) {
    auto* text = Make<CHudText>();
    text->Initialize();
    auto* visual = Make<CShortWallScoreDebugVisualization>();
    ASSERT_EQ(visual->Initialize(), kOk);
    visual->SetHelpText(text);
    CTestBoxWall* wall = BoxWall(0);   // lowest and highest category both 0: grey level 0, no division by 0
    visual->UpdateScoreTexture(wall);
    CTexture* t = visual->GetDebugTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetWidth(), 128);
    EXPECT_EQ(t->GetHeight(), 64);
    EXPECT_EQ(t->GetFormat(), TEXTURE_FORMAT_A8R8G8B8);
    // The debug class has a colour texture with one texel per map cell, while the front texture it
    // shares with the plain preview must stay A8.
    EXPECT_EQ(visual->GetFrontTexture()->GetFormat(), TEXTURE_FORMAT_A8);
    SShapeFitCounts counts;
    std::vector<uint8_t> grid;
    char expected[32];
    // The expected text is built from the wall's own fit, so the test checks how the value is
    // shown and not the value itself. A fit of 0.5 would read 50.00%.
    std::snprintf(expected, sizeof expected, "%3.2f%%",
                  static_cast<double>(wall->ComputeShapeFit(counts, grid, CWallBasedObject::kPlayersBoth) * 100.0f));
    EXPECT_EQ(text->GetText(), expected);
    t->LockSurface();
    const auto* p = static_cast<const uint32_t*>(t->GetLockedRect().pBits);
    ASSERT_NE(p, nullptr);
    // Grey level 0 gives black, and the alpha stays at 0.75, so the cell is dark but not fully
    // opaque.
    EXPECT_EQ(p[0], CColor(0.0f, 0.0f, 0.0f, 0.75f).ToARGB());
    t->UnlockSurface();
}

}  // namespace
}  // namespace test
}  // namespace brisko
