#pragma once
// Mixes in real time on its own thread and throws the result away, so that positions,
// loop counts and stream ends advance as they would on a device.
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound/Backend.h"

namespace sound {

class NoSoundOutput : public Output {
public:
    ~NoSoundOutput() override { Stop(); }
    Result Start(MixSource& source) override;
    void Stop() override;

private:
    void Run(MixSource& source);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace sound
