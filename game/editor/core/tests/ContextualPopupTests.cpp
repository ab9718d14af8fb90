// The contextual menu of the viewports: its items, where it opens, the commands on the selection,
// objects of the actions list's classes and of the chosen asset placed on the grid plane (at the
// origin when the click sees the sky), and the building blocks it and the build-mesh mode place.
#include "AssetChoiceDesktop.h"
#include "brisko_editor_core_testing/EditorFixture.h"
#include "animation/SceneAnimationClasses.h"
#include "animation/CFreeObject.h"
#include "core/CObjectIdTable.h"
#include "editorcore/CActionModeBuildMesh.h"
#include "editorcore/CBuildingBlock.h"
#include "editorcore/CContextualPopup.h"
#include "editortools/CEditionPreferences.h"
#include "editortools/CPopupMenu.h"
#include "meshloading/CMeshAsset.h"
#include "sceneobjects/CMeshInstance.h"
#include "toolkit/CListBox.h"

namespace brisko::test {
namespace {

// Adds the scene roots, the popup and a desktop with a choosable asset to the editor. Tests open
// the menu through a mouse release, then choose items by index or run the item callbacks directly.
class ContextualPopupTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterSceneAnimationClasses();
        // The program's two top nodes: the 2D root, then the 3D root.
        NewFrame(CVector3(0, 0, 0), nullptr, "SceneRoot2D");
        // This has to be the second child of the graph's root: tests look at index 1 for the node
        // under which the game places its objects.
        sceneRoot = NewFrame(CVector3(0, 0, 0), nullptr, "SceneRoot3D");
        // The popup finds its scene root by this id, so it is set before the popup is created.
        sceneRoot->SetId("ID_SCENE_ROOT_3D");
        popup = static_cast<CContextualPopup*>(CContextualPopup::CreateInstance());
        ASSERT_EQ(popup->Initialize(), kOk);
        desktop.asset.Set(nullptr);
        edition->SetDesktop(&desktop);
        // Looking down at the grid plane from above and behind.
        camera()->SetPosition(CVector3(0, 10, -10));
        camera()->SetTarget(CVector3(0, 0, 0));
    }
    void TearDown() override {
        // The edition holds only a pointer to the fixture's desktop, so it is taken back before
        // anything else goes.
        edition->SetDesktop(nullptr);
        popup->Uninitialize();
        // The pointer is null when the test made no asset or has already uninitialised it.
        if (asset) asset->Uninitialize();
        EditorFixture::TearDown();
    }
    std::vector<std::string> Items() {
        std::vector<std::string> texts;
        CListBox* list = popup->GetMenu()->GetList();
        // The list rebuilds lazily, so pending changes have to be applied before its items are
        // walked.
        list->RebuildIfDirty();
        for (CListBoxItem* item = list->FirstItem(); item; item = CListBox::NextItem(item)) texts.push_back(item->text);
        return texts;
    }
    // Opens the menu with a right-button release at the client pixel showing the world point.
    void OpenAt(const CVector3& world) {
        int32_t x = 0, y = 0;
        PixelOf(world, x, y);
        OpenAtPixel(x, y);
    }
    // Takes client pixels. The platform mouse holds root coordinates while the event carries
    // client ones, so both are set for the same spot: with the client corner at (124, 100), pixel
    // (30, 40) puts the pointer at (154, 140).
    void OpenAtPixel(int32_t x, int32_t y) {
        CIntRect client;
        window->GetClientRect(client);
        CPlatformMouse* mouse = CPlatformMouse::Get();
        mouse->PositionX = x + client.left;
        mouse->PositionY = y + client.top;
        context->OnMouseUp(x, y, 1, 0);
    }
    // New children are appended, so this is where a freshly placed object is found.
    CSceneNode* LastChild(CSceneNode* parent) { return parent->GetChildAt(parent->GetChildCount() - 1); }
    // The member holds one asset for TearDown to uninitialise, so call this once per test.
    CMeshAsset* NewMeshAsset() {
        asset = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
        asset->Initialize();
        return asset;
    }

    CSceneFrame* sceneRoot = nullptr;
    CContextualPopup* popup = nullptr;
    CAssetChoiceDesktop desktop;
    CMeshAsset* asset = nullptr;
};

TEST_F(ContextualPopupTest, TheMenuListsTheCommandsAndEveryClassOfTheActionsList) {
    EXPECT_EQ(CContextualPopup::CreateInstance(), popup) << "one popup";
    EXPECT_EQ(CContextualPopup::Instance(), popup);
    EXPECT_EQ(popup->GetSceneRoot3D(), sceneRoot) << "linked to ID_SCENE_ROOT_3D";
    ASSERT_TRUE(actions->AddAction(ActionEntry{"Frame", 0, "CSceneFrame"}));
    const std::vector<std::string> expected{"Hide Selection", "Toggle Update in Selection", "", "Create Object", "Frame"};
    EXPECT_EQ(Items(), expected);
    // Two commands, an empty line and the create command take the indices 0 to 3, so entry n of
    // the actions list is item 4 + n. The tests below choose their items by this sum.
    EXPECT_EQ(popup->GetFirstClassItem(), 4);
    // A new entry is listed after the others.
    ASSERT_TRUE(actions->AddAction(ActionEntry{"Light", 0, "CSceneLight"}));
    EXPECT_EQ(Items().back(), "Light");
    EXPECT_EQ(Items().size(), 6u);
    EXPECT_EQ(popup->GetFirstClassItem(), 4);
    const std::vector<CPropertyInfo*> hidden{popup->FindProperty("SceneRoot3D"),
                                             popup->FindProperty("ObjectCreationDistance"),
                                             popup->FindProperty("ViewportWindowCreatedFrom")};
    for (CPropertyInfo* p : hidden) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetEditorMode(), 0) << p->GetName();
    }
    EXPECT_FLOAT_EQ(popup->GetObjectCreationDistance(), 5.0f);
}

TEST_F(ContextualPopupTest, ARightReleaseOpensTheMenuAtTheClickInRootCoordinates) {
    // Away from the root's corner, client and root coordinates differ; in the corner, a mix-up of
    // the two would go unnoticed.
    window->SetPosition(120, 80);
    CIntRect client;
    window->GetClientRect(client);
    ASSERT_GT(client.left, 0);
    OpenAtPixel(30, 40);
    ASSERT_TRUE(popup->GetMenu()->IsShown());
    EXPECT_EQ(popup->GetMenu()->GetList()->GetAbsoluteRect().left, client.left + 30);
    EXPECT_EQ(popup->GetMenu()->GetList()->GetAbsoluteRect().top, client.top + 40);
    EXPECT_EQ(popup->GetClickX(), 30);
    EXPECT_EQ(popup->GetClickY(), 40);
    EXPECT_EQ(popup->GetViewportWindowCreatedFrom(), window);

    // Not while another window holds the mouse.
    popup->GetMenu()->Close(true);
    manager->SetCapture();
    OpenAtPixel(10, 10);
    EXPECT_FALSE(popup->GetMenu()->IsShown());
    manager->ReleaseCapture();
}

// A right click that does not move the camera reaches the menu through the viewport's camera drag,
// which reads the pointer in root coordinates: the menu still opens at the click.
TEST_F(ContextualPopupTest, ARightClickOnAViewportAwayFromTheCornerOpensTheMenuAtTheClick) {
    window->SetPosition(120, 80);
    CIntRect client;
    window->GetClientRect(client);
    ASSERT_GT(client.left, 0);
    // The preferences' default tolerance lets a right click without motion through.
    auto* preferences = static_cast<CEditionPreferences*>(CEditionPreferences::CreateInstance());
    // The preferences exist for this test only. The edition gets a pointer to them, so it is
    // cleared before they are uninitialised.
    preferences->Initialize();
    edition->SetEditionPreferences(preferences);
    CPlatformMouse* mouse = CPlatformMouse::Get();
    mouse->PositionX = client.left + 30;
    mouse->PositionY = client.top + 40;
    // The press and the end of the drag go through the window's own handlers, where OpenAtPixel
    // would call the context directly. The pointer does not move in between, so this counts as a
    // click.
    window->OnMouseDown(30, 40, 1, 0);
    window->OnCameraDragEnd(1);
    edition->SetEditionPreferences(nullptr);
    preferences->Uninitialize();
    ASSERT_TRUE(popup->GetMenu()->IsShown());
    EXPECT_EQ(popup->GetMenu()->GetList()->GetAbsoluteRect().left, client.left + 30);
    EXPECT_EQ(popup->GetMenu()->GetList()->GetAbsoluteRect().top, client.top + 40);
    EXPECT_EQ(popup->GetClickX(), 30);
    EXPECT_EQ(popup->GetClickY(), 40);
    popup->GetMenu()->Close(true);
}

TEST_F(ContextualPopupTest, ClassEntriesPlaceOnTheGridPlaneOrAtTheOriginUnderTheSceneRoot) {
    ASSERT_TRUE(actions->AddAction(ActionEntry{"Frame", 0, "CSceneFrame"}));
    ASSERT_TRUE(actions->AddAction(ActionEntry{"Snap context", 0, "CSnapContext"}));
    ASSERT_TRUE(actions->AddAction(ActionEntry{"Unknown", 0, "CNoSuchClass"}));
    OpenAt(CVector3(1, 0, 2));
    // The items 4, 5 and 6 are the three entries added above, in that order.
    popup->OnMenuItemChosen(4);
    auto* placed = dynamic_cast<CSceneFrame*>(LastChild(sceneRoot));
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(Near(WorldPosition(placed), CVector3(1, 0, 2), 0.05f));
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{placed});
    EXPECT_EQ(packages->FindOwner(placed), packages->GetCurrentPackage() ? packages->GetCurrentPackage() : package);
    ASSERT_NE(packages->FindOwner(placed), nullptr);
    EXPECT_TRUE(packages->FindOwner(placed)->IsModified()) << "the new object is an edit to be saved";
    // Choosing an item gives the focus to the viewport in which the menu was opened.
    EXPECT_EQ(manager->GetFocusWindow(), window);

    // A class that is not a scene frame, or one the registry does not know, creates nothing.
    const int32_t children = sceneRoot->GetChildCount();
    // The snap context's class exists, so an object of it could be created and then rejected. An
    // equal count of live objects shows that none is left behind.
    const size_t live = CObjectRegistry::Get()->GetLiveObjects().Count();
    popup->OnMenuItemChosen(5);
    popup->OnMenuItemChosen(6);
    EXPECT_EQ(sceneRoot->GetChildCount(), children);
    EXPECT_EQ(CObjectRegistry::Get()->GetLiveObjects().Count(), live);
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{placed});

    // Looking at the sky: the object goes to the origin.
    camera()->SetPosition(CVector3(0, 2, -10));
    // From a height of 2 the camera looks steeply upwards, so the ray through the middle of the
    // viewport does not meet the plane ahead of it.
    camera()->SetTarget(CVector3(0, 12, 0));
    OpenAtPixel(200, 150);
    popup->OnMenuItemChosen(4);
    auto* sky = dynamic_cast<CSceneFrame*>(LastChild(sceneRoot));
    ASSERT_NE(sky, placed);
    EXPECT_TRUE(Near(WorldPosition(sky), CVector3(0, 0, 0)));

    // A point beyond the far limit is refused (the plane is met, but too far).
    camera()->SetFarPlane(20.0f);
    camera()->SetPosition(CVector3(0, 10, -10));
    // The line of sight drops 0.5 over 10 units, so from a height of 10 it meets the plane about
    // 200 units away, ten times the far distance. Unlike the sky, this does not fall back to the
    // origin.
    camera()->SetTarget(CVector3(0, 9.5f, 0));
    OpenAtPixel(200, 150);
    popup->OnMenuItemChosen(4);
    EXPECT_EQ(LastChild(sceneRoot), sky);
}

TEST_F(ContextualPopupTest, AViewportWindowDestroyedSinceTheOpeningCreatesNothing) {
    ASSERT_TRUE(actions->AddAction(ActionEntry{"Frame", 0, "CSceneFrame"}));
    CViewportWindow* second = edition->CreateViewportWindow();
    second->SetPosition(0, 0);
    second->SetSize(400, 300);
    second->GetViewport()->GetCamera()->SetPosition(CVector3(0, 10, -10));
    second->GetViewport()->GetCamera()->SetTarget(CVector3(0, 0, 0));
    // Both viewports cover the same area. The second gets the focus before the release, and the
    // popup then records it as its viewport.
    manager->SetFocusWindow(second);
    OpenAtPixel(200, 150);
    ASSERT_EQ(popup->GetViewportWindowCreatedFrom(), second);
    second->Uninitialize();
    // The popup's link to the window becomes null when the window is uninitialised, so the item
    // chosen afterwards finds no viewport to place from.
    EXPECT_EQ(popup->GetViewportWindowCreatedFrom(), nullptr);
    const int32_t children = sceneRoot->GetChildCount();
    popup->OnMenuItemChosen(4);
    EXPECT_EQ(sceneRoot->GetChildCount(), children);
}

TEST_F(ContextualPopupTest, SelectionCommandsHideAndToggleUpdateAndGiveTheFocusBack) {
    CSceneFrame* a = NewFrame(CVector3(-1, 0, 0), nullptr, "A");
    CSceneFrame* b = NewFrame(CVector3(1, 0, 0), nullptr, "B");
    // The two start out different, which shows that the command flips each object on its own
    // instead of setting them all alike.
    a->SetUpdated(true);
    b->SetUpdated(false);
    context->SetSelected(a, true, false);
    context->SetSelected(b, true, false);
    OpenAtPixel(10, 10);
    // The focus is moved away first, so that finding it on the viewport afterwards proves that the
    // choice brought it back.
    manager->SetFocusWindow(root);
    CPopupMenu* menu = popup->GetMenu();
    // As the menu does: the chosen callback, then the item's own.
    menu->onChosen(0);
    menu->ItemCallbacks()[0]();
    EXPECT_TRUE(a->IsHidden());
    EXPECT_TRUE(b->IsHidden());
    EXPECT_EQ(Selected().size(), 2u) << "hidden objects stay selected";
    EXPECT_EQ(manager->GetFocusWindow(), window);
    menu->ItemCallbacks()[1]();
    EXPECT_FALSE(a->IsUpdated());
    EXPECT_TRUE(b->IsUpdated());
    // A second toggle brings both back to where they started.
    menu->ItemCallbacks()[1]();
    EXPECT_TRUE(a->IsUpdated());
    EXPECT_FALSE(b->IsUpdated());
}

TEST_F(ContextualPopupTest, CreateObjectPlacesTheChosenMeshAssetThroughTheGame) {
    CMeshAsset* mesh = NewMeshAsset();
    // Without an asset browser or a chosen asset, nothing.
    OpenAt(CVector3(1.3f, 0, -0.74f));
    const int32_t children = graph->GetRoot()->GetChildCount();
    // The asset is chosen but the browser is absent; the desktop then reports no asset. The second
    // attempt turns this round, with a browser and nothing chosen.
    desktop.hasBrowser = false;
    desktop.asset.Set(mesh);
    popup->CreateAssetObject();
    desktop.hasBrowser = true;
    desktop.asset.Set(nullptr);
    popup->CreateAssetObject();
    EXPECT_EQ(graph->GetRoot()->GetChildCount(), children);

    // A mesh asset: a free object under the game's second top node, at the point, unsnapped.
    CRecordingGame game;
    game.SetActiveSceneGraph(graph);
    // The game lives on the stack and the edition holds its address, so it is taken back before
    // the test ends.
    edition->SetGame(&game);
    desktop.asset.Set(mesh);
    CSceneNode* second = graph->GetRoot()->GetChildAt(1);
    ASSERT_EQ(second, sceneRoot);
    popup->CreateAssetObject();
    auto* object = dynamic_cast<CFreeObject*>(LastChild(second));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetMeshAsset(), mesh);
    EXPECT_TRUE(Near(WorldPosition(object), CVector3(1.3f, 0, -0.74f), 0.05f));
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{object});
    edition->SetGame(nullptr);
}

TEST_F(ContextualPopupTest, TheBuildMeshModePlacesTheChosenAssetWithinNearAndFar) {
    CMeshAsset* mesh = NewMeshAsset();
    CRecordingGame game;
    game.SetActiveSceneGraph(graph);
    edition->SetGame(&game);
    context->SetMode(EDITION_MODE_BuildMesh);
    auto* tool = dynamic_cast<CActionModeBuildMesh*>(context->GetActionModeObject());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(panel()->HintLabel->Text().GetText(), "Click to place objects selected in the asset browser.");
    CSceneNode* second = graph->GetRoot()->GetChildAt(1);
    ASSERT_NE(second, nullptr);
    int32_t x = 0, y = 0;
    PixelOf(CVector3(1.3f, 0, -0.74f), x, y);

    // Nothing chosen, no browser, or a right press: consumed, nothing placed.
    const int32_t children = second->GetChildCount();
    // The tool is called directly because the context would hide its return value: true means that
    // the press is consumed even though nothing is placed.
    EXPECT_TRUE(tool->OnMouseDown(x, y, 0, MOUSE_FLAG_LeftButton));
    desktop.asset.Set(mesh);
    desktop.hasBrowser = false;
    EXPECT_TRUE(tool->OnMouseDown(x, y, 0, MOUSE_FLAG_LeftButton));
    desktop.hasBrowser = true;
    EXPECT_TRUE(tool->OnMouseDown(x, y, 1, MOUSE_FLAG_RightButton));
    EXPECT_EQ(second->GetChildCount(), children);

    context->OnMouseDown(x, y, 0, MOUSE_FLAG_LeftButton);
    auto* object = dynamic_cast<CFreeObject*>(LastChild(second));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(Near(WorldPosition(object), CVector3(1.3f, 0, -0.74f), 0.05f)) << "a plain mesh is not snapped";
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{object});

    // Near 1 and far 1000, the camera straight above the grid: 1.05 and 950 refused, 1.2 and 899 placed.
    camera()->SetNearPlane(1.0f);
    camera()->SetFarPlane(1000.0f);
    const struct {
        float height;
        bool placed;
    } cases[] = {{1.05f, false}, {1.2f, true}, {899.0f, true}, {950.0f, false}};
    for (const auto& c : cases) {
        camera()->SetPosition(CVector3(0, c.height, 0));
        // A view direction exactly straight down would be parallel to a vertical up axis and leave
        // the camera's roll undefined. The 0.001 in z avoids that and tilts the view by less than
        // a thousandth even at the lowest height.
        camera()->SetTarget(CVector3(0, 0, 0.001f));
        // Objects placed by earlier cases stay in the scene, so each case compares with its own
        // starting count.
        const int32_t before = second->GetChildCount();
        tool->OnMouseDown(200, 150, 0, MOUSE_FLAG_LeftButton);
        EXPECT_EQ(second->GetChildCount() - before, c.placed ? 1 : 0) << c.height;
    }
    edition->SetGame(nullptr);
}

TEST_F(ContextualPopupTest, TheBuildMeshPreviewFollowsThePointerAndGoesWithTheMode) {
    CMeshAsset* mesh = NewMeshAsset();
    desktop.asset.Set(mesh);
    context->SetMode(EDITION_MODE_BuildMesh);
    auto* tool = dynamic_cast<CActionModeBuildMesh*>(context->GetActionModeObject());
    ASSERT_NE(tool, nullptr);
    int32_t x = 0, y = 0;
    PixelOf(CVector3(-2, 0, 1), x, y);
    CIntRect client;
    window->GetClientRect(client);
    CPlatformMouse* mouse = CPlatformMouse::Get();
    // The preview takes its place from the platform mouse and not from an event, so the pointer is
    // set in root coordinates.
    mouse->PositionX = x + client.left;
    mouse->PositionY = y + client.top;
    // An elapsed time of 0 is enough, because the preview depends on the pointer and the buttons
    // and not on time.
    tool->Update(0);
    CSceneNode* preview = tool->GetPreview();
    ASSERT_NE(preview, nullptr);
    // The preview hangs directly under the graph's root, while placed assets go under its second
    // child.
    EXPECT_EQ(preview->GetParent(), graph->GetRoot());
    EXPECT_TRUE(Near(WorldPosition(static_cast<CSceneFrame*>(preview)), CVector3(-2, 0, 1), 0.05f));
    EXPECT_EQ(packages->FindOwner(preview), nullptr) << "the preview joins no package";
    EXPECT_TRUE(Selected().empty());
    // A held button hides it; leaving the mode destroys it.
    mouse->Buttons[0] = 1;
    tool->Update(0);
    EXPECT_EQ(tool->GetPreview(), nullptr);
    mouse->Buttons[0] = 0;
    // With the button up the preview comes back, so that leaving the mode has something to
    // destroy.
    tool->Update(0);
    ASSERT_NE(tool->GetPreview(), nullptr);
    const int32_t children = graph->GetRoot()->GetChildCount();
    context->SetMode(EDITION_MODE_Select);
    // One child fewer than just before the change: the preview has gone with its tool.
    EXPECT_EQ(graph->GetRoot()->GetChildCount(), children - 1);
}

TEST_F(ContextualPopupTest, ABuildingBlockShowsItsAssetThroughAMeshInstanceItOwns) {
    CMeshAsset* mesh = NewMeshAsset();
    auto* block = static_cast<CBuildingBlock*>(CBuildingBlock::CreateInstance());
    block->Initialize();
    // Counted before the block joins the scene, so the last check can show that it left again.
    const int32_t before = graph->GetRoot()->GetChildCount();
    graph->GetRoot()->AddChild(block);
    block->SetMeshAsset(mesh);
    CMeshInstance* first = block->GetMeshInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), block);
    EXPECT_EQ(first->GetPickMaster(), block);
    EXPECT_EQ(block->GetMeshAsset(), mesh);
    // The same asset again still makes a new instance; the old one is gone.
    CObjectRef old(first);
    block->SetMeshAsset(mesh);
    EXPECT_EQ(old.Get(), nullptr);
    ASSERT_NE(block->GetMeshInstance(), nullptr);
    // One child means that the replaced instance was detached as well as destroyed.
    EXPECT_EQ(block->GetChildCount(), 1);
    // The asset going away leaves an empty instance.
    mesh->Uninitialize();
    asset = nullptr;
    EXPECT_EQ(block->GetMeshAsset(), nullptr);
    // The instance stays as the block's child and merely loses its mesh, so code that reads it
    // after the asset has gone still gets an object.
    ASSERT_NE(block->GetMeshInstance(), nullptr);
    EXPECT_EQ(block->GetMeshInstance()->GetMesh(), nullptr);
    EXPECT_EQ(block->GetChildCount(), 1);
    // Only the asset is saved.
    EXPECT_TRUE(block->FindProperty("MeshAsset")->IsSaved());
    // The instance can be left out of the saved data because setting the asset makes a new one.
    EXPECT_FALSE(block->FindProperty("MeshInstance")->IsSaved());
    block->Uninitialize();
    EXPECT_EQ(graph->GetRoot()->GetChildCount(), before) << "an uninitialised block leaves the scene";
}

TEST_F(ContextualPopupTest, StartUpListsEveryKnownSceneFrameClassOnce) {
    AddStartupActions(actions);
    // The second call is deliberate: classes already in the list are not added again.
    AddStartupActions(actions);
    std::vector<std::string> classes;
    for (const ActionEntry& entry : actions->GetActions()) classes.push_back(entry.ClassName);
    const std::vector<std::string> expected{"CSceneFrame", "CFreeObject", "CSceneLight", "CSceneCamera", "CGrid"};
    EXPECT_EQ(classes, expected);
    // The four fixed lines and the five classes make nine items, although the popup was created
    // before the list was filled.
    EXPECT_EQ(popup->GetMenu()->GetItemCount(), 4 + 5) << "the menu follows the list";
    EXPECT_EQ(Items()[4], "Frame");
}

}  // namespace
}  // namespace brisko::test
