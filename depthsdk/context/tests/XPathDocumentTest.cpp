/*
 * Checks CXPathDocument and CXPathNode, the layer over TinyXML that finds, reads, writes, creates
 * and removes elements by XPath, along with the xpath functions that evaluate expressions. Most
 * tests load a short text, look nodes up and compare their text or element pointer; several
 * compare the document's answer with the one from the xpath functions. Nodes refer to elements
 * inside the document, so a document has to outlive the nodes taken from it. The later tests cover
 * files, error texts, damaged input and the bound on nesting.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "ulvo_context_testing/TempFolder.h"
#include "XPathQuery.h"
#include "mv/ConfigurationFile.h"
#include "mv/XPathDocument.h"

namespace {

// Holds 18 elements, a number one test relies on. The IDs of the users are 1 and 3, so picking the
// second user and picking by ID cannot be mixed up: USER[2] has the ID 3.
const char* kConfig =
    "<?xml version=\"1.0\"?>"
    "<CONFIG>"
    "<CAMERA>NETWORK_CLIENT</CAMERA>"
    "<OPTIONS><AUTOCONFIG>1</AUTOCONFIG><NETWORK><IP_ADDRESS>127.0.0.1</IP_ADDRESS></NETWORK></OPTIONS>"
    "<USER><ID>1</ID><NAME>first</NAME></USER>"
    "<USER><ID>3</ID><NAME>third</NAME><HAND><SIDE>left</SIDE></HAND></USER>"
    "<VALUES><V>1.5</V><V>-2</V><V>7</V></VALUES>"
    "</CONFIG>";

// The result of the load is dropped; text that does not parse shows up in the tests as nodes that
// are not found. Returning by value is cheap, as copies share one document.
CXPathDocument loaded(const char* text = kConfig) {
    CXPathDocument doc;
    doc.loadFromString(text);
    return doc;
}

}  // namespace

// An element's text is its first text child, as XPath's string(text()) gives it: after a
// comment or a child element, CDATA included, entities decoded; none gives the empty text.
TEST(XPathDocument, AnElementsTextIsItsFirstTextChild) {
    // In B the word "inner" belongs to C, so B's own first text is "tail" and "more" is ignored. H
    // has text only inside its child and therefore reads as empty.
    const CXPathDocument doc = loaded(
        "<?xml version=\"1.0\"?><CONFIG><A><!-- note -->after</A><B><C>inner</C>tail<D/>more</B>"
        "<E><![CDATA[<raw> & text]]></E><F>a &amp; b</F><G/><H><C>only</C></H></CONFIG>");
    const struct {
        const char* path;
        const char* text;
    } cases[] = {{"/CONFIG/A", "after"}, {"/CONFIG/B", "tail"}, {"/CONFIG/E", "<raw> & text"},
                 {"/CONFIG/F", "a & b"},  {"/CONFIG/G", ""},     {"/CONFIG/H", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(doc.findNode(c.path).readXmlString(), c.text) << c.path;
        EXPECT_EQ(doc.findNode(c.path).readXmlString(), xpath::stringValue(
                                                            doc.findNode(c.path).getElement(), "text()"))
            << c.path;
    }
}

// Plain absolute paths give the first element in document order, also when the first parent
// of that name holds no such child, as the query gives it.
TEST(XPathDocument, PlainPathsFindTheFirstElementInDocumentOrder) {
    // The first U has no N, so a search that settled on the first U would miss the x in the
    // second. The dot and the hyphen in V.1 and W-2 are part of the names.
    const CXPathDocument doc = loaded(
        "<?xml version=\"1.0\"?><CONFIG><U><A>1</A></U><U><N>x</N><N>y</N></U><U><N>z</N></U>"
        "<V.1><W-2>dotted</W-2></V.1></CONFIG>");
    for (const char* path : {"/CONFIG/U/N", "/CONFIG/U/A", "/CONFIG/V.1/W-2", "/CONFIG/U/B", "/OTHER/U",
                             "/CONFIG", "/CONFIG/U"}) {
        const CXPathNode fast = doc.findNode(path);
        TiXmlNode* queried = xpath::first(doc.getRootNode(), path);
        // Pointers are compared, so an equal text in another element would not pass. For
        // /CONFIG/U/B and /OTHER/U both sides have to be null.
        EXPECT_EQ(fast.getElement(), queried != nullptr ? queried->ToElement() : nullptr) << path;
    }
    EXPECT_EQ(doc.findNode("/CONFIG/U/N").readXmlString(), "x");
    // From another element an absolute path still starts at the document.
    EXPECT_EQ(doc.findNode(doc.findNode("/CONFIG/V.1"), "/CONFIG/U/A").readXmlString(), "1");
}

TEST(XPathDocument, SelectsByTheSupportedForms) {
    const CXPathDocument doc = loaded();
    struct Case {
        const char* path;
        const char* text;  // readXmlString of the first node, or null for none
    } cases[] = {
        {"/CONFIG/CAMERA", "NETWORK_CLIENT"},
        {"//CONFIG/CAMERA", "NETWORK_CLIENT"},
        {"//IP_ADDRESS", "127.0.0.1"},
        {"OPTIONS/AUTOCONFIG", "1"},
        {"/CONFIG/USER[2]/NAME", "third"},
        {"/CONFIG/USER/NAME", "first"},
        {"//USER[2]/HAND/SIDE", "left"},
        {"/CONFIG/*[2]/AUTOCONFIG", "1"},
        {"/CONFIG/VALUES/V[3]", "7"},
        {"/CONFIG/USER[3]", nullptr},
        {"/OTHER/CAMERA", nullptr},
        {"/CONFIG/[", nullptr},
        {"/CONFIG/USER[x]", nullptr},
        {"", nullptr},
    };
    // A path without a leading slash starts at the root element, so OPTIONS/AUTOCONFIG is found
    // below CONFIG. Positions count from 1, and *[2] is the second child of whatever name, here
    // OPTIONS. A malformed path such as /CONFIG/[ gives a node that does not exist, just like a
    // path without a match, so a caller cannot tell the two apart by exist().
    for (const Case& c : cases) {
        const CXPathNode node = doc.findNode(c.path);
        EXPECT_EQ(node.exist(), c.text != nullptr) << c.path;
        if (c.text != nullptr) {
            EXPECT_EQ(node.readXmlString(), c.text) << c.path;
        }
    }
    // CONFIG itself is counted too: 6 elements up to IP_ADDRESS, 3 in the first user, 5 in the
    // second and 4 for VALUES with its children.
    EXPECT_EQ(doc.findNodes("//*").size(), 18u);
    EXPECT_EQ(doc.findNodes("/CONFIG/USER").size(), 2u);
    EXPECT_EQ(doc.findNodes("//NAME").size(), 2u);
    const CXPathNode user = doc.findNode("/CONFIG/USER[2]");
    EXPECT_EQ(doc.findNode(user, "NAME").readXmlString(), "third");
    // A lookup from a node may climb out of it with "..".
    EXPECT_EQ(doc.findNode(user, "../CAMERA").readXmlString(), "NETWORK_CLIENT");
    // getPath lists names without positions, so it does not lead back to this element: the same
    // path with the first user finds nothing, as only the second has a HAND.
    EXPECT_EQ(doc.findNode(user, "HAND/SIDE").getPath(), "/CONFIG/USER/HAND/SIDE");
}

// XPath 1.0 beyond location steps: predicates on attributes and child text, position, last
// and count, the attribute axis, unions, string and number functions.
TEST(XPathDocument, XPath10Expressions) {
    const CXPathDocument doc = loaded(
        "<R>"
        "<U id='1' kind='a'><V>a</V><N>10</N></U>"
        "<U id='2' kind='b'><V>b</V><N>20</N></U>"
        "<U id='3' kind='a'><V>c</V><N>30</N></U>"
        "<W>only</W>"
        "</R>");
    struct Case {
        const char* expr;
        size_t count;       // elements findNodes returns
        const char* first;  // readXmlString of findNode's element, null for none
    } cases[] = {
        {"/R/U[@id='2']", 1, nullptr},
        {"/R/U[@id='2']/V", 1, "b"},
        {"/R/U[V='c']/N", 1, "30"},
        {"/R/U[@kind='a']/V", 2, "a"},
        {"/R/U[last()]/V", 1, "c"},
        {"/R/U[position() < 3]/N", 2, "10"},
        {"/R/U[position() = last() - 1]/V", 1, "b"},
        {"/R/U[N > 15 and @kind='a']/V", 1, "c"},
        {"/R/U[count(*) = 2]", 3, nullptr},
        {"/R/U[not(@kind='a')]/V", 1, "b"},
        {"/R/W | /R/U[1]/V", 2, "a"},
        {"/R/U[contains(V, 'b')]/N", 1, "20"},
        {"/R/U[starts-with(@kind, 'a')][2]/V", 1, "c"},
        {"/R/U[string-length(V) = 1][number(N) = 20]/V", 1, "b"},
        {"/R/U[sum(N) > 25]/V", 1, "c"},
        {"//N[. = 10]", 1, "10"},
        {"/R/U/@id", 0, nullptr},  // attributes are no elements
        {"/R/U[", 0, nullptr},
    };
    for (const Case& c : cases) {
        // Predicates apply one after the other: [starts-with(@kind, 'a')] leaves users 1 and 3,
        // and the [2] after it then picks user 3, whose V is c. A union comes in document order,
        // so /R/W | /R/U[1]/V starts with the V, although W is named first.
        EXPECT_EQ(doc.findNodes(c.expr).size(), c.count) << c.expr;
        const CXPathNode node = doc.findNode(c.expr);
        // A null here only skips the check of the text: /R/U[@id='2'] does find one element, which
        // the count above has verified.
        if (c.first != nullptr) {
            EXPECT_EQ(node.readXmlString(), c.first) << c.expr;
        }
    }
    // Values of expressions: strings, numbers and the attribute axis.
    const TiXmlElement* root = doc.getRootNode();
    struct Value {
        const char* expr;
        const char* text;
        double number;
    } values[] = {
        {"/R/U[2]/@id", "2", 2},
        {"count(/R/U)", "3", 3},
        {"count(//U[@kind='a'])", "2", 2},
        {"sum(/R/U/N) div 4", "15", 15},
        {"concat(/R/U[1]/V, '-', /R/W)", "a-only", 0},
        {"substring-after(/R/W, 'on')", "ly", 0},
        {"translate(/R/U[3]/V, 'c', 'C')", "C", 0},
        {"normalize-space('  x  y ')", "x y", 0},
        {"string(/R/U[@id='3']/N)", "30", 30},
        {"/R/U[@id='9']/N", "", 0},
        {"boolean(/R/W)", "true", 1},
        {"floor(7 div 2)", "3", 3},
    };
    // Each expression is read in three ways. The sum is 10 + 20 + 30 = 60, and div 4 gives 15.
    // Text that is no number, such as "a-only", reads as 0 and not as NaN, an empty result also
    // gives 0, and a boolean reads as "true" or as 1.
    for (const Value& v : values) {
        EXPECT_EQ(xpath::stringValue(root, v.expr), v.text) << v.expr;
        EXPECT_DOUBLE_EQ(xpath::doubleValue(root, v.expr), v.number) << v.expr;
        EXPECT_EQ(xpath::intValue(root, v.expr), static_cast<long>(v.number)) << v.expr;
    }
    // Relative to an element.
    const CXPathNode second = doc.findNode("/R/U[2]");
    // The given element is the context, so @kind is its own attribute and the sibling axes count
    // from it: one U before the second, and the V of the third after it.
    EXPECT_EQ(xpath::stringValue(second.getElement(), "@kind"), "b");
    EXPECT_EQ(xpath::intValue(second.getElement(), "count(preceding-sibling::U)"), 1);
    EXPECT_EQ(doc.findNode(second, "following-sibling::U/V").readXmlString(), "c");
}

TEST(XPathDocument, TypedReadsOfElementText) {
    const CXPathDocument doc = loaded(
        "<R><I>42</I><N>-7x</N><W>true</W><T>2</T><Z>0</Z><F>2.5</F><E/><C><X/>9</C></R>");
    EXPECT_EQ(doc.findNode("/R/I").readXmlInt(), 42);
    // Reading stops at the first character that does not fit, so -7x gives -7.
    EXPECT_EQ(doc.findNode("/R/N").readXmlInt(), -7);
    EXPECT_FLOAT_EQ(doc.findNode("/R/F").readXmlFloat(), 2.5f);
    EXPECT_TRUE(doc.findNode("/R/T").readXmlBool());
    EXPECT_FALSE(doc.findNode("/R/Z").readXmlBool());
    // The text is judged as a number, not as a word: 2 is true, 0 is false, and so is "true".
    EXPECT_FALSE(doc.findNode("/R/W").readXmlBool());
    EXPECT_EQ(doc.findNode("/R/E").readXmlString(), "");
    EXPECT_EQ(doc.findNode("/R/C").readXmlString(), "9");  // the first text child
    // A node that was not found can still be read and gives the empty text, 0 or false, so callers
    // that accept these defaults need no check with exist().
    const CXPathNode none = doc.findNode("/R/MISSING");
    EXPECT_EQ(none.readXmlString(), "");
    EXPECT_EQ(none.readXmlInt(), 0);
    EXPECT_FALSE(none.readXmlBool());
    EXPECT_EQ(none.getPath(), "");
}

TEST(XPathDocument, FloatVectorReadsChildElementsInOrder) {
    const CXPathDocument doc = loaded();
    // Filled with 9 beforehand, so an entry the call left alone would show. VALUES has three
    // children, and the fourth entry has to become 0.
    float values[4] = {9, 9, 9, 9};
    doc.findNode("/CONFIG/VALUES").readXmlFloatVector(values, 4);
    EXPECT_FLOAT_EQ(values[0], 1.5f);
    EXPECT_FLOAT_EQ(values[1], -2.0f);
    EXPECT_FLOAT_EQ(values[2], 7.0f);
    EXPECT_FLOAT_EQ(values[3], 0.0f);
    float zeros[2] = {5, 5};
    // A node without an element still clears the whole array.
    CXPathNode().readXmlFloatVector(zeros, 2);
    EXPECT_FLOAT_EQ(zeros[0], 0.0f);
    EXPECT_FLOAT_EQ(zeros[1], 0.0f);
}

TEST(XPathDocument, AttributesWithDefaults) {
    CXPathDocument doc = loaded("<R><A i=\"12\" f=\"0.25\" bad=\"x1\" s=\"text\"/></R>");
    CXPathNode a = doc.findNode("/R/A");
    EXPECT_EQ(a.getIntAttribute("i", -1), 12);
    // The default stands in for a value that cannot be read as well as for a missing one: x1 has
    // no leading number.
    EXPECT_EQ(a.getIntAttribute("bad", -1), -1);
    EXPECT_EQ(a.getIntAttribute("missing", -2), -2);
    EXPECT_FLOAT_EQ(a.getFloatAttribute("f", 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(a.getFloatAttribute("bad", 1.0f), 1.0f);
    EXPECT_EQ(a.getAttribute("s", "d"), "text");
    EXPECT_EQ(a.getAttribute("none", "d"), "d");
    a.setAttribute("n", 5);
    a.setDoubleAttribute("d", 0.5);
    a.setAttribute("s", std::string("other"));
    EXPECT_EQ(a.getAttribute("n", ""), "5");
    // Doubles are stored with six decimals, so small differences past the sixth are lost in the
    // text.
    EXPECT_EQ(a.getAttribute("d", ""), "0.500000");
    EXPECT_EQ(a.getAttribute("s", ""), "other");
    // The value of an element node is its name, not its text.
    EXPECT_EQ(a.getValue(), "A");
}

TEST(XPathDocument, MakeNodeCreatesMissingAncestorsAndAlwaysTheLastElement) {
    CXPathDocument doc = loaded("<ROOT/>");
    CXPathNode first = doc.makeNode("/ROOT/MID/LEAF");
    ASSERT_TRUE(first.exist());
    EXPECT_EQ(first.getPath(), "/ROOT/MID/LEAF");
    // MID is found and used again, but a second LEAF is appended next to the first. Callers that
    // want the existing element have to use findormakeNode.
    CXPathNode second = doc.makeNode("/ROOT/MID/LEAF");
    ASSERT_TRUE(second.exist());
    EXPECT_NE(first.getElement(), second.getElement());
    EXPECT_EQ(doc.findNodes("/ROOT/MID").size(), 1u);
    EXPECT_EQ(doc.findNodes("/ROOT/MID/LEAF").size(), 2u);
    // findormakeNode reuses what exists.
    EXPECT_EQ(doc.findormakeNode("/ROOT/MID/LEAF").getElement(), first.getElement());
    // Paths that cannot hang anywhere end without recursion.
    EXPECT_FALSE(doc.makeNode("SINGLE").exist());
    // A document with the root ROOT takes no second root element.
    EXPECT_FALSE(doc.makeNode("/OTHER").exist());
    // The trailing slash leaves an empty name for the last element, so nothing can be made.
    EXPECT_FALSE(doc.makeNode("/ROOT/").exist());
    // An empty document gets its root element from an absolute path.
    CXPathDocument empty;
    CXPathNode made = empty.makeNode("/CONFIG/OPTIONS/LOG_PATH");
    ASSERT_TRUE(made.exist());
    EXPECT_TRUE(empty.hasRootNode());
    EXPECT_EQ(made.getPath(), "/CONFIG/OPTIONS/LOG_PATH");
}

TEST(XPathDocument, WritesReplaceTheLastChild) {
    CXPathDocument doc = loaded("<R><A><CHILD/></A><B/><C>old<X/>tail</C></R>");
    doc.findNode("/R/A").writeXmlInt(5);
    doc.findNode("/R/B").writeXmlBool(true);
    doc.findNode("/R/C").writeXmlFloat(0.1f);
    // A write replaces just the last child: CHILD in A gives way to 5, the empty B gains a text,
    // and in C only "tail" is replaced. Reading takes the first text child, so C would still read
    // as "old" and not as 0.1.
    EXPECT_EQ(doc.toString(), "<R><A>5</A><B>1</B><C>old<X />0.1</C></R>");
    // Writing to a node that does not exist does nothing.
    CXPathNode().writeXmlString("ignored");
    // The tree holds the plain text, so the ampersand is read back just as it was given.
    doc.findNode("/R/B").writeXmlString("a&b");
    EXPECT_EQ(doc.findNode("/R/B").readXmlString(), "a&b");
}

TEST(XPathDocument, KeyedLookupAndCreation) {
    CXPathDocument doc = loaded();
    // The key path selects the ID whose text is 3, and what is left of the first path, /../NAME,
    // is walked from there: up to its USER and down to the name.
    EXPECT_EQ(doc.findNode("/CONFIG/USER/ID/../NAME", "/CONFIG/USER/ID", "3").readXmlString(), "third");
    // The overload with a pointer to int compares with the number's text, so 3 matches "3".
    const int three = 3;
    CXPathNode id = doc.findNode("/CONFIG/USER/ID", "/CONFIG/USER/ID", &three);
    ASSERT_TRUE(id.exist());
    EXPECT_EQ(id.readXmlString(), "3");
    EXPECT_FALSE(doc.findNode("/CONFIG/USER/ID", "/CONFIG/USER/ID", "2").exist());
    // The cast picks the overload for int; a null key finds nothing.
    EXPECT_FALSE(doc.findNode("/CONFIG/USER/ID", "/CONFIG/USER/ID", static_cast<const int*>(nullptr)).exist());
    // The key selects among USER elements; the rest of the path is walked below the chosen one.
    CXPathNode side = doc.findNode("/CONFIG/USER/HAND/SIDE", "/CONFIG/USER", "");
    EXPECT_FALSE(side.exist());  // USER elements lead with an element, not the empty text
    CXPathDocument keyed = loaded("<C><U>a<N>1</N></U><U>b<N>2</N><H><S>x</S></H></U></C>");
    EXPECT_EQ(keyed.findNode("/C/U/N", "/C/U", "b").readXmlString(), "2");
    EXPECT_EQ(keyed.findNode("/C/U/H/S", "/C/U", "b").readXmlString(), "x");
    EXPECT_EQ(keyed.findNode("/C/U", "/C/U", "b").getPath(), "/C/U");
    // The key a settles on the first U, which has no H. The search does not move on to the second
    // U, though that one has the full path.
    EXPECT_FALSE(keyed.findNode("/C/U/H/S", "/C/U", "a").exist());
    // Without a key path, or a path outside it, the plain lookup answers.
    EXPECT_EQ(keyed.findNode("/C/U/N", "", "b").readXmlString(), "1");
    EXPECT_EQ(keyed.findNode("/C/U/N", "/X", "b").readXmlString(), "1");
    // The new element goes below the U chosen by the key. A key without a match, such as zzz,
    // makes nothing, not even a new U.
    CXPathNode made = keyed.makeNode("/C/U/NEW", "/C/U", "b");
    ASSERT_TRUE(made.exist());
    EXPECT_EQ(keyed.findNode("/C/U/NEW", "/C/U", "b").getElement(), made.getElement());
    EXPECT_FALSE(keyed.makeNode("/C/U/NEW", "/C/U", "zzz").exist());
    // A key element without content is passed over.
    CXPathDocument hollow = loaded("<C><K/><K>1</K></C>");
    EXPECT_EQ(hollow.findNode("/C/K", "/C/K", "1").readXmlString(), "1");
}

TEST(XPathDocument, AddAndRemoveNodes) {
    CXPathDocument doc = loaded("<R><A><X k=\"1\">t</X></A></R>");
    // A name alone is added below the root element.
    CXPathNode b = doc.addNode("B");
    EXPECT_EQ(b.getPath(), "/R/B");
    // The element arrives below B with its attribute and its text.
    doc.addNode(b, doc.findNode("/R/A/X"));
    EXPECT_EQ(doc.findNode("/R/B/X").getAttribute("k", ""), "1");
    EXPECT_EQ(doc.findNode("/R/B/X").readXmlString(), "t");
    doc.addNode(doc.findNode("/R/A"), "Y");
    doc.removeNode("/R/A/X");
    EXPECT_FALSE(doc.findNode("/R/A/X").exist());
    doc.removeNode(doc.getRootPathNode(), "B");
    EXPECT_FALSE(doc.findNode("/R/B").exist());
    // Removing a path without a match leaves the document as it is, which the text compared next
    // confirms.
    doc.removeNode("/R/NOTHING");
    EXPECT_EQ(doc.toString(), "<R><A><Y /></A></R>");
}

TEST(XPathDocument, LoadingFilesAndErrorDescriptions) {
    TempFolder folder;
    CXPathDocument doc;
    EXPECT_FALSE(doc.loadFile(folder.file("missing.xml")));
    // A file that cannot be opened has no position, so line and column are 0.
    EXPECT_EQ(doc.getErrorDescription(), "Error at line 0 (0) : Failed to open file");
    EXPECT_FALSE(doc.hasRootNode());
    const std::string bad = folder.write("bad.xml", "<A>\n  <B>\n</A>");
    EXPECT_FALSE(doc.loadFile(bad));
    // Only the start is compared, so the test does not depend on the position or on TinyXML's own
    // wording.
    EXPECT_EQ(doc.getErrorDescription().rfind("Error at line ", 0), 0u);
    const std::string failure = doc.getErrorDescription();
    const std::string good = folder.write("good.xml", "<?xml version=\"1.0\"?>\n<A>\n  <B>x</B>\n</A>\n");
    ASSERT_TRUE(doc.loadFile(good));
    // A successful load keeps the description of the earlier failure. Callers have to go by the
    // returned bool, as a description that is not empty does not mean that the last load failed.
    EXPECT_EQ(doc.getErrorDescription(), failure);
    EXPECT_EQ(doc.findNode("/A/B").readXmlString(), "x");
    doc.findNode("/A/B").writeXmlString("y");
    ASSERT_TRUE(doc.saveFile(folder.file("saved.xml")));
    CXPathDocument reread;
    ASSERT_TRUE(reread.loadFile(folder.file("saved.xml")));
    // The text comes out without the line breaks and indents of the loaded file.
    EXPECT_EQ(reread.toString(), "<?xml version=\"1.0\" ?><A><B>y</B></A>");
    EXPECT_FALSE(doc.saveFile(folder.file("no/such/folder/x.xml")));
    // Text without any markup counts as loaded, so the result alone does not tell whether there is
    // a root element.
    EXPECT_TRUE(doc.loadFromString("not xml at all"));
    EXPECT_FALSE(doc.hasRootNode());
    // A document that was never loaded has nothing to write, so saving fails and its text is
    // empty.
    EXPECT_FALSE(CXPathDocument().saveFile(folder.file("nothing.xml")));
    EXPECT_EQ(CXPathDocument().toString(), "");
}

// Text cut off inside a value, or ending in a UTF-8 lead byte, makes TinyXML step past the end
// of what it was given. Whatever lies in memory after the text must never be parsed: here the
// caller's string holds a hidden continuation beyond its end (its capacity keeps the bytes).
TEST(XPathDocument, NothingPastTheEndOfTheTextIsParsed) {
    const char* const cases[][2] = {
        {"<?xml version=\"1.0\"?><R a=\"\xF0", "xx\"><HIDDEN/></R>"},
        {"<?xml version=\"1.0\"?><R>\xF0", "xx<HIDDEN/></R>"},
    };
    for (const auto& c : cases) {
        const std::string visible = c[0];
        // The lead byte F0 claims four bytes: itself, the zero and the two x. A parser that
        // stepped over them would land right behind the terminator, on the rest of the value or on
        // HIDDEN.
        std::string text = visible + '\0' + c[1];
        // Shrinking sets only the size, so the continuation still lies behind the visible text.
        text.resize(visible.size());
        CXPathDocument doc;
        doc.loadFromString(text);
        EXPECT_FALSE(doc.findNode("/R/HIDDEN").exist()) << visible;

        TiXmlDocument direct;
        xpath::parse(direct, text);
        // The cut text has to end in a parse error, not just in a missing element.
        EXPECT_TRUE(direct.Error()) << visible;
    }
}

// Nesting deeper than the bound is refused before TinyXML's recursive parse, whatever markup
// stands between the elements; the bound itself loads.
TEST(XPathDocument, NestingPastTheBoundIsRefusedWithTheFileNamed) {
    // Builds the head, then all opening parts, then all closing parts, so the depth equals levels
    // as long as each opening part leaves one element open.
    auto nested = [](int levels, const std::string& open, const std::string& close,
                     const std::string& head = "<?xml version=\"1.0\" encoding='UTF-8'?>") {
        std::string text = head;
        for (int i = 0; i < levels; ++i) text += open;
        for (int i = 0; i < levels; ++i) text += close;
        return text;
    };
    // Most refused cases would fool a counter that looks for tags alone. In <a x='</a>' y="</a>">
    // the end tags are only attribute text, so such a counter would stay near 0 while the parser
    // goes 300 levels down. In <a>\xC3</a> the lead byte swallows the "<", so no end tag is left
    // and the element stays open.
    const struct {
        const char* what;
        std::string text;
        bool refused;
    } cases[] = {
        {"plain, at the bound", nested(xpath::kMaxNesting, "<a>", "</a>"), false},
        {"plain, past the bound", nested(xpath::kMaxNesting + 1, "<a>", "</a>"), true},
        {"16000 levels", nested(16000, "<a>", "</a>"), true},
        {"attributes hiding end tags", nested(300, "<a x='</a>' y=\"</a>\">", "</a>"), true},
        {"comments, CDATA and declarations hiding end tags",
         nested(300, "<a><!-- </a> --><![CDATA[</a>]]><!x><?pi?>\xEF\xBB\xBF<b/>", "</a>"), true},
        {"empty elements at the bound", nested(xpath::kMaxNesting, "<a><b/><c />", "</a>"), false},
        // In UTF-8 a lead byte takes the bytes after it, whatever they are.
        {"UTF-8 text hiding end tags", nested(300, "<a>\xC3</a>", "</a>", "<?xml version=\"1.0\"?><r>"), true},
        {"UTF-8 value hiding its quote", nested(300, "<a x='\xC3'y'>", "</a>"), true},
        {"byte order mark, UTF-8 text", nested(300, "<a>\xC3</a>", "</a>", "\xEF\xBB\xBF<r>"), true},
        {"numeric entities hiding end tags", nested(300, "<a>&#x</a>x;&#</a>#;", "</a>", ""), true},
        {"a damaged tag followed by more levels than the bound",
         nested(300, "<a>", "</a>", "<r><b x>"), true},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The check is tested by itself first and then through the load of a file, so a failure
        // shows which of the two is wrong.
        EXPECT_EQ(xpath::nestsDeeperThan(c.text, xpath::kMaxNesting), c.refused);
        const std::string path = folder.write("deep.xml", c.text);
        MV::ConfigurationFile file{MV::Path(path.c_str())};
        const MV::Return<void> loaded = file.load();
        EXPECT_EQ(loaded.failed(), c.refused);
        if (c.refused) {
            const std::string message = loaded.getError().getMessage().ptr();
            // The message names the file and the bound, not the depth that was found.
            EXPECT_EQ(message, "Failed to load '" + path + "' - Elements nested deeper than 256 levels");
            CXPathDocument doc;
            // From a string the refusal is not visible in the result, which is true; only the
            // missing root element shows it.
            EXPECT_TRUE(doc.loadFromString(c.text));
            EXPECT_FALSE(doc.hasRootNode());
        }
    }
}

// Files are read as TinyXML reads them: CR LF and lone CR become LF.
TEST(XPathDocument, FileLineEndsBecomeLineFeeds) {
    TempFolder folder;
    CXPathDocument doc;
    ASSERT_TRUE(doc.loadFile(folder.write("crlf.xml", "<A v=\"1\r\n2\r3\n4\"/>\r\n")));
    const TiXmlElement* a = doc.getDocument()->RootElement();
    ASSERT_NE(a, nullptr);
    // The pair CR LF becomes one line feed, not two, so four values remain separated by three.
    EXPECT_STREQ(a->Attribute("v"), "1\n2\n3\n4");
    // The document's value is the path it was loaded from.
    EXPECT_STREQ(doc.getDocument()->Value(), folder.file("crlf.xml").c_str());
}

// A path that opens but cannot be read (a folder) fails as a file that cannot be opened.
TEST(XPathDocument, AFolderFailsToLoadLikeAMissingFile) {
    TempFolder folder;
    CXPathDocument doc;
    // Loaded first, so that the last check shows that a failed load also drops the earlier
    // content.
    ASSERT_TRUE(doc.loadFromString("<A/>"));
    EXPECT_FALSE(doc.loadFile(folder.path));
    EXPECT_EQ(doc.getErrorDescription(), "Error at line 0 (0) : Failed to open file");
    EXPECT_FALSE(doc.hasRootNode());
}

TEST(XPathDocument, CopiesShareOneDocument) {
    // Made with new, so that it can be destroyed before the copy; the shared document has to live
    // until its last owner is gone.
    CXPathDocument* original = new CXPathDocument(loaded("<R><A>1</A></R>"));
    CXPathDocument copy = *original;
    EXPECT_EQ(copy.getDocument(), original->getDocument());
    delete original;
    EXPECT_EQ(copy.findNode("/R/A").readXmlInt(), 1);
}
