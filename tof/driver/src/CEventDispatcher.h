#pragma once
// Calls a device's new-frame handlers on a thread of its own, one event at a time, and then
// gives the frame's buffers back. A capture thread that posts while the handlers of the previous
// frame still run waits; nothing is queued behind the event in flight.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "CDriverThread.h"
#include "CLock.h"
#include "CManagedObject.h"
#include "CSignal.h"
#include "IBackend.h"

namespace celdra {

// The side that owns the frame buffers of the current depth and colour cameras.
class IFrameRelease {
public:
    virtual ~IFrameRelease() = default;
    virtual int32_t CurrentDepthHandle() = 0;    // -1 when none
    virtual int32_t CurrentColourHandle() = 0;   // -1 when none
    virtual void UnlockBuffers() = 0;
    virtual void UnlockBuffersRgb() = 0;
    // The UVC back-end, whose per-thread set-up the dispatch thread of a UVC device runs;
    // null when there is none.
    virtual IBackend* UvcBackend() { return nullptr; }
};

class CEventDispatcher {
public:
    using Handler = void (*)();
    static constexpr int32_t kNewFrame = 6;

    // `release` is null for a device whose frames hold no camera buffers (a microphone).
    CEventDispatcher(CManagedObject& owner, IFrameRelease* release);
    // The caller holds the owner's lock; it is left while the dispatch thread finishes.
    ~CEventDispatcher();
    CEventDispatcher(const CEventDispatcher&) = delete;
    CEventDispatcher& operator=(const CEventDispatcher&) = delete;

    // True when the handler was not yet registered. A dispatcher has one list for all kinds.
    bool AddHandler(int32_t kind, Handler handler);
    // True when the handler was registered.
    bool RemoveHandler(int32_t kind, Handler handler);
    // Hands one event to the dispatch thread, waiting while the previous one is dispatched.
    // With no handler every handler is called.
    void PostEvent(int32_t kind, int32_t handle, Handler handler = nullptr);
    // Lets a capture thread blocked in PostEvent go on; a post of exactly this kind and handle
    // is then not dispatched, only its buffers are released.
    void CancelEvent(int32_t kind, int32_t handle);
    // The thread on which handlers run; frame accessors serve only this thread.
    uint32_t DispatchThreadId() const { return m_threadId.load(); }

private:
    struct Event {
        int32_t kind = -1;
        int32_t handle = -1;
        Handler handler = nullptr;
    };

    static void ThreadMain(void* self);
    void Run();
    void ReleaseBuffers(int32_t handle);
    void FrameHandled();

    std::vector<Handler> m_handlers;
    CManagedObject& m_owner;
    IFrameRelease* m_release;
    CLock m_lock;   // the handler list; held while handlers run
    std::unique_ptr<CDriverThread> m_thread;
    std::atomic<uint32_t> m_threadId{0};
    CSignal m_posted;
    CSignal m_ready;
    std::atomic<bool> m_stop{false};
    std::mutex m_eventLock;   // the three event records below
    Event m_pending;
    Event m_cancelled;
    Event m_deferred;
};

}  // namespace celdra
