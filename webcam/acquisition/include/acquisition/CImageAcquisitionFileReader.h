#pragma once
// Plays a recorded video file as an image source, on a worker thread of its own: one frame
// per ReadASample, on demand or paced to a fixed rate, optionally skipping frames. Time
// stamps come from the millisecond time code in each frame's first four bytes.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "acquisition/CImageAcquisitionBase.h"
#include "acquisition/CReaderThread.h"
#include "acquisition/CWMFReader.h"
#include "acquisition/IImageAcquisitionFileReader.h"
#include "platform/os/Clock.h"
#include "platform/os/Event.h"
#include "platform/os/Thread.h"

class CPerformanceLogger;

class VYR3D_ACQUISITION_API CImageAcquisitionFileReader : public CImageAcquisitionBase,
                                                          public IImageAcquisitionFileReader {
public:
    static constexpr size_t kMaxFileName = 260;   // characters, terminator included
    static constexpr int kMaxPlaybackFrameRate = 10000000;   // one frame per 100 ns unit
    static constexpr uint32_t kDefaultOpenLimitMs = 5000;

    // The time source of paced playback: a millisecond tick count and a sleep.
    struct PlaybackClock {
        std::function<uint64_t()> now = [] { return os::TickCount64(); };
        std::function<void(uint32_t)> sleep = [](uint32_t ms) { os::SleepMs(ms); };
    };

    CImageAcquisitionFileReader();
    ~CImageAcquisitionFileReader() override;

    VYR3D_ERROR_e Init() override;
    VYR3D_ERROR_e Close() override;
    VYR3D_ERROR_e Start() override;
    VYR3D_ERROR_e Stop() override;
    VYR3D_ERROR_e ReadASample(SImageHeader* imageHeader) override;
    int GetHeight() override;
    int GetWidth() override;
    int GetBitsPerPixel() override;
    int GetImageSize() override;
    uint32_t GetFourCC() override;

    VYR3D_ERROR_e SetSourceFileName(const char* fileName) override;
    VYR3D_ERROR_e SetSourceFileName(const wchar_t* fileName) override;
    VYR3D_ERROR_e SetPlaybackFrameRate(int framesPerSecond) override;
    // The paced rate a caller set; 0 when playback is not paced.
    int GetPlaybackFrameRate() const { return m_useFixedFrameRate ? static_cast<int>(m_playbackFrameRate) : 0; }
    VYR3D_ERROR_e SetPlaybackFrameSkip(int skipFactor) override;

    VYR3D_ERROR_e Pause();
    VYR3D_ERROR_e Resume();
    // Takes ownership; call after Init, which puts a new reader in place.
    void SetWMFReader(CWMFReader* reader);
    // Call before Start.
    void SetPlaybackClock(PlaybackClock clock);
    // Called on the playback thread once a read found the end of the file, before the run is
    // ended and its completion called; `stopping` tells whether a stop has ended the run
    // meanwhile. Call before Start.
    using EndOfFileHook = std::function<void(const std::function<bool()>& stopping)>;
    void SetEndOfFileHook(EndOfFileHook hook) { m_endOfFileHook = std::move(hook); }
    // How long a start waits for the file to open (a stalled folder never answers).
    void SetOpenLimitMs(uint32_t limitMs) { m_openLimitMs = limitMs; }

private:
    // What one read request did: status is negative on a failed read (or the completion
    // callback's result after one), result is 0 or 1.
    struct Request {
        int32_t status = 0;
        int32_t result = 0;
    };

    unsigned WorkerThread();
    int32_t ReadSamples();
    // One client request: read, choose, copy and hand over. Non-zero ends the read loop.
    int32_t ReadASampleAndCallback();
    Request ReadFrames(video::SamplePtr* sample, uint32_t* flags);
    Request ReadAtOwnPace(video::SamplePtr* sample, uint32_t* flags);
    Request ReadPaced(video::SamplePtr* sample, uint32_t* flags);
    // Reads until the current frame reaches `target`; true when it read at least once. With
    // `keepOwed` it stops early rather than read past an owed frame.
    bool CatchUp(int64_t target, video::SamplePtr* sample, uint32_t* flags, Request* request, bool keepOwed);
    // The older of the two frames read last is not yet handed over, the recording there no faster
    // than the pace, and it is at most an interval behind `target`: it comes before any newer one.
    bool PreviousFrameOwed(int64_t target, int64_t interval) const;
    void CallCompletion(int32_t status, Request* request);
    void EndOfFile(Request* request);
    Request EndPaced(video::SamplePtr* sample, uint32_t* flags, Request request, int64_t interval);
    // The tick (ms) at which the replay reaches `target` (100 ns from its start).
    int64_t DueTick(int64_t target) const;
    void CopyToClient(const SImageHeader* frame);
    // Hands the chosen frame to the client.
    void OnReadSample(const SImageHeader* frame, const video::SamplePtr& sample, uint32_t flags);
    VYR3D_ERROR_e OnReceivedNewImage(SImageHeader* client, const video::SamplePtr& sample, uint32_t flags,
                                     int64_t* duration);
    bool IsDone() const { return m_eventDone != nullptr && m_eventDone->IsSet(); }
    void SetDone() {
        if (m_eventDone != nullptr) m_eventDone->Set();
    }
    // Joins an ended (or ending) worker and frees what its run held.
    void ReleaseRun();
    void FreePixelBuffers();
    // A new platform reader, with a thread of its own for its blocking calls.
    void ReplaceReader(std::shared_ptr<CWMFReader> reader);
    // Opens the source file on the reader's thread, within the open limit.
    video::Result OpenSource();

    std::shared_ptr<CWMFReader> m_wmfReader;
    std::unique_ptr<CReaderThread> m_readerThread;
    uint32_t m_openLimitMs = kDefaultOpenLimitMs;
    std::unique_ptr<os::Thread> m_hThread;
    uint32_t m_threadId;
    std::unique_ptr<os::Event> m_eventDone;
    std::unique_ptr<os::Event> m_eventResume;
    std::unique_ptr<os::Event> m_eventReadSample;
    wchar_t m_sourceFileName[kMaxFileName];
    bool m_useFixedFrameRate;
    bool m_firstFrame;
    bool m_endOfFile;
    int64_t m_playbackFrameRate;
    int64_t m_firstTimeCode;
    int64_t m_nextFrameTime;
    int64_t m_playbackStartTick;   // the tick of the replay's time 0; a late start moves it on
    int64_t m_nextFrameTick;
    int32_t m_frameSkip;
    SImageHeader* m_frames[2];
    SImageHeader* m_currentFrame;
    SImageHeader* m_previousFrame;
    const SImageHeader* m_heldFrame = nullptr;   // the frame the current request hands over
    // Paced playback: the time stamp of the last frame handed over, and the sample read last
    // (a frame read earlier can be the one handed over by a later request).
    int64_t m_lastDeliveredTime = -1;
    video::SamplePtr m_lastSample;
    // The steps (100 ns) into the frame read last and into the one before it (0: none yet). A
    // long step right after one the playback rate keeps up with is a pause in the file (a gap in
    // its time words), not a rate the file cannot give.
    int64_t m_lastFrameStep = 0;
    int64_t m_stepBeforeLast = 0;
    // Paced: the end of the file met while catching up, with the last frame read not yet handed
    // over; it is handed over first, and the end's steps are taken at the next request.
    bool m_holdEndOfFile = false;
    bool m_endOfFilePending = false;
    // Frames whose time word does not advance (a video not recorded here) are timed by their
    // presentation times; decided on the second frame read of a run.
    int64_t m_firstSampleTime = 0;
    bool m_timeWordChecked = false;
    bool m_presentationTimes = false;
    CPerformanceLogger* m_performanceLogger;
    PlaybackClock m_clock;
    EndOfFileHook m_endOfFileHook;

    static ILoggerPointer s_logger;
};
