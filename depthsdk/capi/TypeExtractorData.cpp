// Extractor selector part: the four forms of the data types.
#include "TypeExtractorTables.h"

namespace dispatch {

TypeExtractorHolder dataFormExtractor(uint32_t id) {
    using namespace MV;
#define MV_ARM MV_EXTRACTOR_ARM
    switch (id) {
        MV_DATA_FORM_ARMS
        default:
            return nullptr;
    }
#undef MV_ARM
}

}  // namespace dispatch
