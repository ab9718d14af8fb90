// The property window under a private X server: XTest clicks and keys through the application
// window and the real toolkit edit the inspected objects.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "brisko_shell_testing/InputTestWindow.h"
#include "BuildPaths.h"
#include "brisko_editor_properties_testing/SampleClasses.h"
#include "platform_window_testing/XServer.h"
#include "shell/CApplicationWindow.h"
#include "app/CCursor.h"
#include "shell/EngineSingletons.h"
#include "shell/ShellServices.h"
#include "core/CPackageManager.h"
#include "core/ClassRegistration.h"
#include "editorbrowsers/CClipboard.h"
#include "editorbrowsers/CFileDialog.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/EditorServices.h"
#include "editorproperties/CPropertyActionBar.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyCompoundUI.h"
#include "editorproperties/CPropertyObjectUI.h"
#include "editorproperties/CPropertyScrollView.h"
#include "toolkit/CScrollBar.h"
#include "editorproperties/CPropertySimpleUI.h"
#include "editorproperties/CPropertyValueColorUI.h"
#include "editorproperties/CPropertyWindow.h"
#include "editorproperties/PropertyClasses.h"
#include "editortools/CPopupMenu.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneLight.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/GuiServices.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {
namespace {

// Builds a complete editor window for each test. Faked X events go to the application window, Pump
// carries them through the toolkit into the property window, and the tests then look at the
// inspected object or at the text on screen. Since input takes some frames to arrive, results are
// awaited with PumpUntil and not read straight after a click. CEditionContext holds the selection
// that the window shows.
class PropertyWindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_input.UseTemporarySettings("brisko-property-input"));
        // The classes are registered before anything is created, since the window manager is
        // created by its class name further down.
        RegisterCoreClasses();
        RegisterRenderClasses();
        RegisterSceneClasses();
        RegisterToolkitClasses();
        RegisterEditorCoreClasses();
        static const ClassInfoGetter table[] = {&CClipboard::GetClassInfo, &CInspectedSample::GetClassInfo,
                                                &CInspectedSampleChild::GetClassInfo};
        // The count must equal the number of entries in the table above; a class added there needs
        // a higher number here.
        RegisterClassTable(table, 3);
        RegisterEditorPropertyClasses();
        InstallGuiServices();
        ASSERT_TRUE(m_input.Open("Properties", {40, 10, 480, 900}));
        // Drawing goes to a recording device with a small back buffer of its own. The X window
        // supplies the input and the client area, so these 64 pixels have no bearing on where
        // clicks land.
        gfx::D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        m_device = std::make_unique<gfx::RecordingDevice>(pp);
        // The device is installed before the renderer, the draw primitives and the shared window
        // resources are initialized.
        SetD3DDevice(m_device.get());
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        m_draw->Initialize();
        m_shared = CWindowShared::Get();
        ASSERT_EQ(m_shared->Initialize(), kOk) << m_shared->GetLastError();
        manager = static_cast<CWindowManager*>(CreateAndInitializeSingleton("CWindowManager"));
        ASSERT_NE(manager, nullptr);
        m_cursor = static_cast<CCursor*>(CCursor::CreateInstance());
        m_cursor->Initialize();
        manager->SetMouseCursor(m_cursor);
        // The root has the size of the client area, so a toolkit position is also a client
        // position. The click helpers rely on this when they turn a control's rectangle into a
        // screen point.
        const win::Rect client = m_window->WindowHandle->ClientRect();
        root = static_cast<CWindow*>(CWindow::CreateInstance());
        root->SetSize(client.Width(), client.Height());
        root->Initialize();
        manager->SetRootWindow(root);
        context = static_cast<CEditionContext*>(CEditionContext::CreateInstance());
        window = static_cast<CPropertyWindow*>(CPropertyWindow::CreateInstance());
        window->SetSize(430, 880);
        ASSERT_EQ(window->Initialize(), kOk);
        // The context is given before the first Select, which changes the context's list and then
        // tells the window to read it.
        window->EditionContext = context;
        root->AddChild(window, false);
        window->SetPosition(0, 0);
        // Position and size are set again once the window has a parent, and the docked children
        // are laid out afterwards, so their rectangles are right before a test clicks on them.
        window->SetSize(430, 880);
        window->LayoutDockedChildren();
        // Brings the window to the front so that pointer events reach it and not another window.
        // The longer first Pump gives the server time to deliver the events that follow from
        // opening.
        m_input.Raise();
        Pump(150);
    }
    void TearDown() override {
        // Takes things down roughly against the order of SetUp: first the selection and the window
        // that shows the objects, then the objects, then the toolkit and the renderer.
        context->Selection().clear();
        window->Uninitialize();
        // Later objects go first. A reference may have become empty during the test, so each one
        // is checked before use.
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
            if (CBaseClass* o = it->Get()) o->Uninitialize();
        m_objects.clear();
        context->Uninitialize();
        root->Uninitialize();
        m_cursor->Uninitialize();
        ReleaseSingleton("CWindowManager");
        m_shared->Uninitialize();
        m_draw->Uninitialize();
        m_renderer->Uninitialize();
        CPackageManager::DestroyInstance();
        // Takes back the global pointer while the device still exists; m_device itself is
        // destroyed with the fixture, after TearDown.
        SetD3DDevice(nullptr);
        m_input.Close();
        GetShellServices() = ShellServices{};
        // The clipboard can outlive a test, and a vector or object left in it would be there for
        // the next one to paste.
        if (CClipboard* clipboard = CClipboard::Instance()) clipboard->Empty();
    }
    // Names the object before initializing it and keeps a reference, so that TearDown can close
    // it. Objects that a test obtains in another way have to be added to m_objects by the test.
    template <typename T = CInspectedSample>
    T* Make(const std::string& name) {
        auto* o = static_cast<T*>(T::CreateInstance());
        o->SetName(name);
        o->Initialize();
        m_objects.emplace_back(o);
        return o;
    }
    void Select(std::initializer_list<CSceneNode*> nodes) {
        // Changing the list does not tell the window by itself, so the notification is sent by
        // hand, and a Pump lets the new rows settle before they are looked up.
        context->Selection().assign(nodes.begin(), nodes.end());
        window->OnEditionSelectionChanged();
        Pump();
    }
    // Labels and Editors run in parallel, so the index of the label is the index of its editor.
    // Null means either that no row has this name or that its editor is of another type. After
    // another selection the editor should be looked up again, since the rows then belong to other
    // objects.
    template <typename T>
    T* Editor(const std::string& name) {
        CPropertyScrollView* list = window->List;
        for (size_t i = 0; i < list->Labels.size(); ++i)
            if (list->Labels[i]->Text().GetText() == name) return dynamic_cast<T*>(list->Editors[i]);
        return nullptr;
    }
    // Null means that the list has no such row at present; tests use this to see whether a
    // property is hidden.
    CPropertyLabel* LabelOf(const std::string& name) {
        for (CPropertyLabel* l : window->List->Labels)
            if (l->Text().GetText() == name) return l;
        return nullptr;
    }
    // One round of the application: X events are collected for the given time, handed to the
    // toolkit, and then the list is updated as for a frame of 16 ms. A key or click has no effect
    // on the controls until this has run.
    void Pump(int ms = 60) {
        m_input.Dispatch(ms);
        m_window->UpdateInput(0.0f);
        window->List->Update(0.016f);
    }
    // A failed ASSERT leaves this helper but not the test, which then usually fails at its next
    // wait.
    void Key(const char* keysym, bool down) { ASSERT_TRUE(m_input.FakeKey(keysym, down)); }
    void Tap(const char* keysym) {
        Key(keysym, true);
        Key(keysym, false);
        Pump(30);
    }
    // The modifier gets a Pump of its own before the key and is released after it, so the toolkit
    // sees it held when the key arrives.
    void Chord(const char* modifier, const char* keysym) {
        Key(modifier, true);
        Pump(30);
        Tap(keysym);
        Key(modifier, false);
        Pump(30);
    }
    // Types text on the server's US keymap: capitals, "#" and ":" with Shift held.
    void TypeText(const std::string& text) {
        for (char c : text) {
            const bool shifted = std::isupper(static_cast<unsigned char>(c)) || c == '#' || c == ':';
            // X wants key names and not characters, and a shifted character is named by its
            // unshifted key: "R:1" is sent as Shift+r, Shift+semicolon, 1. Letters and digits name
            // themselves. Another punctuation mark needs an entry here, and one above if it takes
            // Shift.
            std::string keysym = c == '.' ? "period" : c == '-' ? "minus" : c == ' ' ? "space" : c == '#' ? "3"
                               : c == ':' ? "semicolon" : std::string(1, static_cast<char>(std::tolower(c)));
            if (shifted) Chord("Shift_L", keysym.c_str());
            else Tap(keysym.c_str());
        }
    }
    // Pumps frames until the probe holds or about ten seconds have passed.
    bool PumpUntil(const std::function<bool()>& probe) {
        // 200 rounds of 50 ms make the ten seconds. The probe runs before each Pump, so a
        // condition that already holds costs no time.
        for (int i = 0; i < 200; ++i) {
            if (probe()) return true;
            Pump(50);
        }
        // Looks once more, because the last Pump may be the one that brought the result.
        return probe();
    }
    // A double click in the middle of a list row.
    void DoubleClickRow(CListBox* list, int32_t row) {
        // Rows that are still waiting to be rebuilt would give an old first visible row, and the
        // click would land on the wrong entry.
        list->RebuildIfDirty();
        CIntRect c;
        list->GetClientRect(c);
        // Rows are counted from the first visible one. With a client top of 100, rows 20 high and
        // row 2 first, row 5 is clicked at 100 + 3 * 20 + 10 = 170. A row outside the view is not
        // scrolled into it.
        const win::Point p = m_window->WindowHandle->ClientToScreen(
            {c.left + 30, c.top + (row - list->firstVisibleRow) * list->rowHeight + list->rowHeight / 2});
        // Waits out the whole double-click time first, so an earlier click cannot pair with the
        // first of these two.
        Pump(kDoubleClickMs);
        ASSERT_TRUE(win::test::FakeMotion(m_native, p.x, p.y));
        Pump(30);
        // Both clicks are sent without a Pump between them, which keeps them well inside the
        // double-click time.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(win::test::FakeButton(m_native, 1, true));
            ASSERT_TRUE(win::test::FakeButton(m_native, 1, false));
        }
        // Remembered so that a following ClickAt nearby waits and is not counted as a further
        // click of this series.
        m_lastClick = p;
        m_lastClickTicks = SDL_GetTicks();
        Pump(60);
    }
    // A click in the middle of a list row.
    void ClickRow(CListBox* list, int32_t row) {
        list->RebuildIfDirty();
        CIntRect c;
        list->GetClientRect(c);
        ClickAt(c.left + 30, c.top + (row - list->firstVisibleRow) * list->rowHeight + list->rowHeight / 2);
    }
    void Click(CWindow* w) {
        // Rows below the list's view are scrolled into it first, as a user would.
        for (CWindow* p = w->GetParent(); p; p = p->GetParent())
            if (p == window->List->area) {
                // The rectangle is used for scrolling here and read again below, after the Pump,
                // since scrolling moves the control. Controls outside the list, such as the action
                // bar's buttons, have no such parent and are clicked where they are.
                window->List->EnsureVisible(w->GetAbsoluteRect());
                Pump(30);
                break;
            }
        const CIntRect& r = w->GetAbsoluteRect();
        ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // A click at a point of the client area. A click soon after another one nearby would reach
    // the toolkit as a double click, so the double-click time is waited out first.
    void ClickAt(int32_t x, int32_t y) {
        const win::Point p = m_window->WindowHandle->ClientToScreen({x, y});
        const bool near = std::abs(p.x - m_lastClick.x) <= kDoubleClickRadius && std::abs(p.y - m_lastClick.y) <= kDoubleClickRadius;
        // The ticks are unsigned, so the difference stays right even when the counter wraps round.
        const Uint32 since = SDL_GetTicks() - m_lastClickTicks;
        // Waits for just the rest of the time: after a click 200 ms ago and within 40 pixels, 400
        // ms are pumped. With no earlier click, or one further away, there is no wait.
        if (m_lastClickTicks != 0 && near && since < kDoubleClickMs) Pump(static_cast<int>(kDoubleClickMs - since));
        ASSERT_TRUE(win::test::FakeMotion(m_native, p.x, p.y));
        // The pointer's move is handled before the button goes down, so the control below it
        // already knows of the pointer when the press arrives.
        Pump(30);
        ASSERT_TRUE(win::test::FakeButton(m_native, 1, true));
        Pump(30);
        ASSERT_TRUE(win::test::FakeButton(m_native, 1, false));
        m_lastClick = p;
        m_lastClickTicks = SDL_GetTicks();
        Pump(30);
    }
    // Clicks into a text box, clears it and types the text.
    void Replace(CEdit* edit, const std::string& text) {
        // The click gives the box the focus but may put the caret in the middle, so End moves it
        // behind the last character and one BackSpace per character then empties the box. The new
        // text is not confirmed here: the caller sends Return to apply it or Escape to drop it.
        Click(edit);
        Tap("End");
        for (size_t i = edit->Text().GetText().size(); i > 0; --i) Tap("BackSpace");
        TypeText(text);
    }

    // Generous bounds of the X server's double click (SDL: 500 ms, 32 pixels).
    static constexpr Uint32 kDoubleClickMs = 600;
    static constexpr int kDoubleClickRadius = 40;
    win::Point m_lastClick{};
    // Zero means that no click has been made yet.
    Uint32 m_lastClickTicks = 0;
    InputTestWindow m_input;
    // This and the next two are references into m_input, so m_input has to be declared before
    // them. They follow what Open stores there, which is why they can be bound before a window
    // exists.
    std::unique_ptr<CApplicationWindow>& m_window = m_input.window;
    SDL_Window*& m_native = m_input.native;
    const std::filesystem::path& m_dir = m_input.folder;
    std::unique_ptr<gfx::RecordingDevice> m_device;
    CRenderer* m_renderer = nullptr;
    CDrawPrimitives* m_draw = nullptr;
    CWindowShared* m_shared = nullptr;
    CWindowManager* manager = nullptr;
    CCursor* m_cursor = nullptr;
    CWindow* root = nullptr;
    CEditionContext* context = nullptr;
    CPropertyWindow* window = nullptr;
    // Kept in order of creation; TearDown walks it backwards.
    std::vector<CObjectRef> m_objects;
};

TEST_F(PropertyWindowInput, TypingTabbingAndTogglingThroughTheToolkit) {
    CInspectedSample* a = Make("A");
    Select({a});
    auto* count = Editor<CPropertyValueTextUI>("Count");
    ASSERT_NE(count, nullptr);
    Replace(count->edit, "42");
    Tap("Return");
    // The value reaches the object some frames after the key press, so it is awaited; a plain
    // comparison here could run too early.
    EXPECT_TRUE(PumpUntil([&] { return a->count == 42; }));
    // Escape brings the value back.
    Replace(count->edit, "7");
    Tap("Escape");
    EXPECT_TRUE(PumpUntil([&] { return count->edit->Text().GetText() == "42"; })) << count->edit->Text().GetText();
    // The text came back above; this makes sure that the typed 7 did not reach the object either.
    EXPECT_EQ(a->count, 42);
    // Tab moves to the next row's box, Shift+Tab back.
    auto* speed = Editor<CPropertyValueSliderUI>("Speed");
    // The focus must be in the count's box for Tab to have a known starting point, as Escape came
    // last.
    Click(count->edit);
    Tap("Tab");
    EXPECT_TRUE(PumpUntil([&] { return manager->GetFocusWindow() == speed->edit; }));
    Chord("Shift_L", "Tab");
    EXPECT_TRUE(PumpUntil([&] { return manager->GetFocusWindow() == count->edit; }));
    Replace(speed->edit, "2.5");
    Tap("Return");
    EXPECT_TRUE(PumpUntil([&] { return a->speed == 2.5f; })) << a->speed;
    auto* label = Editor<CPropertyValueTextUI>("Label");
    Replace(label->edit, "abc");
    Tap("Return");
    EXPECT_TRUE(PumpUntil([&] { return a->label == "abc"; })) << a->label;
    auto* offset = Editor<CPropertyValueVector3UI>("Offset");
    Replace(offset->boxes[1], "3");
    Tap("Return");
    EXPECT_TRUE(PumpUntil([&] { return a->offset.y == 3.0f; })) << a->offset.y;
    auto* flag = Editor<CPropertyValueBoolUI>("Flag");
    Click(flag->check);
    EXPECT_TRUE(PumpUntil([&] { return a->flag; }));
    Click(flag->check);
    EXPECT_TRUE(PumpUntil([&] { return !a->flag; }));
    auto* placement = Editor<CPropertyValueMatrixUI>("Placement");
    // Cell 12 is row 3, column 0, as 3 * 4 + 0 = 12, which is the element read below.
    Replace(placement->cells[12], "5");
    Tap("Return");
    EXPECT_TRUE(PumpUntil([&] { return a->placement.m[3][0] == 5.0f; })) << a->placement.m[3][0];

    // Ctrl+C on the vector's label copies it; Delete on the label resets the value.
    Click(LabelOf("Offset"));
    Chord("Control_L", "c");
    // Waits for the kind to change before the vector is compared, as the copy happens in a later
    // frame than the key press.
    EXPECT_TRUE(PumpUntil([&] { return CClipboard::GetInstance()->kind == CClipboard::kVector; }));
    EXPECT_EQ(CClipboard::GetInstance()->vector, a->offset);
    // The label still has the focus from the click, so the key goes to the label and resets the
    // complete vector, not a character in a box.
    Tap("Delete");
    EXPECT_TRUE(PumpUntil([&] { return a->offset == CVector3(); }));
}

TEST_F(PropertyWindowInput, EnumsArraysAndSeveralObjects) {
    CInspectedSample* a = Make("A");
    CInspectedSample* b = Make("B");
    Select({a});
    // The mood's list: open it and choose the third name; the hidden row appears.
    auto* mood = Editor<CPropertyValueEnumUI>("Mood");
    ASSERT_NE(mood, nullptr);
    // The row must be missing at first, or finding it after the choice would prove nothing.
    EXPECT_EQ(LabelOf("Secret"), nullptr);
    Click(mood->list->dropButton);
    ASSERT_TRUE(PumpUntil([&] { return mood->list->dropList->IsVisible(); }));
    const CIntRect& r = mood->list->dropList->GetAbsoluteRect();
    const int32_t rowHeight = mood->list->dropList->rowHeight;
    // Aims at the middle of the third row, one pixel further down for the edge of the list: with
    // rows 16 high that is 32 + 8 + 1 = 41 pixels below the top.
    ClickAt(r.left + 20, r.top + rowHeight * 2 + rowHeight / 2 + 1);
    EXPECT_TRUE(PumpUntil([&] { return a->mood == SAMPLE_MOOD_Angry; }));
    EXPECT_NE(LabelOf("Secret"), nullptr);

    // Open the colour array and add, insert and remove through the action bar's buttons.
    Click(Editor<CPropertyValueArrayUI>("Colors")->openButton);
    ASSERT_TRUE(PumpUntil([&] { return window->ActionBar->Mode == CPropertyActionBar::kArray; }));
    Click(window->ActionBar->AddButton);
    Click(window->ActionBar->AddButton);
    // Waits for the rows as well as the data, because the next step clicks the first label and
    // needs it to be there.
    EXPECT_TRUE(PumpUntil([&] { return a->ColorCount() == 2 && window->List->Labels.size() == 2; }));
    // Selecting a row gives the insert and remove buttons an element to work on.
    Click(window->List->Labels[0]);
    Click(window->ActionBar->InsertButton);
    EXPECT_TRUE(PumpUntil([&] { return a->ColorCount() == 3; }));
    Click(window->ActionBar->RemoveButton);
    EXPECT_TRUE(PumpUntil([&] { return a->ColorCount() == 2; }));
    Click(window->ActionBar->ClearButton);
    EXPECT_TRUE(PumpUntil([&] { return a->ColorCount() == 0; }));
    // Back from the array to the object; the list must show the sample again before the selection
    // changes.
    Click(window->BrowseBar->PreviousButton);
    EXPECT_TRUE(PumpUntil([&] { return window->List->GetObject() == a; }));

    // Two objects: differing components read as undefined; a typed one keeps the others.
    a->offset = CVector3(1, 2, 3);
    b->offset = CVector3(4, 2, 6);
    Select({a, b});
    // Looked up anew, because the list now shows both objects.
    auto* offset = Editor<CPropertyValueVector3UI>("Offset");
    EXPECT_EQ(offset->boxes[0]->Text().GetText(), kUndefinedText);
    EXPECT_EQ(offset->boxes[1]->Text().GetText(), "2");
    Replace(offset->boxes[1], "9");
    Tap("Return");
    EXPECT_TRUE(PumpUntil([&] { return a->offset.y == 9.0f && b->offset.y == 9.0f; }));
    // The x values 1 and 4 and the z values 3 and 6 were undefined in the boxes and must survive:
    // just y was typed, so just y may be written to the two objects.
    EXPECT_EQ(a->offset, CVector3(1, 9, 3));
    EXPECT_EQ(b->offset, CVector3(4, 9, 6));
    EXPECT_EQ(window->ActionBar->SelectionLabel->Text().GetText(), "Item count : 2 (CInspectedSample)");
}

TEST_F(PropertyWindowInput, ColourTextPointerMenusAndLabelPaste) {
    CInspectedSample* a = Make("A");
    CInspectedSample* b = Make("B");
    CInspectedSample* door = Make("Door");
    Select({a});
    // Colour text with shifted characters, read on Enter; Escape brings the colour back.
    auto* tint = Editor<CPropertyValueColorUI>("Tint");
    ASSERT_NE(tint, nullptr);
    // The hex pairs are FF = 255, 80 = 128 and 00 = 0. No alpha is typed, and the text shown
    // afterwards gives it as 255.
    Replace(tint->edit, "#FF8000");
    Tap("Return");
    ASSERT_TRUE(PumpUntil([&] { return a->tint.r == 1.0f; }));
    // 128 / 255 has no exact float form, so it is compared with a small tolerance; 1 and 0 are
    // exact and are compared directly.
    EXPECT_NEAR(a->tint.g, 128 / 255.0f, 1e-5f);
    EXPECT_EQ(a->tint.b, 0.0f);
    EXPECT_EQ(tint->edit->Text().GetText(), "R:255 G:128 B:0 A:255");
    Replace(tint->edit, "R:10 G:20 B:30");
    Tap("Escape");
    EXPECT_TRUE(PumpUntil([&] { return tint->edit->Text().GetText() == "R:255 G:128 B:0 A:255"; }))
        << tint->edit->Text().GetText();
    EXPECT_NEAR(a->tint.g, 128 / 255.0f, 1e-5f);
    Replace(tint->edit, "R:10 G:20 B:30 A:128");
    Tap("Return");
    // Red serves as the signal that the text has been applied; the other components are checked
    // once it has arrived.
    ASSERT_TRUE(PumpUntil([&] { return std::fabs(a->tint.r - 10 / 255.0f) < 1e-5f; }));
    EXPECT_NEAR(a->tint.g, 20 / 255.0f, 1e-5f);
    EXPECT_NEAR(a->tint.b, 30 / 255.0f, 1e-5f);
    EXPECT_NEAR(a->tint.a, 128 / 255.0f, 1e-5f);

    // The pointer menu: a new object of a derived class, then an existing one found by name.
    auto* link = Editor<CPropertyValuePtrUI>("Link");
    ASSERT_NE(link, nullptr);
    Click(link->menuButton);
    ASSERT_TRUE(PumpUntil([&] { return link->rootMenu->IsShown(); }));
    ASSERT_EQ(link->rootMenu->GetList()->GetItemText(0), "New object");
    ClickRow(link->rootMenu->GetList(), 0);
    ASSERT_TRUE(PumpUntil([&] { return link->classMenu->IsShown(); }));
    // The class menu lists the base class first and its derived class indented below it, so row 1
    // is the child. The text is checked before the click so that a changed order fails here and
    // not later with a wrong object.
    ASSERT_EQ(link->classMenu->GetList()->GetItemText(1), "  CInspectedSampleChild");
    ClickRow(link->classMenu->GetList(), 1);
    ASSERT_TRUE(PumpUntil([&] { return a->GetLink() != nullptr; }));
    // The menu created this object, not Make, so it is added by hand for TearDown to close.
    m_objects.emplace_back(a->GetLink());
    EXPECT_EQ(a->GetLink()->GetClassName(), "CInspectedSampleChild");
    // Both menus must be gone before the menu button is clicked again, or the next click could
    // meet an open menu.
    EXPECT_TRUE(PumpUntil([&] { return !link->rootMenu->IsShown() && !link->classMenu->IsShown(); }));

    Click(link->menuButton);
    ASSERT_TRUE(PumpUntil([&] { return link->rootMenu->IsShown(); }));
    ASSERT_EQ(link->rootMenu->GetList()->GetItemText(1), "Find object");
    ClickRow(link->rootMenu->GetList(), 1);
    ASSERT_TRUE(PumpUntil([&] { return link->findMenu->IsShown(); }));
    // The find list has the same order as findItems, so the index of the door is also the row to
    // click. It is searched for because other objects are listed too.
    int32_t doorRow = -1;
    for (size_t i = 0; i < link->findItems.Count(); ++i)
        if (link->findItems[i] == door) doorRow = static_cast<int32_t>(i);
    ASSERT_GE(doorRow, 0);
    ClickRow(link->findMenu->GetList(), doorRow);
    ASSERT_TRUE(PumpUntil([&] { return a->GetLink() == door; }));
    EXPECT_TRUE(PumpUntil([&] { return link->text->Text().GetText() == "CInspectedSample:Door"; }));

    // Ctrl+C on A's labels, Ctrl+V on B's: a vector and an object reference; Delete clears.
    a->offset = CVector3(1, 2, 3);
    Click(LabelOf("Offset"));
    Chord("Control_L", "c");
    ASSERT_TRUE(PumpUntil([&] { return CClipboard::GetInstance()->kind == CClipboard::kVector; }));
    // The copied vector has to outlast a change of selection, which is what makes pasting from one
    // object to another possible.
    Select({b});
    Click(LabelOf("Offset"));
    Chord("Control_L", "v");
    EXPECT_TRUE(PumpUntil([&] { return b->offset == CVector3(1, 2, 3); }));
    Select({a});
    Click(LabelOf("Link"));
    Chord("Control_L", "c");
    // The clipboard still holds the vector from before, so waiting for the kind to become an
    // object shows that the new copy has arrived.
    ASSERT_TRUE(PumpUntil([&] { return CClipboard::GetInstance()->kind == CClipboard::kObject; }));
    Select({b});
    Click(LabelOf("Link"));
    Chord("Control_L", "v");
    EXPECT_TRUE(PumpUntil([&] { return b->GetLink() == door; }));
    Tap("Delete");
    EXPECT_TRUE(PumpUntil([&] { return b->GetLink() == nullptr; }));
    // Clearing B's reference must leave A's alone, even though B's was pasted from it.
    EXPECT_EQ(a->GetLink(), door);
}

TEST_F(PropertyWindowInput, AFileChosenThroughTheBrowseButton) {
    // A small data folder of the test's own, with one file in one subfolder, so that the dialog's
    // rows are known. The content of the file plays no part.
    std::filesystem::create_directories(m_dir / "data" / "Textures");
    std::ofstream(m_dir / "data" / "Textures" / "Wall.png") << "x";
    CFilename::SetDataDirectory((m_dir / "data").string() + "/");
    CInspectedSample* a = Make("A");
    Select({a});
    auto* file = Editor<CPropertyValueFilenameUI>("File");
    ASSERT_NE(file, nullptr);
    Click(file->browseButton);
    ASSERT_TRUE(PumpUntil([&] { return file->fileDialog != nullptr && file->fileDialog->IsVisible(); }));
    CFileDialog* dialog = file->fileDialog;
    // Searches afresh at each call, since the rows change when a folder is opened. It gives -1 for
    // a missing text, which the waits use as "not there yet".
    auto rowOf = [&](const std::string& text) {
        for (int32_t r = 0; r < dialog->FileList->RowCount(); ++r)
            if (dialog->FileList->GetItemText(r) == text) return r;
        return -1;
    };
    ASSERT_GE(rowOf("Textures"), 0);
    DoubleClickRow(dialog->FileList, rowOf("Textures"));
    // The first double click opens the folder; the file's row must have appeared before it can be
    // clicked.
    ASSERT_TRUE(PumpUntil([&] { return rowOf("Wall.png") >= 0; }));
    DoubleClickRow(dialog->FileList, rowOf("Wall.png"));
    // The file name becomes relative once the choice has been applied, which serves as the signal
    // here. The path is then given from the data folder, with a backslash, and not as a full path.
    ASSERT_TRUE(PumpUntil([&] { return a->file.IsRelative(); }));
    EXPECT_EQ(a->file.GetRelativePath(), "Textures\\Wall.png");
    EXPECT_EQ(file->fileDialog, nullptr);
    // A dialog left on the modal stack would go on holding back input from the property window.
    EXPECT_TRUE(manager->GetModalStack().empty());
    CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
}

TEST_F(PropertyWindowInput, TwoFramesShowUndefinedComponentsAndKeepTheOthers) {
    auto* f1 = Make<CSceneFrame>("F1");
    auto* f2 = Make<CSceneFrame>("F2");
    CMatrix m1 = CMatrix::Identity(), m2 = CMatrix::Identity();
    // Row 3 is shown in cells 12 to 14. The first and third elements differ between the frames, 1
    // and 4, 3 and 6, while the second is 2 in both, so one row has both shared and differing
    // cells.
    m1.m[3][0] = 1;
    m1.m[3][1] = 2;
    m1.m[3][2] = 3;
    m2.m[3][0] = 4;
    m2.m[3][1] = 2;
    m2.m[3][2] = 6;
    f1->SetLocalMatrix(m1);
    f2->SetLocalMatrix(m2);
    f1->SetScale(CVector3(1, 1, 1));
    f2->SetScale(CVector3(2, 1, 1));
    Select({f1, f2});
    auto* local = Editor<CPropertyValueMatrixUI>("LocalMatrix");
    ASSERT_NE(local, nullptr);
    // Matrix cells are narrow: a differing one shows "#".
    EXPECT_EQ(local->cells[12]->Text().GetText(), "#");
    EXPECT_EQ(local->cells[13]->Text().GetText(), "2");
    EXPECT_EQ(local->cells[14]->Text().GetText(), "#");
    Replace(local->cells[13], "9");
    Tap("Return");
    ASSERT_TRUE(PumpUntil([&] { return f1->GetLocalMatrix().m[3][1] == 9.0f && f2->GetLocalMatrix().m[3][1] == 9.0f; }));
    // The expected matrices are the ones set at the start with just this element changed, so
    // comparing them whole also covers the cells that were not typed into.
    m1.m[3][1] = 9;
    m2.m[3][1] = 9;
    EXPECT_EQ(f1->GetLocalMatrix(), m1);
    EXPECT_EQ(f2->GetLocalMatrix(), m2);
    // After the edit the differing cell must still read as undefined: the refresh may not fill in
    // one frame's value for both.
    EXPECT_EQ(local->cells[12]->Text().GetText(), "#");
    EXPECT_EQ(local->cells[13]->Text().GetText(), "9");

    auto* scale = Editor<CPropertyValueVector3UI>("Scale");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->boxes[0]->Text().GetText(), kUndefinedText);
    EXPECT_EQ(scale->boxes[2]->Text().GetText(), "1");
    Replace(scale->boxes[2], "3");
    Tap("Return");
    ASSERT_TRUE(PumpUntil([&] { return f1->GetScale().z == 3.0f && f2->GetScale().z == 3.0f; }));
    // The x scales 1 and 2 stay apart, although the row was edited for both frames together.
    EXPECT_EQ(f1->GetScale(), CVector3(1, 1, 3));
    EXPECT_EQ(f2->GetScale(), CVector3(2, 1, 3));
    EXPECT_EQ(window->ActionBar->SelectionLabel->Text().GetText(), "Item count : 2 (CSceneFrame)");
}

TEST_F(PropertyWindowInput, ALightsTypeRebuildsItsRowsKeepingTheScroll) {
    auto* light = Make<CSceneLight>("Light");
    Select({light});
    ASSERT_NE(LabelOf("Type"), nullptr);
    // Remembers the state at the start instead of assuming a default type; the test then waits for
    // the row to appear or to vanish, whichever is the change.
    const bool coneShown = LabelOf("ConeAngle") != nullptr;
    window->List->area->SetScroll(0, -30);
    auto* type = Editor<CPropertyValueEnumUI>("Type");
    ASSERT_NE(type, nullptr);
    // Another type chosen with the mouse in the opened list.
    const int32_t other = type->list->GetSelection() == 0 ? 1 : 0;
    Click(type->list->dropButton);
    ASSERT_TRUE(PumpUntil([&] { return type->list->dropList->IsVisible(); }));
    // Read after the click and not taken as -30, because Click may itself scroll the list to bring
    // the button into view. Scroll values are zero or negative.
    const int32_t scrolled = window->List->area->scrollY;
    ASSERT_LT(scrolled, 0);
    const CIntRect& r = type->list->dropList->GetAbsoluteRect();
    const int32_t rowHeight = type->list->dropList->rowHeight;
    // Same aim as for any opened list: the middle of the wanted row, here 0 or 1, and a pixel more
    // for the edge.
    ClickAt(r.left + 20, r.top + rowHeight * other + rowHeight / 2 + 1);
    ASSERT_TRUE(PumpUntil([&] { return (LabelOf("ConeAngle") != nullptr) != coneShown; }));
    EXPECT_EQ(window->List->area->scrollY, scrolled);
}

TEST_F(PropertyWindowInput, AWheelScrolledRowTakesTheClickAndARebuildKeepsTheBar) {
    auto* light = Make<CSceneLight>("Light");
    // Makes the window so low that the light's rows do not fit, which the ASSERT below confirms
    // before any scrolling is tried.
    window->SetSize(430, 260);
    Select({light});
    CPropertyLabel* last = window->List->Labels.back();
    const CIntRect& view = window->List->area->GetAbsoluteRect();
    ASSERT_GT(last->GetAbsoluteRect().top, view.bottom) << "the list must be taller than its view";
    // The wheel scrolls the focused control's list: take the first row, then wheel until the last shows.
    Click(window->List->Labels.front());
    const win::Point over = m_window->WindowHandle->ClientToScreen({(view.left + view.right) / 2, view.top + 10});
    ASSERT_TRUE(win::test::FakeMotion(m_native, over.x, over.y));
    Pump(30);
    // Button 5 is one notch of the wheel downwards in X. The loop ends as soon as the last row is
    // completely in view, or after 40 notches, so a wheel without effect fails the check below and
    // does not hang the test.
    for (int i = 0; i < 40 && last->GetAbsoluteRect().bottom > view.bottom; ++i) {
        ASSERT_TRUE(win::test::FakeButton(m_native, 5, true));
        ASSERT_TRUE(win::test::FakeButton(m_native, 5, false));
        Pump(30);
    }
    ASSERT_LE(last->GetAbsoluteRect().bottom, view.bottom);
    const int32_t scrolled = window->List->area->scrollY;
    ASSERT_LT(scrolled, 0);
    // A click at the last row's place on screen selects that row and no other.
    const CIntRect& r = last->GetAbsoluteRect();
    // Uses the label's position after scrolling. Had the rows moved on screen but not for hit
    // testing, another row would be selected here.
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(window->List->SelectedRow, static_cast<int32_t>(window->List->Labels.size()) - 1);
    // A rebuild keeps the scroll and the bar shows the same place.
    window->List->Rebuild(true);
    EXPECT_EQ(window->List->area->scrollY, scrolled);
    // The bar counts the other way round: a list scrolled to -120 shows 120 on its bar.
    EXPECT_EQ(window->List->verticalScrollBar->value, -scrolled);
    // A rebuild to a shorter list clamps the kept scroll: no empty space below the last row.
    window->List->RowFilter.BindFunction([](CPropertyInfo* p) { return p->GetName() != "Type" && p->GetName() != "Name"; });
    window->List->Rebuild(true);
    const CIntRect& shown = window->List->area->GetAbsoluteRect();
    // The rows that are left fit into the view, so the highest allowed scroll is 0 and the kept
    // value must be drawn back to it.
    EXPECT_EQ(window->List->area->scrollY, 0);
    EXPECT_EQ(window->List->verticalScrollBar->value, 0);
    ASSERT_FALSE(window->List->Labels.empty());
    // With the scroll at 0 the first row may not begin above the view. The label and the view are
    // read again here, after the rebuild, instead of using the references from before.
    EXPECT_GE(window->List->Labels.front()->GetAbsoluteRect().top, shown.top);
}

}  // namespace
}  // namespace brisko::test
