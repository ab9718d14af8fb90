// The program on the editor configuration, on a copy of the built data set under a private X
// server: the workspace opens its permanent windows in order (compared with a reviewed screenshot),
// a real click in the viewport selects a frame and its row in the scene graph browser, and the
// contextual menu opens at a right click and places objects of the actions list - on the grid
// plane, or at the origin when the click sees the sky. The editor's state comes from the test probe.
#include <gtest/gtest.h>

#include <cstdio>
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

TEST(EditorWorkspaceProcess, WorkspaceOpensThenViewportSelectionAndTheContextualMenuWork) {
    EditorRun run;
    if (!run.Prepare("brisko_editor_workspace")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.Launch({}, {"Config_BriskoEditor.ini"}));
    // The permanent windows in registration order; the kinds without a window class are logged.
    const std::string windows = "CPropertyWindow,CObjectBrowser,CSceneGraphBrowser,";
    ASSERT_TRUE(run.WaitForValue("editor.windows", windows)) << run.Probe();
    ASSERT_TRUE(run.WaitForValue("editor.mode", "0")) << run.Probe();
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(run.display, "Brisko editor", 5000, window));
    for (const char* missing : {"CBuildingBlockEditor", "CRenderPipelineBrowser"})
        EXPECT_NE(ReadFile(run.errors).find(std::string(missing) + " is missing"), std::string::npos) << missing;

    // The workspace after the first frames (the frame-rate read-out may differ: 2% of the pixels).
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    std::vector<unsigned> raw;
    ASSERT_TRUE(ReadPixels(run.display, window.id, 0, 0, window.width, window.height, raw));
    std::vector<uint32_t> pixels(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) pixels[i] = 0xFF000000u | raw[i];
    ExpectMatchesGolden(pixels, static_cast<uint32_t>(window.width), static_cast<uint32_t>(window.height),
                        BRISKO_EDITOR_GOLDEN_DIR, "EditorWorkspace", 8, 0.02);

    // A click on the pillar selects it, and its row in the scene graph browser.
    int x = 0, y = 0;
    ASSERT_TRUE(Point(Value(run.Probe(), "editor.at.Pillar"), x, y)) << run.Probe();
    ASSERT_TRUE(PointerButton(run.display, window.id, x, y, 1, true, true));
    ASSERT_TRUE(run.WaitForValue("editor.selection", "Pillar,")) << run.Probe();
    EXPECT_TRUE(run.WaitForValue("editor.browser.selected", "Pillar", true)) << run.Probe();

    // A right click on the floor opens the menu there: two commands, a separator, "Create Object"
    // and the five classes of the start-up list.
    int vl = 0, vt = 0, vr = 0, vb = 0;
    ASSERT_EQ(std::sscanf(Value(run.Probe(), "editor.viewport").c_str(), "%d,%d,%d,%d", &vl, &vt, &vr, &vb), 4);
    int fx = 0, fy = 0;
    ASSERT_TRUE(Point(Value(run.Probe(), "editor.at.Floor"), fx, fy)) << run.Probe();
    const int clickX = fx + 40, clickY = fy + 20;
    ASSERT_TRUE(PointerButton(run.display, window.id, clickX, clickY, 3, true, true));
    ASSERT_TRUE(run.WaitForValue("editor.popup", "shown first=4 items=9")) << run.Probe();
    int ml = 0, mt = 0, mr = 0, mb = 0;
    ASSERT_EQ(std::sscanf(Value(run.Probe(), "editor.popup.rect").c_str(), "%d,%d,%d,%d", &ml, &mt, &mr, &mb), 4);
    EXPECT_EQ(ml, clickX);
    EXPECT_EQ(mt, clickY);
    // The first class entry ("Frame", row 4 of 9): a new frame on the floor's plane, selected.
    const int rowY = mt + (mb - mt) * 9 / 18;
    ASSERT_TRUE(PointerButton(run.display, window.id, (ml + mr) / 2, rowY, 1, true, true));
    ASSERT_TRUE(run.WaitForValue("editor.selection", "CSceneFrame,")) << run.Probe();
    EXPECT_TRUE(run.WaitForValue("editor.popup", "hidden", true)) << run.Probe();
    float px = 0, py = 1, pz = 0;
    ASSERT_EQ(std::sscanf(Value(run.Probe(), "editor.selected.position").c_str(), "%f,%f,%f", &px, &py, &pz), 3);
    EXPECT_NEAR(py, 0.0f, 0.01f) << "on the grid plane";

    // The top of the viewport sees the sky: the new frame goes to the origin.
    ASSERT_TRUE(PointerButton(run.display, window.id, (vl + vr) / 2, vt + 3, 3, true, true));
    ASSERT_TRUE(run.WaitForValue("editor.popup", "shown", true)) << run.Probe();
    ASSERT_EQ(std::sscanf(Value(run.Probe(), "editor.popup.rect").c_str(), "%d,%d,%d,%d", &ml, &mt, &mr, &mb), 4);
    ASSERT_TRUE(PointerButton(run.display, window.id, (ml + mr) / 2, mt + (mb - mt) * 9 / 18, 1, true, true));
    ASSERT_TRUE(run.WaitForValue("editor.selected.position", "0.00,0.00,0.00")) << run.Probe();

    run.Close();
    EXPECT_TRUE(run.exitedCleanly) << run.log;
    EXPECT_EQ(run.exitCode, 0) << run.log;
}

}  // namespace
}  // namespace brisko::test
