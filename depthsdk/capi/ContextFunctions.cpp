// C exports over the context, engine handles and configurators.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "ErrorRecord.h"
#include "mv/ApplicationConfigurator.h"
#include "mv/Context.h"
#include "mv/UlvoC.h"
#include "mv/UlvoHandle.h"

// The C records of the header mirror these classes field by field (x86-64 sizes).
static_assert(sizeof(MV::UlvoHandle::Configuration) == 120, "handle configuration layout");
static_assert(sizeof(MV::Device::Configuration) == 40, "device configuration layout");

namespace {

using capi::call;
using capi::writeTo;
using capi::resultStyle;
using capi::toErrorRecord;
using capi::zeroStyle;

bool lowByte(int32_t flag) { return (flag & 0xFF) != 0; }

// The flags of the C records are bytes that a client may set to any value: any but 0 is true.
// They are read as bytes, never as the library's bool.
bool flagByte(const bool& field) {
    uint8_t byte = 0;
    std::memcpy(&byte, &field, 1);
    return byte != 0;
}

MV::UlvoHandle::Configuration fromRecord(const MvUlvoHandleConfiguration& record) {
    MV::UlvoHandle::Configuration c;
    c.isLocal = flagByte(record.isLocal);
    c.ipAddress = record.ipAddress;
    c.port = record.port;
    c.configFile = record.configFile;
    c.binDir = record.binDir;
    c.parameterFile = record.parameterFile;
    c.loadLayers = record.loadLayers;
    c.logToStandardOutput = flagByte(record.logToStandardOutput);
    c.logPath = record.logPath;
    return c;
}

MV::Device::Configuration fromRecord(const MvDeviceConfiguration& record) {
    MV::Device::Configuration c;
    c.asynchronous = flagByte(record.asynchronous);
    c.enableServer = flagByte(record.enableServer);
    c.extraBuffer = flagByte(record.extraBuffer);
    c.moviePath = record.moviePath;
    c.camera = record.camera;
    return c;
}

}  // namespace

extern "C" {

MvErrorRecord ulvo_getContext(MvContext** context) {
    if (context == nullptr) {
        return capi::nullArgument();
    }
    *context = &MV::Context::Instance();
    return capi::zeroRecord();
}

MvErrorRecord MvContext_flushLogs(MvContext* context) {
    return call(context, {}, [&] { context->flushLogs(); });
}

MvErrorRecord MvContext_finalize(MvContext* context) {
    return call(context, {}, [&] { context->finalize(); });
}

MvErrorRecord MvContext_createHandle(MvContext* context, const MvUlvoHandleConfiguration* configuration,
                                     MvUlvoHandle** handle) {
    return call(context, {configuration, handle},
                [&] { return zeroStyle(context->createHandle(fromRecord(*configuration)), writeTo(handle)); });
}

MvErrorRecord MvContext_createHandleFromConfig(MvContext* context, const MvApplicationConfigurator* configurator,
                                               MvUlvoHandle** handle) {
    return call(context, {configurator, handle},
                [&] { return zeroStyle(context->createHandle(*configurator), writeTo(handle)); });
}

MvErrorRecord MvContext_destroyHandle(MvContext* context, MvUlvoHandle* handle) {
    return call(context, {handle}, [&] { return toErrorRecord(context->destroyHandle(*handle)); });
}

MvErrorRecord MvContext_destroyHandleAndFreeLibrary(MvContext* context, MvUlvoHandle* handle) {
    return call(context, {handle}, [&] { return toErrorRecord(context->destroyHandleAndFreeLibrary(*handle)); });
}

MvErrorRecord MvContext_registerHandle(MvContext* context, MvUlvoHandle* handle) {
    return call(context, {handle}, [&] { context->registerHandle(*handle); });
}

MvErrorRecord ulvoHandle_isDeviceInitialized(MvUlvoHandle* handle, int32_t* initialized) {
    return call(handle, {initialized}, [&] { *initialized = handle->isDeviceInitialized() ? 1 : 0; });
}

MvErrorRecord ulvoHandle_initializeDevice(MvUlvoHandle* handle, const MvDeviceConfiguration* configuration,
                                          MvDevice** device) {
    return call(handle, {device}, [&] {
        if (configuration == nullptr) {
            const MV::Device::Configuration defaults;
            return zeroStyle(handle->initializeDevice(defaults), writeTo(device));
        }
        return zeroStyle(handle->initializeDevice(fromRecord(*configuration)), writeTo(device));
    });
}

MvErrorRecord ulvoHandle_initializeDeviceFromConfig(MvUlvoHandle* handle,
                                                    const MvApplicationConfigurator* configurator,
                                                    MvDevice** device) {
    return call(handle, {configurator, device},
                [&] { return zeroStyle(handle->initializeDevice(*configurator), writeTo(device)); });
}

MvErrorRecord ulvoHandle_getDevice(MvUlvoHandle* handle, MvDevice** device) {
    return call(handle, {device}, [&] { return zeroStyle(handle->getDevice(), writeTo(device)); });
}

MvErrorRecord ulvoHandle_getCommandManager(MvUlvoHandle* handle, MvCommandManager** manager) {
    return call(handle, {manager}, [&] { *manager = &handle->getCommandManager(); });
}

MvErrorRecord ulvoHandle_getEventManager(MvUlvoHandle* handle, MvEventManager** manager) {
    return call(handle, {manager}, [&] { *manager = &handle->getEventManager(); });
}

MvErrorRecord ulvoHandle_shareHandle(MvUlvoHandle* handle, MvUlvoHandle** shared) {
    return call(handle, {shared}, [&] {
        MV::UlvoHandle* result = handle->shareHandle();
        if (result == nullptr) {
            return capi::invalidHandle();
        }
        *shared = result;
        return capi::zeroRecord();
    });
}

MvErrorRecord ulvoHandle_getVersion(MvUlvoHandle* handle, MvString* version) {
    return call(handle, {version}, [&] { return zeroStyle(handle->getVersion(), writeTo(version)); });
}

MvErrorRecord ulvoHandle_setConfigString(MvUlvoHandle* handle, MvString* key, MvString* value, int32_t flag) {
    return call(handle, {key, value},
                [&] { return toErrorRecord(handle->setConfigString(*key, *value, lowByte(flag))); });
}

MvErrorRecord ulvoHandle_getConfigString(MvUlvoHandle* handle, MvString* key, MvString* value) {
    return call(handle, {key, value}, [&] { return resultStyle(handle->getConfigString(*key), writeTo(value)); });
}

MvErrorRecord ulvoHandle_getConfigPathCount(MvUlvoHandle* handle, int32_t* count) {
    return call(handle, {count}, [&] { return resultStyle(handle->getConfigPathCount(), writeTo(count)); });
}

MvErrorRecord ulvoHandle_getConfigPath(MvUlvoHandle* handle, int32_t index, MvString* path) {
    return call(handle, {path}, [&] { return resultStyle(handle->getConfigPath(index), writeTo(path)); });
}

MvErrorRecord ulvoHandle_saveConfigFile(MvUlvoHandle* handle) {
    return call(handle, {}, [&] { return toErrorRecord(handle->saveConfigFile()); });
}

MvErrorRecord ulvo_createConfigurator(MvString* path, MvApplicationConfigurator** configurator) {
    if (path == nullptr) {
        return capi::nullArgument();
    }
    return call(path, {configurator}, [&] {
        return zeroStyle(MV::ApplicationConfigurator::create(path->ptr()), [&](const MV::ApplicationConfigurator& c) {
            *configurator = new MV::ApplicationConfigurator(c);
        });
    });
}

MvErrorRecord ulvo_destroyConfigurator(MvApplicationConfigurator* configurator) {
    delete configurator;
    return capi::zeroRecord();
}

MvErrorRecord MvApplicationConfigurator_createUlvoHandleConfiguration(const MvApplicationConfigurator* configurator,
                                                                      MvUlvoHandleConfiguration* configuration) {
    return call(configurator, {configuration},
                [&] { return zeroStyle(configurator->getHandleConfiguration(), writeTo(configuration)); });
}

MvErrorRecord MvApplicationConfigurator_createDeviceConfiguration(const MvApplicationConfigurator* configurator,
                                                                  MvDeviceConfiguration* configuration) {
    return call(configurator, {configuration},
                [&] { return zeroStyle(configurator->getDeviceConfiguration(), writeTo(configuration)); });
}

}  // extern "C"
