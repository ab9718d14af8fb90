// C exports over event managers: the catalogue of events and C functions as listeners on the
// plain and the stdcall road.
#include <memory>

#include "ErrorRecord.h"
#include "ListenerAdapters.h"
#include "ManagerMetaInfo.h"
#include "mv/EventManager.h"
#include "mv/UlvoC.h"

namespace {

using capi::call;
using capi::toErrorRecord;
using capi::writeTo;
using capi::zeroStyle;

enum class Road { kCdecl, kStdCall };
enum class Operation { kRegister, kUnregister };

template <typename Adapter>
MV::Return<void> apply(Adapter& adapter, Operation operation, MV::EventManager* manager, const char* name,
                       ListenerFunction function) {
    return operation == Operation::kRegister ? adapter.registerEventListener(manager, name, function)
                                             : adapter.unregisterEventListener(manager, name, function);
}

MvErrorRecord listener(Road road, Operation operation, MvEventManager* manager, MvString* name,
                       MvListenerFunction function, uint32_t functionTypeId) {
    return call(manager, {name, reinterpret_cast<const void*>(function)}, [&] {
        const MV::FunctionTypeInfo signature = MV::FunctionTypeInfo::createFromID(functionTypeId);
        const auto untyped = reinterpret_cast<ListenerFunction>(function);
        if (road == Road::kCdecl) {
            const std::unique_ptr<CdeclEventManagerBase_C> adapter = createCdeclEventManager_C(signature);
            return toErrorRecord(apply(*adapter, operation, manager, name->ptr(), untyped));
        }
        const std::unique_ptr<StdEventManagerBase_C> adapter = createStdEventManager_C(signature);
        return toErrorRecord(apply(*adapter, operation, manager, name->ptr(), untyped));
    });
}

}  // namespace

extern "C" {

MvErrorRecord MvEventManager_getEventCount(MvEventManager* manager, int32_t* count) {
    return call(manager, {count}, [&] { return zeroStyle(manager->getEventCount(), capi::writeCount(count)); });
}

MvErrorRecord MvEventManager_getEventName(MvEventManager* manager, int32_t index, MvString* name) {
    return call(manager, {name},
                [&] { return zeroStyle(manager->getEventName(static_cast<unsigned int>(index)), writeTo(name)); });
}

MvErrorRecord MvEventManager_getEventType(MvEventManager* manager, MvString* name, uint32_t* functionTypeId) {
    return call(manager, {name, functionTypeId},
                [&] { return zeroStyle(manager->getEventType(*name), capi::writeId(functionTypeId)); });
}

MvErrorRecord MvEventManager_getMetaInfoType(MvEventManager* manager, MvString* name, uint32_t* typeId) {
    return call(manager, {name, typeId},
                [&] { return zeroStyle(manager->getMetaInfoType(*name), capi::writeId(typeId)); });
}

MvErrorRecord MvEventManager_getMetaInfo(MvEventManager* manager, MvString* name, MvMetaInfo** metaInfo) {
    return call(manager, {name, metaInfo}, [&] { return capi::managerMetaInfo(*manager, *name, metaInfo); });
}

MvErrorRecord MvEventManager_getAttributes(MvEventManager* manager, MvString* name, uint32_t* attributes) {
    return call(manager, {name, attributes},
                [&] { return zeroStyle(manager->getAttributes(*name), capi::writeBits(attributes)); });
}

MvErrorRecord MvEventManager_registerCDeclEventListener(MvEventManager* manager, MvString* name,
                                                        MvListenerFunction function, uint32_t functionTypeId) {
    return listener(Road::kCdecl, Operation::kRegister, manager, name, function, functionTypeId);
}

MvErrorRecord MvEventManager_unregisterCDeclEventListener(MvEventManager* manager, MvString* name,
                                                          MvListenerFunction function, uint32_t functionTypeId) {
    return listener(Road::kCdecl, Operation::kUnregister, manager, name, function, functionTypeId);
}

MvErrorRecord MvEventManager_registerStdCallEventListener(MvEventManager* manager, MvString* name,
                                                          MvListenerFunction function, uint32_t functionTypeId) {
    return listener(Road::kStdCall, Operation::kRegister, manager, name, function, functionTypeId);
}

MvErrorRecord MvEventManager_unregisterStdCallEventListener(MvEventManager* manager, MvString* name,
                                                            MvListenerFunction function, uint32_t functionTypeId) {
    return listener(Road::kStdCall, Operation::kUnregister, manager, name, function, functionTypeId);
}

}  // extern "C"
