// Microphones over the audio device of a mocked camera, with capture scripted in place of OpenAL.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "AudioDevice.h"
#include "CDriverThread.h"
#include "CMicrophone.h"
#include "DriverExceptions.h"
#include "LogCapture.h"
#include "ScriptedCapture.h"

using namespace celdra;
using namespace celdra::test;

namespace {

// The backend type sits in the upper 16 bits and the lower 16 are zero. In hexadecimal the handle
// reads 01000000, the form the log message in the last test uses.
constexpr int32_t kHandle = kBackendAudio << 16;

// Hands each opened capture to the test.
struct Streams {
    std::mutex mutex;
    std::condition_variable opened;
    // Borrowed pointers: the factory below gives ownership away with the unique_ptr it returns, so
    // an entry may be used only while its capture still exists.
    std::vector<ScriptedStream*> all;
    int opens = 0;

    Streams() {
        // The factory keeps a pointer to this object and may run on a capture thread, hence the
        // mutex. A microphone has to be destroyed before the Streams it captures through.
        AudioDevice::SetPlatform([this](const devices::DeviceInterface&) {
            auto s = std::make_unique<ScriptedStream>();
            std::lock_guard<std::mutex> g(mutex);
            all.push_back(s.get());
            ++opens;
            opened.notify_all();
            return s;
        });
    }
    // Removes the factory so that no later capture calls into a destroyed object.
    ~Streams() { AudioDevice::SetPlatform(nullptr); }
    // The count starts at one: WaitStarted(2) waits for the second capture and returns all[1].
    // After 30 seconds it gives nullptr, so a capture that does not open fails the test and does
    // not hang it.
    ScriptedStream* WaitStarted(int count) {
        std::unique_lock<std::mutex> g(mutex);
        opened.wait_for(g, std::chrono::seconds(30), [&] { return static_cast<int>(all.size()) >= count; });
        return static_cast<int>(all.size()) >= count ? all[static_cast<size_t>(count - 1)] : nullptr;
    }
    int Opens() {
        std::lock_guard<std::mutex> g(mutex);
        return opens;
    }
};

// What the new-frame handler saw of each block.
struct Heard {
    std::mutex mutex;
    std::condition_variable changed;
    CMicrophone* microphone = nullptr;
    std::vector<int32_t> sizes;
    // The second sample of each block, data[1], and not a time.
    std::vector<int16_t> seconds;
    std::vector<bool> locked;
    std::vector<uint32_t> threads;
    // OnBlock fills all four vectors under one hold of the mutex, so n sizes mean that the other
    // vectors have n entries too.
    bool Wait(size_t n) {
        std::unique_lock<std::mutex> g(mutex);
        return changed.wait_for(g, std::chrono::seconds(30), [&] { return sizes.size() >= n; });
    }
};
// The handler is a plain function without arguments, so it can find the test's record only through
// a global. It must be set before the first block arrives.
Heard* g_heard = nullptr;

// Runs on the dispatcher's thread. The block stays locked until the handler returns, which is why
// its data can be read here without a copy; a missing block is recorded as sample 0.
void OnBlock() {
    CAudioControllerBase* controller = g_heard->microphone->GetController();
    int32_t size = 0;
    auto* data = static_cast<int16_t*>(controller->GetReadBuffer(&size));
    std::lock_guard<std::mutex> g(g_heard->mutex);
    g_heard->sizes.push_back(size);
    g_heard->seconds.push_back(data ? data[1] : 0);
    g_heard->locked.push_back(controller->IsLocked());
    g_heard->threads.push_back(CDriverThread::CurrentId());
    g_heard->changed.notify_all();
}

// Needs a MicrophoneBed alive in the caller to supply the mocked device. Gives nullptr unless
// exactly one microphone is found.
std::unique_ptr<AudioDevice> CameraMicrophone() {
    std::vector<std::unique_ptr<AudioDevice>> list;
    if (enumerateAudioDevices(kBackendAudio, &list, 32) != 1)
        return nullptr;
    list[0]->setHandle(kHandle);
    // The move has to be explicit: a vector element is not moved by a plain return, and a
    // unique_ptr cannot be copied.
    return std::move(list[0]);
}

}  // namespace

TEST(Microphone, MadeForModels61To63Only) {
    AudioDevice device(kBackendAudio);
    const int32_t threads = CDriverThread::LiveCount();
    for (int32_t id : {61, 62, 63}) {
        CMicrophone* microphone = CMicrophone::Create(kHandle, kBackendAudio, id, &device);
        EXPECT_EQ(microphone->GetHandle(), kHandle);
        EXPECT_EQ(microphone->GetType(), kBackendAudio);
        EXPECT_NE(microphone->GetDispatcher(), nullptr);
        ASSERT_NE(microphone->GetController(), nullptr);
        // The one listener is the controller, which registers itself; the next test sees the count
        // fall to 0 when the controller is destroyed.
        EXPECT_EQ(microphone->ListenerCount(), 1u);
        EXPECT_EQ(microphone->GetDroppedFramesCount(), 0);
        // Never captured: destroyed without waiting for a capture thread.
        CMicrophone::Destroy(microphone);
        EXPECT_EQ(CDriverThread::LiveCount(), threads);
    }
    LogCapture log(4);
    for (int32_t id : {41, 44, 71, 0}) {
        EXPECT_THROW(CMicrophone::Create(kHandle, kBackendAudio, id, &device), UnknownHardwareVersionException);
    }
    const auto messages = log.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "ERROR: Hardware version not supported by this driver version."),
              4);
    // A refused model must leave no thread behind, although Create() ended with an exception.
    EXPECT_EQ(CDriverThread::LiveCount(), threads);
    CMicrophone::Destroy(nullptr);
}

TEST(Microphone, HeldBlockRefusesTheNextUntilUnlocked) {
    AudioDevice device(kBackendAudio);
    CMicrophone* microphone = CMicrophone::Create(kHandle, kBackendAudio, 61, &device);
    CAudioControllerBase& controller = *microphone->GetController();
    int16_t a[4] = {1, 2, 3, 4}, b[2] = {5, 6};
    int32_t size = -1;
    EXPECT_EQ(controller.GetReadBuffer(&size), nullptr);
    EXPECT_EQ(size, 0);
    // Lengths are in bytes: four 16-bit samples make 8, and the two in b make 4.
    ASSERT_TRUE(controller.AcceptFrame(a, 8));
    EXPECT_TRUE(controller.IsLocked());
    // While a block is held, all three ways of handing one over refuse, and the held block and its
    // size stay as they were.
    EXPECT_FALSE(controller.AcceptFrame(b, 4));
    EXPECT_FALSE(controller.SetFrame(b, 4));
    EXPECT_FALSE(controller.SetFrames(b, 4, b, 4));
    // Comparing addresses shows that the controller lends the caller's own memory and makes no
    // copy, so the block must stay valid while it is in use.
    EXPECT_EQ(controller.GetReadBuffer(&size), a);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(controller.GetWriteBuffer(nullptr), nullptr);

    microphone->UnlockBuffers();
    ASSERT_TRUE(controller.SetFrame(b, 4));
    EXPECT_EQ(controller.GetWriteBuffer(&size), b);
    EXPECT_EQ(size, 4);
    // SetFrame() replaced the write side only. Unlocking does not forget the earlier block, so the
    // read side still points to a.
    EXPECT_EQ(controller.GetReadBuffer(nullptr), a);
    microphone->UnlockBuffers();
    // The first pair goes to the read side and the second to the write side.
    ASSERT_TRUE(controller.SetFrames(b, 4, a, 8));
    EXPECT_EQ(controller.GetReadBuffer(&size), b);
    EXPECT_EQ(controller.GetWriteBuffer(&size), a);
    EXPECT_EQ(controller.GetBufferIndex(), 0);
    {
        LogCapture log(4);
        EXPECT_THROW(controller.Publish(), NotImplementedException);
        const auto messages = log.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "WARNING: This function is not supported by this camera version.");
    }
    // The controller leaves the listener list when it goes.
    microphone->Lock();
    // The listener list is changed with the microphone's lock held.
    microphone->DestroyController();
    microphone->Unlock();
    EXPECT_EQ(microphone->ListenerCount(), 0u);
    CMicrophone::Destroy(microphone);
}

TEST(Microphone, CapturedBlocksReachTheHandlersOneAtATime) {
    MicrophoneBed mics;
    Streams streams;
    auto device = CameraMicrophone();
    ASSERT_NE(device, nullptr);
    Heard heard;
    g_heard = &heard;
    const int32_t threads = CDriverThread::LiveCount();
    CMicrophone* microphone = CMicrophone::Create(kHandle, kBackendAudio, 61, device.get());
    heard.microphone = microphone;
    // The guard holds a reference to the pointer, not a copy. If an assertion leaves the test
    // early, it destroys the microphone before heard, device and streams, which are declared
    // earlier and so go later. Once the test sets the pointer to nullptr, the guard has nothing
    // left to destroy.
    struct Close {
        CMicrophone*& microphone;
        ~Close() { CMicrophone::Destroy(microphone); }
    } close{microphone};
    // Added before Enable() so that the first block cannot pass unheard.
    ASSERT_TRUE(microphone->GetDispatcher()->AddHandler(6, &OnBlock));

    ASSERT_EQ(microphone->Enable(), 0);
    const int32_t capturing = CDriverThread::LiveCount();
    EXPECT_EQ(microphone->Enable(), 0);   // no second thread
    EXPECT_EQ(CDriverThread::LiveCount(), capturing);
    ScriptedStream* stream = streams.WaitStarted(1);
    ASSERT_NE(stream, nullptr);

    // Each block goes back to the device once its handlers have returned; only then does the
    // device lend the next one.
    for (int n = 1; n <= 3; ++n) {
        stream->Push(sound::CaptureEvent::kBuffer);
        ASSERT_TRUE(heard.Wait(static_cast<size_t>(n)));
        // Wait() can return while the handler is still running, and the release comes only after
        // it, so the count is polled for about three seconds.
        for (int spin = 0; spin < 3000 && stream->released.load() < n; ++spin)
            CDriverThread::Sleep(1);
        ASSERT_EQ(stream->released.load(), n);
    }
    EXPECT_FALSE(microphone->GetController()->IsLocked());
    {
        std::lock_guard<std::mutex> g(heard.mutex);
        EXPECT_EQ(heard.sizes, (std::vector<int32_t>{16, 16, 16}));
        EXPECT_EQ(heard.seconds, (std::vector<int16_t>{-100, -100, -100}));
        EXPECT_EQ(heard.locked, (std::vector<bool>{true, true, true}));
        // Handlers run on the dispatcher's thread, not on the test's own.
        EXPECT_EQ(heard.threads[0], microphone->GetDispatcher()->DispatchThreadId());
        EXPECT_NE(heard.threads[0], CDriverThread::CurrentId());
    }
    EXPECT_EQ(microphone->GetDroppedFramesCount(), 0);

    // Closing while the capture thread waits for a block ends it.
    CMicrophone::Destroy(microphone);
    microphone = nullptr;
    // The count was taken before Create(), so equality means that both the capture thread and the
    // dispatcher thread have ended.
    EXPECT_EQ(CDriverThread::LiveCount(), threads);
    EXPECT_EQ(streams.Opens(), 1);
    g_heard = nullptr;
}

TEST(Microphone, DisableStopsCaptureAndEnableStartsAgain) {
    MicrophoneBed mics;
    Streams streams;
    auto device = CameraMicrophone();
    ASSERT_NE(device, nullptr);
    CMicrophone* microphone = CMicrophone::Create(kHandle, kBackendAudio, 62, device.get());
    // Taken after Create(), so it includes the dispatcher's thread but no capture thread.
    const int32_t idle = CDriverThread::LiveCount();
    ASSERT_EQ(microphone->Enable(), 0);
    ASSERT_NE(streams.WaitStarted(1), nullptr);
    microphone->Lock();
    // Called with the microphone's lock held by this thread; the capture thread must still be able
    // to finish, as the count below confirms.
    EXPECT_EQ(microphone->Disable(), 0);
    EXPECT_EQ(microphone->Disable(), 0);   // idle: nothing changes
    microphone->Unlock();
    EXPECT_EQ(CDriverThread::LiveCount(), idle);
    ASSERT_EQ(microphone->Enable(), 0);
    // Enabling again opens a new capture and does not reuse the first, so the factory runs a
    // second time.
    ScriptedStream* second = streams.WaitStarted(2);
    ASSERT_NE(second, nullptr);
    CMicrophone::Destroy(microphone);
    EXPECT_EQ(CDriverThread::LiveCount(), idle - 1);   // the dispatcher went with it
}

TEST(Microphone, AnotherBackendTypeStartsAThreadThatEndsAtOnce) {
    MicrophoneBed mics;
    Streams streams;
    auto device = CameraMicrophone();
    ASSERT_NE(device, nullptr);
    CMicrophone* microphone = CMicrophone::Create(kHandle, kBackendUvcColour, 61, device.get());
    // Enable() reports only that the thread was started; the type mismatch does not show in its
    // result.
    ASSERT_EQ(microphone->Enable(), 0);
    CMicrophone::Destroy(microphone);
    // Checked after Destroy(), when the capture thread has ended and can no longer open anything.
    EXPECT_EQ(streams.Opens(), 0);   // the device never streamed
}

TEST(Microphone, DeviceThatCannotStreamEndsTheCaptureNotTheProcess) {
    MicrophoneBed mics;
    // No capture opens: OpenAL has no device here.
    auto device = CameraMicrophone();
    ASSERT_NE(device, nullptr);
    LogCapture log(4);
    CMicrophone* microphone = CMicrophone::Create(kHandle, kBackendAudio, 61, device.get());
    ASSERT_EQ(microphone->Enable(), 0);
    CMicrophone::Destroy(microphone);
    // Read after Destroy() so that the capture thread has ended and its message is already in the
    // log.
    const auto messages = log.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "ERROR: microphone 01000000 could not start streaming"),
              messages.end());
}
