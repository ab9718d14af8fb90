// Tutorial timeline: strictly after a step's time, one step per call in array order, empty
// timelines and boards that are not linked yet.
#include <vector>

#include "brisko_wall_level_testing/LevelFixture.h"
#include "walllevel/CTutorial.h"

namespace brisko {
namespace {

// One object plays both boards and records the calls in order, so a test can compare the textures
// shown with the pauses asked for.
class CStandInBoards : public CBaseClass, public ITutorialBoard, public ITutorialLevelBoard {
    BRISKO_REFLECTED_CLASS(CStandInBoards, CBaseClass)
public:
    CStandInBoards() { BRISKO_CONSTRUCT_CLASS(); }
    void SetCurrentTutorialTexture(CTextureAsset* texture) override { shown.push_back(texture); }
    void PauseLevel(bool tutorial) override { pauses.push_back(tutorial); }
    std::vector<CTextureAsset*> shown;
    std::vector<bool> pauses;
};
BRISKO_IMPLEMENT_CLASS(CStandInBoards, CBaseClass, false)
void CStandInBoards::RegisterProperties(CClassInfo*) {}

class TutorialTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        boards = Make<CStandInBoards>();
        manager = Make<CTutorialManager>();
        manager->SetTutorialBoard(boards);
        manager->SetLevelBoard(boards);
    }
    // Appends a step and returns its texture, by which a test can recognise the step on the board.
    CTextureAsset* Step(float start) {
        auto* step = Make<CTutorialData>();
        auto* picture = Make<CTextureAsset>();
        step->SetStartTime(start);
        step->SetTexture(picture);
        manager->AddTutorialData(step);
        return picture;
    }
    // The step count after each time in turn.
    std::vector<int32_t> Walk(std::initializer_list<float> times) {
        std::vector<int32_t> steps;
        for (float t : times) {
            // Steps fire in array order, so the index of the next step is also the number fired so
            // far.
            manager->AdvanceSteps(t);
            steps.push_back(manager->GetNextStep());
        }
        return steps;
    }
    CStandInBoards* boards = nullptr;
    CTutorialManager* manager = nullptr;
};

TEST_F(TutorialTest, StepsFireStrictlyAfterTheirTime) {
    CTextureAsset* first = Step(2.0f);
    CTextureAsset* second = Step(5.0f);
    // A time equal to the start does not fire: 2.0 leaves the count at 0 and 2.1 raises it to 1.
    // After the last step, 9.0 leaves it at 2.
    EXPECT_EQ(Walk({1.9f, 2.0f, 2.1f, 4.0f, 5.0f, 5.1f, 9.0f}), (std::vector<int32_t>{0, 0, 1, 1, 1, 2, 2}));
    EXPECT_EQ(boards->shown, (std::vector<CTextureAsset*>{first, second}));
    EXPECT_EQ(boards->pauses, (std::vector<bool>{true, true}));
}

TEST_F(TutorialTest, StepsKeepArrayOrderOneAtATime) {
    Step(5.0f);
    Step(3.0f);
    // At 4.0 the step for 3.0 is due but waits behind the one for 5.0. At 5.5 both are due, yet
    // one call fires only the first, and the second follows at 5.6.
    EXPECT_EQ(Walk({4.0f, 5.5f, 5.6f}), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(TutorialTest, EmptyTimelineAndMissingBoardsDoNotAdvance) {
    EXPECT_EQ(Walk({100.0f}), (std::vector<int32_t>{0}));
    Step(1.0f);
    manager->SetLevelBoard(nullptr);
    // Both times are past the step's start of 1.0, but without the level board the step is held
    // back, not skipped.
    EXPECT_EQ(Walk({2.0f, 3.0f}), (std::vector<int32_t>{0, 0}));
    manager->SetLevelBoard(boards);
    // The same time fires the step once the board is linked again.
    EXPECT_EQ(Walk({3.0f}), (std::vector<int32_t>{1}));
    // The blocked calls are not made up for later: the step pauses the level once.
    EXPECT_TRUE(boards->pauses.size() == 1u);
}

}  // namespace
}  // namespace brisko
