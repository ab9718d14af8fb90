#pragma once
// A driver thread: runs one routine with one argument, keeps a state, and can suspend itself
// until another thread resumes it.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/os/Event.h"
#include "platform/os/Thread.h"

namespace celdra {

class CDriverThread {
public:
    using Routine = void (*)(void*);
    enum State : int32_t { kCreated = 0, kRunning = 1, kSuspended = 2, kFinished = 3 };

    // Starts the thread (ThreadCreateException on failure). With `startSuspended` the thread
    // waits for Resume before it calls the routine.
    CDriverThread(Routine routine, void* argument, bool startSuspended = false);
    // Waits for the end of the thread.
    ~CDriverThread();
    CDriverThread(const CDriverThread&) = delete;
    CDriverThread& operator=(const CDriverThread&) = delete;

    // Waits without limit for the end; returns at once when the thread was already joined.
    void Join();
    // Only on the calling thread's own object: waits until Resume.
    void Suspend();
    // Lets a suspended thread go on; on a thread created suspended that has not reached its
    // first suspension yet, the resume is kept for it.
    void Resume();
    int32_t GetState();
    // Kernel id of the thread, 0 until it runs; still valid after the join.
    uint32_t Id() const { return m_id.load(); }

    // The calling thread's own object, or null on a thread the driver did not create.
    static CDriverThread* Current();
    // Number of live thread objects.
    static int32_t LiveCount();
    static void Sleep(uint32_t milliseconds);
    static uint32_t CurrentId();

private:
    void Body();
    void SetState(int32_t state);

    Routine m_routine;
    void* m_argument;
    bool m_startSuspended;
    int32_t m_state = kCreated;
    std::atomic<uint32_t> m_id{0};
    os::Thread m_thread;
    os::Event m_resume{false, false};
    std::mutex m_stateMutex;
    std::mutex m_joinMutex;
    bool m_joined = false;
};

}  // namespace celdra
