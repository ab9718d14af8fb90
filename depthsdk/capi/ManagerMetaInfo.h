#pragma once
// The meta-information of a command or an event, of the type its manager names for it.
#include "ErrorRecord.h"
#include "mv/MetaInfoBase.h"
#include "mv/RawData.h"
#include "mv/String.h"
#include "mv/TypeInfo.h"

namespace capi {

// Asks manager for the type of name's meta-information, then for the object under that type;
// hands out a heap copy only when the answer is of exactly that type (else 256 "Wrong return
// type": an answer of another type must not be read as meta-information).
template <typename Manager>
MvErrorRecord managerMetaInfo(Manager& manager, const MV::String& name, MV::MetaInfoBase** out) {
    const MV::Return<MV::TypeInfo> type = manager.getMetaInfoType(name);
    if (type.failed()) {
        return toErrorRecord(type);
    }
    const MV::TypeInfo metaType = type.get();
    const MV::Return<MV::RawData> answer = manager.getMetaInfoImpl(name, metaType);
    if (answer.failed()) {
        return toErrorRecord(answer);
    }
    const MV::RawData& value = answer.get();
    if (value.getData() == nullptr || value.getType().typeID() != metaType.typeID() ||
        (metaType.getCharacteristics() & MV::TypeInfoCharacteristic::META_INFO) == 0) {
        return errorRecord(kArgumentError, 0, "Wrong return type");
    }
    void* copy = value.copyContent();
    if (copy == nullptr) {
        return errorRecord(kArgumentError, 0, "Wrong return type");
    }
    *out = static_cast<MV::MetaInfoBase*>(copy);
    return zeroRecord();
}

}  // namespace capi
