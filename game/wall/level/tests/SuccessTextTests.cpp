// Success texts: the delay before a word appears, its place and scale, pairs per side, texts
// without an animation, replacement of the left text, and a delay of 0.
#include "brisko_wall_level_testing/LevelFixture.h"

namespace brisko {
namespace {

using test::LevelTest;

// The words are indexed by side, then by grade: 0 to 2 are Nice, Superb and Incredible on the
// left, 3 to 5 the same on the right. A word counts as shown while its parent is the level node,
// so the tests read GetParent rather than a flag.
class SuccessTextTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        node = Make<CSceneNode>();
        texts = Make<CSuccessTextManager>();
        texts->SetLevelNode(node);
        for (int i = 0; i < 6; ++i) {
            words[i] = Make<CFreeObject>();
            // Texts with a controller but no clip count as ended once shown.
            auto* controller = Make<CAnimationController>();
            words[i]->SetAnimationController(controller);
        }
        texts->SetNiceLeft(words[0]);
        texts->SetSuperbLeft(words[1]);
        texts->SetIncredibleLeft(words[2]);
        texts->SetNiceRight(words[3]);
        texts->SetSuperbRight(words[4]);
        texts->SetIncredibleRight(words[5]);
    }
    // The translation sits in the fourth row of the matrix.
    static CVector3 At(const CFreeObject* o) {
        const CMatrix& m = o->GetLocalMatrix();
        return CVector3(m.m[3][0], m.m[3][1], m.m[3][2]);
    }
    CSceneNode* node = nullptr;
    CSuccessTextManager* texts = nullptr;
    CFreeObject* words[6] = {};
};

TEST_F(SuccessTextTest, SingleTextAppearsAfterTheDelayAndLeavesWhenItsAnimationEnded) {
    texts->ShowText(SUCCESS_TEXT_Superb);
    EXPECT_EQ(texts->GetCurrentLeft(), words[1]);
    // Place and scale are set as soon as the text is chosen, before the delay has run and while
    // the word still has no parent.
    EXPECT_EQ(At(words[1]), CVector3(0.0f, 1.0f, 2.0f));
    EXPECT_FLOAT_EQ(words[1]->GetUniformScale(), 1.0f);
    texts->Update(0.25f);
    EXPECT_EQ(words[1]->GetParent(), nullptr);
    texts->Update(0.25f);   // delay over: attached, not updated
    EXPECT_EQ(words[1]->GetParent(), node);
    EXPECT_TRUE(texts->IsActive());
    texts->Update(0.1f);    // updated; its animation has ended
    EXPECT_EQ(words[1]->GetParent(), nullptr);
    EXPECT_FALSE(texts->IsActive());
}

TEST_F(SuccessTextTest, PairsSitLeftAndRightAtVersusScale) {
    words[5]->SetAnimationController(nullptr);   // stays until replaced
    texts->ShowTextsPerSide(SUCCESS_TEXT_Nice, SUCCESS_TEXT_Incredible);
    EXPECT_EQ(At(words[0]), CVector3(-1.5f, 1.0f, 2.0f));
    EXPECT_EQ(At(words[5]), CVector3(1.5f, 1.0f, 2.0f));
    EXPECT_FLOAT_EQ(words[0]->GetUniformScale(), 0.5f);
    EXPECT_FLOAT_EQ(words[5]->GetUniformScale(), 0.5f);
    texts->Update(0.5f);
    EXPECT_EQ(words[0]->GetParent(), node);
    EXPECT_EQ(words[5]->GetParent(), node);
    // Each side ends by itself: the left word's animation is over and it leaves, while the right
    // one has no controller that could end.
    texts->Update(0.1f);
    EXPECT_EQ(words[0]->GetParent(), nullptr);
    EXPECT_EQ(words[5]->GetParent(), node);   // no animation: stays shown
    // A single text replaces only the left one.
    texts->ShowText(SUCCESS_TEXT_Nice);
    EXPECT_EQ(texts->GetCurrentRight(), words[5]);
}

TEST_F(SuccessTextTest, NoTextTypesAndMissingNode) {
    texts->ShowTextsPerSide(SUCCESS_TEXT_None, SUCCESS_TEXT_None);
    // Even with no word on either side the manager is active for the whole delay and goes idle
    // only on the update after it, the same two stages as with a real text.
    EXPECT_TRUE(texts->IsActive());
    texts->Update(0.5f);
    EXPECT_TRUE(texts->IsActive());
    texts->Update(0.1f);
    EXPECT_FALSE(texts->IsActive());
    // A type outside the known texts does not make the manager active.
    texts->ShowText(7);
    EXPECT_FALSE(texts->IsActive());
    texts->SetLevelNode(nullptr);
    // Without a node to attach to, no word is even chosen as the current one.
    texts->ShowText(SUCCESS_TEXT_Nice);
    EXPECT_EQ(texts->GetCurrentLeft(), nullptr);
}

TEST_F(SuccessTextTest, ZeroDelayAttachesAtTheNextUpdate) {
    // A negative delay acts like 0. Attaching and ending still take one update each, and the
    // second one detaches the word, so the next pass starts from a clean state.
    for (float delay : {0.0f, -1.0f}) {
        texts->SetShowDelay(delay);
        texts->ShowText(SUCCESS_TEXT_Nice);
        texts->Update(0.016f);
        EXPECT_EQ(words[0]->GetParent(), node) << delay;
        texts->Update(0.016f);
        EXPECT_EQ(words[0]->GetParent(), nullptr) << delay;
    }
}

TEST_F(SuccessTextTest, LevelShowsTheGradeText) {
    grades[4]->SetSuccessTextType(SUCCESS_TEXT_Incredible);
    // The id has to be set before Start, which is when the level picks up its manager.
    texts->SetId("ID_SUCCESS_TEXT_MANAGER");
    CWallBasedObject* w = Wall(3.0f, 1.0f);
    Start();
    EXPECT_EQ(level->GetSuccessTextManager(), texts);
    Run(0.05f, 200, [&] { return w->GetScored(); });
    // The word is current from the moment the wall is scored, so the test need not wait for the
    // delay.
    EXPECT_EQ(texts->GetCurrentLeft(), words[2]);
}

}  // namespace
}  // namespace brisko
