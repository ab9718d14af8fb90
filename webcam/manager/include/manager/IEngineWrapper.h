#pragma once
// How the manager sees a tracking engine.
#include <cstdint>

#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"
#include "manager/ManagerExport.h"
#include "webcam/EngineRecords.h"
#include "webcam/ImageRecords.h"
#include "webcam/TrackingRecords.h"
#include "webcam/Vyr3dErrors.h"

// Called by the engine once per processed frame with the buffers of that frame's Process.
using EngineCallback = VYR3D_ERROR_e (*)(uint8_t* metadata, int32_t metadataSize, int32_t skeletonCount,
                                         uint8_t* outputImage, SEngineWarnings* warnings, void* context);

class VYR3D_MANAGER_API IEngineWrapper {
public:
    IEngineWrapper() = default;
    IEngineWrapper(const IEngineWrapper&) = default;
    IEngineWrapper& operator=(const IEngineWrapper&) = default;
    virtual ~IEngineWrapper() = default;

    virtual VYR3D_ERROR_e Init(uint32_t accessValue, VYR3D_RANGE_e range, SImageInfo* imageInfo,
                               EngineCallback callback, void* context) = 0;
    virtual VYR3D_ERROR_e Close() = 0;
    virtual VYR3D_ERROR_e Reset() = 0;
    virtual VYR3D_ERROR_e SetPreInitParams(const char** names, const char** values, int32_t count) = 0;
    virtual VYR3D_ERROR_e Process(SImageHeader* image, uint8_t* metadata, int32_t* metadataSize,
                                  SEngineWarnings* warnings, uint8_t* outputImage) = 0;
    virtual VYR3D_ERROR_e EnableGestures(int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) = 0;
    virtual VYR3D_ERROR_e GetVersion(char* buffer, int32_t length) = 0;
};
