#include "CEventDispatcher.h"

#include <algorithm>

namespace celdra {

CEventDispatcher::CEventDispatcher(CManagedObject& owner, IFrameRelease* release)
    : m_owner(owner), m_release(release) {
    m_thread = std::make_unique<CDriverThread>(&CEventDispatcher::ThreadMain, this);
}

CEventDispatcher::~CEventDispatcher() {
    // Handlers still running may need the owner's lock to finish.
    m_owner.Unlock();
    m_ready.Wait();
    m_stop = true;
    m_posted.Set();
    m_thread->Join();
    {
        // Before the owner's lock: handlers run under this lock and take the owner's.
        CLockGuard guard(m_lock);
        m_handlers.clear();
    }
    m_owner.Lock();
    m_thread.reset();
}

bool CEventDispatcher::AddHandler(int32_t, Handler handler) {
    CLockGuard guard(m_lock);
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    const bool added = it == m_handlers.end();
    if (!added)
        m_handlers.erase(it);
    m_handlers.push_back(handler);
    return added;
}

bool CEventDispatcher::RemoveHandler(int32_t, Handler handler) {
    CLockGuard guard(m_lock);
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it == m_handlers.end())
        return false;
    m_handlers.erase(it);
    return true;
}

void CEventDispatcher::PostEvent(int32_t kind, int32_t handle, Handler handler) {
    m_ready.Wait();
    {
        std::lock_guard<std::mutex> guard(m_eventLock);
        if (kind == m_cancelled.kind && handle == m_cancelled.handle) {
            m_deferred = {m_cancelled.kind, m_cancelled.handle, nullptr};
            m_cancelled = Event{};
            m_pending = Event{};
        } else {
            m_pending = {kind, handle, handler};
        }
    }
    m_posted.Set();
}

void CEventDispatcher::CancelEvent(int32_t kind, int32_t handle) {
    {
        std::lock_guard<std::mutex> guard(m_eventLock);
        m_cancelled = {kind, handle, nullptr};
    }
    m_ready.Set();
}

void CEventDispatcher::ThreadMain(void* self) { static_cast<CEventDispatcher*>(self)->Run(); }

void CEventDispatcher::Run() {
    m_threadId = CDriverThread::CurrentId();
    // UVC owners call their back-end's system interfaces on this thread.
    IBackend* backend = nullptr;
    const int32_t type = m_owner.GetType();
    if ((type == kBackendUvcColour || type == kBackendUvcDepth) && m_release != nullptr) {
        backend = m_release->UvcBackend();
        if (backend != nullptr && !backend->attachThread())
            backend = nullptr;
    }
    for (;;) {
        m_ready.Set();
        m_posted.Wait();
        // A post admitted after a cancel can share its wake-up with the stop request, so the
        // event on hand is finished before the stop flag is looked at.
        Event event, deferred;
        {
            std::lock_guard<std::mutex> guard(m_eventLock);
            event = m_pending;
            m_pending = Event{};
            // Read and cleared in one step: a cancel and a matching post that come in while
            // these buffers are released make a deferred release of their own.
            if (event.kind == -1) {
                deferred = m_deferred;
                m_deferred = Event{};
            }
        }
        const int32_t ownerHandle = m_owner.GetHandle();
        if (event.kind != -1) {
            if (ownerHandle >= 0) {
                CLockGuard guard(m_lock);
                // A snapshot, so a handler may add or remove handlers while the list is walked.
                const std::vector<Handler> handlers = m_handlers;
                for (Handler h : handlers)
                    if (event.handler == nullptr || h == event.handler)
                        h();
                if (event.kind == kNewFrame) {
                    // In this order: a release on this thread is taken for the frame whose
                    // event is on hand, which FrameHandled then counts as finished.
                    ReleaseBuffers(ownerHandle);
                    FrameHandled();
                }
            }
        } else if (deferred.kind == kNewFrame) {
            ReleaseBuffers(deferred.handle);
            if (ownerHandle >= 0)
                FrameHandled();
        }
        if (m_stop)
            break;
    }
    if (backend != nullptr)
        backend->detachThread();
}

void CEventDispatcher::FrameHandled() {
    try {
        m_owner.FrameHandled();
    } catch (...) {
        // As for the release: the dispatch thread goes on with the next event.
    }
}

void CEventDispatcher::ReleaseBuffers(int32_t handle) {
    if (m_release == nullptr)
        return;
    try {
        const int32_t depth = m_release->CurrentDepthHandle();
        if (depth != -1 && handle == depth) {
            m_release->UnlockBuffers();
            return;
        }
        const int32_t colour = m_release->CurrentColourHandle();
        if (colour != -1 && handle == colour)
            m_release->UnlockBuffersRgb();
    } catch (...) {
        // Logged where it was raised; the dispatch thread goes on with the next event.
    }
}

}  // namespace celdra
