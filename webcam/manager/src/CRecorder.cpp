#include "manager/CRecorder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include "Vyr3dLogger/Logger.h"
#include "acquisition/CImageAcquisitionCamera.h"
#include "acquisition/CImageAcquisitionFileReader.h"
#include "acquisition/PixelRoutines.h"
#include "infra/CConfig.h"
#include "infra/WideText.h"
#include "manager/VYR3D_SDK_Service.h"
#include "osutils/Vyr3dSync.h"

namespace {
ILoggerPointer s_recorderLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dManager.CRecorder");

std::string Narrow(const wchar_t* text) { return text != nullptr ? WideToUtf8(text) : std::string(); }
}  // namespace

CRecorder::CRecorder() = default;

CRecorder::~CRecorder() {
    Close();
    // What a failed Init had started before the registration.
    StopStartedServices();
    if (CRecorderClient::GetInstance() == &m_client) CRecorderClient::SetInstance(nullptr);
}

uint8_t* CRecorder::AllocatePixels(size_t bytes) { return new (std::nothrow) uint8_t[bytes]; }

void CRecorder::StopStartedServices() {
    m_tcpServer.StopServer();
    if (m_fileRecorder.IsThreadRunning()) m_fileRecorder.Close();
}

VYR3D_ERROR_e CRecorder::Init(IManagerController* manager) {
    VYR_DEBUG(s_recorderLogger, "Starting Recorder Init");
    if (manager == nullptr) {
        VYR_ERROR(s_recorderLogger, "pointer manager is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    m_isRecording = false;
    m_manager = manager;
    if (const std::shared_ptr<IImageAcquisition> current = manager->GetImageAcquisition()) {
        m_fileSource = current->GetImageAcquisitionType() == IMAGE_ACQUISITION_TYPE_FILE;
    }
    m_client.Init(this);
    if (m_fileRecorder.Init(this, &m_imagesQueue) != VYR3D_SUCCESS) {
        VYR_ERROR(s_recorderLogger, "Error initializing FileRecorder");
        Close();
        StopStartedServices();
        return VYR3D_ERROR_GENERAL;
    }
    if (m_tcpServer.StartServer(this) != VYR3D_SUCCESS) {
        VYR_ERROR(s_recorderLogger, "Error starting server");
        Close();
        StopStartedServices();
        return VYR3D_ERROR_GENERAL;
    }
    m_frameRateCalculator.SetInterval(kFrameRateIntervalMs);
    const VYR3D_ERROR_e registered =
        VYR3D_SDK_SERVICE_CLIENT_RegisterUnmanaged(CRecorderClient::ClientRecorderCallback, nullptr, &m_clientId);
    if (registered != VYR3D_SUCCESS) {
        VYR_ERROR(s_recorderLogger, "Error registering recorder as client");
        StopStartedServices();
        return registered;
    }
    m_registered = true;
    CConfig& config = CConfig::GetInstance();
    m_recordingQueueSize = config.GetInteger(L"/Manager/AdditionalServices/RecordingQueueSize");
    if (config.GetBoolean(L"/Manager/AdditionalServices/RecordingOnLaunch/EnableRecordingOnLaunch")) {
        if (InitRecordingOnLaunch() != VYR3D_SUCCESS) {
            VYR_ERROR(s_recorderLogger, "Error starting RecordOnLaunch");
            Close();
            return VYR3D_ERROR_GENERAL;
        }
    }
    VYR_INFO(s_recorderLogger, "Recorder initialized successfully");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CRecorder::InitRecordingOnLaunch() {
    CConfig& config = CConfig::GetInstance();
    const std::wstring name = config.GetWstring(L"/Manager/AdditionalServices/RecordingOnLaunch/VideoFileName");
    if (config.GetLastRequestError() != CConfig::STATUS_OK) VYR_ERROR(s_recorderLogger, "Error reading file name for recorder.");
    if (name.empty()) VYR_ERROR(s_recorderLogger, "Output video file name is missing.");
    if (name.size() >= CFileRecorder::kMaxPath) {
        VYR_ERROR(s_recorderLogger, "Output video file name is longer than " << CFileRecorder::kMaxPath - 1 << " characters.");
        Close();
        return VYR3D_ERROR_GENERAL;
    }
    SRecordingLimits limits{};
    limits.frameLimit = config.GetInteger(L"/Manager/AdditionalServices/RecordingOnLaunch/FrameLimit");
    const std::wstring mode = config.GetWstring(L"/Manager/AdditionalServices/RecordingOnLaunch/RecordingMode");
    ERecorderSource source;
    if (wcscasecmp(mode.c_str(), L"Camera") == 0) {
        source = RECORDER_SOURCE_CAMERA;
    } else if (wcscasecmp(mode.c_str(), L"Algorithm") == 0) {
        source = RECORDER_SOURCE_ALGORITHM;
    } else {
        VYR_ERROR(s_recorderLogger, "Error reading recording mode.");
        Close();
        return VYR3D_ERROR_GENERAL;
    }
    // A file left by an earlier launch is kept: the recording goes to the next free name.
    std::wstring path = name;
    std::error_code error;
    for (int tries = 0; tries < 1000 && std::filesystem::exists(std::filesystem::symlink_status(path, error)); ++tries) {
        path = NextRecordingFileName(path);
    }
    if (path != name) VYR_INFO(s_recorderLogger, Narrow(name.c_str()) << " exists: recording to " << Narrow(path.c_str()));
    if (OnStartRecording(path.c_str(), source, limits) != VYR3D_SUCCESS) {
        VYR_ERROR(s_recorderLogger, "Error starting recording");
        Close();
        return VYR3D_ERROR_GENERAL;
    }
    if (!m_manager->GetImageAcquisition()) {
        VYR_ERROR(s_recorderLogger, "pointer imageAcquisition.get() is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CRecorder::Close() {
    VYR_INFO(s_recorderLogger, "Closing Recorder");
    // No command is taken once the recording it could touch is stopped.
    VYR3D_ERROR_e result = StopTakingCommands();
    if (result != VYR3D_SUCCESS) VYR_ERROR(s_recorderLogger, "Error stopping server");
    if (m_registered) {
        result = OnStopRecording();
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(s_recorderLogger, "Error stopping recording");
            return result;
        }
        result = VYR3D_SDK_SERVICE_CLIENT_UnRegister(m_clientId);
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(s_recorderLogger, "Error unregistering recorder as client");
            return result;
        }
        m_registered = false;
        m_clientId = 0;
        result = m_fileRecorder.Close();
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(s_recorderLogger, "Error closing fileRecorder");
            return result;
        }
        m_imagesQueue.Flush();
    }
    VYR_INFO(s_recorderLogger, "Recorder Closed");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CRecorder::OnStartRecording(const wchar_t* fileName, ERecorderSource source, SRecordingLimits limits) {
    VYR_INFO(s_recorderLogger, "On Start recording entered");
    m_recordedFrameCount = 0;
    m_recordingError = false;
    m_newTimeLine = true;
    VYR3D_ERROR_e result = RegisterGestures(source);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_recorderLogger, "Error registering gestures with source type " << static_cast<int32_t>(source));
        return result;
    }
    result = m_fileRecorder.StartRecording(fileName, limits);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_recorderLogger, "Error setting file name " << Narrow(fileName));
        return VYR3D_ERROR_RECORDER_START;
    }
    m_client.SetSource(source);
    m_isRecording = true;
    VYR_INFO(s_recorderLogger, "On Start recording completed successfully with file name " << Narrow(fileName));
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CRecorder::RegisterGestures(ERecorderSource source) {
    VYR_DEBUG(s_recorderLogger, "Entering RegisterGestures with source " << static_cast<int32_t>(source));
    const tagVYR3D_MD_GESTURE_e kind = source == RECORDER_SOURCE_CAMERA ? VYR3D_MD_PREVIEW : VYR3D_MD_ALL;
    const VYR3D_ERROR_e result = VYR3D_SDK_SERVICE_CLIENT_EnableGestures(m_clientId, 1, &kind);
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_recorderLogger, "Error enabling gesture " << static_cast<int32_t>(kind));
        return result;
    }
    VYR_DEBUG(s_recorderLogger, "Exiting RegisterGestures");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CRecorder::OnStopRecording() {
    VYR_DEBUG(s_recorderLogger, "OnStopRecording entered");
    if (m_isRecording.exchange(false)) {
        const VYR3D_ERROR_e result = m_fileRecorder.StopRecording();
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(s_recorderLogger, "Error stopping recording");
            return result;
        }
    }
    VYR_DEBUG(s_recorderLogger, "OnStopRecording exited");
    return VYR3D_SUCCESS;
}

void CRecorder::PrepareRecordedPixels(uint8_t* pixels, int32_t width, int32_t height) {
    uint32_t timeWord;
    std::memcpy(&timeWord, pixels, sizeof timeWord);
    FlipAndConvertRGBToBGR(pixels, width, height, false);
    std::memcpy(pixels, &timeWord, sizeof timeWord);
}

VYR3D_ERROR_e CRecorder::OnImageReceived(SImageHeader* receivedImage) {
    if (m_recordingError) {
        VYR_ERROR(s_recorderLogger, "Recording error occurred in previous frames. Please check log");
        return VYR3D_ERROR_GENERAL;
    }
    if (receivedImage == nullptr) {
        VYR_ERROR(s_recorderLogger, "pointer receivedImage is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    if (receivedImage->m_imageData == nullptr) {
        VYR_ERROR(s_recorderLogger, "pointer receivedImage->m_imageData is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    m_previousFrameId = m_lastFrameId;
    m_lastFrameId = static_cast<int32_t>(receivedImage->m_frameId);
    // A source that restarted counts from 0 again: only a gap in the count is a loss.
    const bool lost = m_client.GetSource() == RECORDER_SOURCE_CAMERA && m_previousFrameId != -1 &&
                      m_lastFrameId > m_previousFrameId + 1;
    if (m_isRecording || m_recordingBackEnabled) {
        if (m_imagesQueue.GetSize() >= static_cast<uint32_t>(m_recordingQueueSize)) {
            m_recordingError = true;
            VYR_ERROR(s_recorderLogger, "Recording queue size has reached "
                                    << m_recordingQueueSize
                                    << " which is the maximum size. No frames will be inserted to recording queue until "
                                       "the recording is restarted");
            return VYR3D_ERROR_GENERAL;
        }
        const int32_t bytes = (receivedImage->m_width * receivedImage->m_height * receivedImage->m_bitsPerPixel) >> 3;
        uint8_t* pixels = bytes > 0 ? AllocatePixels(static_cast<size_t>(bytes)) : nullptr;
        if (pixels == nullptr) {
            VYR_FATAL(s_recorderLogger, "Cannot allocate recorder image for frame id " << m_lastFrameId
                                                                             << " . Recorder queue size is "
                                                                             << m_imagesQueue.GetSize());
            VYR_FATAL(s_recorderLogger, "Aborting !!!");
            Vyr3DSleep(100);
            return VYR3D_ERROR_GENERAL;   // the frame is dropped
        }
        RecordedImage image(new SImageHeader(*receivedImage), CImageHeaderDeleter());
        image->m_imageData = pixels;
        std::memcpy(pixels, receivedImage->m_imageData,
                    std::min<size_t>(receivedImage->m_sizeImage, static_cast<size_t>(bytes)));
        PrepareRecordedPixels(pixels, receivedImage->m_width, receivedImage->m_height);
        if (m_fileSource) {
            // A played frame is handed over upright, its stored time word no longer first: the
            // copy takes the frame's time (milliseconds), so that it replays as it was played.
            const auto timeWord = static_cast<uint32_t>(receivedImage->m_timeStamp);
            std::memcpy(pixels, &timeWord, sizeof timeWord);
        }
        uint32_t timeWord;
        std::memcpy(&timeWord, pixels, sizeof timeWord);
        timeWord = AdvancingTimeWord(timeWord);
        std::memcpy(pixels, &timeWord, sizeof timeWord);
        VYR_DEBUG(s_recorderLogger, "Inserting frame" << m_lastFrameId << " to recording queue. Queue size is "
                                              << m_imagesQueue.GetSize());
        m_imagesQueue.Push(image);
        CalculateAndSendFrameRate(image);
    }
    if (lost && m_isRecording) {
        VYR_WARNING(s_recorderLogger, " Missing frames " << (m_previousFrameId + 1) << " - " << (m_lastFrameId - 1));
        const VYR3D_ERROR_e sent = m_tcpServer.SendFrameLost();
        if (sent != VYR3D_SUCCESS && sent != VYR3D_ERROR_NULL_ARGUMENT) {   // no client: nobody to tell
            VYR_ERROR(s_recorderLogger, "Error while sending recorder frame lost message to recording application");
            return VYR3D_ERROR_GENERAL;
        }
    }
    return VYR3D_SUCCESS;
}

uint32_t CRecorder::AdvancingTimeWord(uint32_t word) {
    if (m_newTimeLine.exchange(false)) {
        m_lastTimeWord = -1;
        m_timeWordOffset = 0;
        m_timeWordStep = 0;
        m_lastWordStep = 0;
    }
    // A source that starts again (a playback restarted, a camera reopened) counts from 0 again:
    // the recording goes on one frame step after its last word, or its replay would skip the rest.
    // Other steps are the real capture times (a stall, a slow camera, a sleep replay as pauses),
    // but a pause longer than a replay should sit through is shortened to the longest kept.
    int64_t shifted = static_cast<int64_t>(word) + m_timeWordOffset;
    if (m_lastTimeWord >= 0 && shifted < m_lastTimeWord) {
        const int64_t step = m_timeWordStep > 0 ? m_timeWordStep : kDefaultTimeWordStepMs;
        m_timeWordOffset = m_lastTimeWord + step - word;
        shifted = m_lastTimeWord + step;
        m_lastWordStep = step;
    } else if (m_lastTimeWord >= 0 && shifted - m_lastTimeWord > kLongestPauseMs) {
        m_timeWordOffset = m_lastTimeWord + kLongestPauseMs - word;
        shifted = m_lastTimeWord + kLongestPauseMs;
        m_lastWordStep = kLongestPauseMs;
    } else if (m_lastTimeWord >= 0 && shifted > m_lastTimeWord) {
        // The frame step a restart goes on by: a step like the one before it (a pause or a
        // stall is not), at most a second.
        const int64_t step = shifted - m_lastTimeWord;
        if (m_lastWordStep > 0 && step <= 2 * m_lastWordStep && m_lastWordStep <= 2 * step &&
            step <= kLongestFrameStepMs) {
            m_timeWordStep = step;
        }
        m_lastWordStep = step;
    }
    m_lastTimeWord = shifted;
    return static_cast<uint32_t>(shifted);
}

VYR3D_ERROR_e CRecorder::CalculateAndSendFrameRate(const RecordedImage& image) {
    VYR_TRACE(s_recorderLogger, "Calculating frame rate");
    const int32_t count = ++m_recordedFrameCount;
    uint32_t timeMs;
    std::memcpy(&timeMs, image->m_imageData, sizeof timeMs);
    m_frameRateCalculator.AddFrame(timeMs);
    VYR_TRACE(s_recorderLogger, "sending frame rate");
    // With no client connected there is nobody to tell.
    if (count % kFrameRateEvery == 0 && m_tcpServer.IsServing()) {
        const VYR3D_ERROR_e result =
            m_tcpServer.SendFrameRate(static_cast<int32_t>(m_frameRateCalculator.GetFrameRate()));
        if (result != VYR3D_SUCCESS) {
            VYR_ERROR(s_recorderLogger, "Error sending frame rate message to client");
            return result;
        }
    }
    VYR_TRACE(s_recorderLogger, "frame rate sent");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CRecorder::OnSetImageAcquisitionSource(EImageAcquisitionType type) {
    VYR_DEBUG(s_recorderLogger, "Setting image acquisition type to " << static_cast<int32_t>(type));
    if (m_manager == nullptr) {
        VYR_ERROR(s_recorderLogger, "pointer m_manager is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    std::shared_ptr<IImageAcquisition> current = m_manager->GetImageAcquisition();
    if (!current) {
        VYR_ERROR(s_recorderLogger, "pointer imageAcquisition.get() is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    VYR_DEBUG(s_recorderLogger, "Current image acquisition type to " << static_cast<int32_t>(current->GetImageAcquisitionType()));
    if (current->GetImageAcquisitionType() == type) {
        VYR_DEBUG(s_recorderLogger, "Image acquisition type is already " << static_cast<int32_t>(type));
        return VYR3D_SUCCESS;
    }
    std::shared_ptr<IImageAcquisition> source;
    std::shared_ptr<CImageAcquisitionFileReader> fileReader;
    ESyncMode mode;
    if (type == IMAGE_ACQUISITION_TYPE_CAMERA) {
        source = std::make_shared<CImageAcquisitionCamera>();
        mode = SYNC_MODE_REPLACE_WAITING;
    } else if (type == IMAGE_ACQUISITION_TYPE_FILE) {
        fileReader = std::make_shared<CImageAcquisitionFileReader>();
        source = fileReader;
        mode = SYNC_MODE_WAIT_FOR_WORKER;
    } else {
        VYR_ERROR(s_recorderLogger, "Unknown image acquisition type " << static_cast<int32_t>(type));
        return VYR3D_ERROR_GENERAL;
    }
    // The playback rate the client set stays with the next file source.
    if (const auto* reader = dynamic_cast<const CImageAcquisitionFileReader*>(current.get())) {
        m_playbackFrameRate = reader->GetPlaybackFrameRate();
    }
    current.reset();
    m_manager->SetSyncCaptureMode(mode);
    m_manager->Stop();
    m_manager->SetImageAcquisition(source);
    m_fileSource = type == IMAGE_ACQUISITION_TYPE_FILE;
    const VYR3D_ERROR_e result = source->Init();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_recorderLogger, "Error initializing image acquisition");
        return result;
    }
    if (fileReader && m_playbackFrameRate > 0) return fileReader->SetPlaybackFrameRate(m_playbackFrameRate);
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CRecorder::OnStartPlayback() {
    VYR_DEBUG(s_recorderLogger, "OnStartPlayback entered");
    if (m_manager == nullptr) {
        VYR_ERROR(s_recorderLogger, "pointer m_manager is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    VYR3D_ERROR_e result = m_manager->Start();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_recorderLogger, "Error starting Manager");
        return result;
    }
    result = m_manager->ResetEngine();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_recorderLogger, "Error resetting engine");
        return result;
    }
    VYR_DEBUG(s_recorderLogger, "OnStartPlayback exited");
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CRecorder::OnStopPlayback() {
    if (m_manager == nullptr) {
        VYR_ERROR(s_recorderLogger, "pointer m_manager is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    const VYR3D_ERROR_e result = m_manager->Stop();
    if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_recorderLogger, "Error stopping manager");
        return result;
    }
    return VYR3D_SUCCESS;
}

VYR3D_ERROR_e CRecorder::OnPausePlayback() {
    const VYR3D_ERROR_e result = VYR3D_SDK_SERVICE_Pause();
    if (result != VYR3D_SUCCESS) VYR_ERROR(s_recorderLogger, "Error pausing manager");
    return result;
}

VYR3D_ERROR_e CRecorder::OnResumePlayback() {
    const VYR3D_ERROR_e result = VYR3D_SDK_SERVICE_Resume();
    if (result != VYR3D_SUCCESS) VYR_ERROR(s_recorderLogger, "Error resuming manager");
    return result;
}

VYR3D_ERROR_e CRecorder::OnSetSourcePlaybackFile(const wchar_t* fileName) {
    if (m_manager == nullptr) {
        VYR_ERROR(s_recorderLogger, "pointer m_manager is null");
        return VYR3D_ERROR_NULL_ARGUMENT;
    }
    std::shared_ptr<IImageAcquisition> source = m_manager->GetImageAcquisition();
    if (source && source->GetImageAcquisitionType() == IMAGE_ACQUISITION_TYPE_FILE) {
        const VYR3D_ERROR_e result = VYR3D_SDK_SERVICE_SetSourceFileName(fileName);
        if (result != VYR3D_SUCCESS) VYR_ERROR(s_recorderLogger, "Error setting source name");
        return result;
    }
    VYR_ERROR(s_recorderLogger, "Cannot set source file " << Narrow(fileName)
                                                  << " because CImageAcquisitionFileReader is not running");
    return VYR3D_ERROR_GENERAL;
}

void CRecorder::OnClientLeft() {
    // The recording belongs to the service, not to the connection: it goes on, within its limits.
    if (!m_isRecording) return;
    const uint64_t cap = m_fileRecorder.GetFolderLimitBytes();
    const uint64_t keepFree = m_fileRecorder.GetKeepFreeBytes();
    std::string bound = " (the folder has no cap)";
    if (cap > 0) bound = " (the folder's cap of " + std::to_string(cap) + " bytes";
    if (keepFree > 0) {
        bound = (cap > 0 ? bound + ", " : std::string(" (")) + "until its file system has less than " +
                std::to_string(keepFree) + " bytes free";
    }
    if (cap > 0 || keepFree > 0) bound += ")";
    VYR_WARNING(s_recorderLogger, "The client left while recording to " << Narrow(m_fileRecorder.GetCurrentPath().c_str())
                                      << ": the recording goes on until it is stopped or reaches a limit" << bound);
}

VYR3D_ERROR_e CRecorder::OnRecordingStopped() {
    m_isRecording = false;
    if (!m_tcpServer.IsServing()) {
        VYR_WARNING(s_recorderLogger, "Limit was reached, recording was stopped; no client is connected to be told");
        return VYR3D_SUCCESS;
    }
    VYR_INFO(s_recorderLogger, "Limit was reached, recording was stopped");
    const VYR3D_ERROR_e result = m_tcpServer.SendRecordingStopped();
    if (result != VYR3D_SUCCESS) VYR_ERROR(s_recorderLogger, "Error sending recording stopped message to client");
    return result;
}

VYR3D_ERROR_e CRecorder::OnStartedRecordingToNewFile(const wchar_t* fileName) {
    VYR_INFO(s_recorderLogger, "Limit reached, new file is being recorded to: " << Narrow(fileName));
    const VYR3D_ERROR_e result = m_tcpServer.SendStartedRecordingToNewFile(fileName);
    if (result != VYR3D_SUCCESS && result != VYR3D_ERROR_NULL_ARGUMENT) {   // no client: nobody to tell
        VYR_ERROR(s_recorderLogger, "Error sending recording to new file message to client");
    }
    return result;
}

VYR3D_ERROR_e CRecorder::PlaybackCompleted() {
    VYR_DEBUG(s_recorderLogger, "Sending Playback Complete message to client");
    const VYR3D_ERROR_e result = m_tcpServer.SendPlaybackCompleted();
    if (result == VYR3D_ERROR_NULL_ARGUMENT) {
        VYR_INFO(s_recorderLogger, "Playback completed; no client is connected to be told");
    } else if (result != VYR3D_SUCCESS) {
        VYR_ERROR(s_recorderLogger, "Error sending playback complete message to client");
    }
    return result;
}
