#include "manager/CSkeletonEngineWrapper.h"

#include "Vyr3dLogger/Logger.h"

// The skeleton engine's interface. Weak: the engine library may not export every function
// yet; a missing one is reported instead of calling it.
extern "C" {
__attribute__((weak, visibility("default"))) VYR3D_ERROR_e VYR3D_SDK_ENGINE_Open(
    uint32_t accessValue, SImageInfo* imageInfo, VYR3D_ENGINE_RESULT_CALLBACK callback, void* context);
__attribute__((weak, visibility("default"))) VYR3D_ERROR_e VYR3D_SDK_ENGINE_ProcessFrame(
    SImageHeader* image, uint8_t* metadata, int32_t* metadataSize, uint8_t* outputImage, SEngineWarnings* warnings);
__attribute__((weak, visibility("default"))) VYR3D_ERROR_e VYR3D_SDK_ENGINE_Reset(void);
__attribute__((weak, visibility("default"))) VYR3D_ERROR_e VYR3D_SDK_ENGINE_Close(void);
__attribute__((weak, visibility("default"))) VYR3D_ERROR_e VYR3D_SDK_ENGINE_SetPreOpenParam(const char** names,
                                                                                         const char** values,
                                                                                         int32_t count);
__attribute__((weak, visibility("default"))) VYR3D_ERROR_e VYR3D_SDK_ENGINE_GetImplVersion(char* buffer,
                                                                                        int32_t length);
}

ILoggerPointer CSkeletonEngineWrapper::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CSkeletonEngineWrapper");

#define ENGINE_FUNCTION_OR_FAIL(function)                                                                 \
    do {                                                                                                  \
        if (&function == nullptr) {                                                                       \
            VYR_WARNING(s_logger, "The skeleton engine library does not provide " #function               \
                                  " yet: the skeleton engine interface is not built");                    \
            VYR_ERROR(s_logger, "Failed calling " #function ". Error code=" << VYR3D_ERROR_GENERAL);        \
            return VYR3D_ERROR_GENERAL;                                                                   \
        }                                                                                                 \
    } while (0)

#define ENGINE_RESULT(function, result, level)                                       \
    do {                                                                             \
        if ((result) != VYR3D_SUCCESS) {                                             \
            VYR_ERROR(s_logger, "Failed calling " #function ". Error code=" << (result)); \
            return (result);                                                         \
        }                                                                            \
        level(s_logger, "Completed successfully");                                   \
        return VYR3D_SUCCESS;                                                        \
    } while (0)

CSkeletonEngineWrapper::CSkeletonEngineWrapper() {
    if (s_logger.get() == nullptr) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CSkeletonEngineWrapper");
    }
}

CSkeletonEngineWrapper::CSkeletonEngineWrapper(const CSkeletonEngineWrapper& other) : IEngineWrapper(other) {}

bool CSkeletonEngineWrapper::IsEngineAvailable() {
    return &VYR3D_SDK_ENGINE_Open != nullptr && &VYR3D_SDK_ENGINE_ProcessFrame != nullptr &&
           &VYR3D_SDK_ENGINE_Reset != nullptr && &VYR3D_SDK_ENGINE_Close != nullptr &&
           &VYR3D_SDK_ENGINE_SetPreOpenParam != nullptr && &VYR3D_SDK_ENGINE_GetImplVersion != nullptr;
}

VYR3D_ERROR_e CSkeletonEngineWrapper::Init(uint32_t accessValue, VYR3D_RANGE_e, SImageInfo* imageInfo,
                                           EngineCallback callback, void* context) {
    VYR_INFO(s_logger, "Starting");
    ENGINE_FUNCTION_OR_FAIL(VYR3D_SDK_ENGINE_Open);
    const VYR3D_ERROR_e result = VYR3D_SDK_ENGINE_Open(accessValue, imageInfo, callback, context);
    ENGINE_RESULT(VYR3D_SDK_ENGINE_Open, result, VYR_INFO);
}

VYR3D_ERROR_e CSkeletonEngineWrapper::Close() {
    VYR_INFO(s_logger, "Starting");
    ENGINE_FUNCTION_OR_FAIL(VYR3D_SDK_ENGINE_Close);
    const VYR3D_ERROR_e result = VYR3D_SDK_ENGINE_Close();
    ENGINE_RESULT(VYR3D_SDK_ENGINE_Close, result, VYR_INFO);
}

VYR3D_ERROR_e CSkeletonEngineWrapper::Reset() {
    VYR_INFO(s_logger, "Starting");
    ENGINE_FUNCTION_OR_FAIL(VYR3D_SDK_ENGINE_Reset);
    const VYR3D_ERROR_e result = VYR3D_SDK_ENGINE_Reset();
    ENGINE_RESULT(VYR3D_SDK_ENGINE_Reset, result, VYR_INFO);
}

VYR3D_ERROR_e CSkeletonEngineWrapper::SetPreInitParams(const char** names, const char** values, int32_t count) {
    VYR_INFO(s_logger, "Starting");
    ENGINE_FUNCTION_OR_FAIL(VYR3D_SDK_ENGINE_SetPreOpenParam);
    const VYR3D_ERROR_e result = VYR3D_SDK_ENGINE_SetPreOpenParam(names, values, count);
    ENGINE_RESULT(VYR3D_SDK_ENGINE_SetPreOpenParam, result, VYR_INFO);
}

VYR3D_ERROR_e CSkeletonEngineWrapper::Process(SImageHeader* image, uint8_t* metadata, int32_t* metadataSize,
                                              SEngineWarnings* warnings, uint8_t* outputImage) {
    VYR_TRACE(s_logger, "Starting");
    ENGINE_FUNCTION_OR_FAIL(VYR3D_SDK_ENGINE_ProcessFrame);
    // The engine takes the output image before the warnings.
    const VYR3D_ERROR_e result = VYR3D_SDK_ENGINE_ProcessFrame(image, metadata, metadataSize, outputImage, warnings);
    ENGINE_RESULT(VYR3D_SDK_ENGINE_ProcessFrame, result, VYR_TRACE);
}

VYR3D_ERROR_e CSkeletonEngineWrapper::EnableGestures(int32_t, const tagVYR3D_MD_GESTURE_e*) {
    VYR_WARNING(s_logger, "EnableGestures not implemented for Skeleton project");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CSkeletonEngineWrapper::GetVersion(char* buffer, int32_t length) {
    VYR_INFO(s_logger, "Starting");
    ENGINE_FUNCTION_OR_FAIL(VYR3D_SDK_ENGINE_GetImplVersion);
    const VYR3D_ERROR_e result = VYR3D_SDK_ENGINE_GetImplVersion(buffer, length);
    ENGINE_RESULT(VYR3D_SDK_ENGINE_GetImplVersion, result, VYR_INFO);
}

#undef ENGINE_FUNCTION_OR_FAIL
#undef ENGINE_RESULT
