/*
 * Runs the editor's workspace: it makes the tool windows from registered kinds, holds them in one
 * docked container, fits them into the area the edition interface leaves free, and passes
 * selection, inspection and save-button requests to the window concerned. Initialize makes the
 * container before it registers the kinds, because a permanent kind opens its window on
 * registration. A window is listed in m_open and in its kind's Instances, with its geometry in
 * m_placements, and these have to stay in step. The links to single windows can be empty, so their
 * getters may return null.
 */
#include "editorwindows/CDesktopManager.h"

#include <algorithm>

#include "shell/CGame.h"
#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "core/CAsset.h"
#include "core/CPackage.h"
#include "editorbrowsers/CAssetBrowser.h"
#include "editorbrowsers/CObjectBrowser.h"
#include "editorbrowsers/CPackageBrowser.h"
#include "editorwindows/AssetTypes.h"
#include "toolkit/CButton.h"
#include "editorbrowsers/CSceneGraphBrowser.h"
#include "scene/CSceneGraph.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/WindowFitting.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyWindow.h"
#include "editorwindows/CBuildingBlockEditor.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/CWindowTitleFrame.h"

namespace brisko {

namespace {
// The current desktop, set by the constructor and emptied by the destructor.
CDesktopManager* g_desktop = nullptr;

// The container of the workspace's windows; it keeps them inside itself when its size changes.
class CWorkspaceWindow final : public CWindow {
public:
    std::function<void()> onResized;
    void OnResize(int32_t width, int32_t height) override {
        CWindow::OnResize(width, height);
        // The callback is empty until the desktop binds it.
        if (onResized) onResized();
    }
};
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CDesktopManager, CBaseClass, true, &CDesktopManager::CreateInstance)

CBaseClass* CDesktopManager::CreateInstance() {
    // Asking for another instance hands back the live one.
    if (g_desktop) return g_desktop;
    return CreateRegisteredObject<CDesktopManager>();
}

void CDesktopManager::RegisterProperties(CClassInfo* ci) {
    using C = CDesktopManager;
    // The stored link only: the running editor's interface, which no package holds, is not saved with it.
    RegisterPointerProperty<CBaseClass, C>(ci, "EditionInterface", "CEditionInterface", nullptr,
                                           &C::GetLink<&C::m_edition>, &C::SetEditionInterfaceLink,
                                           &C::SetEditionInterfaceLink);
    struct Link {
        const char* name;
        const char* className;
        CBaseClass* (C::*get)() const;
    };
    const Link links[] = {
        {"PropertyWindow", "CPropertyWindow", &C::GetLink<&C::m_propertyWindow>},
        {"AssetBrowser", "CAssetBrowser", &C::GetLink<&C::m_assetBrowser>},
        {"ObjectBrowser", "CObjectBrowser", &C::GetLink<&C::m_objectBrowser>},
        {"SceneGraphBrowser", "CSceneGraphBrowser", &C::GetLink<&C::m_sceneGraphBrowser>},
        {"PackageBrowser", "CPackageBrowser", &C::GetLink<&C::m_packageBrowser>},
        {"BuildingBlockEditor", "CBuildingBlockEditor", &C::GetLink<&C::m_buildingBlockEditor>},
        {"PropertyGraph", "CPropertyGraph", &C::GetLink<&C::m_propertyGraph>},
        {"BookmarksWindow", "CBookmarksWindow", &C::GetLink<&C::m_bookmarks>},
    };
    // These links have no setters and are not saved: the Create methods fill them in again as the
    // windows are made.
    for (const Link& link : links) {
        CPropertyInfo* property =
            RegisterPointerProperty<CBaseClass, C>(ci, link.name, link.className, nullptr, link.get, nullptr, nullptr);
        property->SetSaved(false);
        property->SetEditorFlag(0);
    }
}

CDesktopManager::CDesktopManager() {
    BRISKO_CONSTRUCT_CLASS();
    g_desktop = this;
}

CDesktopManager::~CDesktopManager() {
    // A desktop constructed later has taken the pointer over, and the earlier one must not clear
    // it.
    if (g_desktop == this) g_desktop = nullptr;
}

CDesktopManager* CDesktopManager::Instance() { return g_desktop; }

// The link can hold any object, so its kind is checked before the cast. An empty link or one of
// another kind falls back to the running interface, which may be null too.
CEditionInterface* CDesktopManager::GetEditionInterface() const {
    if (CBaseClass* linked = m_edition.Get(); linked && linked->IsKindOf("CEditionInterface"))
        return static_cast<CEditionInterface*>(linked);
    return CEditionInterface::Instance();
}

void CDesktopManager::SetEditionInterface(CEditionInterface* edition) { m_edition.Set(edition); }

void CDesktopManager::SetEditionInterfaceLink(CBaseClass* edition) { m_edition.Set(edition); }

// Null until a property window has been made; the cast relies on CreatePropertyWindow being what
// fills the link.
CPropertyWindow* CDesktopManager::GetPropertyWindow() const {
    return static_cast<CPropertyWindow*>(m_propertyWindow.Get());
}

CObjectBrowser* CDesktopManager::GetObjectBrowser() const {
    return static_cast<CObjectBrowser*>(m_objectBrowser.Get());
}

Result CDesktopManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // The workspace is the edition interface's desktop from now on (the running editor's when the
    // link names none).
    if (CEditionInterface* edition = GetEditionInterface()) edition->SetDesktop(this);

    auto* workspace = new CWorkspaceWindow();
    CObjectRegistry::Get()->AddLiveObject(workspace);
    // Bound before the container is docked, so that the resize this causes already goes through
    // FitWindows.
    workspace->onResized = [this] { FitWindows(); };
    m_workspace = workspace;
    if (CWindowShared* shared = CWindowShared::Instance()) m_workspace->SetBackgroundColor(shared->dialogBackground);
    m_workspace->Initialize();
    m_workspace->SetName("Workspace");
    m_workspace->SetDockMode(DOCK_Fill, nullptr, false);
    if (CWindowManager* manager = CWindowManager::Instance())
        if (CWindow* root = manager->GetRootWindow()) {
            root->AddChild(m_workspace, false);
            // Laid out at once, so that the container has its size before the windows opened below
            // are fitted into it.
            root->LayoutDockedChildren();
        }

    // The two flags are unique and permanent. Permanent kinds open their window right here;
    // Viewport, PropertyGraph and Bookmarks wait until they are asked for.
    RegisterWindowKind("PropertyWindow", true, true, [this] { return CreatePropertyWindow(); });
    RegisterWindowKind("AssetBrowser", true, true, [this] { return CreateAssetBrowser(); });
    RegisterWindowKind("ObjectBrowser", true, true, [this] { return CreateObjectBrowser(); });
    RegisterWindowKind("SceneGraphBrowser", true, true, [this] { return CreateSceneGraphBrowser(); });
    RegisterWindowKind("PackageBrowser", true, true, [this] { return CreatePackageBrowser(); });
    RegisterWindowKind("BuildingBlockEditor", true, true, [this] { return CreateBuildingBlockEditor(); });
    RegisterWindowKind("Viewport", false, false, [this] { return CreateViewport(); });
    RegisterWindowKind("PropertyGraph", true, false, [this] { return CreatePropertyGraph(); });
    RegisterWindowKind("RenderPipelineBrowser", true, true, [this] { return CreateRenderPipelineBrowser(); });
    RegisterWindowKind("Bookmarks", true, false, [this] { return CreateBookmarksWindow(); });
    return kOk;
}

Result CDesktopManager::Uninitialize() {
    // The links go first, so that the getters return null while the windows come down.
    for (CObjectRef* link : {&m_propertyWindow, &m_assetBrowser, &m_objectBrowser, &m_sceneGraphBrowser,
                             &m_packageBrowser, &m_buildingBlockEditor, &m_propertyGraph, &m_bookmarks,
                             &m_renderPipelineBrowser})
        link->Reset();
    if (CEditionInterface* edition = GetEditionInterface())
        if (edition->GetDesktop() == this) edition->SetDesktop(nullptr);
    // The list is taken out before the loop, so that a call back into the desktop during the
    // teardown finds no open windows. The clear after the move is there because a moved-from
    // vector has no promised content.
    const std::vector<CWindow*> open = std::move(m_open);
    m_open.clear();
    m_placements.clear();
    for (CWindow* window : open) {
        // Without this, a close raised by the teardown would enter OnWindowClosed for a window
        // that is already going.
        window->onClose.Reset();
        window->Uninitialize();
    }
    // The kinds hold plain pointers to their instances, so they are dropped once those windows are
    // gone.
    m_kinds.clear();
    if (CWindow* workspace = m_workspace) {
        // With the member empty, FreeArea returns an empty area, and a resize during the
        // container's teardown makes FitWindows return at once.
        m_workspace = nullptr;
        workspace->Uninitialize();
    }
    return CBaseClass::Uninitialize() & kGenericFailure;
}

void CDesktopManager::RegisterWindowKind(const std::string& name, bool unique, bool permanent,
                                         WindowKind::Creator creator) {
    auto kind = std::make_unique<WindowKind>();
    kind->Name = name;
    kind->Create = std::move(creator);
    kind->Unique = unique;
    kind->Permanent = permanent;
    m_kinds.push_back(std::move(kind));
    if (!permanent) return;
    // The lookup gives the first kind registered under the name, so repeating a name does not open
    // a second window of a unique kind.
    WindowKind* found = FindWindowKind(name);
    if (found && !(found->Unique && !found->Instances.empty())) OpenWindow(found);
}

WindowKind* CDesktopManager::FindWindowKind(const std::string& name) {
    for (const auto& kind : m_kinds)
        if (kind->Name == name) return kind.get();
    return nullptr;
}

// Null for a window that was not opened through a kind.
WindowKind* CDesktopManager::FindKindOfWindow(CWindow* window) {
    for (const auto& kind : m_kinds)
        if (std::find(kind->Instances.begin(), kind->Instances.end(), window) != kind->Instances.end())
            return kind.get();
    return nullptr;
}

// Makes a window, hooks its closing, moves it into the workspace and fits it. Unique is not tested
// here: ShowWindowKind and RegisterWindowKind do that before they call. When the creator returns
// null, nothing is recorded.
CWindow* CDesktopManager::OpenWindow(WindowKind* kind) {
    if (!kind || !kind->Create) return nullptr;
    CWindow* window = kind->Create();
    if (!window) return nullptr;
    // A further instance is cascaded from the last one: with that at (100, 60), the new one goes
    // to (110, 70). It takes over the size only if it can be moved.
    if (!kind->Instances.empty()) {
        CWindow* last = kind->Instances.back();
        const CIntRect& r = last->GetRelativeRect();
        window->SetPosition(r.left + 10, r.top + 10);
        if (window->IsMovable()) window->SetSize(r.Width(), r.Height());
    }
    // Added only after Create has returned, because CreateViewport recognises the first viewport
    // by this list being empty.
    kind->Instances.push_back(window);
    window->onClose.Bind(this, &CDesktopManager::OnWindowClosed);
    if (m_workspace && window->GetParent() != m_workspace) {
        // A creator may return a window that already has a parent, such as a viewport, so it is
        // taken out there before it joins the workspace.
        if (CWindow* parent = window->GetParent()) parent->RemoveChild(window);
        m_workspace->AddChild(window, false);
    }
    m_open.push_back(window);
    FitWindows();
    return window;
}

// The usable part of the workspace in the workspace's own coordinates. A free area without width
// or height counts as no limit, and otherwise the two are intersected: in a 1600 by 900 workspace,
// a free area starting 40 lower gives (0, 40, 1600, 900). An empty result is possible, and
// FitWindows then does nothing.
CIntRect CDesktopManager::FreeArea() const {
    if (!m_workspace) return CIntRect();
    CIntRect area(0, 0, m_workspace->Width(), m_workspace->Height());
    if (CEditionInterface* edition = GetEditionInterface()) {
        const CIntRect free = edition->FreeDesktopArea();
        if (free.Width() > 0 && free.Height() > 0) {
            const CIntRect local = InWindow(free, m_workspace);
            area = CIntRect(std::max(area.left, local.left), std::max(area.top, local.top),
                            std::min(area.right, local.right), std::min(area.bottom, local.bottom));
        }
    }
    return area;
}

namespace {
// The height of a panel's title bar: where its client area starts below its top.
int32_t TitleHeight(CWindow* window) {
    CIntRect client;
    window->GetClientRect(client);
    const int32_t height = client.top - window->GetAbsoluteRect().top;
    // Zero, a negative value or one as tall as the window tells nothing about a title bar, so 18
    // is assumed instead.
    return height > 0 && height < window->Height() ? height : 18;
}
}  // namespace

// Works in three passes: it notes each framed panel's state and first rectangle, remakes the
// shared layout when one is needed, then applies the rectangles. home is the place a panel was
// given from outside, laidOut is where the layout shifted it, and fitted is where the last fit
// left it. Comparing the present rectangle with fitted is how an outside move is noticed.
void CDesktopManager::FitWindows() {
    const CIntRect area = FreeArea();
    // This also covers a missing workspace, for which FreeArea returns an empty area, so
    // m_workspace can be used below.
    if (area.Width() <= 0 || area.Height() <= 0) return;
    // Windows that left the workspace are forgotten.
    const std::vector<CWindow*>& children = m_workspace->GetChildren();
    // The keys are plain pointers, and a stale entry could be taken for that of a later window at
    // the same address.
    std::erase_if(m_placements, [&](const auto& entry) {
        return std::find(children.begin(), children.end(), entry.first) == children.end();
    });
    struct Fit {
        CWindow* window;
        Placement* place;
        CIntRect rect;
    };
    std::vector<Fit> fits;
    for (CWindow* window : std::vector<CWindow*>(children)) {
        // Docked windows, those kept behind and those without a title frame are left where they
        // are, and get no placement.
        if (window->GetDockMode() != DOCK_None || window->IsKeptBehind() ||
            window->GetDecoratorType() != DECORATOR_TitleFrame)
            continue;
        auto [at, added] = m_placements.try_emplace(window);
        // Its address is kept in fits until the end, so the map must leave its elements in place
        // while later windows are added.
        Placement& place = at->second;
        const CIntRect now = window->GetRelativeRect();
        // Moved or sized by someone else since the last fit: that is its place now.
        if (added || (!place.maximised && !(now == place.fitted))) {
            // Only a moved corner marks a panel as placed. One fitted at (700, 60) and found at
            // (720, 60) stays where it was put from now on, while one that was merely resized gets
            // a new home but can still be shifted by the layout.
            if (!added && (now.left != place.fitted.left || now.top != place.fitted.top)) place.placed = true;
            place.home = now;
            place.inLayout = false;
        }
        // A maximised panel takes the whole area while its home is left untouched, and that is
        // what it returns to when restored.
        fits.push_back({window, &place, FitInside(place.maximised ? area : place.home, window->GetMinSize(), area)});
    }
    // Every shown panel's title bar within reach: panels nobody placed move where theirs shows.
    // The layout is made again only when the area changes or a panel joins, so that bringing a
    // panel up, maximising it or closing another moves no panel. A maximised panel keeps its place
    // in the layout for when it is restored.
    bool again = !(area == m_laidOutArea);
    for (const Fit& fit : fits)
        if (fit.window->IsVisible() && !fit.place->inLayout) again = true;
    if (again) {
        std::vector<Fit*> shown;
        std::vector<PanelPlace> places;
        std::vector<bool> fixed;
        for (Fit& fit : fits) {
            // A hidden panel drops out of the layout here, so showing it again counts as a panel
            // joining.
            fit.place->inLayout = fit.window->IsVisible();
            if (!fit.window->IsVisible()) continue;
            shown.push_back(&fit);
            places.push_back({FitInside(fit.place->home, fit.window->GetMinSize(), area), fit.window->GetMinSize(),
                              TitleHeight(fit.window)});
            // Panels placed by hand are handed over as fixed, so that the others make way for
            // them.
            fixed.push_back(fit.place->placed);
        }
        const std::vector<CIntRect> reachable = ShowTitles(places, fixed, area);
        // The results come back in the order of places, which was filled side by side with shown.
        for (size_t i = 0; i < shown.size(); ++i) shown[i]->place->laidOut = reachable[i];
        m_laidOutArea = area;
    }
    // Maximised and placed panels keep the rectangle from the first pass: the whole area, or their
    // home brought inside it.
    for (Fit& fit : fits)
        if (fit.place->inLayout && !fit.place->maximised && !fit.place->placed) fit.rect = fit.place->laidOut;
    for (const Fit& fit : fits) {
        PlaceWindow(fit.window, fit.rect);
        // Read back from the window, not copied from fit.rect: if the window ended up with another
        // rectangle, the next fit would otherwise take the difference for a move from outside.
        fit.place->fitted = fit.window->GetRelativeRect();
    }
}

// Compares addresses without touching the window, so it can be asked about one that is already
// gone.
bool CDesktopManager::IsOpenWindow(const CWindow* window) const {
    return std::find(m_open.begin(), m_open.end(), window) != m_open.end();
}

bool CDesktopManager::IsMaximised(CWindow* window) const {
    const auto at = m_placements.find(window);
    return at != m_placements.end() && at->second.maximised;
}

void CDesktopManager::ToggleMaximised(CWindow* window) {
    if (!window || std::find(m_open.begin(), m_open.end(), window) == m_open.end()) return;
    // The first fit records any move since the last one as the panel's home. Once maximised is
    // set, FitWindows no longer looks for such moves, and restoring would go back to an outdated
    // place.
    FitWindows();
    const auto at = m_placements.find(window);
    // Windows that FitWindows passes over, such as docked ones, have no placement and cannot be
    // maximised.
    if (at == m_placements.end()) return;
    at->second.maximised = !at->second.maximised;
    if (at->second.maximised) window->BringToFront();
    FitWindows();
}

// Closing a permanent window only hides it: it stays open, linked and listed, and ShowWindowKind
// brings it back. Any other window is taken out of the lists and uninitialized.
void CDesktopManager::OnWindowClosed(CWindow* window) {
    WindowKind* kind = FindKindOfWindow(window);
    if (kind && kind->Permanent) {
        window->SetVisible(false);
        return;
    }
    // The search cannot miss, because the kind was found by this same window being among its
    // instances.
    if (kind) kind->Instances.erase(std::find(kind->Instances.begin(), kind->Instances.end(), window));
    CEditionInterface* edition = GetEditionInterface();
    if (CGame* game = edition ? edition->GetGame() : nullptr; game && game->GetViewportWindow() == window) {
        // The closing window has already left the list, so it cannot be picked as its own
        // successor. With no viewport remaining, the game is given null.
        CWindow* next = kind && !kind->Instances.empty() ? kind->Instances.front() : nullptr;
        game->SetViewportWindow(next);
        game->OnViewportChanged();
    }
    const auto it = std::find(m_open.begin(), m_open.end(), window);
    if (it == m_open.end()) return;
    // Forgotten before the teardown: if that raised onClose again, the window would no longer be
    // found and the call would return above.
    m_open.erase(it);
    m_placements.erase(window);
    window->Uninitialize();
}

CSceneGraphBrowser* CDesktopManager::GetSceneGraphBrowser() const {
    return static_cast<CSceneGraphBrowser*>(m_sceneGraphBrowser.Get());
}

// False tells the caller that there is no scene graph browser to show the selection.
bool CDesktopManager::OnNodeSelection(CSceneNode* node, bool selected) {
    CSceneGraphBrowser* browser = GetSceneGraphBrowser();
    if (!browser) return false;
    if (selected) browser->SelectObject(node);
    else browser->DeselectObject(node);
    return true;
}

// A unique kind reuses its instance, hidden or not, while any other kind opens a new window on
// each call. Null means an unknown name or a creator that made nothing.
CWindow* CDesktopManager::ShowWindowKind(const std::string& kindName) {
    WindowKind* kind = FindWindowKind(kindName);
    if (!kind) return nullptr;
    CWindow* window = kind->Unique && !kind->Instances.empty() ? kind->Instances.front() : OpenWindow(kind);
    if (window) window->SetVisible(true);
    return window;
}

void CDesktopManager::OnEditionSelectionChanged() {
    if (CPropertyWindow* window = GetPropertyWindow()) window->OnEditionSelectionChanged();
}

// The common setup for panels. The decorator has to be chosen before its buttons can be reached,
// and the given minimum can raise the window's own minimum but not lower it.
void CDesktopManager::Frame(CWindow* window, const char* caption, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t minWidth, int32_t minHeight) {
    if (CWindowShared* shared = CWindowShared::Instance()) window->SetBackgroundColor(shared->panelBackground);
    window->Initialize();
    window->SetDecoratorType(DECORATOR_TitleFrame);
    // The frame's second button maximises and restores. The handler holds plain pointers to the
    // desktop and the window, so both have to be alive when it is clicked.
    if (auto* frame = dynamic_cast<CWindowTitleFrame*>(window->GetDecorator()); frame && frame->GetSecondButton())
        frame->GetSecondButton()->onClick.BindFunction([this, window] { ToggleMaximised(window); });
    window->SetText(caption);
    window->SetPosition(x, y);
    const CSize& own = window->GetOwnMinSize();
    window->SetOwnMinSize(std::max(own.width, minWidth), std::max(own.height, minHeight));
    window->ComputeMinimumSize();
    // A width or height of 0 keeps the size the window chose in Initialize, such as the 300 by 110
    // of the building block editor.
    if (width > 0 && height > 0) window->SetSize(width, height);
}

CWindow* CDesktopManager::CreatePropertyWindow() {
    auto* window = new CPropertyWindow();
    // Made with new and not through CreateObject, so it has to be entered among the live objects
    // by hand.
    CObjectRegistry::Get()->AddLiveObject(window);
    m_propertyWindow.Set(window);
    Frame(window, "Properties", 700, 60, 370, 400, 100, 100);
    return window;
}

CWindow* CDesktopManager::CreateObjectBrowser() {
    auto* window = new CObjectBrowser();
    CObjectRegistry::Get()->AddLiveObject(window);
    m_objectBrowser.Set(window);
    Frame(window, "Object Browser", 10, 530, 310, 290, 147, 134);
    // The browser shows what it selects in the property window.
    window->Inspect.Bind(this, &CDesktopManager::InspectObject);
    return window;
}

CWindow* CDesktopManager::CreateSceneGraphBrowser() {
    auto* window = new CSceneGraphBrowser();
    CObjectRegistry::Get()->AddLiveObject(window);
    m_sceneGraphBrowser.Set(window);
    Frame(window, "Scene Graph Browser", 1300, 680, 0, 0, 100, 100);
    // The game's active scene graph, else the one the editor edits.
    CEditionInterface* edition = GetEditionInterface();
    CGame* game = edition ? edition->GetGame() : nullptr;
    CBaseClass* graph = game ? game->GetActiveSceneGraph() : nullptr;
    if (!graph && edition) graph = edition->GetSceneGraph();
    // The graph arrives as a general object, so its kind is checked before the cast. Without a
    // suitable one the browser still opens, with no graph set.
    if (graph && graph->IsKindOf("CSceneGraph")) window->SetSceneGraph(static_cast<CSceneGraph*>(graph));
    return window;
}

CWindow* CDesktopManager::CreateBuildingBlockEditor() {
    auto* window = static_cast<CBuildingBlockEditor*>(CObjectRegistry::Get()->CreateObject("CBuildingBlockEditor"));
    if (!window) return nullptr;
    m_buildingBlockEditor.Set(window);
    // Taken once, when the panel is made: a later SetEditionInterface does not pass the new
    // interface on to it.
    window->EditionInterface = GetEditionInterface();
    Frame(window, "Building block editor", 1100, 60, 0, 0, 100, 100);
    window->SetName("BuildingBlockEditor");
    return window;
}

CWindow* CDesktopManager::CreatePropertyGraph() {
    // Created by its registered name, so this code needs no header for the class. If that gives
    // null, OpenWindow records nothing.
    CWindow* window = static_cast<CWindow*>(CObjectRegistry::Get()->CreateObject("CPropertyGraph"));
    if (!window) return nullptr;
    m_propertyGraph.Set(window);
    Frame(window, "Property graphical visualization", 1000, 50, 500, 500, 100, 100);
    window->SetName("PropertyGraph");
    return window;
}

CWindow* CDesktopManager::CreateRenderPipelineBrowser() {
    CWindow* window = static_cast<CWindow*>(CObjectRegistry::Get()->CreateObject("CRenderPipelineBrowser"));
    if (!window) return nullptr;
    m_renderPipelineBrowser.Set(window);
    Frame(window, "RenderPipeline Browser", 1300, 680, 0, 0, 100, 100);
    window->SetName("RenderPipelineBrowser");
    return window;
}

CWindow* CDesktopManager::CreateBookmarksWindow() {
    CWindow* window = static_cast<CWindow*>(CObjectRegistry::Get()->CreateObject("CBookmarksWindow"));
    if (!window) return nullptr;
    m_bookmarks.Set(window);
    Frame(window, "Bookmarks", 700, 60, 600, 200, 200, 100);
    window->SetName("Bookmarks");
    return window;
}

CAssetBrowser* CDesktopManager::GetAssetBrowser() const { return static_cast<CAssetBrowser*>(m_assetBrowser.Get()); }

CPackageBrowser* CDesktopManager::GetPackageBrowser() const {
    return static_cast<CPackageBrowser*>(m_packageBrowser.Get());
}

CWindow* CDesktopManager::CreateAssetBrowser() {
    auto* window = new CAssetBrowser();
    CObjectRegistry::Get()->AddLiveObject(window);
    m_assetBrowser.Set(window);
    // Set ahead of Frame, which calls Initialize, so that the asset types can be made from there
    // on.
    window->MakeAssetTypes = &CreateEditorAssetTypes;
    Frame(window, "Asset Browser", 700, 530, 400, 290, 325, 134);
    return window;
}

CWindow* CDesktopManager::CreatePackageBrowser() {
    auto* window = new CPackageBrowser();
    CObjectRegistry::Get()->AddLiveObject(window);
    m_packageBrowser.Set(window);
    // Double-clicked packages go to the property window.
    window->Inspect.Bind(this, &CDesktopManager::InspectObject);
    Frame(window, "Package Browser", 340, 530, 315, 290, 147, 134);
    return window;
}

// Does nothing when there is no property window or it has no browse bar. The window is looked up
// at each call, so the browsers may be created before it.
void CDesktopManager::InspectObject(CBaseClass* object) {
    if (CPropertyWindow* properties = GetPropertyWindow())
        if (properties->BrowseBar) properties->BrowseBar->Inspect(object);
}

CBaseClass* CDesktopManager::GetSelectedAsset() {
    CAssetBrowser* browser = GetAssetBrowser();
    return browser ? browser->GetSelectedAsset() : nullptr;
}

// False means that there is no package browser or save button, and both outputs are then left
// untouched. currentHasFile is true only for a current package whose file path is not empty.
bool CDesktopManager::GetSaveButton(bool& enabled, bool& currentHasFile) {
    CPackageBrowser* browser = GetPackageBrowser();
    if (!browser || !browser->SaveButton) return false;
    enabled = browser->SaveButton->IsEnabled();
    CPackage* package = browser->CurrentPackage();
    currentHasFile = package && !package->GetFilename().GetFullPath().empty();
    return true;
}

void CDesktopManager::EnableSaveButton(bool enable) {
    if (CPackageBrowser* browser = GetPackageBrowser(); browser && browser->SaveButton)
        browser->SaveButton->SetEnabled(enable);
}

// The edition interface makes the window, and Frame is not applied to it. The first viewport also
// becomes the game's; later ones leave the game's choice alone until that window is closed.
CWindow* CDesktopManager::CreateViewport() {
    CEditionInterface* edition = GetEditionInterface();
    if (!edition) return nullptr;
    WindowKind* viewports = FindWindowKind("Viewport");
    const bool first = viewports && viewports->Instances.empty();
    CViewportWindow* window = edition->CreateViewportWindow();
    CGame* game = edition->GetGame();
    if (game && first) {
        game->SetViewportWindow(window);
        game->OnViewportChanged();
    }
    return window;
}

}  // namespace brisko
