#ifndef VYR3D_SDK_ENGINE_H
#define VYR3D_SDK_ENGINE_H
/* The skeleton engine's exported interface. One engine per process, no handle. Results are
   0 (success) or 1 (failure). Compiles as C. */
#include <stdbool.h>
#include <stdint.h>

#include "framework/SkeletonExport.h"
#include "webcam/EngineRecords.h"
#include "webcam/ImageRecords.h"
#include "webcam/SkeletonLayout.h"
#include "webcam/Vyr3dErrors.h"

/* A pixel position in the image; the engine does not read it. */
typedef struct VYR3D_IMAGE_PIXEL_s {
    int32_t x;
    int32_t y;
} VYR3D_IMAGE_PIXEL_s;

#ifdef __cplusplus
extern "C" {
#endif

/* Push interface. */
VYR3D_SKELETON_API VYR3D_ERROR_e VYR3D_SDK_ENGINE_Open(uint32_t accessValue, SImageInfo* imageInfo,
                                                       VYR3D_ENGINE_RESULT_CALLBACK callback, void* context);
/* Results go to the callback with these buffers; metadataSize is the buffer's capacity. */
VYR3D_SKELETON_API VYR3D_ERROR_e VYR3D_SDK_ENGINE_ProcessFrame(SImageHeader* image, uint8_t* metadata,
                                                               int32_t* metadataSize, uint8_t* outputImage,
                                                               SEngineWarnings* warnings);
VYR3D_SKELETON_API VYR3D_ERROR_e VYR3D_SDK_ENGINE_Reset(void);
VYR3D_SKELETON_API VYR3D_ERROR_e VYR3D_SDK_ENGINE_Close(void);
VYR3D_SKELETON_API VYR3D_ERROR_e VYR3D_SDK_ENGINE_GetImplVersion(char* buffer, int32_t length);
/* Values must be shorter than 512 bytes. */
VYR3D_SKELETON_API VYR3D_ERROR_e VYR3D_SDK_ENGINE_SetPreOpenParam(const char** names, const char** values,
                                                                  int32_t count);
/* The buffer must hold 512 bytes. */
VYR3D_SKELETON_API VYR3D_ERROR_e VYR3D_SDK_ENGINE_GetPreOpenParam(const char* name, char* value);
VYR3D_SKELETON_API VYR3D_ERROR_e VYR3D_SDK_ENGINE_SetHeadPosition(const VYR3D_IMAGE_PIXEL_s* pixel, int32_t value);

/* Polling interface: the newest of four result slots. */
VYR3D_SKELETON_API VYR3D_ERROR_e VYR3D_SDK_ENGINE_Init(uint32_t accessValue);
VYR3D_SKELETON_API VYR3D_ERROR_e VYR3D_SDK_ENGINE_Process(SImageHeader* image);
VYR3D_SKELETON_API void VYR3D_SDK_ENGINE_SignalNewMetaData(uint8_t* metaData, int32_t size);
/* The newest slot's state (ESkeletonStateType); clears the did-update flag. */
VYR3D_SKELETON_API int32_t VYR3D_SDK_ENGINE_ClientState(uint32_t* frameId);
VYR3D_SKELETON_API bool VYR3D_SDK_ENGINE_DidUpdate(void);
VYR3D_SKELETON_API uint32_t VYR3D_SDK_ENGINE_LastUpdateTickCount(void);
VYR3D_SKELETON_API uint32_t VYR3D_SDK_ENGINE_LastFrameId(void);
/* Joints 0 .. 19; any other number returns -1. */
VYR3D_SKELETON_API int32_t VYR3D_SDK_ENGINE_JointX(int32_t joint, uint32_t* frameId);
VYR3D_SKELETON_API int32_t VYR3D_SDK_ENGINE_JointY(int32_t joint, uint32_t* frameId);
VYR3D_SKELETON_API int32_t VYR3D_SDK_ENGINE_JointZ(int32_t joint, uint32_t* frameId);
VYR3D_SKELETON_API int32_t VYR3D_SDK_ENGINE_JointW(int32_t joint, uint32_t* frameId);
VYR3D_SKELETON_API int32_t VYR3D_SDK_ENGINE_JointH(int32_t joint, uint32_t* frameId);
VYR3D_SKELETON_API int32_t VYR3D_SDK_ENGINE_JointConfidence(int32_t joint, uint32_t* frameId);
/* Codes 0 .. 255; any other index returns -1. */
VYR3D_SKELETON_API int32_t VYR3D_SDK_ENGINE_Warning(int32_t index, uint32_t* frameId);
VYR3D_SKELETON_API int32_t VYR3D_SDK_ENGINE_WarningsCount(uint32_t* frameId);
/* NV21 (Y plane, then V/U pairs) to packed RGB; source first. */
VYR3D_SKELETON_API VYR3D_ERROR_e VYR3D_SDK_ENGINE_ConvertYUV420ToRGB(uint8_t* source, uint8_t* destination,
                                                                     int32_t width, int32_t height);

#ifdef __cplusplus
}
#endif

#endif
