/*
 * Checks that the grid matrix is the offset, counted in grid steps, followed by the origin, and
 * that the setters tell the listeners, once for each time a listener was added.
 */
#include <vector>

#include "SceneTestSupport.h"
#include "scene/CGridContext.h"

namespace brisko::test {
namespace {

struct Counter : IGridContextListener {
    int calls = 0;
    void OnGridContextChanged() override { ++calls; }
};

class GridContextTest : public SceneTest {};

TEST_F(GridContextTest, DefaultsAndGridMatrix) {
    auto* grid = New<CGridContext>();
    EXPECT_EQ(grid->GetGridStep(), CVector3(0.5f, 1.0f, 0.5f));
    EXPECT_EQ(grid->GetGridStepOffset(), CVector3(0, 0, 0));
    EXPECT_TRUE(grid->GetGridOrigin() == CMatrix::Identity());
    EXPECT_TRUE(grid->GetShowGrid());
    CMatrix m;
    EXPECT_TRUE(grid->ComputeGridMatrix(m) == CMatrix::Identity());

    grid->SetGridStepOffset(CVector3(2, 0, -1));
    CMatrix origin;
    origin.SetTranslation(CVector3(10, 0, 0));
    grid->SetGridOrigin(origin);
    // The offset (2, 0, -1) times the step (0.5, 1, 0.5) is (1, 0, -0.5), and the origin adds 10
    // on x.
    EXPECT_EQ(grid->ComputeGridMatrix(m).GetTranslation(), CVector3(11, 0, -0.5f));

    // Steps move in the grid's own frame, before the origin turns it.
    CMatrix turn;
    turn.SetRotationY(1.0f);
    grid->SetGridOrigin(turn);
    CMatrix steps;
    steps.SetTranslation(CVector3(1, 0, -0.5f));
    EXPECT_TRUE(grid->ComputeGridMatrix(m) == steps * turn);
}

TEST_F(GridContextTest, EverySetterNotifiesAndRemovalTakesTheFirstEntry) {
    auto* grid = New<CGridContext>();
    Counter a, b, never;
    grid->AddListener(&a);
    grid->AddListener(&b);
    grid->AddListener(&a);
    grid->SetGridStep(grid->GetGridStep());   // same value: still told
    grid->SetGridStepOffset(CVector3(1, 1, 1));
    grid->SetGridOrigin(CMatrix::Identity());
    grid->SetShowGrid(false);
    // Four setters ran and a was added twice, so it is told 4 * 2 = 8 times.
    EXPECT_EQ(a.calls, 8);
    EXPECT_EQ(b.calls, 4);

    // Removing a listener that was never added changes nothing.
    grid->RemoveListener(&never);
    EXPECT_EQ(grid->GetListeners().size(), 3u);
    grid->RemoveListener(&a);
    // From a, b, a the first entry goes, so a stays registered once.
    EXPECT_EQ(grid->GetListeners(), (std::vector<IGridContextListener*>{&b, &a}));
}

}  // namespace
}  // namespace brisko::test
