#ifndef VYR3D_SDK_SERVICE_H
#define VYR3D_SDK_SERVICE_H
/* The tracking service's C interface. Compiles as C. */
#include <stdint.h>
#include <wchar.h>

#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"
#include "webcam/EngineRecords.h"
#include "webcam/ImageRecords.h"
#include "webcam/TrackingRecords.h"
#include "webcam/Vyr3dErrors.h"

#define VYR3D_SERVICE_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
struct SPlaybackCompletionParams;
#else
typedef struct SPlaybackCompletionParams SPlaybackCompletionParams;
#endif

typedef VYR3D_ERROR_e (*VYR3D_SERVICE_METADATA_CALLBACK)(void* metadata, int32_t metadataSize, void* image,
                                                          SImageInfo* imageInfo, void* userData);
typedef VYR3D_ERROR_e (*VYR3D_SERVICE_NOTIFICATION_CALLBACK)(int32_t metadataSize);
typedef VYR3D_ERROR_e (*VYR3D_SERVICE_COMPLETION_CALLBACK)(struct SPlaybackCompletionParams* params);

VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_Init(uint32_t accessValue, VYR3D_RANGE_e range,
                                                       SImageInfo* imageInfo, void* environment);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_InitFromFile(uint32_t accessValue, VYR3D_RANGE_e range,
                                                               SImageInfo* imageInfo, void* environment);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_InitFromCamera(uint32_t accessValue, VYR3D_RANGE_e range,
                                                                 const wchar_t* symbolicLink, SImageInfo* imageInfo,
                                                                 void* environment);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_SetLoggerConfigurationFileName(const char* fileName);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_Start(void);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_Stop(void);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_Close(void);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_Reset(void);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_GetVersion(char* buffer, int32_t length);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_SetCompletionCallback(VYR3D_SERVICE_COMPLETION_CALLBACK callback);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_SetPowerLineFrequency(int32_t mode);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_SetSourceFileName(const wchar_t* fileName);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_SetPlaybackFrameRate(int32_t frameRate);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_Pause(void);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_Resume(void);

VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_RegisterUnmanaged(VYR3D_SERVICE_METADATA_CALLBACK callback,
                                                                           void* userData, int32_t* clientId);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_RegisterManaged(VYR3D_SERVICE_NOTIFICATION_CALLBACK callback,
                                                                         int32_t* clientId);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_UnRegister(int32_t clientId);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_EnableGestures(int32_t clientId, int32_t count,
                                                                        const enum tagVYR3D_MD_GESTURE_e* kinds);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_AddGestures(int32_t clientId, int32_t count,
                                                                     const enum tagVYR3D_MD_GESTURE_e* kinds);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_RemoveGestures(int32_t clientId, int32_t count,
                                                                        const enum tagVYR3D_MD_GESTURE_e* kinds);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetMetadata(int32_t clientId, uint8_t* buffer,
                                                                     int32_t* remaining);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLastMetadata(int32_t clientId, uint8_t* buffer);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetImageInfo(int32_t* imageSize, int32_t* width,
                                                                      int32_t* height, int32_t* format,
                                                                      int32_t* bitsPerPixel);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetCameraResolution(int32_t* width, int32_t* height);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetAnalyzedResolution(int32_t* width, int32_t* height);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_SetParams(const char** names, const char** values,
                                                                   int32_t count);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLastImageEx(uint8_t* image, uint32_t* frameId,
                                                                        uint32_t* timestamp);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLastImage(uint8_t* image);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetImageAddressById(uint32_t frameId, uint8_t** image);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetImageById(uint32_t frameId, uint8_t* image);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLastImageAddress(uint8_t** image);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLastSilhouetteImage(uint8_t* image);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLastSilhouetteImageAddress(uint8_t** image);
VYR3D_SERVICE_API VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLatestWarnings(VYR3D_WARNING_e* warnings,
                                                                           int32_t* count);

#ifdef __cplusplus
}
#endif

#endif
