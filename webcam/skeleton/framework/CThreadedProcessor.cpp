/*
 * Moves the work on a frame from the calling thread to one worker thread, using three events and a
 * queue under a mutex. Process waits for the idle event, queues the frame and signals
 * m_pendingFrames; WorkerProc wakes, HandleNewFrameData takes the frame, runs the wrapped
 * processor and signals idle again. Init has to create the events before it starts the thread, and
 * Terminate has to see the thread end before it closes them. A non-null m_eventDone is the sign,
 * used throughout, that there is something to stop.
 */
#include "framework/CThreadedProcessor.h"

#include <cerrno>
#include <utility>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "infra/TimeMeas.h"

ILoggerPointer CThreadedProcessor::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.ThreadedProcessor");

namespace {

// Limit of the first wait for the worker to end, 10 seconds. Passing it only logs an error,
// because Terminate then waits without a limit.
constexpr uint32_t kJoinTimeoutMs = 10000;

} // namespace

CThreadedProcessor::CThreadedProcessor() : CProcessor("ThreadedProcessor")
{
    VYR_INFO(s_logger, "Constructor completed successfully");
}

CThreadedProcessor::~CThreadedProcessor()
{
    // The handle is tested and not m_initialized, so an Init that failed after creating this event
    // is cleaned up as well. It has to happen before the members below are released, since the
    // worker may still be using them.
    if (m_eventDone != nullptr) {
        Terminate();
    }
    VYR_INFO(s_logger, "Destructor completed successfully");
    m_processorToHandleFrameData.reset();
    m_frameDataQueue.clear();
}

void CThreadedProcessor::SetProcessorToHandleFrameData(std::shared_ptr<CProcessor> processor)
{
    m_processorToHandleFrameData = std::move(processor);
}

// The thread starter takes a plain function and one pointer; Init passes this as that pointer, and
// the cast here recovers the object.
unsigned CThreadedProcessor::ThreadEntry(void* self)
{
    static_cast<CThreadedProcessor*>(self)->WorkerProc();
    return 0;
}

EReturnCode CThreadedProcessor::Init()
{
    VYR_DEBUG(s_logger, "Initializing");
    if (m_initialized) {
        VYR_WARNING(s_logger, "CThreadedProcessor already initialized");
        return RC_ALREADY_INITIALIZED;
    }
    // The wrapped processor may be set after Init (the registry starts every processor first);
    // Process refuses frames until it is.
    m_eventDone = Vyr3DSyncCreateEvent(nullptr, true, false, nullptr);
    if (m_eventDone == nullptr) {
        VYR_ERROR(s_logger, "pointer m_eventDone is null. Error creating done event");
        return RC_MISSING_OBJECT;
    }
    // Auto reset: one signal wakes the worker once. That is enough because the idle event admits
    // only one frame at a time.
    m_pendingFrames = Vyr3DSyncCreateEvent(nullptr, false, false, nullptr);
    if (m_pendingFrames == nullptr) {
        VYR_ERROR(s_logger, "pointer m_pendingFrames is null. Error creating pending frames semaphore");
        return RC_MISSING_OBJECT;
    }
    // Starts signalled, so the first Process gets through although no frame has been finished yet.
    m_eventFrameProcessed = Vyr3DSyncCreateEvent(nullptr, false, true, nullptr);
    if (m_eventFrameProcessed == nullptr) {
        VYR_ERROR(s_logger, "pointer m_eventFrameProcessed is null. Error creating processing event");
        return RC_MISSING_OBJECT;
    }
    // Started after all three events exist, because WorkerProc copies their handles as soon as it
    // runs.
    m_workerThread = Vyr3DSyncBeginThread(&CThreadedProcessor::ThreadEntry, this);
    if (m_workerThread == nullptr) {
        VYR_ERROR(s_logger, "pointer m_workerThread is null. Error creating worker thread");
        return RC_MISSING_OBJECT;
    }
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK && rc != RC_ALREADY_INITIALIZED) {
        VYR_ERROR(s_logger, "Error initializing thread processor");
        return rc;
    }
    VYR_INFO(s_logger, "Initialized successfully");
    return RC_OK;
}

EReturnCode CThreadedProcessor::Reset()
{
    return RC_OK;
}

EReturnCode CThreadedProcessor::GetInput()
{
    return RC_OK;
}

EReturnCode CThreadedProcessor::UpdateWithOutput()
{
    return RC_OK;
}

EReturnCode CThreadedProcessor::Process()
{
    const uint32_t n = m_currentFrameId;
    VYR_TRACE(s_logger, "Starting" << " " << "m_currentFrameId" << "=" << n);
    if (m_eventDone == nullptr) {
        // Not started, or already terminated: nothing runs the frame.
        VYR_DEBUG(s_logger, "CThreadedProcessor::Process without a worker. Frame " << n);
        return RC_OK;
    }
    // Tested before the wait on purpose: the wait uses up the idle signal, and only a handled
    // frame sets it again. Returning after the wait without queuing would leave the next call
    // blocked.
    if (!m_processorToHandleFrameData) {
        VYR_ERROR(s_logger, "pointer m_processorToHandleFrameData is null. "
                            "got a null processor. probably SetProcessorToHandleFrameData() function was forgotten");
        return RC_MISSING_OBJECT;
    }
    VYR_DEBUG(s_logger, "CThreadedProcessor::Process before wait. Frame " << n);
    // The order gives index its meaning below: 0 is the done event, 1 the idle worker.
    const Vyr3DHandle handles[2] = {m_eventDone, m_eventFrameProcessed};
    uint32_t index = 0;
    TimeMeasTic("FirstThreadWait::Process", static_cast<int>(n));
    // A wait satisfied by the idle event also resets it, which claims the worker for this frame.
    // If frame 7 gets through here, the call for frame 8 blocks until the worker has finished
    // frame 7 and set the event again.
    const int32_t result = Vyr3DSyncWaitForMultipleObjects(2, handles, false, kVyr3DInfinite, &index);
    TimeMeasToc("FirstThreadWait::Process", static_cast<int>(n));
    VYR_TRACE(s_logger, "CThreadedProcessor::Process after wait. Frame " << n);
    if (result != VYR3D_WAIT_SIGNALED) {
        VYR_ERROR(s_logger, "Error waiting for processing event (cannot insert image to queue if received "
                            "Done/Timeout/Fail...");
        return RC_ERROR;
    }
    VYR_TRACE(s_logger, "CThreadedProcessor::Process wait result is " << result);
    // With index 0 the done event ended the wait: the frame is not queued and the call still
    // returns RC_OK.
    if (index == 1) {
        {
            std::lock_guard<std::mutex> lock(m_queueLock);
            VYR_TRACE(s_logger, "CThreadedProcessor::Process before inserting to queue");
            m_frameDataQueue.push_back(m_currentFrameData);
            VYR_TRACE(s_logger, "CThreadedProcessor::Process after inserting to queue");
        }
        VYR_TRACE(s_logger, "CThreadedProcessor::Process before release semaphore");
        // Signalled after the push, so the worker finds the frame in the queue when it wakes, and
        // after the lock is released, so it need not wait for the mutex.
        const bool set = Vyr3DSyncSetEvent(m_pendingFrames);
        VYR_TRACE(s_logger, "CThreadedProcessor::Process after release semaphore");
        if (!set) {
            VYR_ERROR(s_logger, "Error " << errno << " while releasing semaphore m_pendingFrames");
            return RC_ERROR;
        }
    }
    VYR_TRACE(s_logger, "Completed successfully" << " " << "m_currentFrameId" << "=" << n);
    return RC_OK;
}

uint32_t CThreadedProcessor::WorkerProc()
{
    VYR_INFO(s_logger, "Starting");
    // The handles are copied once for the whole loop, so they must stay open until the loop has
    // ended.
    const Vyr3DHandle handles[2] = {m_eventDone, m_pendingFrames};
    for (;;) {
        uint32_t index = 0;
        const int32_t result = Vyr3DSyncWaitForMultipleObjects(2, handles, false, kVyr3DInfinite, &index);
        if (result != VYR3D_WAIT_SIGNALED) {
            VYR_ERROR(s_logger, "WorkerProc - Error waiting for done event or pending frames semaphore. result: "
                                    << result);
            continue;
        }
        if (index == 0) {
            break;
        }
        if (index == 1) {
            VYR_DEBUG(s_logger, "Received new frame data");
            // The returned code is not used: Process has already answered its caller when the
            // frame was queued, so a failure of the wrapped processor does not reach that caller.
            HandleNewFrameData();
            continue;
        }
        VYR_ERROR(s_logger, "Wait exited on an unhandled event: " << index);
    }
    VYR_INFO(s_logger, "Received done event ");
    VYR_INFO(s_logger, "Completed successfully");
    return 0;
}

EReturnCode CThreadedProcessor::HandleNewFrameData()
{
    VYR_TRACE(s_logger, "Starting");
    // The local copy keeps the processor alive until this frame is done.
    const std::shared_ptr<CProcessor> processor = m_processorToHandleFrameData;
    if (!processor) {
        VYR_ERROR(s_logger, "pointer m_processorToHandleFrameData is null. "
                            "got a null processor. probably SetProcessorToHandleFrameData() function was forgotten");
        return RC_MISSING_OBJECT;
    }
    std::shared_ptr<CFrameData> frame;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_frameDataQueue.empty()) {
            return RC_OK;
        }
        // The frame is moved out under the lock, but processed after it is released, so the mutex
        // is never held during the long work.
        frame = std::move(m_frameDataQueue.front());
        m_frameDataQueue.pop_front();
    }
    // Read now because frame is moved into ProcessFrame below and is empty afterwards.
    const uint32_t id = frame->GetFrameId();
    VYR_TRACE(s_logger, "Thread " << static_cast<const void*>(m_workerThread) << " started processing frame " << id);
    TimeMeasTic("CThreadedProcessor::Process", static_cast<int>(id));
    const EReturnCode rc = processor->ProcessFrame(std::move(frame));
    TimeMeasToc("CThreadedProcessor::Process", static_cast<int>(id));
    // Set whatever rc is. If a failed frame skipped this, the next Process would wait for an idle
    // worker until Terminate.
    if (!Vyr3DSyncSetEvent(m_eventFrameProcessed)) {
        VYR_ERROR(s_logger, "Error setting processing event");
        return RC_ERROR;
    }
    VYR_TRACE(s_logger, "Thread " << static_cast<const void*>(m_workerThread) << " ended processing frame " << id);
    return rc;
}

EReturnCode CThreadedProcessor::Terminate()
{
    VYR_DEBUG(s_logger, "Terminating");
    if (m_eventDone == nullptr) {
        return RC_OK;
    }
    // The event is manual reset, so it stays signalled for the worker even if it is busy now and
    // waits on it only later.
    Vyr3DSyncSetEvent(m_eventDone);
    if (m_workerThread != nullptr) {
        VYR_DEBUG(s_logger, "Waiting for worker thread to exit...");
        int32_t result = Vyr3DSyncWaitForSingleObject(m_workerThread, kJoinTimeoutMs);
        VYR_DEBUG(s_logger, "Done waiting for worker thread. Result = " << result);
        if (result != VYR3D_WAIT_SIGNALED) {
            VYR_ERROR(s_logger, "result == 0");
            // The worker is still inside the wrapped processor and will use the events once it
            // returns: they are closed only after it has left its loop.
            result = Vyr3DSyncWaitForSingleObject(m_workerThread, kVyr3DInfinite);
        }
        if (!Vyr3DSyncCloseEvent(m_workerThread)) {
            VYR_ERROR(s_logger, "Error " << errno << " closing worker thread handle");
        }
        VYR_DEBUG(s_logger, "Worker thread closed");
        m_workerThread = nullptr;
    }
    if (!Vyr3DSyncCloseEvent(m_eventDone)) {
        VYR_ERROR(s_logger, "Error closing done event");
    }
    VYR_DEBUG(s_logger, "m_eventDone event closed");
    // From here on Process returns RC_OK without queuing, and a second Terminate or the destructor
    // finds nothing to do.
    m_eventDone = nullptr;
    // The null tests here and below cover an Init that stopped before creating these events.
    if (m_pendingFrames != nullptr && !Vyr3DSyncCloseEvent(m_pendingFrames)) {
        VYR_ERROR(s_logger, "Error closing pending frames semaphore");
    }
    VYR_DEBUG(s_logger, "m_pendingFrames semaphore closed");
    m_pendingFrames = nullptr;
    if (m_eventFrameProcessed != nullptr && !Vyr3DSyncCloseEvent(m_eventFrameProcessed)) {
        VYR_ERROR(s_logger, "Error closing processing event");
    }
    VYR_DEBUG(s_logger, "m_eventFrameProcessed event closed");
    m_eventFrameProcessed = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // A frame queued but never taken is released here; the worker has ended, so nothing else
        // will pop it.
        m_frameDataQueue.clear();
    }
    // Allows a later Init to build new events and a new worker.
    m_initialized = false;
    VYR_INFO(s_logger, "Terminated successfully");
    return RC_OK;
}
