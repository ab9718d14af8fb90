#pragma once
// The type extractor selector in parts that compile in parallel; each part is a multiway branch
// over its own explicit ids and answers empty for every other id.
#include <cstdint>
#include <memory>

#include "TypeExtractor.h"
#include "TypeIdArms.h"
#include "mv/Array.h"
#include "mv/Return.h"

// One arm of an extractor selector: a new TypeExtractor of the type behind the id.
#define MV_EXTRACTOR_ARM(id, ...) \
    case id:                      \
        return dispatch::allocate<BaseTypeExtractor, TypeExtractor<__VA_ARGS__>>();

namespace dispatch {

using TypeExtractorHolder = std::unique_ptr<BaseTypeExtractor>;

// The four forms of the engine and other data types.
TypeExtractorHolder dataFormExtractor(uint32_t id);
// Meta-information of the data types and of their arrays.
TypeExtractorHolder dataMetaExtractor(uint32_t id);
// The event classes and their meta-information and listener signatures.
TypeExtractorHolder eventExtractor(uint32_t id);
// The special types and signatures, and the meta-information of the command signatures.
TypeExtractorHolder signatureExtractor(uint32_t id);

}  // namespace dispatch
