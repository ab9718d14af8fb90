// Any bytes through the XML tag reader, then a search over the tree.
#include <cstddef>
#include <cstdint>

#include "xmltag/XmlTagReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xmlDocument_type* doc = xmlReadBuffer(reinterpret_cast<const char*>(data), size);
    if (doc != nullptr) {
        xmlFindTag(doc->root, "Vyr3DGesturesProfile");
        if (doc->root != nullptr) {
            xmlGetAttribute(doc->root, "type", 0);
        }
        xmlFreeDocument(doc);
    }
    return 0;
}
