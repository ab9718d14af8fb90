/*
 * Each pass of RunEditSequence decodes one operation, predicts its effect on the plain string,
 * applies it to the CTextBuffer and has CheckConsistent compare the two. The string models text
 * only: the selection that an edit acts on is read from the buffer itself before the edit. The
 * first disagreement ends the run and is returned with the number of its operation. A new
 * operation that changes text must therefore update both sides before the check.
 */
#pragma once
// Runs an edit sequence read from bytes on a text buffer beside a plain string and checks after
// every step that text, line starts, length and caret agree. Shared by the fuzz target and a
// seeded unit test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/CTextBuffer.h"
#include "toolkit/ITextFont.h"

namespace brisko::fuzz {

// Printable characters have widths 3 to 9 by their code; others have no glyph.
class VaryingWidthFont final : public ITextFont {
public:
    // In the initial 60-pixel box a line holds between 6 of the widest glyphs and 20 of the
    // narrowest. 'A' is 65, 65 % 7 is 2, so it is 5 wide.
    int32_t Advance(uint8_t c) const override { return c >= 32 && c < 127 ? 3 + c % 7 : 0; }
    int32_t LineHeight() const override { return 8; }
    void DrawString(const std::string&, int32_t, int32_t, const CColor&, const CIntRect&, bool) override {}
    void EndBatch() override {}
};

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    // Past the end it yields 0 instead of failing, so an operation cut short by the end of the
    // input still completes, with zeros as its arguments.
    uint8_t Next() { return m_pos < m_size ? m_data[m_pos++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// An empty string when everything agrees, else what differs.
inline std::string CheckConsistent(const CTextBuffer& buffer, const std::string& model) {
    if (buffer.GetText() != model) return "text differs: '" + buffer.GetText() + "' vs '" + model + "'";
    if (buffer.Length() != static_cast<int32_t>(model.size())) return "length differs";
    const auto& lines = buffer.Lines();
    if (lines.empty()) return "no lines";
    // The start each line should have, summed from the lengths before it: "ab\n" followed by "cd"
    // must start at 0 and 3. The newline counts as part of its line.
    int32_t start = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].start != start) return "line " + std::to_string(i) + " starts wrongly";
        // Only the last line may be empty, as in an empty text or after a closing newline.
        if (i + 1 < lines.size() && lines[i].text.empty()) return "empty line inside the text";
        // A newline may only be the last character of its line.
        const size_t newline = lines[i].text.find('\n');
        if (newline != std::string::npos && newline + 1 != lines[i].text.size()) return "newline inside a line";
        start += static_cast<int32_t>(lines[i].text.size());
    }
    if (buffer.Caret() != buffer.SelectionStart() && buffer.Caret() != buffer.SelectionEnd()) return "caret off the selection";
    if (buffer.SelectionStart() < 0 || buffer.SelectionEnd() > buffer.Length() ||
        buffer.SelectionStart() > buffer.SelectionEnd())
        return "selection outside the text";
    // Compares the line numbers the buffer reports for the selection with a fresh lookup by
    // position.
    if (buffer.LineOf(buffer.SelectionStart()) != buffer.SelectionStartLine()) return "selection start line";
    if (buffer.LineOf(buffer.SelectionEnd()) != buffer.SelectionEndLine()) return "selection end line";
    return {};
}

// Applies the sequence; returns the first inconsistency, or an empty string.
inline std::string RunEditSequence(const uint8_t* data, size_t size) {
    VaryingWidthFont font;
    CTextBuffer buffer;
    buffer.SetFont(&font);
    buffer.SetSize(60, 40);
    std::string model;
    ByteReader in(data, size);
    while (!in.Empty()) {
        const uint8_t op = in.Next() % 14;
        const int32_t length = static_cast<int32_t>(model.size());
        // Taken before the operation, because the model's edit below needs the selection as it
        // was.
        const int32_t selStart = buffer.SelectionStart(), selEnd = buffer.SelectionEnd();
        switch (op) {
        case 0:
        case 1: {
            std::string text;
            for (int n = in.Next() % 6 + 1; n > 0; --n) {
                const uint8_t c = in.Next();
                // A byte divisible by 5 becomes a newline, the others a printable character from
                // 32 to 126: 100 gives '\n', 66 gives 32 + 66 = 98, 'b'.
                text += c % 5 == 0 ? '\n' : static_cast<char>(32 + c % 95);
            }
            // Inserting replaces the selection; with an empty one nothing is removed.
            model.replace(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart), text);
            buffer.InsertText(text);
            break;
        }
        case 2: {
            // Modulo length + 1 lets a position fall after the last character. The two ends may
            // come in either order. An empty text uses up no bytes here.
            const int32_t a = length ? in.Next() % (length + 1) : 0;
            const int32_t b = length ? in.Next() % (length + 1) : 0;
            buffer.SetSelection(a, b);
            break;
        }
        case 3:
            // A selection is erased whole, otherwise the character before the caret goes; at
            // position 0 nothing changes.
            if (selEnd > selStart) model.erase(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart));
            else if (selStart > 0) model.erase(static_cast<size_t>(selStart - 1), 1);
            buffer.Backspace();
            break;
        case 4:
            if (selEnd > selStart) model.erase(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart));
            else if (selStart < length) model.erase(static_cast<size_t>(selStart), 1);
            buffer.Delete();
            break;
        // The caret moves leave the model alone, so the check also shows that they don't alter the
        // text.
        case 5: buffer.MoveLeft(in.Next() & 1); break;
        case 6: buffer.MoveRight(in.Next() & 1); break;
        case 7: buffer.MoveUp(in.Next() & 1); break;
        case 8: buffer.MoveDown(in.Next() & 1); break;
        case 9:
            if (in.Next() & 1) buffer.MoveToLineStart(false);
            else buffer.MoveToLineEnd(true);
            break;
        // Sizes start at 0, so the box can be narrower than a single glyph.
        case 10: buffer.SetSize(in.Next() % 80, in.Next() % 50); break;
        case 11: {
            const bool wrap = in.Next() & 1;
            // Turning word wrap off removes the newlines from the text, so the model drops them
            // too. This must be tested before SetFlags, while the old flags can still be read.
            if (!wrap && (buffer.GetFlags() & CTextBuffer::kWordWrap))
                model.erase(std::remove(model.begin(), model.end(), '\n'), model.end());
            buffer.SetFlags(wrap ? CTextBuffer::kWordWrap : 0);
            break;
        }
        case 12: {
            const int32_t a = length ? in.Next() % (length + 1) : 0;
            const int32_t b = length ? in.Next() % (length + 1) : 0;
            // The ends are unordered: 7 and 3 erase four characters from position 3.
            model.erase(static_cast<size_t>(std::min(a, b)), static_cast<size_t>(std::abs(a - b)));
            buffer.DeleteRange(a, b);
            // Puts the selection at a position that exists in any text before the check looks at
            // it.
            buffer.SetSelection(0, 0);
            break;
        }
        // The byte isn't reduced to the text's length, so positions past the end are tried as
        // well.
        default: buffer.SelectWordAt(in.Next()); break;
        }
        std::string error = CheckConsistent(buffer, model);
        if (!error.empty()) return "after op " + std::to_string(op) + ": " + error;
    }
    return {};
}

}  // namespace brisko::fuzz
