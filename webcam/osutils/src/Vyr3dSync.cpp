/*
 * Offers events, threads, waits and sleeping over the os layer, with one handle type for events
 * and threads. Handles made here hold an event, and a thread's body sets its event when it
 * returns, so waiting for a thread to end is the same as waiting for an event. The os wait results
 * are mapped to the VYR3D_WAIT codes in one place, and Vyr3DSyncCloseEvent releases both kinds of
 * handle.
 */
#include "osutils/Vyr3dSync.h"

#include <memory>
#include <vector>

#include "Vyr3dLogger/Logger.h"
#include "platform/os/Clock.h"
#include "platform/os/Event.h"
#include "platform/os/Thread.h"

// An event, or a thread with the manual-reset event its body sets when it returns. The body
// holds the event too, so closing the handle of a running thread is safe.
struct Vyr3DSyncObject {
    std::shared_ptr<os::Event> event;
    // Null for a plain event, which is how setting and closing tell the two kinds apart.
    std::unique_ptr<os::Thread> thread;
};

namespace {
ILoggerPointer s_vyr3dSyncLogger = LoggerLauncher::GetInstance().CreateLogger("OSUtils.Vyr3dSync");

constexpr uint32_t kMaxWaitObjects = 64;

int32_t FromOsWait(uint32_t result) {
    if (result == os::kWaitTimeout) return VYR3D_WAIT_TIMEOUT;
    if (result == os::kWaitFailed) return VYR3D_WAIT_FAILED;
    // A successful wait on several events returns kWaitObject0 plus an index, so whatever is
    // neither timeout nor failure counts as signaled.
    return VYR3D_WAIT_SIGNALED;
}
}  // namespace

Vyr3DHandle Vyr3DSyncCreateEvent(void* /*securityAttributes*/, bool manualReset, bool initiallySignaled,
                                 const char* name) {
    if (name != nullptr) {
        VYR_LOG_AS(s_vyr3dSyncLogger, LogLevel::Fatal, "Vyr3DSyncCreateEvent",
                   "Vyr3DSyncCreateEvent: non-NULL event name was passed. We do not currently support named events");
    }
    auto* object = new (std::nothrow) Vyr3DSyncObject;
    if (object == nullptr) return nullptr;
    object->event = std::make_shared<os::Event>(manualReset, initiallySignaled);
    return object;
}

// Makes an unnamed auto-reset event that starts unsignaled.
Vyr3DHandle Vyr3DSyncCreateEvent() { return Vyr3DSyncCreateEvent(nullptr, false, false, nullptr); }

bool Vyr3DSyncSetEvent(Vyr3DHandle handle) {
    // A thread's event means that its body has returned, so setting it from outside is refused; it
    // would wake waiters too early.
    if (handle == nullptr || handle->thread) return false;
    handle->event->Set();
    return true;
}

bool Vyr3DSyncCloseEvent(Vyr3DHandle handle) {
    if (handle == nullptr) return false;
    // Closing neither stops the thread nor waits for it; it is detached before its object is
    // destroyed.
    if (handle->thread) handle->thread->Detach();
    delete handle;
    return true;
}

int32_t Vyr3DSyncWaitForMultipleObjects(uint32_t count, const Vyr3DHandle* handles, bool waitAll, uint32_t timeoutMs,
                                        uint32_t* index) {
    if (count == 0 || count > kMaxWaitObjects || handles == nullptr) return VYR3D_WAIT_FAILED;
    // Raw pointers take no share in the events, so the handles must stay open until the wait
    // returns.
    std::vector<os::Event*> events(count);
    for (uint32_t i = 0; i < count; ++i) {
        // One null handle fails the whole call before waiting starts.
        if (handles[i] == nullptr) return VYR3D_WAIT_FAILED;
        events[i] = handles[i]->event.get();
    }
    if (!waitAll) {
        const uint32_t result = os::WaitForAny(events.data(), count, timeoutMs);
        const int32_t mapped = FromOsWait(result);
        // A result of kWaitObject0 + 2 stores 2, meaning handles[2]. On timeout or failure index
        // is left untouched.
        if (mapped == VYR3D_WAIT_SIGNALED && index != nullptr) *index = result - os::kWaitObject0;
        return mapped;
    }
    const int32_t mapped = FromOsWait(os::WaitForAll(events.data(), count, timeoutMs));
    if (mapped != VYR3D_WAIT_SIGNALED) return mapped;
    // With waitAll no single handle ended the wait, so the index is 0.
    if (index != nullptr) *index = 0;
    return VYR3D_WAIT_SIGNALED;
}

int32_t Vyr3DSyncWaitForSingleObject(Vyr3DHandle handle, uint32_t timeoutMs) {
    if (handle == nullptr) return VYR3D_WAIT_FAILED;
    return FromOsWait(os::WaitForEvent(*handle->event, timeoutMs));
}

Vyr3DHandle Vyr3DSyncBeginThread(unsigned (*function)(void*), void* argument) {
    if (function == nullptr) return nullptr;
    auto* object = new (std::nothrow) Vyr3DSyncObject;
    if (object == nullptr) return nullptr;
    // Manual reset keeps the event signaled once the thread has ended, so later and repeated waits
    // succeed too.
    object->event = std::make_shared<os::Event>(true, false);
    object->thread = std::make_unique<os::Thread>();
    // The lambda captures this copy and not the object, which may be deleted while the thread
    // runs.
    std::shared_ptr<os::Event> ended = object->event;
    const bool started = object->thread->Start(
        [function, argument, ended] {
            // The function's return value is dropped; a waiter learns only that it has returned.
            function(argument);
            ended->Set();
        },
        "Vyr3DThread");
    if (!started) {
        delete object;
        return nullptr;
    }
    return object;
}

bool Vyr3DSleep(uint32_t milliseconds) {
    os::SleepMs(milliseconds);
    return true;
}
