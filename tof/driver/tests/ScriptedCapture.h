#pragma once
// A sound capture whose blocks a test pushes, and a mocked system with a camera's microphone.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "platform_devices_testing/UmockdevBed.h"
#include "platform/sound/Capture.h"

namespace celdra::test {

using devices::test::UmockdevBed;

// A capture whose buffers a test pushes; counts the buffers given back.
class ScriptedStream : public sound::ICaptureStream {
public:
    std::atomic<int> released{0};
    bool Start() override {
        Push(sound::CaptureEvent::kStarted);
        return true;
    }
    bool Stop() override {
        Push(sound::CaptureEvent::kStopped);
        return true;
    }
    void Push(sound::CaptureEvent::Kind kind) {
        sound::CaptureEvent e;
        e.kind = kind;
        if (kind == sound::CaptureEvent::kBuffer) {
            e.data = m_bytes;
            e.size = sizeof m_bytes;
            e.owner = std::shared_ptr<void>(nullptr, [this](void*) { ++released; });
        }
        std::lock_guard<std::mutex> g(m_mutex);
        m_events.push_back(std::move(e));
        m_cv.notify_all();
    }
    int32_t WaitEvent(sound::CaptureEvent* event, int32_t timeoutMs) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? 60000 : timeoutMs),
                           [&] { return !m_events.empty(); }))
            return 1;
        *event = std::move(m_events.front());
        m_events.pop_front();
        return 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<sound::CaptureEvent> m_events;
    int16_t m_bytes[8] = {100, -100};
};

// A model-61 camera with its microphone and a second card that belongs to no camera.
struct MicrophoneBed {
    MicrophoneBed() {
        const std::string camera = bed.AddUsb("3-1", "0d71", "3d10", "0001", "MIC1");
        const std::string audio = bed.AddInterface(camera, "3-1:1.2", "02");
        const std::string card = bed.AddCard(audio, "card2", "Camera");
        bed.AddSound(card, "pcmC2D0c");
        bed.AddSound(card, "pcmC2D0p");
        const std::string headset = bed.AddUsb("3-2", "1234", "0001", "0100", "H");
        const std::string headsetAudio = bed.AddInterface(headset, "3-2:1.0", "00");
        bed.AddSound(bed.AddCard(headsetAudio, "card3", "Headset"), "pcmC3D0c");
    }
    UmockdevBed bed;
};


}  // namespace celdra::test
