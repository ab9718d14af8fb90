// The program on the editor configuration, on a copy of the built data set under a private X
// server: the editor package builds the workspace with its permanent windows in order and the
// contextual popup with the start-up actions list. The editor's state comes from the test probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "ProgramProcess.h"
#include "XKeys.h"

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

// Pixels whose colour channels differ by more than 8 levels.
int PixelsOff(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return static_cast<int>(std::max(a.size(), b.size()));
    int off = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) > 8) {
                ++off;
                break;
            }
    return off;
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
    // The window's picture once it matches the golden image (at most 1% of the pixels off by more
    // than 8 levels) or, when the golden image is being rewritten, once two pictures in a row agree;
    // the last picture after 60 s otherwise.
    std::vector<uint32_t> SettledPicture(const XWindowInfo& window, const std::string& golden) {
        const std::vector<uint32_t> expected = ReadPng(golden, window.width, window.height);
        const bool rewriting = std::getenv("BRISKO_UPDATE_GOLDEN") != nullptr;
        const int allowed = window.width * window.height / 100;
        std::vector<uint32_t> last, previous;
        int status = 0;
        WaitFor(60, [&] {
            previous = last;
            last = Capture(window);
            return !last.empty() && PixelsOff(last, rewriting ? previous : expected) <= (rewriting ? 0 : allowed);
        }, status);
        return last;
    }
};

// The editor ini's own RunGameOnStartup line keeps the program in edit mode, on the workspace it
// builds from the editor package.
TEST(EditorWorkspaceProcess, TheEditorPackageBuildsTheWorkspaceAndThePopupWithTheStartUpActions) {
    EditorRun run;
    // A window large enough for the workspace's layout, from the stored window placement.
    if (!run.Prepare("brisko_editor_workspace", "1920x1080x24")) GTEST_SKIP() << "Xvfb did not start";
    std::ofstream(run.folder / "settings.ini") << "[HKEY_CURRENT_USER\\Software\\HalvernStudio]\n"
                                               << "\"Left\"=dword:00000000\n\"Top\"=dword:00000000\n"
                                               << "\"Width\"=dword:00000690\n\"Height\"=dword:000003f2\n";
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
