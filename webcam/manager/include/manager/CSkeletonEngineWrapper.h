#pragma once
// The skeleton engine behind IEngineWrapper: each operation calls one exported engine
// function, logs a failure and passes the engine's code back unchanged.
#include "Vyr3dLogger/ILoggerPointer.h"
#include "manager/IEngineWrapper.h"

class VYR3D_MANAGER_API CSkeletonEngineWrapper : public IEngineWrapper {
public:
    CSkeletonEngineWrapper();
    CSkeletonEngineWrapper(const CSkeletonEngineWrapper& other);
    CSkeletonEngineWrapper& operator=(const CSkeletonEngineWrapper&) { return *this; }
    ~CSkeletonEngineWrapper() override = default;

    VYR3D_ERROR_e Init(uint32_t accessValue, VYR3D_RANGE_e range, SImageInfo* imageInfo, EngineCallback callback,
                       void* context) override;
    VYR3D_ERROR_e Close() override;
    VYR3D_ERROR_e Reset() override;
    VYR3D_ERROR_e SetPreInitParams(const char** names, const char** values, int32_t count) override;
    VYR3D_ERROR_e Process(SImageHeader* image, uint8_t* metadata, int32_t* metadataSize, SEngineWarnings* warnings,
                          uint8_t* outputImage) override;
    VYR3D_ERROR_e EnableGestures(int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) override;
    VYR3D_ERROR_e GetVersion(char* buffer, int32_t length) override;

    // Whether the skeleton engine library exports its interface functions. Until it does,
    // every operation that needs one warns that the engine function is missing and fails.
    static bool IsEngineAvailable();

private:
    static ILoggerPointer s_logger;
};
