/*
 * Hosts a CViewport inside a toolkit window and routes mouse and keyboard input to the owning
 * game, the manipulator, the camera or the editor's event handler. Mouse input goes to the game
 * while IsGameInput holds; the editor paths go through g_link and do nothing until it is set.
 * g_focused and g_cameraDragWindow are shared between windows, because the installed callbacks
 * have no window of their own, and a window clears them when it goes away. Initialize installs
 * those callbacks and creates the viewport; the move, resize and rectangle handlers then keep the
 * viewport's rectangles in step with the window.
 */
#include "toolkit/CViewportWindow.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdio>

#include "app/CCursor.h"
#include "shell/CGame.h"
#include "app/CPlatformKeyboard.h"
#include "app/CPlatformMouse.h"
#include "shell/ShellServices.h"
#include "core/CBoundingSphere.h"
#include "core/ReportingHooks.h"
#include "pipeline/CViewport.h"
#include "platform/gfx/Device.h"
#include "render/CRenderer.h"
#include "render/RenderDevice.h"
#include "render/CTexture.h"
#include "render/CVisualTuning.h"
#include "scene/CCamera.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneLight.h"
#include "scene/ViewportSources.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CManipulator.h"
#include "toolkit/CTransformReadoutPanel.h"
#include "toolkit/CWindowDecorator.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/ViewportEditorLink.h"

namespace brisko {
namespace {

constexpr uint32_t kKeyEscape = 27;
constexpr uint8_t kKeyAlt = 18;
constexpr uint32_t kPad2 = 98, kPad3 = 99, kPad4 = 100, kPad5 = 101, kPad6 = 102, kPad8 = 104, kPad9 = 105;
constexpr uint32_t kMultiply = 106, kDivide = 111;
// In this mode Update copies the game's camera while the game forces it, and camera drags are
// ignored.
constexpr int32_t kCameraGame = 7;
constexpr int32_t kPngKind = 3;

// Not owned and possibly null, so code here tests it before use.
IViewportEditorLink* g_link = nullptr;
// Set when a window gains focus, and for the length of a handler call in OnMouseMove.
CViewportWindow* g_focused = nullptr;
// The window whose press began the running camera drag. The capture callbacks hold no state and
// find their window here.
CViewportWindow* g_cameraDragWindow = nullptr;

CSceneFrame* AsFrame(CSceneNode* node) {
    return node && node->IsKindOf("CSceneFrame") ? static_cast<CSceneFrame*>(node) : nullptr;
}

CViewportWindow* AsViewportWindow(CBaseClass* o) {
    return o && o->IsKindOf("CViewportWindow") ? static_cast<CViewportWindow*>(o) : nullptr;
}

// Snap to the step grid, then one step in `direction`; a step of 0 or less (or not a number)
// changes nothing.
void Nudge(float& value, float step, float direction) {
    if (!(step > 0.0f)) return;
    // With step 2 and value 7.3 the nearest grid index is 4, so direction 1 gives 10 and direction
    // -1 gives 6.
    value = (std::floor(value / step + 0.5f) + direction) * step;
}

// The rectangle helpers leave the output untouched when they return false.
bool FocusedRect(CIntRect* out) {
    if (!g_focused || !g_focused->GetViewport()) return false;
    *out = g_focused->GetViewport()->PixelRect();
    return true;
}

CViewportWindow* GameWindow(CBaseClass* game) {
    return game && game->IsKindOf("CGame") ? AsViewportWindow(static_cast<CGame*>(game)->GetViewportWindow()) : nullptr;
}

bool GameRect(CBaseClass* game, CIntRect* out) {
    CViewportWindow* window = GameWindow(game);
    if (!window || !window->GetViewport()) return false;
    *out = window->GetViewport()->PixelRect();
    return true;
}

// Takes the window's own rectangle, so unlike GameRect it also answers for a window that has no
// viewport.
bool GameWindowRect(CBaseClass* game, CIntRect* out) {
    CViewportWindow* window = GameWindow(game);
    if (!window) return false;
    *out = window->GetAbsoluteRect();
    return true;
}

// The camera of the viewport window handling the pointer.
bool PointerView(float* fov, float* height, CVector3* eye, CVector3* forward) {
    CViewportWindow* window = g_focused;
    // Without a focused window the main viewport window stands in, so the query still works before
    // anything has taken focus.
    if (!window && g_link) window = g_link->GetMainViewportWindow();
    CViewport* viewport = window ? window->GetViewport() : nullptr;
    CCamera* camera = viewport ? viewport->GetCamera() : nullptr;
    if (!camera) return false;
    const CMatrix& m = camera->GetCameraMatrix();
    *fov = camera->GetFOV();
    *height = static_cast<float>(viewport->PixelRect().Height());
    *eye = m.GetTranslation();
    *forward = m.GetAxis(2);
    return true;
}

bool MainView(CManipulatorView* out) {
    CViewportWindow* window = g_link ? g_link->GetMainViewportWindow() : nullptr;
    CViewport* viewport = window ? window->GetViewport() : nullptr;
    CCamera* camera = viewport ? viewport->GetCamera() : nullptr;
    if (!camera) return false;
    const CMatrix& m = camera->GetCameraMatrix();
    out->eye = m.GetTranslation();
    out->up = m.GetAxis(1);
    out->forward = m.GetAxis(2);
    out->fov = camera->GetFOV();
    out->heightPixels = static_cast<float>(viewport->PixelRect().Height());
    return true;
}

}  // namespace

void SetViewportEditorLink(IViewportEditorLink* link) { g_link = link; }
IViewportEditorLink* GetViewportEditorLink() { return g_link; }

bool RenderViewportIdentityImage(CViewport* viewport, CTexture* target) {
    return viewport && Succeeded(viewport->RenderIdentityImage(target));
}

CSceneNode* ResolveViewportIdentity(uint32_t identity) { return CSceneNode::FindByOverlayId(identity); }

// One shared instance, created on first use. SelectInRectangle does nothing until both its render
// and resolve hooks are set.
ViewportIdentitySource& GetViewportIdentitySource() {
    static ViewportIdentitySource source;
    return source;
}

BRISKO_IMPLEMENT_CLASS(CViewportWindow, CWindow, false)
void CViewportWindow::RegisterProperties(CClassInfo*) {}

CViewportWindow::CViewportWindow() {
    BRISKO_CONSTRUCT_CLASS();
    m_fillBackground = false;
}

// Clears the shared pointers here as well, for a window that is destroyed without Uninitialize
// having run.
CViewportWindow::~CViewportWindow() {
    if (g_focused == this) g_focused = nullptr;
    if (g_cameraDragWindow == this) g_cameraDragWindow = nullptr;
}

CViewportWindow* CViewportWindow::Focused() { return g_focused; }

// Runs for each window that is initialised. The same function pointers are written each time, and
// they look up their window when called, so repeating it changes nothing.
void CViewportWindow::InstallServices() {
    ViewportSources& sources = GetViewportSources();
    sources.focusedViewportRect = &FocusedRect;
    sources.gameViewportRect = &GameRect;
    sources.gameViewportWindowRect = &GameWindowRect;
    GetDrawPrimitivesViewHooks().pointerView = &PointerView;
    CManipulator::SetViewSource(&MainView);
}

Result CViewportWindow::Initialize() {
    InstallServices();
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    m_viewport = static_cast<CViewport*>(CViewport::CreateInstance());
    // The scene graph and game are handed over first so that they are in place while the
    // viewport's Initialize runs.
    m_viewport->SetSceneGraph(m_sceneGraph);
    m_viewport->SetOwnerGame(GetGame());
    m_viewport->Initialize();
    // The arguments only have to be non-zero to pass the test in OnResize; the real size is read
    // from the client rectangle.
    OnResize(-1, -1);
    return kOk;
}

void CViewportWindow::SetGame(CGame* game) { m_game.Set(game); }
CGame* CViewportWindow::GetGame() const { return static_cast<CGame*>(m_game.Get()); }

Result CViewportWindow::Uninitialize() {
    if (g_focused == this) g_focused = nullptr;
    // Ends a drag still in progress, so the mouse does not keep a capture whose window is gone.
    if (g_cameraDragWindow == this) {
        g_cameraDragWindow = nullptr;
        if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->EndDragCapture();
    }
    // The game may have been given another viewport window since, and that one must be left in
    // place.
    if (CGame* game = GetGame(); game && game->GetViewportWindow() == this) game->SetViewportWindow(nullptr);
    // A custom decorator is held here while the window is maximised. After a restore the pointer
    // is null and the delete does nothing.
    delete m_saved.decorator;
    m_saved.decorator = nullptr;
    if (m_viewport) {
        m_viewport->Uninitialize();
        m_viewport = nullptr;
    }
    // A window closed while maximised is still the root, so the root it replaced is put back
    // before the base class shuts this one down.
    if (CWindowManager* manager = CWindowManager::Instance())
        if (manager->GetRootWindow() == this) manager->SetRootWindow(m_saved.root);
    return CWindow::Uninitialize();
}

// Asks the viewport, which received the game in Initialize, and not m_game.
CGame* CViewportWindow::ViewportGame() const { return m_viewport ? m_viewport->GetOwnerGame() : nullptr; }

// True implies a non-null ViewportGame(), which is why callers use that pointer without a further
// test.
bool CViewportWindow::IsGameInput() const { return ViewportGame() && g_link && g_link->IsInGameMode(); }

void CViewportWindow::OnSetFocus() { g_focused = this; }

void CViewportWindow::OnKillFocus() {
    // Another window may already have taken the focus; its entry must survive this late notice.
    if (g_focused == this) g_focused = nullptr;
}

void CViewportWindow::SetCameraMode(int32_t mode) {
    m_cameraMode = mode;
    // Modes 1 to 6 are the viewport's fixed views, whose bounds a pan recomputes; the others are free.
    if (m_viewport) m_viewport->SetViewType(mode >= 1 && mode <= 6 ? mode : 0);
    if (CCamera* camera = m_viewport ? m_viewport->GetCamera() : nullptr) camera->ReturnToFreeView();
}

// The press is offered in a fixed order: camera drag, game, gizmo, then the editor's handler. The
// first taker ends it.
void CViewportWindow::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) {
    const bool game = IsGameInput();
    // In game mode button 1 starts a camera drag only if the game allows it; otherwise the press
    // goes to the game like the other buttons.
    if (button == 1 && (!game || ViewportGame()->GetAllowCameraDrag())) {
        CPlatformMouse* mouse = CPlatformMouse::Get();
        if (!mouse->IsCaptured()) mouse->ClipToRoot();
        g_cameraDragWindow = this;
        mouse->BeginDragCapture([](int b) { if (g_cameraDragWindow) g_cameraDragWindow->OnCameraDragEnd(b); },
                                [](int32_t dx, int32_t dy, int32_t dz) {
                                    if (g_cameraDragWindow) g_cameraDragWindow->OnCameraDrag(dx, dy, dz);
                                });
        // Counted from the press on: motion from before it was reported as the capture began.
        mouse->TotalMotionX = mouse->TotalMotionY = 0;
        // OnCameraDragEnd compares against this position to tell whether the drag moved the
        // camera.
        if (CCamera* camera = m_viewport ? m_viewport->GetCamera() : nullptr) m_dragStartEye = camera->GetPosition();
        return;
    }
    if (game) {
        ViewportGame()->OnViewportMouseDown(x, y, button, flags);
        return;
    }
    if (TryGizmoPress(x, y, button, flags)) return;
    if (g_link && g_link->HasEditionContext())
        if (IViewportEventHandler* handler = g_link->GetViewportEventHandler()) handler->OnMouseDown(x, y, button, flags);
}

// Returns true when the gizmo has taken the press, which keeps it from the editor's handler.
bool CViewportWindow::TryGizmoPress(int32_t x, int32_t y, int32_t button, uint32_t flags) {
    if (button == 1 || !g_link || !g_link->HasEditionContext()) return false;
    CManipulator* gizmo = g_link->GetManipulator();
    if (!gizmo || !gizmo->isActive || gizmo->mode == CManipulator::kNoHandles) return false;
    const CRay ray = ScreenRay(x, y);
    // Button 0 has to hit a handle. Other buttons skip the hit test and start the drag wherever
    // the pointer is.
    if (button == 0 && gizmo->HitTest(ray) == CManipulator::kMiss) return false;
    gizmo->BeginDrag(ray, button, (flags & 1u) != 0);
    // BeginDrag may leave the gizmo idle, so the pointer is clipped only if a drag really began.
    // The press counts as taken either way.
    if (gizmo->isDragging)
        if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->ClipToRoot();
    return true;
}

// Pans with Alt held and orbits otherwise. It acts on the viewport window that has the focus,
// which need not be the one that began the drag.
void CViewportWindow::OnCameraDrag(int32_t dx, int32_t dy, int32_t) {
    // Only a focused viewport window is navigated.
    CWindowManager* manager = CWindowManager::Instance();
    CViewportWindow* window = AsViewportWindow(manager ? manager->GetFocusWindow() : nullptr);
    CViewport* viewport = window ? window->m_viewport : nullptr;
    CCamera* camera = viewport ? viewport->GetCamera() : nullptr;
    if (!camera || window->m_cameraMode == kCameraGame) return;
    CPlatformKeyboard* keyboard = CPlatformKeyboard::Instance();
    camera->GetCameraMatrix();
    if (keyboard && keyboard->IsKeyDown(kKeyAlt)) {
        // Twenty units of motion to the right move the camera one unit to the left.
        camera->MoveRight(static_cast<float>(dx) * -0.05f);
        camera->MoveUp(static_cast<float>(dy) * 0.05f);
        if (window->m_cameraMode != 0) viewport->UpdateGridExtents();
        return;
    }
    // Orbit about the target.
    float yaw = camera->GetYaw() + static_cast<float>(dx) * 0.004f;
    if (yaw > std::numbers::pi_v<float>) yaw -= 2.0f * std::numbers::pi_v<float>;
    else if (yaw < -std::numbers::pi_v<float>) yaw += 2.0f * std::numbers::pi_v<float>;
    // Pitch is clamped instead of wrapped, so a long vertical drag stops at the limit.
    const float pitch = std::clamp(camera->GetPitch() + static_cast<float>(dy) * 0.004f, -CCamera::kMaxPitch,
                                   CCamera::kMaxPitch);
    camera->SetOrbitAngles(yaw, pitch);
    // Orbiting turns the camera away from its fixed view, so the window drops back to free mode 0.
    if (window->m_cameraMode != 0) window->SetCameraMode(0);
}

// Ends the capture, then decides whether the press was really a click, in which case the editor's
// handler gets the mouse-up that the capture had kept from it.
void CViewportWindow::OnCameraDragEnd(int32_t button) {
    CPlatformMouse* mouse = CPlatformMouse::Instance();
    // Read before the capture ends, so the decision rests on the count as the drag left it.
    const int64_t motionX = mouse ? mouse->TotalMotionX : 0;
    if (mouse) mouse->EndDragCapture();
    g_cameraDragWindow = nullptr;
    CWindowManager* manager = CWindowManager::Instance();
    if (CCursor* cursor = manager ? manager->GetMouseCursor() : nullptr)
        if (!cursor->Shapes.empty()) cursor->SetShape(0);
    int32_t tolerance = 0;
    bool menuOnMove = false;
    const bool preferences = g_link && g_link->GetPreferences(tolerance, menuOnMove);
    if (preferences && !menuOnMove) {
        CViewportWindow* focused = AsViewportWindow(manager ? manager->GetFocusWindow() : nullptr);
        CCamera* camera = focused && focused->m_viewport ? focused->m_viewport->GetCamera() : nullptr;
        if (camera) {
            const CVector3& eye = camera->GetPosition();
            // Exact comparison is intended: an untouched camera keeps identical coordinates, and
            // any change at all means the drag was navigation and no mouse-up follows.
            if (eye.x != m_dragStartEye.x || eye.y != m_dragStartEye.y || eye.z != m_dragStartEye.z) return;
        }
    }
    // The handler takes window coordinates, as from the window manager's mouse-up.
    if (2 * motionX < tolerance && g_link && g_link->HasEditionContext())
        if (IViewportEventHandler* handler = g_link->GetViewportEventHandler()) {
            CIntRect client;
            GetClientRect(client);
            // Subtracting the client corner turns the mouse position into window coordinates:
            // position 250 with a left edge of 200 gives 50.
            handler->OnMouseUp(mouse ? mouse->PositionX - client.left : 0, mouse ? mouse->PositionY - client.top : 0,
                               button, 0);
        }
}

void CViewportWindow::OnMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags) {
    if (IsGameInput()) {
        ViewportGame()->OnViewportMouseUp(x, y, button, flags);
        return;
    }
    if (!g_link || !g_link->HasEditionContext()) return;
    CManipulator* gizmo = g_link->GetManipulator();
    // Releasing a gizmo drag ends here, so the handler does not take the same release for a click.
    if (gizmo && gizmo->isActive && gizmo->isDragging) {
        gizmo->EndDrag();
        if (CWindowManager* manager = CWindowManager::Instance()) manager->ReleaseCapture();
        return;
    }
    if (IViewportEventHandler* handler = g_link->GetViewportEventHandler()) handler->OnMouseUp(x, y, button, flags);
}

void CViewportWindow::OnMouseMove(int32_t x, int32_t y, uint32_t flags) {
    // While the handler runs, FocusedRect and PointerView have to answer for the window under the
    // pointer, even if another one has the focus. The former value is put back afterwards.
    CViewportWindow* saved = g_focused;
    g_focused = this;
    if (IsGameInput()) ViewportGame()->OnViewportMouseMove(x, y, flags);
    else if (g_link && g_link->HasEditionContext())
        if (IViewportEventHandler* handler = g_link->GetViewportEventHandler()) handler->OnMouseMove(x, y, flags);
    g_focused = saved;
    CWindowManager* manager = CWindowManager::Instance();
    if (CCursor* cursor = manager ? manager->GetMouseCursor() : nullptr)
        if (!cursor->Shapes.empty()) cursor->SetShape(0);
}

void CViewportWindow::OnKeyDown(uint32_t key, uint32_t modifiers) {
    // The owning game sees the key first, in editor mode too, and a false return stops all further
    // handling.
    if (ViewportGame() && !ViewportGame()->OnViewportKeyDown(key, modifiers)) return;
    if (IsGameInput() || !g_link || !g_link->HasEditionContext()) return;
    CManipulator* gizmo = g_link->GetManipulator();
    // Escape during a gizmo drag only cancels that drag: the key neither nudges the selection nor
    // reaches the handler.
    if (key == kKeyEscape && gizmo && gizmo->isActive && gizmo->isDragging) {
        CWindowManager* manager = CWindowManager::Instance();
        if (manager) manager->ReleaseCapture();
        gizmo->CancelDrag();
        if (manager) manager->RefreshCursor();
        return;
    }
    // Nudging comes first, so the handler already finds the frames at their new places.
    NudgeSelection(key);
    if (IViewportEventHandler* handler = g_link->GetViewportEventHandler()) handler->OnKeyDown(key, modifiers);
}

// Follows the same route as OnKeyDown but without the nudge, so a repeat event does not move the
// selection.
void CViewportWindow::OnKeyRepeat(uint32_t key, uint32_t modifiers) {
    if (ViewportGame() && !ViewportGame()->OnViewportKeyRepeat(key, modifiers)) return;
    if (IsGameInput() || !g_link || !g_link->HasEditionContext()) return;
    if (IViewportEventHandler* handler = g_link->GetViewportEventHandler()) handler->OnKeyRepeat(key, modifiers);
}

void CViewportWindow::OnKeyUp(uint32_t key, uint32_t modifiers) {
    // Unlike a key press, a release cannot be held back by the game: the editor's handler still
    // gets it outside game mode.
    if (CGame* game = ViewportGame()) game->OnViewportKeyUp(key, modifiers);
    if (IsGameInput() || !g_link || !g_link->HasEditionContext()) return;
    if (IViewportEventHandler* handler = g_link->GetViewportEventHandler()) handler->OnKeyUp(key, modifiers);
}

void CViewportWindow::OnChar(uint32_t character) {
    if (IsGameInput()) {
        ViewportGame()->OnViewportChar(character);
        return;
    }
    // Sets the action mode and the matching readout view together, so the numbers shown belong to
    // the active tool.
    auto action = [](int32_t mode, int32_t view) {
        if (!g_link) return;
        g_link->SetActionMode(mode);
        CTransformReadoutPanel(*g_link).SetView(view);
    };
    switch (character) {
    case 'a': action(0, READOUT_Select); break;
    case 'z': action(1, READOUT_Position); break;
    case 'e': action(2, READOUT_Rotation); break;
    case 'r': action(3, READOUT_Scale); break;
    // The camera keys up to 'm' need no editor link; they change this window alone.
    case 'o': SetCameraMode(0); return;
    case 'l': SetCameraMode(1); return;
    case 't': SetCameraMode(3); return;
    case 'b': SetCameraMode(4); return;
    case 'm': SetCameraMode(7); return;
    case 'w': FrameSelection(); return;
    default: return;
    }
}

// Moves or turns each selected frame by one snap step from the numeric pad. Nodes in the selection
// that are not frames are skipped.
void CViewportWindow::NudgeSelection(uint32_t key) {
    if (!g_link || !g_link->HasEditionContext()) return;
    const CSnapSteps* snap = g_link->GetSnapSteps();
    if (!snap) return;
    CCamera* camera = m_viewport ? m_viewport->GetCamera() : nullptr;
    // Quarter-turn index of the pad key as seen with yaw 0: 6 is +x, 8 is +z, 4 is -x and 2 is -z.
    // It stays -1 for keys that do not move horizontally.
    int32_t base = -1;
    switch (key) {
    case kPad6: base = 0; break;
    case kPad8: base = 1; break;
    case kPad4: base = 2; break;
    case kPad2: base = 3; break;
    default: break;
    }
    const bool handled = base >= 0 || key == kPad9 || key == kPad3 || key == kMultiply || key == kDivide || key == kPad5;
    if (!handled) return;
    for (CSceneNode* node : g_link->Selection()) {
        CSceneFrame* frame = AsFrame(node);
        if (!frame) continue;
        CMatrix m = frame->GetLocalMatrix();
        float& x = m.m[3][0];
        float& y = m.m[3][1];
        float& z = m.m[3][2];
        const float s = snap->translation.x;
        if (base >= 0) {
            const float yaw = camera ? camera->GetYaw() : 0.0f;
            // Rounds the camera yaw to the nearest quarter turn, so the pad keys follow the view.
            // With a yaw of pi/2, q is -1 and pad 6 (base 0) gives direction 3, a step along -z.
            const int32_t q = static_cast<int32_t>(std::floor(0.5f - yaw * 2.0f / std::numbers::pi_v<float>));
            // The remainder takes the sign of its left operand, so the second +4 and % 4 bring a
            // negative result back into 0 to 3.
            const int32_t direction = (((q + 4 + base) % 4) + 4) % 4;
            if (direction == 0) Nudge(x, s, 1.0f);
            else if (direction == 1) Nudge(z, s, 1.0f);
            else if (direction == 2) Nudge(x, s, -1.0f);
            else Nudge(z, s, -1.0f);
        } else if (key == kPad9 || key == kPad3) {
            Nudge(y, snap->translation.y, key == kPad9 ? 1.0f : -1.0f);
        } else if (key == kMultiply || key == kDivide) {
            const float r = snap->rotation;
            // Without a positive rotation step there is no grid to snap to, and the division below
            // would fail.
            if (!(r > 0.0f)) continue;
            float heading = std::atan2(m.m[2][0], m.m[2][2]);
            // Snaps the heading and then turns one step: with r at 0.5 a heading of 1.2 snaps to
            // index 2, so multiply gives 1.5 and divide gives 0.5.
            heading = (std::floor(heading / r + 0.5f) + (key == kMultiply ? 1.0f : -1.0f)) * r;
            const CVector3 position = m.GetTranslation();
            m.SetRotationY(heading);
            // The saved position is written back so that the frame turns on the spot, whatever
            // SetRotationY leaves in this row.
            m.m[3][0] = position.x, m.m[3][1] = position.y, m.m[3][2] = position.z;
        } else {
            const CVector3 position = m.GetTranslation();
            m.SetTranslation(position);
        }
        // The edits above went into a copy, so the frame changes only once the matrix is stored.
        frame->SetLocalMatrix(m);
        frame->InvalidateTransform();
    }
}

// Merges the bounding spheres of the selected frames, then moves the camera along its present line
// of sight to the centre until the whole fits, and aims it there.
void CViewportWindow::FrameSelection() {
    if (!g_link || !g_link->HasEditionContext()) return;
    bool any = false;
    CBoundingSphere merged;
    for (CSceneNode* node : g_link->Selection()) {
        CSceneFrame* frame = AsFrame(node);
        if (!frame) continue;
        CBoundingSphere sphere = frame->GetWorldBoundingSphere();
        // A frame without extent still counts through its world position. A light uses its diffuse
        // range as radius, so that its reach is framed. The negated test also catches a radius
        // that is not a number.
        if (!(sphere.radius > 0.0f)) {
            sphere.center = frame->GetWorldMatrix().GetTranslation();
            sphere.radius = frame->IsKindOf("CSceneLight") ? static_cast<CSceneLight*>(frame)->GetDiffuseMaxDistance() : 0.0f;
        }
        // The first sphere is copied, not merged, so the default value of merged does not
        // influence the result.
        if (!any) merged = sphere;
        else merged.Merge(sphere);
        any = true;
    }
    CCamera* camera = m_viewport ? m_viewport->GetCamera() : nullptr;
    if (!any || !camera) return;
    CVector3 d = camera->GetPosition() - merged.center;
    // With the eye at the centre there is no direction to back away along: keep looking the same way.
    if (d.LengthSquared() <= 0.0f) d = camera->GetCameraMatrix().GetAxis(2) * -1.0f;
    d.Normalize();
    if (d.LengthSquared() <= 0.0f) d = CVector3(0, 0, -1);
    // A smaller field of view needs more distance: radius 4 with a field of view of 1 gives 10.
    // The near plane is the lower limit, which keeps the eye off the centre when the radius is 0.
    const float distance = std::max(merged.radius * 2.5f / camera->GetFOV(), camera->GetNearPlane());
    camera->SetPosition(merged.center + d * distance);
    camera->SetTarget(merged.center);
}

void CViewportWindow::DrawContent() {
    if (m_viewport) m_viewport->Render();
}

void CViewportWindow::OnMove(int32_t, int32_t) {
    if (m_viewport) {
        CIntRect client;
        GetClientRect(client);
        // A reference to the viewport's own rectangle: moving shifts its corner and keeps the
        // size.
        CIntRect& rect = m_viewport->PixelRect();
        const int32_t w = rect.Width(), h = rect.Height();
        rect = CIntRect(client.left, client.top, client.left + w, client.top + h);
    }
    if (auto invalidate = HudLayoutInvalidator()) invalidate();
}

void CViewportWindow::OnResize(int32_t width, int32_t height) {
    // A zero width or height leaves the viewport at its last size. Otherwise the arguments are not
    // used further, since the client rectangle supplies the size.
    if (width != 0 && height != 0 && m_viewport) {
        CIntRect client;
        GetClientRect(client);
        CIntRect& rect = m_viewport->PixelRect();
        rect.left = client.left;
        rect.top = client.top;
        m_viewport->SetSize(client.Width(), client.Height());
        if (CGame* game = GetGame(); game && game->GetViewportWindow() == this)
            game->OnViewportResize(client.Width(), client.Height());
    }
    if (auto invalidate = HudLayoutInvalidator()) invalidate();
}

void CViewportWindow::OnRectChanged() {
    if (!m_viewport) return;
    // The clip rectangle is refreshed before it is copied below, or the viewport would get an
    // outdated visible area.
    if (m_clipStale) ComputeClipRect();
    GetVisibleRect(m_viewport->LayoutRect());
    m_viewport->VisibleRect() = m_clipRect;
    // Comes last, once both the layout and the visible rectangle are filled in.
    m_viewport->SetViewportRect();
}

// Adjusts the camera according to the mode before the base update. Modes 1 to 6 are left alone
// here.
void CViewportWindow::Update(float elapsed) {
    CGame* game = m_viewport ? m_viewport->GetOwnerGame() : nullptr;
    CCamera* camera = m_viewport ? m_viewport->GetCamera() : nullptr;
    if (game && camera) {
        if (m_cameraMode == kCameraGame) {
            CBaseClass* sceneCamera = game->GetGameCamera();
            if (game->GetForceGameCamera() && sceneCamera && sceneCamera->IsKindOf("CSceneCamera"))
                m_viewport->CopySceneCamera(static_cast<CSceneCamera*>(sceneCamera));
        } else if (m_cameraMode == 0) {
            // In free mode the up vector and field of view are set again on each update, so a
            // value set elsewhere lasts only until the next one.
            camera->SetUp(CVector3(0, 1, 0));
            camera->ReturnToFreeView();
            CRenderer* renderer = CRenderer::Get();
            CBaseClass* tuning = renderer ? renderer->GetVisualTuning() : nullptr;
            if (tuning && tuning->IsKindOf("CVisualTuning"))
                camera->SetFOV(static_cast<CVisualTuning*>(tuning)->GetCameraFOV());
        }
    }
    CWindow::Update(elapsed);
}

// Expects client coordinates, with 0, 0 at the top left corner. Without a camera it returns a ray
// from the origin along +z, so callers always get a ray.
CRay CViewportWindow::ScreenRay(int32_t x, int32_t y) {
    CCamera* camera = m_viewport ? m_viewport->GetCamera() : nullptr;
    if (!camera) return CRay(CVector3(0, 0, 0), CVector3(0, 0, 1));
    const CMatrix& m = camera->GetCameraMatrix();
    const CVector3 right = m.GetAxis(0), up = m.GetAxis(1), forward = m.GetAxis(2), position = m.GetTranslation();
    CIntRect client;
    GetClientRect(client);
    const float w = static_cast<float>(client.Width()), h = static_cast<float>(client.Height());
    // A client without area has no pixel to aim through: the ray runs along the view.
    if (!(w > 0.0f) || !(h > 0.0f)) return CRay(position, forward);
    float kx = 0.0f, ky = 0.0f;
    camera->GetProjectionFactors(kx, ky);
    // Maps the pixel to -1 to 1 and scales it by the projection factor: at width 800, x 0 gives
    // -kx, 400 gives 0 and 800 gives kx. The y line is negated because pixels count downwards.
    const float nx = kx * (2.0f * static_cast<float>(x) / w - 1.0f);
    const float ny = ky * -(2.0f * static_cast<float>(y) / h - 1.0f);
    // A perspective ray leaves the eye; an orthographic one runs along the view from the pixel.
    if (camera->IsFixedView()) return CRay(position + right * nx + up * ny, forward);
    return CRay(position, right * nx + up * ny + forward);
}

// Projects a world point to the screen; x and y are written only on success. The clip rectangle's
// corner is added in, so the result is not relative to it.
bool CViewportWindow::WorldToScreen(const CVector3& p, float& x, float& y) {
    CCamera* camera = m_viewport ? m_viewport->GetCamera() : nullptr;
    if (!camera) return false;
    if (m_clipStale) ComputeClipRect();
    if (camera->IsProjectionDirty()) camera->UpdateProjectionMatrix();
    CMatrix vp;
    CMatrix::Multiply(camera->GetViewMatrix(), camera->GetProjectionMatrix(), vp);
    float out[4];
    vp.TransformPoint4(p, out);
    // Rejects a zero w before the division; the depth test below, written as a negation, also
    // drops values that are not numbers.
    if (!(out[3] != 0.0f)) return false;
    const float depth = out[2] / out[3];
    // Only depth is tested. A point beyond the side edges still succeeds, with coordinates outside
    // the rectangle.
    if (!(depth >= 0.0f && depth <= 1.0f)) return false;
    const float W = static_cast<float>(m_clipRect.Width()), H = static_cast<float>(m_clipRect.Height());
    // With left 100 and width 800, a projected x of 0 lands at 500 and 0.5 at 700. The y line
    // flips the axis, so 1 is the top edge and -1 the bottom.
    x = static_cast<float>(m_clipRect.left) + W * 0.5f + out[0] / out[3] * W * 0.5f;
    y = static_cast<float>(m_clipRect.top) + H - (out[1] / out[3] + 1.0f) * H * 0.5f;
    return true;
}

// Draws an image in which pixels carry node identities, then reads back the rectangle to find the
// nodes in it. With add the unselected ones join the selection; without it the selected ones
// leave. The rest of the selection stays as it is.
void CViewportWindow::SelectInRectangle(const CIntRect& rect, bool add) {
    ViewportIdentitySource& source = GetViewportIdentitySource();
    if (!source.render || !source.resolve) return;
    if (!m_viewport || !g_link || !g_link->HasEditionContext()) return;
    CIntRect client;
    GetClientRect(client);
    auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
    texture->StoreWidth(client.Width());
    texture->StoreHeight(client.Height());
    texture->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    // System memory, because the pixels are read by the processor below.
    texture->StorePool(TEXTURE_POOL_SYSTEMMEM);
    texture->StoreUsage(TEXTURE_USAGE_Default);
    texture->StoreMipMaps(1);
    // The order matters: the image is rendered only into a texture that initialised and has a
    // surface.
    if (Failed(texture->Initialize()) || !texture->GetD3DSurface() || !source.render(m_viewport, texture)) {
        texture->Uninitialize();
        return;
    }
    texture->LockSurface();
    const gfx::D3DLOCKED_RECT& locked = texture->GetLockedRect();
    if (locked.pBits) {
        std::vector<CSceneNode*>& selection = g_link->Selection();
        // Rows are stepped by the locked pitch in bytes, which may be larger than the width times
        // four.
        ScanIdentityRect(static_cast<const uint8_t*>(locked.pBits), locked.Pitch, texture->GetWidth(),
                         texture->GetHeight(), rect, [&](uint32_t id) {
                             CSceneNode* node = source.resolve(id);
                             if (!node || !node->IsPickable()) return;
                             // Testing the selected state keeps a node from being entered twice if
                             // its identity turns up again.
                             if (add && !node->IsSelected()) {
                                 node->SetSelected(true);
                                 selection.push_back(node);
                                 g_link->OnNodeSelectionChanged(node, true);
                                 RefreshReadout();
                             } else if (!add && node->IsSelected()) {
                                 node->SetSelected(false);
                                 g_link->OnNodeSelectionChanged(node, false);
                                 selection.erase(std::remove(selection.begin(), selection.end(), node), selection.end());
                             }
                         });
    }
    texture->UnlockSurface();
    texture->Uninitialize();
}

// Renders the window's content into a temporary texture and saves it. The texture is released on
// each path that created it, and any failure is reported as kGenericFailure.
Result CViewportWindow::RenderToFile(const std::string& fileName, int32_t width, int32_t height) {
    CRenderer* renderer = CRenderer::Get();
    if (!renderer || width <= 0 || height <= 0) return kGenericFailure;
    auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
    texture->StoreWidth(width);
    texture->StoreHeight(height);
    texture->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    texture->StorePool(TEXTURE_POOL_SYSTEMMEM);
    texture->StoreUsage(TEXTURE_USAGE_Default);
    texture->StoreMipMaps(1);
    if (Failed(texture->Initialize()) || !texture->GetD3DSurface()) {
        texture->Uninitialize();
        return kGenericFailure;
    }
    Result result = renderer->BeginRenderToTexture(texture, 0, 0, 0, 1);
    if (Succeeded(result)) {
        DrawContent();
        // The scene is ended directly on the device, so the renderer's own flag has to be cleared
        // by hand before the target is closed.
        if (gfx::Device* device = GetD3DDevice()) device->EndScene();
        renderer->SetInScene(false);
        result = renderer->EndRenderToTexture(texture);
    }
    // Saved only if both beginning and ending the texture pass succeeded, so a failed pass writes
    // no file.
    if (Succeeded(result)) result = texture->GetPlatform().SaveToFile(fileName, kPngKind);
    texture->Uninitialize();
    return Succeeded(result) ? kOk : kGenericFailure;
}

// Switches between the docked or floating place and filling the root window. m_saved carries what
// the way back needs, so it has to be filled before the window is detached and resized.
void CViewportWindow::ToggleFullWindow() {
    CWindowManager* manager = CWindowManager::Instance();
    if (!manager) return;
    if (!m_maximised) {
        m_saved.parent = m_parent;
        m_saved.rect = m_relativeRect;
        m_saved.root = manager->GetRootWindow();
        m_saved.decoratorType = m_decoratorType;
        delete m_saved.decorator;
        // A custom decorator is taken out of the window and kept in m_saved until the restore; for
        // the other kinds the type is enough to recreate it.
        m_saved.decorator = m_decoratorType == DECORATOR_Custom ? TakeDecorator() : nullptr;
        if (m_decoratorType != DECORATOR_Custom) SetDecoratorType(DECORATOR_None);
        m_saved.dockMode = m_dockMode;
        // Remembers the sibling docked right after this one: in the order A, this, C it is C, and
        // it is null for the last. It must be looked up before RemoveChild takes the window out of
        // the list.
        m_saved.dockNeighbour = nullptr;
        if (m_parent && m_dockMode != DOCK_None) {
            const auto& docked = m_parent->GetDockedChildren();
            auto it = std::find(docked.begin(), docked.end(), this);
            if (it != docked.end() && it + 1 != docked.end()) m_saved.dockNeighbour = *(it + 1);
        }
        if (m_parent) m_parent->RemoveChild(this);
        m_dockMode = DOCK_None;
        SetPosition(0, 0);
        if (m_saved.root) SetSize(m_saved.root->Width(), m_saved.root->Height());
        manager->SetRootWindow(this);
        manager->SetFocusWindow(this);
        m_maximised = true;
    } else {
        manager->SetRootWindow(m_saved.root);
        if (m_saved.decoratorType == DECORATOR_Custom && m_saved.decorator) {
            SetDecorator(m_saved.decorator);
            m_saved.decorator = nullptr;
        } else {
            SetDecoratorType(m_saved.decoratorType);
        }
        if (m_saved.parent) m_saved.parent->AddChild(this, false);
        // The saved rectangle is relative to the parent, so it is applied after the window is a
        // child again.
        SetPosition(m_saved.rect.left, m_saved.rect.top);
        SetSize(m_saved.rect.Width(), m_saved.rect.Height());
        // Docking comes after the size is restored and names the old neighbour, so the window can
        // return to its former place in the order.
        if (m_saved.dockMode != DOCK_None) SetDockMode(m_saved.dockMode, m_saved.dockNeighbour, true);
        m_maximised = false;
    }
    if (m_viewport) m_viewport->SetFullWindow(m_maximised);
}

void CViewportWindow::RefreshReadout() {
    if (g_link) CTransformReadoutPanel(*g_link).Refresh();
}

}  // namespace brisko
