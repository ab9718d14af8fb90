// Building blocks placed from the workspace's asset browser: the shipped block list imports as
// three building-block assets, the build-mesh mode puts a block on the translation grid whatever
// the snap switch says, and the contextual popup's "Create Object" does the same, at the origin
// when the click sees the sky.
#include <gtest/gtest.h>

#include <filesystem>

#include "BuildPaths.h"
#include "brisko_editor_core_testing/EditorFixture.h"
#include "animation/SceneAnimationClasses.h"
#include "editorbrowsers/CAssetBrowser.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorcore/CActionModeBuildMesh.h"
#include "editorcore/CBuildingBlock.h"
#include "editorcore/CContextualPopup.h"
#include "editorproperties/PropertyClasses.h"
#include "editortools/CSnapContext.h"
#include "editorwindows/AssetTypes.h"
#include "editorwindows/CBuildingBlockAsset.h"
#include "editorwindows/CDesktopManager.h"
#include "editorwindows/EditorWindowClasses.h"
#include "sceneobjects/CMeshInstance.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CListBox.h"

namespace brisko::test {
namespace {

// Blocks travel from an imported package through the desktop's asset browser to the scene. The
// tests choose an entry there, then place it by a mode click or by the popup, and inspect the last
// child of the scene root.
class BuildingBlockPlacementTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterSceneAnimationClasses();
        RegisterEditorBrowserClasses();
        RegisterEditorPropertyClasses();
        RegisterEditorWindowClasses();
        // The shipped list beside its meshes, in the data folder the editor sees.
        const std::filesystem::path blocks = std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / "Samples/Editor/Blocks";
        // The parent folder has to exist before the recursive copy creates Blocks inside it.
        std::filesystem::create_directories(CFilename::GetDataDirectory() + "Samples/Editor");
        std::filesystem::copy(blocks, CFilename::GetDataDirectory() + "Samples/Editor/Blocks",
                              std::filesystem::copy_options::recursive);
        assets = packages->NewPackage("Blocks");
        // The import fills the assets package from the copied list; the first test checks its
        // outcome by counting the blocks made.
        CBuildingBlockAssetType().BatchImport(CFilename::GetDataDirectory() + "Samples\\Editor\\Blocks\\Blocks.BBK",
                                              assets);
        desktop = static_cast<CDesktopManager*>(CDesktopManager::CreateInstance());
        ASSERT_EQ(desktop->Initialize(), kOk);
        popup = static_cast<CContextualPopup*>(CContextualPopup::CreateInstance());
        ASSERT_EQ(popup->Initialize(), kOk);
        // The camera looks down at the origin from a height of 10, so the ground points the tests
        // click on are in view.
        camera()->SetPosition(CVector3(0, 10, -10));
        camera()->SetTarget(CVector3(0, 0, 0));
        manager->SetFocusWindow(window);
    }
    void TearDown() override {
        // The popup and the desktop end in reverse order of creation, before the base fixture
        // takes the editor down.
        popup->Uninitialize();
        desktop->Uninitialize();
        EditorFixture::TearDown();
    }
    // Collects the block assets in package order, leaving out objects of other classes. The first
    // test relies on that order to match names with extents.
    std::vector<CBuildingBlockAsset*> Imported() {
        std::vector<CBuildingBlockAsset*> out;
        for (int32_t i = 0; i < assets->GetObjectCount(); ++i)
            if (CBaseClass* o = assets->GetObjectAt(i); o && o->IsKindOf("CBuildingBlockAsset"))
                out.push_back(static_cast<CBuildingBlockAsset*>(o));
        return out;
    }
    // Chooses the block package and type in the real asset browser and selects the entry.
    void ChooseBlock(int32_t entry) {
        CAssetBrowser* browser = desktop->GetAssetBrowser();
        // Rows carry the package's address as their data, so the row is found by identity and not
        // by its name. The package and the type are chosen before an entry index is used.
        browser->PackageChooser->SetSelection(
            browser->PackageChooser->dropList->FindRowByData(reinterpret_cast<uintptr_t>(assets)), true);
        CListBoxItem* item = browser->TypeChooser->dropList->FindItemByText("BuildingBlock", false);
        ASSERT_NE(item, nullptr);
        browser->TypeChooser->SetSelection(CListBox::RowOf(item), true);
        browser->SelectEntry(entry);
        // These assertions leave this helper only. The calling test goes on after a failure, with
        // the failure recorded.
        ASSERT_NE(browser->GetSelectedAsset(), nullptr);
        ASSERT_TRUE(browser->GetSelectedAsset()->IsKindOf("CBuildingBlockAsset"));
    }
    // Relies on a new node being appended as the root's last child, so it is called right after a
    // placement. The cast gives null when that child is not a block.
    CBuildingBlock* LastBlock() {
        CSceneNode* root = graph->GetRoot();
        return dynamic_cast<CBuildingBlock*>(root->GetChildAt(root->GetChildCount() - 1));
    }

    CPackage* assets = nullptr;
    CDesktopManager* desktop = nullptr;
    CContextualPopup* popup = nullptr;
};

TEST_F(BuildingBlockPlacementTest, TheShippedListImportsThreeBlocksWithTheirMeshFiles) {
    const std::vector<CBuildingBlockAsset*> made = Imported();
    ASSERT_EQ(made.size(), 3u);
    // The three blocks in the order the import must produce them. Each name also gives the
    // expected mesh file, as in BlockWall.3DO.
    const struct {
        const char* name;
        CVector3 extent;
    } expected[] = {{"BlockCube", {1, 1, 1}}, {"BlockWall", {2, 1, 0.5f}}, {"BlockSlab", {2, 0.5f, 2}}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(made[i]->GetName(), expected[i].name);
        EXPECT_EQ(made[i]->GetExtent(), expected[i].extent) << expected[i].name;
        EXPECT_EQ(made[i]->GetAssetFilename().GetRelativePath(),
                  std::string("Samples\\Editor\\Blocks\\") + expected[i].name + ".3DO");
        EXPECT_NE(made[i]->GetMesh(), nullptr) << expected[i].name << ": the mesh file loads";
    }
}

TEST_F(BuildingBlockPlacementTest, TheBuildMeshModePutsABlockOnTheTranslationGrid) {
    ChooseBlock(1);
    // Snapping is switched off first, so a position on the grid can come only from the mode
    // itself, and the later check can tell that the switch is off again.
    context->GetSnapContext()->SetIsTranslationSnapped(false);
    context->SetMode(EDITION_MODE_BuildMesh);
    int32_t x = 0, y = 0;
    // The ground point is projected to a pixel and clicked. The expected position fits the nearest
    // half unit: 1.3 goes to 1.5, and -0.74 goes to -0.5, being just short of halfway to -1.
    PixelOf(CVector3(1.3f, 0, -0.74f), x, y);
    context->OnMouseDown(x, y, 0, MOUSE_FLAG_LeftButton);
    CBuildingBlock* block = LastBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(Near(WorldPosition(block), CVector3(1.5f, 0, -0.5f))) << WorldPosition(block).x << " "
                                                                       << WorldPosition(block).z;
    EXPECT_FALSE(context->GetSnapContext()->GetIsTranslationSnapped()) << "the switch is put back";
    // The block refers to the asset chosen in the browser, and its mesh instance must have
    // received a mesh.
    EXPECT_EQ(block->GetMeshAsset(), desktop->GetAssetBrowser()->GetSelectedAsset());
    ASSERT_NE(block->GetMeshInstance(), nullptr);
    EXPECT_NE(block->GetMeshInstance()->GetMesh(), nullptr);
    // Placing a block leaves it as the sole selection.
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{block});
    // Picking its mesh reports the block.
    EXPECT_EQ(block->GetMeshInstance()->GetPickMaster(), block);
}

TEST_F(BuildingBlockPlacementTest, CreateObjectPlacesTheChosenBlockSnappedOrAtTheOrigin) {
    ChooseBlock(0);
    int32_t x = 0, y = 0;
    PixelOf(CVector3(1.3f, 0, -0.74f), x, y);
    // The click is given in the window's client coordinates, while the platform mouse holds the
    // same point offset by the client area's left and top. Both have to agree, or the event and
    // the mouse would name different places.
    CIntRect client;
    window->GetClientRect(client);
    CPlatformMouse* mouse = CPlatformMouse::Get();
    mouse->PositionX = x + client.left;
    mouse->PositionY = y + client.top;
    context->OnMouseUp(x, y, 1, 0);
    // The mouse-up has to bring up the popup's menu first; the command behind "Create Object" is
    // then called directly.
    ASSERT_TRUE(popup->GetMenu() != nullptr);
    popup->CreateAssetObject();
    CBuildingBlock* block = LastBlock();
    ASSERT_NE(block, nullptr);
    // The same ground point as in the mode test gives the same snapped position, so both ways of
    // placing agree.
    EXPECT_TRUE(Near(WorldPosition(block), CVector3(1.5f, 0, -0.5f)));
    // The sky: the block goes to the origin.
    camera()->SetPosition(CVector3(0, 2, -10));
    // From a height of 2 the camera now aims at a point 12 high, so the view tilts upward and the
    // clicked pixel has no ground behind it.
    camera()->SetTarget(CVector3(0, 12, 0));
    mouse->PositionX = client.left + 200;
    mouse->PositionY = client.top + 150;
    context->OnMouseUp(200, 150, 1, 0);
    popup->CreateAssetObject();
    CBuildingBlock* sky = LastBlock();
    // Had the second command created nothing, the last child would still be the first block; the
    // inequality rules that out.
    ASSERT_NE(sky, block);
    EXPECT_TRUE(Near(WorldPosition(sky), CVector3(0, 0, 0)));
}

}  // namespace
}  // namespace brisko::test
