// Extractor selector part: the event classes, their meta-information and listener signatures.
#include "TypeExtractorTables.h"

namespace dispatch {

TypeExtractorHolder eventExtractor(uint32_t id) {
    using namespace MV;
#define MV_ARM MV_EXTRACTOR_ARM
    switch (id) {
        MV_EVENT_FORM_ARMS
        MV_EVENT_META_ARMS
        default:
            return nullptr;
    }
#undef MV_ARM
}

}  // namespace dispatch
