// Outside input of the configuration layer: an XML text and an XPath expression, separated
// by the first zero byte. Selection and value reads must never crash or loop.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../XPathQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string xml = input.substr(0, split);
    const std::string expression = split == std::string::npos ? std::string("//*") : input.substr(split + 1);
    TiXmlDocument document;
    xpath::parse(document, xml);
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
