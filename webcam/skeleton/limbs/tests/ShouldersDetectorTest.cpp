// The shoulders detector: default shoulders, the shirt median and the steady-state correction.
#include <gtest/gtest.h>

#include "limbs/CShouldersDetector.h"
#include "tests/LimbTestFrames.h"

using namespace limbtest;

namespace {

std::pair<int, int> P(const CPoint& p)
{
    return {p.x, p.y};
}

std::shared_ptr<CHead> Head(float x, float y, float halfWidth = 24.0f, float halfHeight = 30.0f)
{
    auto head = std::make_shared<CHead>(1, 1);
    head->m_pos = CPointf(x, y);
    head->m_halfWidth = halfWidth;
    head->m_halfHeight = halfHeight;
    return head;
}

// A shirt block of columns 120..199, rows 130..200.
ImagePtr ShirtMap()
{
    std::vector<uint8_t> map = Flat(0);
    for (int r = 130; r <= 200; ++r) {
        std::fill(map.begin() + r * kQvgaWidth + 120, map.begin() + r * kQvgaWidth + 200, 255);
    }
    return Plane(map);
}

struct ShouldersRun {
    CShouldersDetector stage;
    ImagePtr shirt = ShirtMap();
    uint32_t id = 0;
    ShouldersRun() { EXPECT_EQ(stage.Init(), RC_OK); }
    std::pair<CPoint, CPoint> Run(std::shared_ptr<CHead> head, ESkeletonStateType state = STEADY, bool face = false,
                                  float angle = -9999.0f)
    {
        auto frame = Frame(++id, state);
        frame->m_head = std::move(head);
        frame->m_shirtMap = shirt;
        frame->m_faceDetected = face;
        frame->m_shirtAngle = angle;
        EXPECT_EQ(stage.ProcessFrame(frame), RC_OK);
        EXPECT_EQ(P(frame->m_leftShoulder), P(stage.Output().m_leftShoulder));
        return {frame->m_leftShoulder, frame->m_rightShoulder};
    }
};

} // namespace

TEST(ShouldersDetector, DefaultShouldersFromTheHead)
{
    const struct {
        bool children;
        float x, y, angle;
        CPoint left, right;
    } cases[] = {
        {false, 320, 180, -9999.0f, {137, 121}, {182, 121}},
        {true, 320, 180, -9999.0f, {141, 115}, {178, 115}},
        {false, 320, 180, 0.0f, {137, 121}, {182, 121}},
        {false, 4, 470, -9999.0f, {1, 239}, {24, 239}},   // corner: clamped
        {false, 636, 2, -9999.0f, {295, 32}, {319, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        ShouldersRun run;
        run.stage.SetChildrenMode(c.children);
        const auto [left, right] = run.Run(Head(c.x, c.y), CALIB, false, c.angle);
        EXPECT_EQ(P(left), P(c.left));
        EXPECT_EQ(P(right), P(c.right));
    }
    // A tilted shirt turns both shoulders the same way: the left one drops, the right one rises.
    ShouldersRun tilted;
    const auto [left, right] = tilted.Run(Head(320, 180), CALIB, false, 0.2f);
    EXPECT_GT(left.y, 121);
    EXPECT_LT(right.y, 121);
}

TEST(ShouldersDetector, ShirtMedianRow)
{
    ShouldersRun run;
    // Window below a head at (160, 90), half sizes 24, 30: rows 120..180, columns 124..196.
    EXPECT_EQ(run.stage.CalcShirtMedianY(*run.shirt, 160, 90, 24, 30), (130 + 180 + 1) / 2);
    const ImagePtr empty = Plane(Flat(0));
    EXPECT_EQ(run.stage.CalcShirtMedianY(*empty, 160, 90, 24, 30), 150);
    // Windows leaving the map stay on it.
    EXPECT_EQ(run.stage.CalcShirtMedianY(*empty, 160, 230, 24, 30), 239);
    EXPECT_EQ(run.stage.CalcShirtMedianY(*run.shirt, -60, 150, 24, 30), 209);
    EXPECT_EQ(run.stage.CalcShirtMedianY(*run.shirt, 400, -80, 24, 30), (0 + 60) / 2);
}

TEST(ShouldersDetector, NoCorrectionBeforeSteady)
{
    ShouldersRun run;
    run.Run(Head(320, 180), CALIB);
    const auto [left, right] = run.Run(Head(320, 220), CALIB);
    EXPECT_EQ(P(left), P(CPoint(137, 141)));
    EXPECT_EQ(run.stage.LastCorrectionFrameId(), -1);
    EXPECT_FLOAT_EQ(run.stage.ShoulderOffset(), 0.0f);
}

TEST(ShouldersDetector, CorrectionFollowsTheShirtAndStaysWithinItsLimits)
{
    // The head moves down 20 (10 at 320 x 240) while the shirt stays: the shoulders stay too.
    ShouldersRun run;
    auto first = run.Run(Head(320, 180));
    EXPECT_EQ(P(first.first), P(CPoint(137, 121)));
    EXPECT_EQ(run.stage.LastCorrectionFrameId(), 1);
    EXPECT_EQ(run.stage.PrevShirtMedianY(), run.stage.CalcShirtMedianY(*run.shirt, 160, 90, 24, 30));
    auto down = run.Run(Head(320, 200));
    EXPECT_EQ(P(down.first), P(CPoint(137, 121)));
    EXPECT_EQ(P(down.second), P(CPoint(182, 121)));
    EXPECT_FLOAT_EQ(run.stage.ShoulderOffset(), -10.0f);

    // A sideways jump of more than a quarter of the half width fades the offset without a step.
    auto jump = run.Run(Head(350, 200));
    EXPECT_FLOAT_EQ(run.stage.ShoulderOffset(), -8.0f);
    EXPECT_EQ(jump.first.y, 121);
    ShouldersRun faced;
    faced.Run(Head(320, 180));
    faced.Run(Head(320, 200));
    faced.Run(Head(350, 200), STEADY, true);
    EXPECT_FLOAT_EQ(faced.stage.ShoulderOffset(), -7.6f);

    // Down by 40: the step of -20 is cut at trunc(-0.5 w) = -12.
    ShouldersRun far;
    far.Run(Head(320, 180));
    auto cut = far.Run(Head(320, 220));
    EXPECT_FLOAT_EQ(far.stage.ShoulderOffset(), -12.0f);
    EXPECT_EQ(cut.first.y, 141 - 12);

    // Up by 20: the step of +10 is cut at trunc(0.25 w) = 6.
    ShouldersRun up;
    up.Run(Head(320, 180));
    auto raised = up.Run(Head(320, 160));
    EXPECT_FLOAT_EQ(up.stage.ShoulderOffset(), 6.0f);
    EXPECT_EQ(raised.first.y, 111 + 6);
}

TEST(ShouldersDetector, CorrectedShouldersStayOnTheMap)
{
    ShouldersRun run;
    run.Run(Head(320, 420));          // default rows clamp to 239
    run.Run(Head(320, 400));          // up: offset +6
    EXPECT_FLOAT_EQ(run.stage.ShoulderOffset(), 6.0f);
    // A sideways jump keeps the offset (faded) and would put the shoulders below the map.
    const auto [left, right] = run.Run(Head(360, 420));
    EXPECT_EQ(left.y, 239);
    EXPECT_EQ(right.y, 239);
}

TEST(ShouldersDetector, MissingHeadIsReportedAndCopiesOwnTheirHistogram)
{
    ShouldersRun run;
    auto frame = Frame(1);
    EXPECT_EQ(run.stage.ProcessFrame(frame), RC_MISSING_OBJECT);
    run.Run(Head(320, 180));
    CShouldersDetector copy(run.stage);
    EXPECT_EQ(copy.PrevShirtMedianY(), run.stage.PrevShirtMedianY());
    EXPECT_EQ(copy.CalcShirtMedianY(*run.shirt, 160, 90, 24, 30), run.stage.CalcShirtMedianY(*run.shirt, 160, 90, 24, 30));
    EXPECT_EQ(run.stage.Init(), RC_ALREADY_INITIALIZED);
    EXPECT_EQ(CShouldersDetector::kRegistryIndex, 12);
    EXPECT_EQ(run.stage.Description(), "CShouldersDetector");
}
