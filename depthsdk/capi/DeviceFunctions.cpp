// C exports over devices and data frames. Values read from a frame stay the frame's; values
// copied out go only into storage of the type the caller names.
#include <memory>

#include "ErrorRecord.h"
#include "MetaInfoFactory.h"
#include "mv/DataFrame.h"
#include "mv/Device.h"
#include "mv/MetaInfoBase.h"
#include "mv/RawDataFactory.h"
#include "mv/TypeInfo.h"
#include "mv/UlvoC.h"

namespace {

using capi::call;
using capi::writeTo;
using capi::toErrorRecord;
using capi::zeroRecord;
using capi::zeroStyle;

constexpr int kUpdateTimeoutMs = 2000;

MV::TypeInfo typeOf(uint32_t typeId) { return MV::TypeInfo::createFromID(typeId); }

auto writeFlag(int32_t* out) {
    return [out](bool value) { *out = value ? 1 : 0; };
}

auto writeTypeId(uint32_t* out) {
    return [out](const MV::TypeInfo& type) { *out = type.typeID(); };
}

// The address of a datum's value in the frame.
MvErrorRecord frameValue(MV::DataFrame& frame, int32_t dataId, uint32_t typeId, void** value) {
    return zeroStyle(frame.get(dataId, typeOf(typeId)),
                     [&](const MV::DataFrame::Handle& h) { *value = h.data.getData(); });
}

MvErrorRecord argumentFailure(const char* text) { return capi::errorRecord(capi::kArgumentError, 0, text); }

}  // namespace

extern "C" {

MvErrorRecord MvDevice_start(MvDevice* device) {
    return call(device, {}, [&] { return toErrorRecord(device->start()); });
}

MvErrorRecord MvDevice_stop(MvDevice* device, int32_t flag) {
    return call(device, {}, [&] { return toErrorRecord(device->stop(flag != 0)); });
}

MvErrorRecord MvDevice_getStatus(MvDevice* device, int32_t* status) {
    return call(device, {status}, [&] { *status = static_cast<int32_t>(device->getStatus()); });
}

MvErrorRecord MvDevice_getFrameId(MvDevice* device, int32_t* frameId) {
    return call(device, {frameId}, [&] { *frameId = device->getFrameId(); });
}

MvErrorRecord MvDevice_updateFrame(MvDevice* device, int32_t wait) {
    return call(device, {}, [&] { return toErrorRecord(device->updateFrame(wait == 1, kUpdateTimeoutMs)); });
}

MvErrorRecord MvDevice_lockFrame(MvDevice* device) {
    return call(device, {}, [&] { device->lockFrame(); });
}

MvErrorRecord MvDevice_releaseFrame(MvDevice* device) {
    return call(device, {}, [&] { device->releaseFrame(); });
}

MvErrorRecord MvDevice_getDataFrame(MvDevice* device, MvDataFrame** frame) {
    return call(device, {frame}, [&] { *frame = &device->getDataFrame(); });
}

MvErrorRecord MvDevice_getCommandManager(MvDevice* device, MvCommandManager** manager) {
    return call(device, {manager}, [&] { *manager = &device->getCommandManager(); });
}

MvErrorRecord MvDevice_getEventManager(MvDevice* device, MvEventManager** manager) {
    return call(device, {manager}, [&] { *manager = &device->getEventManager(); });
}

MvErrorRecord MvDevice_registerData(MvDevice* device, MvString* name, uint32_t typeId, int32_t* dataId) {
    return call(device, {name, dataId},
                [&] { return zeroStyle(device->registerData(*name, typeOf(typeId), true), writeTo(dataId)); });
}

MvErrorRecord MvDevice_unregisterData(MvDevice* device, int32_t dataId) {
    return call(device, {}, [&] { return toErrorRecord(device->unregisterData(dataId)); });
}

MvErrorRecord MvDevice_setDataAutoUpdateFlag(MvDevice* device, int32_t dataId, int32_t flag) {
    return call(device, {},
                [&] { return toErrorRecord(device->setDataAutoUpdateFlag(dataId, (flag & 0xFF) != 0)); });
}

MvErrorRecord MvDevice_isDataAutoUpdated(MvDevice* device, int32_t dataId, int32_t* autoUpdated) {
    return call(device, {autoUpdated},
                [&] { return zeroStyle(device->isDataAutoUpdated(dataId), writeFlag(autoUpdated)); });
}

MvErrorRecord MvDevice_getDataCount(MvDevice* device, int32_t flag, int32_t* count) {
    return call(device, {count}, [&] {
        return zeroStyle(device->getDataCount(flag != 0), [&](unsigned int n) { *count = static_cast<int32_t>(n); });
    });
}

MvErrorRecord MvDevice_getDataName(MvDevice* device, int32_t index, int32_t flag, MvString* name) {
    return call(device, {name}, [&] {
        return zeroStyle(device->getDataName(static_cast<unsigned int>(index), flag != 0), writeTo(name));
    });
}

MvErrorRecord MvDevice_getDataType(MvDevice* device, MvString* name, uint32_t* typeId) {
    return call(device, {name, typeId}, [&] { return zeroStyle(device->getDataType(*name), writeTypeId(typeId)); });
}

MvErrorRecord MvDevice_getData(MvDevice* device, int32_t dataId, uint32_t typeId, void** value) {
    return call(device, {value}, [&] { return frameValue(device->getDataFrame(), dataId, typeId, value); });
}

MvErrorRecord MvDevice_registerParameter(MvDevice* device, MvString* name, uint32_t typeId, int32_t* parameterId) {
    return call(device, {name, parameterId},
                [&] { return zeroStyle(device->registerParameter(*name, typeOf(typeId)), writeTo(parameterId)); });
}

MvErrorRecord MvDevice_unregisterParameter(MvDevice* device, int32_t parameterId) {
    return call(device, {}, [&] { return toErrorRecord(device->unregisterParameter(parameterId)); });
}

MvErrorRecord MvDevice_getParameterCount(MvDevice* device, int32_t* count) {
    return call(device, {count}, [&] { return zeroStyle(device->getParameterCount(), writeTo(count)); });
}

MvErrorRecord MvDevice_getParameterName(MvDevice* device, int32_t index, MvString* name) {
    return call(device, {name},
                [&] { return zeroStyle(device->getParameterName(static_cast<unsigned int>(index)), writeTo(name)); });
}

MvErrorRecord MvDevice_getParameterType(MvDevice* device, MvString* name, uint32_t* typeId) {
    return call(device, {name, typeId},
                [&] { return zeroStyle(device->getParameterType(*name), writeTypeId(typeId)); });
}

MvErrorRecord MvDevice_getParameter(MvDevice* device, int32_t parameterId, uint32_t typeId, void* destination) {
    return call(device, {destination}, [&] {
        const MV::Return<MV::RawData> answer = device->getParameter(parameterId, typeOf(typeId));
        if (answer.failed()) {
            return toErrorRecord(answer);
        }
        MV::RawData value = answer.get();
        value.acquire();
        // An answer of another type would overrun the caller's storage.
        if (value.getData() == nullptr || value.getType().typeID() != typeId) {
            return argumentFailure("bad type");
        }
        value.copyTo(destination);
        return zeroRecord();
    });
}

MvErrorRecord MvDevice_setParameter(MvDevice* device, int32_t parameterId, void* value, uint32_t typeId) {
    return call(device, {value}, [&] {
        const MV::RawData wrapped(value, typeOf(typeId), false);
        return toErrorRecord(device->setParameter(parameterId, wrapped));
    });
}

MvErrorRecord MvDevice_getAttributes(MvDevice* device, MvString* name, uint32_t* attributes) {
    return call(device, {name, attributes}, [&] {
        return zeroStyle(device->getAttributes(*name), [&](const MV::Attributes& a) { *attributes = a.value; });
    });
}

MvErrorRecord MvDevice_getMetaInfo(MvDevice* device, MvString* name, MvMetaInfo** metaInfo) {
    return call(device, {name, metaInfo}, [&] {
        MV::Return<MV::TypeInfo> type = device->getDataType(*name);
        if (type.failed()) {
            type = device->getParameterType(*name);
            if (type.failed()) {
                return toErrorRecord(type);
            }
        }
        const std::unique_ptr<BaseMetaInfoFactory> factory = createMetaInfoFactory(type.get());
        if (!factory) {
            return argumentFailure("Invalid DataType");
        }
        const MV::TypeInfo metaType = factory->getMetaInfoType();
        const MV::Return<MV::RawData> answer = device->getMetaInfo(*name, metaType);
        if (answer.failed()) {
            return toErrorRecord(answer);
        }
        // Only an object of the class asked for can be handed out as that class.
        const MV::RawData& value = answer.get();
        if (value.getData() == nullptr || value.getType().typeID() != metaType.typeID()) {
            return argumentFailure("Invalid DataType");
        }
        *metaInfo = static_cast<MV::MetaInfoBase*>(value.copyContent());
        return zeroRecord();
    });
}

MvErrorRecord MvDataFrame_lock(MvDataFrame* frame) {
    return call(frame, {}, [&] { return toErrorRecord(frame->lock()); });
}

MvErrorRecord MvDataFrame_unlock(MvDataFrame* frame) {
    return call(frame, {}, [&] { return toErrorRecord(frame->unlock()); });
}

MvErrorRecord MvDataFrame_getFrameID(MvDataFrame* frame, int32_t* frameId) {
    return call(frame, {frameId}, [&] { *frameId = frame->getFrameID(); });
}

MvErrorRecord MvDataFrame_getAll(MvDataFrame* frame, MvDataFrameHandles** handles) {
    return call(frame, {handles}, [&] { *handles = &frame->getAll(); });
}

MvErrorRecord MvDataFrame_isValid(MvDataFrame* frame, int32_t dataId, int32_t* valid) {
    return call(frame, {valid}, [&] { return zeroStyle(frame->isValid(dataId), writeFlag(valid)); });
}

MvErrorRecord MvDataFrame_get(MvDataFrame* frame, int32_t dataId, uint32_t typeId, void** value) {
    return call(frame, {value}, [&] { return frameValue(*frame, dataId, typeId, value); });
}

}  // extern "C"
