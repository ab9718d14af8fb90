#include "XPathQuery.h"

#include <pugixml.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

namespace {

// TinyXML 2.6.2 can move its cursor past the zero that ends its text: after a declaration, a
// UTF-8 lead byte as the last byte is stepped over whole, and a value, comment or CDATA section
// cut off at the end skips its missing closing mark; the parse then goes on with whatever memory
// follows. It therefore reads a copy with zeros after the text, where such a step (a few bytes at
// most) can only land on another zero.
std::string padded(const std::string& text) {
    constexpr size_t kTrailingZeros = 16;
    std::string copy;
    copy.reserve(text.size() + kTrailingZeros);
    copy.append(text).append(kTrailingZeros, '\0');
    return copy;
}

// TinyXML's parse followed step by step, without its recursion, to learn how deep it would
// nest elements. Each helper takes and returns the cursor as TinyXML's function of the same
// role does (null where TinyXML gives up), over a text that ends in zeros.
class Follower {
public:
    Follower(const char* text, size_t size, int limit) : text(text), size(size), limit(limit) {}

    bool tooDeep() {
        const auto* u = reinterpret_cast<const unsigned char*>(text);
        utf8 = u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF;
        bool encodingKnown = utf8;
        const char* p = skipWhite(text);
        while (p != nullptr && *p != '\0') {
            const char* const mark = p;
            const Kind kind = identify(p);
            bool declarationUtf8 = false;
            if (kind == Kind::None) {
                return stopsAt(mark);
            }
            if (kind == Kind::Element) {
                p = element(p);
                if (deep) {
                    return true;
                }
                if (p == nullptr) {
                    return stopsAt(failedAt);
                }
            } else {
                p = leaf(kind, p, &declarationUtf8);
                if (p == nullptr) {
                    return stopsAt(mark);
                }
            }
            // The first declaration of the document sets its encoding, unless a byte order
            // mark did.
            if (!encodingKnown && kind == Kind::Declaration) {
                encodingKnown = true;
                utf8 = declarationUtf8;
            }
            p = skipWhite(p);
        }
        return false;
    }

private:
    enum class Kind { None, Declaration, Comment, Cdata, Unknown, Element };

    static bool white(char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
    }

    // Case is folded for ASCII only: the words compared are ASCII.
    static int lower(char c) { return c >= 0 ? std::tolower(c) : c; }

    const char* skipWhite(const char* p) const {
        if (p == nullptr || *p == '\0') {
            return nullptr;
        }
        while (*p != '\0') {
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            if (utf8 && u[0] == 0xEF &&
                ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)))) {
                p += 3;
            } else if (white(*p)) {
                ++p;
            } else {
                break;
            }
        }
        return p;
    }

    bool startsWith(const char* p, const char* tag, bool anyCase = false) const {
        if (p == nullptr || *p == '\0') {
            return false;
        }
        while (*p != '\0' && *tag != '\0' && (anyCase ? lower(*p) == lower(*tag) : *p == *tag)) {
            ++p;
            ++tag;
        }
        return *tag == '\0';
    }

    static bool alpha(unsigned char c) { return c < 127 ? std::isalpha(c) != 0 : true; }
    static bool alnum(unsigned char c) { return c < 127 ? std::isalnum(c) != 0 : true; }

    static const char* name(const char* p, std::string_view* out) {
        if (*p == '\0' || (!alpha(static_cast<unsigned char>(*p)) && *p != '_')) {
            return nullptr;
        }
        const char* start = p;
        while (*p != '\0' && (alnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == '.' || *p == ':')) {
            ++p;
        }
        *out = std::string_view(start, static_cast<size_t>(p - start));
        return p;
    }

    // An entity at "&": numeric ones run to the next ";", whatever lies between.
    static const char* entity(const char* p, std::string* value) {
        if (p[1] == '#' && p[2] != '\0') {
            unsigned long ucs = 0;
            unsigned mult = 1;
            const bool hex = p[2] == 'x';
            if (hex && p[3] == '\0') {
                return nullptr;
            }
            const char* q = std::strchr(p + (hex ? 3 : 2), ';');
            if (q == nullptr) {
                return nullptr;
            }
            const char* const end = q;
            for (--q; *q != (hex ? 'x' : '#'); --q) {
                int digit;
                if (*q >= '0' && *q <= '9') {
                    digit = *q - '0';
                } else if (hex && *q >= 'a' && *q <= 'f') {
                    digit = *q - 'a' + 10;
                } else if (hex && *q >= 'A' && *q <= 'F') {
                    digit = *q - 'A' + 10;
                } else {
                    return nullptr;
                }
                ucs += mult * static_cast<unsigned>(digit);
                mult *= hex ? 16 : 10;
            }
            if (value != nullptr) {
                *value += static_cast<char>(ucs);
            }
            return end + 1;
        }
        static const struct {
            const char* text;
            char c;
        } named[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& n : named) {
            const size_t length = std::char_traits<char>::length(n.text);
            if (std::strncmp(n.text, p, length) == 0) {
                if (value != nullptr) {
                    *value += n.c;
                }
                return p + length;
            }
        }
        return p + 1;  // an unknown entity: TinyXML keeps nothing of the "&"
    }

    // One character of a text or quoted value: in UTF-8 the lead byte says how many bytes it
    // takes, whatever they are. The value is kept only outside UTF-8, where it is needed.
    const char* character(const char* p, std::string* value) const {
        const int length = utf8 ? TiXmlBase::utf8ByteTable[static_cast<unsigned char>(*p)] : 1;
        if (length == 1) {
            if (*p == '&') {
                return entity(p, value);
            }
            if (value != nullptr) {
                *value += *p;
            }
            return p + 1;
        }
        return length > 1 ? p + length : nullptr;
    }

    const char* textUntil(const char* p, const char* end, std::string* value) const {
        while (p != nullptr && *p != '\0' && !startsWith(p, end)) {
            p = character(p, value);
        }
        if (p != nullptr && *p != '\0') {
            p += std::char_traits<char>::length(end);
        }
        return p != nullptr && *p != '\0' ? p : nullptr;
    }

    const char* attribute(const char* p, std::string_view* key, std::string* value) const {
        p = skipWhite(p);
        if (p == nullptr) {
            return nullptr;
        }
        p = name(p, key);
        if (p == nullptr || *p == '\0') {
            return nullptr;
        }
        p = skipWhite(p);
        if (p == nullptr || *p != '=') {
            return nullptr;
        }
        p = skipWhite(p + 1);
        if (p == nullptr) {
            return nullptr;
        }
        if (*p == '\'' || *p == '"') {
            const char end[] = {*p, '\0'};
            return textUntil(p + 1, end, value);
        }
        while (*p != '\0' && !white(*p) && *p != '/' && *p != '>') {
            if (*p == '\'' || *p == '"') {
                return nullptr;
            }
            if (value != nullptr) {
                *value += *p;
            }
            ++p;
        }
        return p;
    }

    Kind identify(const char* p) const {
        if (*p != '<') {
            return Kind::None;
        }
        if (startsWith(p, "<?xml", true)) {
            return Kind::Declaration;
        }
        if (startsWith(p, "<!--")) {
            return Kind::Comment;
        }
        if (startsWith(p, "<![CDATA[")) {
            return Kind::Cdata;
        }
        if (startsWith(p, "<!")) {
            return Kind::Unknown;
        }
        if (alpha(static_cast<unsigned char>(p[1])) || p[1] == '_') {
            return Kind::Element;
        }
        return Kind::Unknown;
    }

    // Markup that holds no elements; the declaration tells whether it names UTF-8.
    const char* leaf(Kind kind, const char* p, bool* declarationUtf8) const {
        switch (kind) {
        case Kind::Declaration: {
            std::string encoding;
            for (p += 5; p != nullptr && *p != '\0';) {
                if (*p == '>') {
                    const char* e = encoding.c_str();
                    *declarationUtf8 = *e == '\0' || startsWith(e, "UTF-8", true) || startsWith(e, "UTF8", true);
                    return p + 1;
                }
                p = skipWhite(p);
                std::string_view key;
                std::string value;
                if (startsWith(p, "version", true) || startsWith(p, "standalone", true)) {
                    p = attribute(p, &key, &value);
                } else if (startsWith(p, "encoding", true)) {
                    p = attribute(p, &key, &value);
                    encoding = value;
                } else {
                    while (p != nullptr && *p != '\0' && *p != '>' && !white(*p)) {
                        ++p;
                    }
                }
            }
            return nullptr;
        }
        case Kind::Comment:
            for (p += 4; *p != '\0' && !startsWith(p, "-->"); ++p) {
            }
            return *p != '\0' ? p + 3 : p;
        case Kind::Cdata:
            for (p += 9; *p != '\0' && !startsWith(p, "]]>"); ++p) {
            }
            return textUntil(p, "]]>", nullptr);
        default:
            for (++p; *p != '\0' && *p != '>'; ++p) {
            }
            return *p == '>' ? p + 1 : p;
        }
    }

    // The element at "<" with everything inside it; null where TinyXML stops, failedAt then
    // being where the markup it stopped in begins.
    const char* element(const char* p) {
        for (;;) {
            // A start tag at p.
            failedAt = p;
            std::string_view tag;
            p = skipWhite(p + 1);
            p = p != nullptr ? name(p, &tag) : nullptr;
            if (p == nullptr || *p == '\0') {
                return nullptr;
            }
            std::unordered_set<std::string_view> keys;
            bool opened = false;
            for (;;) {
                p = skipWhite(p);
                if (p == nullptr || *p == '\0') {
                    return nullptr;
                }
                if (*p == '/') {
                    if (p[1] != '>') {
                        return nullptr;
                    }
                    p += 2;
                    break;
                }
                if (*p == '>') {
                    ++p;
                    opened = true;
                    break;
                }
                std::string_view key;
                p = attribute(p, &key, nullptr);
                if (p == nullptr || *p == '\0' || !keys.insert(key).second) {
                    return nullptr;
                }
            }
            if (opened) {
                open.push_back(tag);
                if (static_cast<int>(open.size()) > limit) {
                    deep = true;
                    return nullptr;
                }
            } else if (open.empty()) {
                return p;
            }
            // The content of the innermost open element, up to its end tag or a new element.
            p = skipWhite(p);
            for (;;) {
                if (p == nullptr || *p == '\0') {
                    return nullptr;
                }
                failedAt = p;
                if (*p != '<') {
                    p = textUntil(skipWhite(p), "<", nullptr);
                    p = p != nullptr ? p - 1 : nullptr;
                } else if (startsWith(p, "</")) {
                    const std::string_view closing = open.back();
                    for (size_t i = 0; i < closing.size(); ++i) {
                        if (p[2 + i] != closing[i]) {
                            return nullptr;
                        }
                    }
                    p = skipWhite(p + 2 + closing.size());
                    if (p == nullptr || *p != '>') {
                        return nullptr;
                    }
                    ++p;
                    open.pop_back();
                    if (open.empty()) {
                        return p;
                    }
                } else {
                    const Kind kind = identify(p);
                    if (kind == Kind::Element) {
                        break;
                    }
                    bool ignored;
                    p = leaf(kind, p, &ignored);
                }
                p = skipWhite(p);
            }
        }
    }

    // Where TinyXML stops on its own the text cannot nest deeper; should it go on after all,
    // each "<" left could open one more level.
    bool stopsAt(const char* mark) const {
        const auto left = mark < text + size ? std::count(mark, text + size, '<') : 0;
        return static_cast<long>(open.size()) + left > limit;
    }

    const char* const text;
    const size_t size;
    const int limit;
    bool utf8 = false;
    bool deep = false;
    std::vector<std::string_view> open;  // the elements open, innermost last
    const char* failedAt = nullptr;
};

}  // namespace

bool nestsDeeperThan(const std::string& text, int limit) {
    const std::string copy = padded(text);
    return Follower(copy.c_str(), text.size(), limit).tooDeep();
}

bool parse(TiXmlDocument& document, const std::string& text) {
    // TinyXML parses, copies and frees a tree recursively, one call per level.
    const std::string copy = padded(text);
    if (Follower(copy.c_str(), text.size(), kMaxNesting).tooDeep()) {
        return false;
    }
    document.Parse(copy.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return true;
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
