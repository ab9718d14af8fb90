/*
 * Runs the scene editor as one shared object that joins the scene graph, the edition context, the
 * game, the viewports and the desktop's own windows. Initialize builds the context, the grid
 * context and the default preferences, and Uninitialize takes them down after the windows created
 * here. Update is the per-frame path: it fits the windows to the desktop, frames the scene once
 * the layout has settled, launches the game if asked, then drives either the game or the
 * manipulator. Windows reach this object through setters or are made by CreateWorkspaceWindows and
 * CreateViewportWindow, so methods that use them check for null. Camera framing goes on only until
 * the user moves the camera or picks another view.
 */
#include "editorcore/CEditionInterface.h"

#include <algorithm>

#include "app/CApplicationSettings.h"
#include "shell/CGame.h"
#include "core/CFilename.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditorStatusPanel.h"
#include "editorcore/CModeToolbar.h"
#include "editorcore/EditorServices.h"
#include "editortools/CGrid.h"
#include "hud/CHudManager.h"
#include "pipeline/CViewport.h"
#include "scene/CCamera.h"
#include "scene/CGridContext.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneNode.h"
#include "toolkit/CButton.h"
#include "toolkit/CViewportWindow.h"
#include "editorcore/IEditorDesktop.h"
#include "editorcore/SceneFraming.h"
#include "editorcore/WindowFitting.h"
#include "toolkit/CWindowManager.h"

namespace brisko {

namespace {

// The one current instance: the constructor sets it, the destructor clears it, and CreateInstance
// hands it out again instead of building a second one.
CEditionInterface* g_edition = nullptr;

// Given to the viewport by LaunchGame. FrameSceneUnderPanels works only in camera mode 0, so a
// viewport left in this mode ends automatic framing.
constexpr int32_t kCameraModeGame = 7;

struct ModeHint {
    int32_t mode;
    const char* text;
};
constexpr ModeHint kHints[] = {
    {EDITION_MODE_Select, "Click to select objects."},
    {EDITION_MODE_Translate, "Use the manipulator to translate objects."},
    {EDITION_MODE_Rotate, "Use the manipulator to rotate objects."},
    {EDITION_MODE_Scale, "Use the manipulator to scale objects."},
};

// Null and objects of another class both give null, so callers can pass an unchecked pointer
// straight from a reference.
CViewportWindow* AsViewportWindow(CBaseClass* o) {
    return o && o->IsKindOf("CViewportWindow") ? static_cast<CViewportWindow*>(o) : nullptr;
}

// Warns once per process that a piece the editor uses is not part of the program yet.
void WarnMissingOnce(const std::string& what) {
    // Lives as long as the process, so a text is reported once even if the editor is initialized
    // again. Texts are compared whole, and two different ones each get their own warning.
    static std::vector<std::string> warned;
    if (std::find(warned.begin(), warned.end(), what) != warned.end()) return;
    warned.push_back(what);
    const std::string text = "Warning: " + what + " is missing; the editor runs without it.";
    DebugOutput(text.c_str());
}

}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CEditionInterface, CBaseClass, true, &CEditionInterface::CreateInstance)

CBaseClass* CEditionInterface::CreateInstance() {
    if (g_edition) return g_edition;
    return CreateRegisteredObject<CEditionInterface>();
}

// Makes the editor's state reachable by name. Writes go through the same setters as direct calls,
// so setting SceneGraph here also updates the context.
void CEditionInterface::RegisterProperties(CClassInfo* ci) {
    using C = CEditionInterface;
    RegisterPointerProperty<CSceneGraph, C>(ci, "SceneGraph", "CSceneGraph", nullptr, &C::GetSceneGraph, &C::SetSceneGraph,
                                            &C::SetSceneGraph);
    // Initialize and Uninitialize look this property up by the same string. If the name changed
    // only here, both lookups would find nothing and the id table entry would silently stay
    // unused.
    RegisterPointerProperty<CBaseClass, C>(ci, "EditionPreferences", "CEditionPreferences", nullptr,
                                           &C::GetEditionPreferences, &C::SetEditionPreferences, &C::SetEditionPreferences);
    RegisterPointerProperty<CApplicationSettings, C>(ci, "ApplicationSettings", "CApplicationSettings", nullptr,
                                                     &C::GetApplicationSettings, &C::SetApplicationSettings,
                                                     &C::SetApplicationSettings);
    RegisterValueProperty<bool, C>(ci, "IsInGameMode", &C::GetIsInGameMode, &C::SetIsInGameMode, &C::SetIsInGameMode, false);
    RegisterValueProperty<bool, C>(ci, "IsGamePaused", &C::GetIsGamePaused, &C::SetIsGamePaused, &C::SetIsGamePaused, false);
    RegisterValueProperty<bool, C>(ci, "IsGameLaunched", &C::GetIsGameLaunched, &C::SetIsGameLaunched, &C::SetIsGameLaunched,
                                   false);
}

CEditionInterface::CEditionInterface() {
    BRISKO_CONSTRUCT_CLASS();
    g_edition = this;
}

CEditionInterface::~CEditionInterface() {
    // The pointer is cleared only by the instance it names, so destroying an older instance leaves
    // a newer one registered.
    if (g_edition == this) g_edition = nullptr;
}

CEditionInterface* CEditionInterface::Instance() { return g_edition; }

Result CEditionInterface::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    m_context = static_cast<CEditionContext*>(CEditionContext::CreateInstance());
    // A graph set before Initialize was only stored in m_sceneGraph, because there was no context
    // to receive it. It is handed over here, and the context has both its graph and its owner
    // before its own Initialize runs.
    m_context->SetSceneGraph(GetSceneGraph());
    m_context->SetEditionInterface(this);
    m_context->Initialize();
    m_gridContext = static_cast<CGridContext*>(CGridContext::CreateInstance());
    m_gridContext->Initialize();
    // Ties the preferences id to this object's property; Uninitialize removes the same pair.
    if (CPropertyInfo* p = FindProperty("EditionPreferences"))
        CObjectIdTable::Global().GetEntry("ID_EDITION_PREFERENCES")->AddReference(this, p);
    // The fallback that GetPreferences returns while no preferences have been set. It is created
    // by class name, so the class may be absent; the editor then warns and goes on with a null
    // default.
    m_defaultPreferences = CObjectRegistry::Get()->CreateObject("CEditionPreferences");
    if (m_defaultPreferences) m_defaultPreferences->Initialize();
    else WarnMissingOnce("CEditionPreferences");
    return kOk;
}

Result CEditionInterface::Uninitialize() {
    // Each release clears its reference; the array is read from the back.
    for (size_t i = m_createdWindows.Count(); i-- > 0;)
        if (CBaseClass* window = m_createdWindows[i]) window->Uninitialize();
    // The windows go before the contexts because viewports made here were given m_gridContext.
    m_createdWindows.Clear();
    if (CEditionContext* context = m_context) {
        // The member is cleared before the call, so anything that comes back into this object
        // during the teardown, such as SetSceneGraph, finds null and skips the context. The
        // preferences and the grid context below follow the same pattern.
        m_context = nullptr;
        context->Uninitialize();
    }
    if (CBaseClass* preferences = m_defaultPreferences) {
        m_defaultPreferences = nullptr;
        preferences->Uninitialize();
    }
    if (CGridContext* grids = m_gridContext) {
        m_gridContext = nullptr;
        grids->Uninitialize();
    }
    if (CPropertyInfo* p = FindProperty("EditionPreferences"))
        if (CObjectIdEntry* entry = CObjectIdTable::Global().FindEntry("ID_EDITION_PREFERENCES"))
            entry->RemoveReference(this, p);
    return CBaseClass::Uninitialize() & kGenericFailure;
}

CSceneGraph* CEditionInterface::GetSceneGraph() const { return static_cast<CSceneGraph*>(m_sceneGraph.Get()); }
void CEditionInterface::SetSceneGraph(CSceneGraph* graph) {
    m_sceneGraph.Set(graph);
    // Before Initialize and during Uninitialize there is no context, and the graph is then only
    // stored.
    if (m_context) m_context->SetSceneGraph(graph);
}
CApplicationSettings* CEditionInterface::GetApplicationSettings() const {
    return static_cast<CApplicationSettings*>(m_settings.Get());
}
void CEditionInterface::SetApplicationSettings(CApplicationSettings* settings) { m_settings.Set(settings); }
// Preferences that were set win over the default. The result is null when neither exists.
CBaseClass* CEditionInterface::GetPreferences() const {
    return m_preferences.Get() ? m_preferences.Get() : m_defaultPreferences;
}
CModeToolbar* CEditionInterface::GetModeToolbar() const { return static_cast<CModeToolbar*>(m_modeToolbar.Get()); }
void CEditionInterface::SetModeToolbar(CModeToolbar* toolbar) { m_modeToolbar.Set(toolbar); }
CEditorStatusPanel* CEditionInterface::GetStatusPanel() const {
    return static_cast<CEditorStatusPanel*>(m_statusPanel.Get());
}
void CEditionInterface::SetStatusPanel(CEditorStatusPanel* panel) { m_statusPanel.Set(panel); }
CWindow* CEditionInterface::GetEditPanel() const { return static_cast<CWindow*>(m_editPanel.Get()); }
void CEditionInterface::SetEditPanel(CWindow* panel) { m_editPanel.Set(panel); }
CGame* CEditionInterface::GetGame() const { return static_cast<CGame*>(m_game.Get()); }
void CEditionInterface::SetGame(CGame* game) { m_game.Set(game); }
CViewportWindow* CEditionInterface::GetMainViewportWindow() const { return AsViewportWindow(m_mainViewport.Get()); }

bool CEditionInterface::SetManipulationSpace(int32_t space) {
    // 4 would name a custom reference frame that nothing provides.
    if (space < 0 || space > 3) return false;
    // Reached only for 0 to 3. A refused value, such as -1 or 4, leaves the previous space in
    // force.
    m_manipulationSpace = space;
    return true;
}

void CEditionInterface::Update(float elapsed) {
    // Done before WindowPlaces is read below, so the recorded places already include this frame's
    // refitting.
    FollowDesktopSize();
    CGame* game = GetGame();
    // Once the desktop's own windows (the workspace, the toolbar, the status panel) have settled at
    // a new size (the same places two frames running, from the second frame on), the scene is
    // brought out from under the workspace's panels. Panels moved or closed inside the workspace
    // leave the camera where it is.
    if (m_framingCamera && !m_firstFrame) {
        std::vector<CIntRect> places = WindowPlaces();
        if (!(places == m_lastPlaces)) m_sceneFramePending = true;
        else if (m_sceneFramePending) {
            // Cleared before the attempt, so a call that returns early, for example with a
            // maximised viewport, is not repeated each frame; the next layout change asks again.
            // Example: places A, B, B, B set the flag at the first B, frame at the second and do
            // nothing at the third.
            m_sceneFramePending = false;
            FrameSceneUnderPanels();
        }
        m_lastPlaces = std::move(places);
    }
    // The flag stays set until a game exists, so a requested launch waits for the game, and
    // framing above does not begin before then either.
    if (m_firstFrame && game) {
        if (m_launchOnFirstFrame) LaunchGame();
        m_firstFrame = false;
    }
    if (!game) return;
    CBaseClass* graph = game->GetActiveSceneGraph();
    if (graph && graph->IsKindOf("CSceneGraph"))
        if (CSceneNode* root = static_cast<CSceneGraph*>(graph)->GetRoot()) CSceneGraph::UpdateNodes(root, elapsed);
    // A launch made earlier in this same call already counts here. While paused the game is still
    // called, but with zero elapsed time; the scene nodes above receive the real time in either
    // case. The manipulator and the action mode run only outside game mode.
    if (m_inGameMode) game->GameModeUpdate(m_gamePaused ? 0.0f : elapsed);
    else if (m_context) {
        m_context->UpdateManipulator();
        m_context->UpdateActionMode(elapsed);
    }
}

void CEditionInterface::LaunchGame() {
    // These flags are set even without a game; Update then returns before it reaches the game
    // branch.
    m_inGameMode = true;
    m_gamePaused = false;
    m_gameLaunched = true;
    if (CHudManager* hud = CHudManager::Instance()) {
        // The reset comes before EditorPlayMode is switched on, so it still runs under the editing
        // rules.
        hud->ResetAllItems();
        // From here on HUD items made by the game keep their built state.
        hud->EditorPlayMode = true;
    }
    CGame* game = GetGame();
    // The focused viewport is preferred, and the game's own window is used only when none has
    // focus.
    CViewportWindow* window = CViewportWindow::Focused();
    if (!window && game) window = AsViewportWindow(game->GetViewportWindow());
    if (window) {
        window->SetCameraMode(kCameraModeGame);
        // The view starts from the game's camera; the viewport follows it later only when forced.
        CBaseClass* camera = game ? game->GetGameCamera() : nullptr;
        if (camera && camera->IsKindOf("CSceneCamera") && window->GetViewport())
            window->GetViewport()->CopySceneCamera(static_cast<CSceneCamera*>(camera));
    }
    if (game) {
        // The frames are reset before Start, so the game begins from the reset state.
        game->ResetSceneFrames();
        game->Start();
    }
}

CViewportWindow* CEditionInterface::CreateViewportWindow() {
    auto* window = new CViewportWindow();
    CObjectRegistry::Get()->AddLiveObject(window);
    // Kept so that Uninitialize can take the window down with the editor.
    m_createdWindows.Add(window);
    if (m_context) window->SetSceneGraph(m_context->GetSceneGraph());
    CGame* game = GetGame();
    // The graph, game and name are set before Initialize, and the viewport is asked for only after
    // it.
    window->SetGame(game);
    window->SetName("Viewport");
    window->Initialize();
    if (CViewport* viewport = window->GetViewport()) {
        viewport->SetAfterSceneHook(&RenderEditorGizmos);
        // Every viewport keeps a grid of its own, released with it, following the shared context.
        auto* grid = static_cast<CGrid*>(CGrid::CreateInstance());
        grid->Initialize();
        viewport->SetEditorGrid(grid);
        viewport->SetGridContext(m_gridContext);
        viewport->OnGridContextChanged();
    }
    window->SetPosition(10, 60);
    window->SetSize(650, 450);
    // The editor's panels stay over it.
    window->SetKeptBehind(true);
    const CSize& min = window->GetOwnMinSize();
    // Raises each side to at least 100 and keeps a larger minimum: 40 by 120 becomes 100 by 120.
    window->SetOwnMinSize(std::max(min.width, 100), std::max(min.height, 100));
    if (game) {
        // The game follows the newest viewport, while m_mainViewport below keeps the first one for
        // as long as that reference is set.
        game->SetViewportWindow(window);
        game->OnViewportChanged();
    }
    if (!m_mainViewport) m_mainViewport.Set(window);
    if (CWindowManager* manager = CWindowManager::Instance()) {
        // In the workspace when there is one, behind its panels.
        auto* desktop = dynamic_cast<IEditorDesktop*>(GetDesktop());
        CWindow* parent = desktop && desktop->GetWorkspace() ? desktop->GetWorkspace() : manager->GetRootWindow();
        if (parent) parent->AddChild(window, false);
        manager->SetFocusWindow(window);
    }
    return window;
}

void CEditionInterface::SelectObject(CBaseClass* object) {
    // A null object or one that is not a scene node leaves the present selection untouched.
    if (!object || !object->IsKindOf("CSceneNode") || !m_context) return;
    // Cleared first, so the object ends up as the only one selected.
    m_context->ClearSelection();
    m_context->SetSelected(static_cast<CSceneNode*>(object), true, false);
}

void CEditionInterface::SetHintText(const std::string& text) {
    if (CEditorStatusPanel* panel = GetStatusPanel()) panel->SetHintText(text);
}

void CEditionInterface::OnModeChanged(int32_t oldMode, int32_t newMode) {
    CModeToolbar* toolbar = GetModeToolbar();
    if (toolbar) {
        // The old mode is released before the new one is pressed. When both are the same, for
        // example Scale to Scale, the button therefore ends down and the choice ends locked. A
        // mode without an entry in kHints keeps the previous hint.
        toolbar->SetButtonDown(oldMode, false);
        if (oldMode == EDITION_MODE_Scale) toolbar->LockChoice(false);
    }
    for (const ModeHint& hint : kHints)
        if (hint.mode == newMode) SetHintText(hint.text);
    if (toolbar) {
        toolbar->SetButtonDown(newMode, true);
        if (newMode == EDITION_MODE_Scale) toolbar->LockChoice(true);
    }
}

void CEditionInterface::UpdateEditButton() {
    if (!m_context) return;
    CModeToolbar* toolbar = GetModeToolbar();
    CButton* button = toolbar ? toolbar->EditButton : nullptr;
    if (!button) return;
    const std::vector<CSceneNode*>& selection = m_context->Selection();
    // True only for exactly one selected node that answers to IEditable; an empty or multiple
    // selection disables the button.
    const bool editable = selection.size() == 1 && selection.front() && selection.front()->QueryInterface("IEditable");
    if (editable != button->IsEnabled()) button->SetEnabled(editable);
}

// A key seen for the first time gets a new default entry, so callers always receive a usable
// reference.
DialogLocationEntry& CEditionInterface::GetLocationEntry(const std::string& key) { return m_locations[key]; }

void CEditionInterface::RememberLocation(const std::string& key, const CPathParts& location) {
    DialogLocationEntry& entry = GetLocationEntry(key);
    // The folder must begin with the data directory to enter the recent list; finding that path
    // further along does not count. Locations outside it still become the entry's current
    // Location.
    const std::string folder = location.root + location.directory;
    if (folder.rfind(CFilename::GetDataDirectory(), 0) == 0 && location.directory != entry.Location.directory)
        AddRecentLocation(key, location);
    // Stored last, because the test above compares with the previous directory. Saving twice in a
    // row to one directory adds it once, while going A, B, A adds A again.
    entry.Location = location;
}

void CEditionInterface::AddRecentLocation(const std::string& key, const CPathParts& location) {
    DialogLocationEntry& entry = GetLocationEntry(key);
    entry.Recent.push_front(location);
    // One entry is added per call, so dropping one from the back is enough to hold the limit. The
    // newest is at the front.
    if (entry.Recent.size() > kMaxRecentLocations) entry.Recent.pop_back();
}

// The toolbar spans the desktop's top, the status panel its bottom, at every size of the window.
void CEditionInterface::FollowDesktopSize() {
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* desktop = manager ? manager->GetRootWindow() : nullptr;
    if (!desktop) return;
    const int32_t width = desktop->Width();
    if (CModeToolbar* toolbar = GetModeToolbar(); toolbar && (toolbar->Width() != width || toolbar->GetRelativeRect().top != 0)) {
        toolbar->SetPosition(0, 0);
        toolbar->SetSize(width, CModeToolbar::kHeight);
    }
    if (CEditorStatusPanel* panel = GetStatusPanel()) {
        // A desktop shorter than the panel puts it at 0 instead of at a negative position.
        const int32_t top = std::max(0, desktop->Height() - CEditorStatusPanel::kHeight);
        if (panel->Width() != width || panel->GetRelativeRect().top != top) {
            panel->SetPosition(0, top);
            panel->SetSize(width, CEditorStatusPanel::kHeight);
        }
    }
    // The panels placed on the desktop itself (the level and track editors) stay inside its free
    // part whenever that changes.
    const CIntRect area = FreeDesktopArea();
    // An empty area, as when the toolbar and the status panel leave no room between them, is
    // skipped without being remembered. Coming back to the last fitted area then moves nothing.
    if (area.Width() <= 0 || area.Height() <= 0 || area == m_fittedArea) return;
    m_fittedArea = area;
    // FreeDesktopArea answers in absolute coordinates, while the children's rectangles below are
    // relative to the desktop.
    const CIntRect local = InWindow(area, desktop);
    // Walks a copy of the child list, so placing a window cannot disturb the loop. Docked windows,
    // windows kept behind, such as the viewports made here, and windows without a title frame are
    // left alone.
    for (CWindow* child : std::vector<CWindow*>(desktop->GetChildren()))
        if (child->GetDockMode() == DOCK_None && !child->IsKeptBehind() &&
            child->GetDecoratorType() == DECORATOR_TitleFrame)
            PlaceWindow(child, FitInside(child->GetRelativeRect(), child->GetMinSize(), local));
    if (auto* workspace = dynamic_cast<IEditorDesktop*>(GetDesktop())) workspace->FitWindows();
}

std::vector<CIntRect> CEditionInterface::WindowPlaces() const {
    std::vector<CIntRect> out;
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* desktop = manager ? manager->GetRootWindow() : nullptr;
    if (!desktop) return out;
    out.push_back(desktop->GetAbsoluteRect());
    // A hidden child gives an empty rectangle instead of being left out, so showing or hiding one
    // changes the result that Update compares. The list follows child order, so adding or removing
    // a child changes it too.
    for (CWindow* child : desktop->GetChildren()) out.push_back(child->IsVisible() ? child->GetAbsoluteRect() : CIntRect());
    return out;
}

void CEditionInterface::FrameSceneUnderPanels() {
    auto* workspace = dynamic_cast<IEditorDesktop*>(GetDesktop());
    CViewportWindow* window = GetMainViewportWindow();
    CCamera* camera = window && window->GetViewport() ? window->GetViewport()->GetCamera() : nullptr;
    // These cases only skip this attempt and leave framing enabled. The camera test also covers a
    // null window, so it must come before IsMaximised.
    if (!m_framingCamera || !workspace || !camera || m_inGameMode || window->IsMaximised()) return;
    if (window->GetCameraMode() != 0 || camera->IsFixedView()) {
        // Another view chosen (a fixed view, the game camera): the camera is the user's from now on.
        m_framingCamera = false;
        return;
    }
    if (!m_cameraKept) {
        m_cameraKept = true;
        // The start view is recorded once, on the first framing. The framed view begins equal to
        // it and is what later calls compare the camera with.
        m_startEye = m_framedEye = camera->GetPosition();
        m_startTarget = m_framedTarget = camera->GetTarget();
    } else if (!(camera->GetPosition() == m_framedEye) || !(camera->GetTarget() == m_framedTarget)) {
        // The user has moved the camera since: it stays where it is.
        m_framingCamera = false;
        return;
    }
    // Framed anew from the start camera, which stays where the panels leave the scene in sight.
    camera->SetPosition(m_startEye);
    camera->SetTarget(m_startTarget);
    FrameSceneInSight(window, [workspace](const CWindow* w) { return workspace->IsOpenWindow(w); });
    // Read back from the camera, because the next call tests for exact equality; any difference is
    // taken as a move by the user.
    m_framedEye = camera->GetPosition();
    m_framedTarget = camera->GetTarget();
}

CIntRect CEditionInterface::FreeDesktopArea() const {
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* desktop = manager ? manager->GetRootWindow() : nullptr;
    if (!desktop) return CIntRect();
    CIntRect area;
    desktop->GetClientRect(area);
    const CIntRect& origin = desktop->GetAbsoluteRect();
    // Shifts the client rectangle by the desktop's origin, so it can be compared with the absolute
    // rectangles of the toolbar and the status panel.
    area = CIntRect(origin.left + area.left, origin.top + area.top, origin.left + area.right, origin.top + area.bottom);
    if (CWindow* toolbar = GetModeToolbar(); toolbar && toolbar->IsVisible() && toolbar->GetParent())
        area.top = std::max(area.top, toolbar->GetAbsoluteRect().bottom);
    if (CWindow* status = GetStatusPanel(); status && status->IsVisible() && status->GetParent())
        area.bottom = std::min(area.bottom, status->GetAbsoluteRect().top);
    // For a desktop from 0 to 720, a toolbar ending at 40 and a status panel starting at 700, the
    // area runs from 40 to 700. Hidden or unparented bars take nothing away. Overlapping bars can
    // give a height of zero or less, which FollowDesktopSize checks for.
    return area;
}

void CEditionInterface::CreateWorkspaceWindows() {
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* desktop = manager ? manager->GetRootWindow() : nullptr;
    if (!desktop) return;
    // A toolbar or status panel that was already set is kept, so calling this again adds no second
    // one. Only those made here join m_createdWindows and are taken down by Uninitialize.
    if (!GetModeToolbar()) {
        auto* toolbar = static_cast<CModeToolbar*>(CModeToolbar::CreateInstance());
        toolbar->Initialize();
        toolbar->SetPosition(0, 0);
        toolbar->SetSize(desktop->Width(), CModeToolbar::kHeight);
        desktop->AddChild(toolbar, false);
        SetModeToolbar(toolbar);
        m_createdWindows.Add(toolbar);
    }
    if (!GetStatusPanel()) {
        auto* panel = static_cast<CEditorStatusPanel*>(CEditorStatusPanel::CreateInstance());
        panel->Initialize();
        panel->SetPosition(0, std::max(0, desktop->Height() - CEditorStatusPanel::kHeight));
        panel->SetSize(desktop->Width(), CEditorStatusPanel::kHeight);
        desktop->AddChild(panel, false);
        SetStatusPanel(panel);
        m_createdWindows.Add(panel);
    }
    // Only a package creates the workspace; a configuration that starts in game mode needs none.
    if (!GetDesktop() && !m_launchOnFirstFrame) WarnMissingOnce("the desktop manager");
    // Runs after both windows exist, so the current mode's button and hint show from the start.
    // The -1 stands for no previous mode.
    if (m_context) OnModeChanged(-1, m_context->GetMode());
}

}  // namespace brisko
