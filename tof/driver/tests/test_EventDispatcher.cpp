#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CEventDispatcher.h"
#include "platform/os/Clock.h"

using namespace celdra;

namespace {

// What happened, in order, across the dispatch thread and the release side.
std::mutex g_traceLock;
std::vector<std::string> g_trace;
std::atomic<uint32_t> g_handlerThread{0};
std::atomic<bool> g_gateOpen{true};
std::atomic<int> g_inSlowHandler{0};

void Trace(const std::string& what) {
    std::lock_guard<std::mutex> guard(g_traceLock);
    g_trace.push_back(what);
}
std::vector<std::string> TraceSnapshot() {
    std::lock_guard<std::mutex> guard(g_traceLock);
    return g_trace;
}

void HandlerA() {
    g_handlerThread = CDriverThread::CurrentId();
    Trace("A");
}
void HandlerB() { Trace("B"); }
void SlowHandler() {
    ++g_inSlowHandler;
    while (!g_gateOpen.load())
        os::SleepMs(1);
    Trace("slow");
}

template <typename Pred>
bool Eventually(Pred done) {
    for (int i = 0; i < 2000 && !done(); ++i)
        os::SleepMs(1);
    return done();
}

class Owner : public CManagedObject {
public:
    explicit Owner(int32_t handle, int32_t type = 0) : handle(handle), type(type) {}
    void Lock() override { lock.Enter(); }
    void Unlock() override { lock.Leave(); }
    int32_t GetHandle() override { return handle.load(); }
    int32_t GetType() override { return type; }
    CLock lock;
    std::atomic<int32_t> handle;
    int32_t type;
};

class Release : public IFrameRelease {
public:
    int32_t CurrentDepthHandle() override { return depth; }
    int32_t CurrentColourHandle() override { return colour; }
    void UnlockBuffers() override { Trace("unlock"); }
    void UnlockBuffersRgb() override { Trace("unlock rgb"); }
    int32_t depth = 0x00001;
    int32_t colour = 0x10000;
};

class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard<std::mutex> guard(g_traceLock);
        g_trace.clear();
        g_gateOpen = true;
        g_inSlowHandler = 0;
    }
    // Destroys the dispatcher the way its owner does, holding the owner's lock.
    static void Destroy(Owner& owner, std::unique_ptr<CEventDispatcher>& dispatcher) {
        owner.Lock();
        dispatcher.reset();
        owner.Unlock();
    }
};

}  // namespace

TEST_F(EventDispatcherTest, HandlersRunInOrderOnTheDispatchThreadThenBuffersAreReleased) {
    Owner owner(0x00001);
    Release release;
    auto dispatcher = std::make_unique<CEventDispatcher>(owner, &release);
    EXPECT_TRUE(dispatcher->AddHandler(6, HandlerA));
    EXPECT_TRUE(dispatcher->AddHandler(6, HandlerB));
    EXPECT_FALSE(dispatcher->AddHandler(6, HandlerA));   // moved to the end, still once
    for (int frame = 0; frame < 3; ++frame)
        dispatcher->PostEvent(6, owner.handle);
    ASSERT_TRUE(Eventually([] { return TraceSnapshot().size() == 9; }));
    EXPECT_EQ(TraceSnapshot(), (std::vector<std::string>{"B", "A", "unlock", "B", "A", "unlock", "B", "A", "unlock"}));
    EXPECT_EQ(g_handlerThread.load(), dispatcher->DispatchThreadId());
    EXPECT_NE(dispatcher->DispatchThreadId(), CDriverThread::CurrentId());

    EXPECT_TRUE(dispatcher->RemoveHandler(6, HandlerA));
    EXPECT_FALSE(dispatcher->RemoveHandler(6, HandlerA));
    dispatcher->PostEvent(6, owner.handle);
    ASSERT_TRUE(Eventually([] { return TraceSnapshot().size() == 11; }));
    EXPECT_EQ(TraceSnapshot().back(), "unlock");
    Destroy(owner, dispatcher);
}

TEST_F(EventDispatcherTest, BufferReleaseFollowsTheCurrentCameras) {
    const struct {
        int32_t ownerHandle;
        bool withRelease;
        std::vector<std::string> trace;
    } cases[] = {
        {0x00001, true, {"B", "unlock"}},
        {0x10000, true, {"B", "unlock rgb"}},
        {0x00002, true, {"B"}},    // open but not current: handlers only
        {0x00001, false, {"B"}},   // a microphone releases no camera buffers
        {-1, true, {}},            // the device is gone: nothing is called
    };
    for (const auto& c : cases) {
        SetUp();
        Owner owner(c.ownerHandle);
        Release release;
        auto dispatcher = std::make_unique<CEventDispatcher>(owner, c.withRelease ? &release : nullptr);
        dispatcher->AddHandler(6, HandlerB);
        dispatcher->PostEvent(6, c.ownerHandle);
        dispatcher->PostEvent(5, c.ownerHandle);   // admitted only once the frame is done
        Destroy(owner, dispatcher);
        // Kind 5 calls the handlers but releases nothing.
        std::vector<std::string> expected = c.trace;
        if (c.ownerHandle >= 0)
            expected.push_back("B");
        EXPECT_EQ(TraceSnapshot(), expected) << c.ownerHandle;
    }
}

TEST_F(EventDispatcherTest, EventForOneHandler) {
    Owner owner(0x00001);
    Release release;
    auto dispatcher = std::make_unique<CEventDispatcher>(owner, &release);
    dispatcher->AddHandler(6, HandlerA);
    dispatcher->AddHandler(6, HandlerB);
    dispatcher->PostEvent(6, 1, HandlerB);
    dispatcher->PostEvent(6, 1, SlowHandler);   // not registered: no handler runs
    Destroy(owner, dispatcher);
    EXPECT_EQ(TraceSnapshot(), (std::vector<std::string>{"B", "unlock", "unlock"}));
}

TEST_F(EventDispatcherTest, SlowHandlerHoldsTheNextPostBack) {
    Owner owner(0x00001);
    Release release;
    auto dispatcher = std::make_unique<CEventDispatcher>(owner, &release);
    dispatcher->AddHandler(6, SlowHandler);
    g_gateOpen = false;
    dispatcher->PostEvent(6, 1);
    ASSERT_TRUE(Eventually([] { return g_inSlowHandler.load() == 1; }));

    std::atomic<int> posted{0};
    std::thread capture([&] {
        for (int i = 0; i < 2; ++i) {
            dispatcher->PostEvent(6, 1);
            ++posted;
        }
    });
    // Changing the handler list waits for the running handlers as well.
    std::atomic<bool> added{false};
    std::thread manager([&] {
        EXPECT_FALSE(dispatcher->RemoveHandler(6, HandlerB));
        added = true;
    });
    // The dispatch thread is still busy: one post waits for it; nothing is queued.
    os::SleepMs(30);
    EXPECT_EQ(posted.load(), 0);
    EXPECT_FALSE(added.load());
    g_gateOpen = true;
    capture.join();
    manager.join();
    Destroy(owner, dispatcher);
    EXPECT_EQ(g_inSlowHandler.load(), 3);
    EXPECT_EQ(TraceSnapshot(), (std::vector<std::string>{"slow", "unlock", "slow", "unlock", "slow", "unlock"}));
}

TEST_F(EventDispatcherTest, CancelledPostOnlyReleasesItsBuffers) {
    Owner owner(0x00001);
    Release release;
    auto dispatcher = std::make_unique<CEventDispatcher>(owner, &release);
    dispatcher->AddHandler(6, SlowHandler);
    g_gateOpen = false;
    dispatcher->PostEvent(6, 1);
    ASSERT_TRUE(Eventually([] { return g_inSlowHandler.load() == 1; }));

    std::atomic<bool> posted{false};
    std::thread capture([&] {
        dispatcher->PostEvent(6, 1);
        posted = true;
    });
    os::SleepMs(10);
    EXPECT_FALSE(posted.load());
    dispatcher->CancelEvent(6, 1);   // the camera stops: the capture thread goes on
    capture.join();
    EXPECT_TRUE(posted.load());
    g_gateOpen = true;
    Destroy(owner, dispatcher);
    EXPECT_EQ(g_inSlowHandler.load(), 1);
    EXPECT_EQ(TraceSnapshot(), (std::vector<std::string>{"slow", "unlock", "unlock"}));
}

TEST_F(EventDispatcherTest, DestroyWaitsForTheRunningHandler) {
    Owner owner(0x00001);
    Release release;
    auto dispatcher = std::make_unique<CEventDispatcher>(owner, &release);
    dispatcher->AddHandler(6, SlowHandler);
    g_gateOpen = false;
    dispatcher->PostEvent(6, 1);
    ASSERT_TRUE(Eventually([] { return g_inSlowHandler.load() == 1; }));
    std::atomic<bool> destroyed{false};
    std::thread closer([&] {
        Destroy(owner, dispatcher);
        destroyed = true;
    });
    os::SleepMs(20);
    EXPECT_FALSE(destroyed.load());
    g_gateOpen = true;
    closer.join();
    EXPECT_EQ(TraceSnapshot(), (std::vector<std::string>{"slow", "unlock"}));
}

namespace {

// Buffers released through a gate that the test opens.
class GatedRelease : public Release {
public:
    void UnlockBuffers() override {
        Trace("unlock");
        ++g_inSlowHandler;
        while (!g_gateOpen.load())
            os::SleepMs(1);
    }
};

// Records on which threads the back-end's per-thread set-up ran and was undone.
class RecordingUvcBackend : public IBackend {
public:
    bool attachThread() override {
        attached = CDriverThread::CurrentId();
        return true;
    }
    bool detachThread() override {
        detached = CDriverThread::CurrentId();
        return true;
    }
    bool rescan(const ManagerMessage*) override { return false; }
    IDevice* getDevice(int32_t) override { return nullptr; }
    int32_t getBackendId() override { return kBackendUvcColour; }
    std::atomic<uint32_t> attached{0};
    std::atomic<uint32_t> detached{0};
};

class ReleaseWithUvc : public Release {
public:
    IBackend* UvcBackend() override { return &backend; }
    RecordingUvcBackend backend;
};

}  // namespace

TEST_F(EventDispatcherTest, UvcOwnersSetUpTheDispatchThreadForTheirBackend) {
    const struct {
        int32_t type;
        bool setUp;
    } cases[] = {{kBackendUsb, false}, {kBackendUvcColour, true}, {kBackendUvcDepth, true}, {kBackendEthernet, false}};
    for (const auto& c : cases) {
        Owner owner(0x00001, c.type);
        ReleaseWithUvc release;
        auto dispatcher = std::make_unique<CEventDispatcher>(owner, &release);
        dispatcher->PostEvent(5, 1);   // admitted once the thread has started
        dispatcher->PostEvent(5, 1);
        const uint32_t thread = dispatcher->DispatchThreadId();
        EXPECT_EQ(release.backend.attached.load(), c.setUp ? thread : 0u) << c.type;
        EXPECT_EQ(release.backend.detached.load(), 0u) << c.type;
        Destroy(owner, dispatcher);
        EXPECT_EQ(release.backend.detached.load(), c.setUp ? thread : 0u) << c.type;
    }
}

// A cancel and a matching post that arrive while a deferred release is in progress make a
// release of their own; the buffers of neither stay locked.
TEST_F(EventDispatcherTest, CancelThenPostDuringADeferredReleaseIsNotLost) {
    Owner owner(0x00001);
    GatedRelease release;
    auto dispatcher = std::make_unique<CEventDispatcher>(owner, &release);
    dispatcher->AddHandler(6, HandlerB);
    g_gateOpen = false;
    dispatcher->CancelEvent(6, 1);
    dispatcher->PostEvent(6, 1);   // deferred: only its buffers are released
    ASSERT_TRUE(Eventually([] { return g_inSlowHandler.load() == 1; }));
    dispatcher->CancelEvent(6, 1);
    dispatcher->PostEvent(6, 1);
    g_gateOpen = true;
    ASSERT_TRUE(Eventually([] { return g_inSlowHandler.load() == 2; }));
    Destroy(owner, dispatcher);
    EXPECT_EQ(TraceSnapshot(), (std::vector<std::string>{"unlock", "unlock"}));
}
