#pragma once
// The engine's event thread: throws queued events one after the other, in order.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "mv/Thread.h"

namespace depthengine {

class EventPump : public CThread {
public:
    using Report = std::function<void(const char* what)>;

    explicit EventPump(Report onFailure);
    ~EventPump() override;

    const char* getName() const override { return "UlvoEngineEvents"; }
    void run(uint32_t threadId) override;
    void unblock() override;

    // Queues a throw; dropped once the pump is stopping.
    void post(std::function<void()> job);
    // Blocks until every job queued before the call has run (or the pump stops).
    void drain();

private:
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    bool busy = false;
    Report onFailure;
};

}  // namespace depthengine
