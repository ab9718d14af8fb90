// Extractor selector part: the meta-information of the data types and of their arrays.
#include "TypeExtractorTables.h"

namespace dispatch {

TypeExtractorHolder dataMetaExtractor(uint32_t id) {
    using namespace MV;
#define MV_ARM MV_EXTRACTOR_ARM
    switch (id) {
        MV_DATA_META_ARMS
        default:
            return nullptr;
    }
#undef MV_ARM
}

}  // namespace dispatch
