// C exports over enum mappers. Lookups report through records; outputs are written only on
// success.
#include <new>

#include "ErrorRecord.h"
#include "mv/EnumMapper.h"
#include "mv/UlvoC.h"

extern "C" {

MvEnumMapper* ulvo_createEnumMapper(void) { return new (std::nothrow) MV::EnumMapper(); }

void ulvo_destroyEnumMapper(MvEnumMapper* mapper) { delete mapper; }

uint32_t MvEnumMapper_getNumID(MvEnumMapper* mapper) { return mapper == nullptr ? 0 : mapper->numID(); }

MvEnumValue* MvEnumMapper_getEnum(MvEnumMapper* mapper, uint32_t position) {
    if (mapper == nullptr || position >= mapper->numID()) {
        return nullptr;
    }
    return &mapper->getEnum(position);
}

void MvEnumMapper_add(MvEnumMapper* mapper, uint32_t id, MvString* name) {
    if (mapper == nullptr || name == nullptr) {
        return;
    }
    capi::voidGuard([&] { mapper->add(id, *name); });
}

MvErrorRecord MvEnumMapper_getName(MvEnumMapper* mapper, uint32_t id, MvString* name) {
    return capi::call(mapper, {name}, [&] { return capi::zeroStyle((*mapper)[id], capi::writeTo(name)); });
}

MvErrorRecord MvEnumMapper_getID(MvEnumMapper* mapper, MvString* name, uint32_t* id) {
    return capi::call(mapper, {name, id}, [&] {
        return capi::zeroStyle((*mapper)[*name], [&](unsigned int found) { *id = found; });
    });
}

}  // extern "C"
