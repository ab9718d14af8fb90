// A dialog drawn on the software rasteriser with the data set's skins and fonts: titled frame,
// buttons in each state, label, edit boxes with a selection and with the caret, scroll bar and
// borders, compared with a reviewed golden image; border lines checked at their coordinates. The
// same for a colour popup (ring, fields, alpha slider), a vertical slider and a tree list box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BuildPaths.h"
#include "brisko_render_testing/GoldenImage.h"
#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/CPackageManager.h"
#include "core/ClassRegistration.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/TextureFile.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "scene/SceneClasses.h"
#include "toolkit/CButton.h"
#include "toolkit/CColorPopup.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CListBox.h"
#include "toolkit/CScrollBar.h"
#include "toolkit/CSlider.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {
namespace {

// Back buffer, root windows, read-back and golden comparison all use this one size, so changing it
// means new golden images.
constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 220;

// Copies the back buffer into a system memory surface, which the CPU can lock, and returns it as
// tightly packed rows from the top down.
std::vector<uint32_t> ReadBack(gfx::Device& device) {
    gfx::Ref<gfx::Surface> back, copy;
    device.GetBackBuffer(back.put());
    device.CreateOffscreenPlainSurface(kWidth, kHeight, back->Format(), gfx::D3DPOOL_SYSTEMMEM, copy.put());
    device.GetRenderTargetData(back.get(), copy.get());
    gfx::D3DLOCKED_RECT lr{};
    copy->LockRect(&lr, nullptr, 0);
    std::vector<uint32_t> pixels(kWidth * kHeight);
    // Rows are copied one at a time because the surface's pitch may be larger than the 320 x 4 =
    // 1280 bytes of a packed row.
    for (uint32_t y = 0; y < kHeight; ++y)
        std::memcpy(&pixels[y * kWidth], static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, kWidth * 4);
    copy->UnlockRect();
    // Alpha is forced to opaque so that comparisons depend on colour alone; Packed builds its
    // values the same way.
    for (uint32_t& p : pixels) p |= 0xFF000000u;
    return pixels;
}

class DialogPixelTest : public ::testing::Test {
protected:
    // The order matters: classes are registered before instances are created, and the device is
    // published before the renderer, primitives and shared skins that draw with it. A failed
    // assertion leaves SetUp early, with the later pointers still null.
    void SetUp() override {
        RegisterCoreClasses();
        RegisterRenderClasses();
        RegisterSceneClasses();
        RegisterToolkitClasses();
        std::string error;
        auto context = gfx::CreateHeadlessContext(&error);
        ASSERT_TRUE(context) << error;
        gfx::D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
        m_device = gfx::GlDevice::Create(std::move(context), pp, &error);
        ASSERT_TRUE(m_device) << error;
        // This hands out a raw pointer while the fixture keeps ownership, so TearDown has to clear
        // it.
        SetD3DDevice(m_device.get());
        // Set before the shared window data is initialised, as its skins and fonts are found from
        // here.
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_renderer->UpdateBaseViewport(kWidth, kHeight);
        m_draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        ASSERT_EQ(m_draw->Initialize(), 0);
        m_shared = CWindowShared::Get();
        ASSERT_EQ(m_shared->Initialize(), kOk) << m_shared->GetLastError();
        // As the application does once the device exists: fonts get their vertex buffers.
        ASSERT_EQ(CBaseClass::CreateAllDeviceObjects(false), kOk);
        m_manager = CWindowManager::Get();
        m_manager->Initialize();
    }
    // Undoes SetUp in reverse. The null checks cover a SetUp that stopped halfway. The device
    // itself goes later, with the fixture's members, so it still exists while the others release
    // what they made on it.
    void TearDown() override {
        // Children are made after their parents, so going backwards takes them down first.
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) (*it)->Uninitialize();
        if (m_manager) m_manager->Uninitialize();
        CBaseClass::ReleaseAllDeviceObjects(false);
        if (m_shared) m_shared->Uninitialize();
        if (m_draw) m_draw->Uninitialize();
        if (m_renderer) m_renderer->Uninitialize();
        CPackageManager::DestroyInstance();
        CFileSystem::DestroyInstance();
        SetD3DDevice(nullptr);
    }
    template <typename T>
    T* Make(CWindow* parent, int32_t x, int32_t y, int32_t w, int32_t h, T* window = nullptr) {
        // A caller may pass in its own instance when a field has to be set before Initialize;
        // otherwise one is created here. Either way the fixture takes it down.
        if (!window) window = static_cast<T*>(T::CreateInstance());
        window->SetSize(w, h);
        window->SetPosition(x, y);
        if (parent) parent->AddChild(window, false);
        window->Initialize();
        m_windows.push_back(window);
        return window;
    }
    CButton* Button(CWindow* parent, int32_t x, int32_t y, const char* text) {
        auto* b = Make<CButton>(parent, x, y, 56, 20);
        b->ApplyStyle(m_shared->pushButton);
        b->SetText(text);
        return b;
    }

    // The dialog of the golden image.
    CWindow* BuildDialog() {
        // States are forced through fields instead of input, so the picture does not depend on a
        // pointer or on timing.
        CWindow* root = Make<CWindow>(nullptr, 0, 0, kWidth, kHeight);
        root->SetBackgroundColor(m_shared->editorGrey);
        m_manager->SetRootWindow(root);
        CWindow* dialog = Make<CWindow>(root, 8, 6, 300, 206);
        dialog->SetDecoratorType(DECORATOR_TitleFrame);
        dialog->SetBackgroundColor(m_shared->dialogBackground);
        dialog->SetText("Dialog");

        Button(dialog, 4, 4, "Normal");
        Button(dialog, 64, 4, "Hover")->hovered = true;
        CButton* down = Button(dialog, 124, 4, "Down");
        // Both flags together give the look of a button held under the pointer.
        down->down = true;
        down->hovered = true;
        Button(dialog, 184, 4, "Off")->SetEnabled(false);
        auto* check = Make<CButton>(dialog, 246, 8, 13, 13);
        check->ApplyStyle(m_shared->checkBox);
        check->down = true;

        auto* label = Make<CLabel>(dialog, 4, 30, 80, 16);
        label->SetText("Name:");
        label->Text().textColor = m_shared->controlText;
        CEdit* selected = Make<CEdit>(dialog, 60, 28, 150, 20);
        selected->SetText("selected text");
        selected->Text().SetSelection(0, 8);
        CEdit* caret = Make<CEdit>(dialog, 60, 52, 150, 20);
        caret->SetText("caret");
        m_manager->SetFocusWindow(caret);
        // The caret is placed after the focus change, so that nothing focusing does to the
        // selection can show in the picture.
        caret->Text().SetSelection(3, 3);
        // Both edits show their state as when focused.
        selected->SetInFocusChain(true);

        auto* bar = Make<CScrollBar>(dialog, 262, 28, 18, 150);
        bar->maximum = 100;
        bar->page = 10;
        bar->position = 45;
        bar->value = 45;
        // The range and position were written directly, so the thumb is marked as out of date.
        bar->thumbStale = true;

        // Relies on the border types being consecutive numbers from SunkenThin to RaisedThick.
        // Boxes are 40 wide at steps of 44, so the first two start at 4 and 48 with a gap of 4
        // between them.
        for (int32_t type = DECORATOR_SunkenThin; type <= DECORATOR_RaisedThick; ++type) {
            CWindow* box = Make<CWindow>(dialog, 4 + (type - DECORATOR_SunkenThin) * 44, 84, 40, 30);
            box->SetBackgroundColor(m_shared->panelBackground);
            box->SetDecoratorType(type);
            // Kept so that the border test can find each box's rectangle and type again.
            m_boxes.push_back(box);
        }
        return root;
    }

    // The controls of the second golden image.
    CWindow* BuildControls() {
        CWindow* root = Make<CWindow>(nullptr, 0, 0, kWidth, kHeight);
        root->SetBackgroundColor(m_shared->editorGrey);
        m_manager->SetRootWindow(root);
        m_popup = Make<CColorPopup>(root, 4, 4, 223, 124);
        m_popup->SetColor(CColor(0.2f, 0.6f, 0.9f, 0.5f));
        m_slider = Make<CSlider>(root, 8, 134, 16, 80);
        m_slider->SetValue(30);
        // The horizontal slider is created by hand because its orientation has to be set before
        // Make initialises it.
        auto* across = static_cast<CSlider*>(CSlider::CreateInstance());
        across->orientation = 0;
        Make<CSlider>(root, 40, 140, 180, 16, across)->SetValue(70);
        auto* list = Make<CListBox>(root, 230, 4, 86, 160);
        list->multiSelect = true;
        list->showCheckMarks = true;
        // The last argument is the parent, null for a top-level item. The tree has Scene with Cam,
        // Light and Mesh, Part beneath Mesh, then a separator, and Group with Child.
        CListBoxItem* scene = list->AddItem(-1, "Scene", 0, nullptr, nullptr);
        list->AddItem(-1, "Cam", 0, nullptr, scene);
        CListBoxItem* light = list->AddItem(-1, "Light", 0, nullptr, scene);
        light->checked = true;
        CListBoxItem* mesh = list->AddItem(-1, "Mesh", 0, nullptr, scene);
        list->AddItem(-1, "Part", 0, nullptr, mesh)->checked = true;
        list->AddItem(-1, "", 0, nullptr, nullptr)->separator = true;
        CListBoxItem* group = list->AddItem(-1, "Group", 0, nullptr, nullptr);
        list->AddItem(-1, "Child", 0, nullptr, group);
        // Child is added and then folded away, so the image also covers a closed group.
        list->Collapse(group);
        // Rows are rebuilt from the items before one is selected by its row number, which would
        // otherwise refer to a stale list.
        list->RebuildIfDirty();
        list->SelectRow(2, false);
        m_list = list;
        return root;
    }

    std::vector<uint32_t> Draw(CWindow* root) {
        // Starts from opaque black and the farthest depth, so nothing of an earlier Draw on the
        // same device remains.
        m_device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        m_device->BeginScene();
        root->Render();
        m_device->EndScene();
        return ReadBack(*m_device);
    }

    // The device is owned here, while the pointers below are borrowed or released through
    // Uninitialize.
    std::unique_ptr<gfx::GlDevice> m_device;
    CRenderer* m_renderer = nullptr;
    CDrawPrimitives* m_draw = nullptr;
    CWindowShared* m_shared = nullptr;
    CWindowManager* m_manager = nullptr;
    std::vector<CWindow*> m_windows;
    std::vector<CWindow*> m_boxes;
    CColorPopup* m_popup = nullptr;
    CSlider* m_slider = nullptr;
    CListBox* m_list = nullptr;
};

// Packs a colour in the back buffer's order, alpha on top and blue lowest, for comparison with
// read-back pixels. Components are expected in 0 to 1 and round to the nearest step: 0.5 becomes
// 127.5 + 0.5 = 128. The colour's own alpha is ignored.
uint32_t Packed(const CColor& c) {
    auto byte = [](float v) { return static_cast<uint32_t>(v * 255.0f + 0.5f); };
    return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

TEST_F(DialogPixelTest, MatchesTheReviewedGolden) {
    const std::vector<uint32_t> pixels = Draw(BuildDialog());
    ExpectMatchesGolden(pixels, kWidth, kHeight, BRISKO_TOOLKIT_GOLDEN_DIR, "Dialog");
}

TEST_F(DialogPixelTest, ControlsMatchTheReviewedGolden) {
    const std::vector<uint32_t> pixels = Draw(BuildControls());
    ExpectMatchesGolden(pixels, kWidth, kHeight, BRISKO_TOOLKIT_GOLDEN_DIR, "Controls");
}

TEST_F(DialogPixelTest, BorderLinesLieAtTheirCoordinates) {
    const std::vector<uint32_t> pixels = Draw(BuildDialog());
    auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * kWidth + x]; };
    const uint32_t light = Packed(m_shared->borderLight), dark = Packed(m_shared->borderDark);
    const uint32_t lightThick = Packed(m_shared->borderLightThick), darkThick = Packed(m_shared->borderDarkThick);
    for (CWindow* box : m_boxes) {
        const CIntRect r = box->GetAbsoluteRect();
        const bool raised = box->GetDecoratorType() == DECORATOR_RaisedThin || box->GetDecoratorType() == DECORATOR_RaisedThick;
        // Relies on the thick types being numbered after the thin ones.
        const bool thick = box->GetDecoratorType() >= DECORATOR_SunkenThick;
        // A raised box has the light line first and the dark one second; a sunken box swaps them.
        // Thick boxes take their outer lines from the thick pair of colours.
        const uint32_t first = thick ? (raised ? lightThick : darkThick) : (raised ? light : dark);
        const uint32_t second = thick ? (raised ? darkThick : lightThick) : (raised ? dark : light);
        // Samples are taken at mid-edge, away from the corners where the two lines meet.
        const int32_t mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
        SCOPED_TRACE(box->GetDecoratorType());
        // The first line runs down the left edge and along the top, the second up the right
        // edge and along the bottom.
        EXPECT_EQ(at(r.left, my), first);
        EXPECT_EQ(at(mx, r.top), first);
        // Right and bottom lie just outside the box: one 40 wide starting at x has its last column
        // at x + 39.
        EXPECT_EQ(at(r.right - 1, my), second);
        EXPECT_EQ(at(mx, r.bottom - 1), second);
        if (thick) {
            // The inner line of a thick border uses the thin pair, in the same light and dark
            // order as the outer one.
            EXPECT_EQ(at(r.left + 1, my), raised ? light : dark);
            EXPECT_EQ(at(mx, r.top + 1), raised ? light : dark);
            EXPECT_EQ(at(r.right - 2, my), raised ? dark : light);
            EXPECT_EQ(at(mx, r.bottom - 2), raised ? dark : light);
        }
        // The first pixel after the lines must already be background, so a border that is drawn
        // too wide fails here.
        const int32_t inset = thick ? 2 : 1;
        EXPECT_EQ(at(r.left + inset, my), Packed(m_shared->panelBackground)) << "client area starts inside";
    }
}

// A list with tree lines and icons between its texts, drawn before a titled window: the caption
// that follows still shows as drawn alone.
TEST_F(DialogPixelTest, ACaptionDrawnAfterAListWithIconsShowsAsDrawnAlone) {
    // Builds a fresh window tree, draws it and returns the caption's pixels row by row. Both runs
    // share a device, so drawing state left by the list is what the comparison can expose.
    auto caption = [&](bool listFirst) {
        CWindow* root = Make<CWindow>(nullptr, 0, 0, kWidth, kHeight);
        root->SetBackgroundColor(m_shared->editorGrey);
        m_manager->SetRootWindow(root);
        if (listFirst) {
            // The list ends at x 154 and the dialog starts at 160, so they do not overlap and a
            // changed caption cannot come from list pixels beneath it.
            auto* list = Make<CListBox>(root, 4, 120, 150, 96);
            list->showIcons = true;
            CListBoxItem* scene = list->AddItem(-1, "Scene", 0, nullptr, nullptr);
            for (const char* name : {"Cam", "Light", "Mesh"})
                list->AddItem(-1, name, 0, nullptr, scene)->iconPart = &m_shared->closeActive;
            list->RebuildIfDirty();
        }
        CWindow* dialog = Make<CWindow>(root, 160, 6, 150, 100);
        dialog->SetDecoratorType(DECORATOR_TitleFrame);
        dialog->SetBackgroundColor(m_shared->dialogBackground);
        dialog->SetText("Dialog");
        // Copied before the windows go, and used directly as pixel coordinates since the root
        // starts at 0,0.
        const CIntRect title = dialog->Text().rect;
        const std::vector<uint32_t> pixels = Draw(root);
        std::vector<uint32_t> strip;
        for (int32_t y = title.top; y < title.bottom; ++y)
            for (int32_t x = title.left; x < title.right; ++x) strip.push_back(pixels[static_cast<size_t>(y) * kWidth + x]);
        // The windows are taken down inside the helper so that the second run starts without them.
        // Clearing the list keeps TearDown from uninitialising them again.
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) (*it)->Uninitialize();
        m_windows.clear();
        return strip;
    };
    const std::vector<uint32_t> alone = caption(false);
    // Two empty strips would compare as equal and prove nothing.
    ASSERT_FALSE(alone.empty());
    // The caption's glyphs are there at all: the strip is not one colour.
    EXPECT_NE(std::count(alone.begin(), alone.end(), alone.front()), static_cast<std::ptrdiff_t>(alone.size()));
    const std::vector<uint32_t> afterList = caption(true);
    ASSERT_EQ(afterList.size(), alone.size());
    size_t differing = 0;
    // A differing pixel adds 1, so a failure reports one total instead of a message per pixel.
    for (size_t i = 0; i < alone.size(); ++i) differing += afterList[i] != alone[i];
    EXPECT_EQ(differing, 0u) << "of " << alone.size() << " caption pixels";
}

}  // namespace
}  // namespace brisko::test
