// Outside input of the configuration layer: an XML text and an XPath expression, separated
// by the first zero byte. Selection and value reads must never crash or loop, and a text the
// nesting check lets through never nests deeper than its bound.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "../XPathQuery.h"

namespace {

// Whether some node lies below more than `limit` elements, found without recursion.
bool nestedDeeperThan(const TiXmlNode* top, int limit) {
    std::vector<std::pair<const TiXmlNode*, int>> pending{{top, 0}};
    while (!pending.empty()) {
        const auto [node, above] = pending.back();
        pending.pop_back();
        const int below = above + (node->ToElement() != nullptr ? 1 : 0);
        for (const TiXmlNode* c = node->FirstChild(); c != nullptr; c = c->NextSibling()) {
            if (below > limit) {
                return true;
            }
            pending.emplace_back(c, below);
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string xml = input.substr(0, split);
    const std::string expression = split == std::string::npos ? std::string("//*") : input.substr(split + 1);
    TiXmlDocument document;
    // A text the nesting check lets through must not have nested past it.
    if (xpath::parse(document, xml) && nestedDeeperThan(&document, xpath::kMaxNesting)) {
        __builtin_trap();
    }
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr) {
        return 0;
    }
    std::vector<TiXmlNode*> nodes;
    xpath::select(root, expression, nodes);
    xpath::stringValue(root, expression);
    xpath::intValue(root, expression);
    xpath::doubleValue(root, expression);
    return 0;
}
