#include "engine/CSkeletonStateMachine.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "Vyr3dLogger/LoggerLauncher.h"
#include "Vyr3dMetadata/VYR3D_SDK_Metadata.h"
#include "engine/CBackgroundComputationSkeletonState.h"
#include "engine/CCalibrationSkeletonState.h"
#include "engine/CInitialWaitState.h"
#include "engine/CManagerUpdater.h"
#include "engine/CSkeletonStateUpdater.h"
#include "engine/CStateCommonProcessorsRepo.h"
#include "engine/CSteadySkeletonState.h"
#include "framework/CFrameData.h"
#include "infra/CConfig.h"
#include "infra/CImage.h"
#include "infra/TimeMeas.h"
#include "osutils/Vyr3dSync.h"
#include "webcam/AccessValue.h"

CSkeletonStateMachine* CSkeletonStateMachine::s_instance = nullptr;
ILoggerPointer CSkeletonStateMachine::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CSkeletonStateMachine");

namespace {

constexpr uint32_t kNumberOfStates = 4;
constexpr uint32_t kFourCCRGBA = 'R' | ('G' << 8) | ('B' << 16) | (static_cast<uint32_t>('A') << 24);
constexpr uint32_t kAccessPenaltyMs = 60000;

std::mutex g_sleepLock;
std::function<bool(uint32_t)> g_accessPenaltySleep;

bool AccessPenaltySleep(uint32_t milliseconds)
{
    std::function<bool(uint32_t)> sleep;
    {
        std::lock_guard<std::mutex> lock(g_sleepLock);
        sleep = g_accessPenaltySleep;
    }
    return sleep ? sleep(milliseconds) : Vyr3DSleep(milliseconds);
}

// The value the API hands down; the same key and default as the API's.
uint32_t ExpectedAccessValue()
{
    CConfig& config = CConfig::GetInstance();
    const int32_t value = config.GetInteger(VYR3D_ACCESS_VALUE_KEY);
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        return VYR3D_ACCESS_VALUE_DEFAULT;
    }
    return static_cast<uint32_t>(value);
}

} // namespace

CSkeletonStateMachine::CSkeletonStateMachine()
    : m_states(kNumberOfStates),
      m_performanceLogger(std::make_shared<CPerformanceLogger>("CSkeletonStateMachine: "))
{
}

CSkeletonStateMachine::~CSkeletonStateMachine()
{
    TerminateStates();
    if (CSkeletonStateUpdater::GetSkeletonStateListener() == this) {
        CSkeletonStateUpdater::SetSkeletonStateListener(nullptr);
    }
    TimeMeasClose();
    m_currentFrameData.reset();
    m_performanceLogger.reset();
}

CSkeletonStateMachine* CSkeletonStateMachine::CreateInstance()
{
    if (s_instance == nullptr) {
        s_instance = new CSkeletonStateMachine();
    }
    return s_instance;
}

CSkeletonStateMachine* CSkeletonStateMachine::GetInstance() { return s_instance; }

void CSkeletonStateMachine::DestroyInstance()
{
    VYR_INFO(s_logger, "Destroying SkeletonStateMachine");
    if (s_instance != nullptr) {
        delete s_instance;
        s_instance = nullptr;
    }
    CStateCommonProcessorsRepo::DestroyInstance();
}

void CSkeletonStateMachine::SetAccessPenaltySleep(std::function<bool(uint32_t)> sleep)
{
    std::lock_guard<std::mutex> lock(g_sleepLock);
    g_accessPenaltySleep = std::move(sleep);
}

void CSkeletonStateMachine::TerminateStates()
{
    for (auto& state : m_states) {
        if (state) {
            state->Terminate();
        }
    }
    m_states.assign(kNumberOfStates, nullptr);
    m_currentState = WAIT;
}

EReturnCode CSkeletonStateMachine::Terminate()
{
    TerminateStates();
    return RC_OK;
}

EReturnCode CSkeletonStateMachine::ValidateImageFormat(const SImageInfo* imageInfo)
{
    if (imageInfo == nullptr) {
        VYR_ERROR(s_logger, "imageInfo pointer is NULL");
        return RC_MISSING_OBJECT;
    }
    if (imageInfo->height != 480 || imageInfo->width != 640) {
        VYR_ERROR(s_logger, "Invalid image width (" << imageInfo->width << ") or height (" << imageInfo->height << ")");
        return RC_INVALID_IMAGE_FORMAT;
    }
    if (imageInfo->format != 0 && imageInfo->format != kFourCCRGBA) {
        VYR_ERROR(s_logger, "Invalid image four cc format: " << imageInfo->format
                                                            << ". Allowed formats are RGB and RGBA");
        return RC_INVALID_IMAGE_FORMAT;
    }
    return RC_OK;
}

EReturnCode CSkeletonStateMachine::Init(uint32_t accessValue, VYR3D_ENGINE_RESULT_CALLBACK callback, void* context,
                                        const SImageInfo* imageInfo)
{
    InitLogger("Vyr3dSkeletonLogConf.xml");
    VYR_INFO(s_logger, "Initializing SkeletonStateMachine");
    m_callback = callback;
    m_context = context;

    if (const EReturnCode rc = ValidateImageFormat(imageInfo); rc != RC_OK) {
        VYR_ERROR(s_logger, "image format is invalid");
        return rc;
    }
    if (accessValue != ExpectedAccessValue()) {
        if (!AccessPenaltySleep(kAccessPenaltyMs)) {
            VYR_WARNING(s_logger, "Vyr3DSleep interrupted!");
        }
        // The value itself stays out of the log: it is a secret of the caller.
        VYR_ERROR(s_logger, "Password is incorrect");
        return RC_ERROR;
    }

    CConfig& config = CConfig::GetInstance();
    const bool measureTimes = config.GetBoolean(L"/Skeleton/Profiling/MeasureTimes");
    VYR_INFO(s_logger, " measureTimes=" << (measureTimes ? 1 : 0));
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Failed reading PROFILING_MEASURE_TIMES");
        return RC_ERROR;
    }
    const std::wstring timesFile = config.GetWstring(L"/Skeleton/Profiling/TimeMeasurementsOutputFile");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_ERROR(s_logger, "Failed reading PROFILING_TIME_MEASUREMENTS_OUTPUT_FILE");
        return RC_ERROR;
    }
    if (TimeMeasInit(measureTimes, timesFile.c_str(), TIME_MEAS_FILE_NEW) != 0) {
        VYR_ERROR(s_logger, "Failed initializing time measurement");
        return static_cast<EReturnCode>(1);
    }
    VYR_INFO(s_logger, "Time measurement initialization completed");
    TimeMeasSetState(0);

    CSkeletonStateUpdater::SetSkeletonStateListener(this);
    VYR_DEBUG(s_logger, "SetSkeletonStateListener initialized");

    m_states.resize(kNumberOfStates);
    m_states[WAIT] = std::make_shared<CInitialWaitState>("CInitialWaitState");
    m_states[BACKGROUND] = std::make_shared<CBackgroundComputationSkeletonState>("CBackgroundComputationSkeletonState");
    m_states[CALIB] = std::make_shared<CCalibrationSkeletonState>("CCalibrationSkeletonState");
    m_states[STEADY] = std::make_shared<CSteadySkeletonState>("CSteadySkeletonState");
    VYR_DEBUG(s_logger, "Skeleton states created");

    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    if (repo == nullptr) {
        VYR_ERROR(s_logger, "pointer processorsRepo is null. Failed creating CStateCommonProcessorsRepo");
        return RC_MISSING_OBJECT;
    }
    VYR_DEBUG(s_logger, "CStateCommonProcessorsRepo created");

    for (uint32_t i = 0; i < kNumberOfStates; ++i) {
        if (!m_states[i]) {
            VYR_ERROR(s_logger, "Error: State number " << i << " is NULL");
            return RC_ERROR;
        }
        if (const EReturnCode rc = m_states[i]->Init(); rc != RC_OK) {
            VYR_ERROR(s_logger, "Error calling initializing state " << i);
            return rc;
        }
        VYR_INFO(s_logger, "Skeleton state " << m_states[i]->Description() << " initialized");
    }

    if (auto updater = std::dynamic_pointer_cast<CManagerUpdater>(repo->GetProcessor(MANAGER_UPDATER))) {
        updater->SetEngineCallback(callback, context);
    }
    VYR_DEBUG(s_logger, "Manager callback set");

    m_imageInfo = *imageInfo;
    m_currentState = WAIT;
    VYR_INFO(s_logger, "SkeletonStateMachine initialized successfully");
    return RC_OK;
}

void CSkeletonStateMachine::CheckAndUpdateTimestamp(uint32_t timestamp)
{
    if (m_lastTimestamp != 0xFFFFFFFFu && m_timestampCheckArmed) {
        if (timestamp > m_lastTimestamp) {
            const uint32_t diff = timestamp - m_lastTimestamp;
            if (diff >= 10 && diff <= 5000) {
                VYR_TRACE(s_logger, "timestamp diff from previous frame is OK: " << diff << " msec");
            } else {
                VYR_WARNING(s_logger, "timestamp change from previous frame is very small or very large! " << diff
                                                                                                          << " msec");
            }
        } else if (timestamp == m_lastTimestamp) {
            m_timestampCheckArmed = false;
            VYR_ERROR(s_logger, "timestamp (" << timestamp
                                              << ") is identical to that of the previous frame! No more notifications "
                                                 "of bad timestamps will be printed.");
        } else {
            m_timestampCheckArmed = false;
            VYR_ERROR(s_logger, "timestamp (" << timestamp << ") is smaller than that of the previous frame ("
                                              << m_lastTimestamp
                                              << ") ! No more notifications of bad timestamps will be printed.");
        }
    }
    m_lastTimestamp = timestamp;
}

// The copy reads 640 x 480 at the accepted depth: a header that promises anything else is refused.
// The stride's sign tells the source's row order; the sources hand over rows top-down either way.
EReturnCode CSkeletonStateMachine::CheckFrameFormat(const SImageHeader* header)
{
    if (header == nullptr || header->m_imageData == nullptr) {
        VYR_ERROR(s_logger, "image header or its pixel pointer is NULL");
        return RC_MISSING_OBJECT;
    }
    if (header->m_width != m_imageInfo.width || header->m_height != m_imageInfo.height ||
        std::abs(header->m_stride) != m_imageInfo.stride ||
        header->m_bitsPerPixel != m_imageInfo.bitsPerPixel) {
        VYR_ERROR(s_logger, "Frame " << header->m_frameId << " has format " << header->m_width << "x"
                                     << header->m_height << ", stride " << header->m_stride << ", "
                                     << header->m_bitsPerPixel << " bits per pixel; expected " << m_imageInfo.width
                                     << "x" << m_imageInfo.height << ", stride " << m_imageInfo.stride << ", "
                                     << m_imageInfo.bitsPerPixel << " bits per pixel");
        return RC_INVALID_IMAGE_FORMAT;
    }
    return RC_OK;
}

// A frame the engine cannot process still gets its callback, so that the caller gets its buffers
// back: the empty record of a WAIT frame, through the WAIT state's hand-over so that the callbacks
// keep their order, or directly when no state can take it (no worker runs then).
void CSkeletonStateMachine::AnswerWithEmptyRecord(const SImageHeader* header, uint8_t* metadata,
                                                  const int32_t* metadataSize, uint8_t* silhouette,
                                                  SEngineWarnings* warnings)
{
    if (metadata == nullptr || silhouette == nullptr || warnings == nullptr) {
        return;
    }
    const uint32_t frameId = header != nullptr ? header->m_frameId : 0;
    const auto timestamp = header != nullptr ? static_cast<uint32_t>(header->m_timeStamp) : 0u;
    const int32_t capacity = metadataSize != nullptr ? *metadataSize : 0;
    VYR3D_SDK_METADATA_InitializeMetadata(metadata, capacity, frameId, timestamp);
    if (m_states[WAIT]) {
        auto frame = std::make_shared<CFrameData>(frameId, timestamp);
        frame->SetEngineWarnings(warnings);
        frame->SetMetadataParams(metadata, capacity, timestamp);
        frame->SetSilhoueteImageAddress(silhouette);
        frame->SetCurrentState(WAIT);
        if (m_states[WAIT]->HandOver(frame) == RC_OK) {
            return;
        }
    }
    if (m_callback != nullptr) {
        warnings->count = 0;
        m_callback(metadata, capacity, 0, silhouette, warnings, m_context);
    }
}

EReturnCode CSkeletonStateMachine::PrepareInput(const SImageHeader* header, std::shared_ptr<CImage>& image)
{
    image = std::make_shared<CImage>(header->m_frameId, static_cast<uint32_t>(header->m_timeStamp), 640, 480,
                                     header->m_bitsPerPixel, true, false);
    std::memcpy(image->m_data, header->m_imageData, static_cast<size_t>(640) * 480 * header->m_bitsPerPixel / 8);
    return RC_OK;
}

EReturnCode CSkeletonStateMachine::ProcessFrame(SImageHeader* header, uint8_t* metadata, int32_t* metadataSize,
                                                uint8_t* silhouette, SEngineWarnings* warnings)
{
    if (const EReturnCode rc = CheckFrameFormat(header); rc != RC_OK) {
        AnswerWithEmptyRecord(header, metadata, metadataSize, silhouette, warnings);
        return rc;
    }
    ++m_frameCounter;
    const uint32_t frameId = header->m_frameId;
    const auto timestamp = static_cast<uint32_t>(header->m_timeStamp);
    VYR_DEBUG(s_logger, "Started processing " << m_frameCounter << " th frame with id " << frameId);
    VYR_DEBUG(s_logger, "timestamp is " << timestamp << " msec");
    CheckAndUpdateTimestamp(timestamp);

    const int32_t capacity = metadataSize != nullptr ? *metadataSize : 0;
    VYR3D_SDK_METADATA_InitializeMetadata(metadata, capacity, frameId, timestamp);

    m_currentFrameData = std::make_shared<CFrameData>(frameId, timestamp);
    const int id = static_cast<int>(frameId);
    TimeMeasTic("TotalDelay::Process", id);
    TimeMeasTic("CSkeletonStateMachine::Process", id);
    TimeMeasTic("CThreadedProcessor::Process", id);

    std::shared_ptr<CImage> image;
    PrepareInput(header, image);
    m_currentFrameData->SetOrigRGBImage(std::move(image));
    m_currentFrameData->SetEngineWarnings(warnings);
    m_currentFrameData->SetMetadataParams(metadata, capacity, timestamp);
    m_currentFrameData->SetSilhoueteImageAddress(silhouette);
    m_currentFrameData->SetCurrentState(m_currentState);

    const auto state = static_cast<uint32_t>(m_currentState);
    if (state >= kNumberOfStates) {
        VYR_FATAL(s_logger, "Invalid state " << state << " for an initialized skeleton. Exiting...");
        AnswerWithEmptyRecord(header, metadata, metadataSize, silhouette, warnings);
        return RC_ERROR;
    }
    if (state >= m_states.size() || !m_states[state]) {
        VYR_FATAL(s_logger, "State " << state << " is NULL");
        AnswerWithEmptyRecord(header, metadata, metadataSize, silhouette, warnings);
        return RC_ERROR;
    }
    VYR_TRACE(s_logger, "Running state " << state);
    const EReturnCode rc = m_states[state]->ProcessFrame(m_currentFrameData);
    if (rc != RC_OK && rc != RC_FAILED) {
        VYR_DEBUG(s_logger, "Error processing frame " << frameId);
    }
    TimeMeasToc("CSkeletonStateMachine::Process", id);
    VYR_DEBUG(s_logger, "Completed processing " << m_frameCounter << " th frame with id " << frameId);
    return RC_OK;
}

void CSkeletonStateMachine::OnSkeletonStateCompleted(ESkeletonStateType completedState)
{
    const auto completed = static_cast<uint32_t>(completedState);
    VYR_DEBUG(s_logger, "Completed state " << completed);
    if (completed >= kNumberOfStates) {
        VYR_ERROR(s_logger, "Invalid completed state received" << completed);
    }
    switch (completed) {
    case WAIT:
        m_currentState = BACKGROUND;
        std::cout << "WAIT -> BACKGROUND" << std::endl;
        break;
    case BACKGROUND:
        m_currentState = CALIB;
        std::cout << "BACKGROUND -> CALIB" << std::endl;
        break;
    case CALIB:
        m_currentState = STEADY;
        std::cout << "CALIB -> STEADY" << std::endl;
        break;
    default:
        VYR_FATAL(s_logger, "Do not know what is the next state after state " << completed);
        break;
    }
    VYR_INFO(s_logger, "New state is " << static_cast<int32_t>(m_currentState));
    m_performanceLogger->LogStateChange(static_cast<int32_t>(completed), static_cast<int32_t>(m_currentState));
    TimeMeasSetState(static_cast<uint8_t>(m_currentState));
}

EReturnCode CSkeletonStateMachine::SetHeadPosition(const VYR3D_IMAGE_PIXEL_s*, int32_t) { return RC_OK; }
