// The editor workspace over the real editor: the permanent windows, the links, cascading,
// closing, and the property window following the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "brisko_editor_core_testing/EditorFixture.h"
#include "core/CPropertyInfo.h"
#include "editorbrowsers/CAssetBrowser.h"
#include "editorbrowsers/CObjectBrowser.h"
#include "editorbrowsers/CPackageBrowser.h"
#include "editorbrowsers/CSceneGraphBrowser.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyWindow.h"
#include "editorproperties/PropertyClasses.h"
#include "editorwindows/CBuildingBlockEditor.h"
#include "editorwindows/CDesktopManager.h"
#include "editorwindows/EditorWindowClasses.h"
#include "editorcore/WindowFitting.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CListBox.h"
#include "toolkit/CButton.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowTitleFrame.h"

namespace brisko::test {
namespace {

class DesktopManagerTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterEditorBrowserClasses();
        RegisterEditorPropertyClasses();
        RegisterEditorWindowClasses();
        Warnings().clear();
        Logged().clear();
        savedLog = DebugOutputHook;
        DebugOutputHook = [](const char* text) { Logged().push_back(text); };
        // Room for the workspace's layout, which reaches 1806 across and 970 down.
        if (CWindow* root = CWindowManager::Instance()->GetRootWindow()) root->SetSize(1810, 1010);
        edition->FollowDesktopSize();
        desktop = static_cast<CDesktopManager*>(CObjectRegistry::Get()->CreateObject("CDesktopManager"));
        ASSERT_NE(desktop, nullptr);
        ASSERT_EQ(desktop->Initialize(), kOk);
    }
    void TearDown() override {
        if (desktop) desktop->Uninitialize();
        DebugOutputHook = savedLog;
        EditorFixture::TearDown();
    }
    static std::vector<std::string>& Logged() {
        static std::vector<std::string> lines;
        return lines;
    }
    const CBaseClass* Inspected() {
        const CPropertyHistoryEntry* entry = desktop->GetPropertyWindow()->BrowseBar->CurrentEntry();
        return entry ? entry->Object.Get() : nullptr;
    }

    CDesktopManager* desktop = nullptr;
    ReportHook savedLog = nullptr;
};

TEST_F(DesktopManagerTest, OpensThePermanentKindsInOrder) {
    EXPECT_EQ(CDesktopManager::CreateInstance(), desktop) << "one workspace";
    EXPECT_EQ(edition->GetDesktop(), desktop);
    EXPECT_EQ(desktop->GetEditionInterface(), edition);

    CWindow* workspace = desktop->GetWorkspace();
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->GetName(), "Workspace");
    EXPECT_EQ(workspace->GetParent(), root);
    EXPECT_EQ(workspace->GetRelativeRect(), CIntRect(0, 0, 1810, 1010));

    const char* kinds[] = {"PropertyWindow", "AssetBrowser", "ObjectBrowser", "SceneGraphBrowser", "PackageBrowser",
                           "BuildingBlockEditor", "Viewport", "PropertyGraph", "RenderPipelineBrowser", "Bookmarks"};
    ASSERT_EQ(desktop->GetWindowKinds().size(), 10u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(desktop->GetWindowKinds()[i]->Name, kinds[i]);
    EXPECT_EQ(desktop->FindWindowKind("Nothing"), nullptr);

    // The seven permanent kinds open, in order.
    const std::vector<CWindow*>& open = desktop->GetOpenWindows();
    ASSERT_EQ(open.size(), 7u);
    EXPECT_EQ(open[0], desktop->GetPropertyWindow());
    EXPECT_EQ(open[1], desktop->GetAssetBrowser());
    EXPECT_EQ(open[2], desktop->GetObjectBrowser());
    EXPECT_EQ(open[3], desktop->GetSceneGraphBrowser());
    EXPECT_EQ(open[4], desktop->GetPackageBrowser());
    ASSERT_TRUE(open[5]->IsKindOf("CBuildingBlockEditor"));
    EXPECT_EQ(static_cast<CBuildingBlockEditor*>(open[5])->EditionInterface, edition);
    ASSERT_TRUE(open[6]->IsKindOf("CRenderPipelineBrowser"));
    // Nothing is missing any more: no box and no log line at start-up.
    std::string said;
    for (const std::string& w : Warnings()) said += w + "\n";
    for (const std::string& w : Logged()) said += w + "\n";
    EXPECT_TRUE(Warnings().empty() && Logged().empty()) << said;

    struct Placed {
        CWindow* window;
        const char* caption;
        CIntRect rect;
        CSize minimum;
    };
    const Placed placed[] = {{open[0], "Properties", CIntRect(700, 60, 1070, 460), {100, 100}},
                             {open[1], "Asset Browser", CIntRect(700, 530, 1100, 820), {325, 134}},
                             {open[2], "Object Browser", CIntRect(10, 530, 320, 820), {147, 134}},
                             // Its own size, widened to the filter bar's minimum, moved up from 1300, 680
                             // so that its title bar shows above the render-pipeline browser's top.
                             {open[3], "Scene Graph Browser", CIntRect(1300, 664, 1634, 954), {100, 100}},
                             {open[4], "Package Browser", CIntRect(340, 530, 655, 820), {147, 134}},
                             {open[5], "Building block editor", CIntRect(1100, 60, 1400, 170), {100, 100}},
                             // Its own size of 410 x 290, widened to its toolbar's minimum.
                             {open[6], "RenderPipeline Browser", CIntRect(1300, 680, 1806, 970), {100, 100}}};
    for (const Placed& p : placed) {
        EXPECT_EQ(p.window->GetParent(), workspace) << p.caption;
        EXPECT_EQ(p.window->GetDecoratorType(), DECORATOR_TitleFrame) << p.caption;
        EXPECT_EQ(p.window->GetRelativeRect(), p.rect) << p.caption;
        EXPECT_GE(p.window->GetOwnMinSize().width, p.minimum.width) << p.caption;
        EXPECT_GE(p.window->GetOwnMinSize().height, p.minimum.height) << p.caption;
    }
    // The window links are reflected, not saved.
    CPropertyInfo* link = desktop->FindProperty("PropertyWindow");
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->IsSaved());
    EXPECT_TRUE(desktop->FindProperty("EditionInterface")->IsSaved());
    // The running editor's interface serves without a link, so the link a package gave stays as
    // read and a save writes it so.
    CBaseClass* stored = desktop;
    desktop->FindProperty("EditionInterface")->GetValueAccessor()->GetValue(desktop, &stored);
    EXPECT_EQ(stored, nullptr);
}

TEST_F(DesktopManagerTest, ViewportsCascadeAndHandTheGameOnWhenClosed) {
    CRecordingGame game;
    edition->SetGame(&game);
    WindowKind* viewports = desktop->FindWindowKind("Viewport");
    ASSERT_NE(viewports, nullptr);
    CWindow* first = desktop->OpenWindow(viewports);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(game.GetViewportWindow(), first);
    first->SetPosition(40, 50);
    first->SetSize(300, 200);
    CWindow* second = desktop->OpenWindow(viewports);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRelativeRect(), CIntRect(50, 60, 350, 260));
    EXPECT_EQ(desktop->FindKindOfWindow(second), viewports);
    EXPECT_EQ(second->GetParent(), desktop->GetWorkspace());

    // Closing the game's viewport hands the game the remaining one, then none.
    first->onClose(first);
    EXPECT_EQ(game.GetViewportWindow(), second);
    EXPECT_EQ(viewports->Instances, std::vector<CWindow*>{second});
    second->onClose(second);
    EXPECT_EQ(game.GetViewportWindow(), nullptr);
    EXPECT_TRUE(viewports->Instances.empty());
    EXPECT_EQ(desktop->GetOpenWindows().size(), 7u);

    // A permanent window is hidden, not destroyed.
    CPropertyWindow* properties = desktop->GetPropertyWindow();
    properties->onClose(properties);
    EXPECT_FALSE(properties->IsVisible());
    EXPECT_EQ(desktop->GetPropertyWindow(), properties);
    EXPECT_EQ(desktop->GetOpenWindows().size(), 7u);
    edition->SetGame(nullptr);
}

// In a small window every panel is kept inside the workspace, moved in before it is shrunk, and
// goes back to its place when the window grows again; the frame's maximise button fills the
// workspace and a second click restores; the editor's 3D view lies behind the panels.
TEST_F(DesktopManagerTest, PanelsFitASmallWindowMaximiseAndStayOverThe3DView) {
    CWindow* root = CWindowManager::Instance()->GetRootWindow();
    ASSERT_NE(root, nullptr);
    CWindow* packages = desktop->GetPackageBrowser();
    const CIntRect home = packages->GetRelativeRect();
    ASSERT_EQ(home, CIntRect(340, 530, 655, 820));
    // The mode toolbar above and the status panel below, 24 pixels each, stay clear.
    for (auto [width, height] : {std::pair{800, 600}, std::pair{640, 400}}) {
        root->SetSize(width, height);
        edition->FollowDesktopSize();
        for (CWindow* window : desktop->GetOpenWindows()) {
            const CIntRect& r = window->GetRelativeRect();
            EXPECT_TRUE(r.left >= 0 && r.top >= 24 && r.right <= width && r.bottom <= height - 24)
                << window->GetClassName() << " at " << width << "x" << height;
        }
    }
    // Moved up whole at 800 x 600, where it has room, and its title bar above the top of the
    // render-pipeline browser moved in there.
    root->SetSize(800, 600);
    edition->FollowDesktopSize();
    EXPECT_EQ(packages->GetRelativeRect(), CIntRect(340, 270, 655, 560));
    root->SetSize(1810, 1010);
    edition->FollowDesktopSize();
    EXPECT_EQ(packages->GetRelativeRect(), home);

    auto* frame = dynamic_cast<CWindowTitleFrame*>(packages->GetDecorator());
    ASSERT_TRUE(frame && frame->GetSecondButton());
    frame->GetSecondButton()->onClick();
    EXPECT_TRUE(desktop->IsMaximised(packages));
    EXPECT_EQ(packages->GetRelativeRect(), CIntRect(0, 24, 1810, 986));
    EXPECT_EQ(desktop->GetWorkspace()->GetChildren().back(), packages);
    frame->GetSecondButton()->onClick();
    EXPECT_FALSE(desktop->IsMaximised(packages));
    EXPECT_EQ(packages->GetRelativeRect(), home);

    // A 3D view joins the workspace behind the panels and stays there when focused.
    CWindow* view = edition->CreateViewportWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetParent(), desktop->GetWorkspace());
    view->BringToFront();
    const std::vector<CWindow*>& children = desktop->GetWorkspace()->GetChildren();
    const auto at = std::find(children.begin(), children.end(), view);
    for (CWindow* window : desktop->GetOpenWindows())
        EXPECT_GT(std::find(children.begin(), children.end(), window), at) << window->GetClassName();
    view->Uninitialize();
}

// At every size each panel's title bar shows, its caption and buttons under no panel above it: a
// panel whose place would hide it moves to the nearest place where it shows, or, with no room for
// that, the panels are cascaded; back in a large window they go back to their places. A panel the
// user moved stays where it was put.
TEST_F(DesktopManagerTest, EveryPanelsTitleBarShowsAtEverySize) {
    CWindow* root = CWindowManager::Instance()->GetRootWindow();
    ASSERT_NE(root, nullptr);
    CWindow* workspace = desktop->GetWorkspace();
    auto titles = [&](std::string& hidden) {
        std::vector<CWindow*> panels;
        for (CWindow* child : workspace->GetChildren())
            if (child->IsVisible() && child->GetDecoratorType() == DECORATOR_TitleFrame) panels.push_back(child);
        for (size_t i = 0; i < panels.size(); ++i) {
            std::vector<CIntRect> above;
            for (size_t j = i + 1; j < panels.size(); ++j) above.push_back(panels[j]->GetRelativeRect());
            if (!TitleShows(panels[i]->GetRelativeRect(), 18, above)) hidden += panels[i]->Text().GetText() + ";";
        }
        return panels.size();
    };
    std::map<CWindow*, CIntRect> homes;
    for (CWindow* window : desktop->GetOpenWindows()) homes[window] = window->GetRelativeRect();
    for (auto [width, height] : {std::pair{800, 600}, std::pair{1280, 720}, std::pair{640, 400}, std::pair{1810, 1010}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        root->SetSize(width, height);
        edition->FollowDesktopSize();
        std::string hidden;
        EXPECT_EQ(titles(hidden), 7u);
        EXPECT_EQ(hidden, "");
    }
    // Back at full size, every panel is home.
    for (CWindow* window : desktop->GetOpenWindows()) {
        EXPECT_EQ(window->GetRelativeRect(), homes[window]) << window->GetClassName();
    }
    // Put over another's title by hand, a panel stays there through the next fit.
    CWindow* objects = desktop->GetObjectBrowser();
    objects->SetPosition(700, 40);
    desktop->FitWindows();
    EXPECT_EQ(objects->GetRelativeRect().left, 700);
    EXPECT_EQ(objects->GetRelativeRect().top, 40);
}

TEST_F(DesktopManagerTest, ThePropertyWindowFollowsTheSelectionAndTheObjectBrowser) {
    CSceneFrame* a = NewFrame(CVector3(0, 0, 0), nullptr, "A");
    CSceneFrame* b = NewFrame(CVector3(1, 0, 0), nullptr, "B");
    context->SetSelected(a, true, false);
    EXPECT_EQ(Inspected(), a);
    context->SetSelected(b, true, false);
    EXPECT_TRUE(desktop->GetPropertyWindow()->MultiSelection);
    context->SetSelected(a, false, false);
    EXPECT_FALSE(desktop->GetPropertyWindow()->MultiSelection);
    EXPECT_EQ(Inspected(), b);
    context->ClearSelection();

    // The object browser's Select reaches the property window.
    CObjectBrowser* browser = desktop->GetObjectBrowser();
    CClassInfo* info = CObjectRegistry::Get()->FindClass("CPackage");
    browser->ClassChooser->SetSelection(browser->ClassChooser->dropList->FindRowByData(reinterpret_cast<uintptr_t>(info)), true);
    ASSERT_GT(browser->Objects->RowCount(), 0);
    browser->Objects->SelectRow(0, false);
    browser->OnSelect();
    EXPECT_EQ(Inspected(), browser->ObjectAt(0));
    EXPECT_TRUE(Selected().empty());
}

TEST_F(DesktopManagerTest, ClearingTheSelectionLeavesThePropertyWindowInspectingNothing) {
    CSceneFrame* a = NewFrame(CVector3(0, 0, 0), nullptr, "A");
    CSceneFrame* b = NewFrame(CVector3(1, 0, 0), nullptr, "B");
    CPropertyWindow* window = desktop->GetPropertyWindow();
    const std::vector<std::vector<CSceneFrame*>> selections = {{a}, {a, b}};
    for (const auto& selection : selections) {
        for (CSceneFrame* node : selection) context->SetSelected(node, true, false);
        ASSERT_EQ(window->MultiSelection, selection.size() > 1);
        context->ClearSelection();
        EXPECT_FALSE(window->MultiSelection) << selection.size() << " selected";
        EXPECT_EQ(Inspected(), nullptr) << selection.size() << " selected";
    }
}

TEST_F(DesktopManagerTest, UninitializeClosesEverythingItOpened) {
    desktop->OpenWindow(desktop->FindWindowKind("Viewport"));
    const size_t browsers = CObjectRegistry::Get()->GetObjectsOfClass("CObjectBrowser").Count();
    desktop->Uninitialize();
    desktop = nullptr;
    EXPECT_EQ(CDesktopManager::Instance(), nullptr);
    EXPECT_EQ(edition->GetDesktop(), nullptr);
    EXPECT_EQ(CObjectRegistry::Get()->GetObjectsOfClass("CObjectBrowser").Count(), browsers - 1);
    EXPECT_EQ(CObjectRegistry::Get()->GetObjectsOfClass("CPropertyWindow").Count(), 0u);
    for (CWindow* child : root->GetChildren()) EXPECT_NE(child->GetName(), "Workspace");
}

}  // namespace
}  // namespace brisko::test
