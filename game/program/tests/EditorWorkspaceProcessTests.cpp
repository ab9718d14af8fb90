// The program on the editor configuration, on a copy of the built data set under a private X
// server: the editor package builds the workspace with its permanent windows in order and the
// contextual popup with the start-up actions list; its browsers and modes are driven with XTest.
// The editor's state comes from the test probe.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "EditorProcess.h"

namespace brisko::test {
namespace {

// The editor ini's own RunGameOnStartup line keeps the program in edit mode, on the workspace it
// builds from the editor package.
TEST(EditorWorkspaceProcess, TheEditorPackageBuildsTheWorkspaceAndThePopupWithTheStartUpActions) {
    EditorRun run;
    // A window large enough for the workspace's layout, from the stored window placement.
    if (!run.Prepare("brisko_editor_workspace", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
    run.PlaceWindowForTheWorkspace();
    ASSERT_TRUE(run.Launch({}, {"Config_BriskoEditor.ini"}));
    // The permanent windows in registration order.
    const std::string windows = "CPropertyWindow,CAssetBrowser,CObjectBrowser,CSceneGraphBrowser,CPackageBrowser,"
                                "CBuildingBlockEditor,CRenderPipelineBrowser,";
    ASSERT_TRUE(run.WaitForValue("editor.windows", windows)) << run.Report();
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(run.display, "Brisko editor", ScaledMs(5000), window));
    ASSERT_EQ(window.width, 1680);
    ASSERT_EQ(window.height, 1010);
    // Edit mode on the workspace: the desktop stays the root window and the main viewport, the
    // game's viewport, keeps its place among the workspace's windows.
    EXPECT_TRUE(run.WaitForValue("editor.ingame", "0")) << run.Report();
    EXPECT_EQ(Value(run.Probe(), "editor.root"), "DesktopWindow");
    EXPECT_EQ(Value(run.Probe(), "editor.viewport"), "10,60,660,510") << run.Report();
    EXPECT_EQ(Value(run.Probe(), "editor.game.viewport"), "main");
    // The workspace as drawn: the mode toolbar, the viewport, the seven windows and the status panel.
    const std::vector<uint32_t> picture =
        run.SettledPicture(window, std::string(BRISKO_EDITOR_GOLDEN_DIR) + "/EditorWorkspace.png");
    ASSERT_FALSE(picture.empty());
    ExpectMatchesGolden(picture, window.width, window.height, BRISKO_EDITOR_GOLDEN_DIR, "EditorWorkspace", 8, 0.01);
    EXPECT_EQ(ReadFile(run.errors).find("is missing"), std::string::npos);
    // The popup from the same package lists two commands, a separator, "Create Object" and the
    // five scene-frame classes of the start-up actions list.
    EXPECT_TRUE(run.WaitForValue("editor.popup", "hidden first=4 items=9")) << run.Report();
    // A click on a frame in the viewport selects it, and the scene graph browser selects its row.
    int x = 0, y = 0;
    ASSERT_TRUE(Point(Value(run.Probe(), "editor.at.Pillar"), x, y)) << run.Report();
    ASSERT_TRUE(MovePointer(run.display, window.id, x, y, true));
    EXPECT_TRUE(run.WaitForValue("editor.selection", "Pillar,")) << run.Report();
    EXPECT_TRUE(run.WaitForValue("editor.browser.selected", "Pillar", true)) << run.Report();
    // The secondary button opens the contextual menu at the click, with the same items.
    ASSERT_TRUE(MovePointer(run.display, window.id, x, y, true, 3));
    EXPECT_TRUE(run.WaitForValue("editor.popup", "shown first=4 items=9")) << run.Report();
    int left = 0, top = 0;
    EXPECT_TRUE(Point(Value(run.Probe(), "editor.popup.rect"), left, top)) << run.Report();
    EXPECT_NEAR(left, x, 2);
    EXPECT_NEAR(top, y, 2);
    // Closed as a window manager would (the harness looks for the game's own title).
    ASSERT_TRUE(RequestClose(run.display, window.id));
    int status = -1;
    EXPECT_FALSE(run.WaitFor(30, [] { return false; }, status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// At the editor configuration's default window (800 x 600, no stored placement) the workspace's
// panels lie over the middle of the main viewport: the scene's objects show in the part they leave
// free, and a click on each selects it.
TEST(EditorWorkspaceProcess, AtTheDefaultWindowTheSceneShowsBesideThePanelsAndEachObjectIsClicked) {
    EditorRun run;
    if (!run.Prepare("brisko_editor_default_window")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.StartEditor()) << run.Report();
    ASSERT_EQ(run.mainWindow.width, 800);
    ASSERT_EQ(run.mainWindow.height, 600);
    const std::vector<std::string> objects{"Floor", "Block", "BlockChild", "Pillar", "Light"};
    // Each object's place inside the viewport's client area, with no window over it.
    auto inSight = [&](const std::string& p) {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (std::sscanf(Value(p, "editor.viewport.client").c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4)
            return false;
        for (const std::string& object : objects) {
            const std::string at = Value(p, "editor.at." + object);
            int x = 0, y = 0;
            if (!Point(at, x, y) || x < left || x >= right || y < top || y >= bottom || at.find(" shown") == std::string::npos)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(run.WaitForProbe(inSight, 60)) << run.Report();
    for (const std::string& object : objects) {
        SCOPED_TRACE(object);
        ASSERT_TRUE(run.ClickAt("editor.at." + object)) << run.Report();
        EXPECT_TRUE(run.WaitForValue("editor.selection", object + ",", false, 30)) << run.Report();
    }
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// The object browser lists the live objects of the chosen class and of the classes derived from
// it; Select selects the current row's frame, Copy puts its object on the clipboard and Create
// adds an object of the chosen class to the current package and to the list.
TEST(EditorWorkspaceProcess, TheObjectBrowserListsDerivedClassesAndSelectsCopiesAndCreates) {
    EditorRun run;
    if (!run.Prepare("brisko_editor_objects", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
    run.PlaceWindowForTheWorkspace();
    ASSERT_TRUE(run.StartEditor()) << run.Report();
    // The class typed in the chooser (its case ignored) and taken with Enter.
    ASSERT_TRUE(run.ClickAt("editor.objects.chooser")) << run.Report();
    ASSERT_TRUE(run.Type("csceneframe"));
    ASSERT_TRUE(run.Key("Return"));
    ASSERT_TRUE(run.WaitForValue("editor.objects.class", "CSceneFrame")) << run.Report();
    const std::string listed = Value(run.Probe(), "editor.objects");
    for (const char* object : {"CFreeObject:Floor", "CFreeObject:Block", "CFreeObject:BlockChild",
                               "CFreeObject:Pillar", "CSceneLight:Light"})
        EXPECT_NE((";" + listed).find(";" + std::string(object) + ";"), std::string::npos)
            << object << " in " << listed;
    // Select: the frame and its scene graph row.
    ASSERT_TRUE(run.ClickAt("editor.objects.row.Block")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.objects", ";CFreeObject:Block current;", true)) << run.Report();
    ASSERT_TRUE(run.ClickAt("editor.objects.button.Select")) << run.Report();
    EXPECT_TRUE(run.WaitForValue("editor.selection", "Block,")) << run.Report();
    EXPECT_TRUE(run.WaitForValue("editor.browser.selected", "Block", true)) << run.Report();
    // Copy: the object itself on the clipboard.
    ASSERT_TRUE(run.ClickAt("editor.objects.button.Copy")) << run.Report();
    EXPECT_TRUE(run.WaitForValue("editor.clipboard", "CFreeObject:Block")) << run.Report();
    // Create: a frame of the chosen class, last in the list and in the current package.
    ASSERT_TRUE(run.MakePackageCurrent("EditorScene")) << run.Report();
    const int rows = CountEntries(Value(run.Probe(), "editor.objects"));
    const int objects = CountEntries(Value(run.Probe(), "editor.package.objects"));
    ASSERT_TRUE(run.ClickAt("editor.objects.button.Create")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.package.objects", ";CSceneFrame:", true)) << run.Report();
    const std::string after = Value(run.Probe(), "editor.objects");
    EXPECT_EQ(CountEntries(after), rows + 1) << after;
    EXPECT_NE(after.rfind(";CSceneFrame:"), std::string::npos) << after;
    EXPECT_EQ(after.find(";", after.rfind(";CSceneFrame:") + 1), after.size() - 1) << "the new row last: " << after;
    EXPECT_EQ(CountEntries(Value(run.Probe(), "editor.package.objects")), objects + 1) << run.Report();
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

// Drags in link mode from the frame `child` to the frame `parent` where they show: the press
// selects the child, the move starts the link drag and the release ends it. The button is
// released on failure too.
bool LinkDrag(EditorRun& run, const std::string& child, const std::string& parent) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const std::string probe = run.Probe();
    if (!Point(Value(probe, "editor.at." + child), x0, y0) || !Point(Value(probe, "editor.at." + parent), x1, y1))
        return false;
    if (!MovePointer(run.display, run.mainWindow.id, x0, y0, false) || !run.SeesPointerAt(x0, y0)) return false;
    const bool dragged = SetButton(run.display, 1, true) && run.WaitForValue("editor.selection", child + ",") &&
                         MovePointer(run.display, run.mainWindow.id, x1, y1, false) && run.SeesPointerAt(x1, y1) &&
                         run.WaitForValue("editor.input", " dragging=1", true);
    return SetButton(run.display, 1, false) && dragged && run.WaitForValue("editor.input", " dragging=0", true);
}

// Link mode: a frame dragged onto another becomes its child where it stood in the world; a drag
// that would make a frame the child of its own child links nothing.
TEST(EditorWorkspaceProcess, LinkingToAParentKeepsTheWorldPlaceAndRefusesACycle) {
    EditorRun run;
    if (!run.Prepare("brisko_editor_link", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
    run.PlaceWindowForTheWorkspace();
    ASSERT_TRUE(run.StartEditor()) << run.Report();
    const std::string root = Value(run.Probe(), "editor.frame.Block");
    ASSERT_EQ(root.substr(root.find('@')), "@-1.50,0.50,0.00") << run.Report();
    ASSERT_EQ(Value(run.Probe(), "editor.frame.Pillar"), root.substr(0, root.find('@')) + "@1.50,1.00,0.00");
    ASSERT_TRUE(run.ClickAt("editor.mode.button.Link")) << run.Report();
    ASSERT_TRUE(run.WaitForValue("editor.mode", "4")) << run.Report();
    // The pillar under the block, where it stood.
    ASSERT_TRUE(LinkDrag(run, "Pillar", "Block")) << run.Report();
    EXPECT_TRUE(run.WaitForValue("editor.frame.Pillar", "Block@1.50,1.00,0.00")) << run.Report();
    EXPECT_TRUE(run.WaitForValue("editor.packages", "EditorScene modified marked;", true)) << run.Report();
    // The block onto the pillar, now its child: refused, both stay as they were.
    ASSERT_TRUE(LinkDrag(run, "Block", "Pillar")) << run.Report();
    EXPECT_EQ(Value(run.Probe(), "editor.frame.Block"), root) << run.Report();
    EXPECT_EQ(Value(run.Probe(), "editor.frame.Pillar"), "Block@1.50,1.00,0.00") << run.Report();
    // The block's own child onto the pillar: linked, where it stood.
    const std::string child = Value(run.Probe(), "editor.frame.BlockChild");
    ASSERT_EQ(child, "Block@-1.50,1.75,0.00") << run.Report();
    ASSERT_TRUE(LinkDrag(run, "BlockChild", "Pillar")) << run.Report();
    EXPECT_TRUE(run.WaitForValue("editor.frame.BlockChild", "Pillar@-1.50,1.75,0.00")) << run.Report();
    EXPECT_TRUE(run.CloseEditor()) << run.Waits() << ReadFile(run.errors);
}

}  // namespace
}  // namespace brisko::test
