// What clients read from the rings, the engine's parameters and the end of a playback.
#include <algorithm>
#include <cstring>
#include <thread>

#include "ManagerInternals.h"
#include "Vyr3dLogger/Logger.h"
#include "manager/CVyr3dManager.h"

#define LOGGER CVyr3dManager::s_logger

namespace {
const char* const kAccessNotInitialized = "CVyr3dManager not initialized. Please initialize it first";
}

#define REQUIRE_INITIALIZED()                          \
    do {                                               \
        if (!m_initialized) {                          \
            VYR_ERROR(LOGGER, kAccessNotInitialized);        \
            return VYR3D_ERROR_NOT_INITIALIZED;        \
        }                                              \
    } while (0)

#define REQUIRE_POINTER(pointer, name)                     \
    do {                                                   \
        if ((pointer) == nullptr) {                        \
            VYR_ERROR(LOGGER, "pointer " name " is null"); \
            return VYR3D_ERROR_NULL_ARGUMENT;              \
        }                                                  \
    } while (0)

VYR3D_ERROR_e CVyr3dManager::GetLastImageEx(uint8_t* image, uint32_t* frameId, uint32_t* timestamp) {
    VYR_TRACE(LOGGER, "Starting");
    REQUIRE_INITIALIZED();
    REQUIRE_POINTER(frameId, "frameId");
    REQUIRE_POINTER(timestamp, "timestamp");
    const auto* latest = reinterpret_cast<const SImageHeader*>(m_imagesReader.GetLatestBuffer());
    if (latest == nullptr) return VYR3D_ERROR_GENERAL;
    if (image != nullptr) std::memcpy(image, latest->m_imageData, latest->m_sizeImage);
    *frameId = latest->m_frameId;
    *timestamp = MillisecondTime(latest);
    VYR_TRACE(LOGGER, "Completed successfully *frameId=" << *frameId << " *timestamp=" << *timestamp
                                                         << " latestImageHeader->m_sizeImage=" << latest->m_sizeImage);
    return VYR3D_SUCCESS;
}

// The newest slot first: the slots not written yet carry frame id 0 as well, and a source
// whose ids start again (a file played once more) leaves older images with the same id. The
// slot the source is filling holds no published image; the slot after the newest holds the
// oldest one while the request for it is held back.
SImageHeader* CVyr3dManager::FindImage(uint32_t frameId) {
    std::lock_guard lock(m_slotsLock);
    const int32_t slots = m_imagesBuffer.GetNumOfBuffers();
    const int32_t newest = m_imagesBuffer.GetIndex();
    for (int32_t n = 0; n < slots; ++n) {
        const int32_t index = ((newest - n) % slots + slots) % slots;
        if (index == m_fillingSlot) continue;
        auto* header = reinterpret_cast<SImageHeader*>(m_imagesBuffer.GetBuffer(index));
        if (header != nullptr && header->m_frameId == frameId) return header;
    }
    return nullptr;
}

VYR3D_ERROR_e CVyr3dManager::GetImageAddressById(uint32_t frameId, uint8_t** image) {
    VYR_TRACE(LOGGER, "Starting");
    REQUIRE_INITIALIZED();
    REQUIRE_POINTER(image, "image");
    if (SImageHeader* header = FindImage(frameId)) {
        *image = header->m_imageData;
        return VYR3D_SUCCESS;
    }
    VYR_ERROR(LOGGER, "Cannot find frame with id " << frameId);
    return VYR3D_ERROR_GENERAL;
}

VYR3D_ERROR_e CVyr3dManager::GetImageById(uint32_t frameId, uint8_t* image) {
    VYR_TRACE(LOGGER, "Starting");
    REQUIRE_INITIALIZED();
    if (SImageHeader* header = FindImage(frameId)) {
        // The found image's own size.
        if (image != nullptr) std::memcpy(image, header->m_imageData, header->m_sizeImage);
        VYR_DEBUG(LOGGER, "Got frame with id " << frameId);
        return VYR3D_SUCCESS;
    }
    VYR_ERROR(LOGGER, "Cannot find frame with id " << frameId);
    VYR_ERROR(LOGGER, "Cannot get image with frame id " << frameId);
    return VYR3D_ERROR_GENERAL;
}

VYR3D_ERROR_e CVyr3dManager::GetLastImageAddress(uint8_t** image) {
    VYR_TRACE(LOGGER, "Starting");
    REQUIRE_INITIALIZED();
    REQUIRE_POINTER(image, "pimage");
    const auto* latest = reinterpret_cast<const SImageHeader*>(m_imagesReader.GetLatestBuffer());
    if (latest == nullptr) return VYR3D_ERROR_GENERAL;
    *image = latest->m_imageData;
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::GetLastOutputImage(uint8_t* outputImage) {
    VYR_TRACE(LOGGER, "Starting");
    REQUIRE_INITIALIZED();
    REQUIRE_POINTER(outputImage, "outputImage");
    const uint8_t* latest = m_outputImagesReader.GetLatestBuffer();
    if (latest == nullptr) return VYR3D_ERROR_GENERAL;
    std::memcpy(outputImage, latest, kOutputImageSize);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::GetLastOutputImageAddress(uint8_t** outputImage) {
    VYR_TRACE(LOGGER, "Starting");
    REQUIRE_INITIALIZED();
    REQUIRE_POINTER(outputImage, "outputImage");
    uint8_t* latest = m_outputImagesReader.GetLatestBuffer();
    if (latest == nullptr) return VYR3D_ERROR_GENERAL;
    *outputImage = latest;
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::GetLatestWarnings(VYR3D_WARNING_e* warnings, int32_t* count) {
    VYR_TRACE(LOGGER, "Starting");
    REQUIRE_INITIALIZED();
    REQUIRE_POINTER(count, "warningsCount");
    const auto* latest = reinterpret_cast<const SEngineWarnings*>(m_warningsReader.GetLatestBuffer());
    if (latest == nullptr) return VYR3D_ERROR_GENERAL;
    // A negative capacity copies nothing.
    const int32_t n = std::clamp(std::min(*count, latest->count), 0, VYR3D_MAX_ENGINE_WARNINGS);
    if (n > 0) {
        REQUIRE_POINTER(warnings, "warnings");
        std::memcpy(warnings, latest->warnings, static_cast<size_t>(n) * sizeof(VYR3D_WARNING_e));
    }
    *count = n;
    VYR_DEBUG(LOGGER, "Copied " << n << " warnings");
    VYR_TRACE(LOGGER, "Completed successfully *warningsCount=" << n);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::GetImageInfo(int32_t* imageSize, int32_t* width, int32_t* height, int32_t* format,
                                          int32_t* bitsPerPixel) {
    VYR_TRACE(LOGGER, "Starting");
    REQUIRE_INITIALIZED();
    REQUIRE_POINTER(imageSize, "imageSize");
    REQUIRE_POINTER(width, "width");
    REQUIRE_POINTER(height, "height");
    REQUIRE_POINTER(format, "format");
    REQUIRE_POINTER(bitsPerPixel, "bitsPerPixel");
    if (m_imagesBuffer.GetNumOfBuffers() == 0) {
        VYR_ERROR(LOGGER, "Images buffer not initialized");
        return VYR3D_ERROR_GENERAL;
    }
    *imageSize = static_cast<int32_t>(reinterpret_cast<SImageHeader*>(m_imagesBuffer.GetBuffer(0))->m_sizeImage);
    *width = m_imageAcquisition->GetWidth();
    *height = m_imageAcquisition->GetHeight();
    *format = static_cast<int32_t>(m_imageAcquisition->GetFourCC());
    *bitsPerPixel = m_imageAcquisition->GetBitsPerPixel();
    VYR_TRACE(LOGGER, "Completed successfully *imageSize=" << *imageSize << " *width=" << *width << " *height="
                                                           << *height << " *format=" << *format
                                                           << " *bitsPerPixel=" << *bitsPerPixel);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::GetCameraResolution(int32_t* width, int32_t* height) {
    VYR_TRACE(LOGGER, "Starting");
    REQUIRE_POINTER(m_imageAcquisition.get(), "m_imageAcquisition");
    REQUIRE_POINTER(width, "width");
    REQUIRE_POINTER(height, "height");
    *width = m_imageAcquisition->GetWidth();
    *height = m_imageAcquisition->GetHeight();
    VYR_TRACE(LOGGER, "Completed successfully *width=" << *width << " *height=" << *height);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::GetAnalyzedResolution(int32_t* width, int32_t* height) {
    VYR_TRACE(LOGGER, "Starting");
    REQUIRE_INITIALIZED();
    REQUIRE_POINTER(width, "width");
    REQUIRE_POINTER(height, "height");
    VYR_WARNING(LOGGER, "GetAnalyzedResolution not implemented *width=" << *width << " *height=" << *height);
    return VYR3D_ERROR_GENERAL;
}

VYR3D_ERROR_e CVyr3dManager::GetVersion(char* buffer, int32_t length) {
    VYR_TRACE(LOGGER, "Starting bufferLength=" << length);
    REQUIRE_INITIALIZED();
    REQUIRE_POINTER(m_engine, "m_engine");
    const VYR3D_ERROR_e result = m_engine->GetVersion(buffer, length);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(LOGGER, "Received error " << result << " while trying to get version from Engine");
        return result;
    }
    VYR_DEBUG(LOGGER, "Reading version " << buffer << " from Engine");
    return VYR3D_SUCCESS;
}

// Runs on the worker, between two engine calls: close, reopen, logger, parameters, kinds.
void CVyr3dManager::ReopenEngine(SReopenRequest& request) {
    VYR3D_ERROR_e result = m_engine->Close();
    ReleaseScratchPairs();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(LOGGER, "Error closing engine prior to calling m_engine->SetPreInitParams");
        request.result = result;
        return;
    }
    VYR_DEBUG(LOGGER, "Engine closed successfully");
    result = m_engine->Init(m_accessValue, 1, &m_imageInfo, OnFrameProcessedTrampoline, this);
    InitLogger(GetLoggerConfigurationFileName());
    if (result != VYR3D_SUCCESS && result != VYR3D_ENGINE_OPEN_ACCEPTED) {
        VYR_ERROR(LOGGER, "Error initializing engine prior to calling m_engine->SetPreInitParams");
        request.result = result;
        return;
    }
    VYR_DEBUG(LOGGER, "Engine initialized successfully");
    result = m_engine->SetPreInitParams(request.names, request.values, request.count);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(LOGGER, "Error calling m_engine->SetPreInitParams");
        request.result = result;
        return;
    }
    VYR_DEBUG(LOGGER, "Engine parameters set successfully");
    result = EnableGestures();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(LOGGER, "Error calling m_engine->EnableGestures");
        request.result = result;
        return;
    }
    VYR_DEBUG(LOGGER, "Engine gestures enabled successfully");
    request.result = VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::SetParams(const char** names, const char** values, int32_t count) {
    VYR_TRACE(LOGGER, "Starting numOfParams=" << count);
    REQUIRE_INITIALIZED();
    const bool wasStarted = m_started;
    if (wasStarted) {
        const VYR3D_ERROR_e result = static_cast<IManagerController*>(this)->Stop();
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(LOGGER, "Error stopping engine prior to calling m_engine->SetPreInitParams");
            return result;
        }
    }
    VYR_DEBUG(LOGGER, "Setting " << count << " parameters ");
    for (int32_t i = 0; i < count && names != nullptr && values != nullptr; ++i) {
        VYR_DEBUG(LOGGER, "Param = " << (names[i] ? names[i] : "") << ", value = " << (values[i] ? values[i] : ""));
    }
    if (t_workerOf == this || t_resultOf == this) {
        // Called from a client callback on the worker or the engine's result thread: waiting
        // for the worker would never end and the engine may be inside Process. The worker
        // reopens the engine once its current event is handled, and restarts the manager.
        auto* request = new SReopenRequest;
        request->detached = true;
        request->restartAfter = wasStarted;
        for (int32_t i = 0; i < count && names != nullptr && values != nullptr; ++i) {
            request->ownedNames.emplace_back(names[i] != nullptr ? names[i] : "");
            request->ownedValues.emplace_back(values[i] != nullptr ? values[i] : "");
        }
        request->count = static_cast<int32_t>(request->ownedNames.size());
        for (size_t i = 0; i < request->ownedNames.size(); ++i) {
            request->namePointers.push_back(request->ownedNames[i].c_str());
            request->valuePointers.push_back(request->ownedValues[i].c_str());
        }
        request->names = request->namePointers.data();
        request->values = request->valuePointers.data();
        {
            std::lock_guard lock(m_reopenLock);
            delete m_detachedReopen;   // a newer request replaces one not yet run
            m_detachedReopen = request;
        }
        Vyr3DSyncSetEvent(m_reopenEngineEvent);
        VYR_DEBUG(LOGGER, "Engine reopen handed to the worker");
        return VYR3D_SUCCESS;
    }
    // The worker reopens the engine between two of its engine calls; this thread waits.
    SReopenRequest request;
    request.names = names;
    request.values = values;
    request.count = count;
    request.done = Vyr3DSyncCreateEvent(nullptr, false, false, nullptr);
    if (request.done == nullptr || m_workerThread == nullptr) {
        if (request.done != nullptr) Vyr3DSyncCloseEvent(request.done);
        VYR_ERROR(LOGGER, "Error closing engine prior to calling m_engine->SetPreInitParams");
        return VYR3D_ERROR_GENERAL;
    }
    {
        std::lock_guard lock(m_reopenLock);
        m_reopenRequest = &request;
    }
    Vyr3DSyncSetEvent(m_reopenEngineEvent);
    const Vyr3DHandle waits[] = {request.done, m_workerThread};
    uint32_t index = 0;
    const int32_t waited = Vyr3DSyncWaitForMultipleObjects(2, waits, false, kVyr3DInfinite, &index);
    {
        std::lock_guard lock(m_reopenLock);
        m_reopenRequest = nullptr;
    }
    Vyr3DSyncCloseEvent(request.done);
    if (waited != VYR3D_WAIT_SIGNALED || index != 0) {
        VYR_ERROR(LOGGER, "Error closing engine prior to calling m_engine->SetPreInitParams");
        return VYR3D_ERROR_GENERAL;
    }
    if (request.result != VYR3D_SUCCESS) return request.result;
    if (wasStarted) {
        const VYR3D_ERROR_e result = static_cast<IManagerController*>(this)->Start();
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(LOGGER, "Error Starting Manager");
            return result;
        }
    }
    VYR_DEBUG(LOGGER, "Completed successfully");
    return VYR3D_SUCCESS;
}

void CVyr3dManager::RunDetachedReopen(SReopenRequest* request) {
    ReopenEngine(*request);
    if (request->result != VYR3D_SUCCESS) {
        VYR_ERROR(LOGGER, "Reopening the engine failed. Error is: " << request->result);
    } else if (request->restartAfter && static_cast<IManagerController*>(this)->Start() != VYR3D_SUCCESS) {
        VYR_ERROR(LOGGER, "Error Starting Manager");
    }
    delete request;
}

VYR3D_ERROR_e CVyr3dManager::SetClientCompletionCallback(ClientCompletionCallback callback) {
    m_clientCompletionCallback = callback;
    if (!m_imageAcquisition) {
        VYR_ERROR(LOGGER, "Image Acquisition engine is NULL! No completion callback will be set");
        return VYR3D_ERROR_GENERAL;
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::InternalCompletionCallBack(SPlaybackCompletionParams* params) {
    if (s_instance == nullptr) {
        VYR_ERROR(LOGGER, "Unable to get Manager instance...");
        return VYR3D_ERROR_GENERAL;
    }
    const VYR3D_ERROR_e result = s_instance->HandleCompletion(params);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(LOGGER, "Failed handling completion.");
        return result;
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::StopForCompletion(bool* stopped) {
    *stopped = false;
    // A start or stop under way may be joining this thread: it is never waited for.
    std::unique_lock lock(m_startStopLock, std::try_to_lock);
    while (!lock.owns_lock()) {
        int underWay = kStartStopUnderWay;
        if (m_startStop.compare_exchange_strong(underWay, kStartStopCompleted) || underWay == kStartStopCompleted) {
            VYR_INFO(LOGGER, "Playback ended while the manager is being started or stopped");
            return VYR3D_SUCCESS;
        }
        std::this_thread::yield();
        lock.try_lock();
    }
    *stopped = true;
    return StopManager(false);
}

VYR3D_ERROR_e CVyr3dManager::HandleCompletion(SPlaybackCompletionParams* params) {
    const char* name = "";
    std::string narrow;
    if (params != nullptr && params->m_filename != nullptr) {
        for (const wchar_t* c = params->m_filename; *c != 0; ++c) narrow.push_back(*c < 128 ? char(*c) : '?');
        name = narrow.c_str();
    }
    bool stopped = false;
    if (StopForCompletion(&stopped) != VYR3D_SUCCESS) {
        VYR_ERROR(LOGGER, "Unable to stop manager upon completion of " << name);
        return VYR3D_ERROR_GENERAL;
    }
    if (stopped) Sleep(1000);
    if (m_syncCapture == SYNC_MODE_WAIT_FOR_WORKER && m_enableRecording && m_recorder != nullptr) {
        m_recorder->PlaybackCompleted();
    }
    if (m_clientCompletionCallback != nullptr) m_clientCompletionCallback(params);
    VYR_INFO(LOGGER, "Completed successfully. params->m_filename=" << name);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::CallManagedProc(int32_t value) {
    if (m_managedCallback == nullptr) return VYR3D_ERROR_GENERAL;
    const VYR3D_ERROR_e result = m_managedCallback(value);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(LOGGER, "Failed calling m_managedCallback. Error code=" << result);
        return result;
    }
    return VYR3D_SUCCESS;
}

#undef LOGGER
#undef REQUIRE_INITIALIZED
#undef REQUIRE_POINTER
