#pragma once
// Small XML tag reader: elements, attributes, text, comments and declarations, without
// entities, CDATA or namespaces. Every node is a fixed-size record; names hold 63 characters
// and texts 255 (longer element texts move to longText). The gesture library reads its
// gestures file with it and the face detector its cascades.
#include <cstddef>
#include <cstdint>

enum xmlTagKind : int32_t {
    XML_TAG_ELEMENT = 0,       // element with text or empty content
    XML_TAG_DECLARATION = 1,   // "<?...?>" or "<!...>" that is not a comment
    XML_TAG_END = 2,           // end tag, only while parsing
    XML_TAG_EMPTY = 3,         // "<name/>"
    XML_TAG_PARENT = 4,        // element with at least one child node
    XML_TAG_COMMENT = 5,
};

constexpr int kXmlNameSize = 64;
constexpr int kXmlTextSize = 256;
// Elements nested deeper than this are refused rather than parsed on the stack.
constexpr int kXmlMaxDepth = 256;

struct xmlAttribute_type {
    char name[kXmlNameSize];
    char value[kXmlTextSize];
    xmlAttribute_type* next;
};

struct xmlTag_type {
    int32_t kind;
    int32_t delimiter;
    char name[kXmlNameSize];
    char text[kXmlTextSize];
    char* longText;
    xmlAttribute_type* attributes;
    xmlTag_type* firstChild;
    xmlTag_type* nextSibling;
    int32_t childCount;
};

struct xmlDocument_type {
    xmlTag_type* declarations;
    xmlTag_type* root;
    char name[kXmlNameSize];
};

// New document, or null when the file cannot be opened or does not parse.
xmlDocument_type* xmlReadFile(const char* path);
// New document, or null when the bytes do not parse. The bytes are neither copied nor kept.
xmlDocument_type* xmlReadBuffer(const char* bytes, size_t length);
void xmlFreeDocument(xmlDocument_type* document);
// First node in depth-first pre-order from `start` (itself included) whose name equals
// `name` ignoring ASCII letter case.
const xmlTag_type* xmlFindTag(const xmlTag_type* start, const char* name);
// Value of the first attribute of that name (letter case ignored); with `copy` non-zero a
// new copy the caller releases with free(). Null when there is none.
char* xmlGetAttribute(const xmlTag_type* node, const char* name, int copy);
// 0 when equal ignoring ASCII letter case, else 1.
int xmlCompareNames(const char* a, const char* b);
