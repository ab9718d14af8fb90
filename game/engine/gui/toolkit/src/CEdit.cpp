/*
 * Turns mouse, key and character events into calls on one text buffer, m_text, which holds the
 * text, selection and scroll offset. Editing handlers raise onChange and then lay the scroll bars
 * out again, since the content size may have changed. Layout flows from the client rectangle
 * through OnResize to the buffer and the bars, while the bars' onPosition callbacks write the
 * scroll offset back. The scrollBars flag and the font are read in Initialize, so they must be set
 * before it.
 */
#include "toolkit/CEdit.h"

#include <algorithm>

#include "app/EngineClock.h"
#include "toolkit/CScrollBar.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {
namespace {

float FrameTime() { return FrameTimer::GetAppTime(); }
// Shared by all edits, because multi-click detection only needs one clock; SetTimeSource(nullptr)
// puts the frame clock back.
CEdit::TimeSource g_time = &FrameTime;

enum : uint32_t {
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyDelete = 46,
};
// ASCII control codes, which is how Ctrl+A, C, V and X arrive as characters: the letter's place in
// the alphabet, so V is 22.
enum : uint32_t {
    kCharSelectAll = 1,
    kCharCopy = 3,
    kCharBackspace = 8,
    kCharTab = 9,
    kCharLineFeed = 10,
    kCharReturn = 13,
    kCharPaste = 22,
    kCharCut = 24,
    kCharEscape = 27,
};

}  // namespace

BRISKO_IMPLEMENT_CLASS(CEdit, CWindow, false)
void CEdit::RegisterProperties(CClassInfo*) {}

CEdit::CEdit() { BRISKO_CONSTRUCT_CLASS(); }

void CEdit::SetTimeSource(TimeSource source) { g_time = source ? source : &FrameTime; }

Result CEdit::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    m_fillBackground = true;
    CWindowShared* shared = CWindowShared::Instance();
    if (!font && shared) font = shared->font9;
    if (shared && font == shared->font9) SetTextFont(1);
    else if (shared && font == shared->font7) SetTextFont(0);
    // Drops alignment and password bits alike, so those flags have to be set after Initialize.
    m_text.SetFlags(0);
    if (scrollBars) {
        verticalScrollBar = static_cast<CScrollBar*>(CScrollBar::CreateInstance());
        verticalScrollBar->Initialize();
        verticalScrollBar->minimum = 0;
        horizontalScrollBar = static_cast<CScrollBar*>(CScrollBar::CreateInstance());
        horizontalScrollBar->orientation = CScrollBar::kHorizontal;
        horizontalScrollBar->Initialize();
        horizontalScrollBar->minimum = 0;
        AddChild(verticalScrollBar, false);
        AddChild(horizontalScrollBar, false);
        // Bar positions grow downwards from zero while scroll offsets are zero or negative, hence
        // the sign change: position 30 gives scrollY -30.
        verticalScrollBar->onPosition.BindFunction([this](int32_t p) {
            m_text.scrollY = -p;
            m_text.Realign();
        });
        horizontalScrollBar->onPosition.BindFunction([this](int32_t p) {
            m_text.scrollX = -p;
            m_text.Realign();
        });
    }
    SetDecoratorType(DECORATOR_SunkenThick);
    CIntRect client;
    GetClientRect(client);
    // Layout waits until the bars exist and the decorator is set, so the client rectangle it
    // measures is the final one.
    OnResize(client.Width(), client.Height());
    if (m_enabled) OnEnable();
    else OnDisable();
    return kOk;
}

Result CEdit::Uninitialize() {
    // The pointers stay null when scrollBars was off. Clearing them makes OnResize take its path
    // without bars from here on.
    for (CScrollBar** bar : {&horizontalScrollBar, &verticalScrollBar}) {
        if (!*bar) continue;
        RemoveChild(*bar);
        (*bar)->Uninitialize();
        *bar = nullptr;
    }
    return CWindow::Uninitialize();
}

// Picks colours from the shared theme, or fixed defaults when there is none. Only the text colour
// depends on m_enabled, so enabling and disabling both end up here.
void CEdit::ApplyColors() {
    const CWindowShared* shared = CWindowShared::Instance();
    if (shared) {
        m_backgroundColor = shared->editBackground;
        m_text.textColor = m_enabled ? shared->editText : CColor(0.25f, 0.25f, 0.25f, 1);
    } else {
        m_backgroundColor = CColor(1, 1, 1, 1);
        m_text.textColor = m_enabled ? CColor(0, 0, 0.5f, 1) : CColor(0.25f, 0.25f, 0.25f, 1);
    }
}

void CEdit::OnEnable() { ApplyColors(); }
void CEdit::OnDisable() { ApplyColors(); }

// Needs no further update, because the drawing, key and character handlers read the flag on each
// call.
void CEdit::SetReadOnly(bool value) {
    readOnly = value;
    if (const CWindowShared* shared = CWindowShared::Instance()) m_backgroundColor = shared->editBackground;
}

// Keeps the centre and far bits mutually exclusive. With the far bit set, value 1 sets centre and
// clears far, and value 0 clears both, which means left or top. Any other value leaves the flags
// as they were.
static int32_t AlignedFlags(int32_t flags, int32_t value, int32_t centreBit, int32_t farBit) {
    switch (value) {
    case 0: return flags & ~(centreBit | farBit);
    case 1: return (flags | centreBit) & ~farBit;
    case 2: return (flags | farBit) & ~centreBit;
    default: return flags;
    }
}

void CEdit::SetHorizontalAlignment(int32_t value) {
    m_text.SetFlags(AlignedFlags(m_text.GetFlags(), value, CTextBuffer::kCentreHorizontal, CTextBuffer::kAlignRight));
}

void CEdit::SetVerticalAlignment(int32_t value) {
    m_text.SetFlags(AlignedFlags(m_text.GetFlags(), value, CTextBuffer::kCentreVertical, CTextBuffer::kAlignBottom));
}

void CEdit::DrawContent() {
    const bool active = m_enabled && m_inFocusChain;
    // The last two arguments are always opposites. A read-only edit in the focus chain passes
    // true, false, true, the same as a label does.
    m_text.Draw(active, active && !readOnly, !(active && !readOnly));
}

void CEdit::OnMove(int32_t, int32_t) {
    CIntRect client;
    GetClientRect(client);
    m_text.SetOrigin(client.left + margin, client.top + margin);
}

// Ignores its arguments and reads the client rectangle, so UpdateScrollBars can reuse it after an
// edit. Without bars the text simply gets the area inside the margins.
void CEdit::OnResize(int32_t, int32_t) {
    CIntRect client;
    GetClientRect(client);
    int32_t width = client.Width() - 2 * margin;
    int32_t height = client.Height() - 2 * margin;
    if (!scrollBars || !verticalScrollBar || !horizontalScrollBar) {
        m_text.SetSize(width, height);
        return;
    }
    if (m_text.contentStale) m_text.MeasureContent();
    const int32_t contentWidth = m_text.contentBounds.Width();
    const int32_t contentHeight = m_text.contentBounds.Height();
    bool vertical = contentHeight > height;
    bool horizontal = contentWidth > width;
    if (vertical) width -= kScrollBarThickness;
    if (horizontal) height -= kScrollBarThickness;
    // A bar takes room from the other axis and can make the other one necessary. With a 100 by 100
    // area, content of 95 by 120 and bars 16 thick, the vertical bar leaves a width of 84, so 95
    // no longer fits and the horizontal bar appears too.
    if (!vertical && contentHeight > height) {
        vertical = true;
        width -= kScrollBarThickness;
    }
    if (!horizontal && contentWidth > width) {
        horizontal = true;
        height -= kScrollBarThickness;
    }
    verticalScrollBar->SetVisible(vertical);
    horizontalScrollBar->SetVisible(horizontal);
    if (vertical) {
        verticalScrollBar->SetPosition(margin + width, margin);
        verticalScrollBar->SetSize(kScrollBarThickness, height);
        verticalScrollBar->page = height;
    }
    if (horizontal) {
        horizontalScrollBar->SetPosition(margin, margin + height);
        horizontalScrollBar->SetSize(width, kScrollBarThickness);
        horizontalScrollBar->page = width;
    }
    m_text.SetSize(width, height);
    // The maximum is never below the page, so the largest scroll value, maximum minus page, cannot
    // go negative.
    verticalScrollBar->maximum = std::max(verticalScrollBar->page, contentHeight);
    verticalScrollBar->value = std::min(-m_text.contentBounds.top, verticalScrollBar->maximum - verticalScrollBar->page);
    horizontalScrollBar->maximum = std::max(horizontalScrollBar->page, contentWidth);
    horizontalScrollBar->value =
        std::min(-m_text.contentBounds.left, horizontalScrollBar->maximum - horizontalScrollBar->page);
    for (CScrollBar* bar : {verticalScrollBar, horizontalScrollBar}) {
        // These fields are written directly, so the float position must be kept equal to value and
        // the thumb marked for a new layout by hand.
        bar->position = static_cast<float>(bar->value);
        bar->thumbStale = true;
    }
}

void CEdit::UpdateScrollBars() {
    if (!scrollBars) return;
    CIntRect client;
    GetClientRect(client);
    OnResize(client.Width(), client.Height());
}

// Selects the line on gaining focus and sets focusClick, so that the mouse press which brought the
// focus does not undo the selection.
void CEdit::OnSetFocus() {
    if (multiLine || !selectable) return;
    m_text.SelectLineAt(0);
    focusClick = true;
    onFocus();
}

void CEdit::OnKillFocus() {
    if (!multiLine && selectable) onKillFocus();
}

// Leaving a read-only edit counts as escape. Otherwise, with validateOnLeave set, leaving commits
// through onEnter, or cancels if nothing is bound there.
void CEdit::OnFocusChainLeave() {
    if (readOnly) {
        onEscape();
        return;
    }
    if (!validateOnLeave) return;
    if (onEnter.IsEmpty()) onEscape();
    else onEnter();
}

void CEdit::OnMouseDown(int32_t x, int32_t y, int32_t, uint32_t) {
    const float t = g_time();
    // Starting from 3 with no time elapsed, the count below becomes 4, which matches none of the
    // selection cases, so the line selected by OnSetFocus survives this click.
    if (focusClick) {
        focusClick = false;
        clickCount = 3;
        lastClickTime = t;
    }
    clickCount = (t - lastClickTime < kMultiClickSeconds) ? clickCount + 1 : 1;
    lastClickTime = t;
    if (CWindowManager* manager = CWindowManager::Instance()) manager->SetCapture();
    CIntRect client;
    GetClientRect(client);
    // The mouse arrives relative to the client area, while the buffer's origin was set with the
    // client offset included, so the offset is added here. A dragAnchor of zero or more also marks
    // the drag as running until OnMouseUp.
    dragAnchor = m_text.PositionAt(x + client.left, y + client.top);
    if (selectable) {
        if (clickCount == 1) m_text.SetSelection(dragAnchor, dragAnchor);
        else if (clickCount == 2) m_text.SelectWordAt(dragAnchor);
        else if (clickCount == 3) m_text.SelectLineAt(dragAnchor);
    }
    UpdateScrollBars();
}

void CEdit::OnMouseMove(int32_t x, int32_t y, uint32_t) {
    SelectDefaultCursorShape();
    if (dragAnchor < 0 || !selectable) return;
    CIntRect client;
    GetClientRect(client);
    const int32_t p = m_text.PositionAt(x + client.left, y + client.top);
    if (p != dragAnchor) m_text.SetSelection(dragAnchor, p);
}

void CEdit::OnMouseUp(int32_t, int32_t, int32_t, uint32_t) {
    dragAnchor = -1;
    if (CWindowManager* manager = CWindowManager::Instance()) manager->ReleaseCapture();
}

void CEdit::OnKeyDown(uint32_t key, uint32_t modifiers) {
    // A disabled or read-only edit does not raise onKey either.
    if (!m_enabled || readOnly) return;
    const bool extend = (modifiers & KEY_MODIFIER_Shift) != 0;
    const bool control = (modifiers & KEY_MODIFIER_Control) != 0;
    bool handled = true;
    switch (key) {
    case kKeyEnd:
        if (control) m_text.MoveToEnd(extend);
        else m_text.MoveToLineEnd(extend);
        break;
    case kKeyHome:
        if (control) m_text.MoveToStart(extend);
        else m_text.MoveToLineStart(extend);
        break;
    case kKeyLeft: m_text.MoveLeft(extend); break;
    case kKeyUp: m_text.MoveUp(extend); break;
    case kKeyRight: m_text.MoveRight(extend); break;
    case kKeyDown: m_text.MoveDown(extend); break;
    case kKeyDelete:
        m_text.Delete();
        onChange();
        break;
    default: handled = false; break;
    }
    if (handled) UpdateScrollBars();
    // Listeners get keys the edit did not handle as well, after the caret and text have been
    // updated.
    onKey(key, modifiers);
}

void CEdit::OnChar(uint32_t character) {
    // Typing is ignored during a mouse drag, since dragAnchor is a text position that an edit
    // would shift.
    if (dragAnchor >= 0) return;
    if (!selectable && readOnly) return;
    auto edited = [this] {
        onChange();
        UpdateScrollBars();
    };
    // Select all and copy come before the read-only check because they leave the text unchanged.
    if (selectable) {
        switch (character) {
        case kCharSelectAll:
            m_text.SetSelection(0, m_text.Length());
            UpdateScrollBars();
            return;
        case kCharCopy: m_text.Copy(); return;
        default: break;
        }
    }
    if (readOnly) return;
    if (selectable) {
        switch (character) {
        case kCharCut:
            // Password text stays where it is: it cannot go to the clipboard.
            if (m_text.HasSelection() && !(m_text.GetFlags() & CTextBuffer::kPassword)) {
                m_text.Copy();
                m_text.Delete();
            }
            edited();
            return;
        case kCharPaste:
            m_text.Paste(multiLine);
            edited();
            return;
        default: break;
        }
    }
    switch (character) {
    case kCharBackspace:
        m_text.Backspace();
        edited();
        return;
    case kCharEscape: onEscape(); return;
    case kCharTab:
        if (!multiLine) return;
        break;
    // Either line ending is stored as a single newline in a multi-line edit; in a single-line one
    // it commits through onEnter.
    case kCharReturn:
    case kCharLineFeed:
        if (!multiLine) {
            onEnter();
            return;
        }
        character = '\n';
        break;
    default: break;
    }
    m_text.InsertText(std::string(1, static_cast<char>(character)));
    edited();
}

}  // namespace brisko
