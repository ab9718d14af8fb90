#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "AudioDevice.h"
#include "CAudio.h"
#include "DriverExceptions.h"
#include "LogCapture.h"
#include "platform/devices/testing/UmockdevBed.h"

using namespace celdra;
using devices::test::UmockdevBed;

namespace {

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

}  // namespace

TEST(AudioDevice, ListingOfCameraMicrophones) {
    MicrophoneBed mics;
    std::vector<std::unique_ptr<AudioDevice>> list;
    ASSERT_EQ(enumerateAudioDevices(kBackendAudio, &list, 32), 1);
    AudioDevice& mic = *list[0];
    EXPECT_EQ(std::string(mic.DisplayName()),
              "@device:pnp:\\\\?\\usb#vid_0d71&pid_3d10&mi_02#mic1#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\pcmc2d0c");
    EXPECT_EQ(mic.getHardwareId(), 61);
    EXPECT_EQ(mic.getVendorId(), 0x0D71);
    EXPECT_EQ(mic.getProductId(), 0x3D10);
    EXPECT_EQ(mic.getRevision(), 1);
    EXPECT_EQ(mic.getSerialNumber(), nullptr);
    EXPECT_THROW(mic.getResolution(nullptr, nullptr), NotImplementedException);
    EXPECT_THROW(mic.read(nullptr, 0, 0, 0, 0), NotImplementedException);
    // Another back-end id takes every capture card, without identity.
    EXPECT_EQ(enumerateAudioDevices(7, &list, 32), 2);
    EXPECT_EQ(enumerateAudioDevices(kBackendAudio, &list, 0), 0);

    CAudio backend;
    EXPECT_THROW(CAudio second, CriticalComponentInitializationException);
    EXPECT_TRUE(backend.rescan(nullptr));
    ASSERT_EQ(backend.Pending().size(), 1u);
    EXPECT_EQ(backend.Pending().front().handle, 0x1000000);
    EXPECT_FALSE(backend.rescan(nullptr));
}

TEST(AudioDevice, OpenAlWithoutACaptureDeviceFailsCleanly) {
    MicrophoneBed mics;
    std::vector<std::unique_ptr<AudioDevice>> list;
    ASSERT_EQ(enumerateAudioDevices(kBackendAudio, &list, 32), 1);
    EXPECT_FALSE(list[0]->open());
    EXPECT_EQ(list[0]->setStreaming(true), -1);
    EXPECT_FALSE(list[0]->isOpen());
}

TEST(AudioDevice, BuffersFromAScriptedSource) {
    MicrophoneBed mics;
    ScriptedStream* stream = nullptr;
    std::string openedCard;
    AudioDevice::SetPlatform([&](const devices::DeviceInterface& item) {
        openedCard = item.cardId;
        auto s = std::make_unique<ScriptedStream>();
        stream = s.get();
        return s;
    });
    std::vector<std::unique_ptr<AudioDevice>> list;
    ASSERT_EQ(enumerateAudioDevices(kBackendAudio, &list, 32), 1);
    AudioDevice mic(kBackendAudio);
    mic = *list[0];
    CLockedBuffer* buffer = nullptr;
    EXPECT_EQ(mic.waitForFrame(&buffer, -1), -1);   // not capturing
    ASSERT_EQ(mic.setStreaming(true), 0);
    EXPECT_EQ(openedCard, "Camera");
    stream->Push(sound::CaptureEvent::kBuffer);
    stream->Push(sound::CaptureEvent::kBuffer);   // arrives while the first is held: dropped
    ASSERT_EQ(mic.waitForFrame(&buffer, 1000), 0);
    void* data;
    int32_t size;
    buffer->Get(&data, &size);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(static_cast<int16_t*>(data)[1], -100);
    EXPECT_EQ(mic.waitForFrame(&buffer, 20), -1);
    EXPECT_EQ(stream->released.load(), 1);
    mic.releaseFrame();
    EXPECT_EQ(stream->released.load(), 2);
    stream->Push(sound::CaptureEvent::kStopped);
    EXPECT_EQ(mic.waitForFrame(&buffer, 1000), -1);
    EXPECT_EQ(mic.setStreaming(false), 0);
    // reset keeps the identity until the next assignment.
    EXPECT_EQ(mic.getRevision(), 1);
    mic.reset();
    EXPECT_EQ(mic.getVendorId(), 0x0D71);
    EXPECT_EQ(mic.DisplayName(), nullptr);
    AudioDevice::SetPlatform(nullptr);
}

TEST(AudioCapture, OpenAlNamesNoCaptureDeviceHere) {
    EXPECT_EQ(sound::OpenOpenAlCapture("(CARD=Camera,DEV=0)"), nullptr);
}
