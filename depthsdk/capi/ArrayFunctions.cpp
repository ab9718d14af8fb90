// C exports over arrays known by the type id of their element type or one of its forms. The
// void id and ids without an array class answer null, 0 or nothing.
#include <memory>

#include "ArrayFactory.h"
#include "ErrorRecord.h"
#include "mv/TypeInfo.h"
#include "mv/UlvoC.h"

namespace {

constexpr uint32_t kVoidType = 0;

// Runs one operation of the factory of typeId, or answers neutral.
template <typename T, typename Operation>
T withFactory(uint32_t typeId, T neutral, Operation operation) {
    return capi::valueGuard(neutral, [&]() -> T {
        const MV::TypeInfo type = MV::TypeInfo::createFromID(typeId);
        if (type.typeID() == kVoidType) {
            return neutral;
        }
        const std::unique_ptr<BaseArrayFactory> factory = BaseArrayFactory::createFromID(type);
        return factory ? operation(*factory) : neutral;
    });
}

}  // namespace

extern "C" {

void* ulvo_createArray(uint32_t typeId) {
    return withFactory<void*>(typeId, nullptr, [](BaseArrayFactory& f) { return f.create(); });
}

void ulvo_destroyArray(void* array, uint32_t typeId) {
    withFactory<int>(typeId, 0, [&](BaseArrayFactory& f) {
        f.destroy(array);
        return 0;
    });
}

uint32_t MvArray_getSize(void* array, uint32_t typeId) {
    return withFactory<uint32_t>(typeId, 0, [&](BaseArrayFactory& f) { return f.getSize(array); });
}

void* MvArray_getPtr(void* array, uint32_t typeId) {
    return withFactory<void*>(typeId, nullptr, [&](BaseArrayFactory& f) { return f.getPtr(array); });
}

void* MvArray_getElementPtr(void* array, uint32_t typeId, uint32_t index) {
    return withFactory<void*>(typeId, nullptr, [&](BaseArrayFactory& f) { return f.getElementPtr(array, index); });
}

}  // extern "C"
