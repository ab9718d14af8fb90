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
    explicit Owner(int32_t handle) : handle(handle) {}
    void Lock() override { lock.Enter(); }
    void Unlock() override { lock.Leave(); }
    int32_t GetHandle() override { return handle.load(); }
    int32_t GetType() override { return 0; }
    CLock lock;
    std::atomic<int32_t> handle;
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
