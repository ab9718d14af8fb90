/*
 * Turns a whole byte buffer into a heap tree of nodes and offers lookups by tag and attribute name
 * over it. xmlReadFile loads the file into memory and hands it to xmlReadBuffer, which runs one
 * Parser over the bytes. The parser moves a single cursor forward: ParseNode takes what follows a
 * "<" and passes the half-built node to the comment, declaration, attribute or content step, and
 * ParseContent calls ParseNode again for the children. A failure at any level travels up as null
 * while the owning pointers free what was built, so the caller gets a finished tree or nothing.
 * Pointers into the tree last until xmlFreeDocument.
 */
#include "xmltag/XmlTagReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

bool IsSpace(unsigned char c) {
    // 14 counts, form feed (12) does not: the gestures files rely on this set.
    return c == 9 || c == 10 || c == 13 || c == 14 || c == 32;
}

// Digits, "-" and "." may also start a name. ":" is not in the set, so "<a:b>" reads the name "a"
// and then fails on the colon.
bool IsNameChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// Frees the node, its subtree and the siblings after it. Siblings are walked in the loop and only
// children recurse, so long lists cost no stack and the recursion is as deep as the nesting.
void FreeNode(xmlTag_type* node) {
    while (node != nullptr) {
        xmlTag_type* next = node->nextSibling;
        delete[] node->longText;
        FreeNode(node->firstChild);
        for (xmlAttribute_type* a = node->attributes; a != nullptr;) {
            xmlAttribute_type* n = a->next;
            delete a;
            a = n;
        }
        delete node;
        node = next;
    }
}

// Frees one node with its subtree. The sibling link is cut first because FreeNode would otherwise
// go on to the rest of the list.
struct NodeDeleter {
    void operator()(xmlTag_type* node) const {
        if (node != nullptr) {
            node->nextSibling = nullptr;
            FreeNode(node);
        }
    }
};
using NodePtr = std::unique_ptr<xmlTag_type, NodeDeleter>;

class Parser {
public:
    Parser(const char* bytes, size_t length)
        : m_p(reinterpret_cast<const unsigned char*>(bytes)), m_end(m_p + length) {}

    // Collects leading declarations in order and stops at the first node of another kind, which
    // becomes the root. Bytes after the root are not read.
    xmlDocument_type* ParseDocument() {
        auto doc = std::make_unique<xmlDocument_type>();
        *doc = xmlDocument_type{};
        xmlTag_type* lastDeclaration = nullptr;
        for (;;) {
            SkipSpace();
            int c = Next();
            if (c != '<') {
                // The document's own pointer would delete only the record, so the declarations
                // linked so far have to go through xmlFreeDocument.
                xmlFreeDocument(doc.release());
                return nullptr;
            }
            NodePtr node = ParseNode(0);
            // An end tag here has no open element to close, so it fails like a broken node.
            if (!node || node->kind == XML_TAG_END) {
                xmlFreeDocument(doc.release());
                return nullptr;
            }
            if (node->kind == XML_TAG_DECLARATION) {
                xmlTag_type* raw = node.release();
                if (lastDeclaration == nullptr) {
                    doc->declarations = raw;
                } else {
                    lastDeclaration->nextSibling = raw;
                }
                lastDeclaration = raw;
                continue;
            }
            doc->root = node.release();
            return doc.release();
        }
    }

private:
    // Next byte, or -1 past the end.
    int Next() { return m_p < m_end ? *m_p++ : -1; }
    int Peek() const { return m_p < m_end ? *m_p : -1; }
    void SkipSpace() {
        while (m_p < m_end && IsSpace(*m_p)) {
            ++m_p;
        }
    }

    // Reads a name whose first character `first` was already taken; false when it is longer
    // than the field holds.
    bool ReadName(int first, char (&out)[kXmlNameSize]) {
        int n = 0;
        out[n++] = static_cast<char>(first);
        while (m_p < m_end && IsNameChar(*m_p)) {
            // Leaves room for the terminator: 63 characters fit, and a 64th fails the parse
            // instead of being cut off.
            if (n >= kXmlNameSize - 1) {
                return false;
            }
            out[n++] = static_cast<char>(*m_p++);
        }
        out[n] = '\0';
        return true;
    }

    // Node after its "<". Null on failure.
    NodePtr ParseNode(int depth) {
        // The root has depth 0 and the content of an element its depth plus one. End tags count as
        // content, so an element closed by "</a>" fits down to depth 255, while "<a/>" still fits
        // at 256.
        if (depth > kXmlMaxDepth) {
            return nullptr;
        }
        NodePtr node(new xmlTag_type{});
        SkipSpace();
        int c = Next();
        if (c == '!') {
            // One dash commits to a comment: "<!-x" fails and is not retried as a declaration.
            if (Peek() == '-') {
                ++m_p;
                if (Next() != '-') {
                    return nullptr;
                }
                return ParseComment(std::move(node));
            }
            return ParseDeclaration(std::move(node), '!');
        }
        if (c == '?') {
            return ParseDeclaration(std::move(node), '?');
        }
        if (c == '/') {
            SkipSpace();
            int first = Next();
            if (first < 0 || !IsNameChar(static_cast<unsigned char>(first)) || !ReadName(first, node->name)) {
                return nullptr;
            }
            SkipSpace();
            if (Next() != '>') {
                return nullptr;
            }
            node->kind = XML_TAG_END;
            return node;
        }
        if (c < 0 || !IsNameChar(static_cast<unsigned char>(c)) || !ReadName(c, node->name)) {
            return nullptr;
        }
        c = Next();
        if (c >= 0 && IsSpace(static_cast<unsigned char>(c))) {
            return ParseAttributes(std::move(node), depth);
        }
        if (c == '/') {
            if (Next() != '>') {
                return nullptr;
            }
            node->kind = XML_TAG_EMPTY;
            return node;
        }
        if (c == '>') {
            return ParseContent(std::move(node), depth);
        }
        return nullptr;
    }

    NodePtr ParseComment(NodePtr node) {
        int n = 0;
        for (;;) {
            // The end mark is tested before the length, so a comment of exactly 255 characters
            // passes; one more fails the whole parse.
            if (m_end - m_p >= 3 && m_p[0] == '-' && m_p[1] == '-' && m_p[2] == '>') {
                m_p += 3;
                node->text[n] = '\0';
                node->kind = XML_TAG_COMMENT;
                return node;
            }
            int c = Next();
            if (c < 0 || n >= kXmlTextSize - 1) {
                return nullptr;
            }
            node->text[n++] = static_cast<char>(c);
        }
    }

    NodePtr ParseDeclaration(NodePtr node, int delimiter) {
        int n = 0;
        for (;;) {
            int c = Next();
            if (c < 0) {
                return nullptr;
            }
            // The delimiter can only stand before the closing ">", spaces aside: "<?a?>" gives the
            // text "a", while "<?a?b?>" fails.
            if (c == delimiter) {
                SkipSpace();
                if (Next() != '>') {
                    return nullptr;
                }
                break;
            }
            // A bare ">" closes as well, so "<!DOCTYPE x>" gives the text "DOCTYPE x".
            if (c == '>') {
                break;
            }
            if (n >= kXmlTextSize - 1) {
                return nullptr;
            }
            node->text[n++] = static_cast<char>(c);
        }
        node->text[n] = '\0';
        node->kind = XML_TAG_DECLARATION;
        node->delimiter = delimiter;
        return node;
    }

    // Reads name and value pairs until "/>" or ">". Space between pairs is optional, since a
    // closing quote already ends the value.
    NodePtr ParseAttributes(NodePtr node, int depth) {
        xmlAttribute_type* last = nullptr;
        for (;;) {
            SkipSpace();
            int c = Next();
            if (c == '/') {
                if (Next() != '>') {
                    return nullptr;
                }
                node->kind = XML_TAG_EMPTY;
                return node;
            }
            if (c == '>') {
                return ParseContent(std::move(node), depth);
            }
            if (c < 0 || !IsNameChar(static_cast<unsigned char>(c))) {
                return nullptr;
            }
            auto attribute = std::make_unique<xmlAttribute_type>();
            *attribute = xmlAttribute_type{};
            if (!ReadName(c, attribute->name)) {
                return nullptr;
            }
            SkipSpace();
            if (Next() != '=') {
                return nullptr;
            }
            SkipSpace();
            int quote = Next();
            // The value runs to the same character that opened it, so the other two quote marks
            // and ">" may appear inside.
            if (quote != '"' && quote != '\'' && quote != '`') {
                return nullptr;
            }
            int n = 0;
            for (;;) {
                int v = Next();
                if (v < 0) {
                    return nullptr;
                }
                if (v == quote) {
                    break;
                }
                if (n >= kXmlTextSize - 1) {
                    return nullptr;
                }
                attribute->value[n++] = static_cast<char>(v);
            }
            attribute->value[n] = '\0';
            // The node owns the attribute from here on, so a later failure frees it along with the
            // node.
            xmlAttribute_type* raw = attribute.release();
            if (last == nullptr) {
                node->attributes = raw;
            } else {
                last->next = raw;
            }
            last = raw;
        }
    }

    // Reads optional text, then child nodes up to the matching end tag. Text may come before the
    // first child but not after one.
    NodePtr ParseContent(NodePtr node, int depth) {
        SkipSpace();
        int c = Next();
        if (c < 0 || c == '>') {
            return nullptr;
        }
        if (c != '<') {
            // The first text character was already taken by Next, so the text starts one byte
            // back.
            const unsigned char* begin = m_p - 1;
            while (m_p < m_end && *m_p != '<') {
                ++m_p;
            }
            if (m_p >= m_end) {
                return nullptr;
            }
            // Trims trailing space; leading space was skipped above, so " ab <" stores "ab" with
            // length 2. The first character is never a space, so at least one byte remains.
            const unsigned char* stop = m_p;
            while (stop > begin && IsSpace(stop[-1])) {
                --stop;
            }
            ++m_p;  // the "<"
            size_t length = static_cast<size_t>(stop - begin);
            // 255 bytes still fit in text with the terminator. From 256 on the text goes to
            // longText and text stays empty, so readers must check longText first.
            if (length < static_cast<size_t>(kXmlTextSize)) {
                std::memcpy(node->text, begin, length);
                node->text[length] = '\0';
            } else {
                node->longText = new char[length + 1];
                std::memcpy(node->longText, begin, length);
                node->longText[length] = '\0';
            }
        }
        xmlTag_type* lastChild = nullptr;
        bool first = true;
        for (;;) {
            // The "<" of the first node was consumed above, either directly or after the text;
            // later nodes must bring their own.
            if (!first) {
                SkipSpace();
                if (Next() != '<') {
                    return nullptr;  // text after a child node
                }
            }
            first = false;
            NodePtr child = ParseNode(depth + 1);
            if (!child) {
                return nullptr;
            }
            // The end tag's node only signals the close and is freed on return. Its name must
            // match in letter case too, unlike in lookups: "<A></a>" fails.
            if (child->kind == XML_TAG_END) {
                if (std::strcmp(child->name, node->name) != 0) {
                    return nullptr;
                }
                return node;
            }
            xmlTag_type* raw = child.release();
            if (lastChild == nullptr) {
                node->firstChild = raw;
            } else {
                lastChild->nextSibling = raw;
            }
            lastChild = raw;
            ++node->childCount;
            // An element without child nodes keeps kind 0, XML_TAG_ELEMENT, from its zeroed
            // record. Comments count as children here.
            node->kind = XML_TAG_PARENT;
        }
    }

    // Next unread byte. Unsigned, so that byte 0xFF reads as 255 and cannot be mistaken for the -1
    // that marks the end.
    const unsigned char* m_p;
    const unsigned char* m_end;
};

}  // namespace

xmlDocument_type* xmlReadFile(const char* path) {
    if (path == nullptr) {
        return nullptr;
    }
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return nullptr;
    }
    std::vector<char> bytes;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
    if (bytes.empty()) {
        return nullptr;
    }
    // The buffer dies on return, which is fine because the nodes hold copies of their names and
    // texts.
    return xmlReadBuffer(bytes.data(), bytes.size());
}

// A length of zero gives null too, as the parser finds no "<".
xmlDocument_type* xmlReadBuffer(const char* bytes, size_t length) {
    if (bytes == nullptr) {
        return nullptr;
    }
    return Parser(bytes, length).ParseDocument();
}

void xmlFreeDocument(xmlDocument_type* document) {
    if (document == nullptr) {
        return;
    }
    // Declarations form a sibling list, which this one call frees as a whole.
    FreeNode(document->declarations);
    FreeNode(document->root);
    delete document;
}

const xmlTag_type* xmlFindTag(const xmlTag_type* start, const char* name) {
    if (start == nullptr || name == nullptr) {
        return nullptr;
    }
    if (xmlCompareNames(start->name, name) == 0) {
        return start;
    }
    // A child's whole subtree is searched before the next child, so a match nested in the first
    // child wins over the second child itself. Siblings of the start node are not visited.
    for (const xmlTag_type* child = start->firstChild; child != nullptr; child = child->nextSibling) {
        if (const xmlTag_type* found = xmlFindTag(child, name)) {
            return found;
        }
    }
    return nullptr;
}

char* xmlGetAttribute(const xmlTag_type* node, const char* name, int copy) {
    if (node == nullptr || name == nullptr) {
        return nullptr;
    }
    for (xmlAttribute_type* a = node->attributes; a != nullptr; a = a->next) {
        if (xmlCompareNames(a->name, name) == 0) {
            if (copy == 0) {
                // Points into the node: the caller must not free it, and it is valid only as long
                // as the document.
                return a->value;
            }
            size_t n = std::strlen(a->value);
            char* out = static_cast<char*>(std::malloc(n + 1));
            if (out != nullptr) {
                std::memcpy(out, a->value, n + 1);
            }
            // Null here means the allocation failed, which the caller cannot tell from a missing
            // attribute.
            return out;
        }
    }
    return nullptr;
}

// Both strings must be non-null. Only A to Z are folded, by adding 32 ("A" 65 becomes "a" 97);
// other bytes must match exactly.
int xmlCompareNames(const char* a, const char* b) {
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
    for (;; ++a, ++b) {
        unsigned char ca = lower(static_cast<unsigned char>(*a));
        unsigned char cb = lower(static_cast<unsigned char>(*b));
        // Also catches different lengths, since the shorter string's terminator meets a non-zero
        // byte, so neither string is read past its end.
        if (ca != cb) {
            return 1;
        }
        if (ca == 0) {
            return 0;
        }
    }
}
