#include "manager/CVyr3dManager.h"

#include <strings.h>

#include <chrono>
#include <cstring>
#include <cwctype>
#include <functional>
#include <thread>

#include "CMetadataEncoder.h"
#include "Vyr3dLogger/Logger.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"
#include "infra/CConfig.h"
#include "ManagerInternals.h"
#include "infra/CConfigWriter.h"
#include "manager/CRecorder.h"

CVyr3dManager* CVyr3dManager::s_instance = nullptr;
ILoggerPointer CVyr3dManager::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CVyr3dManager");
std::string CVyr3dManager::s_loggerConfigurationFilename = "Vyr3dManagerLoggerConfig.xml";

namespace {
const char* const kNotInitialized = "CVyr3dManager not initialized. Please initialize it first";

std::mutex g_timingsLock;
SManagerTimings g_timings;

SManagerTimings CurrentTimings() {
    std::lock_guard lock(g_timingsLock);
    SManagerTimings timings = g_timings;
    if (!timings.sleep) timings.sleep = [](uint32_t ms) { Vyr3DSleep(ms); };
    return timings;
}

// Holds the start/stop lock and tells a playback completion that a start or stop is under way.
// A completion that came meanwhile is taken in the same step that ends the scope: `onCompletion`
// then runs, still under the lock; a completion after that step waits for the lock instead.
// With `giveUp`, the lock is waited for only while `giveUp` says false; Held() tells which.
class StartStopScope {
public:
    StartStopScope(std::recursive_mutex& lock, std::atomic<int>& state, std::function<void()> onCompletion = {},
                   const std::function<bool()>& giveUp = {})
        : m_lock(lock), m_state(state), m_onCompletion(std::move(onCompletion)) {
        if (giveUp) {
            while (!m_lock.try_lock()) {
                if (giveUp()) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } else {
            m_lock.lock();
        }
        m_held = true;
        int idle = kStartStopIdle;
        m_outer = m_state.compare_exchange_strong(idle, kStartStopUnderWay);
    }
    ~StartStopScope() {
        if (!m_held) return;
        if (m_outer && m_state.exchange(kStartStopIdle) == kStartStopCompleted &&
            m_onCompletion) {
            m_onCompletion();
        }
        m_lock.unlock();
    }
    StartStopScope(const StartStopScope&) = delete;
    StartStopScope& operator=(const StartStopScope&) = delete;
    bool Held() const { return m_held; }

private:
    std::recursive_mutex& m_lock;
    bool m_held = false;
    std::atomic<int>& m_state;
    std::function<void()> m_onCompletion;
    bool m_outer = false;
};

void CloseHandleLogged(Vyr3DHandle& handle, const ILoggerPointer& logger, const char* message) {
    if (handle == nullptr) return;
    if (!Vyr3DSyncCloseEvent(handle)) VYR_LOG_AS(logger, LogLevel::Error, "CVyr3dManager::Close", message);
    handle = nullptr;
}
}  // namespace

CVyr3dManager::CVyr3dManager(std::shared_ptr<IImageAcquisition> imageAcquisition, IEngineWrapper* engine)
    : m_engine(engine),
      m_imageAcquisition(std::move(imageAcquisition)),
      m_performanceLogger("T1: (Manager to Engine) "),
      m_timings(CurrentTimings()) {
    if (s_logger.get() == nullptr) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CVyr3dManager");
    }
    for (auto& warnings : m_engineWarnings) {
        std::memset(&warnings, 0, sizeof warnings);
        warnings.count = VYR3D_MAX_ENGINE_WARNINGS;
    }
    std::memset(m_engineMetadata, 0, sizeof m_engineMetadata);
    std::memset(m_previewMetadata, 0, sizeof m_previewMetadata);
    if (m_timings.clock) m_cpuUsageController.SetSystemHelper(m_timings.clock);
    m_cpuUsageController.SetMode(CDualModeCpuUsageController::kIdleMode);
    CMetadataEncoder encoder;
    encoder.Reset();
    encoder.AddElement(VYR3D_MD_PREVIEW, 0, nullptr);
    encoder.CopyTo(m_previewMetadata);
}

CVyr3dManager::~CVyr3dManager() {
    m_engine = nullptr;
    m_imageAcquisition.reset();
}

void CVyr3dManager::SetTimings(const SManagerTimings& timings) {
    std::lock_guard lock(g_timingsLock);
    g_timings = timings;
}

void CVyr3dManager::DeleteInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void CVyr3dManager::SetLoggerConfigurationFileName(const std::string& fileName) {
    if (&fileName != &s_loggerConfigurationFilename) s_loggerConfigurationFilename = fileName;
}

std::string CVyr3dManager::GetLoggerConfigurationFileName() { return s_loggerConfigurationFilename; }

void CVyr3dManager::SetRecorder(IRecorder* recorder) {
    delete m_recorder;
    m_recorder = recorder;
}

// ---- initialisation

int32_t CVyr3dManager::InitializeParameters() {
    VYR_TRACE(s_logger, "Starting");
    CConfig& config = CConfig::GetInstance();
    bool ok = true;
    auto check = [&](const char* tag) {
        if (ok && config.GetLastRequestError() != CConfig::STATUS_OK) {
            VYR_ERROR(s_logger, "Failed reading " << tag);
            ok = false;
        }
        return ok;
    };
    SCpuUsageModeParams tracking{};
    SCpuUsageModeParams idle{};
    const int32_t modeSwitchDelay = config.GetInteger(L"/Manager/CPUUsage/TrackingToIdleDelayInMilliseconds");
    if (!check("CPUUSAGE_TRACKING_TO_IDLE_DELAY_IN_MILLI")) return -2;
    tracking.m_initialDelay = config.GetInteger(L"/Manager/CPUUsage/TrackingInitialDelay");
    if (!check("CPUUSAGE_TRACKING_INITIAL_DELAY")) return -2;
    tracking.m_maxCpuUsage = config.GetInteger(L"/Manager/CPUUsage/TrackingMaxCPU");
    if (!check("CPUUSAGE_TRACKING_MAX_CPU")) return -2;
    tracking.m_minFrameRate = config.GetFloat(L"/Manager/CPUUsage/TrackingMinFPS");
    if (!check("CPUUSAGE_TRACKING_MIN_FPS")) return -2;
    idle.m_initialDelay = config.GetInteger(L"/Manager/CPUUsage/IdleInitialDelay");
    if (!check("CPUUSAGE_INIT_INITIAL_DELAY")) return -2;
    idle.m_maxCpuUsage = config.GetInteger(L"/Manager/CPUUsage/IdleMaxCPU");
    if (!check("CPUUSAGE_INIT_MAX_CPU")) return -2;
    idle.m_minFrameRate = config.GetFloat(L"/Manager/CPUUsage/IdleMinFPS");
    if (!check("CPUUSAGE_INIT_MIN_FPS")) return -2;
    m_minEngineFrameRate = config.GetInteger(L"/Manager/Warnings/MinEngineFrameRate");
    if (!check("WARNING_MIN_ENGINE_FRAME_RATE")) return -2;
    m_minCameraFrameRate = config.GetInteger(L"/Manager/Warnings/MinCameraFrameRate");
    if (!check("WARNING_MIN_CAMERA_FRAME_RATE")) return -2;
    m_frameRateInterval = config.GetInteger(L"/Manager/Warnings/FrameRateInterval");
    if (!check("WARNING_FRAME_RATE_INTERVAL")) return -2;
    const bool enableRecording = config.GetBoolean(L"/Manager/AdditionalServices/EnableRecording");
    if (!check("ADDITIONAL_SERVICES_ENABLE_RECORDING")) return -2;
    const std::wstring source = config.GetWstring(L"/Manager/ImageAcquisition/Source");
    if (!check("IMAGE_ACQUISITION_SOURCE")) return -2;

    m_enableRecording = enableRecording ? true : IsRecordingToolRunning();
    m_syncCapture = wcscasecmp(source.c_str(), L"File") == 0 ? SYNC_MODE_WAIT_FOR_WORKER : SYNC_MODE_REPLACE_WAITING;
    VYR_INFO(s_logger, "modeSwitchDelay=" << modeSwitchDelay);
    VYR_INFO(s_logger, "trackingParams.m_initialDelay=" << tracking.m_initialDelay);
    VYR_INFO(s_logger, "trackingParams.m_maxCpuUsage=" << tracking.m_maxCpuUsage);
    VYR_INFO(s_logger, "trackingParams.m_minFrameRate=" << tracking.m_minFrameRate);
    VYR_INFO(s_logger, "idleParams.m_initialDelay=" << idle.m_initialDelay);
    VYR_INFO(s_logger, "idleParams.m_maxCpuUsage=" << idle.m_maxCpuUsage);
    VYR_INFO(s_logger, "idleParams.m_minFrameRate=" << idle.m_minFrameRate);
    VYR_INFO(s_logger, "m_syncCapture=" << m_syncCapture.load());
    VYR_INFO(s_logger, "m_enableRecording=" << m_enableRecording);
    VYR_INFO(s_logger, "m_minEngineFrameRate=" << m_minEngineFrameRate);
    VYR_INFO(s_logger, "m_minCameraFrameRate=" << m_minCameraFrameRate);
    VYR_INFO(s_logger, "m_frameRateInterval=" << m_frameRateInterval);
    m_cpuUsageController.m_modeParams[CDualModeCpuUsageController::kTrackingMode] = tracking;
    m_cpuUsageController.m_modeParams[CDualModeCpuUsageController::kIdleMode] = idle;
    m_cpuUsageController.m_modeSwitchDelay = modeSwitchDelay;
    VYR_DEBUG(s_logger, "Completed successfully");
    return 0;
}

VYR3D_ERROR_e CVyr3dManager::InitUnmanaged(uint32_t accessValue, VYR3D_RANGE_e range, UnmanagedCallback callback,
                                           bool sendImage, void* userData, SImageInfo* imageInfo) {
    // The access value is a secret: it is never logged.
    VYR_TRACE(s_logger, "Starting range=" << range << " sendImage=" << sendImage);
    if (m_initialized) {
        VYR_WARNING(s_logger, "Manager already initialized. Returning OK");
        return VYR3D_SUCCESS;
    }
    if (imageInfo == nullptr) {
        VYR_ERROR(s_logger, "pointer imageInfo is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    m_imageInfo = *imageInfo;
    m_accessValue = accessValue;
    m_lockListener.Init(this);
    if (InitializeParameters() != 0) {
        VYR_ERROR(s_logger, "InitializeParameters() failed.");
        return VYR3D_ERROR_GENERAL;
    }
    const uint32_t intervalMs = static_cast<uint32_t>(m_frameRateInterval) * 1000u;
    {
        std::lock_guard lock(m_cameraFrameRateLock);
        m_cameraFrameRate.SetInterval(intervalMs);
    }
    m_cpuUsageController.GetFrameRateCalculator().SetInterval(intervalMs);
    m_cpuUsageController.SetCheckInterval(intervalMs);
    m_unmanagedCallback = callback;
    m_sendImage = sendImage;
    m_userData = userData;
    if (m_enableRecording && m_recorder == nullptr) {
        m_recorder = new (std::nothrow) CRecorder();
        if (m_recorder == nullptr) {
            VYR_ERROR(s_logger, "Cannot generate a recorder. Out of memory.");
            Close();
            return VYR3D_ERROR_GENERAL;
        }
    }

    auto fail = [&](const char* message) {
        VYR_ERROR(s_logger, message);
        Close();
        return VYR3D_ERROR_GENERAL;
    };
    const int32_t stride = imageInfo->width * imageInfo->bitsPerPixel / 8;
    const int32_t imageBytes = imageInfo->width * imageInfo->height * imageInfo->bitsPerPixel / 8;
    // A slot is the native header followed by the pixels.
    const int32_t slotSize = static_cast<int32_t>(sizeof(SImageHeader)) + imageBytes;
    if (!m_imagesBuffer.Init(kImageSlots, slotSize)) return fail("Error initializing images cyclic buffer");
    if (!m_imagesWriter.Init(&m_imagesBuffer)) return fail("Error initializing images writer");
    for (int32_t i = 0; i < kImageSlots; ++i) {
        auto* header = reinterpret_cast<SImageHeader*>(m_imagesBuffer.GetBuffer(i));
        header->m_headerSize = kImageHeaderSize;
        header->m_width = imageInfo->width;
        header->m_height = imageInfo->height;
        header->m_bitsPerPixel = imageInfo->bitsPerPixel;
        header->m_fourCC = imageInfo->format;
        header->m_stride = stride;
        header->m_sizeImage = static_cast<uint32_t>(imageInfo->height * stride);
        header->m_imageData = reinterpret_cast<uint8_t*>(header) + sizeof(SImageHeader);
    }
    if (!m_imagesReader.Init(&m_imagesBuffer)) return fail("Error initializing images reader");
    if (!m_outputImagesBuffer.Init(kOutputImageSlots, kOutputImageSize)) {
        return fail("Error initializing output images cyclic buffer");
    }
    if (!m_outputImagesWriter.Init(&m_outputImagesBuffer)) return fail("Error initializing output images writer");
    if (!m_outputImagesReader.Init(&m_outputImagesBuffer)) return fail("Error initializing output images reader");
    if (!m_metadataBuffer.Init(kMetadataSlots, kMetadataSize)) return fail("Error initializing metadatas cyclic buffer");
    if (!m_metadataWriter.Init(&m_metadataBuffer)) return fail("Error initializing metadatas writer");
    for (int32_t i = 0; i < kMetadataSlots; ++i) {
        const int32_t length = kMetadataSize;
        std::memcpy(m_metadataBuffer.GetBuffer(i), &length, sizeof length);
    }
    if (!m_warningsBuffer.Init(kWarningsSlots, sizeof(SEngineWarnings))) {
        return fail("Error initializing warnings cyclic buffer");
    }
    if (!m_warningsReader.Init(&m_warningsBuffer)) return fail("Error initializing warnings reader");
    if (!m_warningsWriter.Init(&m_warningsBuffer)) return fail("Error initializing warnings writer");

    struct EventSpec {
        Vyr3DHandle* handle;
        bool signalled;
        const char* message;
    };
    const EventSpec events[] = {
        {&m_doneEvent, false, "Error creating done event"},
        {&m_processingEvent, true, "Error creating processing event"},
        {&m_pendingCaptureImages, false, "Error creating capture queue semaphore"},
        {&m_readErrorEvent, false, "Error creating read error event"},
        {&m_startIgnoreTimeoutEvent, false, "Error creating ignore timeout event"},
        {&m_stopIgnoreTimeoutEvent, false, "Error creating deal with timeout event"},
        {&m_resetEngineEvent, false, "Error creating reset engine event"},
        {&m_unlockEvent, false, "Error creating unlocked event"},
        {&m_reopenEngineEvent, false, "Error creating reopen engine event"},
        {&m_endedPlaybackEvent, false, "Error creating ended playback event"},
    };
    for (const EventSpec& spec : events) {
        *spec.handle = Vyr3DSyncCreateEvent(nullptr, false, spec.signalled, nullptr);
        if (*spec.handle == nullptr) {
            VYR_ERROR(s_logger, spec.message);
            return VYR3D_ERROR_GENERAL;
        }
    }
    {
        std::lock_guard lock(m_scratchLock);
        m_closing = false;
        for (bool& busy : m_scratchBusy) busy = false;
        for (int32_t& slot : m_scratchSlot) slot = -1;
    }
    {
        std::lock_guard lock(m_slotsLock);
        for (int32_t& pins : m_slotPins) pins = 0;
        m_fillingSlot = -1;
        m_requestChain = false;
        m_readHeldBack = false;
        m_heldBackSinceCheck = false;
    }
    VYR3D_ERROR_e result = m_imageAcquisition->SetImageParameters(imageInfo);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "cameraAcquisition->Set Format error " << result);
        return result;
    }
    result = m_imageAcquisition->Init();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "cameraAcquisition->Init Received error " << result);
        return result;
    }
    result = m_engine->Init(accessValue, range, &m_imageInfo, OnFrameProcessedTrampoline, this);
    if (result != VYR3D_SUCCESS && result != VYR3D_ENGINE_OPEN_ACCEPTED) {
        VYR_ERROR(s_logger, "Error initializing Engine");
        return result;
    }
    m_workerThread = Vyr3DSyncBeginThread(WorkerThreadProc, this);
    if (m_workerThread == nullptr) {
        VYR_ERROR(s_logger, "Error creating worker thread");
        return VYR3D_ERROR_GENERAL;
    }
    m_wmi = WMI_Container::Get();
    const int32_t wmiResult = m_wmi->InitializeCOM_ForWMI();
    if (wmiResult != 0) {
        VYR_ERROR(s_logger, "InitializeCOM_ForWMI returned: " << wmiResult);
        return static_cast<VYR3D_ERROR_e>(wmiResult);
    }
    m_initialized = true;
    if (m_enableRecording && m_recorder != nullptr) m_recorder->Init(this);
    VYR_DEBUG(s_logger, "Completed successfully");
    return VYR3D_SUCCESS;
}

// ---- start, stop, reset, close

VYR3D_ERROR_e CVyr3dManager::Start() {
    if (!m_initialized) {
        VYR_ERROR(s_logger, kNotInitialized);
        return VYR3D_ERROR_NOT_INITIALIZED;
    }
    // The playback this start began may end before the start lets go: it is then stopped here.
    StartStopScope scope(m_startStopLock, m_startStop, [this] { StopEndedPlayback("starting"); });
    ++m_startStopCount;
    if (m_started) {
        VYR_WARNING(s_logger, "Manager already started");
        return VYR3D_SUCCESS;
    }
    if (m_unmanagedCallback == nullptr) {
        VYR_ERROR(s_logger, "Unmanaged callback not initialized");
        return VYR3D_ERROR_GENERAL;
    }
    if (m_doneEvent == nullptr) {
        VYR_ERROR(s_logger, "Manager not initialized. Please call Init before calling Start");
        return VYR3D_ERROR_GENERAL;
    }
    m_lastImageHeader = nullptr;
    m_duplicates = 0;
    m_lockStopped = false;
    m_started = true;
    // A start handles time-outs again, also when a suspend that told the worker to ignore them
    // was never followed by a resume this manager saw (a stop unsubscribes from power events).
    Vyr3DSyncSetEvent(m_stopIgnoreTimeoutEvent);
    m_imageAcquisition->SetCompletionCallback(InternalCompletionCallBack);
    m_imageAcquisition->SetImageAcquisitionCallback(ImageAcquisitionCallBack, this);
    if (m_wmi) {
        const int32_t wmiResult = m_wmi->RegisterForWMI_PM_Events(this);
        if (wmiResult != 0) {
            VYR_ERROR(s_logger, "RegisterForWMI_PM_Events returned: " << wmiResult);
            static_cast<IManagerController*>(this)->Stop();
            return static_cast<VYR3D_ERROR_e>(wmiResult);
        }
        VYR_DEBUG(s_logger, "WMI initialized successfully");
    }
    const VYR3D_ERROR_e result = HandleStartCameraAsynFunc();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "HandleStartCameraAsynFunc returned: " << result);
        return result;
    }
    VYR_INFO(s_logger, "Completed successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::Stop() { return StopManager(false); }

VYR3D_ERROR_e CVyr3dManager::StopManager(bool forLock) {
    if (!m_initialized) {
        VYR_ERROR(s_logger, kNotInitialized);
        return VYR3D_ERROR_NOT_INITIALIZED;
    }
    StartStopScope scope(m_startStopLock, m_startStop);
    ++m_startStopCount;
    // A lock keeps the mark of an earlier lock whose unlock has not started the manager yet.
    m_lockStopped = forLock && (m_started || m_lockStopped);
    if (!m_started) {
        VYR_WARNING(s_logger, "Stop - Manager already stopped");
        return VYR3D_SUCCESS;
    }
    m_started = false;
    EndRequestChain();
    const VYR3D_ERROR_e result = m_imageAcquisition->Stop();
    if (result != VYR3D_SUCCESS) VYR_ERROR(s_logger, "m_imageAcquisition->Stop received error " << result);
    if (m_wmi) {
        const int32_t wmiResult = m_wmi->UnRegisterFromWMI_PM_Events();
        if (wmiResult != 0) VYR_WARNING(s_logger, "UnRegisterFromWMI_PM_Events returned: " << wmiResult);
    }
    VYR_INFO(s_logger, "Completed successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::ResetEngine() {
    if (!m_initialized) {
        VYR_ERROR(s_logger, kNotInitialized);
        return VYR3D_ERROR_NOT_INITIALIZED;
    }
    Vyr3DSyncSetEvent(m_resetEngineEvent);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CVyr3dManager::Close() {
    VYR_DEBUG(s_logger, "Starting");
    m_accessValue = 0;
    // No session notification reaches a closing manager.
    m_lockListener.Stop();
    if (m_doneEvent == nullptr && m_workerThread == nullptr && m_imagesBuffer.GetNumOfBuffers() == 0 &&
        m_warningsBuffer.GetNumOfBuffers() == 0 && m_metadataBuffer.GetNumOfBuffers() == 0 &&
        m_outputImagesBuffer.GetNumOfBuffers() == 0) {
        VYR_DEBUG(s_logger, "Manager already closed");   // a second close, as at exit: nothing to do
        return VYR3D_SUCCESS;
    }
    // The recording tool's commands use the source and the engine: the controller stops taking
    // them, and lets the one under way finish, before anything is torn down, whatever its own
    // close then does.
    if (m_recorder != nullptr) {
        const VYR3D_ERROR_e stopped = m_recorder->StopTakingCommands();
        if (stopped != VYR3D_SUCCESS) VYR_ERROR(s_logger, "Error stopping the recording controller's commands " << stopped);
        m_recorder->Close();
    }
    if (m_initialized) static_cast<IManagerController*>(this)->Stop();
    if (m_wmi) {
        m_wmi->UnRegisterFromWMI_PM_Events();
        m_wmi.reset();
        const int32_t wmiResult = WMI_Container::UnInitializeCOM_ForWMI();
        if (wmiResult != 0) VYR_ERROR(s_logger, "Error calling UnInitializeCOM_ForWMI" << ". Error is: " << wmiResult);
    }
    {
        std::lock_guard lock(m_scratchLock);
        m_closing = true;
    }
    m_scratchFree.notify_all();
    if (m_doneEvent != nullptr) Vyr3DSyncSetEvent(m_doneEvent);
    if (m_workerThread != nullptr) {
        VYR_DEBUG(s_logger, "Waiting for worker thread to exit...");
        // The events and rings go only once the worker has ended.
        while (Vyr3DSyncWaitForSingleObject(m_workerThread, m_timings.closeWaitReportMs) == VYR3D_WAIT_TIMEOUT) {
            VYR_WARNING(s_logger, "Worker thread still running after " << m_timings.closeWaitReportMs
                                                                         << " ms; waiting on");
        }
        VYR_DEBUG(s_logger, "Done waiting for worker thread");
        if (!Vyr3DSyncCloseEvent(m_workerThread)) {
            VYR_ERROR(s_logger, "Error " << errno << " closing worker thread handle");
        }
        m_workerThread = nullptr;
    }
    {
        // A reopen handed to the worker that it did not run any more.
        std::lock_guard lock(m_reopenLock);
        delete m_detachedReopen;
        m_detachedReopen = nullptr;
    }
    CloseHandleLogged(m_doneEvent, s_logger, "Error closing done event");
    CloseHandleLogged(m_processingEvent, s_logger, "Error closing processing event");
    CloseHandleLogged(m_pendingCaptureImages, s_logger, "Error closing capture queue semaphore");
    CloseHandleLogged(m_readErrorEvent, s_logger, "Error closing read error event");
    CloseHandleLogged(m_startIgnoreTimeoutEvent, s_logger, "Error closing start ignore timeout event");
    CloseHandleLogged(m_stopIgnoreTimeoutEvent, s_logger, "Error closing stop ignore timeout event");
    CloseHandleLogged(m_resetEngineEvent, s_logger, "Error closing reset engine event");
    CloseHandleLogged(m_unlockEvent, s_logger, "Error closing unlock event");
    CloseHandleLogged(m_reopenEngineEvent, s_logger, "Error closing reopen engine event");
    CloseHandleLogged(m_endedPlaybackEvent, s_logger, "Error closing ended playback event");
    {
        std::lock_guard lock(m_queueLock);
        m_imageQueue.clear();
    }
    if (m_imageAcquisition) {
        const VYR3D_ERROR_e result = m_imageAcquisition->Close();
        if (result != VYR3D_SUCCESS) VYR_ERROR(s_logger, "Error closing image acquisition" << result);
    }
    if (m_engine != nullptr) {
        if (m_engine->Close() == VYR3D_SUCCESS) {
            VYR_DEBUG(s_logger, "Engine closed successfully");
        } else {
            VYR_ERROR(s_logger, "Error closing engine");
        }
    }
    m_lastImageHeader = nullptr;
    m_metadataWriter.Close();
    m_imagesWriter.Close();
    m_imagesReader.Close();
    m_outputImagesWriter.Close();
    m_outputImagesReader.Close();
    m_warningsWriter.Close();
    m_warningsReader.Close();
    m_metadataBuffer.Close();
    m_imagesBuffer.Close();
    m_outputImagesBuffer.Close();
    m_warningsBuffer.Close();
    m_initialized = false;
    VYR_DEBUG(s_logger, "Completed successfully");
    return VYR3D_SUCCESS;
}

// ---- source control

void CVyr3dManager::SetImageAcquisition(std::shared_ptr<IImageAcquisition> imageAcquisition) {
    if (!imageAcquisition) return;
    if (m_imageAcquisition &&
        m_imageAcquisition->GetImageAcquisitionType() == imageAcquisition->GetImageAcquisitionType()) {
        return;
    }
    m_imageAcquisition = std::move(imageAcquisition);
    const EImageAcquisitionType type = m_imageAcquisition->GetImageAcquisitionType();
    if (type == IMAGE_ACQUISITION_TYPE_FILE) {
        m_syncCapture = SYNC_MODE_WAIT_FOR_WORKER;
        if (CConfigWriter* writer = CConfigWriter::GetInstance()) {
            writer->WriteToConfig(L"/Manager/ImageAcquisition/Source", L"File");
        }
    } else if (type == IMAGE_ACQUISITION_TYPE_CAMERA) {
        m_syncCapture = SYNC_MODE_REPLACE_WAITING;
        if (CConfigWriter* writer = CConfigWriter::GetInstance()) {
            writer->WriteToConfig(L"/Manager/ImageAcquisition/Source", L"Camera");
        }
    }
}

std::shared_ptr<IImageAcquisition> CVyr3dManager::GetImageAcquisition() { return m_imageAcquisition; }

void CVyr3dManager::SetSyncCaptureMode(ESyncMode mode) { m_syncCapture = mode; }

VYR3D_ERROR_e CVyr3dManager::HandleStartCameraAsynFunc() {
    VYR3D_ERROR_e result = m_imageAcquisition->Start();
    // The source's start has ended its previous run: a completion from now on is of this run.
    int completed = kStartStopCompleted;
    m_startStop.compare_exchange_strong(completed, kStartStopUnderWay);
    if (result == VYR3D_ERROR_TIMEOUT) {
        VYR_WARNING(s_logger, "m_imageAcquisition->Start returned: "
                                  << result << ". Retrying by Issuing IA::Stop then followed by IA::Start");
        result = m_imageAcquisition->Stop();
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(s_logger, "m_imageAcquisition->Stop received error "
                                    << result << " while retrying to overcome a camera busy error.");
        } else {
            result = m_imageAcquisition->Start();
            if (result != VYR3D_SUCCESS) {
                VYR_ERROR(s_logger, "m_imageAcquisition->Start received error "
                                        << result << " while retrying to overcome a camera busy error.");
            } else {
                VYR_INFO(s_logger, "Successfully recovered camera busy error!");
            }
        }
    } else if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Failed to start due to failure in image acquisition: " << result);
    }
    if (result == VYR3D_SUCCESS) {
        {
            // An empty entry drops an image still waiting.
            std::lock_guard lock(m_queueLock);
            m_imageQueue.clear();
            m_imageQueue.push_front(nullptr);
        }
        Vyr3DSyncSetEvent(m_pendingCaptureImages);
        result = StartRequestChain();
        if (result == VYR3D_SUCCESS) {
            VYR_DEBUG(s_logger, "Completed successfully");
            return VYR3D_SUCCESS;
        }
        VYR_ERROR(s_logger, " ReadNextImage returned error: " << result);
    }
    Stop();
    return result;
}

// ---- session lock and power events

void CVyr3dManager::OnLock() {
    VYR_INFO(s_logger, "Lock signal received");
    // The unlock restarts only what this lock stopped.
    StopManager(true);
}

void CVyr3dManager::OnUnLock() {
    VYR_INFO(s_logger, "Unlock signal received. Sending event to worker proc...");
    m_unlockedAt = m_startStopCount.load();
    Vyr3DSyncSetEvent(m_unlockEvent);
}

void CVyr3dManager::StopEndedPlayback(const char* during) {
    if (!m_started) return;
    VYR_INFO(s_logger, "Playback ended while " << during << ": stopping");
    StopManager(false);
}

void CVyr3dManager::HandEndedPlaybackToWorker(const char* during) {
    if (!m_started) return;
    VYR_INFO(s_logger, "Playback ended while " << during << ": the worker stops the manager");
    m_endedDuring = during;
    m_endedAt = m_startStopCount.load();
    Vyr3DSyncSetEvent(m_endedPlaybackEvent);
}

void CVyr3dManager::StopHandedOverPlayback() {
    StartStopScope scope(m_startStopLock, m_startStop);
    if (m_startStopCount.load() != m_endedAt.load()) {
        VYR_INFO(s_logger, "Ended playback: a start or stop came after its end; nothing to stop");
        return;
    }
    StopEndedPlayback(m_endedDuring.load());
}

void CVyr3dManager::StartAfterUnlock() {
    if (!m_lockStopped) {
        VYR_INFO(s_logger, "Unlocked: the lock stopped nothing; nothing to start");
        return;
    }
    const uint64_t unlockedAt = m_unlockedAt.load();
    VYR_INFO(s_logger, "Unlocked: Entered. Waiting " << 250 << " msecs prior to invoking Start()");
    Sleep(250);
    StartStopScope scope(m_startStopLock, m_startStop, [this] { StopEndedPlayback("starting"); });
    // Any start, stop or lock since the unlock has the last word.
    if (m_startStopCount.load() != unlockedAt || !m_lockStopped) {
        VYR_INFO(s_logger, "Unlocked: a start or stop came after the unlock; nothing to start");
        return;
    }
    static_cast<IManagerController*>(this)->Start();
}

void CVyr3dManager::OnSuspend() {
    // One more caller of the source's start and stop, serialised with every other one. A stop
    // ends the thread that delivers power events: a stop under way is never waited for, and a
    // playback that ends meanwhile is stopped by the worker.
    StartStopScope scope(m_startStopLock, m_startStop, [this] { HandEndedPlaybackToWorker("suspending"); },
                         [this] { return !m_started; });
    std::lock_guard lock(m_powerLock);
    if (!scope.Held() || !m_started) {
        VYR_DEBUG(s_logger, "called  while Manager isn't running. Ignored...");
        return;
    }
    Vyr3DSyncSetEvent(m_startIgnoreTimeoutEvent);
    EndRequestChain();
    m_imageAcquisition->Stop();
    VYR_INFO(s_logger, "Completed successfully");
}

void CVyr3dManager::OnResume() {
    StartStopScope scope(m_startStopLock, m_startStop, [this] { HandEndedPlaybackToWorker("resuming"); },
                         [this] { return !m_started; });
    std::lock_guard lock(m_powerLock);
    if (!scope.Held() || !m_started) {
        VYR_DEBUG(s_logger, "called  while Manager isn't running. Ignored...");
        return;
    }
    m_imageAcquisition->Start();
    StartRequestChain();
    Vyr3DSyncSetEvent(m_stopIgnoreTimeoutEvent);
    VYR_INFO(s_logger, "Completed successfully");
}

unsigned CVyr3dManager::StartCameraAsyncFunc(void* manager) {
    if (manager == nullptr) return 1;
    Vyr3DSleep(500);
    const VYR3D_ERROR_e result = static_cast<CVyr3dManager*>(manager)->HandleStartCameraAsynFunc();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_logger, "Failed calling manager->HandleStartCameraAsynFunc(). Error code=" << result);
    }
    return result;
}
