#pragma once
// Base of the objects that own one worker thread. start runs the virtual run on a new
// thread; stop clears the running flag, calls the virtual unblock (so the subclass can wake
// its thread) and, when asked, waits until run has returned. A subclass stops its thread in
// its own destructor. An exception that escapes run is caught on the thread and reported
// through the SDK's error path (installed services, else the error log).
#include <cstdint>
#include <memory>

#include "mv/Export.h"

namespace os {
class Semaphore;
class Thread;
}  // namespace os

class ULVO_API CThread {
public:
    CThread();
    virtual ~CThread();

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    virtual const char* getName() const = 0;
    virtual void run(uint32_t threadId) = 0;
    virtual void unblock() {}

    // Throws the C string "Thread launch failed" when no thread can be made.
    void start();
    void stop(bool wait);
    bool isRunning() const;
    uint32_t getThreadId() const;
    // The thread cannot be killed safely here: it is told to stop (unblock) and left to end
    // on its own; a later stop does not wait for it.
    void terminate();

    static void sleepMs(uint32_t ms);
    static void sleepSeconds(uint32_t seconds);
    // Names the calling thread for debuggers and tools (cut to the system's 15 characters).
    static void setThreadName(const char* name);

private:
    struct Control;
    static void threadMain(CThread* self, const std::shared_ptr<Control>& control, uint64_t gen,
                           const std::shared_ptr<os::Semaphore>& done);

    // Flags shared with the worker, so that a worker let go (terminate, or an owner that did
    // not stop it) never touches this object after run has returned.
    std::shared_ptr<Control> control;
    std::shared_ptr<os::Semaphore> doneSemaphore;
    std::unique_ptr<os::Thread> threadHandle;
};
