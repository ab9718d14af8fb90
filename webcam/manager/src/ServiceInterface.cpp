// The service's C interface: thin shells over the manager singleton.
#include <cwchar>
#include <functional>
#include <memory>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "acquisition/CImageAcquisitionCamera.h"
#include "acquisition/CImageAcquisitionFileReader.h"
#include "infra/CConfig.h"
#include "infra/CContextManager.h"
#include "manager/CMultiClientManager.h"
#include "manager/CSkeletonEngineWrapper.h"
#include "manager/ServiceEngineFactory.h"
#include "manager/VYR3D_SDK_Service.h"
#include "osutils/CPerformanceLogger.h"
#include "platform/os/ExportGuard.h"

namespace {
ILoggerPointer s_serviceInterfaceLogger = LoggerLauncher::GetInstance().CreateLogger("VYR3D_SDK_IManager");
IEngineWrapper* s_engineWrapper = nullptr;
std::function<IEngineWrapper*()> s_engineFactory;

const char* const kNoManager = "Manager not initialized correctly. Please call VYR3D_SDK_SERVICE_Init";

IEngineWrapper* CreateEngineWrapper() {
    if (s_engineFactory) return s_engineFactory();
    return new CSkeletonEngineWrapper();
}

// A failed initialisation leaves neither manager nor wrapper, so a later one starts afresh.
void DestroyServiceObjects() {
    CVyr3dManager::DeleteInstance();
    delete s_engineWrapper;
    s_engineWrapper = nullptr;
}

VYR3D_ERROR_e InternalInit(uint32_t accessValue, VYR3D_RANGE_e range, SImageInfo* imageInfo,
                           std::shared_ptr<IImageAcquisition> source) {
    if (s_engineWrapper != nullptr) {
        VYR_LOG_AS(s_serviceInterfaceLogger, LogLevel::Warning, "InternalInit", "Manager already initialized");
        return VYR3D_SUCCESS;
    }
    if (range != VYR3D_RANGE_NEAR) {
        VYR_LOG_AS(s_serviceInterfaceLogger, LogLevel::Error, "InternalInit", "There is no Engine for range " << range);
        return VYR3D_ERROR_GENERAL;
    }
    s_engineWrapper = CreateEngineWrapper();
    if (CMultiClientManager::CreateInstance(std::move(source), s_engineWrapper) == nullptr) {
        VYR_LOG_AS(s_serviceInterfaceLogger, LogLevel::Error, "InternalInit", "Error creating Manager singleton instance");
        DestroyServiceObjects();
        return VYR3D_ERROR_GENERAL;
    }
    const VYR3D_ERROR_e result = CVyr3dManager::GetInstance()->Init(accessValue, range, imageInfo);
    if (result != VYR3D_SUCCESS) {
        VYR_LOG_AS(s_serviceInterfaceLogger, LogLevel::Error, "InternalInit", "Error initializing Manager");
        DestroyServiceObjects();
        return result;
    }
    return VYR3D_SUCCESS;
}

bool AlreadyInitialized() {
    return s_engineWrapper != nullptr ||
           (CVyr3dManager::GetInstance() != nullptr && CVyr3dManager::GetInstance()->GetImageAcquisition());
}

VYR3D_ERROR_e GetImageAcquisition(std::shared_ptr<IImageAcquisition>& source) {
    CVyr3dManager* manager = CVyr3dManager::GetInstance();
    if (manager == nullptr) {
        VYR_LOG_AS(s_serviceInterfaceLogger, LogLevel::Error, "GetImageAcquisition", kNoManager);
        return VYR3D_ERROR_GENERAL;
    }
    source = static_cast<IManagerController*>(manager)->GetImageAcquisition();
    if (!source) {
        VYR_LOG_AS(s_serviceInterfaceLogger, LogLevel::Error, "GetImageAcquisition", "pointer imageAcquisition.get() is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    return VYR3D_SUCCESS;
}
}  // namespace

void SetServiceEngineFactory(std::function<IEngineWrapper*()> factory) { s_engineFactory = std::move(factory); }

namespace {
// No exception leaves an export: one inside is answered with the general error.
template <typename Body>
VYR3D_ERROR_e Guarded(Body&& body) noexcept {
    return os::GuardedExport(VYR3D_ERROR_GENERAL, std::forward<Body>(body));
}

// The body on the manager; without one, the not-initialised error logged for `function`.
template <typename Body>
VYR3D_ERROR_e WithManager(const char* function, Body&& body) noexcept {
    return Guarded([&]() -> VYR3D_ERROR_e {
        CVyr3dManager* manager = CVyr3dManager::GetInstance();
        if (manager == nullptr) {
            VYR_LOG_AS(s_serviceInterfaceLogger, LogLevel::Error, function, kNoManager);
            return VYR3D_ERROR_GENERAL;
        }
        return body(*manager);
    });
}

// The body on the manager's image source; without one, GetImageAcquisition's code.
template <typename Body>
VYR3D_ERROR_e WithSource(const char* function, Body&& body) noexcept {
    return Guarded([&]() -> VYR3D_ERROR_e {
        std::shared_ptr<IImageAcquisition> source;
        if (const VYR3D_ERROR_e got = GetImageAcquisition(source); got != VYR3D_SUCCESS) {
            VYR_LOG_AS(s_serviceInterfaceLogger, LogLevel::Error, function, "error getting image acquisition");
            return got;
        }
        return body(source);
    });
}

CImageAcquisitionFileReader* FileReaderOf(const std::shared_ptr<IImageAcquisition>& source) {
    if (source->GetImageAcquisitionType() != IMAGE_ACQUISITION_TYPE_FILE) return nullptr;
    return dynamic_cast<CImageAcquisitionFileReader*>(source.get());
}

// The call on the source's file reader. With another source, `refuse` logs why and the answer is
// 1; a failed call is logged as `failed` and its code answered.
template <typename Refuse, typename Call>
VYR3D_ERROR_e WithFileReader(const char* function, Refuse&& refuse, const char* failed, Call&& call) noexcept {
    return WithSource(function, [&](const std::shared_ptr<IImageAcquisition>& source) -> VYR3D_ERROR_e {
        CImageAcquisitionFileReader* reader = FileReaderOf(source);
        if (reader == nullptr) {
            refuse(*source);
            return VYR3D_ERROR_GENERAL;
        }
        const VYR3D_ERROR_e result = call(*reader);
        if (result != VYR3D_SUCCESS) {
            VYR_LOG_AS(s_serviceInterfaceLogger, LogLevel::Error, function, failed);
            return result;
        }
        return VYR3D_SUCCESS;
    });
}
}  // namespace

extern "C" {

VYR3D_ERROR_e VYR3D_SDK_SERVICE_Init(uint32_t accessValue, VYR3D_RANGE_e range, SImageInfo* imageInfo,
                                     void* environment) {
    return Guarded([&]() -> VYR3D_ERROR_e {
        SetGlobalEnv(environment);
        InitLogger(CVyr3dManager::GetLoggerConfigurationFileName());
        if (AlreadyInitialized()) {
            VYR_WARNING(s_serviceInterfaceLogger, "Manager already initialized");
            return VYR3D_SUCCESS;
        }
        if (imageInfo == nullptr) {
            VYR_ERROR(s_serviceInterfaceLogger, "pointer imageInfo is null");
            return VYR3D_ERROR_NULL_ARGUMENT;
        }
        SImageInfo copy;
        copy = *imageInfo;
        CConfig& config = CConfig::GetInstance();
        const std::wstring sourceName = config.GetWstring(L"/Manager/ImageAcquisition/Source");
        if (config.GetLastRequestError() != CConfig::STATUS_OK) {
            VYR_ERROR(s_serviceInterfaceLogger, "Failed reading IMAGE_ACQUISITION_SOURCE");
            return VYR3D_ERROR_GENERAL;
        }
        std::shared_ptr<IImageAcquisition> source;
        const bool file = wcscasecmp(sourceName.c_str(), L"File") == 0;
        if (file) {
            source = std::make_shared<CImageAcquisitionFileReader>();
        } else {
            auto camera = std::make_shared<CImageAcquisitionCamera>();
            const VYR3D_ERROR_e rendered = camera->SetRenderer(environment);
            if (rendered != VYR3D_SUCCESS && rendered != VYR3D_ERROR_NO_RENDERER) return rendered;
            source = camera;
        }
        const VYR3D_ERROR_e result = InternalInit(accessValue, range, &copy, source);
        if (CVyr3dManager* manager = CVyr3dManager::GetInstance()) {
            manager->SetSyncCaptureMode(file ? SYNC_MODE_WAIT_FOR_WORKER : SYNC_MODE_REPLACE_WAITING);
        }
        return result;
    });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_InitFromFile(uint32_t accessValue, VYR3D_RANGE_e range, SImageInfo* imageInfo,
                                             void* environment) {
    return Guarded([&]() -> VYR3D_ERROR_e {
        SetGlobalEnv(environment);
        InitLogger(CVyr3dManager::GetLoggerConfigurationFileName());
        CPerformanceLogger("").LogAPIInitCalled();
        if (AlreadyInitialized()) {
            VYR_WARNING(s_serviceInterfaceLogger, "Manager already initialized");
            return VYR3D_SUCCESS;
        }
        if (imageInfo == nullptr) {
            VYR_ERROR(s_serviceInterfaceLogger, "pointer imageInfo is null");
            return VYR3D_ERROR_NULL_ARGUMENT;
        }
        const VYR3D_ERROR_e result =
            InternalInit(accessValue, range, imageInfo, std::make_shared<CImageAcquisitionFileReader>());
        if (CVyr3dManager* manager = CVyr3dManager::GetInstance())
            manager->SetSyncCaptureMode(SYNC_MODE_WAIT_FOR_WORKER);
        return result;
    });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_InitFromCamera(uint32_t accessValue, VYR3D_RANGE_e range, const wchar_t* symbolicLink,
                                               SImageInfo* imageInfo, void* environment) {
    const VYR3D_ERROR_e result = VYR3D_SDK_SERVICE_Init(accessValue, range, imageInfo, environment);
    if (result != VYR3D_SUCCESS) {
        return Guarded([&] {
            VYR_ERROR(s_serviceInterfaceLogger, "VYR3D_SDK_SERVICE_InitFromCamera failed with error " << result);
            return result;
        });
    }
    return WithSource(__func__, [&](const std::shared_ptr<IImageAcquisition>& source) -> VYR3D_ERROR_e {
        auto* camera = dynamic_cast<IImageAcquisitionCamera*>(source.get());
        if (camera == nullptr || source->GetImageAcquisitionType() != IMAGE_ACQUISITION_TYPE_CAMERA) {
            VYR_ERROR(s_serviceInterfaceLogger, "Image acquisition is of type " << source->GetImageAcquisitionType()
                                                                                << "instead of camera type");
            return VYR3D_ERROR_GENERAL;
        }
        const VYR3D_ERROR_e linked = camera->SetCameraSymbolicLink(symbolicLink);
        if (linked != VYR3D_SUCCESS) {
            std::string link;
            for (const wchar_t* c = symbolicLink; c != nullptr && *c != 0; ++c)
                link.push_back(*c < 128 ? char(*c) : '?');
            VYR_ERROR(s_serviceInterfaceLogger, "VYR3D_SDK_SERVICE_InitFromCamera failed setting symbolic link "
                                                    << link << " with error " << linked);
            return linked;
        }
        return VYR3D_SUCCESS;
    });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_SetLoggerConfigurationFileName(const char* fileName) {
    return Guarded([&]() -> VYR3D_ERROR_e {
        CVyr3dManager::SetLoggerConfigurationFileName(fileName != nullptr ? fileName : "");
        return VYR3D_SUCCESS;
    });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_Start(void) {
    return WithManager(__func__,
                       [&](CVyr3dManager& manager) { return static_cast<IManagerController&>(manager).Start(); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_Stop(void) {
    return WithManager(__func__,
                       [&](CVyr3dManager& manager) { return static_cast<IManagerController&>(manager).Stop(); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_Close(void) {
    return WithManager(__func__, [](CVyr3dManager& manager) {
        const VYR3D_ERROR_e result = manager.Close();
        DestroyServiceObjects();
        return result;
    });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_Reset(void) {
    return WithManager(__func__,
                       [&](CVyr3dManager& manager) { return static_cast<IManagerController&>(manager).ResetEngine(); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_GetVersion(char* buffer, int32_t length) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.GetVersion(buffer, length); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_SetCompletionCallback(VYR3D_SERVICE_COMPLETION_CALLBACK callback) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.SetClientCompletionCallback(callback); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_SetPowerLineFrequency(int32_t mode) {
    const VYR3D_ERROR_e logged = Guarded([&] {
        VYR_DEBUG(s_serviceInterfaceLogger, "Setting power line frequency mode to " << mode);
        return VYR3D_SUCCESS;
    });
    if (logged != VYR3D_SUCCESS) return logged;
    return WithSource(__func__, [&](const std::shared_ptr<IImageAcquisition>& source) -> VYR3D_ERROR_e {
        auto* camera = dynamic_cast<IImageAcquisitionCamera*>(source.get());
        const EImageAcquisitionType type = source->GetImageAcquisitionType();
        if (type != IMAGE_ACQUISITION_TYPE_CAMERA || camera == nullptr) {
            VYR_ERROR(s_serviceInterfaceLogger, "Image acquisition is of type " << type << "instead of camera type");
            return VYR3D_ERROR_GENERAL;
        }
        if (camera->CalibratePowerLineFrequency(mode) < 0) {
            VYR_ERROR(s_serviceInterfaceLogger, "Cannot set anti flicker power line frequency mode to " << mode);
            return VYR3D_ERROR_GENERAL;
        }
        return VYR3D_SUCCESS;
    });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_SetSourceFileName(const wchar_t* fileName) {
    return WithFileReader(
        __func__,
        [&](IImageAcquisition&) {
            std::string name;
            for (const wchar_t* c = fileName; c != nullptr && *c != 0; ++c) name.push_back(*c < 128 ? char(*c) : '?');
            VYR_ERROR(s_serviceInterfaceLogger,
                      "Cannot set source file " << name << " because CImageAcquisitionFileReader is not running");
        },
        "Error setting source file name",
        [&](CImageAcquisitionFileReader& reader) { return reader.SetSourceFileName(fileName); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_SetPlaybackFrameRate(int32_t frameRate) {
    return WithFileReader(
        __func__,
        [&](IImageAcquisition&) {
            VYR_ERROR(s_serviceInterfaceLogger, "Cannot set playback frame rate "
                                                    << frameRate
                                                    << " because CImageAcquisitionFileReader is not running");
        },
        "Error setting playback frame rate",
        [&](CImageAcquisitionFileReader& reader) { return reader.SetPlaybackFrameRate(frameRate); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_Pause(void) {
    return WithFileReader(
        __func__,
        [](IImageAcquisition& source) {
            VYR_ERROR(s_serviceInterfaceLogger,
                      "Cannot set pause because image acquisition is of type " << source.GetImageAcquisitionType());
        },
        "Error calling pause", [](CImageAcquisitionFileReader& reader) { return reader.Pause(); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_Resume(void) {
    return WithFileReader(
        __func__,
        [](IImageAcquisition& source) {
            VYR_ERROR(s_serviceInterfaceLogger,
                      "Cannot resume because image acquisition is of type " << source.GetImageAcquisitionType());
        },
        "Error calling resume", [](CImageAcquisitionFileReader& reader) { return reader.Resume(); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_RegisterUnmanaged(VYR3D_SERVICE_METADATA_CALLBACK callback, void* userData,
                                                         int32_t* clientId) {
    return WithManager(__func__,
                       [&](CVyr3dManager& manager) { return manager.RegisterUnmanaged(callback, userData, clientId); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_RegisterManaged(VYR3D_SERVICE_NOTIFICATION_CALLBACK callback,
                                                       int32_t* clientId) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.RegisterManaged(callback, clientId); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_UnRegister(int32_t clientId) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.UnRegister(clientId); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_EnableGestures(int32_t clientId, int32_t count,
                                                      const tagVYR3D_MD_GESTURE_e* kinds) {
    return WithManager(__func__,
                       [&](CVyr3dManager& manager) { return manager.EnableGestures(clientId, count, kinds); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_AddGestures(int32_t clientId, int32_t count,
                                                   const tagVYR3D_MD_GESTURE_e* kinds) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.AddGestures(clientId, count, kinds); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_RemoveGestures(int32_t clientId, int32_t count,
                                                      const tagVYR3D_MD_GESTURE_e* kinds) {
    return WithManager(__func__,
                       [&](CVyr3dManager& manager) { return manager.RemoveGestures(clientId, count, kinds); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetMetadata(int32_t clientId, uint8_t* buffer, int32_t* remaining) {
    return WithManager(__func__,
                       [&](CVyr3dManager& manager) { return manager.GetMetadata(clientId, buffer, remaining); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLastMetadata(int32_t clientId, uint8_t* buffer) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.GetLastMetadata(clientId, buffer); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetImageInfo(int32_t* imageSize, int32_t* width, int32_t* height,
                                                    int32_t* format, int32_t* bitsPerPixel) {
    return WithManager(__func__, [&](CVyr3dManager& manager) {
        return manager.GetImageInfo(imageSize, width, height, format, bitsPerPixel);
    });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetCameraResolution(int32_t* width, int32_t* height) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.GetCameraResolution(width, height); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetAnalyzedResolution(int32_t* width, int32_t* height) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.GetAnalyzedResolution(width, height); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_SetParams(const char** names, const char** values, int32_t count) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.SetParams(names, values, count); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLastImageEx(uint8_t* image, uint32_t* frameId, uint32_t* timestamp) {
    return WithManager(__func__,
                       [&](CVyr3dManager& manager) { return manager.GetLastImageEx(image, frameId, timestamp); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLastImage(uint8_t* image) {
    uint32_t frameId = 0;
    uint32_t timestamp = 0;
    return VYR3D_SDK_SERVICE_CLIENT_GetLastImageEx(image, &frameId, &timestamp);
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetImageAddressById(uint32_t frameId, uint8_t** image) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.GetImageAddressById(frameId, image); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetImageById(uint32_t frameId, uint8_t* image) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.GetImageById(frameId, image); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLastImageAddress(uint8_t** image) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.GetLastImageAddress(image); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLastSilhouetteImage(uint8_t* image) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.GetLastOutputImage(image); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLastSilhouetteImageAddress(uint8_t** image) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.GetLastOutputImageAddress(image); });
}

VYR3D_ERROR_e VYR3D_SDK_SERVICE_CLIENT_GetLatestWarnings(VYR3D_WARNING_e* warnings, int32_t* count) {
    return WithManager(__func__, [&](CVyr3dManager& manager) { return manager.GetLatestWarnings(warnings, count); });
}

}  // extern "C"

