#pragma once
// The manager's recording and playback controller, driven by the recording tool over TCP:
// records the images that reach the manager into AVI files, switches and steers the image
// source, and reports frame rate, lost frames and limits back to the tool.
#include <atomic>
#include <cstdint>

#include "manager/CFileRecorder.h"
#include "manager/CImagesQueue.h"
#include "manager/CRecorderClient.h"
#include "manager/CTcpServer.h"
#include "manager/IRecorder.h"
#include "osutils/CFrameRateCalculator.h"

class VYR3D_MANAGER_API CRecorder : public ITcpConnectionListener,
                                    public IRecorderClientListener,
                                    public IFileRecorderListener,
                                    public IRecorder {
public:
    static constexpr uint32_t kFrameRateIntervalMs = 500;
    static constexpr int32_t kFrameRateEvery = 20;

    CRecorder();
    ~CRecorder() override;
    CRecorder(const CRecorder&) = delete;
    CRecorder& operator=(const CRecorder&) = delete;

    // IRecorder
    VYR3D_ERROR_e Init(IManagerController* manager) override;
    VYR3D_ERROR_e Close() override;
    VYR3D_ERROR_e StopTakingCommands() override { return m_tcpServer.StopServer(); }
    VYR3D_ERROR_e PlaybackCompleted() override;

    // ITcpConnectionListener
    VYR3D_ERROR_e OnStartRecording(const wchar_t* fileName, ERecorderSource source, SRecordingLimits limits) override;
    VYR3D_ERROR_e OnStopRecording() override;
    VYR3D_ERROR_e OnStartPlayback() override;
    VYR3D_ERROR_e OnStopPlayback() override;
    VYR3D_ERROR_e OnSetSourcePlaybackFile(const wchar_t* fileName) override;
    void SetRecordingBackEnabled(bool enabled) override { m_recordingBackEnabled = enabled; }
    VYR3D_ERROR_e OnPausePlayback() override;
    VYR3D_ERROR_e OnResumePlayback() override;
    VYR3D_ERROR_e OnSetImageAcquisitionSource(EImageAcquisitionType type) override;
    void OnClientLeft() override;

    // IRecorderClientListener
    VYR3D_ERROR_e OnImageReceived(SImageHeader* receivedImage) override;

    // IFileRecorderListener
    VYR3D_ERROR_e OnRecordingStopped() override;
    VYR3D_ERROR_e OnStartedRecordingToNewFile(const wchar_t* fileName) override;

    bool IsRecording() const { return m_isRecording.load(); }
    bool HasRecordingError() const { return m_recordingError.load(); }
    uint16_t GetServerPort() const { return m_tcpServer.GetPort(); }
    uint32_t GetQueuedImages() const { return m_imagesQueue.GetSize(); }

protected:
    VYR3D_ERROR_e InitRecordingOnLaunch();
    VYR3D_ERROR_e RegisterGestures(ERecorderSource source);
    VYR3D_ERROR_e CalculateAndSendFrameRate(const RecordedImage& image);

    // The copy that goes to the file: upside down, each pixel's bytes reversed, the time word kept.
    static void PrepareRecordedPixels(uint8_t* pixels, int32_t width, int32_t height);
    // Allocates the pixels of a recorded image; null when there is no memory. Tests replace it.
    virtual uint8_t* AllocatePixels(size_t bytes);

private:
    static constexpr int64_t kDefaultTimeWordStepMs = 33;
    // The longest pause a recording keeps (a long sleep or lock is shortened to it): its replay
    // hands the frame before over again meanwhile, well within the worker's silence time-out.
    static constexpr int64_t kLongestPauseMs = 5000;
    static constexpr int64_t kLongestFrameStepMs = 1000;

    void StopStartedServices();
    // The time word a recorded image carries: never below the one recorded before it.
    uint32_t AdvancingTimeWord(uint32_t word);

    CRecorderClient m_client;
    CFileRecorder m_fileRecorder;
    CTcpServer m_tcpServer;
    int32_t m_recordingQueueSize = 0;
    std::atomic<bool> m_recordingError{false};
    std::atomic<bool> m_recordingBackEnabled{false};
    std::atomic<bool> m_isRecording{false};
    std::atomic<bool> m_fileSource{false};   // the manager plays a file
    int32_t m_clientId = 0;
    bool m_registered = false;
    std::atomic<int32_t> m_recordedFrameCount{0};
    int32_t m_previousFrameId = -1;
    int32_t m_lastFrameId = -1;
    CImagesQueue m_imagesQueue;
    CFrameRateCalculator m_frameRateCalculator;
    IManagerController* m_manager = nullptr;
    int32_t m_playbackFrameRate = 0;   // of the last file source replaced; 0: unpaced
    // Time words of the recording, on the thread that hands images over; a start begins anew.
    std::atomic<bool> m_newTimeLine{true};
    int64_t m_lastTimeWord = -1;
    int64_t m_timeWordOffset = 0;
    int64_t m_timeWordStep = 0;
    int64_t m_lastWordStep = 0;   // the step to the last word, whatever it was
};
