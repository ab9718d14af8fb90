/* The flat C interface of the SDK: the context, engine handles, configurators, devices and data
 * frames; type ids, function-type ids, strings, images, meta-information, enum mappers, arrays
 * and results. Compiles as C and as C++.
 *
 * SDK objects cross as pointers to the objects themselves. In C they are opaque except for the
 * records a client reads in place (MvImageInfos, MvEnumValue and the string record inside it);
 * take their sizes and offsets from this header, never from fixed numbers. Objects a create
 * function returns belong to the client until the matching destroy function.
 *
 * Functions that answer an MvErrorRecord write their out-parameters only on success (code 0).
 * A null object gives code 1024 "Invalid handle!", a null required argument code 256.
 *
 * The flags of the configuration records are bytes: 0 is false, any other value true.
 *
 * Names: every function is exported under its plain name. The eight functions that 32-bit
 * Windows exports under decorated stdcall names (_MvContext_destroyHandleAndFreeLibrary@8,
 * _MvDevice_getDataFrame@8, _MvDataFrame_lock@4, _MvDataFrame_unlock@4,
 * _MvDataFrame_getFrameID@8, _MvDataFrame_getAll@8, _MvDataFrame_isValid@12,
 * _MvDataFrame_get@16) are exported plain on x86-64 Linux, where stdcall has no meaning:
 * MvContext_destroyHandleAndFreeLibrary, MvDevice_getDataFrame, and so on. */
#ifndef MV_ULVOC_H
#define MV_ULVOC_H

#include <stdint.h>

#include "mv/Export.h"
#include "mv/MvErrorRecord.h"

/* The convention of listener functions registered through the StdCall exports. x86-64 has a
 * single calling convention: there the two roads differ only in how the library keeps the
 * listener, and a function is found again only on the road it was registered on. */
#if defined(__i386__)
#define MV_STDCALL __attribute__((stdcall))
#else
#define MV_STDCALL
#endif

#ifdef __cplusplus
namespace MV {
class String;
class Image;
class ImageInfos;
class MetaInfoBase;
class EnumMapper;
class ReturnBase;
class Context;
class UlvoHandle;
struct Device;
class DataFrame;
class CommandManager;
class EventManager;
class ApplicationConfigurator;
}  // namespace MV
typedef MV::String MvString;
typedef MV::Image MvImage;
typedef MV::ImageInfos MvImageInfos;
typedef MV::MetaInfoBase MvMetaInfo;
typedef MV::EnumMapper MvEnumMapper;
typedef MV::ReturnBase MvResult;
typedef MV::Context MvContext;
typedef MV::UlvoHandle MvUlvoHandle;
typedef MV::Device MvDevice;
typedef MV::DataFrame MvDataFrame;
typedef MV::CommandManager MvCommandManager;
typedef MV::EventManager MvEventManager;
typedef MV::ApplicationConfigurator MvApplicationConfigurator;
#include "mv/DataFrame.h"
#include "mv/Device.h"
#include "mv/EnumMapper.h"
#include "mv/Enum.h"
#include "mv/Error.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/RawData.h"
#include "mv/UlvoHandle.h"
#include "mv/Vector3.h"
typedef MV::EnumMapper::EnumValue MvEnumValue;
typedef MV::UlvoHandle::Configuration MvUlvoHandleConfiguration;
typedef MV::Device::Configuration MvDeviceConfiguration;
typedef MV::Array<MV::DataFrame::Handle> MvDataFrameHandles;
typedef bool MvBool;
typedef MV::Enum MvEnum;
typedef MV::Vector3 MvVector3;
typedef MV::Error MvError;
typedef MV::FunctionTypeInfo MvFunctionTypeInfo;
typedef MV::Array<int> MvIntArray;
typedef MV::Array<MV::RawData> MvRawDataArray;
extern "C" {
#else
/* The string record: size is the text length plus one; text is zero-terminated. */
typedef struct MvString {
    uint32_t size;
    char* text;
} MvString;

/* An image description. depth: 0 bool, 1 unsigned char, 2 char, 3 unsigned short, 4 short,
 * 5 int, 6 float. pixelType: 0 gray, 1 RGB, 2 RGBA, 3 ARGB, 4 ABGR, 5 BGRA, 6 YUV422, 7 custom. */
typedef struct MvImageInfos {
    uint32_t width;
    uint32_t height;
    uint32_t channels;
    uint32_t depth;
    uint32_t pixelType;
} MvImageInfos;

/* One (id, name) pair of an enum mapper; &value->name may be passed as an MvString*. */
typedef struct MvEnumValue {
    uint32_t id;
    MvString name;
} MvEnumValue;

/* The configuration records, in the library's layout. Their strings may start all zero (size 0,
 * no text); the library fills them by assignment, and their texts then belong to the record. */
typedef struct MvUlvoHandleConfiguration {
    uint8_t isLocal;
    MvString ipAddress;
    uint16_t port;
    MvString configFile;
    MvString binDir;
    MvString parameterFile;
    MvString loadLayers;
    uint8_t logToStandardOutput;
    MvString logPath;
} MvUlvoHandleConfiguration;

typedef struct MvDeviceConfiguration {
    uint8_t asynchronous;
    uint8_t enableServer;
    uint8_t extraBuffer;
    MvString moviePath;
    MvString camera;
} MvDeviceConfiguration;

typedef struct MvImage MvImage;
typedef struct MvMetaInfo MvMetaInfo;
typedef struct MvEnumMapper MvEnumMapper;
typedef struct MvResult MvResult;
typedef struct MvContext MvContext;
typedef struct MvUlvoHandle MvUlvoHandle;
typedef struct MvDevice MvDevice;
typedef struct MvDataFrame MvDataFrame;
typedef struct MvCommandManager MvCommandManager;
typedef struct MvEventManager MvEventManager;
typedef struct MvApplicationConfigurator MvApplicationConfigurator;
typedef struct MvDataFrameHandles MvDataFrameHandles;

/* Values that listeners receive: one byte for bool; by-reference parameters as pointers. */
typedef _Bool MvBool;
typedef struct MvEnum {
    uint32_t value;
} MvEnum;
typedef struct MvVector3 {
    float x;
    float y;
    float z;
} MvVector3;
typedef struct MvError MvError;
typedef struct MvFunctionTypeInfo MvFunctionTypeInfo;
typedef struct MvIntArray MvIntArray;
typedef struct MvRawDataArray MvRawDataArray;

_Static_assert(sizeof(MvErrorRecord) == 1032, "MvErrorRecord: 1032 bytes");
_Static_assert(sizeof(MvImageInfos) == 20, "MvImageInfos: 20 bytes");
_Static_assert(sizeof(MvEnum) == 4 && sizeof(MvVector3) == 12, "MvEnum, MvVector3: library layout");
#endif

/* The context, engine handles and configurators. Flags marked "low byte" read only the low
 * byte of their argument. */
ULVO_API MvErrorRecord ulvo_getContext(MvContext** context);
ULVO_API MvErrorRecord MvContext_flushLogs(MvContext* context);
ULVO_API MvErrorRecord MvContext_finalize(MvContext* context);
ULVO_API MvErrorRecord MvContext_createHandle(MvContext* context, const MvUlvoHandleConfiguration* configuration,
                                              MvUlvoHandle** handle);
ULVO_API MvErrorRecord MvContext_createHandleFromConfig(MvContext* context,
                                                        const MvApplicationConfigurator* configurator,
                                                        MvUlvoHandle** handle);
ULVO_API MvErrorRecord MvContext_destroyHandle(MvContext* context, MvUlvoHandle* handle);
ULVO_API MvErrorRecord MvContext_destroyHandleAndFreeLibrary(MvContext* context, MvUlvoHandle* handle);
ULVO_API MvErrorRecord MvContext_registerHandle(MvContext* context, MvUlvoHandle* handle);
ULVO_API MvErrorRecord ulvoHandle_isDeviceInitialized(MvUlvoHandle* handle, int32_t* initialized);
/* A null configuration stands for the default device configuration. */
ULVO_API MvErrorRecord ulvoHandle_initializeDevice(MvUlvoHandle* handle, const MvDeviceConfiguration* configuration,
                                                   MvDevice** device);
ULVO_API MvErrorRecord ulvoHandle_initializeDeviceFromConfig(MvUlvoHandle* handle,
                                                             const MvApplicationConfigurator* configurator,
                                                             MvDevice** device);
ULVO_API MvErrorRecord ulvoHandle_getDevice(MvUlvoHandle* handle, MvDevice** device);
ULVO_API MvErrorRecord ulvoHandle_getCommandManager(MvUlvoHandle* handle, MvCommandManager** manager);
ULVO_API MvErrorRecord ulvoHandle_getEventManager(MvUlvoHandle* handle, MvEventManager** manager);
ULVO_API MvErrorRecord ulvoHandle_shareHandle(MvUlvoHandle* handle, MvUlvoHandle** shared);
ULVO_API MvErrorRecord ulvoHandle_getVersion(MvUlvoHandle* handle, MvString* version);
ULVO_API MvErrorRecord ulvoHandle_setConfigString(MvUlvoHandle* handle, MvString* key, MvString* value,
                                                  int32_t flag /* low byte */);
ULVO_API MvErrorRecord ulvoHandle_getConfigString(MvUlvoHandle* handle, MvString* key, MvString* value);
ULVO_API MvErrorRecord ulvoHandle_getConfigPathCount(MvUlvoHandle* handle, int32_t* count);
ULVO_API MvErrorRecord ulvoHandle_getConfigPath(MvUlvoHandle* handle, int32_t index, MvString* path);
ULVO_API MvErrorRecord ulvoHandle_saveConfigFile(MvUlvoHandle* handle);
ULVO_API MvErrorRecord ulvo_createConfigurator(MvString* path, MvApplicationConfigurator** configurator);
ULVO_API MvErrorRecord ulvo_destroyConfigurator(MvApplicationConfigurator* configurator);
ULVO_API MvErrorRecord MvApplicationConfigurator_createUlvoHandleConfiguration(
    const MvApplicationConfigurator* configurator, MvUlvoHandleConfiguration* configuration);
ULVO_API MvErrorRecord MvApplicationConfigurator_createDeviceConfiguration(
    const MvApplicationConfigurator* configurator, MvDeviceConfiguration* configuration);

/* Devices. Data values read here stay owned by the data frame. */
ULVO_API MvErrorRecord MvDevice_start(MvDevice* device);
ULVO_API MvErrorRecord MvDevice_stop(MvDevice* device, int32_t flag);
ULVO_API MvErrorRecord MvDevice_getStatus(MvDevice* device, int32_t* status);
ULVO_API MvErrorRecord MvDevice_getFrameId(MvDevice* device, int32_t* frameId);
/* Waits only when wait is exactly 1; the time-out is 2000 ms. */
ULVO_API MvErrorRecord MvDevice_updateFrame(MvDevice* device, int32_t wait);
ULVO_API MvErrorRecord MvDevice_lockFrame(MvDevice* device);
ULVO_API MvErrorRecord MvDevice_releaseFrame(MvDevice* device);
ULVO_API MvErrorRecord MvDevice_getDataFrame(MvDevice* device, MvDataFrame** frame);
ULVO_API MvErrorRecord MvDevice_getCommandManager(MvDevice* device, MvCommandManager** manager);
ULVO_API MvErrorRecord MvDevice_getEventManager(MvDevice* device, MvEventManager** manager);
ULVO_API MvErrorRecord MvDevice_registerData(MvDevice* device, MvString* name, uint32_t typeId, int32_t* dataId);
ULVO_API MvErrorRecord MvDevice_unregisterData(MvDevice* device, int32_t dataId);
ULVO_API MvErrorRecord MvDevice_setDataAutoUpdateFlag(MvDevice* device, int32_t dataId, int32_t flag /* low byte */);
ULVO_API MvErrorRecord MvDevice_isDataAutoUpdated(MvDevice* device, int32_t dataId, int32_t* autoUpdated);
ULVO_API MvErrorRecord MvDevice_getDataCount(MvDevice* device, int32_t flag, int32_t* count);
ULVO_API MvErrorRecord MvDevice_getDataName(MvDevice* device, int32_t index, int32_t flag, MvString* name);
ULVO_API MvErrorRecord MvDevice_getDataType(MvDevice* device, MvString* name, uint32_t* typeId);
ULVO_API MvErrorRecord MvDevice_getData(MvDevice* device, int32_t dataId, uint32_t typeId, void** value);
ULVO_API MvErrorRecord MvDevice_registerParameter(MvDevice* device, MvString* name, uint32_t typeId,
                                                  int32_t* parameterId);
ULVO_API MvErrorRecord MvDevice_unregisterParameter(MvDevice* device, int32_t parameterId);
ULVO_API MvErrorRecord MvDevice_getParameterCount(MvDevice* device, int32_t* count);
ULVO_API MvErrorRecord MvDevice_getParameterName(MvDevice* device, int32_t index, MvString* name);
ULVO_API MvErrorRecord MvDevice_getParameterType(MvDevice* device, MvString* name, uint32_t* typeId);
/* Copies only a value of exactly typeId into destination (else 256 "bad type"). */
ULVO_API MvErrorRecord MvDevice_getParameter(MvDevice* device, int32_t parameterId, uint32_t typeId,
                                             void* destination);
ULVO_API MvErrorRecord MvDevice_setParameter(MvDevice* device, int32_t parameterId, void* value, uint32_t typeId);
ULVO_API MvErrorRecord MvDevice_getAttributes(MvDevice* device, MvString* name, uint32_t* attributes);
/* A new meta-information object owned by the client (ulvo_destroyMetaInfo). */
ULVO_API MvErrorRecord MvDevice_getMetaInfo(MvDevice* device, MvString* name, MvMetaInfo** metaInfo);

/* Data frames. */
ULVO_API MvErrorRecord MvDataFrame_lock(MvDataFrame* frame);
ULVO_API MvErrorRecord MvDataFrame_unlock(MvDataFrame* frame);
ULVO_API MvErrorRecord MvDataFrame_getFrameID(MvDataFrame* frame, int32_t* frameId);
ULVO_API MvErrorRecord MvDataFrame_getAll(MvDataFrame* frame, MvDataFrameHandles** handles);
ULVO_API MvErrorRecord MvDataFrame_isValid(MvDataFrame* frame, int32_t dataId, int32_t* valid);
ULVO_API MvErrorRecord MvDataFrame_get(MvDataFrame* frame, int32_t dataId, uint32_t typeId, void** value);

/* Command managers. A command is sent with the function-type id of its signature and one pointer
 * per parameter, each at a value of the parameter's declared type; the values are read during the
 * call only. A null array or element for a signature with parameters fails with 256 before
 * anything is sent. The collecting functions copy the return value into destination only when
 * typeId names the type of the value received (a Return<T> goes out as T; a Return<void> as an
 * MvErrorRecord); otherwise 256 "bad type", or "Wrong return type" for a value no copier knows,
 * and destination is unchanged. */
ULVO_API MvErrorRecord MvCommandManager_sendCommand(MvCommandManager* manager, MvString* name, uint32_t functionTypeId,
                                                   void** arguments, int32_t flag, uint64_t* ticket);
ULVO_API MvErrorRecord MvCommandManager_waitForReturnValue(MvCommandManager* manager, uint32_t typeId, uint64_t* ticket,
                                                          void* destination);
ULVO_API MvErrorRecord MvCommandManager_waitForReturnValueTimed(MvCommandManager* manager, uint32_t typeId,
                                                               int32_t timeout, uint64_t* ticket, void* destination);
ULVO_API MvErrorRecord MvCommandManager_tryGetReturnValue(MvCommandManager* manager, uint32_t typeId, uint64_t* ticket,
                                                         void* destination);
ULVO_API MvErrorRecord MvCommandManager_isReturnValueReady(MvCommandManager* manager, uint64_t ticket, int32_t* ready);
ULVO_API MvErrorRecord MvCommandManager_getCommandCount(MvCommandManager* manager, int32_t* count);
ULVO_API MvErrorRecord MvCommandManager_getCommandName(MvCommandManager* manager, int32_t index, MvString* name);
ULVO_API MvErrorRecord MvCommandManager_getCommandType(MvCommandManager* manager, MvString* name,
                                                      uint32_t* functionTypeId);
ULVO_API MvErrorRecord MvCommandManager_getMetaInfoType(MvCommandManager* manager, MvString* name, uint32_t* typeId);
/* A new meta-information object owned by the client (ulvo_destroyMetaInfo). */
ULVO_API MvErrorRecord MvCommandManager_getMetaInfo(MvCommandManager* manager, MvString* name, MvMetaInfo** metaInfo);
ULVO_API MvErrorRecord MvCommandManager_getAttributes(MvCommandManager* manager, MvString* name, uint32_t* attributes);

/* Event managers. */
ULVO_API MvErrorRecord MvEventManager_getEventCount(MvEventManager* manager, int32_t* count);
ULVO_API MvErrorRecord MvEventManager_getEventName(MvEventManager* manager, int32_t index, MvString* name);
ULVO_API MvErrorRecord MvEventManager_getEventType(MvEventManager* manager, MvString* name, uint32_t* functionTypeId);
ULVO_API MvErrorRecord MvEventManager_getMetaInfoType(MvEventManager* manager, MvString* name, uint32_t* typeId);
/* A new meta-information object owned by the client (ulvo_destroyMetaInfo). */
ULVO_API MvErrorRecord MvEventManager_getMetaInfo(MvEventManager* manager, MvString* name, MvMetaInfo** metaInfo);
ULVO_API MvErrorRecord MvEventManager_getAttributes(MvEventManager* manager, MvString* name, uint32_t* attributes);

/* Listener functions, registered with the function-type id of the event's listener signature
 * (MvEventManager_getEventType). Pass the function cast to MvListenerFunction; it is called on
 * the thread that throws the event, with the first parameter the event's name. An unknown id is
 * taken as 0. A listener is removed by the unregister function of the same road with the same
 * manager, name, function and id; each removal takes one registration. A null function is
 * refused with 256. */
typedef void (*MvListenerFunction)(void);

/* The listener signatures, by function-type id (by-reference parameters arrive as pointers). */
typedef void (*MvListener9)(const MvString*);
typedef void (*MvListener52)(void);
typedef void (*MvListener53)(MvBool);
typedef void (*MvListener54)(int32_t);
typedef void (*MvListener55)(int32_t, int32_t);
typedef void (*MvListener56)(int32_t, const MvVector3*);
typedef void (*MvListener57)(int8_t);
typedef void (*MvListener58)(int8_t, int8_t);
typedef void (*MvListener59)(const MvEnum*);
typedef void (*MvListener60)(const MvString*, const MvEnum*);
typedef void (*MvListener61)(const MvString*, const MvEnum*, const MvVector3*);
typedef void (*MvListener62)(const MvString*, const MvString*, MvBool);
typedef void (*MvListener63)(const MvString*, const MvString*, const MvRawDataArray*, const MvFunctionTypeInfo*);
typedef void (*MvListener64)(const MvString*, const MvError*, MvBool);
typedef void (*MvListener65)(const MvString*, int32_t);
typedef void (*MvListener66)(const MvString*, int32_t, const MvEnum*);
typedef void (*MvListener67)(const MvString*, int32_t, const MvVector3*);
typedef void (*MvListener68)(const MvString*, int32_t, const MvVector3*, int32_t);
typedef void (*MvListener69)(const MvString*, int8_t);
typedef void (*MvListener70)(const MvString*, int8_t, int8_t);
typedef void (*MvListener71)(const MvString*, const MvString*);
typedef void (*MvListener72)(const MvString*, uint32_t);
typedef void (*MvListener79)(int16_t);
typedef void (*MvListener80)(int16_t, const MvVector3*);
typedef void (*MvListener82)(const MvString*, const MvIntArray*, const MvRawDataArray*);
typedef void (*MvListener84)(const MvString*, float, const MvEnum*, uint32_t);
typedef void (*MvListener85)(const MvString*, const MvEnum*, int32_t, const MvVector3*, const MvVector3*);
typedef void (*MvListener86)(const MvString*, const MvEnum*, uint32_t);
typedef void (*MvListener87)(const MvString*, int32_t, int32_t, uint32_t);

ULVO_API MvErrorRecord MvEventManager_registerCDeclEventListener(MvEventManager* manager, MvString* name,
                                                                MvListenerFunction function, uint32_t functionTypeId);
ULVO_API MvErrorRecord MvEventManager_unregisterCDeclEventListener(MvEventManager* manager, MvString* name,
                                                                  MvListenerFunction function,
                                                                  uint32_t functionTypeId);
ULVO_API MvErrorRecord MvEventManager_registerStdCallEventListener(MvEventManager* manager, MvString* name,
                                                                  MvListenerFunction function,
                                                                  uint32_t functionTypeId);
ULVO_API MvErrorRecord MvEventManager_unregisterStdCallEventListener(MvEventManager* manager, MvString* name,
                                                                    MvListenerFunction function,
                                                                    uint32_t functionTypeId);

/* Type ids. An id the type system does not know answers as the "Unknown Type", id 1. */
ULVO_API uint32_t MvTypeInfo_getTypeID(uint32_t typeId);
ULVO_API void MvTypeInfo_getName(uint32_t typeId, MvString* name);
ULVO_API uint32_t MvTypeInfo_getCharacteristics(uint32_t typeId);
/* The id with one outer layer of the named kind removed; other ids answer themselves. */
ULVO_API uint32_t MvTypeInfo_removeReturn(uint32_t typeId);
ULVO_API uint32_t MvTypeInfo_removeArray(uint32_t typeId);
ULVO_API uint32_t MvTypeInfo_removeConstRef(uint32_t typeId);

/* Function-type ids. An unknown id answers as the "Unknown Function Type", id 0. */
ULVO_API uint32_t MvFunctionTypeInfo_getTypeID(uint32_t functionTypeId);
ULVO_API void MvFunctionTypeInfo_getName(uint32_t functionTypeId, MvString* name);
ULVO_API uint32_t MvFunctionTypeInfo_getReturnTypeInfo(uint32_t functionTypeId);
ULVO_API uint32_t MvFunctionTypeInfo_getNumberOfParameter(uint32_t functionTypeId);
/* 1 for an index at or past the number of parameters. */
ULVO_API uint32_t MvFunctionTypeInfo_getParameterTypeInfo(uint32_t functionTypeId, uint32_t index);

/* Strings. A negative length, a null source or a length whose size would not fit in 32 bits
 * leaves the string unchanged. */
ULVO_API MvString* ulvo_createString(void);
ULVO_API void ulvo_destroyString(MvString* string);
ULVO_API char* MvString_ptr(MvString* string);
ULVO_API void MvString_resize(MvString* string, uint32_t length);
ULVO_API void MvString_copyFrom(MvString* string, const char* source, int32_t length);
ULVO_API uint32_t MvString_size(MvString* string);

/* Images; buffers made here are aligned to 16. A depth outside 0 to 6 or a byte size over 32
 * bits leaves the image unchanged. */
ULVO_API MvImage* ulvo_createImage(void);
ULVO_API void ulvo_destroyImage(MvImage* image);
ULVO_API void MvImage_getImageInfos(MvImage* image, MvImageInfos* infos);
ULVO_API unsigned char* MvImage_getRAW(MvImage* image);
ULVO_API void MvImage_resize(MvImage* image, const MvImageInfos* infos, int32_t force);
ULVO_API void MvImage_copyImage(MvImage* source, MvImage* destination);

/* Meta-information. ulvo_createMetaInfo takes a meta-information type id and answers null for
 * any other id. Attribute values are copied only into storage of the attribute's own type. */
ULVO_API MvMetaInfo* ulvo_createMetaInfo(uint32_t typeId);
ULVO_API void ulvo_destroyMetaInfo(MvMetaInfo* metaInfo);
ULVO_API void MvMetaInfo_getDescription(MvMetaInfo* metaInfo, MvString* description);
ULVO_API uint32_t MvMetaInfo_getNumberOfAttributes(MvMetaInfo* metaInfo);
/* A new string owned by the client (ulvo_destroyString). */
ULVO_API MvString* MvMetaInfo_getAttributeName(MvMetaInfo* metaInfo, uint32_t attributeId);
ULVO_API uint32_t MvMetaInfo_getAttributeTypeFromID(MvMetaInfo* metaInfo, uint32_t attributeId);
ULVO_API uint32_t MvMetaInfo_getAttributeType(MvMetaInfo* metaInfo, MvString* name);
ULVO_API MvErrorRecord MvMetaInfo_getAttribute(MvMetaInfo* metaInfo, MvString* name, uint32_t typeId,
                                               void* destination);
ULVO_API MvErrorRecord MvMetaInfo_getAttributeFromID(MvMetaInfo* metaInfo, uint32_t attributeId, uint32_t typeId,
                                                     void* destination);
/* 1 or 0; 0 for ids that are not data type ids. */
ULVO_API int32_t MvMetaInfo_supportDefaultValue(uint32_t typeId);

/* Enum mappers. MvEnumMapper_getEnum answers null for a position at or past the count. */
ULVO_API MvEnumMapper* ulvo_createEnumMapper(void);
ULVO_API void ulvo_destroyEnumMapper(MvEnumMapper* mapper);
ULVO_API uint32_t MvEnumMapper_getNumID(MvEnumMapper* mapper);
ULVO_API MvEnumValue* MvEnumMapper_getEnum(MvEnumMapper* mapper, uint32_t position);
ULVO_API void MvEnumMapper_add(MvEnumMapper* mapper, uint32_t id, MvString* name);
ULVO_API MvErrorRecord MvEnumMapper_getName(MvEnumMapper* mapper, uint32_t id, MvString* name);
ULVO_API MvErrorRecord MvEnumMapper_getID(MvEnumMapper* mapper, MvString* name, uint32_t* id);

/* Arrays, by the type id of the element type or one of its forms. Ids without an array class
 * answer null, 0 or nothing; so does an index at or past the size. */
ULVO_API void* ulvo_createArray(uint32_t typeId);
ULVO_API void ulvo_destroyArray(void* array, uint32_t typeId);
ULVO_API uint32_t MvArray_getSize(void* array, uint32_t typeId);
ULVO_API void* MvArray_getPtr(void* array, uint32_t typeId);
ULVO_API void* MvArray_getElementPtr(void* array, uint32_t typeId, uint32_t index);

/* The error record of any SDK result; the result counts as checked afterwards. */
ULVO_API MvErrorRecord ulvo_resultToError(const MvResult* result);

#ifdef __cplusplus
}
#endif

#endif
