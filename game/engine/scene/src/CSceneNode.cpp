/*
 * Implements the scene tree node: parent and child links, membership in a scene graph, overlay
 * identities, cloning and picking. Changes to the child list end in Adopt or Detach, which keep
 * the parent link, the graph link and the transform marks in line with the list. SetSceneGraph
 * then carries a graph change down the subtree and calls the enter and leave handlers. Child slots
 * may be null, so code that visits children has to test for that. Picking walks the same tree and
 * narrows one shared result as it goes.
 */
#include "scene/CSceneNode.h"

#include <unordered_map>

#include "core/ObjectSerialization.h"
#include "core/PropertyRegistration.h"
#include "scene/CSceneGraph.h"
#include "scene/SceneEditorLink.h"
#include "scene/SceneFlagProperty.h"

namespace brisko {

namespace {

// Overlay identities: small numbers handed out per node and mapped back, so that a colour
// read from the overlay names exactly one living node.
struct OverlayIds {
    // Holds plain pointers, so a node must take its entry out before it dies; ReleaseOverlayId
    // does that from Uninitialize and from the destructor.
    std::unordered_map<uint32_t, CSceneNode*> nodes;
    uint32_t next = 1;
};
OverlayIds& Ids() {
    static OverlayIds ids;
    return ids;
}

// A single link serves all nodes. Its hooks may be unset, so they are tested before they are
// called.
SceneEditorLink& EditorLink() {
    static SceneEditorLink link;
    return link;
}

// Bound on pick-master chains, so that a chain that loops back ends.
constexpr int kMaxPickMasterChain = 1024;

}  // namespace

// Replaces the whole link, so a hook left unset in the new one is gone even if it was set before.
void SetSceneEditorLink(const SceneEditorLink& link) { EditorLink() = link; }
const SceneEditorLink& GetSceneEditorLink() { return EditorLink(); }

// These masks start at zero, which selects no flag, and RegisterProperties hands them to
// RegisterSceneFlag. Flag tests through them mean nothing until the class is registered.
uint32_t CSceneNode::IsHiddenBit = 0;
uint32_t CSceneNode::IsSelectedBit = 0;
uint32_t CSceneNode::IsUpdatedBit = 0;
uint32_t CSceneNode::IsPickableBit = 0;
uint32_t CSceneNode::HighlightIfSelectedBit = 0;
uint32_t CSceneNode::OccludeShadowsBit = 0;
uint32_t CSceneNode::IsARootBit = 0;
CSceneNode::ChildListener CSceneNode::s_childListener;

BRISKO_IMPLEMENT_CLASS(CSceneNode, CBaseClass, false)

void CSceneNode::RegisterProperties(CClassInfo* ci) {
    using GraphGetter = CSceneGraph* (CSceneNode::*)() const;
    using NodeGetter = CSceneNode* (CSceneNode::*)() const;
    using NodeSetter = void (CSceneNode::*)(CSceneNode*);
    using BoolGetter = bool (CSceneNode::*)() const;
    using BoolSetter = void (CSceneNode::*)(bool);

    CPropertyInfo* p = RegisterPointerProperty<CSceneGraph, CSceneNode>(
        ci, "SceneGraph", "CSceneGraph", nullptr, GraphGetter(&CSceneNode::GetSceneGraph), nullptr, nullptr);
    p->SetSaved(false);
    p = RegisterPointerProperty<CSceneNode, CSceneNode>(ci, "Parent", "CSceneNode", &CSceneNode::m_parent,
                                                        NodeGetter(&CSceneNode::GetParent), nullptr,
                                                        NodeSetter(&CSceneNode::SetParent));
    p->SetReferenceFilter(kFilterOtherPackageWithId);

    // The array property goes through node methods rather than the raw list, so edits such as
    // insert, remove and replace also update parent and graph links.
    ArrayOperations<CSceneNode, CSceneNode*> children;
    children.add = &CSceneNode::AppendChildElement;
    children.clear = &CSceneNode::ClearChildrenElements;
    children.getCount = &CSceneNode::GetChildCount;
    children.getAt = &CSceneNode::GetChildElement;
    children.insert = &CSceneNode::InsertChildAt;
    children.removeAt = &CSceneNode::RemoveChildAt;
    children.reserve = &CSceneNode::ReserveChildren;
    children.setAt = &CSceneNode::SetChildAt;
    p = RegisterArrayProperty<CSceneNode*>(ci, "Children", children, "CSceneNode");
    p->SetReferenceFilter(kFilterSamePackage);

    RegisterSceneFlag(ci, "IsHidden", IsHiddenBit, false, true);
    p = RegisterSceneFlag(ci, "IsSelected", IsSelectedBit, false, false);
    p->SetSaved(false);
    p->SetEditorVisibility(0);
    RegisterSceneFlag(ci, "IsUpdated", IsUpdatedBit, false, true);
    RegisterSceneFlag(ci, "IsPickable", IsPickableBit, true, false);
    p = RegisterSceneFlag(ci, "HighlightIfSelected", HighlightIfSelectedBit, true, false);
    p->SetSaved(false);
    p->SetEditorVisibility(0);
    RegisterSceneFlag(ci, "OccludeShadows", OccludeShadowsBit, true, false);
    p = RegisterSceneFlag(ci, "IsARoot", IsARootBit, false, false);
    p->SetEditorVisibility(0);

    p = RegisterValueProperty<bool, CSceneNode>(ci, "ProcessChildren", BoolGetter(&CSceneNode::GetProcessChildren),
                                                nullptr, BoolSetter(&CSceneNode::SetProcessChildren), true);
    p->SetSaved(false);
    p = RegisterPointerProperty<CSceneNode, CSceneNode>(ci, "PickMaster", "CSceneNode", &CSceneNode::m_pickMaster,
                                                        NodeGetter(&CSceneNode::GetPickMaster), nullptr,
                                                        NodeSetter(&CSceneNode::SetPickMaster));
    p->SetSaved(false);
    p->SetDescription(
        "The pick master is the object that should be\nselected when the object associated to this\nnode is picked "
        "in the viewport.");
    // Both slots use the same setter, so a value set early is also passed on to nodes that ask for
    // forwarding.
    RegisterValueProperty<bool, CSceneNode>(ci, "RenderTransparent", BoolGetter(&CSceneNode::IsRenderTransparent),
                                            BoolSetter(&CSceneNode::SetRenderTransparentFlag),
                                            BoolSetter(&CSceneNode::SetRenderTransparentFlag), false);
}

CSceneNode::CSceneNode() { BRISKO_CONSTRUCT_CLASS(); }

CSceneNode::~CSceneNode() {
    ReleaseOverlayId();
    m_pickMaster.Reset();
    // The children stay alive; they must not keep a link to a node that is gone.
    for (size_t i = 0; i < m_children.Count(); ++i) {
        // Slots can be null, and a child that already names another parent keeps that link.
        if (auto* child = static_cast<CSceneNode*>(m_children[i]))
            if (child->m_parent.Get() == this) child->m_parent.Reset();
    }
    m_children.Clear();
    m_parent.Reset();
    m_sceneGraph.Reset();
}

// Gives out an identity on the first request and returns the same one until it is released. If the
// counter stands at 4294967295, that number is used and the next request gets 0, rejects it and
// tries 1, then goes on until it finds a free number.
uint32_t CSceneNode::GetOverlayId() {
    if (m_overlayId == 0) {
        OverlayIds& ids = Ids();
        // Skip 0 (no node) and identities still in use after the counter wrapped.
        do {
            m_overlayId = ids.next++;
        } while (m_overlayId == 0 || ids.nodes.count(m_overlayId));
        ids.nodes[m_overlayId] = this;
    }
    return m_overlayId;
}

// Returns null for 0 and for identities already released, so a stale colour does not lead to a
// dead node.
CSceneNode* CSceneNode::FindByOverlayId(uint32_t id) {
    auto it = Ids().nodes.find(id);
    return it == Ids().nodes.end() ? nullptr : it->second;
}

void CSceneNode::ReleaseOverlayId() {
    if (m_overlayId) Ids().nodes.erase(m_overlayId);
    // Clearing the number makes a second call harmless; that happens when the destructor follows
    // Uninitialize.
    m_overlayId = 0;
}

// Children are detached but not uninitialized, so whoever still uses them has to do that. Leaving
// the parent comes afterwards and takes this node out of the graph through Detach.
Result CSceneNode::Uninitialize() {
    ReleaseOverlayId();
    RemoveAllChildren();
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// The defaults from here on do nothing and report success, so a plain node can take part in any
// pass without stopping it. Derived classes override what they need.
void CSceneNode::Update(float) {}
Result CSceneNode::AddToRenderQueue() { return kOk; }
Result CSceneNode::PrepareRender() { return kOk; }
Result CSceneNode::RenderQueuedItem(int32_t) { return kOk; }
Result CSceneNode::Render() { return kOk; }
Result CSceneNode::RenderTransparent() { return kOk; }
Result CSceneNode::Render2d() { return kOk; }
Result CSceneNode::RenderHudViewport() { return kOk; }
Result CSceneNode::RenderGizmos() { return kOk; }
Result CSceneNode::RenderShadowCaster() { return kOk; }
Result CSceneNode::RenderDepthAndWorldPos() { return kOk; }
Result CSceneNode::RenderEditorOverlay() { return kOk; }
void CSceneNode::SetRenderTransparent(bool) {}
// The pick defaults report a miss, so a node without a shape of its own is not chosen.
float CSceneNode::GetPickDistance3d(const CRay&, float) { return kPickMiss; }
float CSceneNode::GetPickDistance2d(float, float, float) { return kPickMiss; }
void CSceneNode::OnTransformChanged() {}
void CSceneNode::OnEnterSceneGraph(CSceneGraph*) {}

// Drops the selection when a node leaves its graph, so the editor does not go on holding a node
// outside the scene. The flag is already off when the hook runs. An override that does not reach
// this method leaves the selection in place.
void CSceneNode::OnLeaveSceneGraph(CSceneGraph*) {
    if (!IsSelected()) return;
    SetSelected(false);
    if (EditorLink().unselect) EditorLink().unselect(this);
}

// Empties the slot instead of removing it, so the indexes of the other children stay valid, even
// for a loop in progress.
void CSceneNode::ChildListener::OnReferenceCleared(CBaseClass* owner, int32_t index) {
    auto* node = static_cast<CSceneNode*>(owner);
    if (index >= 0 && static_cast<size_t>(index) < node->m_children.Count())
        node->m_children.SetAt(static_cast<size_t>(index), nullptr);
}

CSceneGraph* CSceneNode::GetSceneGraph() const { return static_cast<CSceneGraph*>(m_sceneGraph.Get()); }

CSceneNode* CSceneNode::GetChildAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_children.Count()) return nullptr;
    return static_cast<CSceneNode*>(m_children[static_cast<size_t>(index)]);
}

// The parent link is set before the graph, so OnEnterSceneGraph handlers already see the new
// parent. The transform is marked dirty because the node now sits under a different one.
void CSceneNode::Adopt(CSceneNode* node) {
    node->m_parent.Set(this);
    node->SetSceneGraph(GetSceneGraph());
    node->InvalidateTransform();
}

// Reverse order of Adopt: the graph is left while the parent link still stands. Callers take the
// node out of m_children first, so handlers no longer find it in the list.
void CSceneNode::Detach(CSceneNode* node) {
    node->SetSceneGraph(nullptr);
    node->m_parent.Set(nullptr);
    node->InvalidateTransform();
}

// A null node adds an empty slot, and a node already under this parent is left where it is. Coming
// from another parent, the node is detached and then adopted, so it leaves and re-enters the graph
// even when both parents share one, and the base leave handler clears its selection.
void CSceneNode::AddChild(CSceneNode* node) {
    if (node && node->GetParent() == this) return;
    m_children.Add(node);
    if (!node) return;
    if (CSceneNode* old = node->GetParent()) old->RemoveChild(node);
    Adopt(node);
}

void CSceneNode::RemoveChild(CSceneNode* node) {
    if (!node) return;
    int32_t index = m_children.IndexOf(node);
    if (index < 0) return;
    m_children.RemoveAt(static_cast<size_t>(index));
    Detach(node);
}

void CSceneNode::RemoveAllChildren() {
    // Counts down so that a removal does not shift the entries still to come.
    for (size_t i = m_children.Count(); i-- > 0;) {
        if (i >= m_children.Count()) continue;   // a leaving child took others with it
        auto* child = static_cast<CSceneNode*>(m_children[i]);
        m_children.RemoveAt(i);
        if (child) Detach(child);
    }
}

void CSceneNode::SetParent(CSceneNode* parent) {
    CSceneNode* old = GetParent();
    if (parent == old) return;
    // After this the parent link is null, so AddChild takes the node as a free one and appends it
    // at the end.
    if (old) old->RemoveChild(this);
    if (parent) parent->AddChild(this);
}

// Out-of-range indexes are clamped: with four children, -3 inserts at 0 and 9 at the end. For a
// node already in this list, the index counts with its old entry still present. Moving A to 2 in
// A, B, C gives A, B, A, C and then, with the old entry dropped, B, A, C.
void CSceneNode::InsertChildAt(int32_t index, CSceneNode* node) {
    if (index < 0) index = 0;
    size_t at = std::min(static_cast<size_t>(index), m_children.Count());
    m_children.Insert(at, node);
    if (!node) return;
    CSceneNode* old = node->GetParent();
    if (old == this) {
        // Moved within this node: drop the other entry, the link and graph stay.
        for (size_t i = 0; i < m_children.Count(); ++i) {
            // Skipping the slot just filled makes the search find the old entry, whichever side of
            // the new one it is on.
            if (i != at && m_children[i] == node) {
                m_children.RemoveAt(i);
                break;
            }
        }
        node->InvalidateTransform();
        return;
    }
    if (old) old->RemoveChild(node);
    Adopt(node);
}

void CSceneNode::RemoveChildAt(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_children.Count()) return;
    auto* child = static_cast<CSceneNode*>(m_children[static_cast<size_t>(index)]);
    m_children.RemoveAt(static_cast<size_t>(index));
    if (child) Detach(child);
}

// Removing and then inserting at the same index keeps the count, also for a null node, which
// leaves an empty slot. The count drops by one if the node was already elsewhere in the list:
// putting C at 0 in A, B, C gives C, B.
void CSceneNode::SetChildAt(int32_t index, CSceneNode* node) {
    if (index < 0 || static_cast<size_t>(index) >= m_children.Count()) return;
    RemoveChildAt(index);
    InsertChildAt(index, node);
}

// Makes room only; the number of children does not change.
void CSceneNode::ReserveChildren(int32_t count) {
    if (count > 0) m_children.Reserve(static_cast<size_t>(count));
}

// Shrinking removes from the end through RemoveChildAt, so the dropped children are properly
// detached. Growing adds null slots, to be filled with SetChildAt.
void CSceneNode::ResizeChildren(int32_t count) {
    if (count < 0) count = 0;
    while (m_children.Count() > static_cast<size_t>(count)) RemoveChildAt(static_cast<int32_t>(m_children.Count() - 1));
    while (m_children.Count() < static_cast<size_t>(count)) m_children.Add(nullptr);
}

// The leave handler runs while the old link is still set, and the enter handler after the new one
// is set, so GetSceneGraph answers correctly in both. The parent changes before its children. An
// unchanged graph returns at once without looking at the subtree, which relies on children already
// having the graph of their parent.
void CSceneNode::SetSceneGraph(CSceneGraph* graph) {
    CSceneGraph* old = GetSceneGraph();
    if (old == graph) return;
    if (old) OnLeaveSceneGraph(old);
    m_sceneGraph.Set(graph);
    if (graph) OnEnterSceneGraph(graph);
    for (size_t i = 0; i < m_children.Count(); ++i) {
        if (auto* child = static_cast<CSceneNode*>(m_children[i])) child->SetSceneGraph(graph);
    }
}

// Stops at the nearest node marked as a root, or at the top of the chain if none is marked, so a
// loose subtree also gets an answer.
CSceneNode* CSceneNode::FindRoot() {
    CSceneNode* node = this;
    while (!node->IsARoot() && node->GetParent()) node = node->GetParent();
    return node;
}

// The world transform of a child depends on its parents, so the whole subtree is marked. The
// recursion relies on no node being placed below itself.
void CSceneNode::InvalidateTransform() {
    m_transformDirty = true;
    for (size_t i = 0; i < m_children.Count(); ++i) {
        if (auto* child = static_cast<CSceneNode*>(m_children[i])) child->InvalidateTransform();
    }
}

// Marks only 2D frames but looks through all children, since a frame may sit below a node that is
// not one.
void CSceneNode::InvalidateFrames2dLayout() {
    if (IsFrame2d()) m_transformDirty = true;
    for (size_t i = 0; i < m_children.Count(); ++i) {
        if (auto* child = static_cast<CSceneNode*>(m_children[i])) child->InvalidateFrames2dLayout();
    }
}

void CSceneNode::SetRenderTransparentFlag(bool on) {
    m_renderTransparent = on;
    if (m_forwardsRenderTransparent) SetRenderTransparent(on);
}

// Returns the node itself when it has no pick master. In a chain that loops, the walk stops after
// 1024 steps at whichever node it has reached.
CSceneNode* CSceneNode::GetTopPickMaster() {
    CSceneNode* node = this;
    for (int i = 0; i < kMaxPickMasterChain && node->GetPickMaster(); ++i) node = node->GetPickMaster();
    return node;
}

// The highlight flag is a gate: without it even a selected node is not highlighted. Otherwise the
// flags owner must be selected, or be the editor's highlighted object with highlight time
// remaining, which needs both hooks.
bool CSceneNode::ShouldHighlight() {
    CSceneNode* owner = GetFlagsOwner();
    if (!owner->HasFlag(HighlightIfSelectedBit)) return false;
    if (owner->IsSelected()) return true;
    const SceneEditorLink& link = EditorLink();
    if (!link.highlightedObject || !link.highlightTime) return false;
    return link.highlightedObject() == owner && link.highlightTime() > 0.0f;
}

// Copies this node and then its children, adding each copy to the list before the copies below it.
// The selectedOnly test applies to children, not to the starting node, and an unselected child
// drops its whole subtree, including selected nodes inside it. Children with a pick master are
// left out.
CSceneNode* CSceneNode::CloneSubtree(bool selectedOnly, std::vector<CSceneNode*>* list) {
    auto* clone = dynamic_cast<CSceneNode*>(Clone(this, true));
    if (!clone) return nullptr;
    if (list) list->push_back(clone);
    // Read once, so a copy that gets appended to this node's own list during the loop is not
    // cloned in turn.
    const int32_t count = GetChildCount();
    for (int32_t i = 0; i < count; ++i) {
        CSceneNode* child = GetChildAt(i);
        if (!child || child->GetPickMaster()) continue;
        if (selectedOnly && !child->IsSelected()) continue;
        CSceneNode* childClone = child->CloneSubtree(selectedOnly, list);
        // A copy may come back with a parent already set. If that is the new clone there is
        // nothing to do; otherwise it is taken from that parent before it goes under the clone.
        if (!childClone || childClone->GetParent() == clone) continue;
        if (CSceneNode* parent = childClone->GetParent()) parent->RemoveChild(childClone);
        clone->AddChild(childClone);
    }
    return clone;
}

// The caller must set result.distance to the farthest accepted distance beforehand. A hit has to
// be strictly nearer, so of two nodes at the same distance the first one visited wins. A hidden or
// unpickable node is not tested itself, but its children still are.
void CSceneNode::Pick3d(const CRay& ray, CPickResult& result) {
    CSceneNode* owner = GetFlagsOwner();
    if (!owner->IsHidden() && owner->IsPickable() && IsKindOf("CSceneFrame")) {
        float d = GetPickDistance3d(ray, result.distance);
        if (d < result.distance) {
            result.distance = d;
            result.node = GetTopPickMaster();
        }
    }
    if (!m_processChildren) return;
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        if (CSceneNode* child = GetChildAt(i)) child->Pick3d(ray, result);
    }
}

void CSceneNode::Pick2d(float x, float y, CPickResult& result) {
    CSceneNode* owner = GetFlagsOwner();
    if (!owner->IsHidden() && owner->IsPickable() && IsFrame2d()) {
        float d = GetPickDistance2d(x, y, result.distance);
        // Equal distances are accepted here, so of two overlapping frames at 0.2 the later one in
        // the tree wins. The test for kPickMiss is needed because a miss would otherwise pass as a
        // hit while result.distance still has that value.
        if (d <= result.distance && d != kPickMiss) {
            result.distance = d;
            // Goes one step along the pick master link, whereas Pick3d follows the chain to its
            // end.
            result.node = GetPickMaster() ? GetPickMaster() : this;
        }
    }
    if (!m_processChildren) return;
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        if (CSceneNode* child = GetChildAt(i)) child->Pick2d(x, y, result);
    }
}

}  // namespace brisko
