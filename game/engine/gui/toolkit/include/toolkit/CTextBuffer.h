#pragma once
// The toolkit's text model and renderer: display lines built from one string with word wrap,
// alignment, a selection with a caret, password display, clipboard copy and paste, and hit
// testing from pixels to characters. Positions are character indices 0..length; characters are
// bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CColor.h"
#include "scene/CIntRect.h"

namespace win {
class Clipboard;
}

namespace brisko {

class ITextFont;

struct CTextLine {
    int32_t start = 0;    // index of its first character in the whole text
    std::string text;     // ends with '\n' when the line ends a paragraph
    int32_t xOffset = 0;  // horizontal alignment offset
    int32_t width = 0;    // pixel width measured when the line was built
    int32_t End() const { return start + static_cast<int32_t>(text.size()); }
    bool EndsParagraph() const { return !text.empty() && text.back() == '\n'; }
};

// The clipboard every text buffer copies to and pastes from; the system's by default.
win::Clipboard& ToolkitClipboard();
// Null puts the system clipboard back.
void SetToolkitClipboard(win::Clipboard* clipboard);

class CTextBuffer {
public:
    enum : int32_t {
        kCentreHorizontal = 1,
        kAlignRight = 2,
        kCentreVertical = 4,
        kAlignBottom = 8,
        kWordWrap = 0x100,
        kPassword = 0x200,
    };

    CTextBuffer();

    void SetFont(ITextFont* font) { m_font = font; }
    ITextFont* GetFont() const { return m_font; }
    void SetOrigin(int32_t x, int32_t y);
    void SetSize(int32_t width, int32_t height);
    void SetFlags(int32_t flags);
    int32_t GetFlags() const { return m_flags; }
    void GetText(std::string& out) const;
    std::string GetText() const;
    void SetSelection(int32_t a, int32_t b);
    void InsertText(const std::string& text);
    void DeleteRange(int32_t a, int32_t b);
    void Backspace();
    void Delete();
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    void MoveUp(bool extend);
    void MoveDown(bool extend);
    void MoveToStart(bool extend);
    void MoveToEnd(bool extend);
    void MoveToLineStart(bool extend);
    void MoveToLineEnd(bool extend);
    void SelectWordAt(int32_t position);
    void SelectLineAt(int32_t position);
    int32_t PositionAt(int32_t x, int32_t y) const;
    void Copy() const;
    void Paste(bool multiLine);
    void Realign();
    void MeasureContent();
    int32_t GetFirstLineWidth() const;
    void Draw(bool showSelection, bool showCaret, bool ellipsis);

    // State.
    const std::vector<CTextLine>& Lines() const { return m_lines; }
    int32_t Length() const { return m_length; }
    int32_t SelectionStart() const { return m_selStart; }
    int32_t SelectionEnd() const { return m_selEnd; }
    int32_t SelectionStartLine() const { return m_selStartLine; }
    int32_t SelectionEndLine() const { return m_selEndLine; }
    bool HasSelection() const { return m_selEnd > m_selStart; }
    int32_t Caret() const { return m_caretAtEnd ? m_selEnd : m_selStart; }
    int32_t Anchor() const { return m_caretAtEnd ? m_selStart : m_selEnd; }
    int32_t LineHeight() const;
    // Lines shown, with the extra line after a final '\n'.
    int32_t LineCount() const;
    // The line index holding a position (a position at a line's end belongs to the next line).
    int32_t LineOf(int32_t position, int32_t fromLine = 0) const;
    // The caret's pixel position (top-left of its line box), as drawn.
    void CaretPoint(int32_t& x, int32_t& y) const;
    int32_t Advance(uint8_t character) const;

    CIntRect rect;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    CColor textColor{1, 1, 1, 1};
    CColor selectedTextColor{0, 0, 0, 1};
    CColor selectionColor{0, 0, 1, 1};
    int32_t verticalOffset = 0;
    CIntRect contentBounds;
    bool contentStale = true;
    int32_t fixedCharWidth = 0;

private:
    struct Measure {
        int32_t count = 0;
        int32_t width = 0;
    };
    Measure MeasureLine(const std::string& text) const;
    void Reflow(int32_t line);
    void RenumberFrom(int32_t line);
    void EnsureCaretVisible();
    int32_t AlignX(int32_t width) const;
    int32_t AlignY() const;
    int32_t RectWidth() const { return rect.right - rect.left; }
    int32_t RectHeight() const { return rect.bottom - rect.top; }
    // Width of a character as shown: fixedCharWidth in password display.
    int32_t ShownWidth(uint8_t character) const;
    int32_t ShownWidth(const CTextLine& line, int32_t columns) const;
    // The caret's display line (LineCount() - 1 after a final '\n') and x.
    int32_t CaretDisplayLine() const;
    void MoveCaret(int32_t position, bool extend);
    bool OnExtraLine(int32_t position) const;

    ITextFont* m_font = nullptr;
    int32_t m_flags = 0;
    std::vector<CTextLine> m_lines;
    int32_t m_length = 0;
    int32_t m_selStart = 0;
    int32_t m_selStartLine = 0;
    int32_t m_selEnd = 0;
    int32_t m_selEndLine = 0;
    bool m_caretAtEnd = false;
};

}  // namespace brisko
