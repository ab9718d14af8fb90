/*
 * Runs a routine on a system thread tied to one object, whose state goes from created through
 * running, with suspensions between, to finished. The constructor starts the thread, and Body
 * stores its id and sets t_self, so Current finds the object from inside the thread. Suspend waits
 * on an event that another thread sets through Resume, and the destructor joins before the members
 * go away.
 */
#include "CDriverThread.h"

#include "DriverExceptions.h"
#include "platform/os/Clock.h"

namespace celdra {

namespace {
std::mutex g_countLock;
int32_t g_liveCount = 0;
thread_local CDriverThread* t_self = nullptr;
}  // namespace

CDriverThread::CDriverThread(Routine routine, void* argument, bool startSuspended)
    : m_routine(routine), m_argument(argument), m_startSuspended(startSuspended) {
    if (routine == nullptr)
        throw ThreadCreateException();
    {
        std::lock_guard<std::mutex> guard(g_countLock);
        ++g_liveCount;
    }
    // Started here and not in the initializer list, because Body uses m_resume and m_stateMutex,
    // which are declared after m_thread. No destructor runs when a constructor throws, so a failed
    // start takes its own count back.
    if (!m_thread.Start([this] { Body(); }, "celdra")) {
        std::lock_guard<std::mutex> guard(g_countLock);
        --g_liveCount;
        throw ThreadCreateException();
    }
}

CDriverThread::~CDriverThread() {
    try {
        Join();
    } catch (...) {
        // A destructor cannot report; the failure was logged when it was raised.
    }
    std::lock_guard<std::mutex> guard(g_countLock);
    --g_liveCount;
}

void CDriverThread::Body() {
    m_id = os::CurrentThreadId();
    // Must come before Suspend, which throws unless Current() is this object.
    t_self = this;
    if (m_startSuspended)
        Suspend();
    SetState(kRunning);
    m_routine(m_argument);
    SetState(kFinished);
    t_self = nullptr;
}

void CDriverThread::SetState(int32_t state) {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    m_state = state;
}

void CDriverThread::Join() {
    std::lock_guard<std::mutex> guard(m_joinMutex);
    if (m_joined)
        return;
    if (m_thread.Join(os::kInfinite) != os::kWaitObject0)
        throw ThreadJoinException();
    // Set only after a successful wait, so a failed Join can be tried again.
    m_joined = true;
}

void CDriverThread::Suspend() {
    if (Current() != this)
        throw ThreadSuspendException();
    SetState(kSuspended);
    // The resume event latches, so a Resume between the state change and the wait is kept.
    if (os::WaitForEvent(m_resume, os::kInfinite) != os::kWaitObject0)
        throw ThreadSuspendException();
    SetState(kRunning);
}

void CDriverThread::Resume() {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    // On a running thread this sets nothing, so a stray Resume cannot cut a later Suspend short.
    if (m_state == kSuspended || (m_state == kCreated && m_startSuspended))
        m_resume.Set();
}

int32_t CDriverThread::GetState() {
    std::lock_guard<std::mutex> guard(m_stateMutex);
    return m_state;
}

CDriverThread* CDriverThread::Current() { return t_self; }

int32_t CDriverThread::LiveCount() {
    std::lock_guard<std::mutex> guard(g_countLock);
    return g_liveCount;
}

void CDriverThread::Sleep(uint32_t milliseconds) { os::SleepMs(milliseconds); }

uint32_t CDriverThread::CurrentId() { return os::CurrentThreadId(); }

}  // namespace celdra
