// The program on the editor configuration, on a copy of the built data set under a private X
// server: the editor package builds the workspace with its permanent windows in order and the
// contextual popup with the start-up actions list. The editor's state comes from the test probe.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ProgramProcess.h"

namespace brisko::test {
namespace {

// The value of a probe line ("key=value"), empty when the key is missing.
std::string Value(const std::string& probe, const std::string& key) {
    const std::string start = key + "=";
    size_t at = probe.rfind("\n" + start);
    if (at == std::string::npos) {
        if (probe.compare(0, start.size(), start) != 0) return {};
        at = 0;
    } else {
        ++at;
    }
    const size_t end = probe.find('\n', at);
    return probe.substr(at + start.size(), end == std::string::npos ? std::string::npos : end - at - start.size());
}

bool Point(const std::string& text, int& x, int& y) { return std::sscanf(text.c_str(), "%d,%d", &x, &y) == 2; }

class EditorRun : public ProgramProcess {
public:
    std::string Probe() { return ReadFile(probe); }
    // Waits until the key has the value (or, with `part`, contains it); false when the program
    // ended or 60 s passed.
    bool WaitForValue(const std::string& key, const std::string& value, bool part = false) {
        int status = 0;
        auto matches = [&] {
            const std::string v = Value(Probe(), key);
            return part ? v.find(value) != std::string::npos : v == value;
        };
        return WaitFor(60, matches, status) && matches();
    }
};

// The editor ini's own RunGameOnStartup line keeps the program in edit mode, with the main viewport
// over the workspace it builds from the editor package.
TEST(EditorWorkspaceProcess, TheEditorPackageBuildsTheWorkspaceAndThePopupWithTheStartUpActions) {
    EditorRun run;
    if (!run.Prepare("brisko_editor_workspace")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.Launch({}, {"Config_BriskoEditor.ini"}));
    // The permanent windows in registration order.
    const std::string windows = "CPropertyWindow,CAssetBrowser,CObjectBrowser,CSceneGraphBrowser,CPackageBrowser,"
                                "CBuildingBlockEditor,CRenderPipelineBrowser,";
    ASSERT_TRUE(run.WaitForValue("editor.windows", windows)) << run.Probe();
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(run.display, "Brisko editor", 5000, window));
    // Edit mode, the viewport over the whole client area.
    EXPECT_TRUE(run.WaitForValue("editor.ingame", "0")) << run.Probe();
    EXPECT_EQ(Value(run.Probe(), "editor.viewport"),
              "0,0," + std::to_string(window.width) + "," + std::to_string(window.height));
    EXPECT_EQ(ReadFile(run.errors).find("is missing"), std::string::npos);
    // The popup from the same package lists two commands, a separator, "Create Object" and the
    // five scene-frame classes of the start-up actions list.
    EXPECT_TRUE(run.WaitForValue("editor.popup", "hidden first=4 items=9")) << run.Probe();
    // The scene's frames are where the viewport shows them.
    int x = 0, y = 0;
    EXPECT_TRUE(Point(Value(run.Probe(), "editor.at.Pillar"), x, y)) << run.Probe();
    // Closed as a window manager would (the harness looks for the game's own title).
    ASSERT_TRUE(RequestClose(run.display, window.id));
    int status = -1;
    EXPECT_FALSE(run.WaitFor(30, [] { return false; }, status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace brisko::test
