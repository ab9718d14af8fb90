#pragma once
// Runs the second stage of each frame on one worker thread: Process hands the frame record to
// the worker, which runs the wrapped processor on it. At most one frame is queued or in work;
// the caller waits while the worker is busy, so no frame is dropped.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "framework/CProcessor.h"
#include "osutils/Vyr3dSync.h"

class VYR3D_SKELETON_API CThreadedProcessor : public CProcessor {
public:
    CThreadedProcessor();
    CThreadedProcessor(const CThreadedProcessor&) = delete;
    CThreadedProcessor& operator=(const CThreadedProcessor&) = delete;
    // Stops a worker that Terminate has not stopped.
    ~CThreadedProcessor() override;

    // The processor the worker runs on each frame; set before Init.
    void SetProcessorToHandleFrameData(std::shared_ptr<CProcessor> processor);

    // Creates the events and starts the worker; the processor may be set afterwards.
    EReturnCode Init() override;
    // Ends the worker and closes every handle.
    EReturnCode Terminate() override;
    EReturnCode Reset() override;
    // Waits until the worker is idle, then queues the current frame for it.
    EReturnCode Process() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;

    uint32_t WorkerProc();

protected:
    EReturnCode HandleNewFrameData();

private:
    static unsigned ThreadEntry(void* self);

    std::deque<std::shared_ptr<CFrameData>> m_frameDataQueue;
    Vyr3DHandle m_workerThread = nullptr;
    Vyr3DHandle m_eventDone = nullptr;            // manual reset: ends the worker
    Vyr3DHandle m_pendingFrames = nullptr;        // auto reset: a frame was queued
    Vyr3DHandle m_eventFrameProcessed = nullptr;  // auto reset, starts signalled: the worker is idle
    std::mutex m_queueLock;
    std::shared_ptr<CProcessor> m_processorToHandleFrameData;

    static ILoggerPointer s_logger;
};
