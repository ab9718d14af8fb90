// The text buffer: wrapping, line ends, caret placement and moves, editing, clipboard, hit tests.
#include <gtest/gtest.h>

#include "brisko_toolkit_testing/ToolkitTestUtil.h"
#include "toolkit/CTextBuffer.h"

namespace brisko::test {
namespace {

// Drives a CTextBuffer through its public calls and compares the resulting lines, positions and
// scroll offsets with numbers worked out from a fixed-width font, 6 pixels a character and 10 a
// line. The fixture joins a 200 by 100 buffer at the origin to that font and to an in-memory
// clipboard. Tests needing different settings or an empty start make their own buffers, which
// still share the fixture's font and clipboard. The last test uses no fixture and replays
// pseudo-random byte strings through the fuzz model.
class TextBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetToolkitClipboard(&clipboard);
        buffer.SetFont(&font);
        buffer.SetOrigin(0, 0);
        buffer.SetSize(200, 100);
    }
    // The clipboard is a member of the fixture and dies with it, so the toolkit's pointer to it is
    // cleared first.
    void TearDown() override { SetToolkitClipboard(nullptr); }
    std::vector<std::string> LineTexts() const {
        std::vector<std::string> texts;
        for (const CTextLine& line : buffer.Lines()) texts.push_back(line.text);
        return texts;
    }

    // Declared before the buffer, so it is destroyed after the buffer that was given its address.
    FixedWidthFont font{6, 10};
    CTextBuffer buffer;
    win::MemoryClipboard clipboard;
};

// Two 30-pixel words and a space in a 50-pixel rectangle break after the space.
TEST_F(TextBufferTest, WrapBreaksAfterTheSpace) {
    buffer.SetFlags(CTextBuffer::kWordWrap);
    buffer.SetSize(50, 100);
    buffer.InsertText("aaaaa bbbbb");
    EXPECT_EQ(LineTexts(), (std::vector<std::string>{"aaaaa ", "bbbbb"}));
    EXPECT_EQ(buffer.Lines()[1].start, 6);
    // Five characters of 6 pixels: the space at the wrap point belongs to the line's text but not
    // to its width.
    EXPECT_EQ(buffer.Lines()[0].width, 30);
    // Inserting left the caret at 11 on the second line; this brings it back to the first.
    buffer.SetSelection(0, 0);
    buffer.MoveToLineEnd(false);
    EXPECT_EQ(buffer.Caret(), 5) << "the caret stops before the space at the wrap point";
}

TEST_F(TextBufferTest, WrapCases) {
    struct Case {
        const char* name;
        int32_t width;
        std::string text;
        std::vector<std::string> lines;
    };
    // At 6 pixels a character, a width of 20 holds three characters (18), and a width of 40 holds
    // "aa bb " (36) but not "aa bb cc" (48). With a width of 4 each line still takes one
    // character, so wrapping always advances.
    const Case cases[] = {
        {"character wider than the rectangle", 4, "ab", {"a", "b"}},
        {"word longer than the line is cut", 20, "abcdefg", {"abc", "def", "g"}},
        {"paragraphs stay apart", 200, "ab\ncd", {"ab\n", "cd"}},
        {"empty paragraph", 200, "a\n\nb", {"a\n", "\n", "b"}},
        {"wrap inside a paragraph", 40, "aa bb cc\nd", {"aa bb ", "cc\n", "d"}},
    };
    for (const Case& c : cases) {
        CTextBuffer b;
        b.SetFont(&font);
        b.SetFlags(CTextBuffer::kWordWrap);
        b.SetSize(c.width, 100);
        b.InsertText(c.text);
        std::vector<std::string> texts;
        for (const CTextLine& line : b.Lines()) texts.push_back(line.text);
        EXPECT_EQ(texts, c.lines) << c.name;
        // Wrapping only divides the text into lines; no break is written into the text itself.
        EXPECT_EQ(b.GetText(), c.text) << c.name;
    }
}

TEST_F(TextBufferTest, CaretAfterAFinalNewlineIsOnAnExtraLine) {
    buffer.InsertText("ab\n");
    EXPECT_EQ(buffer.Caret(), 3);
    EXPECT_EQ(buffer.LineCount(), 2);
    int32_t x = -1, y = -1;
    buffer.CaretPoint(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 10);
    // Forgets earlier drawing, so the count below covers this one Draw call.
    font.drawn.clear();
    buffer.Draw(true, true, false);
    ASSERT_EQ(font.drawn.size(), 1u);
    EXPECT_EQ(font.drawn[0].text, "ab") << "the newline itself is not drawn";
}

TEST_F(TextBufferTest, EditingKeepsLinesAndCaretConsistent) {
    buffer.InsertText("hello world");
    // Selects " world", which the insertion replaces, leaving the caret after the "!" at 6.
    buffer.SetSelection(5, 11);
    buffer.InsertText("!");
    EXPECT_EQ(buffer.GetText(), "hello!");
    EXPECT_EQ(buffer.Caret(), 6);
    buffer.Backspace();
    buffer.Backspace();
    EXPECT_EQ(buffer.GetText(), "hell");
    buffer.SetSelection(0, 0);
    buffer.Backspace();
    EXPECT_EQ(buffer.GetText(), "hell") << "backspace at 0 changes nothing";
    buffer.Delete();
    EXPECT_EQ(buffer.GetText(), "ell");
    buffer.SetSelection(0, 3);
    buffer.Delete();
    EXPECT_EQ(buffer.GetText(), "");
    // An empty buffer still has one line.
    EXPECT_EQ(buffer.Lines().size(), 1u);
    EXPECT_EQ(buffer.Length(), 0);
}

TEST_F(TextBufferTest, CharactersWithoutGlyphAreDropped) {
    buffer.InsertText("a\rb\tc\x80");
    EXPECT_EQ(buffer.GetText(), "abc");
}

TEST_F(TextBufferTest, SelectionIsClampedToTheText) {
    buffer.InsertText("abc");
    buffer.SetSelection(-5, 99);
    EXPECT_EQ(buffer.SelectionStart(), 0);
    EXPECT_EQ(buffer.SelectionEnd(), 3);
    buffer.SetSelection(2, 1);
    EXPECT_EQ(buffer.SelectionStart(), 1);
    EXPECT_EQ(buffer.Caret(), 1) << "the caret is the end given last";
}

TEST_F(TextBufferTest, CaretMoves) {
    buffer.SetFlags(CTextBuffer::kWordWrap);
    // The lines start at 0, 4 and 10 and the text is 12 long. Column 1 is therefore position 1, 5
    // or 11 as the caret moves down.
    buffer.InsertText("abc\ndefgh\nij");
    buffer.SetSelection(1, 1);
    buffer.MoveDown(false);
    EXPECT_EQ(buffer.Caret(), 5);
    buffer.MoveDown(true);
    EXPECT_EQ(buffer.Caret(), 11);
    // The extending move keeps its anchor at 5, while the plain move up that follows drops the
    // selection.
    EXPECT_EQ(buffer.SelectionStart(), 5);
    buffer.MoveUp(false);
    EXPECT_EQ(buffer.Caret(), 5);
    buffer.MoveToLineEnd(false);
    EXPECT_EQ(buffer.Caret(), 9) << "before the paragraph's newline";
    buffer.MoveToLineStart(true);
    EXPECT_EQ(buffer.SelectionStart(), 4);
    EXPECT_EQ(buffer.SelectionEnd(), 9);
    buffer.MoveToEnd(false);
    EXPECT_EQ(buffer.Caret(), 12);
    buffer.MoveRight(false);
    EXPECT_EQ(buffer.Caret(), 12);
    buffer.MoveToStart(false);
    buffer.MoveLeft(false);
    EXPECT_EQ(buffer.Caret(), 0);
}

TEST_F(TextBufferTest, PositionAtSplitsCharactersAtTheirMiddle) {
    buffer.InsertText("abcd\nef");
    struct Case {
        int32_t x, y, position;
    };
    // The first character spans 0 to 6: x = 3 still gives position 0 and x = 4 gives 1. Past the
    // end of a line the result stops before its newline (4). Below the last line it is the end of
    // the text (7), even at x = 0.
    const Case cases[] = {{0, 0, 0}, {3, 0, 0}, {4, 0, 1}, {9, 5, 1}, {10, 5, 2}, {100, 5, 4},
                          {100, 15, 7}, {0, 15, 5}, {0, -1, 0}, {0, 200, 7}};
    for (const Case& c : cases) EXPECT_EQ(buffer.PositionAt(c.x, c.y), c.position) << c.x << "," << c.y;
}

TEST_F(TextBufferTest, SelectWordAndLine) {
    buffer.InsertText("one two three\nfour");
    // Position 5 lies inside "two"; the selection 4 to 7 leaves out the space after it.
    buffer.SelectWordAt(5);
    EXPECT_EQ(buffer.SelectionStart(), 4);
    EXPECT_EQ(buffer.SelectionEnd(), 7);
    buffer.SelectWordAt(10);
    EXPECT_EQ(buffer.SelectionEnd(), 13) << "the paragraph's newline is not part of the word";
    buffer.SelectLineAt(15);
    EXPECT_EQ(buffer.SelectionStart(), 14);
    EXPECT_EQ(buffer.SelectionEnd(), 18);
}

TEST_F(TextBufferTest, ClipboardCopyAndPaste) {
    buffer.InsertText("secret text");
    buffer.SetSelection(0, 6);
    buffer.Copy();
    EXPECT_EQ(clipboard.GetText().value_or(""), "secret");

    // A marker text, so that any write by the password copy would show.
    clipboard.SetText("untouched");
    buffer.SetFlags(CTextBuffer::kPassword);
    buffer.SetSelection(0, 6);
    buffer.Copy();
    EXPECT_EQ(clipboard.GetText().value_or(""), "untouched") << "password text stays off the clipboard";

    CTextBuffer single;
    single.SetFont(&font);
    clipboard.SetText("first\r\nsecond");
    single.Paste(false);
    EXPECT_EQ(single.GetText(), "first") << "CR has no glyph and the rest is cut at the line feed";
    CTextBuffer multi;
    multi.SetFont(&font);
    // The clipboard still holds both lines; a multi-line paste keeps the line feed and drops only
    // the CR.
    multi.Paste(true);
    EXPECT_EQ(multi.GetText(), "first\nsecond");
}

TEST_F(TextBufferTest, AlignmentAndFlagChanges) {
    buffer.InsertText("abcd");
    buffer.SetFlags(CTextBuffer::kAlignRight | CTextBuffer::kAlignBottom);
    // Four characters are 24 pixels wide, and right alignment leaves one more pixel free at the
    // edge: 175.
    EXPECT_EQ(buffer.Lines()[0].xOffset, 200 - 24 - 1);
    EXPECT_EQ(buffer.verticalOffset, 90);
    // Changing flags lays out the existing text again: (200 - 24) / 2 = 88 and (100 - 10) / 2 =
    // 45.
    buffer.SetFlags(CTextBuffer::kCentreHorizontal | CTextBuffer::kCentreVertical);
    EXPECT_EQ(buffer.Lines()[0].xOffset, 88);
    EXPECT_EQ(buffer.verticalOffset, 45);

    CTextBuffer wrapped;
    wrapped.SetFont(&font);
    wrapped.SetFlags(CTextBuffer::kWordWrap);
    wrapped.SetSize(200, 100);
    wrapped.InsertText("ab\ncd");
    wrapped.SetFlags(0);
    EXPECT_EQ(wrapped.GetText(), "abcd") << "turning wrap off joins the paragraphs";
}

TEST_F(TextBufferTest, WithoutFontNothingIsMeasuredOrDrawn) {
    CTextBuffer bare;
    bare.SetSize(100, 20);
    bare.InsertText("abc\n");
    // With no font the letters have no glyphs and are dropped, but the newline is kept.
    EXPECT_EQ(bare.GetText(), "\n");
    EXPECT_EQ(bare.PositionAt(50, 50), 0);
    bare.MoveDown(false);
    bare.MeasureContent();
    EXPECT_EQ(bare.contentBounds.Height(), 0);
    // Nothing to compare here: the call only has to return without a font.
    bare.Draw(true, true, true);
}

TEST_F(TextBufferTest, CaretScrollsIntoView) {
    buffer.SetSize(30, 10);
    buffer.InsertText("abcdefghij");
    // The caret after ten characters is at 60; a scroll of -31 puts it at 29, the last pixel
    // column of the 30-pixel width.
    EXPECT_EQ(buffer.scrollX, 30 - 60 - 1);
    buffer.SetSelection(0, 0);
    EXPECT_EQ(buffer.scrollX, 0);
}

}  // namespace
}  // namespace brisko::test

// The fuzz target's edit sequences from a fixed seed: text, line starts, length and caret agree
// with a plain string after every step.
#include <random>

#include "../fuzz/TextBufferModel.h"

namespace brisko::test {
namespace {

TEST(TextBufferSequenceTest, SeededEditSequencesStayConsistent) {
    // The standard fixes this generator's output for a given seed, so a failing run number can be
    // reproduced.
    std::mt19937 random(20261214);
    for (int run = 0; run < 400; ++run) {
        // Lengths run from 0 to 399, so an empty sequence is a possible input too.
        std::vector<uint8_t> bytes(static_cast<size_t>(random() % 400));
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        // An empty string means the buffer and the model agreed; otherwise it describes the
        // mismatch.
        const std::string error = fuzz::RunEditSequence(bytes.data(), bytes.size());
        ASSERT_TRUE(error.empty()) << "run " << run << ": " << error;
    }
}

}  // namespace
}  // namespace brisko::test
