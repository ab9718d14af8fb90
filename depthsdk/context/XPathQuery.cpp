#include "XPathQuery.h"

#include <pugixml.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace xpath {
namespace {

// A pugixml copy of the TinyXML tree that holds the context, with the way back from each
// copied node to its original. XPath 1.0 is evaluated on the copy.
class Mirror {
public:
    explicit Mirror(const TiXmlNode* context) {
        const TiXmlNode* top = context;
        while (top->Parent() != nullptr) {
            top = top->Parent();
        }
        if (top->ToDocument() != nullptr) {
            add(top, copy);
            copyChildren(top, copy);
        } else {
            copyNode(top, copy);
        }
        auto found = forward.find(context);
        start = found != forward.end() ? found->second : pugi::xml_node();
    }

    pugi::xml_node contextNode() const { return start; }

    TiXmlNode* original(const pugi::xml_node& node) const {
        auto found = back.find(node.internal_object());
        return found != back.end() ? found->second : nullptr;
    }

private:
    void add(const TiXmlNode* from, const pugi::xml_node& to) {
        forward.emplace(from, to);
        back.emplace(to.internal_object(), const_cast<TiXmlNode*>(from));
    }

    void copyChildren(const TiXmlNode* from, pugi::xml_node to) {
        for (const TiXmlNode* c = from->FirstChild(); c != nullptr; c = c->NextSibling()) {
            copyNode(c, to);
        }
    }

    void copyNode(const TiXmlNode* from, pugi::xml_node parent) {
        if (const TiXmlElement* e = from->ToElement()) {
            pugi::xml_node to = parent.append_child(e->Value());
            for (const TiXmlAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next()) {
                to.append_attribute(a->Name()).set_value(a->Value());
            }
            add(from, to);
            copyChildren(from, to);
        } else if (const TiXmlText* t = from->ToText()) {
            pugi::xml_node to = parent.append_child(t->CDATA() ? pugi::node_cdata : pugi::node_pcdata);
            to.set_value(t->Value());
            add(from, to);
        } else if (const TiXmlComment* c = from->ToComment()) {
            pugi::xml_node to = parent.append_child(pugi::node_comment);
            to.set_value(c->Value());
            add(from, to);
        }
        // Declarations and unknown markup are no XPath nodes.
    }

    pugi::xml_document copy;
    pugi::xml_node start;
    std::unordered_map<const TiXmlNode*, pugi::xml_node> forward;
    std::unordered_map<const void*, TiXmlNode*> back;
};

// The compiled expression, or false when it is no XPath 1.0 expression.
bool compile(const std::string& expr, std::unique_ptr<pugi::xpath_query>& query) {
    if (expr.empty()) {
        return false;
    }
    try {
        query = std::make_unique<pugi::xpath_query>(expr.c_str());
    } catch (const pugi::xpath_exception&) {
        return false;
    }
    return static_cast<bool>(*query);
}

// The value of expr from context: numbers and booleans as a number, anything else as text
// (a node set gives its first node's string value).
bool evaluate(const TiXmlNode* context, const std::string& expr, std::string& text,
                    pugi::xpath_value_type& type, double& number) {
    text.clear();
    number = 0;
    std::unique_ptr<pugi::xpath_query> query;
    if (context == nullptr || !compile(expr, query)) {
        return false;
    }
    const Mirror mirror(context);
    const pugi::xpath_node start(mirror.contextNode());
    try {
        type = query->return_type();
        if (type == pugi::xpath_type_number) {
            number = query->evaluate_number(start);
        } else if (type == pugi::xpath_type_boolean) {
            number = query->evaluate_boolean(start) ? 1 : 0;
        } else {
            text = query->evaluate_string(start);
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

// TinyXML 2.6.2 can move its cursor past the zero that ends its text: after a declaration, a
// UTF-8 lead byte as the last byte is stepped over whole, and a value, comment or CDATA section
// cut off at the end skips its missing closing mark; the parse then goes on with whatever memory
// follows. It therefore reads a copy with zeros after the text, where such a step (a few bytes at
// most) can only land on another zero.
bool parse(TiXmlDocument& document, const std::string& text) {
    // TinyXML parses, copies and frees a tree recursively, one call per level.
    if (nestsDeeperThan(text, kMaxNesting)) {
        return false;
    }
    constexpr size_t kTrailingZeros = 16;
    std::string padded;
    padded.reserve(text.size() + kTrailingZeros);
    padded.append(text).append(kTrailingZeros, '\0');
    document.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return true;
}

namespace {

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool startsWith(const std::string& text, size_t at, const char* prefix, bool anyCase = false) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (at + i >= text.size()) {
            return false;
        }
        char c = text[at + i];
        if (anyCase && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Blanks as TinyXML skips them, byte order marks included.
size_t skipSpace(const std::string& text, size_t p) {
    for (;;) {
        if (p < text.size() && isSpace(text[p])) {
            ++p;
        } else if (startsWith(text, p, "\xEF\xBB\xBF") || startsWith(text, p, "\xEF\xBF\xBE") ||
                   startsWith(text, p, "\xEF\xBF\xBF")) {
            p += 3;
        } else {
            return p;
        }
    }
}

// Position after the first `end` from `from`, or npos.
size_t after(const std::string& text, size_t from, const char* end) {
    const size_t at = text.find(end, from);
    return at == std::string::npos ? at : at + std::char_traits<char>::length(end);
}

// Where the attribute at p (its name) ends; npos where TinyXML stops with an error.
size_t attributeEnd(const std::string& text, size_t p) {
    while (p < text.size() && !isSpace(text[p]) && text[p] != '=' && text[p] != '>' && text[p] != '/') {
        ++p;
    }
    p = skipSpace(text, p);
    if (p >= text.size() || text[p] != '=') {
        return std::string::npos;
    }
    p = skipSpace(text, p + 1);
    if (p < text.size() && (text[p] == '"' || text[p] == '\'')) {
        p = text.find(text[p], p + 1);
        return p == std::string::npos ? p : p + 1;
    }
    while (p < text.size() && !isSpace(text[p]) && text[p] != '/' && text[p] != '>') {
        if (text[p] == '"' || text[p] == '\'') {
            return std::string::npos;
        }
        ++p;
    }
    return p;
}

// Where the start tag at `at` (its "<") ends, and whether it closes itself; npos where TinyXML
// stops with an error. Attribute values in quotes may hold any markup.
size_t startTagEnd(const std::string& text, size_t at, bool& empty) {
    size_t p = at + 1;
    while (p < text.size() && !isSpace(text[p]) && text[p] != '/' && text[p] != '>') {
        ++p;
    }
    for (;;) {
        p = skipSpace(text, p);
        if (p >= text.size()) {
            return std::string::npos;
        }
        if (text[p] == '>' || text[p] == '/') {
            empty = text[p] == '/';
            if (empty && (p + 1 >= text.size() || text[p + 1] != '>')) {
                return std::string::npos;
            }
            return p + (empty ? 2 : 1);
        }
        p = attributeEnd(text, p);
        if (p == std::string::npos) {
            return p;
        }
    }
}

// Where the "<?xml" declaration at `at` ends: at the first ">" outside the values of its
// version, encoding and standalone attributes.
size_t declarationEnd(const std::string& text, size_t at) {
    size_t p = at + 5;
    while (p < text.size()) {
        if (text[p] == '>') {
            return p + 1;
        }
        p = skipSpace(text, p);
        if (startsWith(text, p, "version", true) || startsWith(text, p, "encoding", true) ||
            startsWith(text, p, "standalone", true)) {
            p = attributeEnd(text, p);
            if (p == std::string::npos) {
                return p;
            }
        } else {
            while (p < text.size() && text[p] != '>' && !isSpace(text[p])) {
                ++p;
            }
        }
    }
    return std::string::npos;
}

}  // namespace

bool nestsDeeperThan(const std::string& text, int limit) {
    // Markup is told apart as TinyXML does: declaration, comment, CDATA, other "<!" and "<?"
    // forms (to the first ">"), start and end tags.
    int depth = 0;
    size_t p = text.find('<');
    while (p != std::string::npos && p < text.size()) {
        size_t next;
        if (startsWith(text, p, "<?xml", true)) {
            next = declarationEnd(text, p);
        } else if (startsWith(text, p, "<!--")) {
            next = after(text, p + 4, "-->");
        } else if (startsWith(text, p, "<![CDATA[")) {
            next = after(text, p + 9, "]]>");
        } else if (startsWith(text, p, "</")) {
            depth = depth > 0 ? depth - 1 : 0;
            next = after(text, p, ">");
        } else if (p + 1 < text.size() &&
                   ((text[p + 1] >= 'a' && text[p + 1] <= 'z') || (text[p + 1] >= 'A' && text[p + 1] <= 'Z') ||
                    text[p + 1] == '_' ||
                    static_cast<unsigned char>(text[p + 1]) >= 0x7F)) {
            bool empty = false;
            next = startTagEnd(text, p, empty);
            if (!empty && ++depth > limit) {
                return true;
            }
        } else {
            next = after(text, p, ">");
        }
        if (next == std::string::npos) {
            return false;
        }
        p = text.find('<', next);
    }
    return false;
}

bool select(const TiXmlNode* context, const std::string& expr, std::vector<TiXmlNode*>& out) {
    out.clear();
    std::unique_ptr<pugi::xpath_query> query;
    if (context == nullptr || !compile(expr, query) || query->return_type() != pugi::xpath_type_node_set) {
        return false;
    }
    const Mirror mirror(context);
    pugi::xpath_node_set nodes;
    try {
        nodes = query->evaluate_node_set(pugi::xpath_node(mirror.contextNode()));
    } catch (const std::exception&) {
        return false;
    }
    nodes.sort();
    for (const pugi::xpath_node& n : nodes) {
        // Attributes have no TinyXML node: a lookup selecting them finds no node.
        if (TiXmlNode* original = n.node() ? mirror.original(n.node()) : nullptr) {
            if (original->ToDocument() == nullptr) {
                out.push_back(original);
            }
        }
    }
    return true;
}

TiXmlNode* first(const TiXmlNode* context, const std::string& expr) {
    std::vector<TiXmlNode*> nodes;
    if (!select(context, expr, nodes) || nodes.empty()) {
        return nullptr;
    }
    return nodes.front();
}

std::string nodeString(const TiXmlNode* node) {
    if (node == nullptr) {
        return std::string();
    }
    if (node->ToText() != nullptr || node->ToComment() != nullptr) {
        return node->Value();
    }
    std::string text;
    for (const TiXmlNode* c = node->FirstChild(); c != nullptr; c = c->NextSibling()) {
        if (c->ToText() != nullptr) {
            text += c->Value();
        } else if (c->ToElement() != nullptr) {
            text += nodeString(c);
        }
    }
    return text;
}

std::string stringValue(const TiXmlNode* context, const std::string& expr) {
    // XPath's string(): a node set gives its first node's string value, numbers their text form.
    std::unique_ptr<pugi::xpath_query> query;
    std::unique_ptr<pugi::xpath_query> asString;
    if (context == nullptr || !compile(expr, query) || !compile("string(" + expr + ")", asString)) {
        return std::string();
    }
    const Mirror mirror(context);
    try {
        return asString->evaluate_string(pugi::xpath_node(mirror.contextNode()));
    } catch (const std::exception&) {
        return std::string();
    }
}

namespace {

// A number or boolean result as it is; a text (or node set) through parse, as its leading number.
template <typename Parse>
double numberValue(const TiXmlNode* context, const std::string& expr, Parse parse) {
    std::string text;
    pugi::xpath_value_type type = pugi::xpath_type_none;
    double number = 0;
    if (!evaluate(context, expr, text, type, number)) {
        return 0;
    }
    if (type == pugi::xpath_type_number || type == pugi::xpath_type_boolean) {
        return number;
    }
    return parse(text.c_str());
}

}  // namespace

long intValue(const TiXmlNode* context, const std::string& expr) {
    const double number =
        numberValue(context, expr, [](const char* text) { return static_cast<double>(std::strtol(text, nullptr, 10)); });
    return std::isfinite(number) ? static_cast<long>(std::clamp(number, -9.2e18, 9.2e18)) : 0;
}

double doubleValue(const TiXmlNode* context, const std::string& expr) {
    return numberValue(context, expr, [](const char* text) { return std::strtod(text, nullptr); });
}

const std::string* firstText(const TiXmlNode* element) {
    if (element == nullptr) {
        return nullptr;
    }
    for (const TiXmlNode* child = element->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (const TiXmlText* text = child->ToText()) {
            return &text->ValueStr();
        }
    }
    return nullptr;
}

}  // namespace xpath
