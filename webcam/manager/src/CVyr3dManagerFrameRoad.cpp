// The frame road of the manager: intake, queue, worker, processing and publication.
#include <algorithm>
#include <cstring>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"
#include "CMetadataEncoder.h"
#include "ManagerInternals.h"
#include "manager/CVyr3dManager.h"

namespace {
// Counts processed frames of every manager of the process; selects the scratch pair.
std::atomic<uint32_t> g_processedFrames{0};

// Exchanges the first and third byte of every pixel, in place.
void SwapRedBlue(uint8_t* pixels, size_t pixelCount) {
    for (size_t i = 0; i < pixelCount; ++i) std::swap(pixels[3 * i], pixels[3 * i + 2]);
}
}  // namespace

thread_local const CVyr3dManager* t_workerOf = nullptr;
thread_local const CVyr3dManager* t_resultOf = nullptr;

#define LOGGER CVyr3dManager::s_logger

// ---- intake (the source's delivery thread)

int32_t CVyr3dManager::ImageAcquisitionCallBack(SImageHeader* imageHeader, void* userData) {
    if (userData == nullptr) {
        VYR_ERROR(LOGGER, "pointer userData is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    const VYR3D_ERROR_e result = static_cast<CVyr3dManager*>(userData)->HandleNewImage(imageHeader);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(LOGGER, "Failed handling new image.");
        return result;
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::HandleNewImage(SImageHeader* imageHeader) {
    if (imageHeader == nullptr || imageHeader->m_imageData == nullptr) {
        VYR_INFO(LOGGER, "called with NULL arg(s).");
        const VYR3D_ERROR_e result = ReadNextImage();
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(LOGGER, "ReadNextImage returned error: " << result << ". Error is: " << result);
            return result;
        }
        return VYR3D_SUCCESS;
    }
    VYR_TRACE(LOGGER, "imageHeader->m_frameId=" << imageHeader->m_frameId);
    if (!m_started) {
        VYR_INFO(LOGGER, "Stopped. Ignoring last received frame.");
        return VYR3D_SUCCESS;
    }
    // A "BGR3" image is turned into R, G, B order inside its own slot before anything reads it;
    // its first four bytes (the time word) stay those of the camera image.
    if (m_imageAcquisition->GetFourCC() == kFourCCBGR3 && imageHeader->m_sizeImage >= 4) {
        uint8_t timeWord[4];
        std::memcpy(timeWord, imageHeader->m_imageData, 4);
        const size_t pixels = static_cast<size_t>(m_imageAcquisition->GetWidth()) *
                              static_cast<size_t>(m_imageAcquisition->GetHeight());
        SwapRedBlue(imageHeader->m_imageData, std::min<size_t>(pixels, imageHeader->m_sizeImage / 3));
        std::memcpy(imageHeader->m_imageData, timeWord, 4);
    }
    if (!IsNewImage(imageHeader)) {
        if (LogThisDuplicate()) {
            VYR_WARNING(LOGGER, "No new frame received in frame " << imageHeader->m_frameId << ". Retrying...");
        }
        return RequestImage(false, imageHeader);
    }
    {
        std::lock_guard lock(m_cameraFrameRateLock);
        m_cameraFrameRate.AddFrame(MillisecondTime(imageHeader));
    }
    // The preview goes out before the worker can see the image, so that every client gets an
    // image's preview record before its processed record.
    OnCapturedImage(imageHeader);
    bool inserted = false;
    VYR3D_ERROR_e result = InsertImageToQueue(imageHeader, inserted);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(LOGGER, "InsertImageToQueue with frame " << imageHeader->m_frameId << " returned error: " << result);
        return result;
    }
    if (!inserted) VYR_TRACE(LOGGER, "InsertImageToQueue did NOT insert new image! Check Worker Thread!");
    result = ReadNextImage();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(LOGGER, "ReadNextImage returned error: " << result);
        return result;
    }
    return VYR3D_SUCCESS;
}

bool CVyr3dManager::IsNewImage(SImageHeader* imageHeader) {
    SImageHeader* last = m_lastImageHeader.load();
    bool isNew = true;
    // Only images of the same size are compared; the first four bytes hold the image time.
    if (last != nullptr && last->m_imageData != nullptr && last->m_sizeImage == imageHeader->m_sizeImage &&
        imageHeader->m_sizeImage >= 4) {
        isNew = std::memcmp(imageHeader->m_imageData + 4, last->m_imageData + 4, imageHeader->m_sizeImage - 4) != 0;
    }
    if (!isNew) {
        // A file paced above its own rate repeats every other frame: the count, not each one, is news.
        const uint32_t count = ++m_duplicates;
        m_logDuplicate = count == 1 || count == 10 || count == 100 || count % 1000 == 0;
        if (m_logDuplicate) {
            VYR_WARNING(LOGGER, "Image " << imageHeader->m_frameId << " is a duplicate of the previous frame");
        }
        return false;
    }
    m_lastImageHeader = imageHeader;
    return true;
}

VYR3D_ERROR_e CVyr3dManager::InsertImageToQueue(SImageHeader* imageHeader, bool& inserted) {
    inserted = false;
    if (m_syncCapture == SYNC_MODE_WAIT_FOR_WORKER) {
        const Vyr3DHandle waits[] = {m_processingEvent, m_doneEvent};
        uint32_t index = 0;
        const int32_t result = Vyr3DSyncWaitForMultipleObjects(2, waits, false, kVyr3DInfinite, &index);
        if (result != VYR3D_WAIT_SIGNALED || index != 0) {
            VYR_ERROR(LOGGER, "Frame: " << (imageHeader != nullptr ? imageHeader->m_frameId : 0u)
                                        << " - Error waiting for processing event (cannot insert image to queue if "
                                           "received Done/Timeout/Fail...");
            return VYR3D_ERROR_GENERAL;
        }
    }
    std::lock_guard lock(m_queueLock);
    // A waiting image is replaced by the newer one, which takes over its wake-up of the worker
    // (pending, or taken by a worker about to remove it): a second one would find the queue empty.
    const bool replaced = !m_imageQueue.empty();
    if (replaced) m_imageQueue.pop_back();
    m_imageQueue.push_front(imageHeader);
    inserted = true;
    if (!replaced && !Vyr3DSyncSetEvent(m_pendingCaptureImages)) {
        VYR_ERROR(LOGGER, "Frame: " << (imageHeader != nullptr ? imageHeader->m_frameId : 0u) << " - Error " << errno
                                    << " while releasing semaphore m_pendingCaptureImages");
        return VYR3D_ERROR_GENERAL;
    }
    VYR_TRACE(LOGGER, "Completed successfully inserted=" << inserted);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::RemoveImageFromQueue(SImageHeader*& imageHeader) {
    std::lock_guard lock(m_queueLock);
    if (m_imageQueue.empty()) {
        VYR_ERROR(LOGGER, "Queue is empty and yet RemoveImageFromQueue was called");
        return VYR3D_ERROR_GENERAL;
    }
    imageHeader = m_imageQueue.back();
    m_imageQueue.pop_back();
    if (!Vyr3DSyncSetEvent(m_processingEvent)) {
        VYR_ERROR(LOGGER, "Error setting processing event");
        return VYR3D_ERROR_GENERAL;
    }
    // Out of the queue the image is no longer the newest: the source may come round to it.
    PinSlot(imageHeader);
    return VYR3D_SUCCESS;
}

void CVyr3dManager::OnCapturedImage(SImageHeader* imageHeader) {
    {
        std::lock_guard lock(m_slotsLock);
        m_imagesWriter.AdvanceBuffer();
        if (SlotOf(imageHeader) == m_fillingSlot) m_fillingSlot = -1;
    }
    SetRecordSerialNum(m_previewMetadata, imageHeader->m_frameId);
    SetRecordTimeStamp(m_previewMetadata, MillisecondTime(imageHeader));
    PublishMetadata(m_previewMetadata, kMetadataSize, imageHeader->m_imageData);
}

VYR3D_ERROR_e CVyr3dManager::ReadNextImage() { return RequestImage(false, nullptr); }

VYR3D_ERROR_e CVyr3dManager::StartRequestChain() { return RequestImage(true, nullptr); }

void CVyr3dManager::EndRequestChain() {
    std::lock_guard request(m_requestLock);
    std::lock_guard lock(m_slotsLock);
    m_requestChain = false;
    m_readHeldBack = false;
}

// The next slot, or `again` (a duplicate read once more into its own slot).
VYR3D_ERROR_e CVyr3dManager::RequestImage(bool startsChain, SImageHeader* again) {
    std::lock_guard request(m_requestLock);
    SImageHeader* header = again;
    {
        std::lock_guard lock(m_slotsLock);
        if (startsChain) m_requestChain = true;
        if (!m_requestChain) {
            VYR_DEBUG(LOGGER, "The source is being stopped: no image is asked for");
            return VYR3D_SUCCESS;
        }
        if (header == nullptr) {
            header = GetFreeImageHeader();
            const int32_t slot = SlotOf(header);
            if (slot >= 0 && m_slotPins[slot] > 0) {
                // The engine still has the image there, or its result is going out: the source
                // waits, and drops what it captures meanwhile.
                m_readHeldBack = true;
                m_heldBackSinceCheck = true;
                VYR_DEBUG(LOGGER, "Slot " << slot << " is in use: the next image is asked for once it is free");
                return VYR3D_SUCCESS;
            }
            m_readHeldBack = false;
            if (slot >= 0) m_fillingSlot = slot;
        }
    }
    if (header == nullptr) {
        VYR_ERROR(LOGGER, "Out of memory!");
        return VYR3D_ERROR_GENERAL;
    }
    const VYR3D_ERROR_e result = m_imageAcquisition->ReadASample(header);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(LOGGER, ": ReadASample (async.) returned error: " << result);
        Vyr3DSyncSetEvent(m_readErrorEvent);
        return result;
    }
    return VYR3D_SUCCESS;
}

SImageHeader* CVyr3dManager::GetFreeImageHeader() {
    if (m_imagesBuffer.GetNumOfBuffers() == 0) return nullptr;
    return reinterpret_cast<SImageHeader*>(m_imagesBuffer.GetNextBuffer());
}

int32_t CVyr3dManager::SlotOf(const SImageHeader* header) {
    const int32_t slots = std::min(m_imagesBuffer.GetNumOfBuffers(), kImageSlots);
    if (header == nullptr || slots == 0) return -1;
    const auto base = reinterpret_cast<uintptr_t>(m_imagesBuffer.GetBuffer(0));
    const auto at = reinterpret_cast<uintptr_t>(header);
    const auto size = static_cast<uintptr_t>(m_imagesBuffer.GetBufferSize());
    if (at < base || size == 0 || (at - base) % size != 0 || (at - base) / size >= static_cast<uintptr_t>(slots)) {
        return -1;
    }
    return static_cast<int32_t>((at - base) / size);
}

void CVyr3dManager::PinSlot(const SImageHeader* header) {
    std::lock_guard lock(m_slotsLock);
    const int32_t slot = SlotOf(header);
    if (slot >= 0) ++m_slotPins[slot];
}

void CVyr3dManager::ReleaseSlot(int32_t slot) {
    if (slot < 0 || slot >= kImageSlots) return;
    // A stop of the source comes before the decision or after the request.
    std::lock_guard request(m_requestLock);
    bool readNow = false;
    {
        std::lock_guard lock(m_slotsLock);
        if (m_slotPins[slot] > 0) --m_slotPins[slot];
        // A request is held back only while the chain runs: a stop drops it.
        if (m_readHeldBack && m_slotPins[slot] == 0 && SlotOf(GetFreeImageHeader()) == slot) {
            m_readHeldBack = false;
            readNow = true;
        }
    }
    if (readNow) ReadNextImage();
}

// ---- worker

unsigned CVyr3dManager::WorkerThreadProc(void* manager) {
    return manager == nullptr ? 0 : static_cast<CVyr3dManager*>(manager)->WorkerProc();
}

void CVyr3dManager::RestartSource(const char* prefix) {
    if (!m_started || m_imageAcquisition->GetImageAcquisitionState() == IMAGE_ACQUISITION_STATE_PAUSED) return;
    EndRequestChain();
    VYR_INFO(LOGGER, prefix << "calling stop");
    m_imageAcquisition->Stop();
    Sleep(1000);
    VYR_INFO(LOGGER, prefix << "calling start");
    m_imageAcquisition->Start();
    StartRequestChain();
}

unsigned CVyr3dManager::WorkerProc() {
    const Vyr3DHandle waits[] = {m_doneEvent,          m_readErrorEvent, m_startIgnoreTimeoutEvent,
                                 m_stopIgnoreTimeoutEvent, m_resetEngineEvent, m_unlockEvent,
                                 m_reopenEngineEvent,   m_endedPlaybackEvent, m_pendingCaptureImages};
    constexpr uint32_t kCount = sizeof waits / sizeof waits[0];
    bool ignoreTimeouts = false;
    t_workerOf = this;
    for (;;) {
        uint32_t index = 0;
        const int32_t result = Vyr3DSyncWaitForMultipleObjects(kCount, waits, false, m_timings.workerTimeoutMs, &index);
        if (result == VYR3D_WAIT_TIMEOUT) {
            if (ignoreTimeouts) {
                VYR_DEBUG(LOGGER, "Timeout received, but instructed to ignore.");
            } else {
                VYR_INFO(LOGGER, "Timeout: Entered.");
                RestartSource("Timeout: ");
                VYR_INFO(LOGGER, "Timeout: Done.");
            }
            continue;
        }
        if (result != VYR3D_WAIT_SIGNALED) {
            VYR_DEBUG(LOGGER, "Vyr3DSyncWaitForMultipleObjects returned failed...");
            break;
        }
        if (index == 0) {
            VYR_DEBUG(LOGGER, "Received done event.");
            break;
        }
        switch (index) {
        case 1:
            VYR_INFO(LOGGER, "Timeout/Read Error: Entered.");
            RestartSource("Timeout/Read Error: ");
            VYR_INFO(LOGGER, "Timeout/Read Error: Done.");
            break;
        case 2:
            ignoreTimeouts = true;
            VYR_INFO(LOGGER, "ignore timeouts from now...");
            break;
        case 3:
            ignoreTimeouts = false;
            VYR_INFO(LOGGER, "handle timeouts from now on");
            break;
        case 4: {
            const VYR3D_ERROR_e reset = m_engine->Reset();
            // A reset engine reports nothing more of the frames it held.
            ReleaseScratchPairs();
            if (reset != VYR3D_SUCCESS) VYR_ERROR(LOGGER, "Error resetting engine. Error is: " << reset);
            break;
        }
        case 5:
            StartAfterUnlock();
            VYR_INFO(LOGGER, "Unlocked: Done.");
            break;
        case 6: {
            SReopenRequest* request = nullptr;
            SReopenRequest* detached = nullptr;
            {
                std::lock_guard lock(m_reopenLock);
                request = m_reopenRequest;
                m_reopenRequest = nullptr;
                detached = m_detachedReopen;
                m_detachedReopen = nullptr;
            }
            if (request != nullptr) {
                ReopenEngine(*request);
                Vyr3DSyncSetEvent(request->done);
            }
            if (detached != nullptr) RunDetachedReopen(detached);
            break;
        }
        case 7:
            StopHandedOverPlayback();
            break;
        default: {
            SImageHeader* header = nullptr;
            if (RemoveImageFromQueue(header) != VYR3D_SUCCESS) {
                VYR_ERROR(LOGGER, "Error calling RemoveImageFromQueue");
            } else if (header == nullptr) {
                VYR_DEBUG(LOGGER, "The start's empty entry: no image to process");   // the start's own wake-up
            } else {
                ProcessNewImage(header);
            }
            break;
        }
        }
    }
    t_workerOf = nullptr;
    VYR_INFO(LOGGER, "Completed successfully");
    return 0;
}

void CVyr3dManager::ReleaseScratchPairs() {
    int32_t slots[kScratchPairs];
    {
        std::lock_guard lock(m_scratchLock);
        for (bool& busy : m_scratchBusy) busy = false;
        for (int32_t k = 0; k < kScratchPairs; ++k) slots[k] = std::exchange(m_scratchSlot[k], -1);
    }
    m_scratchFree.notify_all();
    for (int32_t slot : slots) ReleaseSlot(slot);
}

// ---- processing (worker thread) and results (engine's result thread)

VYR3D_ERROR_e CVyr3dManager::ProcessNewImage(SImageHeader* imageHeader) {
    if (imageHeader == nullptr) {
        VYR_WARNING(LOGGER, " ProcessNewImage - capturedImageHeader is NULL");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    VYR_TRACE(LOGGER, "capturedImageHeader->m_frameId=" << imageHeader->m_frameId);
    const uint32_t pair = g_processedFrames.fetch_add(1) % kScratchPairs;
    // The image's slot was pinned when it left the queue; the pin goes with the pair.
    const int32_t slot = SlotOf(imageHeader);
    {
        // The engine may still hold the pair's buffers until that frame's result came.
        std::unique_lock lock(m_scratchLock);
        m_scratchFree.wait(lock, [&] { return !m_scratchBusy[pair] || m_closing; });
        if (m_closing) {
            lock.unlock();
            ReleaseSlot(slot);
            return VYR3D_ERROR_GENERAL;
        }
        m_scratchBusy[pair] = true;
        m_scratchSlot[pair] = slot;
    }
    m_engineWarnings[pair].count = VYR3D_MAX_ENGINE_WARNINGS;
    uint32_t timeWord = 0;
    if (imageHeader->m_sizeImage >= 4) std::memcpy(&timeWord, imageHeader->m_imageData, 4);
    VYR_TRACE(LOGGER, "ProcessNewImage -  time stamp: " << timeWord);
    uint8_t* output = GetFreeOutputImage();
    int32_t metadataSize = kMetadataSize;
    m_performanceLogger.LogTimeStamp(static_cast<int32_t>(imageHeader->m_frameId));
    // The engine gets the image time in milliseconds; the ring keeps 100 ns units.
    SImageHeader engineHeader = *imageHeader;
    engineHeader.m_timeStamp = static_cast<int64_t>(MillisecondTime(imageHeader));
    const VYR3D_ERROR_e result =
        m_engine->Process(&engineHeader, m_engineMetadata[pair], &metadataSize, &m_engineWarnings[pair], output);
    if (result != VYR3D_SUCCESS) {
        int32_t pinned = -1;
        {
            std::lock_guard lock(m_scratchLock);
            m_scratchBusy[pair] = false;
            pinned = std::exchange(m_scratchSlot[pair], -1);
        }
        m_scratchFree.notify_all();
        ReleaseSlot(pinned);
        VYR_ERROR(LOGGER, "Error processing image");
        return result;
    }
    AdvanceOutputImage();
    VYR_DEBUG(LOGGER, "Completed successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::OnFrameProcessedTrampoline(uint8_t* metadata, int32_t metadataSize,
                                                        int32_t skeletonCount, uint8_t* outputImage,
                                                        SEngineWarnings* warnings, void* context) {
    if (context == nullptr) return VYR3D_ERROR_NULL_ARGUMENT;
    return static_cast<CVyr3dManager*>(context)->OnFrameProcessed(metadata, metadataSize, skeletonCount,
                                                                   outputImage, warnings);
}

VYR3D_ERROR_e CVyr3dManager::OnFrameProcessed(uint8_t* metadata, int32_t metadataSize, int32_t skeletonCount,
                                              uint8_t*, SEngineWarnings* warnings) {
    VYR_TRACE(LOGGER, "Starting metadataSize=" << metadataSize << " numOfSkeletons=" << skeletonCount);
    const CVyr3dManager* const previousResult = t_resultOf;
    t_resultOf = this;
    CheckForWarnings(metadata, warnings);
    SEngineWarnings* slot = nullptr;
    GetFreeWarnings(slot);
    if (slot != nullptr && warnings != nullptr) {
        std::memcpy(slot, warnings, sizeof(SEngineWarnings));
        AdvanceWarnings();
    }
    uint32_t frameId = 0;
    VYR3D_SDK_METADATA_GetMetadataSerialNum(metadata, &frameId);
    uint8_t* image = nullptr;
    GetImageAddressById(frameId, &image);
    PublishMetadata(metadata, kMetadataSize, image);
    AnalyzeMetadata(metadata);
    int32_t pinned = -1;
    {
        // The engine is done with this frame's scratch pair, and its image is published.
        std::lock_guard lock(m_scratchLock);
        for (int32_t k = 0; k < kScratchPairs; ++k) {
            if (metadata == m_engineMetadata[k]) {
                m_scratchBusy[k] = false;
                pinned = std::exchange(m_scratchSlot[k], -1);
            }
        }
    }
    m_scratchFree.notify_all();
    ReleaseSlot(pinned);
    t_resultOf = previousResult;
    m_cpuUsageController.MonitorCpuUsage();
    VYR_DEBUG(LOGGER, "Completed successfully frameId=" << frameId);
    return VYR3D_SUCCESS;
}

void CVyr3dManager::CheckForWarnings(uint8_t* metadata, SEngineWarnings* warnings) {
    uint32_t frameNumber = 0;
    VYR3D_SDK_METADATA_GetMetadataSerialNum(metadata, &frameNumber);
    int32_t state = 3;
    int32_t version = 0;
    int32_t count = 0;
    VYR3D_SDK_METADATA_GetMetadataHeader(metadata, &version, &count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        int32_t words = 0;
        VYR3D_SDK_METADATA_GetElementHeader(metadata, i, &id, &words);
        if (id == VYR3D_MD_STATE) {
            VYR3D_SDK_METADATA_GetState(metadata, i, &state);
            break;
        }
    }
    const int32_t divisor = state <= 2 ? 3 : 1;
    // A rate is judged once its first window has closed.
    double cameraRate = 0.0;
    {
        std::lock_guard lock(m_cameraFrameRateLock);
        cameraRate = m_cameraFrameRate.GetFrameRate();
    }
    // A camera whose requests waited for the engine's slots delivers at the engine's pace.
    bool heldBack = false;
    {
        std::lock_guard lock(m_slotsLock);
        heldBack = std::exchange(m_heldBackSinceCheck, false);
    }
    if (!heldBack && cameraRate > 0.0 && static_cast<double>(m_minCameraFrameRate / divisor) > cameraRate &&
        frameNumber > 500u) {
        VYR_WARNING(LOGGER, "Camera frame rate is too low: " << cameraRate);
        AddWarning(warnings, VYR3D_WARNING_CAMERA_FRAME_RATE_TOO_LOW);
        return;
    }
    const double engineRate = m_cpuUsageController.GetFrameRateCalculator().GetFrameRate();
    if (engineRate > 0.0 && static_cast<double>(m_minEngineFrameRate / divisor) > engineRate && frameNumber > 500u) {
        VYR_WARNING(LOGGER, "Engine frame rate is too low: " << engineRate);
        AddWarning(warnings, VYR3D_WARNING_ENGINE_FRAME_RATE_TOO_LOW);
    }
}

VYR3D_ERROR_e CVyr3dManager::AddWarning(SEngineWarnings* warnings, VYR3D_WARNING_e code) {
    if (warnings == nullptr) return VYR3D_ERROR_NULL_ARGUMENT;
    if (warnings->count >= VYR3D_MAX_ENGINE_WARNINGS) {
        VYR_ERROR(LOGGER, "Maximum warnings reached. There are already " << warnings->count << " warnings");
        return VYR3D_ERROR_GENERAL;
    }
    VYR_DEBUG(LOGGER, "Add Warning = " << code);
    warnings->warnings[warnings->count < 0 ? 0 : warnings->count] = code;
    warnings->count = (warnings->count < 0 ? 0 : warnings->count) + 1;
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::PublishMetadata(void* metadata, int32_t size, uint8_t* image) {
    VYR_TRACE(LOGGER, "Starting metadata=" << metadata << " metadataSize=" << size);
    if (m_unmanagedCallback == nullptr) return VYR3D_ERROR_GENERAL;
    const VYR3D_ERROR_e result =
        m_unmanagedCallback(metadata, kMetadataSize, m_sendImage ? image : nullptr, &m_imageInfo, m_userData);
    VYR_TRACE(LOGGER, "Completed successfully");
    return result;
}

void CVyr3dManager::AnalyzeMetadata(void* metadata) {
    const auto* record = static_cast<const uint8_t*>(metadata);
    int32_t version = 0;
    int32_t count = 0;
    if (VYR3D_SDK_METADATA_GetMetadataHeader(record, &version, &count) != VYR3D_MD_OK) {
        VYR_ERROR(LOGGER, "Error getting metadata header");
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        int32_t words = 0;
        if (VYR3D_SDK_METADATA_GetElementHeader(record, i, &id, &words) != VYR3D_MD_OK) {
            VYR_ERROR(LOGGER, "Error getting element at index " << i << " out of " << count);
            continue;
        }
        if (id == VYR3D_MD_TRACKING_STARTED) {
            OnTrackingStarted();
        } else if (id == VYR3D_MD_TRACKING_ENDED || id == VYR3D_MD_TRACKING_LOST) {
            OnTrackingEnded();
        }
    }
}

void CVyr3dManager::OnTrackingStarted() { m_cpuUsageController.SetMode(CDualModeCpuUsageController::kTrackingMode); }

void CVyr3dManager::OnTrackingEnded() { m_cpuUsageController.SetMode(CDualModeCpuUsageController::kIdleMode); }

uint8_t* CVyr3dManager::GetFreeOutputImage() { return m_outputImagesBuffer.GetNextBuffer(); }

void CVyr3dManager::GetFreeWarnings(SEngineWarnings*& warnings) {
    warnings = reinterpret_cast<SEngineWarnings*>(m_warningsBuffer.GetNextBuffer());
    if (warnings != nullptr) warnings->count = VYR3D_MAX_ENGINE_WARNINGS;
}

VYR3D_ERROR_e CVyr3dManager::AdvanceOutputImage() {
    m_outputImagesWriter.AdvanceBuffer();
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::AdvanceWarnings() {
    m_warningsWriter.AdvanceBuffer();
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::OnNewMetadata(uint8_t* metadata, int32_t, uint8_t*) {
    m_metadataWriter.Insert(metadata);
    return VYR3D_SUCCESS;
}

#undef LOGGER
