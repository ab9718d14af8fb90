// The HUD edit field: placement of its edit control, forwarded settings and typed text.
#include <string>

#include "brisko_hud_testing/HudTestSupport.h"
#include "app/CPlatformKeyboard.h"
#include "hud/CHudEditBitmap.h"
#include "sceneobjects/CFont.h"
#include "toolkit/CEdit.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/ITextFont.h"

namespace brisko::test {
namespace {

// A font without a device: fixed widths keep the results predictable, and each string drawn is
// recorded as text@x,y for the test to inspect.
class SixPixelFont final : public ITextFont {
public:
    int32_t Advance(uint8_t c) const override { return c >= 32 && c < 127 ? 6 : 0; }
    int32_t LineHeight() const override { return 10; }
    void DrawString(const std::string& text, int32_t x, int32_t y, const CColor&, const CIntRect&, bool) override {
        drawn.push_back(text + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    void EndBatch() override {}
    std::vector<std::string> drawn;
};

class HudEditBitmapTest : public HudTest {
protected:
    CHudEditBitmap* MakeField() {
        auto* field = static_cast<CHudEditBitmap*>(CHudEditBitmap::CreateInstance());
        // Not made through Make, because the result of Initialize is checked here: 0 means
        // success.
        EXPECT_EQ(field->Initialize(), 0);
        field->SetEditPositionX(10);
        field->SetEditPositionY(5);
        field->SetEditWidth(150);
        field->SetEditHeight(20);
        field->SetPositionX(320);
        field->SetPositionY(200);
        field->SetWidth(200);
        field->SetHeight(40);
        // Written directly, so the field is visible at once without going through Show.
        field->VisibilityState = HUD_STATE_Visible;
        field->InvalidateTransform();  // as the 2D pass does before drawing
        m_objects.push_back(field);
        return field;
    }
    CWindow* MakeWindow(int32_t x, int32_t y) {
        auto* window = static_cast<CWindow*>(CWindow::CreateInstance());
        window->SetSize(500, 400);
        window->SetPosition(x, y);
        window->Initialize();
        m_objects.push_back(window);
        return window;
    }
};

TEST_F(HudEditBitmapTest, TheControlFollowsTheBitmapInWindowCoordinates) {
    CHudEditBitmap* field = MakeField();
    CEdit* edit = field->GetEditControl();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->GetSkipOwnDrawing());
    EXPECT_EQ(edit->GetDecoratorType(), 0);
    field->Render2d();
    ASSERT_EQ(field->DrawnRect.left, 320);
    ASSERT_EQ(field->DrawnRect.top, 200);
    // With no window, the control lies at the field's corner plus the edit offset: 320 + 10 and
    // 200 + 5, then 150 by 20 in size.
    EXPECT_EQ(edit->GetAbsoluteRect(), CIntRect(330, 205, 480, 225));
    CWindow* window = MakeWindow(100, 50);
    field->SetWindow(window);
    EXPECT_EQ(edit->GetParent(), window);
    field->Render2d();
    // The control is now placed relative to its parent, so the window's corner is taken off: 330 -
    // 100 = 230 and 205 - 50 = 155. Its place on the screen stays the same.
    EXPECT_EQ(edit->GetRelativeRect().left, 230);
    EXPECT_EQ(edit->GetRelativeRect().top, 155);
    field->SetWindow(nullptr);
    // A null window is ignored and the field keeps the one it has.
    EXPECT_EQ(field->GetWindow(), window);
    // The size follows at once, the offset at the next draw; a hidden item moves nothing.
    field->SetEditWidth(90);
    EXPECT_EQ(edit->Width(), 90);
    field->SetEditPositionX(40);
    EXPECT_EQ(edit->GetRelativeRect().left, 230);
    field->VisibilityState = HUD_STATE_Hidden;
    field->Render2d();
    EXPECT_EQ(edit->GetRelativeRect().left, 230);
    field->VisibilityState = HUD_STATE_Disappearing;
    field->Render2d();
    // A disappearing field still counts as shown, so the offset of 40 is applied now: 320 + 40 -
    // 100 = 260.
    EXPECT_EQ(edit->GetRelativeRect().left, 260);
    // Taken out by hand because TearDown uninitialises the window before the field whose control
    // this is.
    window->RemoveChild(edit);
    EXPECT_FALSE(field->FindProperty("Window")->IsSaved());
}

TEST_F(HudEditBitmapTest, SettingsReachTheControl) {
    CHudEditBitmap* field = MakeField();
    CEdit* edit = field->GetEditControl();
    // Any colour but white will do; it proves that the white seen below was set by SetReadOnly.
    edit->SetBackgroundColor(CColor(0.2f, 0.3f, 0.4f, 1));
    field->SetReadOnly(true);
    EXPECT_TRUE(edit->readOnly);
    EXPECT_EQ(edit->GetBackgroundColor(), CColor(1, 1, 1, 1));  // no shared resources: white
    field->SetMasked(true);
    // Bit 0x200 of the text flags follows masking, and bit 0x100 follows multi-line.
    EXPECT_NE(edit->Text().GetFlags() & 0x200, 0);
    field->SetMultiLine(true);
    EXPECT_TRUE(edit->multiLine);
    EXPECT_NE(edit->Text().GetFlags() & 0x100, 0);
    field->SetMultiLine(false);
    EXPECT_EQ(edit->Text().GetFlags() & 0x100, 0);
    field->SetEditTextColor(CColor(1, 0, 0, 1));
    EXPECT_EQ(edit->Text().textColor, CColor(1, 0, 0, 1));
    field->SetIsSelectable(false);
    EXPECT_FALSE(edit->selectable);
    auto* font = static_cast<CFont*>(CFont::CreateInstance());
    font->SetFirstAscii(48);
    font->SetLastAscii(57);
    field->SetEditFont(font);
    // The font covers codes 48 to 57, the digits, and '*' is 42, so the masking character has no
    // width to offer.
    EXPECT_EQ(edit->Text().fixedCharWidth, 0);  // '*' lies below the font's range
    // The font is dropped before it is uninitialised, so the control isn't left with a dead one.
    // It was never listed, so the test ends it itself.
    field->SetEditFont(nullptr);
    EXPECT_EQ(field->GetEditFont(), nullptr);
    font->Uninitialize();
}

TEST_F(HudEditBitmapTest, TakesTypedTextThroughTheFocus) {
    CHudEditBitmap* field = MakeField();
    CWindowManager* manager = CWindowManager::Get();
    // HudTest does not start the window manager, so this test does, and shuts it down at its end.
    manager->Initialize();
    CWindow* window = MakeWindow(0, 0);
    manager->SetRootWindow(window);
    field->SetWindow(window);
    SixPixelFont font;
    field->GetEditControl()->Text().SetFont(&font);
    manager->SetFocusWindow(field->GetEditControl());
    // Characters go straight to the keyboard object, with no events from a window; the focus
    // decides that the control receives them.
    for (char c : std::string("hello")) CPlatformKeyboard::Get()->OnChar(static_cast<uint8_t>(c));
    EXPECT_EQ(field->GetEditControl()->Text().GetText(), "hello");
    field->Render2d();
    ASSERT_FALSE(font.drawn.empty());
    // The @ is part of the check: it shows that nothing follows "hello" in the drawn string. The
    // coordinates are left open.
    EXPECT_EQ(font.drawn.back().substr(0, 6), "hello@");
    // The focus is released first, then the control leaves the window, and the manager goes last,
    // so none of them refers to something already gone.
    manager->SetFocusWindow(nullptr);
    window->RemoveChild(field->GetEditControl());
    manager->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
