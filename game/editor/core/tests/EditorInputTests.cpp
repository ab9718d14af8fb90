// The editor under a private X server: XTest clicks, drags and keys through the application
// window and the real toolkit reach the edition context over a viewport of a small scene.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "brisko_shell_testing/InputTestWindow.h"
#include "brisko_editor_core_testing/PickTestFrame.h"
#include "brisko_toolkit_testing/ToolkitTestUtil.h"
#include "platform_window_testing/XServer.h"
#include "shell/CApplicationWindow.h"
#include "app/CCursor.h"
#include "shell/CGame.h"
#include "app/CPlatformKeyboard.h"
#include "app/CPlatformMouse.h"
#include "shell/EngineSingletons.h"
#include "shell/ShellServices.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/ClassRegistration.h"
#include "core/CPropertyInfo.h"
#include "core/FilePaths.h"
#include "editorbrowsers/CAssetBrowser.h"
#include "editorbrowsers/CFileDialog.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorcore/CEditionContext.h"
#include "editorproperties/CPropertyActionBar.h"
#include "editorproperties/CPropertyScrollView.h"
#include "editorproperties/CPropertySimpleUI.h"
#include "editorproperties/CPropertyWindow.h"
#include "editorproperties/PropertyClasses.h"
#include "editorwindows/AssetDialogs.h"
#include "editorwindows/AssetTypes.h"
#include "editorwindows/EditorWindowClasses.h"
#include "meshloading/CMeshAsset.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/CEditorStatusPanel.h"
#include "editorcore/EditorServices.h"
#include "pipeline/CViewport.h"
#include "pipeline/PipelineClasses.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "scene/CCamera.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/GuiServices.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {
namespace {

// Fixture that builds a whole editor per test and tears it down again. The helpers send faked
// input to the X server, and the editor reacts to it when Pump runs, so a check belongs after a
// Pump. The scene has a at (-2, 0, 0), b at (2, 0, 0) and child under a.
class EditorInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_input.UseTemporarySettings("brisko-editor-input"));
        RegisterCoreClasses();
        RegisterRenderClasses();
        RegisterSceneClasses();
        RegisterRenderMeshClasses();
        RegisterPipelineClasses();
        RegisterToolkitClasses();
        RegisterEditorCoreClasses();
        InstallGuiServices();
        InstallEditorServices();
        ASSERT_TRUE(m_input.Open("Editor", {60, 50, 480, 360}));
        manager = static_cast<CWindowManager*>(CreateAndInitializeSingleton("CWindowManager"));
        ASSERT_NE(manager, nullptr);
        m_cursor = static_cast<CCursor*>(CCursor::CreateInstance());
        m_cursor->Initialize();
        manager->SetMouseCursor(m_cursor);
        // The root is sized from the client area the window reports, so that it covers the pixels
        // the mouse helpers aim at.
        const win::Rect client = m_window->WindowHandle->ClientRect();
        root = static_cast<CWindow*>(CWindow::CreateInstance());
        root->SetSize(client.Width(), client.Height());
        root->Initialize();
        manager->SetRootWindow(root);
        gfx::D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        // Captures render offscreen with a depth buffer of their own.
        pp.EnableAutoDepthStencil = true;
        m_device = std::make_unique<gfx::RecordingDevice>(pp);
        SetD3DDevice(m_device.get());
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_renderer->SetIsFrame2dPickingActivated(false);
        // This switch is static and outlives the fixture, so TearDown turns it back on for
        // whatever test runs next.
        CDrawPrimitives::SetBasicShadersEnabled(false);
        m_draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        m_draw->Initialize();
        packages = CPackageManager::Get();
        packages->Initialize();
        graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
        graph->Initialize();
        edition = static_cast<CEditionInterface*>(CEditionInterface::CreateInstance());
        // The interface gets its scene graph before Initialize, and the edition context is fetched
        // from it afterwards.
        edition->SetSceneGraph(graph);
        ASSERT_EQ(edition->Initialize(), kOk);
        context = edition->GetEditionContext();
        m_game = static_cast<CGame*>(CGame::CreateInstance());
        edition->SetGame(m_game);
        keyboard = CPlatformKeyboard::Get();
        edition->CreateWorkspaceWindows();
        CEditorStatusPanel* p = edition->GetStatusPanel();
        // The fields get the address of m_font, not a font of their own. That member outlives them
        // because TearDown uninitializes the edition before the fixture's members are destroyed.
        for (CWindow* w : std::initializer_list<CWindow*>{p->XField, p->YField, p->ZField}) w->Text().SetFont(&m_font);
        viewport = edition->CreateViewportWindow();
        // Tests that click fixed pixels depend on this placement: the empty-space click at (30,
        // 40) lies 20 pixels right of and 10 below this corner.
        viewport->SetPosition(10, 30);
        viewport->SetSize(400, 280);
        // Looking along +z at the origin puts +x to the right and +y up on screen. The drag and
        // band tests count on both.
        camera()->SetPosition(CVector3(0, 0, -10));
        camera()->SetTarget(CVector3(0, 0, 0));
        a = Frame(CVector3(-2, 0, 0), nullptr);
        b = Frame(CVector3(2, 0, 0), nullptr);
        // a must exist by now, since it is the parent. The local offset (0, 1.5, 0) under a at
        // (-2, 0, 0) gives the world position (-2, 1.5, 0).
        child = Frame(CVector3(0, 1.5f, 0), a);
        m_input.Raise();
        Pump(150);
    }
    // Runs roughly opposite to SetUp: first the selection that points at nodes, then the nodes,
    // then the edition, game, graph and windows that refer to them, and the device last.
    void TearDown() override {
        context->ClearSelection();
        // Empties the root from its last child. An empty slot is removed by index because there is
        // no node to pass to RemoveChild; without that branch the count would not fall and the
        // loop would not end.
        for (CSceneNode* r = graph->GetRoot(); r->GetChildCount() > 0;) {
            CSceneNode* n = r->GetChildAt(r->GetChildCount() - 1);
            if (!n) {
                r->RemoveChildAt(r->GetChildCount() - 1);
                continue;
            }
            while (n->GetChildCount() > 0) {
                CSceneNode* c = n->GetChildAt(0);
                // Detached before it is uninitialized, so the node does not keep a pointer to a
                // dead child and the count falls on every pass. The walk covers two levels, as
                // deep as SetUp nests its frames.
                n->RemoveChildAt(0);
                if (c) c->Uninitialize();
            }
            r->RemoveChild(n);
            n->Uninitialize();
        }
        // The edition lets go of the game before either is uninitialized.
        edition->SetGame(nullptr);
        edition->Uninitialize();
        // Pump tests this pointer before updating the editor.
        edition = nullptr;
        m_game->Uninitialize();
        graph->Uninitialize();
        root->Uninitialize();
        m_cursor->Uninitialize();
        ReleaseSingleton("CWindowManager");
        m_draw->Uninitialize();
        CDrawPrimitives::SetBasicShadersEnabled(true);
        m_renderer->Uninitialize();
        CPackageManager::DestroyInstance();
        // Clears the global device pointer while m_device still owns the device; the unique_ptr
        // frees it afterwards with the fixture.
        SetD3DDevice(nullptr);
        m_input.Close();
        // Replaces the shared services with default-constructed ones, so nothing installed for
        // this test carries over to the next.
        GetShellServices() = ShellServices{};
    }
    // Creates a pickable frame under parent, or under the graph's root when parent is null. The
    // position is local to that parent.
    CSceneFrame* Frame(const CVector3& at, CSceneNode* parent) {
        auto* f = new CPickTestFrame();
        // The frame comes from plain new, so it is entered in the live-object registry by hand,
        // before Initialize.
        CObjectRegistry::Get()->AddLiveObject(f);
        f->Initialize();
        f->SetPickable(true);
        f->SetLocalMatrix(CMatrix(at));
        (parent ? parent : graph->GetRoot())->AddChild(f);
        packages->GetDefaultPackage()->AddObject(f);
        return f;
    }
    // Usable once SetUp has created the viewport.
    CCamera* camera() { return viewport->GetViewport()->GetCamera(); }
    // Client pixel of the application window that shows a world point.
    void PixelOf(const CVector3& p, int& x, int& y) {
        float sx = 0, sy = 0;
        ASSERT_TRUE(viewport->WorldToScreen(p, sx, sy));
        // Rounds to the nearest pixel, where a plain cast would cut the fraction: 209.6 becomes
        // 210, not 209.
        x = static_cast<int>(std::lround(sx));
        y = static_cast<int>(std::lround(sy));
    }
    // One frame of the application: the window system's events for about ms milliseconds, then the
    // window's input update, then the editor's. Both updates get a time step of zero, so waiting
    // here spaces out events without advancing the editor's clock.
    void Pump(int ms = 80) {
        m_input.Dispatch(ms);
        m_window->UpdateInput(0.0f);
        // The frame's editor update: the manipulator follows the pointer during a drag.
        if (edition) edition->Update(0.0f);
    }
    // Sends the key event without pumping. The caller decides when the editor sees it, which lets
    // a key change and a later mouse event arrive in a chosen order.
    void Key(const char* keysym, bool down) { ASSERT_TRUE(m_input.FakeKey(keysym, down)); }
    // Press and release go out together and are handled by the same Pump.
    void Tap(const char* keysym) {
        Key(keysym, true);
        Key(keysym, false);
        Pump();
    }
    void MoveTo(int x, int y) {
        ASSERT_TRUE(m_input.FakeMotion(x, y));
        Pump();
    }
    // Pumps after each press or release, so a test can look at the state between the two, such as
    // a drag that has just begun.
    void Button(unsigned button, bool down) {
        ASSERT_TRUE(m_input.FakeButton(button, down));
        Pump();
    }
    void ClickAt(const CVector3& world, const char* modifier = nullptr) {
        int x = 0, y = 0;
        PixelOf(world, x, y);
        ClickPixel(x, y, modifier);
    }
    // Moves, presses and releases button 1. The extra Pump gives the editor another frame at the
    // new position before the press. The modifier is an X keysym name such as "Control_L"; it is
    // let go and pumped afterwards so that it does not affect the next click.
    void ClickPixel(int x, int y, const char* modifier = nullptr) {
        MoveTo(x, y);
        Pump();
        if (modifier) {
            Key(modifier, true);
            Pump();   // the frame reads the key state the next click sees
        }
        Button(1, true);
        Button(1, false);
        if (modifier) {
            Key(modifier, false);
            Pump();
        }
    }
    // A click (or two, a double click) in the middle of a list row.
    void ClickRow(CListBox* list, int32_t row, int clicks = 1, const char* modifier = nullptr) {
        // Pending changes are applied first, because the row position below is computed from the
        // list's current layout.
        list->RebuildIfDirty();
        CIntRect c;
        list->GetClientRect(c);
        // With top 50, row height 16 and first visible row 2, row 4 gives 50 + 2 * 16 + 8 = 90.
        // Nothing is scrolled here, so the row must already be in view.
        const int32_t y = c.top + (row - list->firstVisibleRow) * list->rowHeight + list->rowHeight / 2;
        if (clicks == 1) {
            ClickPixel(c.left + 40, y, modifier);
            return;
        }
        // Several clicks are sent back to back with one Pump at the end. Button would pump between
        // the events and could stretch them beyond the double-click time. The modifier is not
        // applied on this path.
        MoveTo(c.left + 40, y);
        for (int i = 0; i < clicks; ++i) {
            ASSERT_TRUE(win::test::FakeButton(m_native, 1, true));
            ASSERT_TRUE(win::test::FakeButton(m_native, 1, false));
        }
        Pump(150);
    }
    void ClickWindow(CWindow* w) {
        const CIntRect& r = w->GetAbsoluteRect();
        // The centre is computed before any event is sent, so the window may go away as a result
        // of its own click, as the dialogs' confirming buttons do.
        ClickPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Returns a copy, which later clicks do not change.
    std::vector<CSceneNode*> Selected() { return context->Selection(); }
    // World position, with the parents' transforms included; the local one differs for child.
    CVector3 World(CSceneFrame* f) { return f->GetWorldMatrix().GetTranslation(); }

    InputTestWindow m_input;
    // These references are bound to members of m_input, so m_input has to be declared before them.
    // They see the window and folder it holds at the time of use, including a window opened later
    // in SetUp.
    std::unique_ptr<CApplicationWindow>& m_window = m_input.window;
    SDL_Window*& m_native = m_input.native;
    const std::filesystem::path& m_dir = m_input.folder;
    CWindowManager* manager = nullptr;
    CCursor* m_cursor = nullptr;
    CWindow* root = nullptr;
    std::unique_ptr<gfx::RecordingDevice> m_device;
    CRenderer* m_renderer = nullptr;
    CDrawPrimitives* m_draw = nullptr;
    CPackageManager* packages = nullptr;
    CSceneGraph* graph = nullptr;
    CEditionInterface* edition = nullptr;
    CEditionContext* context = nullptr;
    CViewportWindow* viewport = nullptr;
    CGame* m_game = nullptr;
    CPlatformKeyboard* keyboard = nullptr;
    // Plain pointers that do not own the frames. TearDown walks the graph instead of using them,
    // so a test may delete a frame.
    CSceneFrame* a = nullptr;
    CSceneFrame* b = nullptr;
    CSceneFrame* child = nullptr;
    FixedWidthFont m_font{7, 12};
};

TEST_F(EditorInputTest, ClicksAndABandSelect) {
    const test::WithoutIdentityImage byPosition;
    ClickAt(World(a));
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{a});
    EXPECT_TRUE(a->IsSelected());
    // Control toggles: b was not selected and is appended after a. The next Control click finds a
    // selected and takes it out, leaving b.
    ClickAt(World(b), "Control_L");
    EXPECT_EQ(Selected(), (std::vector<CSceneNode*>{a, b}));
    ClickAt(World(a), "Control_L");
    EXPECT_EQ(Selected(), std::vector<CSceneNode*>{b});
    // Alt removes the clicked frame from the selection.
    ClickAt(World(b), "Alt_L");
    EXPECT_TRUE(Selected().empty());
    ClickAt(World(a));
    ClickPixel(30, 40);
    EXPECT_TRUE(Selected().empty()) << "a click on empty space clears";

    // A band from above-left of a to below-right of b takes both, not the child above them.
    int ax = 0, ay = 0, bx = 0, by = 0;
    // The selection is empty at this point, so what is selected afterwards comes from the band
    // alone. Both frames sit at the same height, which makes the band about 30 pixels tall, 15
    // above and 15 below their centres; child is 1.5 units higher.
    PixelOf(World(a), ax, ay);
    PixelOf(World(b), bx, by);
    MoveTo(ax - 15, ay - 15);
    Pump();
    Button(1, true);
    MoveTo(bx + 15, by + 15);
    Button(1, false);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(child->IsSelected());
}

TEST_F(EditorInputTest, EscapeAndDeleteKeys) {
    ClickAt(World(a));
    // Handed straight to the viewport rather than typed through the X server; 'z' selects the
    // translate mode.
    viewport->OnChar('z');
    EXPECT_EQ(context->GetMode(), EDITION_MODE_Translate);
    // Escape leaves the mode but keeps the selection, which the Delete below needs.
    Tap("Escape");
    EXPECT_EQ(context->GetMode(), EDITION_MODE_Select);
    // Deleting a moves child to the root without moving it in the world, so its local offset has
    // to change from (0, 1.5, 0) to (-2, 1.5, 0). Keeping the old offset would shift it by 2 units
    // and fail the distance check.
    const CVector3 before = World(child);
    Tap("Delete");
    EXPECT_TRUE(Selected().empty());
    ASSERT_EQ(child->GetParent(), graph->GetRoot());
    EXPECT_LT((World(child) - before).Length(), 1e-4f);
    // The frame was deleted, so the pointer is dropped.
    a = nullptr;
}

TEST_F(EditorInputTest, ManipulatorDragMovesShiftDuplicatesAndEscapeRestores) {
    ClickAt(World(b));
    context->SetMode(EDITION_MODE_Translate);
    // Places the manipulator at the selection now, since the code below reads its state before
    // another Pump.
    context->UpdateManipulator();
    CManipulator* gizmo = context->GetManipulator();
    ASSERT_TRUE(gizmo->isActive);
    float s = 0;
    ASSERT_TRUE(gizmo->ScreenSize(s));
    // The size is fixed to the value the grab point is computed from, so that the point lies on
    // the drawn handle.
    gizmo->size = s;
    int x = 0, y = 0;
    // Halfway along the x handle: with s = 2 and b at x = 2, the grab point is x = 3.
    PixelOf(World(b) + CVector3(0.5f * s, 0, 0), x, y);
    MoveTo(x, y);
    Pump();
    Button(1, true);
    ASSERT_TRUE(gizmo->isDragging);
    MoveTo(x + 40, y);
    Button(1, false);
    const CVector3 moved = World(b);
    // b started at x = 2, so 40 pixels to the right must move it by more than 0.1. The y check
    // shows that the drag stays on the x axis.
    EXPECT_GT(moved.x, 2.1f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);

    // Escape during a drag puts the frame back where the drag started.
    context->UpdateManipulator();
    // The manipulator moved with b, so the grab pixel is projected again from the new position.
    PixelOf(World(b) + CVector3(0.5f * s, 0, 0), x, y);
    MoveTo(x, y);
    Pump();
    Button(1, true);
    MoveTo(x + 40, y);
    // Escape arrives while the button is still down, and the release that follows must not apply
    // the move after all.
    Tap("Escape");
    Button(1, false);
    EXPECT_LT((World(b) - moved).Length(), 1e-4f);

    // Shift at the start of a drag moves a copy.
    context->UpdateManipulator();
    // The same pixel still hits the handle, because the cancelled drag left b where it was.
    MoveTo(x, y);
    Pump();
    // Pumped before the press so that the editor sees Shift held when the drag starts. It is let
    // go before the pointer moves: the state at the press decides, not the state during the drag.
    Key("Shift_L", true);
    Pump();
    Button(1, true);
    Key("Shift_L", false);
    MoveTo(x + 40, y);
    Button(1, false);
    // The copy replaces b as the only selected frame and takes the movement, while b stays put.
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_NE(Selected()[0], b);
    EXPECT_LT((World(b) - moved).Length(), 1e-4f);
    EXPECT_GT(World(static_cast<CSceneFrame*>(Selected()[0])).x, moved.x + 0.1f);
}

TEST_F(EditorInputTest, TypingARelativeValueInTheYField) {
    ClickAt(World(b));
    // The translate mode makes the coordinate fields editable, as the next check confirms.
    viewport->OnChar('z');
    CEditorStatusPanel* panel = edition->GetStatusPanel();
    ASSERT_FALSE(panel->YField->readOnly);
    const CIntRect r = panel->YField->GetAbsoluteRect();
    ClickPixel(r.left + 5, (r.top + r.bottom) / 2);
    ASSERT_EQ(manager->GetFocusWindow(), panel->YField);
    // Emptied first, so the field holds nothing but the typed characters.
    panel->YField->SetText("");
    // "r" makes the number relative: from y = 0, "r2" gives 0 + 2, and b ends at (2, 2, 0).
    for (const char* k : {"r", "2"}) Tap(k);
    Tap("Return");
    EXPECT_LT((World(b) - CVector3(2, 2, 0)).Length(), 1e-4f);
}

TEST_F(EditorInputTest, FileDialogFoldersFilterQuotedSelectionAndRecentDirectories) {
    // The data directory is shared by the whole process, so the old one is kept and put back at
    // the end.
    const std::string savedData = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(m_dir.string() + "/");
    // The set covers upper and lower case extensions, one file the filter must hide, and one file
    // beside the folder.
    for (const char* file : {"Levels/A.PKG", "Levels/b.pkg", "Levels/c.txt", "Levels/d.pkg", "top.pkg"}) {
        std::filesystem::create_directories((m_dir / file).parent_path());
        std::ofstream(m_dir / file) << "x";
    }
    RegisterEditorBrowserClasses();
    CFileDialog* dialog = nullptr;
    std::vector<std::string> confirmed;
    auto open = [&] {
        dialog = static_cast<CFileDialog*>(CFileDialog::CreateInstance());
        // Both dialogs opened by this test use the same key, which is how the second one finds the
        // directory confirmed in the first. Key, filter and multiple selection are set before
        // Initialize.
        dialog->SettingsKey = "CInputTest";
        dialog->ExtensionFilter = "pkg";
        dialog->MultipleSelection = true;
        ASSERT_EQ(dialog->Initialize(), kOk);
        dialog->FileNameField->Text().SetFont(&m_font);
        dialog->SetText("Pick");
        // The callback ends the dialog, and with it this callback: nothing may follow.
        dialog->onConfirm.BindFunction([&] {
            CFileDialog* done = dialog;
            dialog = nullptr;
            // The names are copied before Uninitialize ends the dialog that holds them. dialog is
            // already null by then, which is how the test recognises a confirmed dialog.
            confirmed = done->ChosenNames;
            done->Uninitialize();
        });
        manager->PushModal(dialog);
        dialog->SetPosition(5, 5);
        Pump();
    };
    auto rows = [&] {
        std::vector<std::string> out;
        for (int32_t r = 0; r < dialog->FileList->RowCount(); ++r) out.push_back(dialog->FileList->GetItemText(r));
        return out;
    };
    // Gives the row count when the text is not listed. With "..", "A.PKG", "b.pkg" and "d.pkg",
    // "b.pkg" is row 2 and an unknown name gives 4.
    auto rowOf = [&](const std::string& text) {
        const std::vector<std::string> all = rows();
        return static_cast<int32_t>(std::find(all.begin(), all.end(), text) - all.begin());
    };

    open();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Levels", "top.pkg"})) << "no \"..\" row at the top";
    ClickRow(dialog->FileList, 0, 2);
    ASSERT_EQ(dialog->CurrentPath.directory, "Levels\\");
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "A.PKG", "b.pkg", "d.pkg"})) << "the filter ignores case";
    // Clicked out of alphabetical order, so the checks below can tell click order from list order.
    for (const char* name : {"d.pkg", "A.PKG", "b.pkg"}) {
        // Far enough apart in time that no two clicks make a double click (which confirms a file).
        Pump(600);
        ClickRow(dialog->FileList, rowOf(name), 1, "Control_L");
        ASSERT_NE(dialog, nullptr) << name;
    }
    EXPECT_EQ(dialog->ChosenNames, (std::vector<std::string>{"d.pkg", "A.PKG", "b.pkg"}));
    EXPECT_EQ(dialog->FileNameField->Text().GetText(), "\"d.pkg\" \"A.PKG\" \"b.pkg\"");
    EXPECT_TRUE(dialog->FileNameField->readOnly);
    ClickWindow(dialog->OkButton);
    EXPECT_EQ(dialog, nullptr) << "confirmed and closed by its owner";
    EXPECT_EQ(confirmed, (std::vector<std::string>{"d.pkg", "A.PKG", "b.pkg"}));
    EXPECT_TRUE(manager->GetModalStack().empty());

    // The next dialog starts in the confirmed directory and offers it again.
    open();
    EXPECT_EQ(dialog->CurrentPath.directory, "Levels\\");
    // Row 0 is now "..", so the double click leads up to the data directory, whose relative path
    // is empty.
    ClickRow(dialog->FileList, 0, 2);
    EXPECT_EQ(dialog->CurrentPath.directory, "");
    ClickWindow(dialog->RecentDirectories->dropButton);
    ASSERT_TRUE(dialog->RecentDirectories->dropList->IsVisible());
    // One directory has been confirmed so far, so there is one entry. The list shows it with a
    // leading ".\", which CurrentPath leaves out.
    ASSERT_EQ(dialog->RecentDirectories->dropList->RowCount(), 1);
    EXPECT_EQ(dialog->RecentDirectories->dropList->GetItemText(0), ".\\Levels\\");
    ClickRow(dialog->RecentDirectories->dropList, 0);
    EXPECT_EQ(dialog->CurrentPath.directory, "Levels\\");
    EXPECT_EQ(rows().front(), "..");
    dialog->Uninitialize();
    CFilename::SetDataDirectory(savedData);
}

TEST_F(EditorInputTest, AssetBrowserTypesCaptureAndBatchImport) {
    const std::string savedData = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(m_dir.string() + "/");
    std::filesystem::create_directories(m_dir / "Blocks");
    std::filesystem::create_directories(m_dir / "Previews");
    // Two blocks in one list file; the batch import must make one asset of each.
    std::ofstream(m_dir / "Blocks" / "Blocks.BBK") << "Name = \"pillar\"\nExtent = 1 3 1\nName = \"step\"\nExtent = 1 0.25 1\n";
    RegisterEditorBrowserClasses();
    RegisterEditorWindowClasses();
    CPackage* assets = packages->NewPackage("Assets");
    auto* crate = static_cast<CMeshAsset*>(CMeshAsset::CreateInstance());
    crate->SetName("Crate");
    // Capture writes the picture to this path, which the file checks below read back.
    crate->SetPreviewFilename(MakeFilename("Previews\\Crate.png", kFolderData));
    assets->AddObject(crate);

    auto* browser = static_cast<CAssetBrowser*>(CAssetBrowser::CreateInstance());
    // The browser gets its asset types through this function, so it is set before Initialize.
    browser->MakeAssetTypes = &CreateEditorAssetTypes;
    ASSERT_EQ(browser->Initialize(), kOk);
    root->AddChild(browser, false);
    browser->SetPosition(5, 5);
    browser->SetSize(400, 290);
    Pump();
    // Picks a combo box row as a user would, by opening the drop list and clicking in it. The row
    // must be visible without scrolling.
    auto choose = [&](CComboBox* chooser, int32_t row) {
        ClickWindow(chooser->dropButton);
        ASSERT_TRUE(chooser->dropList->IsVisible());
        ClickRow(chooser->dropList, row);
        EXPECT_EQ(chooser->GetSelection(), row);
    };

    // The package and then the mesh entry, picked with the mouse; Capture writes its preview.
    choose(browser->PackageChooser, packages->IndexOfPackage(assets));
    ASSERT_EQ(browser->Entries.size(), 1u);
    // Drops any current selection, so that the click on the caption is what selects the crate.
    browser->SelectEntry(-1);
    ClickWindow(browser->Entries[0].Caption);
    EXPECT_EQ(browser->GetSelectedAsset(), crate);
    ClickWindow(browser->CaptureButton);
    std::error_code error;
    EXPECT_EQ(std::filesystem::file_size(m_dir / "Previews" / "Crate.png", error) > 0, true);
    // The capture is a 128 x 128 PNG: width and height stand in its header.
    std::ifstream png(m_dir / "Previews" / "Crate.png", std::ios::binary);
    // A PNG starts with an 8-byte signature, then a 4-byte length and the 4-byte chunk type, so
    // width is at bytes 16 to 19 and height at 20 to 23, high byte first: 0, 0, 0, 128 is 128. The
    // zeroed buffer makes a short read fail these checks.
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    EXPECT_EQ(header[1], 'P');
    EXPECT_EQ((header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19]), 128);
    EXPECT_EQ((header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23]), 128);

    // The building-block type, then Batch with the list file chosen in the dialog.
    choose(browser->TypeChooser, 1);
    ASSERT_TRUE(browser->BatchButton->IsEnabled());
    ClickWindow(browser->BatchButton);
    // The browser holds the open dialog here and clears the pointer when the dialog closes, which
    // the check after OK relies on.
    CFileDialog* dialog = browser->FileDialog;
    ASSERT_NE(dialog, nullptr);
    dialog->FileNameField->Text().SetFont(&m_font);
    dialog->SetPosition(20, 20);
    Pump();
    dialog->FileList->RebuildIfDirty();
    ClickRow(dialog->FileList, CListBox::RowOf(dialog->FileList->FindItemByText("Blocks", false)), 2);
    ASSERT_EQ(dialog->CurrentPath.directory, "Blocks\\");
    // Long enough that the next click does not count as a continuation of the double click.
    Pump(600);
    // Row 0 is "..", so row 1 is the one file in the folder.
    ClickRow(dialog->FileList, 1);
    ASSERT_EQ(browser->FileDialog, dialog);
    EXPECT_EQ(dialog->ChosenNames, std::vector<std::string>{"Blocks.BBK"});
    ClickWindow(dialog->OkButton);
    EXPECT_EQ(browser->FileDialog, nullptr);
    std::vector<std::string> imported;
    for (int32_t i = 0; i < assets->GetObjectCount(); ++i)
        if (CBaseClass* o = assets->GetObjectAt(i); o && o->IsKindOf("CBuildingBlockAsset")) imported.push_back(o->GetId());
    EXPECT_EQ(imported, (std::vector<std::string>{"ID_PILLAR", "ID_STEP"}));

    // The browser goes before the package whose assets it shows.
    browser->Uninitialize();
    packages->UnloadPackageAt(packages->IndexOfPackage(assets));
    CFilename::SetDataDirectory(savedData);
}

// The asset dialogs by mouse and keyboard: three mesh files picked in the "Select assets" dialog,
// the prototype's scale typed, Add; a closed file dialog and Cancel create nothing; the edit
// dialog changes an asset and closes with "Ok".
TEST_F(EditorInputTest, AssetDialogsAddThreeMeshesAndEditOne) {
    const std::string savedData = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(m_dir.string() + "/");
    std::filesystem::create_directories(m_dir / "Meshes");
    for (const char* name : {"arch.3DO", "rock.3DO", "wall.3DO"}) std::ofstream(m_dir / "Meshes" / name) << "x";
    RegisterEditorBrowserClasses();
    RegisterEditorPropertyClasses();
    RegisterEditorWindowClasses();
    CPackage* package = packages->CreatePackage(MakeFilename("Meshes.pkg", kFolderData));
    ASSERT_NE(package, nullptr);
    CMeshAssetType mesh;
    // Collects the package's mesh assets in package order, passing over empty slots and other
    // classes.
    auto meshes = [&] {
        std::vector<CMeshAsset*> out;
        for (int32_t i = 0; i < package->GetObjectCount(); ++i)
            if (CBaseClass* o = package->GetObjectAt(i); o && o->IsKindOf("CMeshAsset"))
                out.push_back(static_cast<CMeshAsset*>(o));
        return out;
    };
    auto typeText = [&](const std::string& text) {
        // X names the full stop key "period", while digits and letters are named by themselves.
        // The temporary string lives until Tap returns, so its pointer stays valid during the
        // call.
        for (char c : text) Tap(c == '.' ? "period" : std::string(1, c).c_str());
    };
    // The Scale row's text box of a property window.
    auto scaleEdit = [&](CPropertyWindow* window) -> CEdit* {
        CPropertyScrollView* list = window->List;
        list->Update(0.016f);  // the frame's update builds the rows
        Pump();
        // A number may be edited through a slider row or a plain text row, and both have a text
        // box. Null means that no such row was found.
        for (size_t i = 0; i < list->Editors.size(); ++i) {
            if (!list->Editors[i] || !list->Editors[i]->Property || list->Editors[i]->Property->GetName() != "Scale")
                continue;
            if (auto* slider = dynamic_cast<CPropertyValueSliderUI*>(list->Editors[i])) return slider->edit;
            if (auto* text = dynamic_cast<CPropertyValueTextUI*>(list->Editors[i])) return text->edit;
        }
        return nullptr;
    };
    auto replace = [&](CEdit* edit, const std::string& text) {
        ClickWindow(edit);
        Tap("End");
        // One BackSpace per character from the end of the text: "1.0" takes three. The length is
        // read once, before the first key.
        for (size_t i = edit->Text().GetText().size(); i > 0; --i) Tap("BackSpace");
        typeText(text);
        Tap("Return");
    };
    // Opens the file dialog and picks the three files into the Meshes folder, in the given order.
    auto pickFiles = [&](bool confirm) {
        mesh.AddAssets(package);
        CFileDialog* dialog = CAssetDialogs::AddFileDialog;
        ASSERT_NE(dialog, nullptr);
        dialog->FileNameField->Text().SetFont(&m_font);
        dialog->SetPosition(20, 20);
        Pump(600);  // no click before counts towards the double click below
        dialog->FileList->RebuildIfDirty();
        // The dialog opens in the folder it remembers for the type, after the first time the Meshes folder.
        if (dialog->CurrentPath.directory != "Meshes\\") {
            const int32_t folder = CListBox::RowOf(dialog->FileList->FindItemByText("Meshes", false));
            ASSERT_GE(folder, 0);
            ClickRow(dialog->FileList, folder, 2);
        }
        ASSERT_EQ(dialog->CurrentPath.directory, "Meshes\\");
        Pump(600);
        dialog->FileList->RebuildIfDirty();
        const char* order[] = {"wall.3DO", "rock.3DO", "arch.3DO"};
        for (int i = 0; i < 3; ++i) {
            // Apart by more than a double-click's time: a double click would confirm the dialog.
            Pump(600);
            ASSERT_EQ(CAssetDialogs::AddFileDialog, dialog) << order[i];
            const int32_t row = CListBox::RowOf(dialog->FileList->FindItemByText(order[i], false));
            ASSERT_GE(row, 0) << order[i];
            // The first click sets the selection and the others add to it with Control, so
            // ChosenNames follows the click order, here the reverse of the alphabet.
            ClickRow(dialog->FileList, row, 1, i == 0 ? nullptr : "Control_L");
        }
        ASSERT_EQ(dialog->ChosenNames, (std::vector<std::string>{"wall.3DO", "rock.3DO", "arch.3DO"}));
        if (confirm) ClickWindow(dialog->OkButton);
        else dialog->onClose(dialog);  // the frame's close button
        EXPECT_EQ(CAssetDialogs::AddFileDialog, nullptr);
    };

    // A closed file dialog creates nothing.
    pickFiles(false);
    EXPECT_EQ(CAssetDialogs::AddPrototypeWindow, nullptr);
    EXPECT_TRUE(meshes().empty());

    // Cancel in the prototype dialog creates nothing.
    pickFiles(true);
    CPropertyWindow* prototype = CAssetDialogs::AddPrototypeWindow;
    ASSERT_NE(prototype, nullptr);
    // Placed at x 20 to 390 and y 10 to 340, within the 480 x 360 requested for the application
    // window, so that its buttons can be clicked.
    prototype->SetPosition(20, 10);
    prototype->SetSize(370, 330);
    Pump();
    // In the prototype window button 0 is Cancel and button 1 is Add.
    ClickWindow(prototype->ActionBar->CustomButtons[0].Button);
    EXPECT_EQ(CAssetDialogs::AddPrototypeWindow, nullptr);
    EXPECT_TRUE(meshes().empty());

    // The scale typed into the prototype; Add makes three assets named after their files, in order.
    pickFiles(true);
    prototype = CAssetDialogs::AddPrototypeWindow;
    ASSERT_NE(prototype, nullptr);
    prototype->SetPosition(20, 10);
    prototype->SetSize(370, 330);
    Pump();
    CEdit* scale = scaleEdit(prototype);
    ASSERT_NE(scale, nullptr);
    scale->Text().SetFont(&m_font);
    replace(scale, "2.5");
    // The typed value is in the prototype as soon as Return is pressed; Add then carries it over
    // to the new assets.
    ASSERT_FLOAT_EQ(static_cast<CMeshAsset*>(CAssetDialogs::AddPrototype)->GetScale(), 2.5f);
    ASSERT_EQ(prototype->ActionBar->CustomButtons[1].Caption, "Add");
    ClickWindow(prototype->ActionBar->CustomButtons[1].Button);
    EXPECT_EQ(CAssetDialogs::AddPrototypeWindow, nullptr);
    const std::vector<CMeshAsset*> made = meshes();
    ASSERT_EQ(made.size(), 3u);
    // File names without folder and extension, in the order they were clicked.
    const char* names[] = {"wall", "rock", "arch"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(made[i]->GetName(), names[i]);
        EXPECT_FLOAT_EQ(made[i]->GetScale(), 2.5f);
        EXPECT_TRUE(made[i]->GetId().empty());
        EXPECT_EQ(made[i]->GetAssetFilename().GetRelativePath(), std::string("Meshes\\") + names[i] + ".3DO");
    }

    // The edit dialog changes the asset and closes with "Ok".
    mesh.EditAsset(made[1]);
    CPropertyWindow* edit = CAssetDialogs::EditWindow;
    ASSERT_NE(edit, nullptr);
    edit->SetPosition(20, 10);
    edit->SetSize(370, 330);
    Pump();
    scale = scaleEdit(edit);
    ASSERT_NE(scale, nullptr);
    scale->Text().SetFont(&m_font);
    replace(scale, "4");
    EXPECT_FLOAT_EQ(made[1]->GetScale(), 4.0f);
    ASSERT_EQ(edit->ActionBar->CustomButtons[0].Caption, "Ok");
    ClickWindow(edit->ActionBar->CustomButtons[0].Button);
    EXPECT_EQ(CAssetDialogs::EditWindow, nullptr);
    // Another asset made from the same prototype keeps its own scale.
    EXPECT_FLOAT_EQ(made[0]->GetScale(), 2.5f);

    packages->UnloadPackageAt(packages->IndexOfPackage(package));
    CFilename::SetDataDirectory(savedData);
}

}  // namespace
}  // namespace brisko::test
