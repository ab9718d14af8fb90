#pragma once
// XPath 1.0 over TinyXML documents: the tree is copied into pugixml, which evaluates the
// expression, and the nodes it selects are mapped back. An expression that does not parse
// selects nothing.
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlNode;

namespace xpath {

// Elements nested deeper than this are refused before TinyXML parses them.
constexpr int kMaxNesting = 256;

// Parses text into document (TinyXML's default encoding), never reading past the text's end
// (see the definition for why TinyXML needs help with that). False, with the document left
// as it was, when the text nests elements deeper than kMaxNesting.
bool parse(TiXmlDocument& document, const std::string& text);

// Whether TinyXML reading text would open elements more than `limit` levels deep.
bool nestsDeeperThan(const std::string& text, int limit);

// Every node (element or text) that expr selects from context, in document order. False
// when the expression does not parse.
bool select(const TiXmlNode* context, const std::string& expr, std::vector<TiXmlNode*>& out);

// The first node selected, or null.
TiXmlNode* first(const TiXmlNode* context, const std::string& expr);

// XPath string value of the first node selected ("" when none).
std::string stringValue(const TiXmlNode* context, const std::string& expr);
// The leading decimal integer of the string value (0 when it has none).
long intValue(const TiXmlNode* context, const std::string& expr);
// The leading floating value of the string value (0 when it has none).
double doubleValue(const TiXmlNode* context, const std::string& expr);

// String value of one node: a text node's text, or the texts below an element joined.
std::string nodeString(const TiXmlNode* node);

// The text of the element's first text child (CDATA included), in place; null when it has none.
const std::string* firstText(const TiXmlNode* element);

}  // namespace xpath
