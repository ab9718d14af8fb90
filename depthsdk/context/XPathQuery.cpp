#include "XPathQuery.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

namespace xpath {
namespace {

enum class Test { Name, AnyElement, Text, AnyNode, Self, Parent };

struct Step {
    bool descendants = false;  // preceded by "//"
    Test test = Test::Name;
    std::string name;
    std::vector<int> positions;  // 1-based positional predicates, applied in order
};

struct Path {
    bool absolute = false;
    std::vector<Step> steps;
};

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
}

bool parseStep(const std::string& s, size_t& i, Step& step) {
    const size_t n = s.size();
    if (i < n && s[i] == '*') {
        step.test = Test::AnyElement;
        ++i;
    } else if (s.compare(i, 2, "..") == 0) {
        step.test = Test::Parent;
        i += 2;
    } else if (i < n && s[i] == '.' && (i + 1 == n || s[i + 1] == '/' || s[i + 1] == '[')) {
        step.test = Test::Self;
        ++i;
    } else {
        const size_t start = i;
        while (i < n && isNameChar(s[i])) {
            ++i;
        }
        if (i == start) {
            return false;
        }
        step.name = s.substr(start, i - start);
        if (s.compare(i, 2, "()") == 0) {
            if (step.name == "text") {
                step.test = Test::Text;
            } else if (step.name == "node") {
                step.test = Test::AnyNode;
            } else {
                return false;
            }
            i += 2;
        }
    }
    while (i < n && s[i] == '[') {
        ++i;
        const size_t start = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
        }
        if (i == start || i >= n || s[i] != ']' || i - start > 9) {
            return false;
        }
        step.positions.push_back(std::atoi(s.substr(start, i - start).c_str()));
        ++i;
    }
    return true;
}

bool parse(const std::string& s, Path& path) {
    size_t i = 0;
    const size_t n = s.size();
    if (n == 0) {
        return false;
    }
    bool descendants = false;
    if (s[0] == '/') {
        path.absolute = true;
        if (n > 1 && s[1] == '/') {
            descendants = true;
            i = 2;
        } else {
            i = 1;
        }
        if (i == n) {
            return !descendants;  // "/" alone: the document node
        }
    }
    while (true) {
        Step step;
        step.descendants = descendants;
        if (!parseStep(s, i, step)) {
            return false;
        }
        path.steps.push_back(std::move(step));
        if (i == n) {
            return true;
        }
        if (s[i] != '/') {
            return false;
        }
        descendants = i + 1 < n && s[i + 1] == '/';
        i += descendants ? 2 : 1;
        if (i == n) {
            return false;
        }
    }
}

bool matches(const TiXmlNode* node, const Step& step) {
    switch (step.test) {
        case Test::Name:
            return node->ToElement() != nullptr && step.name == node->Value();
        case Test::AnyElement:
            return node->ToElement() != nullptr;
        case Test::Text:
            return node->ToText() != nullptr;
        case Test::AnyNode:
            return node->ToElement() != nullptr || node->ToText() != nullptr;
        default:
            return false;
    }
}

void collectDescendantsOrSelf(TiXmlNode* node, std::vector<TiXmlNode*>& out) {
    out.push_back(node);
    for (TiXmlNode* c = node->FirstChild(); c != nullptr; c = c->NextSibling()) {
        if (c->ToElement() != nullptr || c->ToDocument() != nullptr) {
            collectDescendantsOrSelf(c, out);
        }
    }
}

void applyPositions(std::vector<TiXmlNode*>& nodes, const std::vector<int>& positions) {
    for (int p : positions) {
        if (p < 1 || static_cast<size_t>(p) > nodes.size()) {
            nodes.clear();
            return;
        }
        TiXmlNode* kept = nodes[static_cast<size_t>(p) - 1];
        nodes.assign(1, kept);
    }
}

// Puts nodes in document order without duplicates.
void normalise(std::vector<TiXmlNode*>& nodes) {
    if (nodes.size() < 2) {
        return;
    }
    std::unordered_set<TiXmlNode*> seen;
    std::vector<TiXmlNode*> unique;
    unique.reserve(nodes.size());
    for (TiXmlNode* n : nodes) {
        if (seen.insert(n).second) {
            unique.push_back(n);
        }
    }
    TiXmlNode* top = unique.front();
    while (top->Parent() != nullptr) {
        top = top->Parent();
    }
    std::unordered_map<const TiXmlNode*, size_t> order;
    size_t counter = 0;
    // Iterative walk of the whole tree, numbering every node in document order.
    std::vector<TiXmlNode*> stack{top};
    while (!stack.empty()) {
        TiXmlNode* n = stack.back();
        stack.pop_back();
        order[n] = counter++;
        std::vector<TiXmlNode*> children;
        for (TiXmlNode* c = n->FirstChild(); c != nullptr; c = c->NextSibling()) {
            children.push_back(c);
        }
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    std::stable_sort(unique.begin(), unique.end(),
                     [&](TiXmlNode* a, TiXmlNode* b) { return order[a] < order[b]; });
    nodes.swap(unique);
}

}  // namespace

bool select(const TiXmlNode* context, const std::string& expr, std::vector<TiXmlNode*>& out) {
    out.clear();
    Path path;
    if (context == nullptr || !parse(expr, path)) {
        return false;
    }
    TiXmlNode* start = const_cast<TiXmlNode*>(context);
    if (path.absolute) {
        while (start->Parent() != nullptr) {
            start = start->Parent();
        }
    }
    std::vector<TiXmlNode*> current{start};
    for (const Step& step : path.steps) {
        std::vector<TiXmlNode*> contexts;
        if (step.descendants) {
            for (TiXmlNode* c : current) {
                collectDescendantsOrSelf(c, contexts);
            }
            normalise(contexts);
        } else {
            contexts.swap(current);
        }
        std::vector<TiXmlNode*> next;
        for (TiXmlNode* c : contexts) {
            std::vector<TiXmlNode*> selected;
            if (step.test == Test::Self) {
                selected.push_back(c);
            } else if (step.test == Test::Parent) {
                if (c->Parent() != nullptr) {
                    selected.push_back(c->Parent());
                }
            } else {
                for (TiXmlNode* child = c->FirstChild(); child != nullptr; child = child->NextSibling()) {
                    if (matches(child, step)) {
                        selected.push_back(child);
                    }
                }
            }
            applyPositions(selected, step.positions);
            next.insert(next.end(), selected.begin(), selected.end());
        }
        if (contexts.size() > 1) {
            normalise(next);
        }
        current.swap(next);
        if (current.empty()) {
            break;
        }
    }
    out.swap(current);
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
    if (node->ToText() != nullptr) {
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
    return nodeString(first(context, expr));
}

long intValue(const TiXmlNode* context, const std::string& expr) {
    const std::string text = stringValue(context, expr);
    return std::strtol(text.c_str(), nullptr, 10);
}

double doubleValue(const TiXmlNode* context, const std::string& expr) {
    const std::string text = stringValue(context, expr);
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace xpath
