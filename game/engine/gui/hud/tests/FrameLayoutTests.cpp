// Layout of 2D frames: anchors, sizes and alignments in single-precision with truncation, the
// lazy layout, the user-interface root and the container sources.
#include <gtest/gtest.h>

#include <limits>

#include "brisko_hud_testing/HudTestSupport.h"
#include "hud/CSceneFrame2d.h"

namespace brisko::test {
namespace {

// Adds a parent of known rectangle to the fixture, so expected values can be worked out by hand
// from the parent's edges.
class FrameLayoutTest : public HudTest {
protected:
    // A frame under a parent frame whose rectangle is the given one.
    CSceneFrame2d* FrameIn(const CIntRect& parentRect) {
        // The parent has no parent of its own, so it is laid out in the viewport set by SetUp,
        // which starts at (0, 0). Its position is therefore its place on the screen.
        auto* parent = Make<CSceneFrame2d>();
        parent->SetPositionX(parentRect.left);
        parent->SetPositionY(parentRect.top);
        parent->SetWidth(parentRect.Width());
        parent->SetHeight(parentRect.Height());
        auto* frame = Make<CSceneFrame2d>();
        parent->AddChild(frame);
        return frame;
    }
};

// One row of inputs and the expected edges. The size is the fixed width plus a truncated share of
// the parent; the anchor is the parent's left plus a truncated share plus the position; alignment
// then moves the left edge back by nothing, half or all of the width. Right aligned at 100%: 20 +
// 200 - 5 = 215 is the right edge, and 215 - 40 = 175 the left.
struct LayoutCase {
    const char* name;
    CIntRect parent;
    int32_t positionX, width;
    float percentageX, percentageWidth;
    EFrame2dHorizontalAlignment alignment;
    int32_t left, right;
};

// The rows pin down truncation. A share of -33.3 becomes -33, so 50 - 33 = 17, where rounding down
// would give 16. Half of width 5 is 2, so centring on 10 starts at 8. For 801 centred, the anchor
// 400.5 becomes 400 and half the width is also 400, which gives 0.
TEST_F(FrameLayoutTest, HorizontalLayoutTable) {
    const LayoutCase cases[] = {
        {"default frame", {100, 50, 300, 250}, 0, 32, 0.0f, 0.0f, FRAME_2D_HORIZONTAL_ALIGNMENT_Left, 100, 132},
        {"801 centred", {0, 0, 801, 600}, 0, 0, 50.0f, 100.0f, FRAME_2D_HORIZONTAL_ALIGNMENT_Center, 0, 801},
        {"33.3% of 100 adds 33", {0, 0, 100, 100}, 0, 10, 0.0f, 33.3f, FRAME_2D_HORIZONTAL_ALIGNMENT_Left, 0, 43},
        {"negative product toward zero", {0, 0, 100, 100}, 0, 50, 0.0f, -33.3f, FRAME_2D_HORIZONTAL_ALIGNMENT_Left, 0,
         17},
        {"80% of 1000 is 799", {0, 0, 1000, 100}, 0, 0, 0.0f, 80.0f, FRAME_2D_HORIZONTAL_ALIGNMENT_Left, 0, 799},
        {"width 5 centred on 10", {0, 0, 100, 100}, 10, 5, 0.0f, 0.0f, FRAME_2D_HORIZONTAL_ALIGNMENT_Center, 8, 13},
        {"right aligned at 100%", {20, 0, 220, 100}, -5, 40, 100.0f, 0.0f, FRAME_2D_HORIZONTAL_ALIGNMENT_Right, 175,
         215},
        {"negative size contains nothing", {0, 0, 100, 100}, 0, -10, 0.0f, 0.0f, FRAME_2D_HORIZONTAL_ALIGNMENT_Left, 0,
         -10},
    };
    // A new parent and frame for each row, so no setting carries over from the row before.
    for (const LayoutCase& c : cases) {
        CSceneFrame2d* frame = FrameIn(c.parent);
        frame->SetPositionX(c.positionX);
        frame->SetWidth(c.width);
        frame->SetPercentageX(c.percentageX);
        frame->SetPercentageWidth(c.percentageWidth);
        frame->SetHorizontalAlignment(c.alignment);
        const CIntRect& r = frame->GetScreenRect();
        EXPECT_EQ(r.left, c.left) << c.name;
        EXPECT_EQ(r.right, c.right) << c.name;
    }
}

TEST_F(FrameLayoutTest, DefaultFrameUnderParentIsThirtyTwoSquareAtItsCorner) {
    CSceneFrame2d* frame = FrameIn({100, 50, 300, 250});
    EXPECT_EQ(frame->GetScreenRect(), CIntRect(100, 50, 132, 82));
}

TEST_F(FrameLayoutTest, AlignmentChangeWaitsForTheNextInvalidation) {
    CSceneFrame2d* frame = FrameIn({0, 0, 200, 200});
    frame->SetPositionX(100);
    EXPECT_EQ(frame->GetScreenRect().left, 100);
    // Unlike the position setter, this one leaves the frame clean, so the next read still returns
    // the stored left edge of 100.
    frame->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Right);
    EXPECT_FALSE(frame->IsTransformDirty());
    EXPECT_EQ(frame->GetScreenRect().left, 100);
    frame->GetParent()->InvalidateFrames2dLayout();
    // Laid out again, the right edge sits on the anchor: 100 less the default width of 32 is 68.
    EXPECT_EQ(frame->GetScreenRect().left, 68);
}

TEST_F(FrameLayoutTest, SettersInvalidateTheFrameAndItsChildren) {
    CSceneFrame2d* frame = FrameIn({0, 0, 200, 200});
    auto* child = Make<CSceneFrame2d>();
    frame->AddChild(child);
    // Reading the rectangle lays the child out and clears its dirty flag, so the flag seen below
    // must come from the move of its parent.
    EXPECT_EQ(child->GetScreenRect().left, 0);
    frame->SetPositionX(40);
    EXPECT_TRUE(child->IsTransformDirty());
    EXPECT_EQ(child->GetScreenRect().left, 40);
}

TEST_F(FrameLayoutTest, PickDistanceHitsInsideRightAndBottomExclusive) {
    // With the default size of 32 the frame covers 10 to 42 across and 20 to 52 down. 41.9 is
    // still inside, while 42 and 52 are already out.
    CSceneFrame2d* frame = FrameIn({10, 20, 100, 100});
    constexpr float kMiss = std::numeric_limits<float>::max();
    const struct {
        float x, y, expected;
    } cases[] = {{10, 20, 0}, {41.9f, 51.9f, 0}, {42, 30, kMiss}, {20, 52, kMiss}, {9.5f, 30, kMiss}};
    for (const auto& c : cases) EXPECT_EQ(frame->GetPickDistance2d(c.x, c.y, 0), c.expected) << c.x << "," << c.y;
}

TEST_F(FrameLayoutTest, UserInterfaceRootTakesTheCentredShareOfTheViewport) {
    const CIntRect viewport(0, 0, 1000, 600);
    SetRenderingViewport(&viewport);
    CHudManager::Get()->UserInterfaceWidthPercentage = 50;
    CSceneFrame2d* root = CSceneFrame2d::CreateUserInterfaceRoot();
    // Not made through Make, so it is listed by hand for TearDown to uninitialise.
    m_objects.push_back(root);
    EXPECT_EQ(root->GetScreenRect(), CIntRect(250, 0, 750, 600));
    CHudManager::Get()->UserInterfaceWidthPercentage = 80;
    // The percentage is a plain field of the manager, and writing it does not mark the root dirty.
    // Without this call the old rectangle would be read again.
    root->InvalidateTransform();
    // The left edge is the centre less half the width, truncated: 500 - 399 = 101, and 101 + 799 =
    // 900. A child at 100% then starts at that right edge.
    EXPECT_EQ(root->GetScreenRect(), CIntRect(101, 0, 900, 600)) << "80% of 1000 in single precision is 799";
    auto* child = Make<CSceneFrame2d>();
    root->AddChild(child);
    child->SetPercentageX(100.0f);
    EXPECT_EQ(child->GetScreenRect().left, 900);
}

TEST_F(FrameLayoutTest, RootLevelFrameFallsBackToTheFocusedViewportThenToNothing) {
    SetRenderingViewport(nullptr);
    const CIntRect focused(10, 10, 410, 310);
    SetFocusedViewport(&focused);
    auto* frame = Make<CSceneFrame2d>();
    frame->SetPercentageX(100.0f);
    // The focused viewport is 400 wide and starts at 10, so 100% lands on 410.
    EXPECT_EQ(frame->GetScreenRect().left, 410);
    SetFocusedViewport(nullptr);
    // Changing the viewport does not touch frames already laid out, so the frame has to be marked
    // dirty by hand.
    frame->InvalidateTransform();
    EXPECT_EQ(frame->GetScreenRect(), CIntRect(0, 0, 32, 32)) << "no source: an empty container";
}

TEST_F(FrameLayoutTest, MissingViewportSourcesAreNamed) {
    // Removes the sources altogether, which differs from sources that answer false: the layout
    // then warns by name.
    GetViewportSources() = ViewportSources{};
    auto* frame = Make<CSceneFrame2d>();
    // Called for its warnings; the rectangle itself is not looked at.
    frame->GetScreenRect();
    bool viewport = false, window = false;
    for (const std::string& w : Warnings()) {
        viewport |= w.find("CViewport is missing") != std::string::npos;
        window |= w.find("CViewportWindow is missing") != std::string::npos;
    }
    EXPECT_TRUE(viewport);
    EXPECT_TRUE(window);
}

TEST_F(FrameLayoutTest, HugeValuesSaturateInsteadOfWrapping) {
    CSceneFrame2d* frame = FrameIn({0, 0, 1000, 1000});
    frame->SetPercentageWidth(1e30f);
    frame->SetPercentageX(-1e30f);
    frame->SetWidth(std::numeric_limits<int32_t>::max());
    const CIntRect& r = frame->GetScreenRect();
    EXPECT_EQ(r.left, std::numeric_limits<int32_t>::min());
    // The right edge is the left plus the width: the 32-bit minimum plus the maximum is -1. A
    // wrapped width would give another number.
    EXPECT_EQ(r.right, -1) << "the width saturated at the 32-bit maximum";
}

TEST_F(FrameLayoutTest, EnumsAreStoredByShortName) {
    std::string text;
    // The converter reads the value through a pointer, so it gets a 32-bit integer and not the
    // enum constant.
    const int32_t center = FRAME_2D_VERTICAL_ALIGNMENT_Center;
    Frame2dVerticalAlignmentConverter().ToString(&center, text, 0);
    EXPECT_EQ(text, "Center");
    int32_t value = 0;
    EXPECT_TRUE(Frame2dHorizontalAlignmentConverter().FindValue("Right", value));
    EXPECT_EQ(value, 2);
}

}  // namespace
}  // namespace brisko::test
