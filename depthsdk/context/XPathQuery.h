#pragma once
// A small XPath evaluator over TinyXML documents, for the forms the configuration layer uses:
// absolute ("/A/B") and relative ("A/B") location paths, "//" (descendant-or-self), "*",
// ".", "..", "text()", "node()" and positional predicates ("A[2]"). Anything else does not
// parse and selects nothing.
#include <string>
#include <vector>

class TiXmlNode;

namespace xpath {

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

}  // namespace xpath
