// The editor grid: line counts and positions from its extents and steps, the refused layouts,
// and rebuilding only after a change.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CObjectRegistry.h"
#include "core/ClassRegistration.h"
#include "editortools/CGrid.h"
#include "render/CRenderer.h"
#include "render/CVertexBuffer.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/RenderMeshClasses.h"

namespace brisko::test {
namespace {

// Two consecutive vertices make one line, so a size or an index into the result is twice the line
// number. Each call starts from an empty vector.
std::vector<CGridVertex> Lines(const CGridLayout& layout) {
    std::vector<CGridVertex> v;
    BuildGridLines(layout, v);
    return v;
}

// Exact comparison: it holds for colours copied unchanged from the layout, not for ones that went
// through rounding.
bool Same(const CColor& a, const CColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(GridLines, DefaultGridIsTwentyStepLinesPerAxisAndTwoBlackOriginLines) {
    const CGridLayout layout;
    const std::vector<CGridVertex> v = Lines(layout);
    // 20 lines of constant x, 20 of constant z and 2 origin lines, with 2 vertices each: 2 * 42 =
    // 84.
    ASSERT_EQ(v.size(), 84u);
    // Zero is missing because the lines through the origin are held back to the end of the buffer,
    // after the step lines of both axes.
    const float xs[] = {-10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (size_t i = 0; i < 20; ++i) {
        const CGridVertex& a = v[2 * i];
        const CGridVertex& b = v[2 * i + 1];
        EXPECT_EQ(a.x, xs[i]) << i;
        EXPECT_EQ(b.x, xs[i]) << i;
        EXPECT_EQ(a.y, 0.0f);
        EXPECT_EQ(b.y, 0.0f);
        EXPECT_EQ(a.z, -10.0f);
        EXPECT_EQ(b.z, 10.0f);
        EXPECT_TRUE(Same(a.color, layout.stepColor));
        // Then the lines of constant z, from x = -10 to 10.
        const CGridVertex& c = v[40 + 2 * i];
        // The first 20 lines fill vertices 0 to 39, so the second axis starts at 40 and ends at
        // 79.
        const CGridVertex& d = v[40 + 2 * i + 1];
        EXPECT_EQ(c.z, xs[i]) << i;
        EXPECT_EQ(c.x, -10.0f);
        EXPECT_EQ(d.x, 10.0f);
    }
    // Origin lines last: x = 0 along Z, then z = 0 along X.
    const CGridVertex origin[] = {{0, 0, -10, {}}, {0, 0, 10, {}}, {-10, 0, 0, {}}, {10, 0, 0, {}}};
    for (size_t i = 0; i < 4; ++i) {
        // Both groups of step lines take 40 vertices, which puts the origin lines at 80 to 83.
        const CGridVertex& o = v[80 + i];
        EXPECT_EQ(o.x, origin[i].x) << i;
        EXPECT_EQ(o.y, origin[i].y) << i;
        EXPECT_EQ(o.z, origin[i].z) << i;
        EXPECT_TRUE(Same(o.color, CColor(0, 0, 0, 1))) << i;
    }
}

// Checks the line builder and the step calculation against the same table, so that a change to the
// rules of one without the other fails here.
TEST(GridLines, CountsTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        int32_t orientation;
        float minX, maxX, minY, maxY, minZ, maxZ;
        CVector3 step;
        size_t vertices;
    };
    // Expected sizes are 2 * (lines of the first axis + lines of the second), origin lines
    // included. With z step 2 that is 21 x lines and 11 z lines, -10 to 10 by twos. An axis
    // outside the chosen plane is never judged: XY accepts reversed z extents, and YZ accepts x
    // extents that are not numbers and an x step of 0. In the last row 200 units at 0.001 would
    // need about 200,000 lines, which is refused.
    const Case cases[] = {
        {"default", GRID_ALONG_XZ, -10, 10, -10, 10, -10, 10, {1, 1, 1}, 84},
        {"min x cut to whole steps", GRID_ALONG_XZ, -10.5f, 10, -10, 10, -10, 10, {1, 1, 1}, 84},
        {"min x kept by the hundredth step", GRID_ALONG_XZ, -9.995f, 10, -10, 10, -10, 10, {1, 1, 1}, 84},
        // n- = -1: x lines 1 .. 10 and no x origin line.
        {"min x above zero", GRID_ALONG_XZ, 2, 10, -10, 10, -10, 10, {1, 1, 1}, 2 * (10 + 21)},
        {"z step 2", GRID_ALONG_XZ, -10, 10, -10, 10, -10, 10, {1, 1, 2}, 2 * (21 + 11)},
        {"XY ignores z", GRID_ALONG_XY, -10, 10, -5, 5, 3, -3, {1, 1, 1}, 2 * (21 + 11)},
        {"YZ ignores x", GRID_ALONG_YZ, nan, nan, -1, 1, -2, 2, {0, 1, 1}, 2 * (3 + 5)},
        {"unknown orientation", 3, -10, 10, -10, 10, -10, 10, {1, 1, 1}, 0},
        {"negative orientation", -1, -10, 10, -10, 10, -10, 10, {1, 1, 1}, 0},
        // Refused layouts draw nothing.
        {"minimum above maximum", GRID_ALONG_XZ, 5, -5, -10, 10, -10, 10, {1, 1, 1}, 0},
        {"zero step", GRID_ALONG_XZ, -10, 10, -10, 10, -10, 10, {0, 1, 1}, 0},
        {"negative step", GRID_ALONG_XZ, -10, 10, -10, 10, -10, 10, {1, 1, -1}, 0},
        {"not a number", GRID_ALONG_XZ, nan, 10, -10, 10, -10, 10, {1, 1, 1}, 0},
        {"infinite extent", GRID_ALONG_XZ, -10, inf, -10, 10, -10, 10, {1, 1, 1}, 0},
        {"too many lines", GRID_ALONG_XZ, -100, 100, -10, 10, -10, 10, {0.001f, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        CGridLayout layout;
        layout.orientation = c.orientation;
        layout.minimum[0] = c.minX, layout.maximum[0] = c.maxX;
        layout.minimum[1] = c.minY, layout.maximum[1] = c.maxY;
        layout.minimum[2] = c.minZ, layout.maximum[2] = c.maxZ;
        layout.step = c.step;
        const std::vector<CGridVertex> v = Lines(layout);
        EXPECT_EQ(v.size(), c.vertices) << c.what;
        CGridAxisSteps steps[3];
        const bool drawn = ComputeGridSteps(layout, steps);
        // The step calculation must report failure for exactly the layouts that yield no vertices,
        // unknown orientations among them.
        EXPECT_EQ(drawn, c.vertices > 0) << c.what;
        if (!drawn) continue;
        size_t expected = 0;
        // An axis has its negative steps, its positive steps and one line at the origin. For a
        // minimum x of 2 the negative count is -1, which cancels the origin line: -1 + 10 + 1 =
        // 10. An axis with both counts at zero is the one outside the plane and adds nothing.
        for (const CGridAxisSteps& s : steps)
            if (s.negative || s.positive) expected += 2 * static_cast<size_t>(s.negative + s.positive + 1);
        EXPECT_EQ(v.size(), expected) << c.what;
    }
}

TEST(GridLines, EdgeLayoutsPlaceTheirLines) {
    CGridLayout layout;
    // Only the minimum x changes, the other extents keep their defaults. The x lines then number
    // ten and fill vertices 0 to 19.
    layout.minimum[0] = 2;
    std::vector<CGridVertex> v = Lines(layout);
    // The X step lines run from x = 1 to 10, then the Z lines span x from 1 to 10.
    EXPECT_EQ(v.front().x, 1.0f);
    // Vertex 18 opens the tenth x line; vertex 20 opens the first line of constant z.
    EXPECT_EQ(v[18].x, 10.0f);
    EXPECT_EQ(v[20].x, 1.0f);
    EXPECT_EQ(v[21].x, 10.0f);
    // With no x origin line, the buffer ends with the z origin line, whose second vertex is at the
    // maximum x.
    EXPECT_EQ(v.back().x, 10.0f);
    EXPECT_EQ(v.back().z, 0.0f);

    // Starts again from the defaults, so the minimum x of 2 set above does not carry over. The x
    // lines again fill the first 40 vertices.
    layout = CGridLayout{};
    layout.step = CVector3(1, 1, 2);
    v = Lines(layout);
    // Lines of constant z at -10, -8 ... 10 (0 last, as the origin line).
    const float zs[] = {-10, -8, -6, -4, -2, 2, 4, 6, 8, 10};
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(v[40 + 2 * i].z, zs[i]) << i;
}

// Renders a grid on a device that records its calls, so tests can look at the calls themselves
// rather than at pixels.
class GridRenderTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        RegisterRenderMeshClasses();
        static const ClassInfoGetter table[] = {&CGrid::GetClassInfo};
        RegisterClassTable(table, 1);
        device = UseRecordingDevice();
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        // This is a static setting that outlives the fixture, so TearDown has to turn it on again
        // for the tests that follow.
        CDrawPrimitives::SetBasicShadersEnabled(false);
        draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        draw->Initialize();
        grid = static_cast<CGrid*>(CGrid::CreateInstance());
        grid->Initialize();
        // The scene stays open for the whole test body and is closed first thing in TearDown.
        device->BeginScene();
    }
    void TearDown() override {
        device->EndScene();
        // A test that uninitializes the grid itself must set the pointer to null, or the grid
        // would be taken down twice.
        if (grid) grid->Uninitialize();
        draw->Uninitialize();
        CDrawPrimitives::SetBasicShadersEnabled(true);
        renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    gfx::RecordingDevice* device = nullptr;
    CRenderer* renderer = nullptr;
    CDrawPrimitives* draw = nullptr;
    CGrid* grid = nullptr;
};

TEST_F(GridRenderTest, BuildsOnFirstRenderAndRebuildsOnlyAfterAChange) {
    EXPECT_TRUE(grid->IsDirty());
    EXPECT_EQ(grid->GetLineBuffer(), nullptr);
    grid->Render();
    ASSERT_NE(grid->GetLineBuffer(), nullptr);
    EXPECT_EQ(grid->GetVertexCount(), 84);
    EXPECT_EQ(grid->GetLineBuffer()->GetVertexCount(), 84);
    // Seven floats of 4 bytes: three for the position and four for the colour.
    EXPECT_EQ(grid->GetLineBuffer()->GetVertexSize(), 28);
    EXPECT_FALSE(grid->IsDirty());
    EXPECT_EQ(device->CountOf("DrawPrimitive"), 1u);
    // The last call of a render must come after the draw and set stream 0 again; a find result of
    // 0 means that the text starts with the name.
    EXPECT_EQ(device->Calls().back().find("SetStreamSource(0"), 0u) << device->Calls().back();
    bool drew = false;
    // The arguments are the primitive type (2 is a line list), the first vertex and the number of
    // lines: 84 / 2 = 42.
    for (const std::string& call : device->Calls()) drew |= call == "DrawPrimitive(2, 0, 42)";
    EXPECT_TRUE(drew);

    // Nothing changed since the first render, so the count stays at 1.
    grid->Render();
    EXPECT_EQ(grid->GetRebuildCount(), 1);
    // Changing a property through its reflected setter rebuilds once, on the next render.
    grid->FindProperty("StepLinesColor")->FromString(grid, "1 0 0 1");
    EXPECT_TRUE(grid->IsDirty());
    grid->Render();
    grid->Render();
    EXPECT_EQ(grid->GetRebuildCount(), 2);
    grid->FindProperty("Orientation")->FromString(grid, "ALONG_XY");
    EXPECT_EQ(grid->GetOrientation(), GRID_ALONG_XY);
    // Two properties change before the next render, yet they cost one rebuild: the setters only
    // mark the grid dirty, and the count goes from 2 to 3.
    grid->FindProperty("ExtentMinY")->FromString(grid, "-2");
    grid->Render();
    // In the XY plane x gives 21 lines from -10 to 10, and y gives 13 from -2 to 10.
    EXPECT_EQ(grid->GetVertexCount(), 2 * (21 + 13));
    EXPECT_EQ(grid->GetRebuildCount(), 3);

    // A refused layout leaves no buffer and draws no line.
    grid->SetStepSize(CVector3(0, 1, 1));
    // Drops the calls recorded so far, so that the search below sees this render alone.
    device->ClearCalls();
    grid->Render();
    EXPECT_EQ(grid->GetLineBuffer(), nullptr);
    bool empty = false;
    // The draw call is still issued, with a count of zero lines.
    for (const std::string& call : device->Calls()) empty |= call == "DrawPrimitive(2, 0, 0)";
    EXPECT_TRUE(empty);
}

TEST_F(GridRenderTest, AFailedBufferWritesNothingAndUninitializeLeavesTheParent) {
    // Makes the next buffer creation fail, which is the one in the grid's first render. The vertex
    // count must then stay at 0 instead of announcing lines that have no buffer.
    device->FailNext("CreateVertexBuffer", gfx::D3DERR_OUTOFVIDEOMEMORY);
    grid->Render();
    EXPECT_EQ(grid->GetLineBuffer(), nullptr);
    EXPECT_EQ(grid->GetVertexCount(), 0);

    auto* parent = static_cast<CSceneFrame*>(CSceneFrame::CreateInstance());
    parent->Initialize();
    parent->AddChild(grid);
    auto* child = static_cast<CSceneFrame*>(CSceneFrame::CreateInstance());
    child->Initialize();
    grid->AddChild(child);
    // The grid sits between a parent and a child here. Taking it down must cut both links, while
    // the child lives on and is uninitialized by the test.
    grid->Uninitialize();
    grid = nullptr;
    EXPECT_EQ(parent->GetChildCount(), 0);
    EXPECT_EQ(child->GetParent(), nullptr);
    child->Uninitialize();
    parent->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
