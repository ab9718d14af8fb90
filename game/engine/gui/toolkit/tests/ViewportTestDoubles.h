/*
 * Turns the calls that a viewport window and a manipulator make on the editor into strings and
 * pairs that a test compares in order. The link hands out its own handler and a reference to its
 * selection, so the window edits the same vector that the test fills and reads. Records pile up
 * until the test clears them. The window, the manipulator and the nodes are held as plain pointers
 * and remain the test's to end.
 */
#pragma once
// Test doubles of the editor side of a viewport window: an event handler and a manipulation
// target that record their calls, and an editor link with a selection, snap steps and
// preferences the test sets.
#include <string>
#include <utility>
#include <vector>

#include "core/CMatrix.h"
#include "toolkit/CManipulator.h"
#include "toolkit/ViewportEditorLink.h"

namespace brisko::test {

class RecordingHandler : public IViewportEventHandler {
public:
    void OnMouseDown(int32_t x, int32_t y, int32_t b, uint32_t) override { Add("down", x, y, b); }
    void OnMouseUp(int32_t x, int32_t y, int32_t b, uint32_t) override { Add("up", x, y, b); }
    void OnKeyDown(uint32_t k, uint32_t) override { Add("key", static_cast<int32_t>(k), 0, 0); }
    void OnKeyRepeat(uint32_t, uint32_t) override {}
    void OnKeyUp(uint32_t, uint32_t) override {}
    std::vector<std::string> calls;

private:
    // Add("down", 5, 5, 0) records "down 5,5 0"; a key fills the unused places with zeros, so key
    // 65 reads "key 65,0 0".
    void Add(const char* what, int32_t a, int32_t b, int32_t c) {
        calls.push_back(std::string(what) + " " + std::to_string(a) + "," + std::to_string(b) + " " + std::to_string(c));
    }
};

class RecordingTarget : public IManipulationHandler {
public:
    void BeginManipulation(int32_t kind) override { calls.push_back("Begin " + std::to_string(kind)); }
    void EndManipulation(int32_t kind, int32_t flag) override {
        calls.push_back("End " + std::to_string(kind) + " " + std::to_string(flag));
    }
    void SetTranslation(const CVector3& t) override {
        // Fractions are cut off and the digits joined without a separator: (0, 0, 0) gives "000",
        // and 0.9 would also read 0.
        calls.push_back("Translation " + std::to_string(int(t.x)) + std::to_string(int(t.y)) + std::to_string(int(t.z)));
    }
    void SetRotation(const CMatrix& m) override { calls.push_back(m == CMatrix::Identity() ? "Rotation identity" : "Rotation"); }
    void SetScale(const CVector3& s) override {
        calls.push_back("Scale " + std::to_string(int(s.x)) + std::to_string(int(s.y)) + std::to_string(int(s.z)));
    }
    std::vector<std::string> calls;
};

class FakeEditorLink : public IViewportEditorLink {
public:
    bool IsInGameMode() override { return gameMode; }
    // Both outputs are written even when the result is false, so hasPreferences alone tells the
    // caller whether they count.
    bool GetPreferences(int32_t& tolerance, bool& menuOnMove) override {
        tolerance = 10;
        menuOnMove = menuOnCameraMove;
        return hasPreferences;
    }
    int32_t GetReadoutSpace() override { return space; }
    void SetReadoutView(int32_t v) override { view = v; }
    int32_t GetReadoutView() override { return view; }
    void SetReadoutTexts(const std::string& x, const std::string& y, const std::string& z) override {
        readout = {x, y, z};
    }
    CViewportWindow* GetMainViewportWindow() override { return mainWindow; }
    bool HasEditionContext() override { return true; }
    std::vector<CSceneNode*>& Selection() override { return selection; }
    const CSnapSteps* GetSnapSteps() override { return &snap; }
    CManipulator* GetManipulator() override { return manipulator; }
    IViewportEventHandler* GetViewportEventHandler() override { return &handler; }
    void SetActionMode(int32_t mode) override { actionMode = mode; }
    // Records the notification and leaves the selection alone; the caller changes that through
    // Selection().
    void OnNodeSelectionChanged(CSceneNode* node, bool selected) override { changes.push_back({node, selected}); }

    bool gameMode = false;
    bool hasPreferences = true;
    bool menuOnCameraMove = false;
    int32_t space = 1;
    int32_t view = 0;
    // Starts at -1 so that a call with mode 0 can be told from no call.
    int32_t actionMode = -1;
    std::vector<std::string> readout;
    CViewportWindow* mainWindow = nullptr;
    std::vector<CSceneNode*> selection;
    CSnapSteps snap;
    CManipulator* manipulator = nullptr;
    RecordingHandler handler;
    std::vector<std::pair<CSceneNode*, bool>> changes;
};

}  // namespace brisko::test
