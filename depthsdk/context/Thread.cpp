#include "mv/Thread.h"

#include <exception>
#include <mutex>
#include <string>

#include "ErrorPath.h"
#include "platform/os/Clock.h"
#include "platform/os/Thread.h"

namespace {
constexpr int32_t kSemaphoreMax = 999999999;
}

struct CThread::Control {
    std::recursive_mutex lock;
    bool running = false;
    bool finished = true;     // run has returned on the current thread
    uint64_t generation = 0;  // number of the current thread's start
    uint32_t threadId = 0;
};

CThread::CThread() : control(std::make_shared<Control>()) {}

CThread::~CThread() {
    if (threadHandle && threadHandle->IsStarted()) {
        bool ended;
        uint32_t id;
        {
            std::lock_guard<std::recursive_mutex> guard(control->lock);
            ended = control->finished;
            id = control->threadId;
        }
        // A worker whose run has returned is a few instructions from its end: join it. One
        // still running is let go, as closing its handle would.
        if (ended && id != os::CurrentThreadId()) {
            threadHandle->Join(os::kInfinite);
        } else {
            threadHandle->Detach();
        }
    }
}

void CThread::start() {
    std::unique_lock<std::recursive_mutex> guard(control->lock);
    if (control->running) {
        return;
    }
    if (threadHandle && threadHandle->IsStarted()) {
        if (control->finished && control->threadId != os::CurrentThreadId()) {
            threadHandle->Join(os::kInfinite);
        } else {
            threadHandle->Detach();
        }
    }
    control->running = true;
    control->finished = false;
    const uint64_t gen = ++control->generation;
    doneSemaphore = std::make_shared<os::Semaphore>(0, kSemaphoreMax);
    threadHandle = std::make_unique<os::Thread>();
    std::shared_ptr<Control> shared = control;
    std::shared_ptr<os::Semaphore> done = doneSemaphore;
    if (!threadHandle->Start([this, shared, gen, done] { threadMain(this, shared, gen, done); }, getName())) {
        control->running = false;
        control->finished = true;
        guard.unlock();
        throw "Thread launch failed";
    }
}

void CThread::threadMain(CThread* self, const std::shared_ptr<Control>& control, uint64_t gen,
                         const std::shared_ptr<os::Semaphore>& done) {
    const uint32_t id = os::CurrentThreadId();
    {
        std::lock_guard<std::recursive_mutex> guard(control->lock);
        if (gen == control->generation) {
            control->threadId = id;
        }
    }
    const std::string name = self->getName();
    try {
        self->run(id);
    } catch (const std::exception& e) {
        reportThreadFailure(name.c_str(), e.what());
    } catch (const char* text) {
        reportThreadFailure(name.c_str(), text != nullptr ? text : "");
    } catch (...) {
        reportThreadFailure(name.c_str(), "unknown exception");
    }
    {
        std::lock_guard<std::recursive_mutex> guard(control->lock);
        // A worker let go by a restart must not clear the flags of its successor.
        if (gen == control->generation) {
            control->running = false;
            control->finished = true;
        }
    }
    done->Release(1);
}

void CThread::stop(bool wait) {
    std::unique_lock<std::recursive_mutex> guard(control->lock);
    if (!control->running) {
        return;
    }
    control->running = false;
    unblock();
    const bool self = control->threadId == os::CurrentThreadId();
    std::shared_ptr<os::Semaphore> done = doneSemaphore;
    guard.unlock();
    if (wait && !self && done) {
        done->Wait(os::kInfinite);
    }
}

bool CThread::isRunning() const {
    std::lock_guard<std::recursive_mutex> guard(control->lock);
    return control->running;
}

uint32_t CThread::getThreadId() const {
    std::lock_guard<std::recursive_mutex> guard(control->lock);
    return control->threadId;
}

void CThread::terminate() {
    std::unique_lock<std::recursive_mutex> guard(control->lock);
    if (!control->running) {
        return;
    }
    control->running = false;
    unblock();
}

void CThread::sleepMs(uint32_t ms) {
    os::SleepMs(ms);
}

void CThread::sleepSeconds(uint32_t seconds) {
    os::SleepMs(seconds * 1000u);
}

void CThread::setThreadName(const char* name) {
    os::SetCurrentThreadName(name != nullptr ? name : "");
}
