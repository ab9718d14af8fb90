// C exports over command managers: the catalogue, sending by function-type id with raw
// arguments, and collecting the return value by ticket into storage of the type the client names.
#include <memory>

#include "CommandCaller.h"
#include "CopyReturnFactory.h"
#include "ErrorRecord.h"
#include "ManagerMetaInfo.h"
#include "mv/CommandManager.h"
#include "mv/UlvoC.h"

namespace {

using capi::call;
using capi::toErrorRecord;
using capi::writeTo;
using capi::zeroStyle;

MvErrorRecord wrongReturnType() { return capi::errorRecord(capi::kArgumentError, 0, "Wrong return type"); }

// The record of a collected value: the manager's failure, or the copy-out chosen by the type of
// the value received. The destination is written only by a successful copy.
template <typename Collect>
MvErrorRecord collect(uint32_t typeId, void* destination, Collect&& collectInto) {
    MV::RawData value;
    const MV::Return<void> collected = collectInto(value);
    if (collected.failed()) {
        return toErrorRecord(collected);
    }
    const std::unique_ptr<BaseCopyReturnFactory> copier = BaseCopyReturnFactory::createFromID(value.getType());
    if (!copier || value.getData() == nullptr) {
        return wrongReturnType();
    }
    const MV::Return<void> copied = copier->copyReturnValue(value, destination, MV::TypeInfo::createFromID(typeId));
    value.release();
    return toErrorRecord(copied);
}

}  // namespace

extern "C" {

MvErrorRecord MvCommandManager_sendCommand(MvCommandManager* manager, MvString* name, uint32_t functionTypeId,
                                           void** arguments, int32_t flag, uint64_t* ticket) {
    return call(manager, {name, ticket}, [&] {
        const MV::FunctionTypeInfo signature = MV::FunctionTypeInfo::createFromID(functionTypeId);
        const std::unique_ptr<BaseCommandCallerFactory> caller = createCommandCallerFactory(signature);
        if (!caller) {
            return capi::errorRecord(capi::kArgumentError, 0, "Unknown function type");
        }
        return toErrorRecord(caller->callCommand(manager, name->ptr(), signature, ticket, arguments, flag != 0));
    });
}

MvErrorRecord MvCommandManager_waitForReturnValue(MvCommandManager* manager, uint32_t typeId, uint64_t* ticket,
                                                  void* destination) {
    return call(manager, {ticket, destination}, [&] {
        return collect(typeId, destination,
                       [&](MV::RawData& value) { return manager->waitForReturnValue(*ticket, value, 0); });
    });
}

MvErrorRecord MvCommandManager_waitForReturnValueTimed(MvCommandManager* manager, uint32_t typeId, int32_t timeout,
                                                       uint64_t* ticket, void* destination) {
    return call(manager, {ticket, destination}, [&] {
        return collect(typeId, destination,
                       [&](MV::RawData& value) { return manager->waitForReturnValue(*ticket, value, timeout); });
    });
}

MvErrorRecord MvCommandManager_tryGetReturnValue(MvCommandManager* manager, uint32_t typeId, uint64_t* ticket,
                                                 void* destination) {
    return call(manager, {ticket, destination}, [&] {
        return collect(typeId, destination,
                       [&](MV::RawData& value) { return manager->tryGetReturnValue(*ticket, value); });
    });
}

MvErrorRecord MvCommandManager_isReturnValueReady(MvCommandManager* manager, uint64_t ticket, int32_t* ready) {
    return call(manager, {ready}, [&] {
        return capi::resultStyle(manager->isReturnValueReady(ticket), [&](bool value) { *ready = value ? 1 : 0; });
    });
}

MvErrorRecord MvCommandManager_getCommandCount(MvCommandManager* manager, int32_t* count) {
    return call(manager, {count}, [&] { return zeroStyle(manager->getCommandCount(), capi::writeCount(count)); });
}

MvErrorRecord MvCommandManager_getCommandName(MvCommandManager* manager, int32_t index, MvString* name) {
    return call(manager, {name},
                [&] { return zeroStyle(manager->getCommandName(static_cast<uint32_t>(index)), writeTo(name)); });
}

MvErrorRecord MvCommandManager_getCommandType(MvCommandManager* manager, MvString* name, uint32_t* functionTypeId) {
    return call(manager, {name, functionTypeId},
                [&] { return zeroStyle(manager->getCommandType(*name), capi::writeId(functionTypeId)); });
}

MvErrorRecord MvCommandManager_getMetaInfoType(MvCommandManager* manager, MvString* name, uint32_t* typeId) {
    return call(manager, {name, typeId},
                [&] { return zeroStyle(manager->getMetaInfoType(*name), capi::writeId(typeId)); });
}

MvErrorRecord MvCommandManager_getMetaInfo(MvCommandManager* manager, MvString* name, MvMetaInfo** metaInfo) {
    return call(manager, {name, metaInfo}, [&] { return capi::managerMetaInfo(*manager, *name, metaInfo); });
}

MvErrorRecord MvCommandManager_getAttributes(MvCommandManager* manager, MvString* name, uint32_t* attributes) {
    return call(manager, {name, attributes},
                [&] { return zeroStyle(manager->getAttributes(*name), capi::writeBits(attributes)); });
}

}  // extern "C"
