// Capture through OpenAL's capture extension: blocks are taken when the device has a whole
// one, polling at a short interval.
#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/sound/Capture.h"

namespace sound {

namespace {

constexpr ALCuint kRate = 22050;
// One block is 1024 * 2 = 2048 bytes, about 46 ms of sound at 22050 Hz, so a poll every 5 ms finds
// it soon after it fills.
constexpr ALCsizei kBlockFrames = 1024;
constexpr int32_t kFrameBytes = 2;   // 16-bit mono
constexpr auto kPollInterval = std::chrono::milliseconds(5);

// OpenAL packs the names one after another, each ended by a zero, with an empty name closing the
// list: "A\0B\0\0" gives A and B. A null list gives none.
std::vector<std::string> NameList(const ALCchar* names) {
    std::vector<std::string> out;
    while (names != nullptr && *names != '\0') {
        out.emplace_back(names);
        names += out.back().size() + 1;
    }
    return out;
}

// Owns the device. The mutex guards the running flag, the posted events and the device calls of
// Start, Stop and WaitEvent, which may come from different threads. No thread may still be in
// WaitEvent when the object is destroyed.
class OpenAlCapture : public ICaptureStream {
public:
    explicit OpenAlCapture(ALCdevice* device) : m_device(device) {}
    ~OpenAlCapture() override {
        Stop();
        alcCaptureCloseDevice(m_device);
    }

    bool Start() override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_running)
            return false;
        alcCaptureStart(m_device);
        // On failure nothing is posted and the stream stays stopped, so Start can be tried again.
        if (alcGetError(m_device) != ALC_NO_ERROR)
            return false;
        m_running = true;
        m_posted.push_back(CaptureEvent::kStarted);
        return true;
    }

    bool Stop() override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_running)
            return false;
        alcCaptureStop(m_device);
        m_running = false;
        m_posted.push_back(CaptureEvent::kStopped);
        return true;
    }

    int32_t WaitEvent(CaptureEvent* event, int32_t timeoutMs) override {
        // For a negative time-out this end is never looked at; zero makes a single pass.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                // Posted events go out before sound and even while stopped, which is how "stopped"
                // still reaches the caller after Stop.
                if (!m_posted.empty()) {
                    *event = CaptureEvent{};
                    event->kind = m_posted.front();
                    m_posted.pop_front();
                    return 0;
                }
                if (m_running) {
                    ALCint frames = 0;
                    alcGetIntegerv(m_device, ALC_CAPTURE_SAMPLES, 1, &frames);
                    if (alcGetError(m_device) != ALC_NO_ERROR)
                        return -1;
                    // Fewer frames than a block stay in the device until a later pass.
                    if (frames >= kBlockFrames) {
                        auto block = std::make_shared<std::vector<uint8_t>>(kBlockFrames * kFrameBytes);
                        alcCaptureSamples(m_device, block->data(), kBlockFrames);
                        *event = CaptureEvent{};
                        event->kind = CaptureEvent::kBuffer;
                        event->data = block->data();
                        event->size = static_cast<int32_t>(block->size());
                        // The event shares ownership of its own copy of the sound, so the data
                        // outlives later calls and even this stream.
                        event->owner = block;
                        return 0;
                    }
                }
            }
            if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= end)
                return 1;
            // Sleeps with the mutex released, so Start and Stop can get in between polls.
            std::this_thread::sleep_for(kPollInterval);
        }
    }

private:
    ALCdevice* m_device;
    std::mutex m_mutex;
    bool m_running = false;
    std::deque<CaptureEvent::Kind> m_posted;
};

}  // namespace

std::vector<std::string> OpenAlCaptureDevices() {
    if (!alcIsExtensionPresent(nullptr, "ALC_EXT_CAPTURE"))
        return {};
    return NameList(alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER));
}

std::unique_ptr<ICaptureStream> OpenOpenAlCapture(const std::string& match) {
    for (const std::string& name : OpenAlCaptureDevices()) {
        if (name.find(match) == std::string::npos)
            continue;
        // The device buffer holds four blocks, 4096 frames or about 186 ms, as slack for a late
        // reader. If a matching device fails to open, the search goes on to the next match.
        ALCdevice* device = alcCaptureOpenDevice(name.c_str(), kRate, AL_FORMAT_MONO16, kBlockFrames * 4);
        if (device != nullptr)
            return std::make_unique<OpenAlCapture>(device);
    }
    return nullptr;
}

}  // namespace sound
