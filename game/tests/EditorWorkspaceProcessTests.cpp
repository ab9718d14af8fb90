// The program on the editor configuration, on a copy of the built data set under a private X
// server: the editor package builds the workspace with its permanent windows in order and the
// contextual popup with the start-up actions list. The editor's state comes from the test probe.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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
    ASSERT_TRUE(run.WaitForValue("editor.windows", windows)) << run.Probe();
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(run.display, "Brisko editor", 5000, window));
    ASSERT_EQ(window.width, 1680);
    ASSERT_EQ(window.height, 1010);
    // Edit mode on the workspace: the desktop stays the root window and the main viewport, the
    // game's viewport, keeps its place among the workspace's windows.
    EXPECT_TRUE(run.WaitForValue("editor.ingame", "0")) << run.Probe();
    EXPECT_EQ(Value(run.Probe(), "editor.root"), "DesktopWindow");
    EXPECT_EQ(Value(run.Probe(), "editor.viewport"), "10,60,660,510") << run.Probe();
    EXPECT_EQ(Value(run.Probe(), "editor.game.viewport"), "main");
    // The workspace as drawn: the mode toolbar, the viewport, the seven windows and the status panel.
    const std::vector<uint32_t> picture =
        run.SettledPicture(window, std::string(BRISKO_EDITOR_GOLDEN_DIR) + "/EditorWorkspace.png");
    ASSERT_FALSE(picture.empty());
    ExpectMatchesGolden(picture, window.width, window.height, BRISKO_EDITOR_GOLDEN_DIR, "EditorWorkspace", 8, 0.01);
    EXPECT_EQ(ReadFile(run.errors).find("is missing"), std::string::npos);
    // The popup from the same package lists two commands, a separator, "Create Object" and the
    // five scene-frame classes of the start-up actions list.
    EXPECT_TRUE(run.WaitForValue("editor.popup", "hidden first=4 items=9")) << run.Probe();
    // A click on a frame in the viewport selects it, and the scene graph browser selects its row.
    int x = 0, y = 0;
    ASSERT_TRUE(Point(Value(run.Probe(), "editor.at.Pillar"), x, y)) << run.Probe();
    ASSERT_TRUE(MovePointer(run.display, window.id, x, y, true));
    EXPECT_TRUE(run.WaitForValue("editor.selection", "Pillar,")) << run.Probe();
    EXPECT_TRUE(run.WaitForValue("editor.browser.selected", "Pillar", true)) << run.Probe();
    // The secondary button opens the contextual menu at the click, with the same items.
    ASSERT_TRUE(MovePointer(run.display, window.id, x, y, true, 3));
    EXPECT_TRUE(run.WaitForValue("editor.popup", "shown first=4 items=9")) << run.Probe();
    int left = 0, top = 0;
    EXPECT_TRUE(Point(Value(run.Probe(), "editor.popup.rect"), left, top)) << run.Probe();
    EXPECT_NEAR(left, x, 2);
    EXPECT_NEAR(top, y, 2);
    // Closed as a window manager would (the harness looks for the game's own title).
    ASSERT_TRUE(RequestClose(run.display, window.id));
    int status = -1;
    EXPECT_FALSE(run.WaitFor(30, [] { return false; }, status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace brisko::test
