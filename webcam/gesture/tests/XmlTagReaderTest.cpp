/*
 * Checks what the XML reader accepts and the tag tree it builds. A table of inputs covers the
 * grammar, with each row giving whether the input parses and what the root should look like.
 * Separate tests then cover long text, sibling links, attributes, tag search and reading from
 * files. Trees are held in Doc, which frees them when a test ends, so pointers taken from a tree
 * must not be used after its Doc is gone.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "xmltag/XmlTagReader.h"

namespace {

struct DocDeleter {
    // The reader allocates the tree and has its own function to free it, so the default delete of
    // unique_ptr must not be used.
    void operator()(xmlDocument_type* d) const { xmlFreeDocument(d); }
};
using Doc = std::unique_ptr<xmlDocument_type, DocDeleter>;

// Sets no expectation of its own, because for many rows a null result is the correct one.
Doc Parse(const std::string& text) {
    return Doc(xmlReadBuffer(text.data(), text.size()));
}

struct ReaderCase {
    const char* label;
    std::string input;
    bool parses;
    // Null skips the name check, as in the row with a name of 63 characters. rootText works the
    // same way.
    const char* rootName;  // checked when parses
    int rootKind;
    const char* rootText;
};

// GoogleTest finds this overload by argument type and prints the label in failure messages.
// Without it the row would be shown as raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.label;
}

// Only the innermost element holds the text. For a depth of 2 the result is <n><n>x</n></n>, so
// with any depth above 1 the root is a parent with empty text.
std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) {
        s += "<n>";
    }
    s += "x";
    for (int i = 0; i < depth; ++i) {
        s += "</n>";
    }
    return s;
}

// The kind of the root depends on how it was written: <a/> is EMPTY, <a></a> is ELEMENT even
// without content, and an element with children is PARENT. Limits are tested on both sides where
// it matters, such as names of 63 and 64 characters and comments of 255 and 256. Element text is
// trimmed at its ends, while comment text keeps its blanks. Reading stops once the root is closed,
// so broken input after it does no harm.
const ReaderCase kCases[] = {
    {"empty input", "", false, "", 0, ""},
    {"only blanks", "  \n\t", false, "", 0, ""},
    {"text before the root", "abc<a/>", false, "", 0, ""},
    {"byte order mark is not whitespace", "\xEF\xBB\xBF<a/>", false, "", 0, ""},
    {"byte 14 is whitespace", "\x0e<a/>", true, "a", XML_TAG_EMPTY, ""},
    {"form feed is not whitespace", "\x0c<a/>", false, "", 0, ""},
    {"self-closing element", "<a/>", true, "a", XML_TAG_EMPTY, ""},
    {"start tag then end tag", "<a></a>", true, "a", XML_TAG_ELEMENT, ""},
    {"blanks inside tags", "< a ></ a >", true, "a", XML_TAG_ELEMENT, ""},
    {"text is trimmed, inner blanks stay", "<a>  in  ner\n x \r\n</a>", true, "a", XML_TAG_ELEMENT, "in  ner\n x"},
    {"entities are not decoded", "<a>&amp;</a>", true, "a", XML_TAG_ELEMENT, "&amp;"},
    {"comment before the root becomes the root", "<!-- c - -- --><a/>", true, "", XML_TAG_COMMENT, " c - -- "},
    {"declarations then root, rest unread", "<?xml version=\"1.0\"?>\n<a>x</a> <<broken", true, "a", XML_TAG_ELEMENT,
     "x"},
    {"text after a child fails", "<a><b/>text</a>", false, "", 0, ""},
    {"end tag letter case counts", "<a></A>", false, "", 0, ""},
    {"mismatched end tag", "<a><b></a></b>", false, "", 0, ""},
    {"unquoted attribute value", "<a x=1/>", false, "", 0, ""},
    {"attribute without value", "<a x/>", false, "", 0, ""},
    {"missing end tag", "<a>text", false, "", 0, ""},
    {"text without end", "<a>text</a", false, "", 0, ""},
    {"start tag with text and children", "<a> t <b>1</b>\n<c/></a>", true, "a", XML_TAG_PARENT, "t"},
    {"comment longer than 255 fails", "<!--" + std::string(256, 'c') + "-->", false, "", 0, ""},
    {"comment of 255 parses", "<!--" + std::string(255, 'c') + "-->", true, "", XML_TAG_COMMENT, nullptr},
    {"name of 63 characters", "<" + std::string(63, 'n') + "/>", true, nullptr, XML_TAG_EMPTY, ""},
    {"name of 64 characters is refused", "<" + std::string(64, 'n') + "/>", false, "", 0, ""},
    {"attribute value of 256 characters fails", "<a v=\"" + std::string(256, 'v') + "\"/>", false, "", 0, ""},
    {"nesting within the limit", Nested(200), true, "n", XML_TAG_PARENT, ""},
    {"nesting past the limit is refused", Nested(kXmlMaxDepth + 2), false, "", 0, ""},
    {"bytes above 127 are not name characters", "<\xc3\xa9/>", false, "", 0, ""},
    {"top-level end tag fails", "</a>", false, "", 0, ""},
};

class XmlReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(XmlReaderCases, ParsesAsExpected) {
    const ReaderCase& c = GetParam();
    Doc doc = Parse(c.input);
    ASSERT_EQ(doc != nullptr, c.parses) << c.label;
    // A refused input has no tree, so the checks on the root must not run.
    if (!c.parses) {
        return;
    }
    ASSERT_NE(doc->root, nullptr);
    EXPECT_EQ(doc->root->kind, c.rootKind) << c.label;
    if (c.rootName != nullptr) {
        EXPECT_STREQ(doc->root->name, c.rootName) << c.label;
    }
    if (c.rootText != nullptr) {
        EXPECT_STREQ(doc->root->text, c.rootText) << c.label;
    }
}

// Test names may hold only letters, digits and underscores, so other characters of the label are
// replaced. The index keeps names unique when two labels come out the same: "empty input" becomes
// empty_input_0.
INSTANTIATE_TEST_SUITE_P(Table, XmlReaderCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                             std::string name;
                             for (const char* p = info.param.label; *p != '\0'; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name + "_" + std::to_string(info.index);
                         });

// Text of up to 255 characters is in text. Longer text is in longText and text is left empty, so
// code that reads only text would take a long element for an empty one.
TEST(XmlTagReader, TextOf255StaysInlineAnd256MovesToLongText) {
    Doc inline255 = Parse("<a>" + std::string(255, 't') + "</a>");
    ASSERT_TRUE(inline255);
    EXPECT_EQ(std::strlen(inline255->root->text), 255u);
    EXPECT_EQ(inline255->root->longText, nullptr);

    Doc long256 = Parse("<a>" + std::string(256, 't') + "</a>");
    ASSERT_TRUE(long256);
    EXPECT_STREQ(long256->root->text, "");
    ASSERT_NE(long256->root->longText, nullptr);
    EXPECT_EQ(std::strlen(long256->root->longText), 256u);
}

TEST(XmlTagReader, DeclarationsAndChildrenAreLinkedInOrder) {
    Doc doc = Parse("<?xml version=\"1.0\"?><!DOCTYPE x><r><!-- note --><b>1</b><c k=\"v\"/></r>");
    ASSERT_TRUE(doc);
    ASSERT_NE(doc->declarations, nullptr);
    EXPECT_EQ(doc->declarations->kind, XML_TAG_DECLARATION);
    // The opening '?' or '!' is stored as the delimiter and left out of the text, so the second
    // declaration reads "DOCTYPE x".
    EXPECT_EQ(doc->declarations->delimiter, '?');
    EXPECT_STREQ(doc->declarations->text, "xml version=\"1.0\"");
    ASSERT_NE(doc->declarations->nextSibling, nullptr);
    EXPECT_EQ(doc->declarations->nextSibling->delimiter, '!');
    EXPECT_STREQ(doc->declarations->nextSibling->text, "DOCTYPE x");

    const xmlTag_type* r = doc->root;
    EXPECT_EQ(r->kind, XML_TAG_PARENT);
    // A comment inside an element counts as a child and takes its place in the sibling list, with
    // an empty name. Code that walks children must expect it.
    EXPECT_EQ(r->childCount, 3);
    const xmlTag_type* comment = r->firstChild;
    EXPECT_EQ(comment->kind, XML_TAG_COMMENT);
    EXPECT_STREQ(comment->name, "");
    EXPECT_STREQ(comment->text, " note ");
    EXPECT_STREQ(comment->nextSibling->name, "b");
    EXPECT_STREQ(comment->nextSibling->text, "1");
    EXPECT_EQ(comment->nextSibling->nextSibling->kind, XML_TAG_EMPTY);
    EXPECT_EQ(comment->nextSibling->nextSibling->nextSibling, nullptr);
}

TEST(XmlTagReader, AttributesTakeAnyOfThreeQuotesAndLookupIgnoresCase) {
    // A value ends at the same kind of quote that opened it, so it can hold the other two as
    // ordinary characters.
    Doc doc = Parse("<a x=\"it's `q`\" y='say \"hi\"' z=`b`/>");
    ASSERT_TRUE(doc);
    EXPECT_STREQ(xmlGetAttribute(doc->root, "x", 0), "it's `q`");
    EXPECT_STREQ(xmlGetAttribute(doc->root, "Y", 0), "say \"hi\"");
    EXPECT_STREQ(xmlGetAttribute(doc->root, "z", 0), "b");
    EXPECT_EQ(xmlGetAttribute(doc->root, "w", 0), nullptr);
    // A last argument of 1 asks for a separate copy, which the caller must release with free. With
    // 0 the pointer belongs to the tree and must not be freed.
    char* copy = xmlGetAttribute(doc->root, "z", 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, xmlGetAttribute(doc->root, "z", 0));
    EXPECT_STREQ(copy, "b");
    std::free(copy);
}

TEST(XmlTagReader, FindTagSearchesDepthFirstIgnoringCase) {
    // The nested deep element comes before the later DEEP sibling of its parent. Going down before
    // moving sideways therefore gives "1", while a search level by level would give "2".
    Doc doc = Parse("<root><a><deep>1</deep></a><DEEP>2</DEEP></root>");
    ASSERT_TRUE(doc);
    const xmlTag_type* found = xmlFindTag(doc->root, "Deep");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->text, "1");
    // The search includes the starting element itself.
    EXPECT_EQ(xmlFindTag(doc->root, "ROOT"), doc->root);
    EXPECT_EQ(xmlFindTag(doc->root, "missing"), nullptr);
    EXPECT_EQ(xmlCompareNames("Vyr3DGesturesProfile", "vyr3dgesturesprofile"), 0);
    // The result tells equal from different: 0 for names that match without regard to case, 1 for
    // these that do not. A name that is only the beginning of the other does not match.
    EXPECT_EQ(xmlCompareNames("abc", "abd"), 1);
    EXPECT_EQ(xmlCompareNames("ab", "abc"), 1);
}

TEST(XmlTagReader, ReadFileMissingOrEmptyGivesNull) {
    EXPECT_EQ(xmlReadFile("/nonexistent/dir/file.xml"), nullptr);
    EXPECT_EQ(xmlReadFile(nullptr), nullptr);
    const std::string path = ::testing::TempDir() + "empty_gestures.xml";
    // Opening for writing and closing at once leaves an existing file of zero length, a different
    // case from the missing file above.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(xmlReadFile(path.c_str()), nullptr);
    // The same path is then filled with a small document, to show that the null result came from
    // the lack of content and not from the path.
    f = std::fopen(path.c_str(), "wb");
    std::fputs("<a><b>x</b></a>", f);
    std::fclose(f);
    Doc doc(xmlReadFile(path.c_str()));
    ASSERT_TRUE(doc);
    EXPECT_STREQ(doc->root->firstChild->text, "x");
    std::remove(path.c_str());
}

}  // namespace
