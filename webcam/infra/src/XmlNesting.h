#pragma once
// Nesting depth of a parsed XML tree, measured without recursion, so a reader that walks the
// tree recursively can refuse a file before its walk runs out of stack.
#include <pugixml.hpp>

namespace infra {

// Elements deeper than this below a document's root are refused by the recursive readers.
constexpr int kXmlMaxNesting = 256;

// True when some node lies more than `limit` levels below `top`.
inline bool NestsDeeperThan(const pugi::xml_node& top, int limit) {
    pugi::xml_node node = top.first_child();
    int depth = 1;
    while (node && node != top) {
        if (depth > limit) return true;
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        while (node != top && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node != top) node = node.next_sibling();
    }
    return false;
}

}  // namespace infra
