/*
 * These tests build small trees of scene nodes and check how links between parent, children and
 * graph change as nodes are added, moved, removed or destroyed. Other tests cover transform
 * invalidation, picking, highlighting, selection, cloning and the arithmetic of integer
 * rectangles. Recording nodes append entries such as "top.Leave" to a shared call log, which a
 * test clears just before the step it measures. Recording frames and 2D nodes take a pickDistance,
 * so a pick's winner can be set by hand. The fixture's helpers read a node's child list and check
 * the links recursively.
 */
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "scene/CIntRect.h"

namespace brisko::test {
namespace {

using Log = std::vector<std::string>;

class SceneNodeTest : public SceneTest {
protected:
    // The invariant between Children, Parent and SceneGraph, checked over a subtree.
    static void ExpectConsistent(CSceneNode* node) {
        // Null entries are legal in a child list and are skipped. Each real child must name this
        // node as its parent and share its graph, and the recursion applies the same check further
        // down. The node passed in is not compared with its own parent, so call this on the top of
        // the tree in question.
        for (int32_t i = 0; i < node->GetChildCount(); ++i) {
            CSceneNode* child = node->GetChildAt(i);
            if (!child) continue;
            EXPECT_EQ(child->GetParent(), node) << child->GetName();
            EXPECT_EQ(child->GetSceneGraph(), node->GetSceneGraph()) << child->GetName();
            ExpectConsistent(child);
        }
    }
    // Null entries are kept, so a comparison with an expected vector checks positions and gaps as
    // well as order.
    static std::vector<CSceneNode*> Children(CSceneNode* node) {
        std::vector<CSceneNode*> out;
        for (int32_t i = 0; i < node->GetChildCount(); ++i) out.push_back(node->GetChildAt(i));
        return out;
    }
};

// A new object is not ready for use: pickable reads false until Initialize has run, although its
// default is true. Code that tests flags before that call sees different values from code that
// tests them afterwards.
TEST_F(SceneNodeTest, DefaultsSplitBetweenConstructionAndInitialize) {
    auto* fresh = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
    // Before Initialize only the flags settable before initialisation have their values.
    EXPECT_FALSE(fresh->IsPickable());
    EXPECT_FALSE(fresh->IsHidden());
    fresh->Initialize();
    EXPECT_TRUE(fresh->IsPickable());
    EXPECT_TRUE(fresh->HasFlag(CSceneNode::HighlightIfSelectedBit));
    EXPECT_TRUE(fresh->OccludesShadows());
    EXPECT_FALSE(fresh->IsUpdated());
    EXPECT_FALSE(fresh->IsARoot());
    EXPECT_TRUE(fresh->GetProcessChildren());
    EXPECT_FALSE(fresh->IsRenderTransparent());
    EXPECT_FALSE(fresh->NeedsPrepareRender());
    fresh->Uninitialize();

    // The seven flags follow the base's two bits in registration order.
    const uint32_t bits[] = {CSceneNode::IsHiddenBit,       CSceneNode::IsSelectedBit,
                             CSceneNode::IsUpdatedBit,      CSceneNode::IsPickableBit,
                             CSceneNode::HighlightIfSelectedBit, CSceneNode::OccludeShadowsBit,
                             CSceneNode::IsARootBit};
    // The expected values run 4, 8, 16 and so on up to 4 << 6 = 256. Inserting or reordering a
    // flag shifts the later ones and fails here, with the index printed.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(bits[i], 4u << i) << i;
}

TEST_F(SceneNodeTest, AddChildAppendsMovesAndKeepsTheInvariant) {
    CSceneGraph* graph = NewGraph();
    auto* a = New<CRecordingNode>("a");
    auto* b = New<CRecordingNode>("b");
    auto* c = New<CRecordingNode>("c");
    auto* d = New<CRecordingNode>("d");
    CSceneNode* root = graph->GetRoot();
    root->AddChild(a);
    // The subtree is built under a node that already hangs from the graph's root, so the three
    // children must pick up the graph from their parent as they are added.
    a->AddChild(b);
    a->AddChild(c);
    a->AddChild(d);
    EXPECT_EQ(b->GetSceneGraph(), graph);

    a->AddChild(c);   // already a child: nothing changes
    EXPECT_EQ(Children(a), (std::vector<CSceneNode*>{b, c, d}));

    // b sat at index 0 of a, so its removal shifts c and d down to 0 and 1. That renumbering
    // matters for the later calls that take c and d out of a.
    root->AddChild(b);   // moves: erased there, renumbered, last here
    EXPECT_EQ(Children(a), (std::vector<CSceneNode*>{c, d}));
    EXPECT_EQ(Children(root), (std::vector<CSceneNode*>{a, b}));
    ExpectConsistent(root);

    a->RemoveChild(b);   // not a child of a: nothing changes
    EXPECT_EQ(b->GetParent(), root);

    // A null parent detaches the node, clears its graph and also erases its entry in the old
    // parent. The list shrinks to d alone, with no gap left behind.
    c->SetParent(nullptr);
    EXPECT_EQ(c->GetParent(), nullptr);
    EXPECT_EQ(c->GetSceneGraph(), nullptr);
    EXPECT_EQ(Children(a), (std::vector<CSceneNode*>{d}));
    // SetParent edits both child lists just as AddChild does: d leaves a and becomes the sole
    // child of b.
    d->SetParent(b);
    EXPECT_EQ(Children(b), (std::vector<CSceneNode*>{d}));
    ExpectConsistent(root);

    root->AddChild(nullptr);   // an empty entry and nothing more
    EXPECT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(root->GetChildAt(2), nullptr);
}

TEST_F(SceneNodeTest, ElementOperationsMaintainTheTree) {
    auto* p = New<CRecordingNode>("p");
    auto* q = New<CRecordingNode>("q");
    auto* a = New<CRecordingNode>("a");
    auto* b = New<CRecordingNode>("b");
    auto* c = New<CRecordingNode>("c");
    p->AddChild(a);
    p->AddChild(b);
    q->AddChild(c);

    // Inserting a node that has a parent elsewhere takes it out of that list first, so q drops to
    // zero children while a and b move up one place in p.
    p->InsertChildAt(0, c);   // taken from q
    EXPECT_EQ(Children(p), (std::vector<CSceneNode*>{c, a, b}));
    EXPECT_EQ(q->GetChildCount(), 0);
    // The index counts the list as it was before the move. p holds c, a, b, so 3 means the end;
    // once a is taken out only two entries remain, and a must land at index 2 rather than beyond
    // the end.
    p->InsertChildAt(3, a);   // moved within p
    EXPECT_EQ(Children(p), (std::vector<CSceneNode*>{c, b, a}));
    EXPECT_EQ(a->GetParent(), p);

    // Replacing an entry detaches the node that was there. b loses its parent, q gains one, and
    // the count stays at three.
    p->SetChildAt(1, q);
    EXPECT_EQ(Children(p), (std::vector<CSceneNode*>{c, q, a}));
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(q->GetParent(), p);

    p->RemoveChildAt(0);
    EXPECT_EQ(c->GetParent(), nullptr);
    // Two entries are left after the removal, so growing to 4 pads with two nulls. Shrinking to 1
    // then drops a along with the nulls, and a must lose its parent link as if it had been
    // removed.
    p->ResizeChildren(4);
    EXPECT_EQ(Children(p), (std::vector<CSceneNode*>{q, a, nullptr, nullptr}));
    p->ResizeChildren(1);
    EXPECT_EQ(Children(p), (std::vector<CSceneNode*>{q}));
    EXPECT_EQ(a->GetParent(), nullptr);
    ExpectConsistent(p);
}

// The whole subtree leaves the old graph before any node enters the new one. Both passes run depth
// first in child order, so leaf1, below mid, comes before leaf2, which is a later child of top. A
// node can thus rely on its parent having been told first.
TEST_F(SceneNodeTest, MovingASubtreeNotifiesParentsFirst) {
    CSceneGraph* g1 = NewGraph();
    CSceneGraph* g2 = NewGraph();
    auto* top = New<CRecordingNode>("top");
    auto* mid = New<CRecordingNode>("mid");
    auto* leaf1 = New<CRecordingNode>("leaf1");
    auto* leaf2 = New<CRecordingNode>("leaf2");
    top->AddChild(mid);
    mid->AddChild(leaf1);
    top->AddChild(leaf2);
    g1->GetRoot()->AddChild(top);
    // Attaching to the first graph may already have logged entries, so the log is emptied to leave
    // just those of the move.
    CallLog().clear();
    g2->GetRoot()->AddChild(top);
    EXPECT_EQ(CallLog(), (Log{"top.Leave", "mid.Leave", "leaf1.Leave", "leaf2.Leave", "top.Enter", "mid.Enter",
                              "leaf1.Enter", "leaf2.Enter"}));
    EXPECT_EQ(leaf1->GetSceneGraph(), g2);

    CallLog().clear();
    top->SetSceneGraph(g2);   // already there: nobody is told
    EXPECT_TRUE(CallLog().empty());
}

// Uninitialize takes the node out of its own parent and releases its direct children. The graph is
// cleared all the way down, but the link between child and grandchild survives, so the detached
// part remains a usable tree.
TEST_F(SceneNodeTest, UninitialisingAParentDetachesItsChildren) {
    CSceneGraph* graph = NewGraph();
    auto* parent = Make<CRecordingNode>("parent");
    auto* child = New<CRecordingNode>("child");
    auto* grandchild = New<CRecordingNode>("grandchild");
    graph->GetRoot()->AddChild(parent);
    parent->AddChild(child);
    child->AddChild(grandchild);
    parent->Uninitialize();
    EXPECT_EQ(graph->GetRoot()->GetChildCount(), 0);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetSceneGraph(), nullptr);
    EXPECT_EQ(grandchild->GetSceneGraph(), nullptr);
    EXPECT_EQ(grandchild->GetParent(), child);
}

TEST_F(SceneNodeTest, AChildDestroyedOtherwiseLeavesAnEmptyEntry) {
    auto* parent = New<CRecordingNode>("parent");
    auto* a = New<CRecordingNode>("a");
    auto* b = new CRecordingNode();
    auto* c = New<CRecordingNode>("c");
    b->Initialize();
    parent->AddChild(a);
    parent->AddChild(b);
    parent->AddChild(c);
    delete b;   // not through Uninitialize
    // Plain deletion blanks the entry instead of erasing it, so c keeps index 2. Code that walks
    // children must therefore expect null, and the render call below shows the walk stepping over
    // the gap.
    EXPECT_EQ(Children(parent), (std::vector<CSceneNode*>{a, nullptr, c}));
    parent->SetName("parent");
    CallLog().clear();
    CSceneGraph::RenderNode(parent, RENDER_PASS_Scene);
    EXPECT_EQ(CallLog(), (Log{"parent.Render", "a.Render", "c.Render"}));

    // And a parent destroyed without Uninitialize leaves no dangling parent link.
    auto* p2 = new CRecordingNode();
    p2->Initialize();
    p2->AddChild(a);
    delete p2;
    EXPECT_EQ(a->GetParent(), nullptr);
}

TEST_F(SceneNodeTest, InvalidateTransformReachesEveryDescendant) {
    auto* a = New<CRecordingNode>("a");
    auto* b = New<CRecordingNode>("b");
    auto* c = New2d("c");
    a->AddChild(b);
    b->AddChild(c);
    // The flags are cleared first so that a dirty flag seen later can only come from the call
    // under test. The casts give the braced list a single element type, which the differing node
    // classes would not.
    for (CSceneNode* n : {static_cast<CSceneNode*>(a), static_cast<CSceneNode*>(b), static_cast<CSceneNode*>(c)})
        n->SetTransformDirty(false);
    // Turning off child processing on the middle node must not stop invalidation: c lies below b
    // and still has to become dirty, or it would keep a stale world transform.
    b->SetProcessChildren(false);
    a->InvalidateTransform();
    EXPECT_TRUE(a->IsTransformDirty());
    EXPECT_TRUE(c->IsTransformDirty());

    // 2D layouts: only the nodes that are 2D frames.
    for (CSceneNode* n : {static_cast<CSceneNode*>(a), static_cast<CSceneNode*>(b), static_cast<CSceneNode*>(c)})
        n->SetTransformDirty(false);
    // a is not a 2D frame and stays clean, yet the walk continues through a and b to reach c. The
    // setting on b is still off at this point.
    a->InvalidateFrames2dLayout();
    EXPECT_FALSE(a->IsTransformDirty());
    EXPECT_TRUE(c->IsTransformDirty());
}

TEST_F(SceneNodeTest, FindRootStopsAtARootFlagOrTheTop) {
    CSceneGraph* graph = NewGraph();
    auto* a = New<CRecordingNode>("a");
    auto* b = New<CRecordingNode>("b");
    graph->GetRoot()->AddChild(a);
    a->AddChild(b);
    EXPECT_EQ(b->FindRoot(), graph->GetRoot());
    // The search climbs from b and ends at the first flagged node, so a now answers in place of
    // the graph's root. With no flag and no parent, a node is its own root.
    a->SetIsARoot(true);
    EXPECT_EQ(b->FindRoot(), a);
    auto* lone = New<CRecordingNode>("lone");
    EXPECT_EQ(lone->FindRoot(), lone);
}

TEST_F(SceneNodeTest, Pick3dTestsVisibleFramesAndTakesTheChainTop) {
    CSceneGraph* graph = NewGraph();
    auto* hidden = New<CRecordingFrame>("hidden");
    auto* child = New<CRecordingFrame>("child");
    auto* plain = New<CRecordingNode>("plain");   // not a 3D frame: never tested
    auto* owned = New<CRecordingFrame>("owned");
    auto* master = New<CRecordingFrame>("master");
    auto* grandMaster = New<CRecordingFrame>("grandMaster");
    graph->GetRoot()->AddChild(hidden);
    hidden->AddChild(child);
    graph->GetRoot()->AddChild(plain);
    graph->GetRoot()->AddChild(owned);
    owned->SetPickMaster(master);
    master->SetPickMaster(grandMaster);
    // Hiding a frame excludes that frame but not its children. At distance 1 it would beat the
    // child's 5 if it were tested, so the child winning proves both points.
    hidden->SetHidden(true);
    hidden->pickDistance = 1.0f;
    child->pickDistance = 5.0f;
    owned->pickDistance = 5.0f;   // a tie: the first one stays

    CPickResult result;
    graph->GetRoot()->Pick3d(CRay({0, 0, 0}, {0, 0, 1}), result);
    EXPECT_EQ(result.node, child);
    EXPECT_EQ(result.distance, 5.0f);

    owned->pickDistance = 4.0f;
    // The result carries the best distance found so far, so each pick starts from a new one. A
    // leftover 4 from this pick would keep the child at 5 from winning the later ones.
    result = CPickResult();
    graph->GetRoot()->Pick3d(CRay({0, 0, 0}, {0, 0, 1}), result);
    // owned wins at 4 against 5, and the pick is then credited to the end of its master chain:
    // owned, master, grandMaster.
    EXPECT_EQ(result.node, grandMaster);

    // A hidden pick master hides the node; an unpickable one too.
    master->SetHidden(true);
    result = CPickResult();
    graph->GetRoot()->Pick3d(CRay(), result);
    EXPECT_EQ(result.node, child);
    master->SetHidden(false);
    master->SetPickable(false);
    result = CPickResult();
    graph->GetRoot()->Pick3d(CRay(), result);
    EXPECT_EQ(result.node, child);
}

// The 2D rules differ from the 3D ones in two ways: at equal distance the later node replaces the
// earlier one, and the result moves up one master instead of following the chain to its top.
TEST_F(SceneNodeTest, Pick2dAcceptsTiesIgnoresMissesAndTakesTheDirectMaster) {
    auto* root = New<CRecordingNode>("root");
    auto* first = New2d("first");
    auto* second = New2d("second");
    auto* master = New<CRecordingNode>("master");
    auto* grandMaster = New<CRecordingNode>("grandMaster");
    root->AddChild(first);
    root->AddChild(second);
    first->pickDistance = 2.0f;
    second->pickDistance = 2.0f;
    CPickResult result;
    root->Pick2d(1, 1, result);
    EXPECT_EQ(result.node, second);   // ties are taken

    second->SetPickMaster(master);
    master->SetPickMaster(grandMaster);
    result = CPickResult();
    root->Pick2d(1, 1, result);
    EXPECT_EQ(result.node, master);   // one level only

    // Equal distances are accepted in 2D, but a miss must not count as a distance that ties. With
    // both nodes missing, the result stays null.
    first->pickDistance = kPickMiss;
    second->pickDistance = kPickMiss;
    result = CPickResult();
    root->Pick2d(1, 1, result);
    EXPECT_EQ(result.node, nullptr);
}

TEST_F(SceneNodeTest, HighlightFollowsSelectionAndTheEditorsHighlight) {
    auto* node = New<CRecordingNode>("node");
    auto* master = New<CRecordingNode>("master");
    EXPECT_FALSE(node->ShouldHighlight());
    node->SetSelected(true);
    EXPECT_TRUE(node->ShouldHighlight());
    // From here on the node's own selection no longer counts. It is still selected, but its
    // unselected master makes the answer false.
    node->SetPickMaster(master);   // the master's flags decide
    EXPECT_FALSE(node->ShouldHighlight());
    float time = 0.5f;
    SceneEditorLink link;
    link.highlightedObject = [&] { return static_cast<CBaseClass*>(master); };
    // The callback captures time by reference, so the later assignment of zero reaches the query
    // without setting the link again.
    link.highlightTime = [&] { return time; };
    SetSceneEditorLink(link);
    EXPECT_TRUE(node->ShouldHighlight());
    time = 0.0f;
    EXPECT_FALSE(node->ShouldHighlight());
    // Time is still zero, so the editor's highlight cannot contribute. A selected master whose
    // highlight bit is off must then give false.
    master->SetSelected(true);
    master->SetFlag(CSceneNode::HighlightIfSelectedBit, false);
    EXPECT_FALSE(node->ShouldHighlight());
}

TEST_F(SceneNodeTest, ASelectedNodeLeavingItsGraphIsUnselected) {
    CSceneGraph* graph = NewGraph();
    auto* node = New<CRecordingNode>("node");
    auto* other = New<CRecordingNode>("other");
    graph->GetRoot()->AddChild(node);
    graph->GetRoot()->AddChild(other);
    std::vector<CSceneNode*> unselected;
    SceneEditorLink link;
    // The callback records whom the editor is told about. Two nodes leave the graph, but only the
    // selected one may appear, and exactly once.
    link.unselect = [&](CSceneNode* n) { unselected.push_back(n); };
    SetSceneEditorLink(link);
    node->SetSelected(true);
    graph->GetRoot()->RemoveChild(node);
    graph->GetRoot()->RemoveChild(other);
    EXPECT_FALSE(node->IsSelected());
    EXPECT_EQ(unselected, (std::vector<CSceneNode*>{node}));
}

TEST_F(SceneNodeTest, CloneSubtreeCopiesTheTreeWithoutPickMasterChildren) {
    CSceneGraph* graph = NewGraph();
    auto* top = New<CRecordingNode>("top");
    auto* a = New<CRecordingNode>("a");
    auto* b = New<CRecordingNode>("b");
    auto* mastered = New<CRecordingNode>("mastered");
    auto* aa = New<CRecordingNode>("aa");
    graph->GetRoot()->AddChild(top);
    top->AddChild(a);
    top->AddChild(mastered);
    top->AddChild(b);
    a->AddChild(aa);
    mastered->SetPickMaster(top);
    top->SetHidden(true);
    a->SetSelected(true);

    std::vector<CSceneNode*> list;
    // The false argument copies regardless of selection, and the list receives the new nodes: top,
    // a, b and aa make four. The mastered child is left out of the copy but stays in the original.
    CSceneNode* clone = top->CloneSubtree(false, &list);
    for (CSceneNode* n : list) (void)n;
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(clone->GetParent(), graph->GetRoot());   // beside the original
    EXPECT_TRUE(clone->IsHidden());
    EXPECT_EQ(clone->GetName(), "top");
    ASSERT_EQ(clone->GetChildCount(), 2);
    EXPECT_EQ(clone->GetChildAt(0)->GetName(), "a");
    EXPECT_EQ(clone->GetChildAt(1)->GetName(), "b");
    EXPECT_EQ(clone->GetChildAt(0)->GetChildAt(0)->GetName(), "aa");
    EXPECT_FALSE(clone->GetChildAt(0)->IsSelected());   // not saved, not copied
    EXPECT_EQ(Children(top), (std::vector<CSceneNode*>{a, mastered, b}));
    ExpectConsistent(graph->GetRoot());

    std::vector<CSceneNode*> selected;
    // With true, children are copied only if selected. top is not selected itself, yet as the
    // starting node it is still cloned; a follows because it is selected, while b and aa do not.
    CSceneNode* partial = top->CloneSubtree(true, &selected);
    ASSERT_EQ(partial->GetChildCount(), 1);
    EXPECT_EQ(partial->GetChildAt(0)->GetName(), "a");
    EXPECT_EQ(partial->GetChildAt(0)->GetChildCount(), 0);   // aa is not selected
    for (CSceneNode* n : list) n->Uninitialize();
    for (CSceneNode* n : selected) n->Uninitialize();
}

// Setting the flag always stores it; the virtual SetRenderTransparent is called only if forwarding
// is on. The local subclass counts those calls, giving 0 and 1.
TEST_F(SceneNodeTest, RenderTransparentForwardsOnlyWhenAsked) {
    struct Case {
        bool forwards;
        int expectedCalls;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        struct CForwarding : CRecordingNode {
            int calls = 0;
            void SetRenderTransparent(bool) override { ++calls; }
        };
        CForwarding node;
        node.SetForwardsRenderTransparent(c.forwards);
        node.SetRenderTransparentFlag(true);
        EXPECT_TRUE(node.IsRenderTransparent());
        EXPECT_EQ(node.calls, c.expectedCalls);
    }
}

TEST(IntRectTest, ConstantsContainmentAndCentring) {
    // The limits are -2^30 and 2^30 - 1, so the width comes to 2147483647, the largest value a
    // 32-bit signed int holds. Wider limits would overflow when one edge is subtracted from the
    // other.
    EXPECT_EQ(CIntRect::NoClip(), CIntRect(-1073741824, -1073741824, 1073741823, 1073741823));
    EXPECT_EQ(CIntRect::Empty(), CIntRect(0, 0, 0, 0));
    const CIntRect r(10, 20, 30, 40);
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{10, 20, true}, {29, 39, true}, {30, 25, false}, {15, 40, false}, {9, 25, false}};
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(CIntRect::Centre(CIntRect(0, 0, 3, 3), CIntRect(0, 0, 10, 10)), CIntRect(3, 3, 6, 6));
    // An oversized rectangle gets a negative offset, and halving rounds towards zero: (9 - 12) / 2
    // gives -1, not -2, and the right edge is -1 + 12 = 11. Vertically (9 - 2) / 2 gives 3.
    EXPECT_EQ(CIntRect::Centre(CIntRect(0, 0, 12, 2), CIntRect(0, 0, 9, 9)), CIntRect(-1, 3, 11, 5));
    EXPECT_EQ(r.InflatedBy5(), CIntRect(5, 15, 35, 45));
}

}  // namespace
}  // namespace brisko::test
