/*
 * Holds the editing state of a scene: the selection, the current mode with its tool, the
 * manipulator and the object being edited. Viewport events go to the active tool first and reach
 * the context's own picking, rubber band or popup only if the tool does not handle them. The
 * selection is kept twice, as a plain list and as links that report dying nodes, and both must
 * change together. SetMode replaces the tool and the manipulator's handles, while SetEditedObject
 * can hand selection and events to another object until it is cleared.
 */
#include "editorcore/CEditionContext.h"

#include <algorithm>

#include "app/CPlatformKeyboard.h"
#include "app/CPlatformMouse.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "editorcore/CActionMode.h"
#include "editorcore/CActionModeBuildGeneric.h"
#include "editorcore/CActionsManager.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/CContextualPopup.h"
#include "editorcore/IEditorDesktop.h"
#include "editorcore/CEditorStatusPanel.h"
#include "editorcore/CModeToolbar.h"
#include "editortools/CSnapContext.h"
#include "platform/window/Cursor.h"
#include "render/CRenderer.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "scene/RayIntersection.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CButton.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindowManager.h"

namespace brisko {

namespace {

constexpr uint8_t kKeyShift = 16;
constexpr uint8_t kKeyAlt = 18;
constexpr uint32_t kKeyEscape = 27;
constexpr uint32_t kKeyDelete = 46;
// Negative indices mark the two single links, as the selection links use their positions, counted
// from 0.
constexpr int32_t kEditedObjectLink = -1;
constexpr int32_t kActionModeLink = -2;

bool KeyHeld(uint8_t key) {
    CPlatformKeyboard* keyboard = CPlatformKeyboard::Instance();
    return keyboard && keyboard->IsKeyDown(key);
}

CSceneFrame* AsFrame(CBaseClass* o) { return o && o->IsKindOf("CSceneFrame") ? static_cast<CSceneFrame*>(o) : nullptr; }

// Each distinct text is output once for the life of the process; the list of texts already shown
// is searched in order.
void WarnOnce(const char* text) {
    static std::vector<std::string> warned;
    if (std::find(warned.begin(), warned.end(), text) != warned.end()) return;
    warned.emplace_back(text);
    DebugOutput(text);
}

// Depth first, parent before children.
template <typename F>
void ForEachNode(CSceneNode* node, F&& visit) {
    // The child count is read again at every step, but a visitor that adds or removes children
    // would still shift the indices and skip or repeat nodes.
    if (!node) return;
    visit(node);
    for (int32_t i = 0; i < node->GetChildCount(); ++i) ForEachNode(node->GetChildAt(i), visit);
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CEditionContext, CBaseClass, false)

void CEditionContext::RegisterProperties(CClassInfo* ci) {
    using C = CEditionContext;
    // These names have to match the strings that QueryInterface answers to.
    ci->GetNames() = {"ISelectionManager", "IViewportEventHandler"};
    RegisterPointerProperty<CSceneGraph, C>(ci, "SceneGraph", "CSceneGraph", nullptr, &C::GetSceneGraph, &C::SetSceneGraph,
                                            &C::SetSceneGraph);
    RegisterPointerProperty<CEditionInterface, C>(ci, "EditionInterface", "CEditionInterface", nullptr,
                                                  &C::GetEditionInterface, &C::SetEditionInterface, &C::SetEditionInterface);
    RegisterPointerProperty<CManipulator, C>(ci, "Manipulator", "CManipulator", nullptr, &C::GetManipulator, &C::SetManipulator,
                                             &C::SetManipulator);
    RegisterPointerProperty<CBaseClass, C>(ci, "ActionModeObject", "CActionMode", nullptr,
                                           &C::GetActionModeObject, &C::SetActionModeObject, &C::SetActionModeObject);
    RegisterPointerProperty<CSnapContext, C>(ci, "SnapContext", "CSnapContext", nullptr, &C::GetSnapContext, nullptr,
                                             nullptr);
}

CEditionContext::CEditionContext() : m_selectionLinks(this, this) {
    BRISKO_CONSTRUCT_CLASS();
    // The context serves as its own selection manager and event handler until an edited object
    // supplies others.
    m_currentSelectionManager = this;
    m_currentEventHandler = this;
    m_editedObject.Bind(this, this, kEditedObjectLink);
    m_actionMode.Bind(this, this, kActionModeLink);
}

CEditionContext::~CEditionContext() = default;

Result CEditionContext::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // The context makes its own snapping settings and gizmo: nothing else provides them.
    if (!m_snapContext) {
        auto* snap = static_cast<CSnapContext*>(CSnapContext::CreateInstance());
        snap->Initialize();
        m_snapContext.Set(snap);
    }
    if (!m_manipulator) {
        auto* gizmo = static_cast<CManipulator*>(CManipulator::CreateInstance());
        gizmo->Initialize();
        // The setter is used rather than the bare reference because it also points the gizmo at
        // this context's target.
        SetManipulator(gizmo);
    }
    return kOk;
}

Result CEditionContext::Uninitialize() {
    // This goes first because it may call SetMode, which still needs the tool and the manipulator.
    SetEditedObject(nullptr);
    if (CBaseClass* mode = m_actionMode.Get()) {
        // The link is dropped before the tool is uninitialized, so its end is not reported back to
        // this context.
        m_actionMode.Reset();
        mode->Uninitialize();
    }
    // Snap context and manipulator are released the same way: reference first, then the object.
    for (CObjectRef* ref : {&m_snapContext, &m_manipulator}) {
        CBaseClass* target = ref->Get();
        ref->Reset();
        if (target) target->Uninitialize();
    }
    m_selectionLinks.Clear();
    m_selection.clear();
    return CBaseClass::Uninitialize() & kGenericFailure;
}

void* CEditionContext::QueryInterface(const std::string& interfaceName) {
    // The casts matter because the result is a void pointer: the caller casts it straight back to
    // the interface, so it must hold the address of that interface part and not of the whole
    // object.
    if (interfaceName == "ISelectionManager") return static_cast<ISelectionManager*>(this);
    if (interfaceName == "IViewportEventHandler") return static_cast<IViewportEventHandler*>(this);
    return nullptr;
}

CSceneGraph* CEditionContext::GetSceneGraph() const { return static_cast<CSceneGraph*>(m_sceneGraph.Get()); }
void CEditionContext::SetSceneGraph(CSceneGraph* graph) { m_sceneGraph.Set(graph); }
CEditionInterface* CEditionContext::GetEditionInterface() const {
    return static_cast<CEditionInterface*>(m_editionInterface.Get());
}
void CEditionContext::SetEditionInterface(CEditionInterface* edition) { m_editionInterface.Set(edition); }
CManipulator* CEditionContext::GetManipulator() const { return static_cast<CManipulator*>(m_manipulator.Get()); }
void CEditionContext::SetManipulator(CManipulator* manipulator) {
    // The old gizmo loses its target only if it is ours; one that was pointed elsewhere meanwhile
    // is left alone.
    if (CManipulator* old = GetManipulator(); old && old->target == &m_manipulatorTarget) old->target = nullptr;
    m_manipulator.Set(manipulator);
    if (manipulator) manipulator->target = &m_manipulatorTarget;
}
CSnapContext* CEditionContext::GetSnapContext() const { return static_cast<CSnapContext*>(m_snapContext.Get()); }
void CEditionContext::SetSnapContext(CSnapContext* snap) { m_snapContext.Set(snap); }

int32_t CEditionContext::Space() const {
    CEditionInterface* edition = GetEditionInterface();
    return edition ? edition->GetManipulationSpace() : 2;
}

// ---- selection bookkeeping ----

void CEditionContext::OnReferenceCleared(CBaseClass*, int32_t index) {
    // Called when a linked object goes away; the index tells which link it was.
    if (index == kEditedObjectLink) {
        m_editedObject.Reset();
        // Puts this context back as selection manager and event handler and closes the edit panel.
        SetEditedObject(nullptr);
        return;
    }
    if (index == kActionModeLink) {
        // Uninitialised elsewhere: only forget it.
        m_actionMode.Reset();
        return;
    }
    // Any other negative or outdated index is ignored.
    if (index < 0 || static_cast<size_t>(index) >= m_selectionLinks.Count()) return;
    // The pointer is taken before the link is removed, since removal shifts the later links. It is
    // then used for comparison only, as the object is already dying.
    CBaseClass* dying = m_selectionLinks[static_cast<size_t>(index)];
    m_selectionLinks.RemoveAt(static_cast<size_t>(index));
    m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), dying), m_selection.end());
    OnSelectionChanged();
}

// Rebuilds the links from the list, for a selection that was changed without AddToSelection and
// RemoveFromSelection.
void CEditionContext::SyncSelectionLinks() {
    m_selectionLinks.Clear();
    m_selectionLinks.Reserve(m_selection.size());
    for (CSceneNode* node : m_selection) m_selectionLinks.Add(node);
}

// Duplicates are not checked here; SetSelected looks the node up before calling.
void CEditionContext::AddToSelection(CSceneNode* node) {
    m_selection.push_back(node);
    m_selectionLinks.Add(node);
}

void CEditionContext::RemoveFromSelection(CSceneNode* node) {
    const auto it = std::find(m_selection.begin(), m_selection.end(), node);
    if (it == m_selection.end()) return;
    m_selection.erase(it);
    // The position is searched again, because links and list need not be in the same order.
    const int32_t link = m_selectionLinks.IndexOf(node);
    if (link >= 0) m_selectionLinks.RemoveAt(static_cast<size_t>(link));
}

void CEditionContext::TellBrowser(CSceneNode* node, bool select) {
    CEditionInterface* edition = GetEditionInterface();
    // Without an interface or desktop there is nobody to tell, and no warning is given. The
    // warning is for a desktop that did not take the message.
    if (!edition || !edition->GetDesktop()) return;
    if (auto* desktop = dynamic_cast<IEditorDesktop*>(edition->GetDesktop()))
        if (desktop->OnNodeSelection(node, select)) return;
    WarnOnce("Warning: CSceneGraphBrowser is missing; selections are not shown in a scene browser.");
}

void CEditionContext::RefreshReadout() {
    CEditionInterface* edition = GetEditionInterface();
    if (CEditorStatusPanel* panel = edition ? edition->GetStatusPanel() : nullptr) panel->Refresh();
}

// Keeps the node's flag, the list, the links and the scene browser in agreement. With quiet set,
// only the final announcement is left out, so bulk callers can send it once at the end.
void CEditionContext::SetSelected(CSceneNode* node, bool select, bool quiet) {
    if (!node) return;
    if (select) {
        node->SetSelected(true);
        // Selecting a node twice does not add it twice, though the browser is told again.
        if (std::find(m_selection.begin(), m_selection.end(), node) == m_selection.end()) AddToSelection(node);
        TellBrowser(node, true);
        RefreshReadout();
    } else {
        node->SetSelected(false);
        TellBrowser(node, false);
        // The flag and the browser are brought up to date even for a node not in the list, but
        // nothing is announced then.
        if (std::find(m_selection.begin(), m_selection.end(), node) == m_selection.end()) return;
        RemoveFromSelection(node);
    }
    if (!quiet) OnSelectionChanged();
}

void CEditionContext::OnSelectionChanged() {
    CEditionInterface* edition = GetEditionInterface();
    if (edition) edition->UpdateEditButton();
    // The workspace's property window follows the selection.
    if (auto* desktop = dynamic_cast<IEditorDesktop*>(edition ? edition->GetDesktop() : nullptr))
        desktop->OnEditionSelectionChanged();
    RefreshReadout();
}

CViewportWindow* CEditionContext::CurrentViewportWindow() const {
    // The focused viewport wins; the main one is the fallback, and the result is null when there
    // is neither.
    if (CViewportWindow* focused = CViewportWindow::Focused()) return focused;
    CEditionInterface* edition = GetEditionInterface();
    return edition ? edition->GetMainViewportWindow() : nullptr;
}

void CEditionContext::Pick(int32_t x, int32_t y, uint32_t flags) {
    CSceneNode* hit = PickNode(x, y);
    const bool alt = KeyHeld(kKeyAlt);
    // Without control or alt the old selection goes even when nothing was hit, so a click on empty
    // space deselects everything.
    if (!(flags & kFlagControl) && !alt) ClearSelection();
    if (!hit) return;
    // Alt only takes away: a node that is not selected stays that way.
    if (alt) {
        if (hit->IsSelected()) SetSelected(hit, false, false);
        return;
    }
    // The flag is read after the clearing. A plain click therefore selects the node, even one that
    // was selected before, while control toggles it.
    SetSelected(hit, !hit->IsSelected(), false);
}

// Takes client coordinates. Frames in 2D are tried first, and the 3D scene is searched only when
// none of them was hit.
CSceneNode* CEditionContext::PickNode(int32_t x, int32_t y) {
    CPickResult best;
    CSceneGraph* graph = GetSceneGraph();
    CSceneNode* root = graph ? graph->GetRoot() : nullptr;
    CViewportWindow* window = CurrentViewportWindow();
    CIntRect client;
    if (window) window->GetClientRect(client);
    CRenderer* renderer = CRenderer::Get();
    // Pick2d works in root coordinates, so the client origin is added: x of 50 in a client area
    // starting at 200 becomes 250. The 3D ray below takes the client position unchanged.
    if (root && renderer && renderer->GetIsFrame2dPickingActivated() &&
        renderer->GetFrame2dRenderMode() != FRAME_2D_RENDER_MODE_Hide)
        root->Pick2d(static_cast<float>(x + client.left), static_cast<float>(y + client.top), best);
    if (!best.node && root && window) root->Pick3d(window->ScreenRay(x, y), best);
    return best.node;
}

void CEditionContext::SetMode(int32_t mode) {
    // Choosing the current mode again keeps the running tool and leaves the manipulator alone.
    if (mode == m_mode) return;
    const int32_t old = m_mode;
    m_mode = mode;
    // The old tool leaves before the new one is created, so its preview is gone by then.
    SetActionModeObject(nullptr);
    // Modes from LinkToParent upwards are not remembered; SetEditedObject returns to this one when
    // such a mode must end.
    if (mode < EDITION_MODE_LinkToParent) m_lastManipulationMode = mode;
    if (CManipulator* gizmo = GetManipulator()) {
        // Any mode other than translate, rotate and scale leaves the gizmo without handles.
        int32_t kind = CManipulator::kNoHandles;
        if (mode == EDITION_MODE_Translate) kind = CManipulator::kTranslate;
        else if (mode == EDITION_MODE_Rotate) kind = CManipulator::kRotate;
        else if (mode == EDITION_MODE_Scale) kind = CManipulator::kScale;
        if (gizmo->mode != kind) {
            // A drag in progress is ended while the gizmo still has the mode it started in.
            if (gizmo->isDragging) gizmo->EndDrag();
            gizmo->mode = kind;
            // Translation resumes the operation last used, while rotation and scaling start from
            // fixed ones.
            if (kind == CManipulator::kTranslate) gizmo->currentOperation = gizmo->lastTranslateOperation;
            else if (kind == CManipulator::kRotate) gizmo->currentOperation = 21, gizmo->rotateKind = 5;
            else if (kind == CManipulator::kScale) gizmo->currentOperation = 9, gizmo->scaleKind = 7;
        }
    }
    const char* actionClass = nullptr;
    std::string genericClass;
    if (mode == EDITION_MODE_LinkToParent) actionClass = "CActionModeLinkToParent";
    else if (mode == EDITION_MODE_BuildMesh) actionClass = "CActionModeBuildMesh";
    else if (mode >= EDITION_MODE_FirstGeneric && mode <= EDITION_MODE_LastGeneric) actionClass = "CActionModeBuildGeneric";
    if (actionClass) {
        CBaseClass* action = CObjectRegistry::Get()->CreateObject(actionClass);
        if (action) {
            // The tool needs its context before Initialize, because the tools read the scene graph
            // from it there.
            if (auto* tool = dynamic_cast<CActionMode*>(action)) tool->SetEditionContext(this);
            action->Initialize();
            if (auto* generic = dynamic_cast<CActionModeBuildGeneric*>(action)) {
                CActionsManager* actions = CActionsManager::Instance();
                // Generic modes are numbered in the order of the action list: the first generic
                // mode plus 2 takes the class of the third action. With no such action the class
                // name is left unset.
                const size_t index = static_cast<size_t>(mode - EDITION_MODE_FirstGeneric);
                if (actions && index < actions->GetActions().size()) generic->ClassName = actions->GetActions()[index].ClassName;
            }
            // Installed last, so that OnEnter runs on a tool that is initialized and knows its
            // class.
            SetActionModeObject(action);
        } else {
            WarnOnce((std::string("Warning: ") + actionClass + " is missing; the mode has no tool.").c_str());
        }
    }
    // The context's own handler is called only while it is the current one; the edition interface
    // is told in both cases.
    if (m_currentEventHandler == this) OnModeChanged(old, mode);
    if (CEditionInterface* edition = GetEditionInterface()) edition->OnModeChanged(old, mode);
    // A fresh pointer move reaches the windows under the pointer.
    win::SetCursorPos(win::GetCursorPos());
}

// The context ends the life of the tool it replaces. Null simply removes the current tool, and
// passing the tool already installed runs neither OnLeave nor OnEnter.
void CEditionContext::SetActionModeObject(CBaseClass* actionMode) {
    if (CBaseClass* old = m_actionMode.Get()) {
        if (old == actionMode) return;
        if (auto* tool = dynamic_cast<CActionMode*>(old)) tool->OnLeave();
        // Dropped before Uninitialize, so the dying tool does not come back through
        // OnReferenceCleared.
        m_actionMode.Reset();
        old->Uninitialize();
    }
    m_actionMode.Set(actionMode);
    if (auto* tool = dynamic_cast<CActionMode*>(actionMode)) tool->OnEnter();
}

void CEditionContext::UpdateActionMode(float elapsed) {
    if (auto* tool = dynamic_cast<CActionMode*>(m_actionMode.Get())) tool->Update(0);
    if (HighlightTime > 0.0f) {
        // A time of 0.5 with steps of 0.2 goes to 0.3 and 0.1 and runs out on the third call, when
        // the node is forgotten as well.
        HighlightTime -= elapsed;
        if (HighlightTime <= 0.0f) {
            HighlightTime = 0.0f;
            HighlightNode = nullptr;
        }
    }
}

// A new object takes over the editing and null ends it. Passing the object already being edited
// only refreshes the toolbar button.
void CEditionContext::SetEditedObject(CBaseClass* object) {
    CEditionInterface* edition = GetEditionInterface();
    if (object && object != m_editedObject.Get()) {
        auto* editable = static_cast<IEditable*>(object->QueryInterface("IEditable"));
        // An object that cannot be edited changes nothing, so the previous one remains in place.
        if (!editable) return;
        // The object may supply a selection manager, an event handler, both or neither; the
        // context fills in for what is missing.
        m_currentSelectionManager = editable->GetSelectionManager() ? editable->GetSelectionManager() : this;
        m_currentEventHandler = editable->GetEventHandler() ? editable->GetEventHandler() : this;
        m_editedObject.Set(object);
        if (edition) {
            CWindow* panel = editable->GetEditPanel();
            CWindow* previous = edition->GetEditPanel();
            edition->SetEditPanel(panel);
            // The new panel is installed first, so the interface does not hold a panel being torn
            // down. A panel used for both objects is kept.
            if (previous && previous != panel) previous->Uninitialize();
        }
    } else if (!object) {
        // Tool modes do not outlast the editing; the last mode below LinkToParent comes back.
        if (m_mode >= EDITION_MODE_LinkToParent) SetMode(m_lastManipulationMode);
        m_currentSelectionManager = this;
        m_currentEventHandler = this;
        m_editedObject.Reset();
        if (edition)
            if (CWindow* panel = edition->GetEditPanel()) {
                edition->SetEditPanel(nullptr);
                panel->Uninitialize();
            }
    }
    CModeToolbar* toolbar = edition ? edition->GetModeToolbar() : nullptr;
    if (toolbar && toolbar->EditButton) toolbar->EditButton->down = m_editedObject.Get() != nullptr;
}

bool CEditionContext::LinkToParent(CSceneNode* newParent, const std::vector<CSceneNode*>& nodes) {
    if (!newParent) return false;
    // All nodes are tested before any is moved, so a refusal leaves the hierarchy untouched. A
    // node that is the new parent or one of its ancestors would close a loop.
    for (CSceneNode* node : nodes)
        for (CSceneNode* up = newParent; up; up = up->GetParent())
            if (up == node) return false;
    CSceneFrame* parentFrame = AsFrame(newParent);
    CMatrix parentInverse = CMatrix::Identity();
    if (parentFrame) {
        parentInverse = parentFrame->GetWorldMatrix();
        parentInverse.Invert();
    }
    for (CSceneNode* node : nodes) {
        if (!node) continue;
        // The new local matrix keeps the node where it is in the world: with plain translations, a
        // node at x 12 under a parent at x 10 gets a local x of 2. It is computed before the node
        // leaves its old parent, on which the world matrix depends. If the new parent has no
        // transform, the local matrix stays as it is.
        if (CSceneFrame* frame = AsFrame(node); frame && parentFrame)
            frame->SetLocalMatrix(frame->GetWorldMatrix() * parentInverse);
        if (CSceneNode* old = node->GetParent()) old->RemoveChild(node);
        newParent->AddChild(node);
        MarkPackageModified(node);
    }
    return true;
}

// ---- ISelectionManager: selection ----

void CEditionContext::SelectAll() {
    CSceneGraph* graph = GetSceneGraph();
    ForEachNode(graph ? graph->GetRoot() : nullptr, [this](CSceneNode* node) {
        // Nodes are selected quietly, and one announcement follows the whole walk.
        if (!node->IsSelected()) SetSelected(node, true, true);
    });
    OnSelectionChanged();
}

void CEditionContext::ClearSelection() {
    // The flags must be cleared while the list still exists, since it is what tells which nodes
    // carry them.
    for (CSceneNode* node : m_selection) {
        node->SetSelected(false);
        TellBrowser(node, false);
    }
    m_selection.clear();
    m_selectionLinks.Clear();
    // The property window leaves its multi-selection and inspects nothing: it must not go on
    // editing what was just deselected.
    OnSelectionChanged();
}

void CEditionContext::InvertSelection() {
    // The list can be emptied first because the walk goes by the flags on the nodes. With B
    // selected among A, B and C, the result is A and C.
    m_selection.clear();
    m_selectionLinks.Clear();
    CSceneGraph* graph = GetSceneGraph();
    ForEachNode(graph ? graph->GetRoot() : nullptr, [this](CSceneNode* node) {
        if (node->IsSelected()) {
            node->SetSelected(false);
            TellBrowser(node, false);
        } else {
            SetSelected(node, true, true);
        }
    });
    OnSelectionChanged();
}

void CEditionContext::DeleteSelection() {
    // Children of deleted objects are rescued to their scene root, keeping their world place.
    std::vector<CSceneNode*> children;
    // Only unselected children are collected; selected ones are to be deleted themselves.
    for (CSceneNode* node : m_selection)
        for (int32_t i = 0; i < node->GetChildCount(); ++i)
            if (CSceneNode* child = node->GetChildAt(i); child && !child->IsSelected()) children.push_back(child);
    std::vector<std::pair<CSceneNode*, std::vector<CSceneNode*>>> groups;
    for (CSceneNode* child : children) {
        if (child->IsARoot()) continue;
        // Climbs to the nearest node marked as a root, or to the topmost node if none is marked.
        CSceneNode* root = child->GetParent();
        while (root && !root->IsARoot() && root->GetParent()) root = root->GetParent();
        if (!root) continue;
        // LinkToParent adjusts the matrix only under a parent with a transform. For any other root
        // the world matrix is written as the local one here, which keeps the child in place.
        if (!AsFrame(root))
            if (CSceneFrame* frame = AsFrame(child); frame && frame->GetParentFrame())
                frame->SetLocalMatrix(frame->GetWorldMatrix());
        // Children are grouped by root so that each root needs a single LinkToParent call.
        auto it = std::find_if(groups.begin(), groups.end(), [root](const auto& g) { return g.first == root; });
        if (it == groups.end()) groups.push_back({root, {child}});
        else it->second.push_back(child);
    }
    for (auto& [root, group] : groups) LinkToParent(root, group);

    CPackageManager* packages = CPackageManager::Instance();
    while (!m_selection.empty()) {
        // The front is taken anew each time, because deleting an object can shorten the selection
        // by more than one node.
        CSceneNode* object = m_selection.front();
        CPackage* package = packages ? packages->FindOwner(object) : nullptr;
        // An object without an owning package ends the deletion: those before it are gone, while
        // it and the rest stay selected.
        if (!package) {
            Warn("Selected object cannot be deleted.");
            return;
        }
        packages->UnregisterObject(object);
        package->RemoveObject(object);
        MarkPackageModified(package);
        // Dying takes it out of the selection through its link.
        object->Uninitialize();
        // If the link has not removed the object, this does; otherwise the loop would take the
        // same object again.
        if (!m_selection.empty() && m_selection.front() == object) RemoveFromSelection(object);
    }
}

// ---- IViewportEventHandler ----

void CEditionContext::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) {
    // A tool that returns true keeps the press to itself, so neither the pick nor the rubber band
    // begins.
    if (auto* tool = dynamic_cast<CActionMode*>(m_actionMode.Get()))
        if (tool->OnMouseDown(x, y, button, flags)) return;
    if (button != 0) return;
    m_rubberBandActive = true;
    CPlatformMouse* mouse = CPlatformMouse::Instance();
    // The band's start is kept in root coordinates. The mouse already reports those; without a
    // mouse the client origin is added below.
    m_rubberBandStartX = mouse ? mouse->PositionX : x;
    m_rubberBandStartY = mouse ? mouse->PositionY : y;
    if (CViewportWindow* window = CurrentViewportWindow(); window && !mouse) {
        CIntRect client;
        window->GetClientRect(client);
        m_rubberBandStartX += client.left;
        m_rubberBandStartY += client.top;
    }
    // The pick happens at the press, so a plain click has its result before the release is
    // handled.
    Pick(x, y, flags);
}

void CEditionContext::OnMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags) {
    if (auto* tool = dynamic_cast<CActionMode*>(m_actionMode.Get()))
        if (tool->OnMouseUp(x, y, button, flags)) return;
    if (m_rubberBandActive) {
        // Cleared before the early returns, so the band ends even without a window or with an
        // empty rectangle.
        m_rubberBandActive = false;
        CViewportWindow* window = CurrentViewportWindow();
        if (!window) return;
        CIntRect client;
        window->GetClientRect(client);
        CPlatformMouse* mouse = CPlatformMouse::Instance();
        const int32_t endX = mouse ? mouse->PositionX : x + client.left;
        const int32_t endY = mouse ? mouse->PositionY : y + client.top;
        // The minimum and maximum allow a drag in any direction, and subtracting the origin gives
        // client coordinates. From 500 back to 300 with the client area at 200, the rectangle
        // spans 100 to 300.
        CIntRect rect(std::min(m_rubberBandStartX, endX) - client.left, std::min(m_rubberBandStartY, endY) - client.top,
                      std::max(m_rubberBandStartX, endX) - client.left, std::max(m_rubberBandStartY, endY) - client.top);
        // A release at the spot of the press has no area and keeps what the press picked. A purely
        // horizontal or vertical drag ends here too.
        if (rect.Width() < 1 || rect.Height() < 1) return;
        const bool alt = KeyHeld(kKeyAlt);
        if (!(flags & kFlagControl) && !alt) ClearSelection();
        // With alt held the nodes inside are deselected instead of selected.
        SelectInRectangle(rect, !alt);
        OnSelectionChanged();
        return;
    }
    if (button == 1) {
        CWindowManager* manager = CWindowManager::Instance();
        // While some window has captured the mouse, the release belongs to it and no menu opens.
        if (manager && manager->IsCaptured()) return;
        CContextualPopup* popup = CContextualPopup::Instance();
        CViewportWindow* window = CurrentViewportWindow();
        if (!popup || !window) return;
        CIntRect client;
        window->GetClientRect(client);
        // Open expects root coordinates, so the client origin is added back.
        popup->Open(x + client.left, y + client.top, window);
    }
}

void CEditionContext::SelectInRectangle(const CIntRect& rect, bool add) {
    CViewportWindow* window = CurrentViewportWindow();
    if (!window) return;
    // The identity image is used only if both of its functions are provided. The window then does
    // the selecting, and the links are brought into line afterwards.
    if (GetViewportIdentitySource().render && GetViewportIdentitySource().resolve) {
        window->SelectInRectangle(rect, add);
        SyncSelectionLinks();
        return;
    }
    // Without the identity image, a node counts as shown inside when its projected position is.
    CSceneGraph* graph = GetSceneGraph();
    CIntRect client;
    window->GetClientRect(client);
    ForEachNode(graph ? graph->GetRoot() : nullptr, [&](CSceneNode* node) {
        CSceneFrame* frame = AsFrame(node);
        // Skips nodes without a transform, nodes that cannot be picked or are hidden, and parts
        // that are picked through a master.
        if (!frame || !node->IsPickable() || node->IsHidden() || node->GetPickMaster()) return;
        float sx = 0.0f, sy = 0.0f;
        if (!window->WorldToScreen(frame->GetWorldMatrix().GetTranslation(), sx, sy)) return;
        // WorldToScreen answers in root coordinates, while the rectangle is in client ones.
        sx -= static_cast<float>(client.left);
        sy -= static_cast<float>(client.top);
        // Left and top edges count as inside, right and bottom do not: a rectangle from 100 to 300
        // includes 100 but not 300.
        if (sx < static_cast<float>(rect.left) || sx >= static_cast<float>(rect.right) ||
            sy < static_cast<float>(rect.top) || sy >= static_cast<float>(rect.bottom))
            return;
        // Only nodes whose state would change are touched, and quietly, because OnMouseUp
        // announces the whole change once.
        if (add != node->IsSelected()) SetSelected(node, add, true);
    });
}

void CEditionContext::OnKeyDown(uint32_t key, uint32_t modifiers) {
    (void)modifiers;
    // Besides changing the mode, this ends the active tool through SetMode.
    if (key == kKeyEscape) SetMode(EDITION_MODE_Select);
    else if (key == kKeyDelete) DeleteSelection();
}

void CEditionContext::OnKeyRepeat(uint32_t, uint32_t) {}
void CEditionContext::OnKeyUp(uint32_t, uint32_t) {}

// Pointer moves belong to the action mode alone; the context itself has no use for them.
void CEditionContext::OnMouseMove(int32_t x, int32_t y, uint32_t flags) {
    if (auto* tool = dynamic_cast<CActionMode*>(m_actionMode.Get())) tool->OnMouseMove(x, y, flags);
}

void CEditionContext::DrawOverlay() {
    // A tool whose DrawOverlay returns true replaces the rubber band.
    if (auto* tool = dynamic_cast<CActionMode*>(m_actionMode.Get()))
        if (tool->DrawOverlay()) return;
    if (!m_rubberBandActive) return;
    CPlatformMouse* mouse = CPlatformMouse::Instance();
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    if (!mouse || !draw) return;
    // Start and mouse position are both in root coordinates, so no conversion is needed; the
    // sorting covers drags to the left or upwards.
    int32_t left = std::min(m_rubberBandStartX, mouse->PositionX), right = std::max(m_rubberBandStartX, mouse->PositionX);
    int32_t top = std::min(m_rubberBandStartY, mouse->PositionY), bottom = std::max(m_rubberBandStartY, mouse->PositionY);
    draw->DrawDottedRect2d(left, top, right, bottom);
}

void CEditionContext::OnModeChanged(int32_t, int32_t) {}

}  // namespace brisko
