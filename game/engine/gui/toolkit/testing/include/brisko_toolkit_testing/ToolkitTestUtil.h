/*
 * Lets a test build a small window tree and feed it mouse input without a real window or font. The
 * fixture brings up the manager and a 640 by 480 root, NewWindow adds initialised windows and
 * remembers them, and Move, Press and Release send input through the manager's dispatch. Recording
 * windows write what they receive into the fixture's one log, so a test can compare the order
 * across several windows. Teardown runs backwards: windows first, then the manager, the mouse and
 * the clipboard.
 */
#pragma once
// Shared pieces of the toolkit tests: a font whose characters all have one width, and a fixture
// with the window manager, the platform mouse and a root window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CPlatformMouse.h"
#include "core/ClassRegistration.h"
#include "platform/window/Clipboard.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/ITextFont.h"
#include "toolkit/CBitmapFrame.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {

// Every printable character (32 to 126) is `width` pixels wide; lines are `height` high.
class FixedWidthFont final : public ITextFont {
public:
    explicit FixedWidthFont(int32_t width = 6, int32_t height = 10) : m_width(width), m_height(height) {}
    // Control characters and bytes from 127 up have no width, so a newline adds nothing to a
    // measured line.
    int32_t Advance(uint8_t c) const override { return c >= 32 && c < 127 ? m_width : 0; }
    int32_t LineHeight() const override { return m_height; }
    // Nothing is rendered: the text and its position are kept in `drawn` for a test to read, while
    // colour, clip rectangle and flag are dropped.
    void DrawString(const std::string& text, int32_t x, int32_t y, const CColor&, const CIntRect&, bool) override {
        drawn.push_back({text, x, y});
    }
    void EndBatch() override {}

    struct Piece {
        std::string text;
        int32_t x, y;
    };
    std::vector<Piece> drawn;

private:
    int32_t m_width;
    int32_t m_height;
};

// Records the notifications a window receives, in order.
class RecordingWindow : public CWindow {
public:
    // The log is borrowed and must outlive the window; with null the window records nothing.
    explicit RecordingWindow(std::vector<std::string>* log) : m_log(log) {}
    void OnSetFocus() override { Add("SetFocus"); }
    void OnKillFocus() override { Add("KillFocus"); }
    void OnFocusChainEnter() override { Add("ChainEnter"); }
    void OnFocusChainLeave() override { Add("ChainLeave"); }
    void OnMouseDown(int32_t x, int32_t y, int32_t b, uint32_t) override {
        Add("Down " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(b));
    }
    void OnMouseUp(int32_t x, int32_t y, int32_t, uint32_t) override {
        Add("Up " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnMouseMove(int32_t x, int32_t y, uint32_t) override {
        Add("Move " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnMouseEnter() override { Add("Enter"); }
    void OnMouseLeave() override { Add("Leave"); }
    void OnMouseWheel(int32_t steps, uint32_t) override { Add("Wheel " + std::to_string(steps)); }
    void OnMove(int32_t x, int32_t y) override { Add("OnMove " + std::to_string(x) + "," + std::to_string(y)); }
    void OnKeyDown(uint32_t key, uint32_t) override { Add("Key " + std::to_string(key)); }

private:
    // The window's name goes in front so that several windows can share a log: a press at 5,6 with
    // button 0 on a window named "a" becomes "a:Down 5,6 0".
    void Add(const std::string& what) {
        if (m_log) m_log->push_back(GetName() + ":" + what);
    }
    std::vector<std::string>* m_log;
};

// The shared window frames with the skin's part sizes and no texture: enough for the titled
// frame's geometry. Release with ReleaseTitleFrameGeometry.
inline CWindowShared* InstallTitleFrameGeometry() {
    CWindowShared* shared = CWindowShared::Get();
    for (CBitmapFrame** frame : {&shared->windowActive, &shared->windowInactive}) {
        *frame = static_cast<CBitmapFrame*>(CBitmapFrame::CreateInstance());
        // A row holds the part index, then left, top, right and bottom of its cut: part 0 is 7
        // wide and 18 high. Index 4 has no row, so that part is not set here.
        const int32_t rects[][5] = {{0, 0, 0, 7, 18},  {1, 11, 0, 12, 18}, {2, 35, 0, 42, 18}, {3, 0, 18, 7, 19},
                                    {5, 35, 18, 42, 19}, {6, 0, 19, 7, 25}, {7, 7, 19, 8, 25},  {8, 28, 19, 42, 25}};
        for (const auto& r : rects) (*frame)->SetPart(r[0], CSkinPart::Cut(nullptr, 128, 32, r[1], r[2], r[3], r[4]));
    }
    // Docked and active share one frame object, which is why the release uninitialises two frames
    // and not three.
    shared->windowDocked = shared->windowActive;
    return shared;
}

inline void ReleaseTitleFrameGeometry(CWindowShared* shared) {
    shared->windowActive->Uninitialize();
    shared->windowInactive->Uninitialize();
    // The pointers are cleared before the shared object is uninitialised, so it no longer holds
    // frames that are already gone.
    shared->windowActive = shared->windowInactive = shared->windowDocked = nullptr;
    shared->Uninitialize();
}

class ToolkitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterToolkitClasses();
        SetToolkitClipboard(&clipboard);
        manager = CWindowManager::Get();
        // A failure here leaves SetUp at once, with `root` still null.
        ASSERT_EQ(manager->Initialize(), 0);
        root = NewWindow<CWindow>("root", 0, 0, 640, 480);
        manager->SetRootWindow(root);
    }
    void TearDown() override {
        // A parent has to exist before its child is created, so going backwards takes children
        // down before their parents and the root last.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) (*it)->Uninitialize();
        owned.clear();
        manager->Uninitialize();
        if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->Uninitialize();
        // The clipboard is a member of this fixture, so the toolkit must drop its pointer before
        // the fixture dies.
        SetToolkitClipboard(nullptr);
    }

    // A window created through its constructor, sized, placed and initialised; torn down by the fixture.
    template <typename T, typename... Args>
    T* NewWindow(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h, CWindow* parent = nullptr,
                 Args&&... args) {
        T* window = new T(std::forward<Args>(args)...);
        // The object comes from plain new, so it is entered in the registry by hand.
        CObjectRegistry::Get()->AddLiveObject(window);
        window->SetName(name);
        window->SetSize(w, h);
        window->SetPosition(x, y);
        // Name, size, position and parent are all in place before Initialize runs.
        if (parent) parent->AddChild(window, false);
        window->Initialize();
        owned.push_back(window);
        return window;
    }
    RecordingWindow* NewRecording(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h,
                                  CWindow* parent) {
        return NewWindow<RecordingWindow>(name, x, y, w, h, parent, &log);
    }
    // Tears a window down now (it leaves the fixture's list).
    void Destroy(CWindow* window) {
        // Leaving the list first keeps TearDown from uninitialising the window a second time.
        owned.erase(std::remove(owned.begin(), owned.end(), window), owned.end());
        window->Uninitialize();
    }
    // What the shell does for every mouse message: dispatch, then place the platform mouse.
    void Move(int32_t x, int32_t y, uint32_t flags = 0) {
        // Handlers run while the platform mouse still holds the previous position; Press and
        // Release keep the same order.
        manager->DispatchMouseMove(x, y, flags);
        CPlatformMouse::Get()->SetPosition(x, y);
    }
    void Press(int32_t x, int32_t y) {
        manager->DispatchMouseDown(x, y, 0, MOUSE_FLAG_LeftButton);
        CPlatformMouse::Get()->SetPosition(x, y);
    }
    void Release(int32_t x, int32_t y) {
        manager->DispatchMouseUp(x, y, 0, 0);
        CPlatformMouse::Get()->SetPosition(x, y);
    }

    win::MemoryClipboard clipboard;
    CWindowManager* manager = nullptr;
    CWindow* root = nullptr;
    std::vector<CWindow*> owned;
    std::vector<std::string> log;
};

}  // namespace brisko::test
