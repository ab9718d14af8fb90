#pragma once
// The core of the tracking manager service: owns the image source, a one-slot queue of
// captured images, the worker thread that hands each image to the engine, and the rings of
// the latest images, output images, warnings and metadata records. The client registry is
// left to the concrete manager (CMultiClientManager).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "acquisition/IImageAcquisition.h"
#include "manager/CCpuUsageController.h"
#include "manager/CCyclicBuffer.h"
#include "manager/CCyclicBufferReader.h"
#include "manager/CCyclicBufferWriter.h"
#include "manager/CFrameRateMeter.h"
#include "manager/CLockListener.h"
#include "manager/IEngineWrapper.h"
#include "manager/IManagerController.h"
#include "manager/IRecorder.h"
#include "manager/PowerEvents.h"
#include "osutils/CPerformanceLogger.h"
#include "osutils/Vyr3dSync.h"

// The metadata callback of the core: record, size, image (or null), image format, user data.
using UnmanagedCallback = VYR3D_ERROR_e (*)(void* metadata, int32_t size, void* image, SImageInfo* imageInfo,
                                            void* userData);
using ManagedCallback = VYR3D_ERROR_e (*)(int32_t value);
using ClientCompletionCallback = VYR3D_ERROR_e (*)(SPlaybackCompletionParams* params);

// Waits and pauses of the frame road; tests shorten them.
struct SManagerTimings {
    uint32_t workerTimeoutMs = 100000;     // the worker restarts a silent source after this
    uint32_t closeWaitReportMs = 10000;    // Close reports a worker still running after this
    std::function<void(uint32_t)> sleep;   // restart, unlock and completion pauses
    std::shared_ptr<ISystemHelper> clock;   // the engine frame rate's and CPU control's clock
};

class VYR3D_MANAGER_API CVyr3dManager : public ILockNotify, public IManagerController, public IWmiListener {
public:
    static constexpr int32_t kImageSlots = 10;
    static constexpr int32_t kOutputImageSlots = 2;
    static constexpr int32_t kOutputImageSize = 307200;
    static constexpr int32_t kMetadataSlots = 10;
    static constexpr int32_t kMetadataSize = 4096;
    static constexpr int32_t kWarningsSlots = 10;
    static constexpr int32_t kScratchPairs = 4;
    static constexpr uint32_t kFourCCBGR3 = 0x33524742;   // 'B' 'G' 'R' '3'

    CVyr3dManager(std::shared_ptr<IImageAcquisition> imageAcquisition, IEngineWrapper* engine);
    ~CVyr3dManager() override;
    CVyr3dManager(const CVyr3dManager&) = delete;
    CVyr3dManager& operator=(const CVyr3dManager&) = delete;

    // Client registry, supplied by the concrete manager.
    virtual VYR3D_ERROR_e Init(uint32_t accessValue, VYR3D_RANGE_e range, SImageInfo* imageInfo) = 0;
    virtual VYR3D_ERROR_e RegisterUnmanaged(UnmanagedCallback callback, void* userData, int32_t* clientId) = 0;
    virtual VYR3D_ERROR_e RegisterManaged(ManagedCallback callback, int32_t* clientId) = 0;
    virtual VYR3D_ERROR_e UnRegister(int32_t clientId) = 0;
    virtual VYR3D_ERROR_e EnableGestures(int32_t clientId, int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) = 0;
    virtual VYR3D_ERROR_e AddGestures(int32_t clientId, int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) = 0;
    virtual VYR3D_ERROR_e RemoveGestures(int32_t clientId, int32_t count, const tagVYR3D_MD_GESTURE_e* kinds) = 0;
    virtual VYR3D_ERROR_e GetMetadata(int32_t clientId, uint8_t* buffer, int32_t* remaining) = 0;
    virtual VYR3D_ERROR_e GetLastMetadata(int32_t clientId, uint8_t* buffer) = 0;

    virtual VYR3D_ERROR_e InitUnmanaged(uint32_t accessValue, VYR3D_RANGE_e range, UnmanagedCallback callback,
                                        bool sendImage, void* userData, SImageInfo* imageInfo);
    virtual VYR3D_ERROR_e GetCameraResolution(int32_t* width, int32_t* height);
    virtual VYR3D_ERROR_e Close();
    virtual VYR3D_ERROR_e GetVersion(char* buffer, int32_t length);
    virtual VYR3D_ERROR_e GetAnalyzedResolution(int32_t* width, int32_t* height);
    virtual VYR3D_ERROR_e SetParams(const char** names, const char** values, int32_t count);
    virtual VYR3D_ERROR_e GetLatestWarnings(VYR3D_WARNING_e* warnings, int32_t* count);
    virtual VYR3D_ERROR_e GetLastImageEx(uint8_t* image, uint32_t* frameId, uint32_t* timestamp);
    virtual VYR3D_ERROR_e GetImageById(uint32_t frameId, uint8_t* image);
    virtual VYR3D_ERROR_e GetImageAddressById(uint32_t frameId, uint8_t** image);
    virtual VYR3D_ERROR_e GetLastImageAddress(uint8_t** image);
    virtual VYR3D_ERROR_e GetLastOutputImage(uint8_t* outputImage);
    virtual VYR3D_ERROR_e GetLastOutputImageAddress(uint8_t** outputImage);
    virtual VYR3D_ERROR_e GetImageInfo(int32_t* imageSize, int32_t* width, int32_t* height, int32_t* format,
                                       int32_t* bitsPerPixel);

    // IManagerController
    VYR3D_ERROR_e Start() override;
    VYR3D_ERROR_e Stop() override;
    // A stop for a session lock marks a running manager for the unlock to start again.
    VYR3D_ERROR_e StopManager(bool forLock);
    VYR3D_ERROR_e ResetEngine() override;
    void SetImageAcquisition(std::shared_ptr<IImageAcquisition> imageAcquisition) override;
    std::shared_ptr<IImageAcquisition> GetImageAcquisition() override;
    void SetSyncCaptureMode(ESyncMode mode) override;

    // Session lock and power events.
    void OnLock() override;
    void OnUnLock() override;
    void OnSuspend() override;
    void OnResume() override;

    VYR3D_ERROR_e SetClientCompletionCallback(ClientCompletionCallback callback);
    static VYR3D_ERROR_e InternalCompletionCallBack(SPlaybackCompletionParams* params);
    VYR3D_ERROR_e CallManagedProc(int32_t value);

    // The engine's result callback, with the manager as its context.
    static VYR3D_ERROR_e OnFrameProcessedTrampoline(uint8_t* metadata, int32_t metadataSize, int32_t skeletonCount,
                                                    uint8_t* outputImage, SEngineWarnings* warnings, void* context);
    VYR3D_ERROR_e OnFrameProcessed(uint8_t* metadata, int32_t metadataSize, int32_t skeletonCount,
                                   uint8_t* outputImage, SEngineWarnings* warnings);

    // The source's image callback, with the manager as user data.
    static int32_t ImageAcquisitionCallBack(SImageHeader* imageHeader, void* userData);
    unsigned WorkerProc();

    static CVyr3dManager* GetInstance() { return s_instance; }
    static void DeleteInstance();
    static void SetLoggerConfigurationFileName(const std::string& fileName);
    static std::string GetLoggerConfigurationFileName();
    // Applies to managers constructed afterwards.
    static void SetTimings(const SManagerTimings& timings);

    bool IsStarted() const { return m_started.load(); }
    bool IsStopped() const { return !m_started.load(); }
    bool IsInitialized() const { return m_initialized.load(); }
    ESyncMode GetSyncCaptureMode() const { return m_syncCapture.load(); }
    bool IsRecordingEnabled() const { return m_enableRecording; }
    CDualModeCpuUsageController& GetCpuUsageController() { return m_cpuUsageController; }
    // Takes ownership of the recording controller; closed by Close, destroyed by the
    // concrete manager's Close.
    void SetRecorder(IRecorder* recorder);

protected:
    virtual VYR3D_ERROR_e EnableGestures() = 0;
    virtual SImageHeader* GetFreeImageHeader();
    virtual uint8_t* GetFreeOutputImage();
    virtual void GetFreeWarnings(SEngineWarnings*& warnings);
    virtual void OnCapturedImage(SImageHeader* imageHeader);
    virtual VYR3D_ERROR_e OnNewMetadata(uint8_t* metadata, int32_t size, uint8_t* image);
    virtual VYR3D_ERROR_e HandleNewImage(SImageHeader* imageHeader);
    virtual VYR3D_ERROR_e ReadNextImage();
    virtual VYR3D_ERROR_e HandleCompletion(SPlaybackCompletionParams* params);
    virtual VYR3D_ERROR_e HandleStartCameraAsynFunc();
    static unsigned StartCameraAsyncFunc(void* manager);

    bool IsNewImage(SImageHeader* imageHeader);
    // Whether the duplicate IsNewImage found last is one whose warnings are written: the 1st,
    // 10th, 100th and every 1000th of a run of the source.
    bool LogThisDuplicate() const { return m_logDuplicate; }
    VYR3D_ERROR_e InsertImageToQueue(SImageHeader* imageHeader, bool& inserted);
    VYR3D_ERROR_e RemoveImageFromQueue(SImageHeader*& imageHeader);
    VYR3D_ERROR_e ProcessNewImage(SImageHeader* imageHeader);
    void CheckForWarnings(uint8_t* metadata, SEngineWarnings* warnings);
    VYR3D_ERROR_e PublishMetadata(void* metadata, int32_t size, uint8_t* image);
    void AnalyzeMetadata(void* metadata);
    void OnTrackingStarted();
    void OnTrackingEnded();
    VYR3D_ERROR_e AdvanceOutputImage();
    VYR3D_ERROR_e AdvanceWarnings();
    int32_t InitializeParameters();

    static CVyr3dManager* s_instance;

    IEngineWrapper* m_engine;
    CCyclicBuffer m_metadataBuffer;
    CCyclicBufferWriter m_metadataWriter;
    IRecorder* m_recorder = nullptr;
    SImageInfo m_imageInfo;

private:
    struct SReopenRequest;

    static unsigned WorkerThreadProc(void* manager);
    static VYR3D_ERROR_e AddWarning(SEngineWarnings* warnings, VYR3D_WARNING_e code);
    void RestartSource(const char* prefix);
    // The worker's start after an unlock, unless a start, stop or lock came after the unlock.
    void StartAfterUnlock();
    // Stops a started manager whose playback ended while a start, stop or power event held the lock.
    void StopEndedPlayback(const char* during);
    // A playback that ended while a power event held the lock: its stop is left to the worker,
    // since a stop on the power events' thread would end that thread's own watch.
    void HandEndedPlaybackToWorker(const char* during);
    // The worker's stop of such a playback, unless a start or stop came after the hand-over.
    void StopHandedOverPlayback();
    void ReopenEngine(SReopenRequest& request);
    void RunDetachedReopen(SReopenRequest* request);
    SImageHeader* FindImage(uint32_t frameId);
    void ReleaseScratchPairs();
    // The images ring slot a header stands at, or -1.
    int32_t SlotOf(const SImageHeader* header);
    // An image handed to the engine is pinned until its result is published (or the engine
    // drops it); a request held back for its slot goes out once the pin is released.
    void PinSlot(const SImageHeader* header);
    void ReleaseSlot(int32_t slot);
    // The source's requests form one chain, from a start of the source (the manager's start,
    // a resume, a restart) to its next stop. A delivery or a released pin continues a running
    // chain only: a source being stopped is asked for nothing, and a start makes one chain.
    VYR3D_ERROR_e StartRequestChain();
    void EndRequestChain();
    VYR3D_ERROR_e RequestImage(bool startsChain, SImageHeader* again);
    void Sleep(uint32_t ms) const { m_timings.sleep(ms); }
    // Stops the manager for a playback completion without waiting for a start or stop under
    // way, which may be joining the playback thread; `stopped` is false when one was under way.
    VYR3D_ERROR_e StopForCompletion(bool* stopped);

    Vyr3DHandle m_workerThread = nullptr;
    std::shared_ptr<IImageAcquisition> m_imageAcquisition;
    std::list<SImageHeader*> m_imageQueue;
    std::mutex m_queueLock;
    std::recursive_mutex m_startStopLock;
    // Whether a start or stop holds m_startStopLock and whether a playback completion left its
    // stop to it (EStartStop in ManagerInternals.h).
    std::atomic<int> m_startStop{0};
    CDualModeCpuUsageController m_cpuUsageController;
    CFrameRateMeter m_cameraFrameRate;
    std::mutex m_cameraFrameRateLock;   // fed on the delivery thread, read on the result thread
    SEngineWarnings m_engineWarnings[kScratchPairs];
    ManagedCallback m_managedCallback = nullptr;
    UnmanagedCallback m_unmanagedCallback = nullptr;
    std::atomic<SImageHeader*> m_lastImageHeader{nullptr};
    bool m_sendImage = false;
    void* m_userData = nullptr;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_lockStopped{false};   // a session lock stopped the running manager
    std::atomic<uint64_t> m_startStopCount{0};   // starts and stops so far
    std::atomic<uint64_t> m_unlockedAt{0};       // that count at the last unlock
    std::atomic<uint64_t> m_endedAt{0};          // that count when a playback end was handed over
    std::atomic<const char*> m_endedDuring{""};  // what held the lock then
    // Duplicates found since the start, on the thread that delivers images.
    std::atomic<uint32_t> m_duplicates{0};
    bool m_logDuplicate = false;
    std::atomic<bool> m_initialized{false};
    std::atomic<ESyncMode> m_syncCapture{SYNC_MODE_REPLACE_WAITING};
    bool m_enableRecording = false;
    Vyr3DHandle m_doneEvent = nullptr;
    Vyr3DHandle m_pendingCaptureImages = nullptr;
    Vyr3DHandle m_readErrorEvent = nullptr;
    Vyr3DHandle m_startIgnoreTimeoutEvent = nullptr;
    Vyr3DHandle m_stopIgnoreTimeoutEvent = nullptr;
    Vyr3DHandle m_processingEvent = nullptr;
    Vyr3DHandle m_resetEngineEvent = nullptr;
    Vyr3DHandle m_unlockEvent = nullptr;
    Vyr3DHandle m_reopenEngineEvent = nullptr;
    Vyr3DHandle m_endedPlaybackEvent = nullptr;
    alignas(4) uint8_t m_previewMetadata[kMetadataSize];
    alignas(4) uint8_t m_engineMetadata[kScratchPairs][kMetadataSize];
    CCyclicBuffer m_imagesBuffer;
    CCyclicBufferWriter m_imagesWriter;
    CCyclicBufferReader m_imagesReader;
    CCyclicBuffer m_outputImagesBuffer;
    CCyclicBufferWriter m_outputImagesWriter;
    CCyclicBufferReader m_outputImagesReader;
    CCyclicBuffer m_warningsBuffer;
    CCyclicBufferWriter m_warningsWriter;
    CCyclicBufferReader m_warningsReader;
    ClientCompletionCallback m_clientCompletionCallback = nullptr;
    std::atomic<uint32_t> m_accessValue{0};
    int32_t m_minEngineFrameRate = 0;
    int32_t m_minCameraFrameRate = 0;
    int32_t m_frameRateInterval = 0;
    CPerformanceLogger m_performanceLogger;
    SManagerTimings m_timings;
    std::mutex m_powerLock;
    CLockListener m_lockListener;
    std::shared_ptr<WMI_Container> m_wmi;

    // Scratch pairs handed to the engine and not yet reported back, with the images ring slot
    // of each one's image (or -1).
    std::mutex m_scratchLock;
    std::condition_variable m_scratchFree;
    bool m_scratchBusy[kScratchPairs] = {};
    int32_t m_scratchSlot[kScratchPairs] = {-1, -1, -1, -1};
    bool m_closing = false;

    // The images ring slots the source is not given: pinned ones (images with the engine or
    // whose result is going out), and the one a request is filling, which no reader looks at.
    std::mutex m_slotsLock;
    int32_t m_slotPins[kImageSlots] = {};
    int32_t m_fillingSlot = -1;
    bool m_requestChain = false;   // the source runs and may be asked for images
    bool m_readHeldBack = false;   // the next request waits for its slot's pin to go
    bool m_heldBackSinceCheck = false;   // a request waited since the last rate check
    // Held while a request is decided and sent, so that a stop of the source waits for it
    // (recursive: a source may deliver inside its ReadASample).
    std::recursive_mutex m_requestLock;

    // A reopen of the engine that SetParams hands to the worker.
    std::mutex m_reopenLock;
    SReopenRequest* m_reopenRequest = nullptr;
    SReopenRequest* m_detachedReopen = nullptr;   // owned

    static ILoggerPointer s_logger;
    static std::string s_loggerConfigurationFilename;
};
