// The viewport window's editor and game input, picking rays, read-outs and rectangle selection,
// and the transform manipulator's picking and drags, on the recording device.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "brisko_render_testing/RenderTestUtil.h"
#include "brisko_toolkit_testing/ToolkitTestUtil.h"
#include "shell/CGame.h"
#include "app/CPlatformKeyboard.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "meshloading/MeshLoadingClasses.h"
#include "pipeline/CViewport.h"
#include "pipeline/PipelineClasses.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "scene/CCamera.h"
#include "scene/CSceneFrame.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CManipulator.h"
#include "toolkit/CTransformReadoutPanel.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/ViewportEditorLink.h"
#include "ViewportTestDoubles.h"

namespace brisko::test {
namespace {

constexpr float kPi = 3.14159265f;

// Notes the hooks that a viewport window calls on its game. The key hook returns true, and outside
// game mode the editor's handler is still expected to get the same key.
class RecordingGame : public CGame {
public:
    void OnViewportMouseDown(int32_t, int32_t, int32_t b, uint32_t) override { calls.push_back("down " + std::to_string(b)); }
    void OnViewportResize(int32_t w, int32_t h) override {
        calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
    }
    bool OnViewportKeyDown(uint32_t key, uint32_t) override {
        calls.push_back("key " + std::to_string(key));
        return true;
    }
    std::vector<std::string> calls;
};

// Sets up an 800 by 600 root that holds a 650 by 450 viewport window at (10, 60), on a device that
// records calls. The eye at (0, 0, -10) looks at the origin, so world x runs to the right on the
// screen, y up and z away from the viewer.
class ViewportWindowTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        RegisterRenderMeshClasses();
        RegisterMeshLoadingClasses();
        RegisterPipelineClasses();
        RegisterToolkitClasses();
        UseRecordingDevice();
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        // The switch is static and is thrown before the draw primitives initialise. TearDown turns
        // it on again after they have ended, so that later tests find it as before.
        CDrawPrimitives::SetBasicShadersEnabled(false);
        draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        draw->Initialize();
        manager = CWindowManager::Get();
        manager->Initialize();
        root = static_cast<CWindow*>(CWindow::CreateInstance());
        root->SetSize(800, 600);
        root->Initialize();
        manager->SetRootWindow(root);
        // Installed before the manipulator and the first viewport window are created, and removed
        // after both have ended.
        SetViewportEditorLink(&link);
        manipulator = static_cast<CManipulator*>(CManipulator::CreateInstance());
        link.manipulator = manipulator;
        manipulator->target = &target;
        window = NewViewportWindow(10, 60, 650, 450);
        // The manipulator finds its view through the link's main window; with null there, HitTest
        // reports a miss.
        link.mainWindow = window;
        camera()->SetPosition(CVector3(0, 0, -10));
        camera()->SetTarget(CVector3(0, 0, 0));
    }
    // Frames and windows go newest first, so a child frame made after its parent ends before it.
    // The link is a member of the fixture, so the global pointer to it has to be cleared here,
    // before the fixture is destroyed.
    void TearDown() override {
        for (auto it = frames.rbegin(); it != frames.rend(); ++it) (*it)->Uninitialize();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->Uninitialize();
        manipulator->Uninitialize();
        SetViewportEditorLink(nullptr);
        root->Uninitialize();
        manager->Uninitialize();
        // Instance() may be null, so the mouse is ended just when one exists; this keeps its
        // position and capture from reaching the next test.
        if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->Uninitialize();
        draw->Uninitialize();
        CDrawPrimitives::SetBasicShadersEnabled(true);
        renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    // The game is set before Initialize, and the window is noted for TearDown. A test that ends a
    // window itself has to take it off the list again, or it would be uninitialised twice. EXPECT
    // is used because gtest's ASSERT macros cannot stand in a function that returns a value.
    CViewportWindow* NewViewportWindow(int32_t x, int32_t y, int32_t w, int32_t h, CGame* game = nullptr) {
        auto* v = static_cast<CViewportWindow*>(CViewportWindow::CreateInstance());
        v->SetGame(game);
        v->SetSize(w, h);
        v->SetPosition(x, y);
        root->AddChild(v, false);
        EXPECT_EQ(v->Initialize(), kOk);
        windows.push_back(v);
        return v;
    }
    // The frame has no parent yet, so its local position is also its place in the world until a
    // test adds it to another frame.
    CSceneFrame* NewFrame(const CVector3& position) {
        auto* f = static_cast<CSceneFrame*>(CSceneFrame::CreateInstance());
        f->Initialize();
        CMatrix m = CMatrix::Identity();
        m.SetTranslation(position);
        f->SetLocalMatrix(m);
        frames.push_back(f);
        return f;
    }
    CCamera* camera() { return window->GetViewport()->GetCamera(); }
    // The pixel of the window's client area that shows a world point.
    void PixelOf(const CVector3& p, int32_t& x, int32_t& y) {
        // WorldToScreen answers in screen coordinates, while the mouse calls and ScreenRay take
        // client ones, so the client's corner is subtracted: screen (100, 100) becomes (90, 40)
        // for a client that starts at (10, 60). Rounding picks the nearest pixel, so a ray sent
        // back through it passes close to p but seldom exactly through it.
        float sx = 0, sy = 0;
        ASSERT_TRUE(window->WorldToScreen(p, sx, sy));
        CIntRect client;
        window->GetClientRect(client);
        x = static_cast<int32_t>(std::lround(sx)) - client.left;
        y = static_cast<int32_t>(std::lround(sy)) - client.top;
    }

    CRenderer* renderer = nullptr;
    CDrawPrimitives* draw = nullptr;
    CWindowManager* manager = nullptr;
    CWindow* root = nullptr;
    CViewportWindow* window = nullptr;
    CManipulator* manipulator = nullptr;
    FakeEditorLink link;
    RecordingTarget target;
    std::vector<CViewportWindow*> windows;
    std::vector<CSceneFrame*> frames;
};

TEST_F(ViewportWindowTest, ResizeReachesTheViewportAndTheGamesHook) {
    RecordingGame game;
    CViewportWindow* v = NewViewportWindow(0, 0, 200, 100, &game);
    // Game and window now point at each other; ending the window has to clear the game's side,
    // which the last line checks.
    game.SetViewportWindow(v);
    v->SetSize(320, 240);
    EXPECT_EQ(v->GetViewport()->PixelRect().Width(), 320);
    EXPECT_EQ(v->GetViewport()->PixelRect().Height(), 240);
    EXPECT_FLOAT_EQ(v->GetViewport()->GetCamera()->GetAspect(), 320.0f / 240.0f);
    ASSERT_FALSE(game.calls.empty());
    EXPECT_EQ(game.calls.back(), "resize 320x240");
    // Ended here because the game is a local that goes before TearDown runs.
    v->Uninitialize();
    windows.pop_back();
    EXPECT_EQ(game.GetViewportWindow(), nullptr);
}

// The expected values fit rounding to the nearest step first and then moving by one. With an x
// step of 0.5, 0.74 rounds to 0.5 and key 102 takes it to 1.0, while key 100 takes it to 0. With a
// y step of 1, 0.4 rounds to 0 and becomes 1 or -1.
TEST_F(ViewportWindowTest, KeypadNudgesSnapThenStep) {
    struct Case {
        float yaw;
        uint32_t key;
        CVector3 start;
        CVector3 expected;
    };
    const Case cases[] = {
        {0.0f, 102, {0.74f, 0, 0}, {1.0f, 0, 0}},
        {0.0f, 104, {0, 0, 0.2f}, {0, 0, 0.5f}},
        {0.0f, 100, {0.74f, 0, 0}, {0.0f, 0, 0}},
        {kPi / 2, 102, {0, 0, 1.0f}, {0, 0, 0.5f}},  // quarter turn -1: direction 3, -z
        {0.0f, 105, {0, 0.4f, 0}, {0, 1.0f, 0}},
        {0.0f, 99, {0, 0.4f, 0}, {0, -1.0f, 0}},
    };
    for (const Case& c : cases) {
        CSceneFrame* f = NewFrame(c.start);
        link.selection = {f};
        camera()->SetOrbitAngles(c.yaw, 0.0f);
        window->NudgeSelection(c.key);
        const CVector3 p = f->GetLocalMatrix().GetTranslation();
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.key << " yaw " << c.yaw;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.key << " yaw " << c.yaw;
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f) << c.key << " yaw " << c.yaw;
    }
    // Turning: one rotation step about y; keypad 5 takes the rotation away.
    CSceneFrame* f = NewFrame(CVector3(1, 2, 3));
    link.selection = {f};
    window->NudgeSelection(106);
    // Row 2 of the matrix is the turned z axis, so the arctangent of its x and z parts gives the
    // angle about y: a quarter turn after one step.
    EXPECT_NEAR(std::atan2(f->GetLocalMatrix().m[2][0], f->GetLocalMatrix().m[2][2]), kPi / 2, 1e-5f);
    EXPECT_EQ(f->GetLocalMatrix().GetTranslation().x, 1.0f);
    // The rotation goes and the position stays: z is still 3 afterwards.
    window->NudgeSelection(101);
    EXPECT_EQ(f->GetLocalMatrix().m[2][0], 0.0f);
    EXPECT_EQ(f->GetLocalMatrix().GetTranslation().z, 3.0f);
    // A step of zero or less leaves the object where it is.
    link.snap.translation = CVector3(0, -1, 0);
    link.snap.rotation = 0;
    // The three keys cover an x step of 0, a y step of -1 and a rotation step of 0. Rounding to a
    // step of zero would divide by it, and the exact comparisons below would catch the NaN.
    for (uint32_t key : {102u, 105u, 106u}) window->NudgeSelection(key);
    const CVector3 p = f->GetLocalMatrix().GetTranslation();
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 3.0f);
}

// Checks which world axis an arrow key moves along as the camera turns. The yaw is taken to the
// nearest quarter turn, so that keypad 8 moves away from the viewer and keypad 6 to the right as
// seen on the screen.
TEST_F(ViewportWindowTest, KeypadArrowsFollowTheCameraQuarterTurn) {
    // The z step differs from x: both horizontal axes move by the x step.
    link.snap.translation = CVector3(0.5f, 1.0f, 2.0f);
    enum Move { PlusX, PlusZ, MinusX, MinusZ };
    struct Case {
        float yaw;
        uint32_t key;  // keypad 6, 8, 4, 2
        Move move;
    };
    // The last two rows straddle the points where the quarter changes: pi/4 is about 0.785,
    // between 0.7 and 0.9, and 3pi/4 is about 2.356, between 2.3 and 2.4. Yaw pi and yaw -2.4 fall
    // into the same quarter, so key 104 gives MinusZ for both.
    const Case cases[] = {
        {0.0f, 102, PlusX},       {0.0f, 104, PlusZ},       {0.0f, 100, MinusX},      {0.0f, 98, MinusZ},
        {kPi / 2, 102, MinusZ},   {kPi / 2, 104, PlusX},    {kPi / 2, 100, PlusZ},    {kPi / 2, 98, MinusX},
        {kPi, 102, MinusX},       {kPi, 104, MinusZ},       {kPi, 100, PlusX},        {kPi, 98, PlusZ},
        {-kPi / 2, 102, PlusZ},   {-kPi / 2, 104, MinusX},  {-kPi / 2, 100, MinusZ},  {-kPi / 2, 98, PlusX},
        // Either side of the quadrant boundaries at +-pi/4 and +-3pi/4.
        {0.7f, 102, PlusX},       {0.9f, 102, MinusZ},      {-0.7f, 102, PlusX},      {-0.9f, 102, PlusZ},
        {2.3f, 104, PlusX},       {2.4f, 104, MinusZ},      {-2.3f, 104, MinusX},     {-2.4f, 104, MinusZ},
    };
    // x and z are multiples of the 0.5 step, so rounding changes nothing and the move is exactly
    // one step. Had z used its own step of 2, -1.5 would have been rounded and the result would
    // differ.
    const CVector3 start(1.0f, 2.0f, -1.5f);
    for (const Case& c : cases) {
        CSceneFrame* f = NewFrame(start);
        link.selection = {f};
        camera()->SetOrbitAngles(c.yaw, 0.0f);
        window->NudgeSelection(c.key);
        CVector3 expected = start;
        switch (c.move) {
        case PlusX: expected.x += 0.5f; break;
        case PlusZ: expected.z += 0.5f; break;
        case MinusX: expected.x -= 0.5f; break;
        case MinusZ: expected.z -= 0.5f; break;
        }
        const CVector3 p = f->GetLocalMatrix().GetTranslation();
        EXPECT_NEAR(p.x, expected.x, 1e-5f) << "key " << c.key << " yaw " << c.yaw;
        // Compared exactly, since an arrow key must not touch the height.
        EXPECT_EQ(p.y, expected.y) << "key " << c.key << " yaw " << c.yaw;
        EXPECT_NEAR(p.z, expected.z, 1e-5f) << "key " << c.key << " yaw " << c.yaw;
    }
}

// Decides between a click that opens the editor's menu and a camera drag. The press captures the
// mouse, so motion and release are fed to the mouse object and reach the window from there.
TEST_F(ViewportWindowTest, RightClickWithoutMotionReachesTheEditorAndADragDoesNot) {
    CPlatformMouse* mouse = CPlatformMouse::Get();
    manager->SetFocusWindow(window);
    struct Case {
        int32_t dx, dy;
        bool menuOnMove;
        bool expectUp;
    };
    // Without menuOnMove, a motion of 5 across or 30 down already cancels the click. With it, 30
    // down still counts as a click, and across the limit lies between 4 and 5. The link reports a
    // tolerance of 10 throughout.
    const Case cases[] = {{0, 0, false, true}, {5, 0, false, false}, {0, 30, false, false}, {0, 30, true, true},
                          {4, 0, true, true},  {5, 0, true, false}};
    for (const Case& c : cases) {
        link.handler.calls.clear();
        link.menuOnCameraMove = c.menuOnMove;
        // Screen (100, 100) less the client's corner (10, 60) is the (90, 40) passed to the press
        // below; the handler must get the same pair on release.
        mouse->SetPosition(100, 100);
        window->OnMouseDown(90, 40, 1, MOUSE_FLAG_RightButton);
        ASSERT_TRUE(mouse->IsCaptured());
        if (c.dx || c.dy) {
            mouse->TotalMotionX += c.dx;
            mouse->OnMove(c.dx, c.dy, 0);
        }
        mouse->OnButtonUp(1);
        EXPECT_FALSE(mouse->IsCaptured());
        // Tests both directions: a click has to reach the handler, and a drag has to leave it
        // without a call.
        EXPECT_EQ(!link.handler.calls.empty(), c.expectUp) << c.dx << "," << c.dy << " " << c.menuOnMove;
        // The pointer in the window's coordinates (its client area starts at 10, 60), as every
        // other mouse-up reaches the handler.
        if (c.expectUp) {
            EXPECT_EQ(link.handler.calls.back(), "up 90,40 1");
        }
    }
}

// Motion still pending from the last read when the right button goes down (the press read one
// frame after the motion) neither turns the camera nor counts against the menu's tolerance.
TEST_F(ViewportWindowTest, MotionPendingBeforeTheRightPressIsNoDrag) {
    CPlatformMouse* mouse = CPlatformMouse::Get();
    manager->SetFocusWindow(window);
    // The strict setting, under which the test above lets a motion of 5 cancel the click; leftover
    // motion of this size would be sure to show.
    link.menuOnCameraMove = false;
    link.handler.calls.clear();
    const CVector3 eye = camera()->GetPosition();
    // (335, 64) less the client's corner (10, 60) gives the (325, 4) of the press.
    mouse->SetPosition(335, 64);
    // Planted before the press, so that Flush() delivers it while the right button is already
    // down.
    mouse->PendingX = -131;
    mouse->PendingY = -288;
    window->OnMouseDown(325, 4, 1, MOUSE_FLAG_RightButton);
    ASSERT_TRUE(mouse->IsCaptured());
    mouse->Flush();  // as the read of the press record does
    mouse->OnButtonUp(1);
    const CVector3 after = camera()->GetPosition();
    // Exact comparison: even a tiny turn of the camera would mean that the old motion was applied.
    EXPECT_EQ(after.x, eye.x);
    EXPECT_EQ(after.y, eye.y);
    EXPECT_EQ(after.z, eye.z);
    ASSERT_FALSE(link.handler.calls.empty());
    EXPECT_EQ(link.handler.calls.back(), "up 325,4 1");
}

TEST_F(ViewportWindowTest, CameraDragOrbitsPansAndNeedsAFocusedViewportWindow) {
    CPlatformMouse* mouse = CPlatformMouse::Get();
    // With the root in focus, the same press and motion must leave the camera alone.
    manager->SetFocusWindow(root);
    const float yaw = camera()->GetYaw();
    window->OnMouseDown(10, 10, 1, 0);
    mouse->OnMove(100, 0, 0);
    EXPECT_EQ(camera()->GetYaw(), yaw);  // the focus is not a viewport window
    mouse->OnButtonUp(1);
    manager->SetFocusWindow(window);
    window->OnMouseDown(10, 10, 1, 0);
    mouse->OnMove(100, 50, 0);
    // 100 pixels across turn the yaw by 0.4 and 50 down tilt the pitch by 0.2, so one pixel is
    // 0.004 radians. The pitch starts at 0 because eye and target are level.
    EXPECT_NEAR(camera()->GetYaw(), yaw + 0.4f, 1e-5f);
    EXPECT_NEAR(camera()->GetPitch(), 0.2f, 1e-5f);
    EXPECT_NEAR((camera()->GetTarget() - CVector3(0, 0, 0)).Length(), 0.0f, 1e-5f);  // about the target
    // While this entry has its high bit set, the drag moves the eye instead of orbiting: 20 pixels
    // shift it by 1 unit. The entry is cleared right after the motion, because the keyboard object
    // is shared and would still report the key as held.
    CPlatformKeyboard::Get()->KeyState[18] = 0x80;
    const CVector3 eye = camera()->GetPosition();
    mouse->OnMove(20, 0, 0);
    CPlatformKeyboard::Get()->KeyState[18] = 0;
    EXPECT_NEAR((camera()->GetPosition() - eye).Length(), 1.0f, 1e-4f);
    mouse->OnButtonUp(1);
}

// In game mode the right button still drives the camera until the game forbids it; after that both
// buttons go to the game and none to the editor's handler. Outside game mode a key goes to the
// game and to the handler.
TEST_F(ViewportWindowTest, GameModeRoutesInputToTheGame) {
    RecordingGame game;
    CViewportWindow* v = NewViewportWindow(0, 0, 200, 100, &game);
    link.gameMode = true;
    v->OnMouseDown(5, 5, 1, 0);
    EXPECT_TRUE(game.calls.empty());  // camera navigation by default
    // The first press left the camera drag running, so it is released before the next press is
    // tried.
    CPlatformMouse::Get()->OnButtonUp(1);
    link.handler.calls.clear();
    game.SetAllowCameraDrag(false);
    v->OnMouseDown(5, 5, 1, 0);
    v->OnMouseDown(5, 5, 0, 0);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"down 1", "down 0"}));
    EXPECT_TRUE(link.handler.calls.empty());
    link.gameMode = false;
    v->OnKeyDown(65, 0);
    EXPECT_EQ(game.calls.back(), "key 65");
    EXPECT_EQ(link.handler.calls.back(), "key 65,0 0");
    v->Uninitialize();   // before the game it points at goes
    windows.pop_back();
}

TEST_F(ViewportWindowTest, RaysAndProjection) {
    CIntRect client;
    window->GetClientRect(client);
    // ScreenRay takes client pixels, not screen ones. The middle of the client looks straight
    // along the view, which is +z for this camera.
    const CRay centre = window->ScreenRay(client.Width() / 2, client.Height() / 2);
    EXPECT_NEAR(centre.origin.z, -10.0f, 1e-5f);
    EXPECT_NEAR(centre.direction.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);
    // Pixel (0, 0) is the top left corner, so its ray leans towards negative x and positive y.
    const CRay corner = window->ScreenRay(0, 0);
    EXPECT_LT(corner.direction.x, 0.0f);
    EXPECT_GT(corner.direction.y, 0.0f);
    int32_t x = 0, y = 0;
    PixelOf(CVector3(0, 0, 0), x, y);
    // One pixel of slack allows for the rounding in PixelOf and the halving of an odd size.
    EXPECT_NEAR(x, client.Width() / 2, 1);
    EXPECT_NEAR(y, client.Height() / 2, 1);
    float sx, sy;
    // The eye is at z = -10 and looks towards +z, so z = -20 lies behind it. Projected without a
    // check, the point would land on a mirrored but believable pixel.
    EXPECT_FALSE(window->WorldToScreen(CVector3(0, 0, -20), sx, sy));  // behind the camera
    // A client without area gives the forward ray, never NaN.
    CViewportWindow* empty = NewViewportWindow(0, 0, 0, 0);
    // Turning a pixel into a fraction of a client that is 0 wide would divide by zero.
    const CRay r = empty->ScreenRay(3, 3);
    EXPECT_TRUE(std::isfinite(r.direction.x) && std::isfinite(r.direction.y) && std::isfinite(r.direction.z));
}

// In a fixed view the rays run parallel, and the pixel decides where a ray starts, not where it
// points. The test takes the ray's origin apart along the camera's own axes and then projects
// points on the ray back to the screen.
TEST_F(ViewportWindowTest, AFixedViewCastsParallelRaysThatItsProjectionDrawsBack) {
    CCamera* camera = window->GetViewport()->GetCamera();
    camera->SetFixedView(5, 4.0f);
    CIntRect client;
    window->GetClientRect(client);
    const CMatrix& m = camera->GetCameraMatrix();
    const CVector3 right = m.GetAxis(0), up = m.GetAxis(1), forward = m.GetAxis(2), eye = m.GetTranslation();
    // The second argument of SetFixedView acts as half the visible height: the corners lie 4 above
    // and below the eye, and 4 times the aspect to either side. A 650 by 450 client gives about
    // 5.78.
    const float kx = camera->GetAspect() * 4.0f;
    // Pixel, then where its ray starts relative to the eye: every ray runs along the view.
    const struct {
        int32_t x, y;
        float alongRight, alongUp;
    } pixels[] = {{client.Width() / 2, client.Height() / 2, 0.0f, 0.0f},
                  {0, 0, -kx, 4.0f},
                  {client.Width(), client.Height(), kx, -4.0f}};
    for (const auto& p : pixels) {
        const CRay ray = window->ScreenRay(p.x, p.y);
        const CVector3 offset = ray.origin - eye;
        EXPECT_NEAR(offset.Dot(right), p.alongRight, 1e-3f) << p.x << ", " << p.y;
        EXPECT_NEAR(offset.Dot(up), p.alongUp, 1e-3f) << p.x << ", " << p.y;
        // No offset along the view: the ray starts on the plane through the eye.
        EXPECT_NEAR(offset.Dot(forward), 0.0f, 1e-3f) << p.x << ", " << p.y;
        EXPECT_NEAR((ray.direction - forward).Length(), 0.0f, 1e-5f) << p.x << ", " << p.y;
        // A point down the ray is drawn back on the pixel, whatever its depth.
        for (float depth : {1.0f, 50.0f}) {
            int32_t x = 0, y = 0;
            PixelOf(ray.origin + forward * depth, x, y);
            EXPECT_NEAR(x, p.x, 1) << depth;
            EXPECT_NEAR(y, p.y, 1) << depth;
        }
    }
}

// A fixed view must not survive a change of camera mode or a turn of the camera.
TEST_F(ViewportWindowTest, EveryCameraModeAndAnOrbitReturnAFixedViewToTheFreeView) {
    CCamera* camera = window->GetViewport()->GetCamera();
    for (int32_t mode : {0, 1, 3, 4, 7}) {
        // Entered anew for each mode, so that every SetCameraMode call starts from a fixed view
        // and has something to leave.
        camera->SetFixedView(3, 2.0f);
        window->SetCameraMode(mode);
        EXPECT_FALSE(camera->IsFixedView()) << mode;
    }
    camera->SetFixedView(3, 2.0f);
    camera->SetOrbitAngles(camera->GetYaw() + 0.1f, camera->GetPitch());
    EXPECT_FALSE(camera->IsFixedView());
    // Back in perspective, rays leave the eye again.
    const CRay corner = window->ScreenRay(0, 0);
    // In a fixed view the corner ray would start well to the side of the eye; a distance of 0
    // shows that perspective is back.
    EXPECT_NEAR((corner.origin - camera->GetCameraMatrix().GetTranslation()).Length(), 0.0f, 1e-5f);
}

TEST_F(ViewportWindowTest, FrameSelectionBacksAwayAndCopesWithTheEyeAtTheCentre) {
    CSceneFrame* f = NewFrame(CVector3(0, 0, 5));
    link.selection = {f};
    window->FrameSelection();
    EXPECT_NEAR(camera()->GetTarget().z, 5.0f, 1e-5f);
    // A plain frame has no mesh to give it a size, and the eye then stops at the near plane's
    // distance from it.
    EXPECT_NEAR((camera()->GetPosition() - CVector3(0, 0, 5)).Length(), camera()->GetNearPlane(), 1e-4f);
    // Eye and target coincide, so the direction between them has no length, and normalising it
    // unguarded would give NaN.
    camera()->SetPosition(CVector3(0, 0, 5));
    window->FrameSelection();
    const CVector3 eye = camera()->GetPosition();
    EXPECT_TRUE(std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z));
}

// The read-out panel shows the single selected frame in its view and coordinate space, and
// empties its boxes for the select view, an empty or multiple selection.
TEST_F(ViewportWindowTest, TransformReadoutPanelShowsTheSelectedFrameInItsViewAndSpace) {
    // Below the parent at (10, 0, 0), the child's x of 1 becomes 11 in the world; this tells local
    // from world read-outs.
    CSceneFrame* parent = NewFrame(CVector3(10, 0, 0));
    CSceneFrame* child = NewFrame(CVector3(1, 2, 3));
    child->SetScale(CVector3(2, 0.5f, 1));
    parent->AddChild(child);
    // Brings the world matrices up to date after the child has been attached.
    parent->Update(0.0f);
    CTransformReadoutPanel panel(link);
    const std::vector<std::string> none{"", "", ""};
    struct Case {
        const char* name;
        int32_t view, space;
        std::vector<CSceneNode*> selection;
        std::vector<std::string> expected;
    };
    // Space 0 shows the identity, 1 the local matrix and 2 the world matrix. The rotation case
    // expects "-0 deg" because a negated zero keeps its sign when printed.
    const Case cases[] = {
        {"position, local", READOUT_Position, 1, {child}, {"1", "2", "3"}},
        {"position, world", READOUT_Position, 2, {child}, {"11", "2", "3"}},
        {"position, identity", READOUT_Position, 0, {child}, {"0", "0", "0"}},
        {"scale", READOUT_Scale, 1, {child}, {"2", "0.5", "1"}},
        {"rotation", READOUT_Rotation, 1, {child}, {"-0 deg", "-0 deg", "-0 deg"}},
        {"select view", READOUT_Select, 1, {child}, none},
        {"nothing selected", READOUT_Position, 1, {}, none},
        {"two selected", READOUT_Position, 1, {child, parent}, none},
    };
    for (const Case& c : cases) {
        // Filled with other text first, so a panel that writes nothing fails even where empty
        // boxes are expected.
        link.readout = {"x", "y", "z"};
        link.space = c.space;
        link.selection = c.selection;
        panel.SetView(c.view);
        EXPECT_EQ(link.view, c.view) << c.name;
        EXPECT_EQ(link.readout, c.expected) << c.name;
    }
    // DisplayOf maps a view to the member function that shows it; the select view has none, hence
    // null.
    EXPECT_EQ(CTransformReadoutPanel::DisplayOf(READOUT_Select), nullptr);
    EXPECT_EQ(CTransformReadoutPanel::DisplayOf(READOUT_Scale), &CTransformReadoutPanel::ShowScale);
}

// Checks the text of the read-outs as strings, so the sign of a zero and missing trailing zeros
// matter, and then that typed characters refresh the panel.
TEST_F(ViewportWindowTest, ReadoutFormatsAndPoles) {
    struct Case {
        const char* name;
        CMatrix m;
        std::vector<std::string> expected;
    };
    // At 90 degrees of yaw the first and the last angle turn about the same axis, so just their
    // combination is defined. The expected text puts the whole turn in the middle box and leaves
    // the others at zero.
    CMatrix yaw90 = CMatrix::Identity(), roll90 = CMatrix::Identity(), pitch30 = CMatrix::Identity();
    yaw90.SetRotationY(kPi / 2);
    roll90.SetRotationZ(kPi / 2);
    pitch30.SetRotationX(kPi / 6);
    const Case cases[] = {
        {"identity", CMatrix::Identity(), {"-0 deg", "-0 deg", "-0 deg"}},
        {"yaw 90 (pole)", yaw90, {"-0 deg", "90 deg", "0 deg"}},
        {"roll 90", roll90, {"-0 deg", "-0 deg", "90 deg"}},
        {"pitch 30", pitch30, {"30 deg", "-0 deg", "-0 deg"}},
    };
    for (const Case& c : cases) {
        std::string out[3];
        CTransformReadoutPanel::FormatRotation(c.m, out);
        EXPECT_EQ(std::vector<std::string>(out, out + 3), c.expected) << c.name;
    }
    std::string pos[3];
    CMatrix t = CMatrix::Identity();
    t.SetTranslation(CVector3(1.5f, -2, 0.25f));
    CTransformReadoutPanel::FormatPosition(t, pos);
    EXPECT_EQ(std::vector<std::string>(pos, pos + 3), (std::vector<std::string>{"1.5", "-2", "0.25"}));
    // The panel follows the action mode keys.
    CSceneFrame* f = NewFrame(CVector3(3, 4, 5));
    link.selection = {f};
    // No panel call is needed here: the character sets the action mode and rewrites the boxes.
    window->OnChar('z');
    EXPECT_EQ(link.actionMode, 1);
    EXPECT_EQ(link.readout, (std::vector<std::string>{"3", "4", "5"}));
    // A second node makes the selection ambiguous, so the next character has to empty the boxes.
    link.selection.push_back(NewFrame(CVector3(0, 0, 0)));
    window->OnChar('e');
    EXPECT_EQ(link.readout, (std::vector<std::string>{"", "", ""}));
    // The fixed views are the viewport's; the game camera and the free camera are not fixed.
    for (auto [c, mode, view] : {std::tuple{'l', 1, 1}, {'t', 3, 3}, {'b', 4, 4}, {'m', 7, 0}, {'o', 0, 0}}) {
        // Mode and view type agree except for 'm', which sets camera mode 7 and leaves the view
        // type at 0.
        window->OnChar(static_cast<uint32_t>(c));
        EXPECT_EQ(window->GetCameraMode(), mode) << c;
        EXPECT_EQ(window->GetViewport()->GetViewType(), view) << c;
    }
}

// Identity images written by the test: each pixel's value names a node through a table.
std::vector<CSceneNode*> g_nodes;
// Values row by row, g_imageWidth to a row: 0 for no node, otherwise the node's place in g_nodes
// counted from 1.
std::vector<uint32_t> g_image;
int32_t g_imageWidth = 0;

// Takes the place of the renderer and copies g_image into the target. Rows are found through
// Pitch, which counts bytes, so the offset is added to a byte pointer before the cast. The target
// must be no larger than the image, as the index is not checked.
bool RenderTestIdentity(CViewport*, CTexture* target) {
    target->LockSurface();
    const gfx::D3DLOCKED_RECT& locked = target->GetLockedRect();
    if (!locked.pBits) return false;
    for (int32_t y = 0; y < target->GetHeight(); ++y)
        for (int32_t x = 0; x < target->GetWidth(); ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
                g_image[static_cast<size_t>(y * g_imageWidth + x)];
    target->UnlockSurface();
    return true;
}

CSceneNode* ResolveTestIdentity(uint32_t id) {
    // Counts from 1, so 0 and numbers past the table give null: with four nodes, 4 is the last id
    // that names one.
    return id >= 1 && id <= g_nodes.size() ? g_nodes[id - 1] : nullptr;
}

// Selects from an identity image painted by hand, so which pixels belong to which node is known
// exactly and no scene has to be drawn.
TEST_F(ViewportWindowTest, RectangleSelectionPicksThePickableNodesItCovers) {
    CViewportWindow* v = NewViewportWindow(0, 0, 40, 30);
    g_imageWidth = 40;
    g_image.assign(40 * 30, 0);
    CSceneFrame* a = NewFrame(CVector3(0, 0, 0));
    CSceneFrame* b = NewFrame(CVector3(0, 0, 0));
    CSceneFrame* hidden = NewFrame(CVector3(0, 0, 0));
    CSceneFrame* outside = NewFrame(CVector3(0, 0, 0));
    for (CSceneFrame* f : {a, b, outside}) f->SetPickable(true);
    hidden->SetPickable(false);
    // The order sets the ids used below: a is 1, b is 2, hidden is 3 and outside is 4.
    g_nodes = {a, b, hidden, outside};
    // The right and bottom bounds are left out: fill(2, 2, 12, 12, 1) paints 10 by 10 pixels.
    auto fill = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t id) {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) g_image[static_cast<size_t>(y * 40 + x)] = id;
    };
    fill(2, 2, 12, 12, 1);
    fill(14, 2, 20, 8, 2);
    fill(2, 14, 8, 20, 3);
    fill(30, 20, 38, 28, 4);
    g_image[5 * 40 + 25] = 0x7FFFFFFFu;  // a value that names nothing
    // The source is global, so it is set back at the end of the test; the functions given here
    // read the test's own tables.
    GetViewportIdentitySource() = ViewportIdentitySource{&RenderTestIdentity, &ResolveTestIdentity};
    link.selection.clear();
    // Clipped to the client, this covers columns 0 to 26 and rows 0 to 22. It takes in the first
    // three blocks and the stray value at (25, 5), while the fourth block starts at column 30.
    v->SelectInRectangle(CIntRect(-10, -10, 26, 22), true);
    EXPECT_EQ(link.selection, (std::vector<CSceneNode*>{a, b}));
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(hidden->IsSelected());
    EXPECT_FALSE(outside->IsSelected());
    // One change per node, although a alone covers 100 pixels.
    EXPECT_EQ(link.changes.size(), 2u);
    // Reaches past a's block, which ends before column 12, but not to b's, which starts at 14.
    v->SelectInRectangle(CIntRect(0, 0, 13, 13), false);
    EXPECT_EQ(link.selection, (std::vector<CSceneNode*>{b}));
    EXPECT_FALSE(a->IsSelected());
    GetViewportIdentitySource() = ViewportIdentitySource{};
}

// Adds a manipulator at the origin that is ready to be hit. Test points are given as multiples of
// the handle size and scaled by S, so they hit the same handles whatever size the current camera
// gives.
class ManipulatorTest : public ViewportWindowTest {
protected:
    void SetUp() override {
        ViewportWindowTest::SetUp();
        manipulator->isActive = true;
        manipulator->mode = CManipulator::kTranslate;
        float s = 0;
        ASSERT_TRUE(manipulator->ScreenSize(s));
        S = s;
        manipulator->size = S;
    }
    // The ray goes through the whole pixel nearest to p, as one from a mouse position would.
    CRay RayThrough(const CVector3& p) {
        int32_t x = 0, y = 0;
        PixelOf(p, x, y);
        return window->ScreenRay(x, y);
    }
    float S = 0;
};

TEST_F(ManipulatorTest, HoverFindsTheHandleUnderTheRay) {
    struct Case {
        int32_t mode;
        int32_t plane;
        CVector3 point;
        int32_t handle;
    };
    // Handles 1 and 2 lie on the x and y axes and 4 is the square between them. For rotation,
    // (0.3, 0.3) lies about 0.42 from the centre and hits 13, while (0.7071, 0.7071) lies at
    // distance 1 and hits the outer circle, 12.
    const Case cases[] = {
        {CManipulator::kTranslate, 1, {0.5f, 0, 0}, 1},
        {CManipulator::kTranslate, 1, {0, 0.5f, 0}, 2},
        {CManipulator::kTranslate, 1, {0.8f, 0, 0}, 1},  // the cone
        {CManipulator::kTranslate, 1, {0.1f, 0.1f, 0}, 4},
        {CManipulator::kScale, 3, {0.9f, 0, 0}, 5},
        {CManipulator::kScale, 3, {0, 0.6f, 0}, 6},
        {CManipulator::kRotate, 0, {0.3f, 0.3f, 0}, 13},
        {CManipulator::kRotate, 0, {0.7071f, 0.7071f, 0}, 12},
    };
    for (const Case& c : cases) {
        manipulator->mode = c.mode;
        manipulator->translatePlane = c.plane;
        manipulator->scalePlane = c.plane;
        // Cleared so that the handle found must come from this ray and not from the case before.
        manipulator->hoveredHandle = 0;
        const float d = manipulator->HitTest(RayThrough(c.point * S));
        EXPECT_LT(d, CManipulator::kMiss) << c.mode << " " << c.handle;
        EXPECT_EQ(manipulator->hoveredHandle, c.handle) << c.mode << " " << c.handle;
    }
    manipulator->mode = CManipulator::kTranslate;
    manipulator->hoveredHandle = 7;
    EXPECT_EQ(manipulator->HitTest(RayThrough(CVector3(-3, -3, 0) * S)), CManipulator::kMiss);
    // A miss leaves the last hovered handle in place, so a caller has to go by the returned
    // distance.
    EXPECT_EQ(manipulator->hoveredHandle, 7);
}

// The ray is one that hits the x handle in the set-up state. One condition at a time is broken and
// then put right, so a miss has a single cause.
TEST_F(ManipulatorTest, MissesWithoutAViewBehindTheCameraOrInactive) {
    const CRay ray = RayThrough(CVector3(0.5f, 0, 0) * S);
    manipulator->mode = CManipulator::kNoHandles;
    EXPECT_EQ(manipulator->HitTest(ray), CManipulator::kMiss);
    manipulator->mode = CManipulator::kTranslate;
    manipulator->isActive = false;
    EXPECT_EQ(manipulator->HitTest(ray), CManipulator::kMiss);
    manipulator->isActive = true;
    link.mainWindow = nullptr;
    EXPECT_EQ(manipulator->HitTest(ray), CManipulator::kMiss);
    link.mainWindow = window;
    // z = -30 lies behind the eye at z = -10.
    manipulator->worldMatrix.SetTranslation(CVector3(0, 0, -30));
    EXPECT_EQ(manipulator->HitTest(ray), CManipulator::kMiss);
}

TEST_F(ManipulatorTest, OperationsAndTheirKinds) {
    struct Case {
        int32_t mode, handle, button;
        bool ctrl;
        // -1 means that the current operation keeps its value, and 0 that none is running. In the
        // four columns after the begin text, -1 means not checked.
        int32_t operation;
        const char* begin;
        int32_t translateKind, translatePlane, scaleKind, scalePlane;
    };
    const Case cases[] = {
        {0, 1, 0, false, 3, "Begin 0", 1, -1, -1, -1},
        {0, 3, 0, true, 6, "Begin 0", 4, 1, -1, -1},
        {0, 4, 0, false, 6, "Begin 0", 4, 1, -1, -1},  // the square moves in the plane it shows
        {0, 2, 0, true, 8, "Begin 0", 5, 0, -1, -1},
        {2, 8, 0, false, 9, "Begin 2", -1, -1, 7, 3},
        {2, 5, 0, true, 14, "Begin 2", -1, -1, 5, 2},
        {2, 7, 0, false, 12, "Begin 2", -1, -1, 3, 3},
        {1, 10, 0, false, 18, "Begin 1", -1, -1, -1, -1},
        {0, 9, 0, false, 0, nullptr, -1, -1, -1, -1},  // a handle of another mode
        {0, 1, 1, false, -1, nullptr, -1, -1, -1, -1},  // other buttons start nothing
    };
    for (const Case& c : cases) {
        target.calls.clear();
        manipulator->mode = c.mode;
        manipulator->hoveredHandle = c.handle;
        // Read before the press, so that a button which starts nothing can be shown to leave the
        // operation untouched.
        const int32_t before = manipulator->currentOperation;
        manipulator->BeginDrag(RayThrough(CVector3(0.5f, 0.5f, 0) * S), c.button, c.ctrl);
        // The press uses up the hovered handle, whether or not it starts a drag.
        EXPECT_EQ(manipulator->hoveredHandle, 0);
        EXPECT_EQ(manipulator->currentOperation, c.operation < 0 ? before : c.operation) << c.handle;
        if (c.begin) EXPECT_EQ(target.calls, (std::vector<std::string>{c.begin})) << c.handle;
        else EXPECT_TRUE(target.calls.empty()) << c.handle;
        if (c.translateKind >= 0) { EXPECT_EQ(manipulator->translateKind, c.translateKind) << c.handle; }
        if (c.translatePlane >= 0) { EXPECT_EQ(manipulator->translatePlane, c.translatePlane) << c.handle; }
        if (c.scaleKind >= 0) { EXPECT_EQ(manipulator->scaleKind, c.scaleKind) << c.handle; }
        if (c.scalePlane >= 0) { EXPECT_EQ(manipulator->scalePlane, c.scalePlane) << c.handle; }
        // Ends the drag so that the next case starts idle.
        manipulator->EndDrag();
    }
    // The middle button repeats; a free rotation is not repeated.
    manipulator->mode = CManipulator::kRotate;
    // A free rotation is run and ended first, so it is the last operation when the middle button,
    // 2, asks for a repeat.
    manipulator->StartOperation(21);
    manipulator->EndDrag();
    target.calls.clear();
    manipulator->BeginDrag(RayThrough(CVector3(0, 0, 0)), 2, false);
    EXPECT_EQ(manipulator->currentOperation, 0);
    EXPECT_TRUE(target.calls.empty());
    // A singular placement starts no drag.
    manipulator->mode = CManipulator::kTranslate;
    // A zero matrix has no inverse, so a ray cannot be brought into the manipulator's own space.
    manipulator->worldMatrix = CMatrix::Zero();
    manipulator->hoveredHandle = 1;
    manipulator->BeginDrag(RayThrough(CVector3(0, 0, 0)), 0, false);
    EXPECT_FALSE(manipulator->isDragging);
    EXPECT_TRUE(target.calls.empty());
}

// A cancel ends the drag with flag 0, sends the neutral value and ends once more with flag 1. The
// neutral value depends on the mode: 1 on each axis for a scale, 0 for a translation.
TEST_F(ManipulatorTest, CancelSendsTheResetBetweenTwoEnds) {
    manipulator->mode = CManipulator::kScale;
    manipulator->StartOperation(10);
    ASSERT_TRUE(manipulator->isDragging);
    // Drops the "Begin" record, so the list below holds the cancel alone.
    target.calls.clear();
    manipulator->CancelDrag();
    EXPECT_EQ(target.calls, (std::vector<std::string>{"End 2 0", "Scale 111", "End 2 1"}));
    // With a size of 0 there is no radius to measure an angle on; the start angle has to be 0 and
    // not NaN.
    manipulator->size = 0;
    manipulator->mode = CManipulator::kRotate;
    manipulator->StartOperation(17);
    EXPECT_EQ(manipulator->startAngle, 0.0f);
    manipulator->EndDrag();
}

// Drives the manipulator through the window's mouse and key entry points. While a handle is held,
// press and release go to the manipulator, and the editor's handler gets neither.
TEST_F(ManipulatorTest, ArrowPressReleaseAndEscapeThroughTheWindow) {
    int32_t x = 0, y = 0;
    PixelOf(CVector3(0.5f, 0, 0) * S, x, y);
    window->OnMouseDown(x, y, 0, MOUSE_FLAG_LeftButton);
    ASSERT_TRUE(manipulator->isDragging);
    window->OnMouseUp(x, y, 0, 0);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"Begin 0", "End 0 0"}));
    EXPECT_TRUE(link.handler.calls.empty());
    target.calls.clear();
    window->OnMouseDown(x, y, 0, MOUSE_FLAG_LeftButton);
    // Escape takes the same path as CancelDrag, here with the neutral translation "000".
    window->OnKeyDown(27, 0);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"Begin 0", "End 0 0", "Translation 000", "End 0 1"}));
    EXPECT_FALSE(manipulator->isDragging);
    // A press beside every handle goes to the editor's handler.
    window->OnMouseDown(5, 5, 0, MOUSE_FLAG_LeftButton);
    EXPECT_EQ(link.handler.calls, (std::vector<std::string>{"down 5,5 0"}));
}

TEST_F(ViewportWindowTest, FullWindowToggleAndBack) {
    // The window leaves its parent and becomes the manager's root itself, which is why its parent
    // is null while it is maximised.
    window->ToggleFullWindow();
    EXPECT_TRUE(window->IsMaximised());
    EXPECT_EQ(manager->GetRootWindow(), window);
    EXPECT_EQ(manager->GetFocusWindow(), window);
    EXPECT_EQ(window->GetParent(), nullptr);
    EXPECT_EQ(window->GetAbsoluteRect(), CIntRect(0, 0, 800, 600));
    EXPECT_EQ(window->GetViewport()->PixelRect().Width(), 800);
    EXPECT_TRUE(window->GetViewport()->IsFullWindow());
    // The second toggle has to put back the old root, the parent and the rectangle. TearDown
    // relies on the window being a child again when it ends it before the root.
    window->ToggleFullWindow();
    EXPECT_FALSE(window->IsMaximised());
    EXPECT_FALSE(window->GetViewport()->IsFullWindow());
    EXPECT_EQ(manager->GetRootWindow(), root);
    EXPECT_EQ(window->GetParent(), root);
    // Right and bottom follow from the size at creation: 10 + 650 = 660 and 60 + 450 = 510.
    EXPECT_EQ(window->GetRelativeRect(), CIntRect(10, 60, 660, 510));
}

}  // namespace
}  // namespace brisko::test
