// The extractor selector: each family of ids has its own part (TypeExtractorTables.h).
#include "TypeExtractor.h"

#include "TypeExtractorTables.h"

std::unique_ptr<BaseTypeExtractor> BaseTypeExtractor::createFromID(uint32_t id) {
    if (auto extractor = dispatch::dataFormExtractor(id)) {
        return extractor;
    }
    if (auto extractor = dispatch::dataMetaExtractor(id)) {
        return extractor;
    }
    if (auto extractor = dispatch::eventExtractor(id)) {
        return extractor;
    }
    return dispatch::signatureExtractor(id);
}
