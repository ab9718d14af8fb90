#pragma once
// Owns the four streams, the frame history that gathers the parts of one frame id, and the
// connection to the tracking service.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "CFrame.h"
#include "CMetadataHandler.h"
#include "CStream.h"
#include "IFrameHandler.h"
#include "IOldApiMediator.h"
#include "KavoraSync.h"
#include "Vyr3dLogger/ILoggerPointer.h"

class CKavoraGenerator : public IFrameHandler<_SRawImageFrame>,
                         public IFrameHandler<_SSkeletonFrame>,
                         public IFrameHandler<_SWarningsFrame>,
                         public IFrameHandler<_SGesturesFrame> {
public:
    // Frame ids kept in the history at most; the oldest go first. A started stream that
    // never delivers would otherwise let it grow with every capture.
    static constexpr size_t kMaxHistoryEntries = 64;

    CKavoraGenerator();
    // Talks to the service through `mediator` instead of the service's C interface.
    explicit CKavoraGenerator(std::unique_ptr<IOldApiMediator> mediator);
    virtual ~CKavoraGenerator();
    CKavoraGenerator(const CKavoraGenerator&) = delete;
    CKavoraGenerator& operator=(const CKavoraGenerator&) = delete;

    _EKvStatus Initialize(const _SImageDescriptor* imageDescriptor, unsigned long streamFlags, void* environment);
    void Shutdown();
    _EKvStatus StartStreams(unsigned long streamFlags);
    _EKvStatus StopStreams(unsigned long streamFlags);
    _EKvStatus SetStreamParam(unsigned long streamFlags, const wchar_t* paramName, const wchar_t* paramValue);
    _EKvStatus WaitForAndLockAnyFrame(unsigned long streamFlags, unsigned long timeout,
                                      unsigned long* outputStreamFlags, CFrame* outputFrame);
    _EKvStatus WaitForAndLockAllFrames(unsigned long streamFlags, unsigned long timeout, CFrame* outputFrame);
    _EKvStatus GetCurrentFrame(unsigned long streamFlags, CFrame* outputFrame);
    _EKvStatus SetGesturesFile(const char* gesturesFileName);

    _EKvStatus HandleFrame(RawImageFramePtr frame) override;
    _EKvStatus HandleFrame(SkeletonFramePtr frame) override;
    _EKvStatus HandleFrame(WarningsFramePtr frame) override;
    _EKvStatus HandleFrame(GesturesFramePtr frame) override;

    CMetadataHandler& MetadataHandler() { return m_metadataHandler; }
    // Frame ids in the history, lowest first.
    std::vector<uint32_t> HistoryIds();
    CFrame MatchedFrame();

    static bool ThereIsOnlyOneStream(unsigned long streamFlags);

protected:
    _EKvStatus SetFrameByFlags(CFrame* frame, unsigned long streamFlags);
    _EKvStatus UpdateFrameIdToFrameMap(const CFrame& frame);
    _EKvStatus EraseHistoryUntilMatch(uint32_t frameId);
    _EKvStatus AreStreamsInitialized(unsigned long streamFlags);

private:
    template <typename T>
    _EKvStatus Deliver(std::shared_ptr<T> frame, CStream<T>& stream, const char* nullName, const char* handling,
                       const char* storeFailure);
    bool CheckMask(unsigned long streamFlags);
    // Waits on `events` (the stopped event last) until one of the first count-1 is set, or the
    // stopped event finds `stillRunning` false. Returns the status and the index it woke on.
    _EKvStatus WaitRestarting(const kavora::EventHandle* events, uint32_t count, unsigned long streamFlags,
                              unsigned long timeout, bool (CKavoraGenerator::*stillRunning)(unsigned long),
                              const char* stoppedMessage, uint32_t* index);
    bool AnyRequestedStarted(unsigned long streamFlags);
    bool AllRequestedStarted(unsigned long streamFlags);

    std::unique_ptr<IOldApiMediator> m_oldApiMediator;
    std::atomic<bool> m_initialized{false};
    CMetadataHandler m_metadataHandler;
    CStream<_SSkeletonFrame> m_skeletonStream;
    CStream<_SRawImageFrame> m_rawImageStream;
    CStream<_SWarningsFrame> m_warningsStream;
    CStream<_SGesturesFrame> m_gesturesStream;
    std::map<uint32_t, CFrame> m_frameIdToFrameMap;
    kavora::EventHandle m_frameMatchFound = nullptr;
    kavora::EventHandle m_streamsStoppedEvent = nullptr;
    CFrame m_matchedFrame;
    int32_t m_waitingContexts = 0;
    std::mutex m_matchedFrameLock;
    std::mutex m_frameIdToFrameMapLock;

    static ILoggerPointer s_logger;
};
