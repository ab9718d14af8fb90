// Buttons, labels, scroll bars and edit boxes driven through the window manager.
#include "brisko_toolkit_testing/ToolkitTestUtil.h"
#include "toolkit/CButton.h"
#include "toolkit/CEdit.h"
#include "toolkit/CScrollBar.h"
#include "toolkit/CWindowBorder.h"

namespace brisko::test {
namespace {

using ButtonTest = ToolkitFixture;

// Separate counts for mouse clicks, key clicks and raw keys, so a test can tell which callback a
// given input reached.
struct Counter {
    int clicks = 0;
    int keyClicks = 0;
    int keys = 0;
};

// The callbacks hold a reference to the counter, so it has to live for as long as input can reach
// the button.
CButton* Wire(CButton* b, Counter& c) {
    b->onClick.BindFunction([&c] { ++c.clicks; });
    b->onKeyClick.BindFunction([&c] { ++c.keyClicks; });
    // The handler returns the new count, so its result is nonzero from the first key on.
    b->onKey.BindFunction([&c](uint32_t, uint32_t) { return ++c.keys; });
    return b;
}

// A click needs both press and release over the button; wandering off in between does not cancel
// it if the pointer comes back. A push button ends up released in each case, while a toggle stays
// down after a completed click.
TEST_F(ButtonTest, MouseSequences) {
    struct Case {
        const char* name;
        bool toggle;
        std::vector<std::pair<char, int32_t>> steps;  // m = move to x, p = press at x, r = release at x
        int clicks;
        bool downAfter;
    };
    // The button spans x 100..149 at y 100..119.
    const Case cases[] = {
        {"click", false, {{'m', 110}, {'p', 110}, {'r', 112}}, 1, false},
        {"out and back", false, {{'m', 110}, {'p', 110}, {'m', 300}, {'m', 120}, {'r', 120}}, 1, false},
        {"released outside", false, {{'m', 110}, {'p', 110}, {'m', 300}, {'r', 300}}, 0, false},
        {"toggle click", true, {{'m', 110}, {'p', 110}, {'r', 110}}, 1, true},
        {"toggle released outside", true, {{'m', 110}, {'p', 110}, {'m', 300}, {'r', 300}}, 0, false},
    };
    for (const Case& c : cases) {
        Counter counter;
        CButton* b = Wire(NewWindow<CButton>(c.name, 100, 100, 50, 20, root), counter);
        b->toggle = c.toggle;
        for (auto [kind, x] : c.steps) {
            if (kind == 'm') Move(x, 110);
            else if (kind == 'p') Press(x, 110);
            else Release(x, 110);
        }
        EXPECT_EQ(counter.clicks, c.clicks) << c.name;
        EXPECT_EQ(b->down, c.downAfter) << c.name;
        EXPECT_FALSE(manager->IsCaptured()) << c.name;
        // The pointer is moved off before the button goes, because the next case puts a new button
        // at the same place and should start without leftover hover.
        Move(600, 400);
        Destroy(b);
    }
}

// While the press is held, `down` follows the pointer: x 300 lies outside the 100..149 span and
// shows the button released, and coming back presses it again.
TEST_F(ButtonTest, HeldPushButtonShowsReleasedWhileOutside) {
    CButton* b = NewWindow<CButton>("b", 100, 100, 50, 20, root);
    Move(110, 110);
    Press(110, 110);
    EXPECT_TRUE(b->down);
    Move(300, 110);
    EXPECT_FALSE(b->down);
    Move(110, 110);
    EXPECT_TRUE(b->down);
    Release(110, 110);
}

TEST_F(ButtonTest, SpaceAndEnterClickAtKeyDown) {
    Counter counter;
    CButton* b = Wire(NewWindow<CButton>("b", 0, 0, 50, 20, root), counter);
    manager->SetFocusWindow(b);
    // 32 is Space. The key click counts at key down, before the key comes up, and the button looks
    // pressed until then.
    CPlatformKeyboard::Get()->OnKeyDown(32, 0);
    EXPECT_EQ(counter.keyClicks, 1);
    EXPECT_EQ(counter.keys, 1) << "onKey sees Space too";
    EXPECT_TRUE(b->down);
    CPlatformKeyboard::Get()->OnKeyUp(32, 0);
    EXPECT_FALSE(b->down);
    // 65 is the A key: it reaches onKey, raising that count to 2, but is no click key. onClick
    // stays at 0 throughout, since keys have a callback of their own.
    CPlatformKeyboard::Get()->OnKeyDown(65, 0);
    EXPECT_EQ(counter.keyClicks, 1);
    EXPECT_EQ(counter.keys, 2);
    EXPECT_EQ(counter.clicks, 0);
}

TEST_F(ButtonTest, StateColoursAndBorders) {
    CButton* b = NewWindow<CButton>("b", 0, 0, 50, 20, root);
    b->SetEnabled(false);
    EXPECT_EQ(b->StateColor(true), CColor(0.5f, 0.5f, 0.5f, 1)) << "grey disabled text without a style";
    b->SetEnabled(true);
    CButtonStyle style;
    // The style sets a hover background and no colour for the pressed state, which is what makes
    // the later fallback visible.
    style.SetColor(BUTTON_COLOR_BackgroundHover, CColor(0, 1, 0, 1));
    b->ApplyStyle(style);
    b->hovered = true;
    EXPECT_EQ(b->StateColor(false), CColor(0, 1, 0, 1));
    b->down = true;
    EXPECT_EQ(b->StateColor(false), CColor(0, 1, 0, 1)) << "down and hovered falls back to hover";

    b->borderMode = CButton::kHoverBorder;
    // The inner pair is {down, hovered}. With the hover border mode, an idle button has no border,
    // a hovered one is raised and a pressed one is sunken.
    const std::pair<std::pair<bool, bool>, int32_t> borders[] = {
        {{false, false}, DECORATOR_None}, {{false, true}, DECORATOR_RaisedThin}, {{true, true}, DECORATOR_SunkenThin}};
    for (const auto& [state, decorator] : borders) {
        b->down = state.first;
        b->hovered = state.second;
        // `down` and `hovered` are plain field writes, so the decorator is read after DrawContent
        // has had the chance to bring it up to date.
        b->DrawContent();
        EXPECT_EQ(b->GetDecoratorType(), decorator);
    }
}

TEST_F(ButtonTest, DragButtonReportsMotionAndEndsOnRelease) {
    CButton* b = NewWindow<CButton>("thumb", 0, 0, 16, 40, root);
    b->dragMode = true;
    int32_t sumX = 0, sumY = 0, clicks = 0;
    b->onDragMove.BindFunction([&](int32_t dx, int32_t dy) {
        sumX += dx;
        sumY += dy;
    });
    b->onClick.BindFunction([&] { ++clicks; });
    CPlatformMouse* mouse = CPlatformMouse::Get();
    Press(5, 5);
    ASSERT_TRUE(mouse->IsCaptured());
    // Motion is queued in the pending fields and delivered by Flush. The first flush reports 30
    // down, the second 4 to the left; the vertical sum staying at 30 shows that a flush uses up
    // what was pending.
    mouse->PendingY = 30;
    mouse->Flush();
    mouse->PendingX = -4;
    mouse->Flush();
    EXPECT_EQ(sumX, -4);
    EXPECT_EQ(sumY, 30);
    EXPECT_EQ(mouse->PositionY, 5) << "the pointer is held still during the drag";
    // The release goes to the platform mouse itself, which holds the capture during a drag, and
    // not through the manager's dispatch.
    mouse->OnButtonUp(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(mouse->IsCaptured());
    EXPECT_FALSE(b->down);

    // A second hold, this time ended by destroying the button instead of by a release.
    Press(5, 5);
    Destroy(b);
    EXPECT_FALSE(mouse->IsCaptured()) << "uninitialising the held drag button ends the capture";
}

class ScrollBarTest : public ToolkitFixture {
protected:
    // A bar 18 wide and `length` high that records both of its callbacks. Tests that set no range
    // work with the bar's own defaults, whose upper limit shows as 90 in the step and drag tests.
    CScrollBar* Bar(int32_t length) {
        CScrollBar* bar = NewWindow<CScrollBar>("bar", 0, 0, 18, length, root);
        bar->onValue.BindFunction([this](int32_t v) { values.push_back(v); });
        bar->onPosition.BindFunction([this](int32_t p) { positions.push_back(p); });
        return bar;
    }
    std::vector<int32_t> values, positions;
};

TEST_F(ScrollBarTest, ThumbSizeAndPlace) {
    CScrollBar* bar = Bar(100);
    EXPECT_EQ(bar->trackStart, 17);
    EXPECT_EQ(bar->trackEnd, 83);
    struct Case {
        int32_t minimum, maximum, page;
        float position;
        int32_t length, at;
    };
    // The track is 83 - 17 = 66 long. The thumb takes page / range of it but at least 16: 66 x 10
    // / 100 = 6.6 gives 16, and 66 x 50 / 100 gives 33. Its place is the free track times position
    // / (range - page), rounded down: 17 + 50 x 45 / 90 = 42, and 17 + 33 x 25 / 50 = 33.5 gives
    // 33.
    const Case cases[] = {
        {0, 100, 10, 45.0f, 16, 42},
        {0, 100, 50, 25.0f, 33, 33},
        {0, 10, 10, 0.0f, 66, 17},    // maximum = page: the thumb stays at the start
        {5, 5, 10, 0.0f, 16, 17},     // range 0 with a page
        {0, 100, 0, 50.0f, 16, 17 + 25},
    };
    for (const Case& c : cases) {
        bar->minimum = c.minimum;
        bar->maximum = c.maximum;
        bar->page = c.page;
        bar->position = c.position;
        // The fields are written directly, so the thumb has to be recomputed before it is read.
        bar->UpdateThumb();
        EXPECT_EQ(bar->thumbLength, c.length) << c.maximum << "/" << c.page;
        EXPECT_EQ(bar->thumbPos, c.at) << c.maximum << "/" << c.page;
        EXPECT_EQ(bar->thumb->GetRelativeRect().top, c.at);
    }
}

TEST_F(ScrollBarTest, StepsClampAndStillNotify) {
    CScrollBar* bar = Bar(100);
    bar->value = 90;
    // The highest value is maximum - page, 100 - 10 = 90. A step that cannot move still fires both
    // callbacks with the unchanged number.
    bar->StepForward();
    EXPECT_EQ(bar->value, 90);
    EXPECT_EQ(values, (std::vector<int32_t>{90}));
    EXPECT_EQ(positions, (std::vector<int32_t>{90}));
    EXPECT_EQ(manager->GetFocusWindow(), bar) << "so that the wheel reaches it";
    bar->value = 0;
    bar->StepBack();
    EXPECT_EQ(bar->value, 0);
    Move(9, 5);
    Press(9, 5);
    Release(9, 5);
    EXPECT_EQ(bar->value, 0);
    // y 95 lies past the track's end at 83, on the arrow there; y 5 above lies before its start at
    // 17.
    Move(9, 95);
    Press(9, 95);
    Release(9, 95);
    EXPECT_EQ(bar->value, 1) << "the down arrow steps forward";
}

TEST_F(ScrollBarTest, TrackClicksPage) {
    CScrollBar* bar = Bar(100);
    bar->position = 45;
    bar->value = 45;
    bar->UpdateThumb();
    // At position 45 the thumb covers 42 to 58, so a press at 20 falls before it and goes back one
    // page of 10.
    bar->OnMouseDown(5, 20, 0, 0);
    EXPECT_EQ(bar->value, 35);
    // The thumb has to follow the new value first, since the next press is judged by which side of
    // it the pointer is on.
    bar->UpdateThumb();
    bar->OnMouseDown(5, 80, 0, 0);
    EXPECT_EQ(bar->value, 45);
}

TEST_F(ScrollBarTest, ThumbDragClampsAndReleaseTruncates) {
    CScrollBar* bar = Bar(100);
    // Pixels scale by range over the full track, not the track less the thumb: 33 x 100 / 66 = 50.
    bar->OnThumbDrag(0, 33);
    EXPECT_FLOAT_EQ(bar->position, 50.0f);
    EXPECT_EQ(bar->value, 0) << "dragging leaves the value";
    bar->OnThumbDrag(0, 500);
    EXPECT_FLOAT_EQ(bar->position, 90.0f);
    // The release is what carries the dragged position over into `value`; until then the two
    // differ.
    bar->OnThumbReleased();
    EXPECT_EQ(bar->value, 90);
}

TEST_F(ScrollBarTest, WheelMovesAgainstTheNotch) {
    CScrollBar* bar = Bar(100);
    bar->position = 50;
    bar->OnMouseWheel(1, 0);
    // One notch moves by 100 x 10 / 66, about 15.15. That leaves the position at 34.85, and the
    // value keeps its whole part, 34.
    EXPECT_NEAR(bar->position, 50.0f - 1000.0f / 66.0f, 1e-4);
    EXPECT_EQ(bar->value, 34);
    bar->orientation = CScrollBar::kHorizontal;
    bar->OnMouseWheel(1, 0);
    EXPECT_EQ(bar->value, 34) << "a horizontal bar ignores the wheel";
}

// A track no longer than its thumb still scrolls by the track's length; only a bar with no
// track left at all stays where it is.
TEST_F(ScrollBarTest, ShortTracksStillScrollAndAFlatRangeClamps) {
    struct Case {
        int32_t length, minimum, maximum;
        float start;
        int32_t dragBy, wheelSteps;
        float expected;
    };
    // The two ends take 17 pixels each, so lengths 50, 40 and 34 leave tracks of 16, 6 and 0. In
    // the flat case maximum - page is -10, below the minimum of 0, and the minimum is what holds.
    const Case cases[] = {
        {50, 0, 100, 50.0f, 4, 0, 75.0f},               // track 16 = thumb: 4 x 100 / 16 further
        {50, 0, 100, 50.0f, 0, 1, 0.0f},                // 100 x 10 / 16 back, clamped at the minimum
        {40, 0, 100, 0.0f, 5, 0, 500.0f / 6.0f},        // track 6, shorter than the thumb
        {40, 0, 100, 50.0f, 0, -3, 90.0f},              // clamped at maximum - page
        {100, 0, 0, 0.0f, 5, 1, 0.0f},                  // range 0: the low bound wins
        {34, 0, 100, 50.0f, 4, 1, 50.0f},               // no track at all: nothing to scale by
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " px, drag " + std::to_string(c.dragBy) + ", wheel " +
                     std::to_string(c.wheelSteps));
        // Bars of earlier rows stay in the root at the same spot until TearDown. That does not
        // disturb a row, as the bar's methods are called directly and not through the pointer.
        CScrollBar* bar = Bar(c.length);
        bar->minimum = c.minimum;
        bar->maximum = c.maximum;
        bar->position = c.start;
        if (c.dragBy) bar->OnThumbDrag(0, c.dragBy);
        if (c.wheelSteps) bar->OnMouseWheel(c.wheelSteps, 0);
        EXPECT_NEAR(bar->position, c.expected, 1e-4);
        bar->UpdateThumb();
        // This has to hold even where the thumb is longer than its track.
        EXPECT_GE(bar->thumbPos, bar->trackStart);
        if (c.minimum == c.maximum) { EXPECT_EQ(bar->thumbPos, bar->trackStart) << "a flat range: the thumb at the start"; }
    }
}

class EditTest : public ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        // The edit box reads its time from `s_now`, so a test decides how far apart two clicks
        // are. The variable is static because the function captures nothing.
        CEdit::SetTimeSource([] { return s_now; });
        s_now = 10.0f;
    }
    void TearDown() override {
        // The time source belongs to the class, not to one edit box, so it would otherwise stay in
        // force for later tests.
        CEdit::SetTimeSource(nullptr);
        ToolkitFixture::TearDown();
    }
    // Built by hand instead of through NewWindow because `multiLine` has to be set before
    // Initialize. The font is a fixture member and so outlives the edit box, which TearDown takes
    // down first.
    CEdit* Edit(bool multiLine = false) {
        auto* edit = new CEdit();
        CObjectRegistry::Get()->AddLiveObject(edit);
        edit->multiLine = multiLine;
        edit->SetSize(200, 60);
        edit->SetPosition(10, 10);
        root->AddChild(edit, false);
        edit->Initialize();
        edit->Text().SetFont(&font);
        edit->OnResize(0, 0);
        edit->onChange.BindFunction([this] { ++changes; });
        edit->onEnter.BindFunction([this] { ++enters; });
        owned.push_back(edit);
        return edit;
    }
    // Characters go to the keyboard and from there to the focused window, so focus must be set
    // first. Control codes stand for shortcuts: \x01 selects all, \x03 copies, \x16 pastes and
    // \x18 cuts.
    void Type(const std::string& text) {
        for (char c : text) CPlatformKeyboard::Get()->OnChar(static_cast<uint8_t>(c));
    }
    static inline float s_now = 0.0f;
    FixedWidthFont font{6, 10};
    int changes = 0;
    int enters = 0;
};

TEST_F(EditTest, EnterEndsASingleLineAndBreaksAMultiLine) {
    CEdit* single = Edit();
    manager->SetFocusWindow(single);
    Type("ab\r");
    EXPECT_EQ(single->Text().GetText(), "ab");
    EXPECT_EQ(enters, 1);
    // The letters count as changes, but Enter in a single line does not.
    EXPECT_EQ(changes, 2);
    CEdit* multi = Edit(true);
    manager->SetFocusWindow(multi);
    Type("ab\rc");
    EXPECT_EQ(multi->Text().GetText(), "ab\nc");
    // Here all four characters count, as the return is stored as a line break and does not fire
    // onEnter.
    EXPECT_EQ(changes, 2 + 4);
    EXPECT_EQ(enters, 1);
}

TEST_F(EditTest, BackspaceAtTheStartStillReportsAChange) {
    CEdit* edit = Edit(true);
    manager->SetFocusWindow(edit);
    Type("\b");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->Text().GetText(), "");
}

TEST_F(EditTest, ClickTimingAfterFocusSelectsAll) {
    CEdit* edit = Edit();
    edit->SetText("hello world");
    struct Step {
        float time;
        int32_t selStart, selEnd;
    };
    // The first click focuses and selects all; quick clicks keep it; a slow one places the caret.
    const Step steps[] = {{10.0f, 0, 11}, {10.2f, 0, 11}, {10.4f, 0, 11}, {10.8f, 1, 1}};
    // The time gaps are 0.2, 0.2 and 0.4 seconds, and the last is long enough to count as slow.
    // The final 6 in the x coordinate is one character of the font, so the caret lands at 1, after
    // the "h".
    for (const Step& s : steps) {
        s_now = s.time;
        Press(10 + 2 + 1 + 6, 15);
        Release(10 + 2 + 1 + 6, 15);
        EXPECT_EQ(edit->Text().SelectionStart(), s.selStart) << s.time;
        EXPECT_EQ(edit->Text().SelectionEnd(), s.selEnd) << s.time;
    }
}

TEST_F(EditTest, ShiftSelectsWhileTyping) {
    CEdit* edit = Edit();
    manager->SetFocusWindow(edit);
    Type("abcdef");
    CPlatformKeyboard* keys = CPlatformKeyboard::Get();
    // 37 is the left arrow: two steps from the end at 6 select 4 to 6, the "ef" that the typed X
    // then replaces.
    keys->OnKeyDown(37, KEY_MODIFIER_Shift);
    keys->OnKeyDown(37, KEY_MODIFIER_Shift);
    EXPECT_EQ(edit->Text().SelectionStart(), 4);
    EXPECT_EQ(edit->Text().SelectionEnd(), 6);
    Type("X");
    EXPECT_EQ(edit->Text().GetText(), "abcdX");
    // 36 is Home, which extends the selection from the caret back to 0, so the copy takes the
    // whole text.
    keys->OnKeyDown(36, KEY_MODIFIER_Shift);
    EXPECT_EQ(edit->Text().SelectionStart(), 0);
    Type("\x03");
    EXPECT_EQ(clipboard.GetText().value_or(""), "abcdX");
}

TEST_F(EditTest, PasswordCopyAndCutLeaveTheClipboardAndText) {
    CEdit* edit = Edit();
    edit->Text().SetFlags(CTextBuffer::kPassword);
    manager->SetFocusWindow(edit);
    Type("hunter2");
    // Known content is put in first, so that a copy or cut that did write would show.
    clipboard.SetText("before");
    Type("\x01\x03");
    EXPECT_EQ(clipboard.GetText().value_or(""), "before");
    Type("\x18");
    EXPECT_EQ(clipboard.GetText().value_or(""), "before");
    // Cutting a password also leaves the text alone; it does not delete without copying.
    EXPECT_EQ(edit->Text().GetText(), "hunter2");
}

TEST_F(EditTest, PasteOfWindowsLinesIntoASingleLine) {
    CEdit* edit = Edit();
    manager->SetFocusWindow(edit);
    clipboard.SetText("first line\r\nsecond line\r\n");
    Type("\x16");
    // A single line keeps the text up to the first line break, without the carriage return, and
    // the whole paste counts as one change.
    EXPECT_EQ(edit->Text().GetText(), "first line");
    EXPECT_EQ(changes, 1);
}

TEST_F(EditTest, ReadOnlyIgnoresEditingButCopies) {
    CEdit* edit = Edit();
    edit->SetText("fixed");
    edit->SetReadOnly(true);
    manager->SetFocusWindow(edit);
    Type("x\b");
    // 46 is Delete, which goes through the key path while the x and the backspace come as
    // characters; both paths have to refuse.
    CPlatformKeyboard::Get()->OnKeyDown(46, 0);
    EXPECT_EQ(edit->Text().GetText(), "fixed");
    Type("\x01\x03");
    EXPECT_EQ(clipboard.GetText().value_or(""), "fixed");
    EXPECT_EQ(changes, 0);
}

TEST_F(EditTest, AlignmentRoundTrip) {
    CEdit* edit = Edit();
    edit->SetHorizontalAlignment(1);
    // The low two bits of the flags hold the horizontal alignment and the next two, mask 12, the
    // vertical one.
    EXPECT_EQ(edit->Text().GetFlags() & 3, CTextBuffer::kCentreHorizontal);
    edit->SetHorizontalAlignment(2);
    EXPECT_EQ(edit->Text().GetFlags() & 3, CTextBuffer::kAlignRight);
    edit->SetHorizontalAlignment(0);
    EXPECT_EQ(edit->Text().GetFlags() & 3, 0);
    edit->SetVerticalAlignment(1);
    EXPECT_EQ(edit->Text().GetFlags() & 12, CTextBuffer::kCentreVertical);
    // 7 is not a known alignment, so the earlier setting stays.
    edit->SetVerticalAlignment(7);
    EXPECT_EQ(edit->Text().GetFlags() & 12, CTextBuffer::kCentreVertical);
}

TEST_F(EditTest, LeavingTheChainValidatesOrEscapes) {
    CEdit* edit = Edit();
    int escapes = 0;
    edit->onEscape.BindFunction([&] { ++escapes; });
    edit->validateOnLeave = true;
    manager->SetFocusWindow(edit);
    manager->SetFocusWindow(root);
    EXPECT_EQ(enters, 1);
    // With no enter handler bound, leaving the box calls onEscape instead; the first departure,
    // with one bound, called onEnter.
    edit->onEnter.Reset();
    manager->SetFocusWindow(edit);
    manager->SetFocusWindow(root);
    EXPECT_EQ(escapes, 1);
}

TEST_F(EditTest, ScrollBarsAppearWhenTheTextOverflows) {
    auto* edit = new CEdit();
    CObjectRegistry::Get()->AddLiveObject(edit);
    // Both flags are set before Initialize, so this test does not use the Edit helper.
    edit->multiLine = true;
    edit->scrollBars = true;
    edit->SetSize(100, 60);
    root->AddChild(edit, false);
    edit->Initialize();
    owned.push_back(edit);
    edit->Text().SetFont(&font);
    manager->SetFocusWindow(edit);
    Type("1\n2\n3\n4\n5\n6\n7\n8");
    ASSERT_NE(edit->verticalScrollBar, nullptr);
    EXPECT_TRUE(edit->verticalScrollBar->IsVisible());
    EXPECT_FALSE(edit->horizontalScrollBar->IsVisible());
    // Eight lines of 10 make a maximum of 80 against 54 visible, so the vertical bar shows. One
    // digit per line fits the width, so the horizontal one stays hidden.
    EXPECT_EQ(edit->verticalScrollBar->page, 60 - 4 - 2);
    EXPECT_EQ(edit->verticalScrollBar->maximum, 80);
    // Firing the callback by hand stands for a moved thumb: the text shifts up, so the offset is
    // negative.
    edit->verticalScrollBar->onPosition(20);
    EXPECT_EQ(edit->Text().scrollY, -20);
}

}  // namespace
}  // namespace brisko::test
