// The avatar manager with stand-in scores, texts, level and depth-map visuals: sides with their
// dead band, crediting (Coop shares the left score), hidden visuals, and calls before the scores
// exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ReportingHooks.h"
#include "wall/CAvatarManager.h"
#include "wall/WallClasses.h"

namespace brisko {
namespace {

// Keeps the two kinds of credit in separate sums, so a test can tell which of the two calls the
// manager made.
class CTestScoreRecord : public CBaseClass, public IWallPlayerScore {
    BRISKO_REFLECTED_CLASS(CTestScoreRecord, CBaseClass)
public:
    CTestScoreRecord() { BRISKO_CONSTRUCT_CLASS(); }
    void AddScorePoints(int32_t points) override { scorePoints += points; }
    void AddCategoryPoints(int32_t points, int32_t category) override {
        categories.push_back(category);
        categoryPoints += points;
    }
    int32_t scorePoints = 0;
    int32_t categoryPoints = 0;
    std::vector<int32_t> categories;
};
BRISKO_IMPLEMENT_CLASS(CTestScoreRecord, CBaseClass, false)
void CTestScoreRecord::RegisterProperties(CClassInfo*) {}

class CTestScoreText : public CBaseClass, public IWallScoreText {
    BRISKO_REFLECTED_CLASS(CTestScoreText, CBaseClass)
public:
    CTestScoreText() { BRISKO_CONSTRUCT_CLASS(); }
    // Sums the frame times, so a test sees both that the text was updated and with how much time.
    void UpdateText(float elapsed) override { updated += elapsed; }
    // Logs the points of the call and ignores the position. A call with 0 points still adds an
    // entry, which sets it apart from no call at all.
    void ShowPoints(const CVector3&, int32_t points) override { shown.push_back(points); }
    float updated = 0.0f;
    std::vector<int32_t> shown;
};
BRISKO_IMPLEMENT_CLASS(CTestScoreText, CBaseClass, false)
void CTestScoreText::RegisterProperties(CClassInfo*) {}

class CTestLevelState : public CBaseClass, public IWallLevel {
    BRISKO_REFLECTED_CLASS(CTestLevelState, CBaseClass)
public:
    CTestLevelState() { BRISKO_CONSTRUCT_CLASS(); }
    int32_t GetLevelGameType() const override { return gameType; }
    CShaderGroup* GetDebrisShaderGroup() const override { return nullptr; }
    // Open to change in the middle of a test: the crediting test switches it between calls on the
    // same manager.
    int32_t gameType = kLevelGameSingle;
};
BRISKO_IMPLEMENT_CLASS(CTestLevelState, CBaseClass, false)
void CTestLevelState::RegisterProperties(CClassInfo*) {}

// Derives from the scene node because the manager shows and hides the visual through the node's
// hidden flag.
class CTestDepthPicture : public CSceneNode, public IWallDepthMapVisual {
    BRISKO_REFLECTED_CLASS(CTestDepthPicture, CSceneNode)
public:
    CTestDepthPicture() { BRISKO_CONSTRUCT_CLASS(); }
    void RefreshFromAvatar(CGameAvatar* avatar) override { refreshedFrom = avatar; }
    CGameAvatar* refreshedFrom = nullptr;
};
BRISKO_IMPLEMENT_CLASS(CTestDepthPicture, CSceneNode, false)
void CTestDepthPicture::RegisterProperties(CClassInfo*) {}

// At file scope so that the hook, a lambda without captures, can reach it.
std::vector<std::string> g_warnings;

class AvatarManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterWallClasses();
        m_savedHook = WarningHook;
        g_warnings.clear();
        // Installed before the manager is fetched and initialised; a later hook would miss the
        // warning about the score class that the first test looks for.
        WarningHook = [](const char* text) { g_warnings.emplace_back(text); };
        manager = CAvatarManager::GetInstance();
        ASSERT_EQ(manager->Initialize(), kOk);
        one = Make<CGameAvatar>();
        two = Make<CGameAvatar>();
        leftText = Make<CTestScoreText>();
        rightText = Make<CTestScoreText>();
        level = Make<CTestLevelState>();
    }
    void TearDown() override {
        // A test's tracker may be a local that is gone by now, so its registration is dropped
        // before the manager and the avatars are taken down.
        ResetWallTracking();
        // The manager goes before the avatars, texts and level it points to.
        manager->Uninitialize();
        for (CBaseClass* o : m_objects) o->Uninitialize();
        // Restored last, so warnings raised during the clean-up still land in g_warnings.
        WarningHook = m_savedHook;
    }
    template <typename T>
    T* Make() {
        auto* o = static_cast<T*>(T::CreateInstance());
        o->Initialize();
        m_objects.push_back(o);
        return o;
    }
    // The manager owns its scores and uninitialises them.
    void WireScores() {
        // Not made with Make, whose list would uninitialise the scores a second time in TearDown.
        left = static_cast<CTestScoreRecord*>(CTestScoreRecord::CreateInstance());
        right = static_cast<CTestScoreRecord*>(CTestScoreRecord::CreateInstance());
        left->Initialize();
        right->Initialize();
        manager->SetLeftScore(left);
        manager->SetRightScore(right);
        manager->SetLeftText(leftText);
        manager->SetRightText(rightText);
        manager->SetLevel(level);
    }
    // Gives an avatar points and a mass centre.
    static void Body(CGameAvatar* a, float x) {
        // Any full mask with more than one row and column gives points. The centre is set after
        // the mask, so that the mask update cannot replace the x asked for.
        std::vector<uint8_t> mask(16 * 16, 255);
        a->UpdateFromMask({mask.data(), 16, 16});
        a->SetMassCenter(CVector3(x, 0.8f, 0.0f));
    }

    CAvatarManager* manager = nullptr;
    CGameAvatar* one = nullptr;
    CGameAvatar* two = nullptr;
    CTestScoreRecord* left = nullptr;
    CTestScoreRecord* right = nullptr;
    CTestScoreText* leftText = nullptr;
    CTestScoreText* rightText = nullptr;
    CTestLevelState* level = nullptr;
    std::vector<CBaseClass*> m_objects;
    ReportHook m_savedHook = nullptr;
};

TEST_F(AvatarManagerTest, MissingScoreClassWarnsAndCreditingDoesNothing) {
    // The warning dates from SetUp, which clears the list just before it installs the hook.
    ASSERT_FALSE(g_warnings.empty());
    EXPECT_NE(g_warnings[0].find("CPlayerScore"), std::string::npos);
    manager->SetLeftText(leftText);
    manager->SetPlayerOne(one);
    manager->Update(0.1f);
    manager->AddPoints(100.0f, one, 1, CVector3());
    // The text is linked but no score stands behind it, so neither way of crediting may show
    // points.
    manager->AddScore(50, leftText);
    EXPECT_TRUE(leftText->shown.empty());
}

TEST_F(AvatarManagerTest, OnlyPlayerOneTakesBothSidesAndScoresLeft) {
    WireScores();
    manager->SetPlayerOne(one);
    manager->Update(0.25f);
    // Without a second player, player one stands on both sides. Points then have two possible
    // homes, and the left one is expected.
    EXPECT_EQ(manager->GetLeftAvatar(), one);
    EXPECT_EQ(manager->GetRightAvatar(), one);
    manager->AddPoints(100.0f, one, 1, CVector3());
    EXPECT_EQ(left->categoryPoints, 100);
    EXPECT_EQ(leftText->shown, std::vector<int32_t>{100});
    EXPECT_FLOAT_EQ(leftText->updated, 0.25f);
    // The right text gets its frame time too, although nobody scored there.
    EXPECT_FLOAT_EQ(rightText->updated, 0.25f);
}

TEST_F(AvatarManagerTest, CreditingByGameTypeAndFractionalPoints) {
    WireScores();
    manager->SetPlayerOne(one);
    manager->SetPlayerTwo(two);
    // The table below needs player two on the right: the points then go to the right score by
    // side, and to the left one by the Coop rule alone.
    ASSERT_EQ(manager->GetRightAvatar(), two);
    const struct {
        int32_t gameType;
        bool toLeft;
    } cases[] = {{kLevelGameSingle, false}, {kLevelGameVersus, false}, {kLevelGameCoop, true}};
    for (const auto& c : cases) {
        level->gameType = c.gameType;
        // Both sums restart, so that each row sees its own 250 points and not those of the row
        // before.
        left->categoryPoints = right->categoryPoints = 0;
        manager->AddPoints(250.0f, two, 2, CVector3());
        // In the Coop row toLeft is true, so left must hold 250 and right 0; the other two rows
        // expect the reverse.
        EXPECT_EQ((c.toLeft ? left : right)->categoryPoints, 250) << c.gameType;
        EXPECT_EQ((c.toLeft ? right : left)->categoryPoints, 0) << c.gameType;
    }
    level->gameType = kLevelGameSingle;
    rightText->shown.clear();
    // Fractions are cut, not rounded: 0.9 becomes 0 and is still shown. The -1 below is refused,
    // so the list stays at one entry.
    manager->AddPoints(0.9f, two, 1, CVector3());
    EXPECT_EQ(rightText->shown, std::vector<int32_t>{0});
    manager->AddPoints(-1.0f, two, 1, CVector3());
    EXPECT_EQ(rightText->shown.size(), 1u);
    // AddScore takes its side from the text passed in, not from an avatar, and credits the plain
    // score: 40 to the left, 7 to the right.
    manager->AddScore(40, leftText);
    manager->AddScore(7, rightText);
    EXPECT_EQ(left->scorePoints, 40);
    EXPECT_EQ(right->scorePoints, 7);
}

TEST_F(AvatarManagerTest, SidesSwapOnlyPastTheDeadBand) {
    manager->SetPlayerOne(one);
    manager->SetPlayerTwo(two);
    const struct {
        float a, b;
        CGameAvatar* expectedRight;
    } cases[] = {
        {0.0f, 0.1f, nullptr},     // 0.1 apart: stays (two right)
        {0.3f, 0.05f, nullptr},    // 0.25 apart, wrong order: swaps
        {0.3f, 0.05f, nullptr},    // and stays swapped
        {0.0f, 0.1f, nullptr},     // inside the band again: no change
    };
    // The right avatar after each step. The steps share one manager, so the results build on each
    // other: in the last one, two stands 0.1 to the right of one, yet one keeps the right side it
    // took in the second step.
    CGameAvatar* expected[] = {two, one, one, one};
    for (size_t i = 0; i < 4; ++i) {
        Body(one, cases[i].a);
        Body(two, cases[i].b);
        manager->Update(0.0f);
        EXPECT_EQ(manager->GetRightAvatar(), expected[i]) << i;
        // With two players the sides must not end up with the same avatar, whatever the swap did.
        EXPECT_NE(manager->GetLeftAvatar(), manager->GetRightAvatar());
    }
    // Neither with points: nothing changes.
    one->UpdateFromMask({});
    auto* p1 = manager->GetRightAvatar();
    std::vector<uint8_t> empty(16 * 16, 0);
    // A mask of zeros gives no points, unlike the full masks from Body, so there is nothing left
    // to compare the sides by.
    one->UpdateFromMask({empty.data(), 16, 16});
    two->UpdateFromMask({empty.data(), 16, 16});
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetRightAvatar(), p1);
    // Only player two with points, left of -0.2: player two goes left.
    Body(two, -0.5f);
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetLeftAvatar(), two);
    EXPECT_EQ(manager->GetRightAvatar(), one);
}

TEST_F(AvatarManagerTest, EmptyPointSetHidesTheSideVisualInTheSameFrame) {
    auto* leftPicture = Make<CTestDepthPicture>();
    auto* rightPicture = Make<CTestDepthPicture>();
    manager->SetVisualAvatarDepthMapLeft(leftPicture);
    manager->SetVisualAvatarDepthMapRight(rightPicture);
    manager->SetPlayerOne(one);
    manager->SetPlayerTwo(two);
    std::vector<uint8_t> body(16 * 16, 255), empty(16 * 16, 0);
    // The tracker holds the address of this pointer, so pointing it at the other mask changes what
    // the next frame sees without registering the tracker again.
    const std::vector<uint8_t>* current = &body;
    // A webcam tracker whose game mask is the current one.
    struct CurrentMaskTracker : CWebcamTrackerOff {
        const std::vector<uint8_t>* const* current = nullptr;
        bool Exists() const override { return true; }
        const uint8_t* GameMask(int32_t& w, int32_t& h) const override {
            // The size must match the 16 * 16 buffers above, as the caller gets a bare pointer
            // with no length.
            w = h = 16;
            return (*current)->data();
        }
    } tracker;
    tracker.current = &current;
    // The tracker is a local and must stay registered through both updates; TearDown removes it.
    SetWebcamTracker(&tracker);
    manager->Update(0.0f);
    EXPECT_FALSE(leftPicture->IsHidden());
    // With both players set and no swap yet, one is on the left and two on the right, and each
    // picture is refreshed from its own side's avatar.
    EXPECT_EQ(leftPicture->refreshedFrom, one);
    EXPECT_EQ(rightPicture->refreshedFrom, two);
    current = &empty;
    // A single update has to read the empty mask and hide the pictures. Deciding on the points of
    // the frame before would leave them visible for one frame more.
    manager->Update(0.0f);
    EXPECT_TRUE(leftPicture->IsHidden());
    EXPECT_TRUE(rightPicture->IsHidden());
}

}  // namespace
}  // namespace brisko
