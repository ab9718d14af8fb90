// C exports over meta-information objects. Attribute values are copied only into storage of
// the attribute's own type, which the caller names by type id.
#include <memory>
#include <new>

#include "CopyReturnFactory.h"
#include "ErrorRecord.h"
#include "MetaInfoManager.h"
#include "mv/MetaInfoBase.h"
#include "mv/RawData.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"
#include "mv/UlvoC.h"

namespace {

// The record of an attribute answer: a failed answer as it is; otherwise the value copied by
// the copier of its own type into storage of the requested type.
MvErrorRecord copyAttribute(const MV::Return<MV::RawData>& answer, uint32_t typeId, void* destination,
                            bool resultStyle) {
    // A failed answer holds no usable value, so it leaves here with its own error before get() is
    // called.
    if (answer.failed()) {
        return capi::toErrorRecord(answer);
    }
    const MV::RawData& value = answer.get();
    // The copier is picked by the type the value really has, not by typeId. The caller's typeId
    // comes in only below as the declared type of destination, so the copier sees both sides and
    // can refuse a mismatch.
    const std::unique_ptr<BaseCopyReturnFactory> copier = BaseCopyReturnFactory::createFromID(value.getType());
    if (!copier) {
        return capi::errorRecord(capi::kArgumentError, 0, "Wrong attribute type");
    }
    MV::Return<void> copied = copier->copyReturnValue(value, destination, MV::TypeInfo::createFromID(typeId));
    // A failed copy is reported in either style. The flag matters only on success: true passes the
    // copy's own result through toErrorRecord, false answers with a plain zero record.
    if (copied.failed() || resultStyle) {
        return capi::toErrorRecord(copied);
    }
    copied.ignoreError();
    return capi::zeroRecord();
}

}  // namespace

extern "C" {

// Expects the id of a meta-information type, not of the data type it describes: 1000050, the value
// form of int32_t, finds no manager and gives null. The manager dies when the lambda ends, while
// the object lives on and belongs to the caller, who returns it through ulvo_destroyMetaInfo.
MvMetaInfo* ulvo_createMetaInfo(uint32_t typeId) {
    return capi::valueGuard<MvMetaInfo*>(nullptr, [&]() -> MvMetaInfo* {
        const auto manager = BaseMetaInfoManager::createFromID(MV::TypeInfo::createFromID(typeId));
        return manager ? manager->createMetaInfo() : nullptr;
    });
}

void ulvo_destroyMetaInfo(MvMetaInfo* metaInfo) { delete metaInfo; }

void MvMetaInfo_getDescription(MvMetaInfo* metaInfo, MvString* description) {
    if (metaInfo == nullptr || description == nullptr) {
        return;
    }
    capi::voidGuard([&] { *description = metaInfo->getDescription(); });
}

uint32_t MvMetaInfo_getNumberOfAttributes(MvMetaInfo* metaInfo) {
    // A null handle counts as having no attributes, so a caller's loop over attribute ids simply
    // does not run.
    return metaInfo == nullptr ? 0 : capi::valueGuard(0u, [&] { return metaInfo->getNumberOfAttributes(); });
}

MvString* MvMetaInfo_getAttributeName(MvMetaInfo* metaInfo, uint32_t attributeId) {
    if (metaInfo == nullptr) {
        return nullptr;
    }
    return capi::valueGuard<MvString*>(nullptr, [&] {
        // Each call makes a new heap string. release() passes it to the caller, who must free it
        // with ulvo_destroyString.
        std::unique_ptr<MV::String> name(new MV::String(metaInfo->getAttributeName(attributeId)));
        return name.release();
    });
}

uint32_t MvMetaInfo_getAttributeTypeFromID(MvMetaInfo* metaInfo, uint32_t attributeId) {
    if (metaInfo == nullptr) {
        return capi::kUnknownTypeId;
    }
    return capi::valueGuard(capi::kUnknownTypeId,
                            [&] { return metaInfo->getAttributeTypeFromID(attributeId).typeID(); });
}

uint32_t MvMetaInfo_getAttributeType(MvMetaInfo* metaInfo, MvString* name) {
    if (metaInfo == nullptr || name == nullptr) {
        return capi::kUnknownTypeId;
    }
    return capi::valueGuard(capi::kUnknownTypeId, [&] { return metaInfo->getAttributeType(*name).typeID(); });
}

MvErrorRecord MvMetaInfo_getAttribute(MvMetaInfo* metaInfo, MvString* name, uint32_t typeId, void* destination) {
    return capi::call(metaInfo, {name, destination}, [&] {
        // typeId is used twice: here it goes along with the lookup by name, and in copyAttribute
        // it declares what destination can hold.
        const MV::Return<MV::RawData> answer = metaInfo->getAttribute(*name, MV::TypeInfo::createFromID(typeId));
        return copyAttribute(answer, typeId, destination, true);
    });
}

MvErrorRecord MvMetaInfo_getAttributeFromID(MvMetaInfo* metaInfo, uint32_t attributeId, uint32_t typeId,
                                            void* destination) {
    return capi::call(metaInfo, {destination}, [&] {
        // Lookup by id passes no type, so typeId first plays a part when copyAttribute hands it to
        // the copier.
        const MV::Return<MV::RawData> answer = metaInfo->getAttributeFromID(attributeId);
        return copyAttribute(answer, typeId, destination, false);
    });
}

int32_t MvMetaInfo_supportDefaultValue(uint32_t typeId) {
    return capi::valueGuard(0, [&] {
        // This id is looked up among the data-type forms, unlike the one given to
        // ulvo_createMetaInfo. An id without a manager answers 0, just like a manager that says
        // no.
        const auto manager = BaseMetaInfoManager::createFromDataTypeID(MV::TypeInfo::createFromID(typeId));
        return manager && manager->supportDefaultValue() ? 1 : 0;
    });
}

}  // extern "C"
