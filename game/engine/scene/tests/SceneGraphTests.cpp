/*
 * Checks the passes that walk a scene tree by comparing the order in which recording nodes log
 * their calls. The walk is depth first, and each pass decides per node whether to call it. Leaving
 * a node out does not leave out its children; they are skipped when its ProcessChildren is off,
 * and a failing node ends a drawing pass. Where a node has a pick master, the tested flags are
 * read from that master instead. Each test starts from the same small tree.
 */
#include <string>
#include <vector>

#include "SceneTestSupport.h"

namespace brisko::test {
namespace {

using Log = std::vector<std::string>;

class SceneGraphTest : public SceneTest {
protected:
    // root - a (b, c (d)), e
    void Build() {
        graph = NewGraph();
        // The root made by the graph is a plain node that records nothing, so it does not appear
        // in the expected logs.
        root = graph->GetRoot();
        a = New<CRecordingNode>("a");
        b = New<CRecordingNode>("b");
        c = New<CRecordingNode>("c");
        d = New<CRecordingNode>("d");
        e = New<CRecordingNode>("e");
        root->AddChild(a);
        a->AddChild(b);
        a->AddChild(c);
        c->AddChild(d);
        root->AddChild(e);
        // Drops whatever building the tree logged, so a test sees only its own calls.
        CallLog().clear();
    }
    CSceneGraph* graph = nullptr;
    CSceneNode* root = nullptr;
    CRecordingNode *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
};

TEST_F(SceneGraphTest, InitializeMakesANamedRootAndAContext) {
    Build();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "Root");
    EXPECT_TRUE(root->IsARoot());
    EXPECT_EQ(root->GetSceneGraph(), graph);
    EXPECT_NE(graph->GetLightingContext(), nullptr);

    // A root supplied before Initialize is kept, named and flagged.
    auto* supplied = New<CRecordingNode>("mine");
    auto* other = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
    // The accessor is handed the address of the pointer, so the node is first stored as a
    // CBaseClass*.
    CBaseClass* value = supplied;
    other->FindProperty("Root")->GetValueAccessor()->SetValueBeforeInitialize(other, &value);
    other->Initialize();
    EXPECT_EQ(other->GetRoot(), supplied);
    EXPECT_EQ(supplied->GetName(), "Root");
    EXPECT_TRUE(supplied->IsARoot());
    other->Uninitialize();
}

TEST_F(SceneGraphTest, PassesWalkDepthFirstAndSkipOnlyHiddenNodes) {
    Build();
    // a is hidden and drops out, but its children b and c still render. The passes below must
    // follow the same rule.
    a->SetHidden(true);
    graph->RenderScene();
    EXPECT_EQ(CallLog(), (Log{"b.Render", "c.Render", "d.Render", "e.Render"}));

    // The lambdas capture nothing, so they convert to plain function pointers and one loop can run
    // these passes.
    struct Case {
        Result (*pass)(CSceneGraph*);
        const char* operation;
    } cases[] = {{[](CSceneGraph* g) { return g->RenderSceneTransparent(); }, "RenderTransparent"},
                 {[](CSceneGraph* g) { return g->RenderFrames2d(); }, "Render2d"},
                 {[](CSceneGraph* g) { return g->RenderHudViewports(); }, "RenderHudViewport"},
                 {[](CSceneGraph* g) { return g->RenderShadowCasters(); }, "RenderShadowCaster"},
                 {[](CSceneGraph* g) { return g->RenderDepthAndWorldPos(); }, "RenderDepthAndWorldPos"}};
    for (const Case& k : cases) {
        CallLog().clear();
        EXPECT_EQ(k.pass(graph), kOk);
        const std::string op = std::string(".") + k.operation;
        EXPECT_EQ(CallLog(), (Log{"b" + op, "c" + op, "d" + op, "e" + op})) << k.operation;
    }

    CallLog().clear();
    CSceneGraph::CollectRenderItems(root);
    EXPECT_EQ(CallLog(), (Log{"b.AddToRenderQueue", "c.AddToRenderQueue", "d.AddToRenderQueue", "e.AddToRenderQueue"}));
    CallLog().clear();
    CSceneGraph::RenderNode(root, RENDER_PASS_Gizmos);
    EXPECT_EQ(CallLog(), (Log{"b.RenderGizmos", "c.RenderGizmos", "d.RenderGizmos", "e.RenderGizmos"}));
}

TEST_F(SceneGraphTest, PassConditionsPrepareAndShadows) {
    Build();
    b->SetNeedsPrepareRender(true);
    d->SetNeedsPrepareRender(true);
    b->results["PrepareRender"] = kGenericFailure;   // never fails the pass
    EXPECT_EQ(graph->PrepareRender(), kOk);
    // Only nodes that ask for preparation are called, and d is still reached after b's failure.
    EXPECT_EQ(CallLog(), (Log{"b.PrepareRender", "d.PrepareRender"}));

    CallLog().clear();
    c->SetFlag(CSceneNode::OccludeShadowsBit, false);
    auto* master = New<CRecordingNode>("master");
    e->SetPickMaster(master);   // the master's flag decides
    master->SetFlag(CSceneNode::OccludeShadowsBit, false);
    graph->RenderShadowCasters();
    // c is left out by its own flag and e by its master's, while d is still drawn below c.
    EXPECT_EQ(CallLog(), (Log{"a.RenderShadowCaster", "b.RenderShadowCaster", "d.RenderShadowCaster"}));
}

TEST_F(SceneGraphTest, AHiddenPickMasterHidesTheNodeButNotItsChildren) {
    Build();
    auto* master = New<CRecordingNode>("master");
    c->SetPickMaster(master);
    master->SetHidden(true);
    graph->RenderScene();
    EXPECT_EQ(CallLog(), (Log{"a.Render", "b.Render", "d.Render", "e.Render"}));
    CallLog().clear();
    CSceneGraph::CollectRenderItems(root);
    // The hidden master removes c alone, so four of the five nodes remain.
    EXPECT_EQ(CallLog().size(), 4u);
}

TEST_F(SceneGraphTest, AFailingNodeStopsThePass) {
    Build();
    b->results["Render"] = -5;
    // The node's own code -5 is replaced by the general failure, and c, d and e are not visited.
    EXPECT_EQ(graph->RenderScene(), kGenericFailure);
    EXPECT_EQ(CallLog(), (Log{"a.Render", "b.Render"}));

    CallLog().clear();
    c->results["RenderEditorOverlay"] = -1;
    EXPECT_EQ(CSceneGraph::RenderEditorOverlay(root), kGenericFailure);
    EXPECT_EQ(CallLog(), (Log{"a.RenderEditorOverlay", "b.RenderEditorOverlay", "c.RenderEditorOverlay"}));
}

TEST_F(SceneGraphTest, ProcessChildrenAndMissingRoot) {
    Build();
    root->SetProcessChildren(false);
    graph->RenderScene();
    CSceneGraph::UpdateNodes(root, 0.1f);
    EXPECT_TRUE(CallLog().empty());   // the plain root draws and updates nothing itself

    root->SetProcessChildren(true);
    // a still updates itself, but b below it is skipped although its flag is set.
    a->SetProcessChildren(false);
    for (CRecordingNode* n : {a, b, e}) n->SetUpdated(true);
    CSceneGraph::UpdateNodes(root, 0.1f);
    EXPECT_EQ(CallLog(), (Log{"a.Update", "e.Update"}));

    auto* empty = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
    EXPECT_EQ(empty->RenderScene(), kOk);   // never initialised: no root
    EXPECT_EQ(empty->RenderFrames2d(), kOk);
    empty->Uninitialize();
}

// Updating ignores the hidden flag, as b shows. The update flag comes from the pick master when
// there is one. In the first run c has its own flag set but the master's is off, so c is skipped;
// in the second the master's flag is on and also brings in d, whose own flag was never set.
TEST_F(SceneGraphTest, UpdateReachesHiddenNodesThroughTheFlagsOwner) {
    Build();
    auto* master = New<CRecordingNode>("master");
    b->SetUpdated(true);
    b->SetHidden(true);
    d->SetPickMaster(master);
    master->SetUpdated(true);
    c->SetUpdated(true);
    c->SetPickMaster(master);
    master->SetUpdated(false);
    CSceneGraph::UpdateNodes(root, 0.25f);
    EXPECT_EQ(CallLog(), (Log{"b.Update"}));
    master->SetUpdated(true);
    CallLog().clear();
    CSceneGraph::UpdateNodes(root, 0.25f);
    EXPECT_EQ(CallLog(), (Log{"b.Update", "c.Update", "d.Update"}));
}

TEST_F(SceneGraphTest, WalksSurviveChildrenRemovedDuringThem) {
    Build();
    a->SetUpdated(true);
    b->SetUpdated(true);
    c->SetUpdated(true);
    // b removes its sibling c, which has not been visited yet, and then itself, while the walk is
    // inside a's children. The walk has to go on without updating c.
    b->onUpdate = [this] {
        a->RemoveChild(c);
        a->RemoveChild(b);
    };
    CSceneGraph::UpdateNodes(root, 0.1f);
    // Keeps only the update entries, so anything else in the log does not matter.
    Log updates;
    for (const std::string& entry : CallLog())
        if (entry.find(".Update") != std::string::npos) updates.push_back(entry);
    EXPECT_EQ(updates, (Log{"a.Update", "b.Update"}));
    EXPECT_EQ(a->GetChildCount(), 0);
}

TEST_F(SceneGraphTest, OverlayWalkAsksTheTopOfThePickMasterChain) {
    Build();
    auto* master = New<CRecordingNode>("master");
    auto* top = New<CRecordingNode>("top");
    // b refers to master and master to top. Hiding top removes b alone, while hiding only master
    // leaves all five entries.
    b->SetPickMaster(master);
    master->SetPickMaster(top);
    top->SetHidden(true);
    CSceneGraph::RenderEditorOverlay(root);
    EXPECT_EQ(CallLog(), (Log{"a.RenderEditorOverlay", "c.RenderEditorOverlay", "d.RenderEditorOverlay",
                              "e.RenderEditorOverlay"}));
    top->SetHidden(false);
    master->SetHidden(true);   // only the top decides here
    CallLog().clear();
    CSceneGraph::RenderEditorOverlay(root);
    EXPECT_EQ(CallLog().size(), 5u);
}

TEST_F(SceneGraphTest, UninitialiseDetachesTheTreeWithoutDestroyingIt) {
    Build();
    auto* g = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
    g->Initialize();
    g->GetRoot()->AddChild(a);
    g->Uninitialize();
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(a->GetSceneGraph(), nullptr);
    EXPECT_EQ(c->GetSceneGraph(), nullptr);
    // c loses its graph along with a, yet a keeps its two children, so the subtree stays whole.
    EXPECT_EQ(a->GetChildCount(), 2);
}

}  // namespace
}  // namespace brisko::test
