// C exports over type ids and function-type ids. Each builds a temporary descriptor from the
// id (unknown ids become the "unknown" descriptors) and reads one answer from it.
#include <memory>

#include "ErrorRecord.h"
#include "TypeExtractor.h"
#include "mv/FunctionTypeExtractor.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"
#include "mv/UlvoC.h"

namespace {

// The id with one layer removed by the extractor of the id's descriptor. The two ids the type
// system knows without an extractor (3 and 4) answer themselves.
template <typename Remove>
uint32_t removeLayer(uint32_t typeId, Remove remove) {
    // Removes one outermost layer per call, so nested wrappers need several calls in the right
    // order. For 1000054, const Array<int32_t>&, removing the array changes nothing because the
    // reference is outermost; removing the reference gives 1000052, and removing the array from
    // that gives 1000050, int32_t.
    return capi::valueGuard(capi::kUnknownTypeId, [&] {
        const MV::TypeInfo type = MV::TypeInfo::createFromID(typeId);
        const std::unique_ptr<BaseTypeExtractor> extractor = BaseTypeExtractor::createFromID(type);
        if (!extractor) {
            // The descriptor's id is returned rather than the raw argument, so an id the type
            // system does not know comes back as the unknown type's id.
            return type.typeID();
        }
        return remove(*extractor).typeID();
    });
}

// Shared path of the signature queries. The neutral value serves both as the guard's fallback and
// as the answer for a function type without an extractor, so callers cannot tell these cases
// apart.
template <typename Read>
uint32_t readSignature(uint32_t functionTypeId, uint32_t neutral, Read read) {
    return capi::valueGuard(neutral, [&] {
        const MV::FunctionTypeInfo type = MV::FunctionTypeInfo::createFromID(functionTypeId);
        const auto extractor = MV::BaseFunctionTypeExtractor::createFromID(type);
        return extractor ? read(*extractor) : neutral;
    });
}

}  // namespace

extern "C" {

uint32_t MvTypeInfo_getTypeID(uint32_t typeId) {
    // The round trip through a descriptor keeps a known id and turns an unrecognised one into the
    // unknown type's id.
    return capi::valueGuard(capi::kUnknownTypeId, [&] { return MV::TypeInfo::createFromID(typeId).typeID(); });
}

void MvTypeInfo_getName(uint32_t typeId, MvString* name) {
    if (name == nullptr) {
        return;
    }
    capi::voidGuard([&] { *name = MV::String(MV::TypeInfo::createFromID(typeId).name()); });
}

uint32_t MvTypeInfo_getCharacteristics(uint32_t typeId) {
    // The answer is a set of bits to be tested with a mask, as managerMetaInfo does for META_INFO;
    // the fallback 0 has no bit set.
    return capi::valueGuard(0u, [&] {
        return static_cast<uint32_t>(MV::TypeInfo::createFromID(typeId).getCharacteristics());
    });
}

uint32_t MvTypeInfo_removeReturn(uint32_t typeId) {
    return removeLayer(typeId, [](const BaseTypeExtractor& e) -> const MV::TypeInfo& { return e.removeReturn(); });
}

uint32_t MvTypeInfo_removeArray(uint32_t typeId) {
    return removeLayer(typeId, [](const BaseTypeExtractor& e) -> const MV::TypeInfo& { return e.removeArray(); });
}

uint32_t MvTypeInfo_removeConstRef(uint32_t typeId) {
    return removeLayer(typeId,
                       [](const BaseTypeExtractor& e) -> const MV::TypeInfo& { return e.removeConstRef(); });
}

uint32_t MvFunctionTypeInfo_getTypeID(uint32_t functionTypeId) {
    // Function-type ids are numbered apart from type ids, so the fallback here is 0 and not
    // kUnknownTypeId.
    return capi::valueGuard(0u, [&] { return MV::FunctionTypeInfo::createFromID(functionTypeId).typeID(); });
}

void MvFunctionTypeInfo_getName(uint32_t functionTypeId, MvString* name) {
    if (name == nullptr) {
        return;
    }
    capi::voidGuard([&] { *name = MV::String(MV::FunctionTypeInfo::createFromID(functionTypeId).name()); });
}

uint32_t MvFunctionTypeInfo_getReturnTypeInfo(uint32_t functionTypeId) {
    // The result is an ordinary type id, so it can go straight into MvTypeInfo_removeReturn to
    // strip a Return wrapper.
    return readSignature(functionTypeId, capi::kUnknownTypeId,
                         [](const MV::BaseFunctionTypeExtractor& e) { return e.getReturnType().typeID(); });
}

uint32_t MvFunctionTypeInfo_getNumberOfParameter(uint32_t functionTypeId) {
    // Zero is also the answer for a signature that takes no parameters, so it does not prove that
    // the id is unknown.
    return readSignature(functionTypeId, 0u,
                         [](const MV::BaseFunctionTypeExtractor& e) { return e.getNumberOfParameters(); });
}

uint32_t MvFunctionTypeInfo_getParameterTypeInfo(uint32_t functionTypeId, uint32_t index) {
    // The index reaches the extractor unchanged. Capturing it by reference works because
    // readSignature runs the lambda before this function returns.
    return readSignature(functionTypeId, capi::kUnknownTypeId,
                         [&](const MV::BaseFunctionTypeExtractor& e) { return e.getParameterType(index).typeID(); });
}

}  // extern "C"
