/*
 * Checks microphone devices and their back-end: how capture cards are listed and identified, what
 * a device answers when it cannot open, and how buffers pass from a stream to the caller one at a
 * time. The tests that list devices build a MicrophoneBed first. The stream factory set through
 * SetPlatform is shared by all devices, so the test that installs one takes it out again.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "AudioDevice.h"
#include "CAudio.h"
#include "DriverExceptions.h"
#include "LogCapture.h"
#include "ScriptedCapture.h"

using namespace celdra;
using celdra::test::MicrophoneBed;
using celdra::test::ScriptedStream;


TEST(AudioDevice, ListingOfCameraMicrophones) {
    MicrophoneBed mics;
    std::vector<std::unique_ptr<AudioDevice>> list;
    // The limit of 32 leaves room for both cards, so the count of 1 comes from the choice by
    // back-end id.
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
    // The first arrival is still queued, yet the result is false: it tells whether this scan
    // changed anything, not whether events are waiting.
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
        // The caller of the factory owns the stream; this pointer only feeds it events and is not
        // used once streaming is off.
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
    // The one release counted here is the dropped buffer going straight back; the held one follows
    // at releaseFrame.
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
    // The factory refers to locals of this test, so a later open must not reach it.
    AudioDevice::SetPlatform(nullptr);
}

TEST(AudioCapture, OpenAlNamesNoCaptureDeviceHere) {
    EXPECT_EQ(sound::OpenOpenAlCapture("(CARD=Camera,DEV=0)"), nullptr);
}
