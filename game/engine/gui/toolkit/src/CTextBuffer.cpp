/*
 * Keeps editable text as a list of display lines and adds selection, caret, scrolling, hit testing
 * and drawing. The lines joined in order are exactly the text, '\n' included, so a position is a
 * byte offset into that text and wrapping does not shift it. Edits go through InsertText and
 * DeleteRange, which change the lines and let Reflow break the paragraph again and renumber what
 * follows. SetSelection then finds the lines of both ends and scrolls to the caret. At least one
 * line always exists, because many methods use the last line without checking.
 */
#include "toolkit/CTextBuffer.h"

#include <algorithm>
#include <optional>

#include "platform/window/Clipboard.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/ITextFont.h"

namespace brisko {
namespace {

// Not owned: whoever sets it must keep the object alive until another pointer or null replaces it.
win::Clipboard* g_clipboard = nullptr;

}  // namespace

// Null selects the system clipboard, which is created on the first call and then kept.
win::Clipboard& ToolkitClipboard() {
    static win::SystemClipboard system;
    return g_clipboard ? *g_clipboard : system;
}

void SetToolkitClipboard(win::Clipboard* clipboard) { g_clipboard = clipboard; }

CTextBuffer::CTextBuffer() {
    m_lines.emplace_back();
    m_lines.back().text.reserve(128);
}

// Gives 0 without a font and for bytes from 128 up. InsertText relies on this to filter out
// characters that cannot be shown.
int32_t CTextBuffer::Advance(uint8_t character) const {
    return (m_font && character < 128) ? m_font->Advance(character) : 0;
}

// Never negative; callers that divide by it, such as PositionAt and Draw, return early on 0.
int32_t CTextBuffer::LineHeight() const { return m_font ? std::max(0, m_font->LineHeight()) : 0; }

int32_t CTextBuffer::ShownWidth(uint8_t character) const {
    return (m_flags & kPassword) ? fixedCharWidth : Advance(character);
}

// Width of the first columns of a line as displayed. A count beyond the line is cut to its size,
// and a negative one gives 0.
int32_t CTextBuffer::ShownWidth(const CTextLine& line, int32_t columns) const {
    int32_t width = 0;
    const int32_t n = std::min(columns, static_cast<int32_t>(line.text.size()));
    for (int32_t i = 0; i < n; ++i) width += ShownWidth(static_cast<uint8_t>(line.text[static_cast<size_t>(i)]));
    return width;
}

// Text ending in '\n' shows one more, empty line than is stored: "a\n" is one entry in m_lines but
// counts as 2.
int32_t CTextBuffer::LineCount() const {
    return static_cast<int32_t>(m_lines.size()) + (m_lines.back().EndsParagraph() ? 1 : 0);
}

int32_t CTextBuffer::AlignX(int32_t width) const {
    // The spare pixel leaves room for the caret. With RectWidth() 100 and width 30 the line starts
    // at 69, so a caret behind it falls on 99, the last column inside.
    if (m_flags & kAlignRight) return RectWidth() - width - 1;
    if (m_flags & kCentreHorizontal) return static_cast<int32_t>(static_cast<float>(RectWidth() - width) * 0.5f);
    return 0;
}

// Offset of the whole block: height 100 with 3 lines of 20 leaves 40, so bottom alignment gives 40
// and centring 20. It turns negative when the lines are taller than the rectangle.
int32_t CTextBuffer::AlignY() const {
    const int32_t free = RectHeight() - LineCount() * LineHeight();
    if (m_flags & kAlignBottom) return free;
    if (m_flags & kCentreVertical) return static_cast<int32_t>(static_cast<float>(free) * 0.5f);
    return 0;
}

int32_t CTextBuffer::LineOf(int32_t position, int32_t fromLine) const {
    // The first line whose end lies beyond the position; the last line when none does.
    auto first = m_lines.begin() + std::clamp<int32_t>(fromLine, 0, static_cast<int32_t>(m_lines.size()) - 1);
    auto it = std::upper_bound(first, m_lines.end(), position,
                               [](int32_t p, const CTextLine& line) { return p < line.End(); });
    if (it == m_lines.end()) return static_cast<int32_t>(m_lines.size()) - 1;
    return static_cast<int32_t>(it - m_lines.begin());
}

// Measures how many characters fit on one line. With width 50 and 10 per character, "ab cdef"
// overflows at 'e' and returns the last break, count 3 and width 20. The text "ab " stays and
// "cdef" moves on.
CTextBuffer::Measure CTextBuffer::MeasureLine(const std::string& text) const {
    const bool wrap = (m_flags & kWordWrap) != 0;
    Measure m;
    Measure lastBreak{-1, 0};
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t ch = static_cast<uint8_t>(text[i]);
        if (ch == '\n') {
            m.width += Advance(' ');
            ++m.count;
            return m;
        }
        // Recorded before the overflow test, so a space that itself overflows stays on this line.
        // Its width is left out of the result, which keeps it from affecting alignment.
        if (ch == ' ') lastBreak = Measure{m.count + 1, m.width};
        const int32_t advance = Advance(ch);
        if (wrap && m.width + advance > RectWidth()) {
            if (lastBreak.count > 0) return lastBreak;
            // At least one character is taken even if it is wider than the rectangle; a count of 0
            // would keep Reflow splitting forever.
            if (i == 0) return Measure{1, advance};
            return m;
        }
        m.width += advance;
        ++m.count;
    }
    return m;
}

void CTextBuffer::RenumberFrom(int32_t line) {
    for (size_t i = static_cast<size_t>(std::max(1, line)); i < m_lines.size(); ++i)
        m_lines[i].start = m_lines[i - 1].End();
    m_length = m_lines.back().End();
}

// Rebuilds the paragraph around a changed line. It goes back to the paragraph's first line, joins
// everything up to the next paragraph end, then cuts again with MeasureLine. Going back matters
// because a shortened word may now fit on the line above. Deleting a '\n' also merges the
// following paragraph here, since the join runs on to the next paragraph end.
void CTextBuffer::Reflow(int32_t line) {
    int32_t first = line;
    while (first > 0) {
        const CTextLine& previous = m_lines[static_cast<size_t>(first - 1)];
        if (previous.text.empty() || previous.EndsParagraph()) break;
        --first;
    }
    int32_t last = first;
    const int32_t count = static_cast<int32_t>(m_lines.size());
    while (last < count - 1 && !m_lines[static_cast<size_t>(last)].EndsParagraph()) ++last;
    if (last > first) {
        std::string& text = m_lines[static_cast<size_t>(first)].text;
        for (int32_t i = first + 1; i <= last; ++i) text += m_lines[static_cast<size_t>(i)].text;
        m_lines.erase(m_lines.begin() + first + 1, m_lines.begin() + last + 1);
    }
    // Break the paragraph again; each cut-off rest starts a line of its own.
    for (int32_t i = first;; ++i) {
        CTextLine& current = m_lines[static_cast<size_t>(i)];
        const Measure m = MeasureLine(current.text);
        current.width = m.width;
        current.xOffset = AlignX(m.width);
        // Also ends the loop for empty text, where both sides are 0. Inserted text with several
        // '\n' is split here too, as MeasureLine stops after each one.
        if (m.count >= static_cast<int32_t>(current.text.size())) break;
        CTextLine next;
        next.start = current.start + m.count;
        next.text = current.text.substr(static_cast<size_t>(m.count));
        current.text.resize(static_cast<size_t>(m.count));
        // Inserting can invalidate the reference current, so it is shortened before this and not
        // used afterwards.
        m_lines.insert(m_lines.begin() + i + 1, std::move(next));
    }
    RenumberFrom(first + 1);
    verticalOffset = AlignY();
}

void CTextBuffer::GetText(std::string& out) const {
    out.clear();
    out.reserve(static_cast<size_t>(m_length));
    for (const CTextLine& line : m_lines) out += line.text;
}

std::string CTextBuffer::GetText() const {
    std::string s;
    GetText(s);
    return s;
}

void CTextBuffer::SetOrigin(int32_t x, int32_t y) {
    const int32_t w = RectWidth(), h = RectHeight();
    rect = CIntRect(x, y, x + w, y + h);
}

// True for the caret behind a final '\n'. That row has no entry in m_lines and LineOf would give
// the line above, so caret code asks this first.
bool CTextBuffer::OnExtraLine(int32_t position) const {
    return position == m_length && m_lines.back().EndsParagraph();
}

// The result can equal m_lines.size(), so it is a row for drawing and only an index when
// OnExtraLine is false.
int32_t CTextBuffer::CaretDisplayLine() const {
    const int32_t caret = Caret();
    if (OnExtraLine(caret)) return static_cast<int32_t>(m_lines.size());
    return m_caretAtEnd ? m_selEndLine : m_selStartLine;
}

// Takes the fixed end first and the caret end second. SetSelection(7, 3) stores 3 to 7 with
// m_caretAtEnd false, so a later extension still moves the left end.
void CTextBuffer::SetSelection(int32_t a, int32_t b) {
    // Positions outside the text would index past the lines.
    a = std::clamp(a, 0, m_length);
    b = std::clamp(b, 0, m_length);
    if (b < a) {
        m_selStart = b;
        m_selEnd = a;
        m_caretAtEnd = false;
    } else {
        m_selStart = a;
        m_selEnd = b;
        m_caretAtEnd = true;
    }
    m_selStartLine = LineOf(m_selStart);
    m_selEndLine = LineOf(m_selEnd, m_selStartLine);
    EnsureCaretVisible();
}

void CTextBuffer::CaretPoint(int32_t& x, int32_t& y) const {
    const int32_t lineHeight = LineHeight();
    const int32_t caret = Caret();
    const int32_t displayLine = CaretDisplayLine();
    y = rect.top + scrollY + verticalOffset + displayLine * lineHeight;
    if (OnExtraLine(caret)) {
        x = rect.left + scrollX + AlignX(0);
        return;
    }
    const CTextLine& line = m_lines[static_cast<size_t>(displayLine)];
    x = rect.left + scrollX + line.xOffset + ShownWidth(line, caret - line.start);
}

// Scrolling is cleared first so that CaretPoint gives the unscrolled place. With rect.right 200
// and the caret at 230, scrollX becomes -31 and the caret lands on 199.
void CTextBuffer::EnsureCaretVisible() {
    scrollX = scrollY = 0;
    const int32_t lineHeight = LineHeight();
    int32_t x = 0, y = 0;
    CaretPoint(x, y);
    if (x < rect.left) {
        scrollX = rect.left - x;
    } else if (x >= rect.right - 1) {
        // Draw shows a wrapped caret at this edge on the next row, so the vertical test has to use
        // that row.
        if (m_flags & kWordWrap) y += lineHeight;
        else scrollX = rect.right - x - 1;
    }
    if (lineHeight > 0 && RectHeight() >= lineHeight) {
        if (y < rect.top) scrollY = rect.top - y;
        else if (y + lineHeight >= rect.bottom) scrollY = rect.bottom - lineHeight - y;
    }
}

// Replaces the selection, if there is one, and leaves the caret behind the new text.
void CTextBuffer::InsertText(const std::string& text) {
    if (m_selEnd > m_selStart) DeleteRange(m_selStart, m_selEnd);
    const int32_t at = std::min(m_selStart, m_length);
    const int32_t index = LineOf(at);
    CTextLine& line = m_lines[static_cast<size_t>(index)];
    const size_t column = static_cast<size_t>(std::clamp(at - line.start, 0, static_cast<int32_t>(line.text.size())));
    std::string kept;
    kept.reserve(text.size());
    // Keeps '\n' and characters with a width. Without a font each width is 0, so only '\n' gets
    // through.
    for (char c : text)
        if (c == '\n' || Advance(static_cast<uint8_t>(c)) > 0) kept += c;
    line.text.insert(column, kept);
    Reflow(index);
    // Counts the kept characters, not those passed in, or dropped ones would push the caret too
    // far.
    const int32_t position = std::min(at + static_cast<int32_t>(kept.size()), m_length);
    SetSelection(position, position);
    contentStale = true;
}

// Accepts the ends in either order and clamps them. It only keeps the selection within the text;
// placing the caret is left to the caller.
void CTextBuffer::DeleteRange(int32_t a, int32_t b) {
    a = std::clamp(a, 0, m_length);
    b = std::clamp(b, 0, m_length);
    if (b < a) std::swap(a, b);
    contentStale = true;
    // Clearing everything puts one empty line back, so that m_lines.back() and m_lines[0] stay
    // valid.
    if (a == 0 && b == m_length) {
        m_lines.clear();
        CTextLine empty;
        empty.xOffset = AlignX(0);
        m_lines.push_back(std::move(empty));
        m_length = 0;
        verticalOffset = AlignY();
        m_selStart = m_selEnd = m_selStartLine = m_selEndLine = 0;
        return;
    }
    if (a == b) return;
    const int32_t la = LineOf(a);
    const int32_t lb = LineOf(b, la);
    CTextLine& first = m_lines[static_cast<size_t>(la)];
    const CTextLine& lastLine = m_lines[static_cast<size_t>(lb)];
    // Copied before the resize because both ends may lie in the same line. Deleting 1 to 3 from
    // "hello" saves "lo", cuts to "h" and gives "hlo".
    std::string rest = lastLine.text.substr(static_cast<size_t>(b - lastLine.start));
    first.text.resize(static_cast<size_t>(a - first.start));
    first.text += rest;
    if (lb > la) m_lines.erase(m_lines.begin() + la + 1, m_lines.begin() + lb + 1);
    Reflow(la);
    // The selection indices may point past the shortened text until the caller sets them.
    m_selStart = std::min(m_selStart, m_length);
    m_selEnd = std::min(m_selEnd, m_length);
    m_selStartLine = LineOf(m_selStart);
    m_selEndLine = LineOf(m_selEnd, m_selStartLine);
}

// Removes the selection, or else the character before the caret. Removing a '\n' joins two
// paragraphs; at position 0 nothing happens.
void CTextBuffer::Backspace() {
    if (m_selEnd > m_selStart) {
        const int32_t start = std::clamp(m_selStart, 0, m_length);
        DeleteRange(start, std::clamp(m_selEnd, 0, m_length));
        SetSelection(start, start);
        return;
    }
    if (m_selStart <= 0) return;
    const int32_t at = m_selStart - 1;
    DeleteRange(at, at + 1);
    SetSelection(at, at);
}

void CTextBuffer::Delete() {
    // Saved because DeleteRange may change m_selStart, for example to 0 when all text goes.
    const int32_t start = m_selStart;
    if (m_selEnd > m_selStart) DeleteRange(m_selStart, m_selEnd);
    else if (m_selStart < m_length) DeleteRange(m_selStart, m_selStart + 1);
    SetSelection(start, start);
}

void CTextBuffer::MoveCaret(int32_t position, bool extend) {
    position = std::clamp(position, 0, m_length);
    if (extend) SetSelection(Anchor(), position);
    else SetSelection(position, position);
}

void CTextBuffer::MoveLeft(bool extend) { MoveCaret(Caret() - 1, extend); }
void CTextBuffer::MoveRight(bool extend) { MoveCaret(Caret() + 1, extend); }
void CTextBuffer::MoveToStart(bool extend) { MoveCaret(0, extend); }
void CTextBuffer::MoveToEnd(bool extend) { MoveCaret(m_length, extend); }

// Aims at the middle of the row above: with line height 20 and the caret at y 40 it probes 30.
// From the top row the probe lies above the text and PositionAt gives 0. The column comes from the
// present caret each time, so passing a short line pulls it in.
void CTextBuffer::MoveUp(bool extend) {
    int32_t x = 0, y = 0;
    CaretPoint(x, y);
    const int32_t lineHeight = LineHeight();
    MoveCaret(PositionAt(x, y - lineHeight + lineHeight / 2), extend);
}

// From the last stored line the probe falls past m_lines and PositionAt gives m_length, which is
// also the caret position on the extra row after a final '\n'.
void CTextBuffer::MoveDown(bool extend) {
    int32_t x = 0, y = 0;
    CaretPoint(x, y);
    const int32_t lineHeight = LineHeight();
    MoveCaret(PositionAt(x, y + lineHeight + lineHeight / 2), extend);
}

void CTextBuffer::MoveToLineStart(bool extend) {
    const int32_t caret = Caret();
    if (OnExtraLine(caret)) return MoveCaret(caret, extend);
    MoveCaret(m_lines[static_cast<size_t>(LineOf(caret))].start, extend);
}

void CTextBuffer::MoveToLineEnd(bool extend) {
    const int32_t caret = Caret();
    if (OnExtraLine(caret)) return MoveCaret(caret, extend);
    const int32_t index = LineOf(caret);
    const CTextLine& line = m_lines[static_cast<size_t>(index)];
    int32_t end = line.End();
    const bool last = index == static_cast<int32_t>(m_lines.size()) - 1;
    // Stops before the paragraph's '\n' and before the space at a wrap point.
    if (line.EndsParagraph() || (!line.text.empty() && line.text.back() == ' ' && !last)) --end;
    MoveCaret(end, extend);
}

// Only spaces separate words, and the search stays within one display line. In "one two\n"
// position 5 walks back to 4 and on to 7, selecting "two".
void CTextBuffer::SelectWordAt(int32_t position) {
    position = std::clamp(position, 0, m_length);
    const CTextLine& line = m_lines[static_cast<size_t>(LineOf(position))];
    const int32_t column = position - line.start;
    int32_t from = column;
    while (from > 0 && line.text[static_cast<size_t>(from - 1)] != ' ') --from;
    // A paragraph's '\n' is not part of its last word.
    const int32_t size = static_cast<int32_t>(line.text.size()) - (line.EndsParagraph() ? 1 : 0);
    int32_t to = std::min(column, size);
    while (to < size && line.text[static_cast<size_t>(to)] != ' ') ++to;
    SetSelection(line.start + std::min(from, to), line.start + to);
}

void CTextBuffer::SelectLineAt(int32_t position) {
    const CTextLine& line = m_lines[static_cast<size_t>(LineOf(std::clamp(position, 0, m_length)))];
    // Takes in the final '\n', so deleting this selection removes the paragraph break as well.
    SetSelection(line.start, line.End());
}

int32_t CTextBuffer::PositionAt(int32_t x, int32_t y) const {
    const int32_t lineHeight = LineHeight();
    if (lineHeight <= 0) return 0;
    const int32_t offset = verticalOffset + scrollY;
    if (offset >= rect.bottom) return 0;
    const int32_t top = rect.top + offset;
    if (y < top) return 0;
    const int32_t index = (y - top) / lineHeight;
    if (index >= static_cast<int32_t>(m_lines.size())) return m_length;
    const CTextLine& line = m_lines[static_cast<size_t>(index)];
    int32_t x0 = rect.left + scrollX + line.xOffset;
    for (size_t i = 0; i < line.text.size(); ++i) {
        const int32_t advance = ShownWidth(static_cast<uint8_t>(line.text[i]));
        // Compares with the middle of the character: one at 100 with width 10 yields the position
        // before it up to x 105, and 106 moves on to the next.
        if ((advance + 2 * x0) / 2 >= x) return line.start + static_cast<int32_t>(i);
        x0 += advance;
    }
    // To the right of a paragraph's last character the caret goes before its '\n', since the
    // position after it is on the next row.
    return line.EndsParagraph() ? line.End() - 1 : line.End();
}

void CTextBuffer::SetSize(int32_t width, int32_t height) {
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    scrollX = scrollY = 0;
    if (m_flags & kWordWrap) {
        // Clearing and reinserting moves the selection, so both ends are saved first. They still
        // fit afterwards because wrapping adds no characters.
        const int32_t start = m_selStart, end = m_selEnd;
        const bool caretAtEnd = m_caretAtEnd;
        const std::string text = GetText();
        DeleteRange(0, m_length);
        m_lines[0].text.clear();
        InsertText(text);
        if (caretAtEnd) SetSelection(start, end);
        else SetSelection(end, start);
    } else {
        Realign();
    }
    EnsureCaretVisible();
}

void CTextBuffer::Realign() {
    for (CTextLine& line : m_lines) line.xOffset = AlignX(line.width);
    verticalOffset = AlignY();
}

void CTextBuffer::SetFlags(int32_t flags) {
    if ((m_flags & kWordWrap) && !(flags & kWordWrap)) {
        // Stored before the text goes back in, so InsertText measures without wrapping. With '\n'
        // removed the text becomes a single line, and the caret ends up behind it.
        m_flags = flags;
        std::string text = GetText();
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
        DeleteRange(0, m_length);
        InsertText(text);
        return;
    }
    if (flags != m_flags) {
        m_flags = flags;
        Realign();
    }
}

// Takes the widest line and the height of all rows, including the extra one. The bounds carry the
// current scroll offset, and contentStale stays false until the next edit.
void CTextBuffer::MeasureContent() {
    int32_t width = 0;
    for (const CTextLine& line : m_lines) width = std::max(width, MeasureLine(line.text).width);
    const int32_t height = LineCount() * LineHeight();
    contentBounds = CIntRect(scrollX, scrollY, scrollX + width, scrollY + height);
    contentStale = false;
}

int32_t CTextBuffer::GetFirstLineWidth() const {
    if (!m_font || m_lines.empty()) return 0;
    const std::string& text = m_lines.front().text;
    int32_t width = 0;
    if (m_flags & kPassword) width = static_cast<int32_t>(text.size()) * Advance('*');
    else
        for (char c : text) width += Advance(static_cast<uint8_t>(c));
    return width;
}

void CTextBuffer::Copy() const {
    if (m_selEnd <= m_selStart) return;
    // Password display keeps the secret off the clipboard.
    if (m_flags & kPassword) return;
    // Selection positions index the joined text directly, as the lines hold nothing but the text
    // itself.
    const std::string text = GetText();
    ToolkitClipboard().SetText(text.substr(static_cast<size_t>(m_selStart), static_cast<size_t>(m_selEnd - m_selStart)));
}

// Without clipboard text the selection stays untouched. For single-line use "ab\ncd" is cut to
// "ab".
void CTextBuffer::Paste(bool multiLine) {
    std::optional<std::string> text = ToolkitClipboard().GetText();
    if (!text) return;
    if (!multiLine) {
        const size_t newline = text->find('\n');
        if (newline != std::string::npos) text->resize(newline);
    }
    InsertText(*text);
}

void CTextBuffer::Draw(bool showSelection, bool showCaret, bool ellipsis) {
    const int32_t lineHeight = LineHeight();
    if (!m_font || lineHeight <= 0) return;
    const int32_t offset = verticalOffset + scrollY;
    if (offset >= rect.bottom) return;
    // Skips rows fully above the rectangle: offset -50 with line height 20 gives 2, whose lower
    // half is still visible.
    const int32_t firstVisible = offset < 0 ? -offset / lineHeight : 0;
    if (firstVisible >= static_cast<int32_t>(m_lines.size()) && !OnExtraLine(Caret())) return;
    const int32_t top = rect.top + offset;
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    const bool password = (m_flags & kPassword) != 0;

    // DrawRect2d gets no clip rectangle, so the edges are cut to rect here and empty results are
    // dropped.
    auto fill = [&](int32_t left, int32_t rectTop, int32_t right, int32_t bottom) {
        left = std::max(left, rect.left);
        rectTop = std::max(rectTop, rect.top);
        right = std::min(right, rect.right);
        bottom = std::min(bottom, rect.bottom);
        if (!primitives || right <= left || bottom <= rectTop) return;
        primitives->SetCurrentColor(selectionColor);
        primitives->DrawRect2d(left, rectTop, right, bottom, 0);
    };
    const bool selected = m_selEnd > m_selStart;
    // Caret and selection are filled before the text, so the characters are drawn over them. A
    // selection replaces the caret.
    if (!selected && showCaret) {
        int32_t x = 0, y = 0;
        CaretPoint(x, y);
        if ((m_flags & kWordWrap) && x >= rect.right - 1 && !OnExtraLine(Caret())) {
            y += lineHeight;
            x = rect.left + scrollX + AlignX(0);
        }
        fill(x, y, x + 1, y + lineHeight);
    } else if (selected && showSelection) {
        for (int32_t i = m_selStartLine; i <= m_selEndLine && i < static_cast<int32_t>(m_lines.size()); ++i) {
            const CTextLine& line = m_lines[static_cast<size_t>(i)];
            const int32_t from = std::max(m_selStart, line.start) - line.start;
            const int32_t to = std::min(m_selEnd, line.End()) - line.start;
            const int32_t x0 = rect.left + scrollX + line.xOffset;
            const int32_t y = top + i * lineHeight;
            fill(x0 + ShownWidth(line, from), y, x0 + ShownWidth(line, to), y + lineHeight);
        }
    }
    // Undoes the selection colour set by fill.
    if (primitives) primitives->SetCurrentColor(CColor(1, 1, 1, 1));

    std::string shown;
    int32_t y = top + firstVisible * lineHeight;
    for (size_t i = static_cast<size_t>(firstVisible); i < m_lines.size() && y < rect.bottom; ++i, y += lineHeight) {
        const CTextLine& line = m_lines[i];
        std::string text = line.text;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (password) text.assign(text.size(), '*');
        const int32_t x = rect.left + scrollX + line.xOffset;
        // Lines the selection does not touch are drawn in one piece; the others are split into
        // three strings to change colour.
        if (!showSelection || !selected || line.End() <= m_selStart || line.start >= m_selEnd) {
            m_font->DrawString(text, x, y, textColor, rect, ellipsis);
            continue;
        }
        const int32_t size = static_cast<int32_t>(text.size());
        // The selection may begin or end on other lines. For a line starting at 10 with 8
        // characters, a selection of 5 to 13 gives 0 to 3.
        const int32_t from = std::clamp(m_selStart - line.start, 0, size);
        const int32_t to = std::clamp(m_selEnd - line.start, 0, size);
        const std::string before = text.substr(0, static_cast<size_t>(from));
        const std::string inside = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
        const std::string after = text.substr(static_cast<size_t>(to));
        int32_t pen = x;
        m_font->DrawString(before, pen, y, textColor, rect, ellipsis);
        pen += ShownWidth(line, from);
        m_font->DrawString(inside, pen, y, selectedTextColor, rect, ellipsis);
        // Measured from the line start, as the selection rectangle is, so text and highlight share
        // the same edge.
        pen = x + ShownWidth(line, to);
        m_font->DrawString(after, pen, y, textColor, rect, ellipsis);
    }
    m_font->EndBatch();
}

}  // namespace brisko
