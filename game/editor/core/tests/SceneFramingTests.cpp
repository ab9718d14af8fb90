// Framing a scene into the part of a viewport that panels leave free: the largest free part of a
// grid, the turned view whose ray through that part's centre keeps the view's own direction, and
// the nearest eye from which every point shows inside it; the editor frames its main viewport so
// at start and after the desktop's size changes, until the user moves the camera or changes its mode.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "AssetChoiceDesktop.h"
#include "brisko_editor_core_testing/EditorFixture.h"
#include "editorcore/SceneFraming.h"

namespace brisko::test {
namespace {

std::vector<uint8_t> Grid(const std::vector<std::string>& rows) {
    std::vector<uint8_t> out;
    for (const std::string& row : rows)
        for (char c : row) out.push_back(c == '.' ? 1 : 0);
    return out;
}

TEST(SceneFraming, TheLargestFreeRectangleOfAGrid) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        CIntRect expected;
    };
    const Case cases[] = {
        {"all free", {"....", "....", "...."}, CIntRect(0, 0, 4, 3)},
        {"nothing free", {"##", "##"}, CIntRect()},
        // A panel over the lower right: the top band is larger than the left column.
        {"panel lower right", {"......", "......", "..####", "..####"}, CIntRect(0, 0, 6, 2)},
        // Panels over the bottom and the right edge leave the upper left.
        {"upper left", {"....#", "....#", "....#", "#####"}, CIntRect(0, 0, 4, 3)},
        {"one free cell", {"###", "#.#", "###"}, CIntRect(1, 1, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CIntRect r = LargestFreeRect(Grid(c.rows), static_cast<int32_t>(c.rows[0].size()), static_cast<int32_t>(c.rows.size()));
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

// The editor's start camera (yaw 0.5, pitch 0.05, a quarter-turn field of view) over its 650 x 450
// viewport at (10, 60).
ViewBasis StartView() {
    const float yaw = 0.5f, pitch = 0.05f;
    ViewBasis view;
    view.forward = CVector3(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    view.right = CVector3(std::cos(yaw), 0.0f, -std::sin(yaw));
    view.up = CVector3(std::sin(yaw) * std::sin(pitch), std::cos(pitch), std::cos(yaw) * std::sin(pitch));
    view.ky = std::tan(0.785398f * 0.5f);
    view.kx = 650.0f / 450.0f * view.ky;
    view.client = CIntRect(10, 60, 660, 510);
    return view;
}

const std::vector<CVector3> kScene{{0, -0.1f, 0}, {-1.5f, 0.5f, 0}, {-1.5f, 1.75f, 0}, {1.5f, 1, 0}, {0, 4, -3}};

bool AllInside(const ViewBasis& view, const CVector3& eye, const CIntRect& target) {
    for (const CVector3& p : kScene) {
        float x = 0, y = 0;
        if (!ProjectFrom(view, eye, p, x, y) || x < static_cast<float>(target.left) || x > static_cast<float>(target.right) ||
            y < static_cast<float>(target.top) || y > static_cast<float>(target.bottom))
            return false;
    }
    return true;
}

TEST(SceneFraming, TheSceneIsSeenFromTheViewsDirectionInsideTheFreePart) {
    const ViewBasis view = StartView();
    // Targets in the upper left, the lower right and the whole viewport.
    for (const CIntRect& target : {CIntRect(49, 81, 361, 249), CIntRect(400, 300, 640, 500), CIntRect(10, 60, 660, 510)}) {
        SCOPED_TRACE(testing::Message() << target.left << "," << target.top << "," << target.right << "," << target.bottom);
        ViewBasis turned;
        ASSERT_TRUE(TurnTowards(view, target, turned));
        CVector3 eye;
        ASSERT_TRUE(EyeFramingPoints(turned, kScene, target, 0.0f, eye));
        EXPECT_TRUE(AllInside(turned, eye, target));
        // A point far along the view's own direction shows at the target's centre.
        float x = 0, y = 0;
        ASSERT_TRUE(ProjectFrom(turned, eye, eye + view.forward * 100.0f, x, y));
        EXPECT_NEAR(x, (target.left + target.right) * 0.5f, 0.5f);
        EXPECT_NEAR(y, (target.top + target.bottom) * 0.5f, 0.5f);
        // The nearest such eye: a little nearer, some point leaves the target.
        const CVector3 middle(0, 1.95f, -1.5f);
        EXPECT_FALSE(AllInside(turned, middle + (eye - middle) * 0.98f, target));
    }
}

TEST(SceneFraming, TheEyeKeepsItsLeastDepthAndAPointBehindEveryEyeHasNoFrame) {
    const ViewBasis view = StartView();
    const CIntRect target(49, 81, 361, 249);
    ViewBasis turned;
    ASSERT_TRUE(TurnTowards(view, target, turned));
    CVector3 eye;
    ASSERT_TRUE(EyeFramingPoints(turned, kScene, target, 50.0f, eye));
    const CVector3 middle(0, 1.95f, -1.5f);
    EXPECT_GE((middle - eye).Dot(turned.forward), 50.0f - 1e-3f);
    EXPECT_TRUE(AllInside(turned, eye, target));
    // No points, or an empty target: nothing to frame.
    EXPECT_FALSE(EyeFramingPoints(turned, {}, target, 0.0f, eye));
    EXPECT_FALSE(EyeFramingPoints(turned, kScene, CIntRect(), 0.0f, eye));
}

// A workspace whose one panel is `panel`.
class CPanelDesktop : public CAssetChoiceDesktop {
public:
    bool IsOpenWindow(const CWindow* window) const override { return window == panel; }
    CWindow* panel = nullptr;
};

// The viewport (400 x 300 at (0, 30), its camera at (0, 0, -10) looking at the origin) with three
// frames in its lower half, under a panel over that half.
class SceneFramingInTheEditor : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        window->SetPosition(0, 30);
        for (const CVector3& p : {CVector3(-1, -2, 0), CVector3(1, -2, 0), CVector3(0, -1.5f, 0)}) frames.push_back(NewFrame(p));
        panel = static_cast<CWindow*>(CWindow::CreateInstance());
        panel->Initialize();
        panel->SetPosition(0, 190);
        panel->SetSize(400, 140);
        root->AddChild(panel, false);
        desktop.panel = panel;
        edition->SetDesktop(&desktop);
        edition->SetGame(&game);
    }
    void TearDown() override {
        edition->SetDesktop(nullptr);
        edition->SetGame(nullptr);
        root->RemoveChild(panel);
        panel->Uninitialize();
        EditorFixture::TearDown();
    }
    // Frames enough for the places to settle and the framing to follow.
    void Frames() {
        for (int i = 0; i < 4; ++i) edition->Update(0.0f);
    }
    // Whether every frame shows in the viewport with no window over it.
    bool AllShown() {
        for (CSceneFrame* f : frames) {
            float x = 0, y = 0;
            if (!window->WorldToScreen(WorldPosition(f), x, y) ||
                manager->FindWindowAt(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))) != window)
                return false;
        }
        return true;
    }
    CPanelDesktop desktop;
    CRecordingGame game;
    CWindow* panel = nullptr;
    std::vector<CSceneFrame*> frames;
};

TEST_F(SceneFramingInTheEditor, TheSceneIsFramedBesideThePanelAtStartAndFromTheStartCameraAfterEachResize) {
    const CVector3 startEye(0, 0, -10), startTarget(0, 0, 0);
    ASSERT_FALSE(AllShown());
    Frames();
    const CVector3 framedEye = camera()->GetPosition(), framedTarget = camera()->GetTarget();
    EXPECT_FALSE(Near(framedEye, startEye));
    EXPECT_TRUE(AllShown());
    // Nothing covered at the new size: the start camera comes back.
    panel->SetVisible(false);
    root->SetSize(820, 600);
    Frames();
    EXPECT_TRUE(Near(camera()->GetPosition(), startEye)) << camera()->GetPosition().z;
    EXPECT_TRUE(Near(camera()->GetTarget(), startTarget));
    // Covered again: framed as at start.
    panel->SetVisible(true);
    root->SetSize(800, 600);
    Frames();
    EXPECT_TRUE(Near(camera()->GetPosition(), framedEye));
    EXPECT_TRUE(Near(camera()->GetTarget(), framedTarget));
    EXPECT_TRUE(AllShown());
}

struct UserCamera {
    const char* name;
    int32_t mode;  // the camera mode chosen, or -1 for a camera moved in the free mode
};
void PrintTo(const UserCamera& c, std::ostream* out) { *out << c.name; }

class SceneFramingAfterTheUser : public SceneFramingInTheEditor, public ::testing::WithParamInterface<UserCamera> {};

// Once the user has moved the camera or chosen another camera mode, a resize that uncovers the
// scene leaves the camera where the user left it.
TEST_P(SceneFramingAfterTheUser, TheCameraStaysWhereTheUserLeftIt) {
    Frames();
    ASSERT_TRUE(AllShown());
    if (GetParam().mode < 0) camera()->SetPosition(camera()->GetPosition() + CVector3(0.5f, 0.25f, 0));
    else window->SetCameraMode(GetParam().mode);
    const CVector3 eye = camera()->GetPosition(), target = camera()->GetTarget();
    panel->SetVisible(false);
    root->SetSize(820, 600);
    Frames();
    EXPECT_TRUE(Near(camera()->GetPosition(), eye));
    EXPECT_TRUE(Near(camera()->GetTarget(), target));
}

INSTANTIATE_TEST_SUITE_P(Choices, SceneFramingAfterTheUser,
                         ::testing::Values(UserCamera{"Moved", -1}, UserCamera{"FixedView", 1}, UserCamera{"GameCamera", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brisko::test
