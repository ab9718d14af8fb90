// The remote client against a scripted server in this process: it answers the few commands
// the client sends on its own and pushes hand-made frames and events, malformed ones
// included, which the stand-in server never sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DataFrameImpl.h"
#include "RemoteProtocol.h"
#include "ulvo_server_testing/ScriptedCommands.h"
#include "ulvo_context_testing/TempFolder.h"
#include "UNE_Core.h"
#include "mv/ApplicationConfigurator.h"
#include "mv/ArgumentPacking.h"
#include "mv/Context.h"
#include "mv/EventManager.h"
#include "mv/Events.h"
#include "mv/Image.h"
#include "mv/UlvoHandle.h"

namespace {

using Clock = std::chrono::steady_clock;
// A ceiling for waits that are expected to end well: the loops and waits using it return as soon
// as their condition holds, so the full minute is spent only when something has failed.
constexpr auto kPatience = std::chrono::seconds(60);

// Serves one client's commands (ScriptedCommands) and pushes what a test hands it.
class ScriptedServer {
public:
    // Port 0 lets the system pick a free port, and boundPort() reads 0 until that has happened. If
    // the patience runs out, the constructor still returns normally; port() is then 0, which the
    // fixture's SetUp() checks first.
    ScriptedServer() {
        core.listenAddress = "127.0.0.1";
        core.listenPort = 0;
        core.setServerMode(true);
        core.watchType(MV::SendCommand);
        core.watchType(MV::WaitForReturnValue);
        core.start();
        const auto deadline = Clock::now() + kPatience;
        while (core.boundPort() == 0 && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The thread starts in the body, not in a member initializer: serving is declared ahead of
        // stopping, the counters and commands, all of which serve() uses, and they are constructed
        // by the time the body runs.
        serving = std::thread([this] { serve(); });
    }
    // The join comes before the disconnect because serve() keeps using core until it sees the
    // flag. Destroying a thread that is still joinable would end the process.
    ~ScriptedServer() {
        stopping = true;
        serving.join();
        core.disconnect();
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return core.boundPort(); }

    int timesSent(const std::string& name) { return commands.timesSent(name); }
    int timesTranslated(const std::string& alias) { return commands.timesTranslated(alias); }
    void translate(const std::string& alias, const std::string& canonical) { commands.translate(alias, canonical); }

    // Makes the client leave: a header the client drops, then its farewell. The client's engine
    // connects again on its own, as to a restarted server.
    void sendClientAway() {
        static const char farewell[] = "BYE";
        // The length 3 leaves out the terminating zero of the array.
        core.sendMessageWithId(farewell, 3, MV::Disconnect, 0);
    }
    // Whether the count-th connection is up within the patience.
    bool waitConnection(uint64_t count) {
        const auto deadline = Clock::now() + kPatience;
        // Both conditions matter: the count tells the new link from the one that is going away,
        // and isConnected() tells that the new one is still up.
        while (!(core.connectionCount() >= count && core.isConnected())) {
            if (Clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Sends on the calling thread, alongside serve() working on the same core. A test may call it
    // from a thread of its own, as TheHandleCanGoWhileFramesPourIn does.
    void push(uint8_t type, const MV::ByteString& payload) {
        core.sendMessageWithId(payload.data(), payload.size(), type, 0);
    }

    // How many frame requests and how many switches to push mode have arrived.
    int frameRequests() const { return requests.load(); }
    int pushModesOn() const { return pushModes.load(); }
    // Whether done() holds within timeoutMs.
    template <typename Predicate>
    static bool within(int timeoutMs, Predicate done) {
        // The predicate is tried before the clock, so a condition that already holds succeeds at
        // once, whatever the timeout. It is polled without a lock; the tests pass it reads of the
        // atomic counters.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (Clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    // Each pass waits briefly, answers commands, then drains the frame requests and push mode
    // messages. The short wait also bounds how long the destructor's join takes, since stopping is
    // looked at once per pass.
    void serve() {
        while (!stopping.load()) {
            // The result is dropped on purpose: FrameRequest and PushMode are not among the types
            // watched in the constructor, so the pass has to go on and look for them however the
            // wait ended.
            core.waitReadyType(5).ignoreError();
            commands.serve();
            uint64_t id = 0;
            MV::ByteString payload;
            // Drains the queue instead of taking one message, so a burst that arrived during a
            // single wait is counted in full in the same pass.
            while (core.takeAnyMessage(MV::FrameRequest, id, payload)) {
                ++requests;
            }
            while (core.takeAnyMessage(MV::PushMode, id, payload)) {
                bool on = false;
                // A payload that does not decode, or one that switches push mode off, is taken
                // from the queue but not counted.
                if (MV::remote::decodePushMode(payload, on).succeeded() && on) {
                    ++pushModes;
                }
            }
        }
    }

    // Declared first because commands is built on it; it is therefore also destroyed last.
    MV::UNE_Core core;
    std::thread serving;
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    std::atomic<int> pushModes{0};
    ScriptedCommands commands{core};
};

// What the application's listeners saw.
class Seen {
public:
    // The listeners are called on another thread than the test's, so each one records under the
    // lock and wakes waitFor() to look again.
    void onFrame(MV::DataFrameEvent event) {
        const std::lock_guard<std::mutex> guard(lock);
        frameIds.push_back(static_cast<int32_t>(event.getFrameId()));
        changed.notify_all();
    }
    void onStatus(MV::StatusEvent event) {
        const std::lock_guard<std::mutex> guard(lock);
        statuses.push_back(static_cast<unsigned int>(event.getStatus()));
        changed.notify_all();
    }
    void onError(MV::ErrorEvent event) {
        const std::lock_guard<std::mutex> guard(lock);
        // The message text goes into a std::string, so the record does not depend on the event,
        // which ends with this call.
        errors.push_back({event.getError().getCode(), event.isFatal(), event.getError().getMessage().ptr()});
        changed.notify_all();
    }

    template <typename Predicate>
    bool waitFor(Predicate done) {
        // done() runs with the lock held, so it reads the vectors directly; taking the lock again
        // inside it would deadlock, as std::mutex is not recursive. The lock is released on
        // return. On timeout the result is the predicate's last value.
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_until(guard, Clock::now() + kPatience, [&] { return done(); });
    }

    struct Reported {
        unsigned int code;
        bool fatal;
        std::string message;
    };
    // Guards the three vectors below. Code that reads them outside waitFor() while events may
    // still arrive takes it for itself.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int32_t> frameIds;
    std::vector<unsigned int> statuses;
    std::vector<Reported> errors;
};

class ScriptedRemote : public ::testing::Test {
protected:
    // The server is already listening when this runs, since its port goes into the client's
    // configuration. A failed ASSERT leaves early: the test body is then skipped but TearDown()
    // still runs, possibly with a null handle.
    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        const std::string config = folder.write(
            "client.xml", "<?xml version=\"1.0\"?><CONFIG><CAMERA>NETWORK_CLIENT</CAMERA><OPTIONS><NETWORK>"
                          "<IP_ADDRESS>127.0.0.1</IP_ADDRESS><CLIENT_PORT_NUMBER>" +
                              std::to_string(server.port()) + "</CLIENT_PORT_NUMBER></NETWORK></OPTIONS></CONFIG>");
        MV::Return<MV::ApplicationConfigurator> configurator = MV::ApplicationConfigurator::create(config.c_str());
        ASSERT_TRUE(configurator.succeeded()) << configurator.getDescription().ptr();
        MV::Return<MV::UlvoHandle*> created = MV::Context::Instance().createHandle(configurator.get());
        ASSERT_TRUE(created.succeeded()) << created.getDescription().ptr();
        handle = created.get();
        MV::Return<MV::Device*> initialized = handle->initializeDevice(MV::Device::Configuration());
        ASSERT_TRUE(initialized.succeeded()) << initialized.getDescription().ptr();
        device = initialized.get();
        MV::EventManager& events = device->getEventManager();
        // The listeners are registered before start(), so what the started device delivers finds
        // them in place.
        ASSERT_TRUE(events.registerEventListener("DEVICE.DataFrame", &seen, &Seen::onFrame).succeeded());
        ASSERT_TRUE(events.registerEventListener("DEVICE.Status", &seen, &Seen::onStatus).succeeded());
        ASSERT_TRUE(events.registerEventListener("SYSTEM.Error", &seen, &Seen::onError).succeeded());
        const MV::Return<void> started = device->start();
        ASSERT_TRUE(started.succeeded()) << started.getDescription().ptr();
    }
    // The handle goes here, while server and seen still exist: members are destroyed only after
    // TearDown(). A test that destroys the handle itself sets it to null so that this does not
    // happen twice.
    void TearDown() override {
        if (handle != nullptr) {
            EXPECT_TRUE(MV::Context::Instance().destroyHandle(*handle).succeeded());
        }
        MV::Context::Instance().finalize();
    }

    // A frame of one int item.
    static MV::ByteString frameOf(int32_t id, int value) {
        MV::DataFrameImpl frame(id);
        frame.getAll().resize(1);
        // RawData is given the address of the parameter. The frame is encoded before this function
        // returns, so that address stays valid for as long as it is needed.
        frame.getAll()[0].data = MV::RawData(&value, false);
        frame.getAll()[0].valid = true;
        return MV::remote::encodeDataFrame(frame);
    }

    // Returns -1 when the item cannot be read, so tests push non-negative values to keep the two
    // apart. The number is copied out before releaseFrame(), and nothing refers to the frame
    // afterwards.
    int itemValue() {
        MV::Return<MV::DataFrame::Handle> item = device->getDataFrame().get(0, MV::typeInfoOf<int>());
        const int value = item.succeeded() ? item.get().data.getValue<int>() : -1;
        item.ignoreError();
        device->releaseFrame();
        return value;
    }

    ScriptedServer server;
    TempFolder folder;
    Seen seen;
    MV::UlvoHandle* handle = nullptr;
    MV::Device* device = nullptr;
};

TEST_F(ScriptedRemote, AMalformedFrameIsReportedAndLeavesThePreviousFrame) {
    server.push(MV::DataFramePush, frameOf(7, 5));
    ASSERT_TRUE(seen.waitFor([&] { return seen.frameIds.size() == 1; }));
    // The wait above shows only that the event came; updateFrame() then brings the frame forward
    // for getFrameId() and itemValue().
    ASSERT_TRUE(device->updateFrame(false, 2000).succeeded());
    EXPECT_EQ(device->getFrameId(), 7);
    EXPECT_EQ(itemValue(), 5);

    // The next frame ends one byte early, or claims more items than it carries.
    const MV::ByteString whole = frameOf(8, 6);
    const MV::ByteString cut(whole.data(), whole.size() - 1);
    const MV::ByteString tooMany = [] {
        MV::ByteString bytes = frameOf(9, 6);
        std::vector<uint8_t> raw(bytes.data(), bytes.data() + bytes.size());
        // The top byte becomes 0x7f and not 0xff, which leaves the sign bit clear: the count is
        // huge but positive, while the data still holds one item.
        raw[4] = 0x7f;  // item count's high byte
        return MV::ByteString(raw.data(), static_cast<uint32_t>(raw.size()));
    }();
    for (const MV::ByteString& bad : {cut, tooMany}) {
        // The lambda's guard is gone before waitFor() takes the same lock. Comparing with the
        // count taken before the push makes each bad frame answer for an error of its own.
        const size_t before = [&] { const std::lock_guard<std::mutex> g(seen.lock); return seen.errors.size(); }();
        server.push(MV::DataFramePush, bad);
        ASSERT_TRUE(seen.waitFor([&] { return seen.errors.size() > before; }));
        const std::lock_guard<std::mutex> guard(seen.lock);
        EXPECT_EQ(seen.errors.back().code, 256u);
        EXPECT_FALSE(seen.errors.back().fatal);
    }
    // No event, no frame to wait for, the old frame still readable.
    {
        // The block ends the guard early; held to the end of the test, it would deadlock with the
        // waitFor() further down.
        const std::lock_guard<std::mutex> guard(seen.lock);
        EXPECT_EQ(seen.frameIds, std::vector<int32_t>{7});
    }
    EXPECT_EQ(device->getFrameId(), 7);
    const auto updating = Clock::now();
    EXPECT_TRUE(device->updateFrame(false, 2000).succeeded());
    // The bound is half of the 2000 passed to updateFrame(), so a call that sat out its wait for a
    // frame that is not coming fails here even if it reports success.
    EXPECT_LT(Clock::now() - updating, std::chrono::milliseconds(1000));
    EXPECT_EQ(itemValue(), 5);

    // A good frame afterwards goes through as usual.
    server.push(MV::DataFramePush, frameOf(10, 11));
    ASSERT_TRUE(seen.waitFor([&] { return seen.frameIds.size() == 2; }));
    ASSERT_TRUE(device->updateFrame(false, 2000).succeeded());
    EXPECT_EQ(device->getFrameId(), 10);
    EXPECT_EQ(itemValue(), 11);
    const std::lock_guard<std::mutex> guard(seen.lock);
    for (const auto& error : seen.errors) {
        EXPECT_FALSE(error.fatal);
    }
}

TEST_F(ScriptedRemote, AnEventWithWrongArgumentsReachesNoListener) {
    const MV::String name("DEVICE.Status");
    // The signature of a correct status event. Every case below is encoded with it, so the fault
    // lies in the arguments alone.
    const MV::FunctionTypeInfo statusType = MV::FunctionTraits<MV::ListenerSignatureOf<MV::StatusEvent>>::info();
    // The packed arguments refer to these values.
    const float wrongValue = 3.0f;
    const MV::Enum value(3);
    const int extra = 1;
    struct Case {
        const char* what;
        MV::Array<MV::RawData> arguments;
    };
    // The cases break the expected pair of name and enum in three ways: the second argument is
    // absent, it has another type, or a third one follows a correct pair.
    const std::vector<Case> cases = {
        {"too few", MV::detail::packArguments<const MV::String&>(name)},
        {"a float for the value", MV::detail::packArguments<const MV::String&, float>(name, wrongValue)},
        {"one too many", MV::detail::packArguments<const MV::String&, const MV::Enum&, int>(name, value, extra)},
    };
    for (const Case& c : cases) {
        const size_t before = [&] { const std::lock_guard<std::mutex> g(seen.lock); return seen.errors.size(); }();
        server.push(MV::EventPush, MV::remote::encodeEvent(name, c.arguments, statusType));
        ASSERT_TRUE(seen.waitFor([&] { return seen.errors.size() > before; })) << c.what;
        const std::lock_guard<std::mutex> guard(seen.lock);
        EXPECT_EQ(seen.errors.back().code, 1284u) << c.what;
        EXPECT_EQ(seen.errors.back().message, "Wrong Event arguments received for 'DEVICE.Status'.") << c.what;
        EXPECT_FALSE(seen.errors.back().fatal) << c.what;
        // Checked after the error has been recorded, when the event has been dealt with, so an
        // empty list means that it was turned away and not that it is still on its way.
        EXPECT_TRUE(seen.statuses.empty()) << c.what;
    }
    // The right arguments reach the listener.
    server.push(MV::EventPush, MV::remote::encodeEvent(
                                   name, MV::detail::packArguments<const MV::String&, const MV::Enum&>(name, value),
                                   statusType));
    // This event differs from the bad ones only in its arguments, so its arrival shows that the
    // listener was able to hear them all along.
    ASSERT_TRUE(seen.waitFor([&] { return !seen.statuses.empty(); }));
    const std::lock_guard<std::mutex> guard(seen.lock);
    // Exactly one entry: the "one too many" case also carried the value 3, and had it been
    // delivered late there would be two.
    EXPECT_EQ(seen.statuses, std::vector<unsigned int>{3});
}

TEST_F(ScriptedRemote, EveryThrownEventAsksTheServerForItsName) {
    const char* translate = "SYSTEM.EVENTS.translateAliasCommand";
    // The registrations in SetUp() ask for translations too, so the checks below count from here
    // and not from zero.
    const int registered = server.timesSent(translate);
    EXPECT_GE(registered, 1);
    const MV::String name("DEVICE.Status");
    const MV::Enum value(3);
    for (int32_t id = 1; id <= 3; ++id) {
        server.push(MV::DataFramePush, frameOf(id, id));
        server.push(MV::EventPush, MV::remote::encodeEvent(
                                       name, MV::detail::packArguments<const MV::String&, const MV::Enum&>(name, value),
                                       MV::FunctionTraits<MV::ListenerSignatureOf<MV::StatusEvent>>::info()));
    }
    // Both lists have to be complete before the count is read, as each round throws a frame event
    // and a status event.
    ASSERT_TRUE(seen.waitFor([&] { return seen.frameIds.size() == 3 && seen.statuses.size() == 3; }));
    // Each frame's "DEVICE.DataFrame" and each status event: one translation apiece.
    EXPECT_EQ(server.timesSent(translate), registered + 6);
    // A name never registered is asked at each of its throws too (events are taken in order, so
    // the status event after them marks their end).
    const MV::String other("DEVICE.Unheard");
    for (const MV::String* thrown : {&other, &other, &name}) {
        server.push(MV::EventPush,
                    MV::remote::encodeEvent(
                        *thrown, MV::detail::packArguments<const MV::String&, const MV::Enum&>(*thrown, value),
                        MV::FunctionTraits<MV::ListenerSignatureOf<MV::StatusEvent>>::info()));
    }
    ASSERT_TRUE(seen.waitFor([&] { return seen.statuses.size() == 4; }));
    // The six from before, two for the unheard name and one for the closing status event.
    EXPECT_EQ(server.timesSent(translate), registered + 9);
}

TEST_F(ScriptedRemote, AThrownEventFollowsTheServersCurrentAlias) {
    // The status value marks the throw it came from: 3 is the default, while 7 and 5 are used once
    // each, so the final list shows which throws were heard.
    const auto pushStatus = [&](const char* thrown, int status = 3) {
        const MV::String name(thrown);
        const MV::Enum value(status);
        server.push(MV::EventPush, MV::remote::encodeEvent(
                                       name, MV::detail::packArguments<const MV::String&, const MV::Enum&>(name, value),
                                       MV::FunctionTraits<MV::ListenerSignatureOf<MV::StatusEvent>>::info()));
    };
    // An alias reaches the listeners of its canonical name, asked for at every throw.
    server.translate("DEVICE.StatusAlias", "DEVICE.Status");
    pushStatus("DEVICE.StatusAlias");
    pushStatus("DEVICE.StatusAlias");
    ASSERT_TRUE(seen.waitFor([&] { return seen.statuses.size() == 2; }));
    // Two throws, two questions: the first answer is not reused for the second throw.
    EXPECT_EQ(server.timesTranslated("DEVICE.StatusAlias"), 2);

    // The alias changed on the server within the connection: the next throw goes to the new
    // event, not to the status listeners (the status event after it marks the end).
    server.translate("DEVICE.StatusAlias", "DEVICE.Other");
    pushStatus("DEVICE.StatusAlias", 7);
    pushStatus("DEVICE.Status");
    ASSERT_TRUE(seen.waitFor([&] { return seen.statuses.size() == 3; }));

    // A failed translation: the thrown name is the key, and it is asked for again next time.
    server.translate("DEVICE.Unknown", "");
    pushStatus("DEVICE.Unknown");
    pushStatus("DEVICE.Unknown");
    pushStatus("DEVICE.Status");
    ASSERT_TRUE(seen.waitFor([&] { return seen.statuses.size() == 4; }));
    EXPECT_EQ(server.timesTranslated("DEVICE.Unknown"), 2);

    // After the link is made again (a restarted server) the current alias holds likewise.
    server.translate("DEVICE.StatusAlias", "DEVICE.Status");
    server.sendClientAway();
    // Waits for the second connection before pushing, so the events below go over the new link and
    // not the one being closed.
    ASSERT_TRUE(server.waitConnection(2));
    pushStatus("DEVICE.StatusAlias", 5);
    pushStatus("DEVICE.Status");
    ASSERT_TRUE(seen.waitFor([&] { return seen.statuses.size() == 6; }));
    {
        const std::lock_guard<std::mutex> guard(seen.lock);
        // Two through the alias, one direct after the alias moved, one direct after the unknown
        // names, then 5 through the restored alias and a closing 3. The 7 is absent because the
        // alias led to "DEVICE.Other" when it was thrown.
        EXPECT_EQ(seen.statuses, (std::vector<unsigned int>{3, 3, 3, 3, 5, 3}));
    }
    // Two throws at the start, one after the alias moved and one over the new link; the
    // translate() calls themselves do not count.
    EXPECT_EQ(server.timesTranslated("DEVICE.StatusAlias"), 4);
}

TEST_F(ScriptedRemote, ListenersComeAndGoWhileEventsUnderAnAliasArrive) {
    // Registrations keep translations on the application's threads while the device's thread
    // reads and fills them for the thrown aliases.
    server.translate("DEVICE.StatusAlias", "DEVICE.Status");
    MV::EventManager& events = device->getEventManager();
    constexpr int kThrown = 60;
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    struct Counter {
        std::atomic<int> heard{0};
        void onStatus(const MV::String&, const MV::Enum&) { ++heard; }
    };
    // Sized once and not changed afterwards, since the threads and the event manager hold the
    // addresses of its elements.
    std::vector<Counter> others(2);
    for (Counter& other : others) {
        // Capturing other by reference refers to the vector's element, not to the loop variable,
        // so it stays valid after the iteration ends.
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                // Both names lead to the same event, so the rounds alternate between registering
                // through a translation and registering under the canonical name.
                const char* alias = round % 2 == 0 ? "DEVICE.StatusAlias" : "DEVICE.Status";
                // Each successful registration is undone in the same round, so none should be left
                // when others goes out of scope ahead of the device. After a failed registration
                // the || skips the unregistering.
                if (events.registerEventListener(alias, &other, &Counter::onStatus).failed() ||
                    events.unregisterEventListener(alias, &other, &Counter::onStatus).failed()) {
                    ++failed;
                }
            }
        });
    }
    const MV::String name("DEVICE.StatusAlias");
    const MV::Enum value(3);
    for (int i = 0; i < kThrown; ++i) {
        server.push(MV::DataFramePush, frameOf(i + 1, i));
        server.push(MV::EventPush, MV::remote::encodeEvent(
                                       name, MV::detail::packArguments<const MV::String&, const MV::Enum&>(name, value),
                                       MV::FunctionTraits<MV::ListenerSignatureOf<MV::StatusEvent>>::info()));
    }
    // Joined before the ASSERT below: leaving the test with joinable threads in the vector would
    // end the process.
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The fixture's own listener stays registered throughout, so all 60 status events have to
    // reach it however the other listeners come and go.
    ASSERT_TRUE(seen.waitFor([&] { return seen.statuses.size() == kThrown && seen.frameIds.size() == kThrown; }));
    EXPECT_EQ(failed.load(), 0);
}

}  // namespace

namespace {

// A one-item frame holding a 64x48 16-bit image whose pixels are all fill.
MV::ByteString imageFrameOf(int32_t id, uint16_t fill) {
    MV::Image image(MV::ImageInfos(64, 48, 1, MV::IMAGE_DEPTH_USHORT, MV::PIXEL_TYPE_GRAY), 16);
    auto* pixels = reinterpret_cast<uint16_t*>(image.getRAW());
    // The pixels are treated as one run of 64 * 48 = 3072 values, and imageIsAll() reads the same
    // run.
    std::fill(pixels, pixels + 64 * 48, fill);
    MV::DataFrameImpl frame(id);
    frame.getAll().resize(1);
    // The image is a local passed by address; encoding it before the return keeps that address
    // valid while it is used.
    frame.getAll()[0].data = MV::RawData(&image, false);
    frame.getAll()[0].valid = true;
    return MV::remote::encodeDataFrame(frame);
}

// The value has to hold a 64x48 16-bit image such as imageFrameOf() makes: neither the cast nor
// the size is checked. One differing pixel is enough for false.
bool imageIsAll(const MV::RawData& value, uint16_t fill) {
    const auto* image = static_cast<const MV::Image*>(value.getData());
    const auto* pixels = reinterpret_cast<const uint16_t*>(image->getRAW());
    return std::all_of(pixels, pixels + 64 * 48, [fill](uint16_t p) { return p == fill; });
}

}  // namespace

TEST_F(ScriptedRemote, ImagesKeptByAnotherThreadAreNeverWrittenByLaterFrames) {
    // Every other frame's image is kept past its release and read on another thread while the
    // frames after it are decoded; the images nobody keeps are read into again.
    std::mutex keptLock;
    std::vector<std::pair<uint16_t, MV::RawData>> kept;
    std::atomic<bool> done{false};
    std::atomic<int> changed{0};
    std::thread reader([&] {
        while (!done.load()) {
            std::vector<std::pair<uint16_t, MV::RawData>> copies;
            {
                const std::lock_guard<std::mutex> guard(keptLock);
                // Copies the list under the lock and checks the pixels outside it, so the test
                // thread can add images while a check is running.
                copies = kept;
            }
            for (const auto& [fill, value] : copies) {
                if (!imageIsAll(value, fill)) {
                    ++changed;
                }
            }
            std::this_thread::yield();
        }
    });
    for (int32_t id = 1; id <= 16; ++id) {
        // Both bytes are equal and differ from frame to frame, for example 0x0303 for frame 3 and
        // 0x1010 for frame 16, so even a partly overwritten image no longer matches its own fill.
        const auto fill = static_cast<uint16_t>(0x0101 * id);
        server.push(MV::DataFramePush, imageFrameOf(id, fill));
        // The frames go in lockstep: the next one is pushed only after this one has been heard,
        // read and released, so the id check below compares with the frame just sent.
        ASSERT_TRUE(seen.waitFor([&] { return seen.frameIds.size() == static_cast<size_t>(id); }));
        MV::Return<MV::DataFrame::Handle> item = device->getDataFrame().get(0, MV::typeInfoOf<MV::Image>());
        ASSERT_TRUE(item.succeeded()) << item.getDescription().ptr();
        EXPECT_EQ(device->getFrameId(), id);
        EXPECT_TRUE(imageIsAll(item.get().data, fill)) << "frame " << id;
        // The even ids are kept, eight of the sixteen, and the odd ones are let go, so kept images
        // and reusable ones alternate. The value has to be added before releaseFrame(), which ends
        // the frame's own hold on it.
        if (id % 2 == 0) {
            const std::lock_guard<std::mutex> guard(keptLock);
            kept.emplace_back(fill, item.get().data);
        }
        item.ignoreError();
        device->releaseFrame();
    }
    done = true;
    reader.join();
    EXPECT_EQ(changed.load(), 0);
    // With the reader joined, this is the only thread using kept, so no lock is needed.
    for (const auto& [fill, value] : kept) {
        EXPECT_TRUE(imageIsAll(value, fill));
    }
}

// Holds the pulse thread in the "DEVICE.DataFrame" listener until opened; opened at the latest
// when it goes.
class Gate {
public:
    ~Gate() { openNow(); }
    // The wait releases the lock, which lets waitHeld() and openNow() in while a frame is held.
    // The predicate covers spurious wake-ups and a gate opened beforehand; since open is not
    // reset, later frames pass straight through.
    void onFrame(const MV::String&, uint32_t) {
        std::unique_lock<std::mutex> guard(lock);
        ++entered;
        changed.notify_all();
        changed.wait(guard, [this] { return open; });
    }
    // True once the listener holds a frame (or has held one), false after the time.
    bool waitHeld(int ms) {
        // Waits on the same condition variable as onFrame(), hence notify_all() there and in
        // openNow(): a single wake-up could go to the wrong waiter.
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(ms), [this] { return entered > 0; });
    }
    void openNow() {
        {
            const std::lock_guard<std::mutex> guard(lock);
            open = true;
        }
        changed.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    int entered = 0;
};

// The gate outlives the device: a failed check leaves no listener behind on a gone gate.
class GatedRemote : public ScriptedRemote {
protected:
    void TearDown() override {
        // Opened before the handle is destroyed, so that the teardown does not meet a pulse thread
        // still stuck in the listener. After a test that opened the gate already, this changes
        // nothing.
        gate.openNow();
        ScriptedRemote::TearDown();
    }
    Gate gate;
};

TEST_F(GatedRemote, TheNextFrameIsAskedForOnArrivalAndNeverTwiceAhead) {
    // The listener holds the pulse thread on the first frame: the frames behind it are asked for
    // as they arrive, until two wait; then the request waits until one of them is handled.
    MV::EventManager& events = device->getEventManager();
    ASSERT_TRUE(events.registerEventListener("DEVICE.DataFrame", &gate, &Gate::onFrame).succeeded());
    // The first request comes from starting the device, before any frame has been pushed.
    ASSERT_TRUE(ScriptedServer::within(10000, [&] { return server.frameRequests() == 1; }));

    server.push(MV::DataFramePush, frameOf(1, 10));
    EXPECT_TRUE(ScriptedServer::within(10000, [&] { return server.frameRequests() == 2; }));
    // Frame 2 comes once the first is in the listener, not while it still waits in the queue.
    ASSERT_TRUE(gate.waitHeld(10000));
    server.push(MV::DataFramePush, frameOf(2, 20));
    EXPECT_TRUE(ScriptedServer::within(10000, [&] { return server.frameRequests() == 3; }))
        << "a frame queued behind a busy listener asks for the next one";
    server.push(MV::DataFramePush, frameOf(3, 30));
    // That something does not happen cannot be waited for, so the pause gives a wrong fourth
    // request time to arrive before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server.frameRequests(), 3) << "two frames wait: no request";

    gate.openNow();
    ASSERT_TRUE(seen.waitFor([&] { return seen.frameIds.size() == 3; }));
    // Three frames and one request ahead make four: 1 at the start, 2 after frame 1, 3 after frame
    // 2, and the one held back by frame 3 once the gate opens.
    EXPECT_TRUE(ScriptedServer::within(10000, [&] { return server.frameRequests() == 4; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.frameRequests(), 4) << "one request for each frame, one ahead";
    EXPECT_EQ(seen.frameIds, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(itemValue(), 30);
    EXPECT_TRUE(events.unregisterEventListener("DEVICE.DataFrame", &gate, &Gate::onFrame).succeeded());
}

TEST_F(ScriptedRemote, AClientThatConnectsAgainSwitchesPushModeOnAgain) {
    // The first connection's messages have to be counted before the client is sent away; otherwise
    // they could not be told from those of the second.
    ASSERT_TRUE(ScriptedServer::within(10000, [&] { return server.pushModesOn() == 1 && server.frameRequests() == 1; }));
    server.sendClientAway();
    ASSERT_TRUE(server.waitConnection(2));
    EXPECT_TRUE(ScriptedServer::within(10000, [&] { return server.pushModesOn() == 2; }))
        << "the new connection is switched to push mode";
    EXPECT_TRUE(ScriptedServer::within(10000, [&] { return server.frameRequests() == 2; }))
        << "and asked for a frame";
    server.push(MV::DataFramePush, frameOf(7, 70));
    ASSERT_TRUE(seen.waitFor([&] { return !seen.frameIds.empty(); }));
    EXPECT_EQ(seen.frameIds.back(), 7);
    EXPECT_EQ(itemValue(), 70);
}

TEST_F(ScriptedRemote, AReplacedDeviceNoLongerAsksForFrames) {
    ASSERT_TRUE(ScriptedServer::within(10000, [&] { return server.frameRequests() == 1; }));
    // The replacement is not started yet, so the frame pushed below finds no started device to ask
    // for the next one.
    MV::Return<MV::Device*> replacement = handle->initializeDevice(MV::Device::Configuration());
    ASSERT_TRUE(replacement.succeeded()) << replacement.getDescription().ptr();
    server.push(MV::DataFramePush, frameOf(1, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server.frameRequests(), 1) << "the replaced device's frame is answered by nobody";

    ASSERT_TRUE(replacement.get()->start().succeeded());
    // One switch to push mode and one request from each of the two starts; the frame pushed in
    // between added nothing.
    EXPECT_TRUE(ScriptedServer::within(10000, [&] { return server.pushModesOn() == 2 && server.frameRequests() == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.frameRequests(), 2) << "one request ahead";
}

TEST_F(ScriptedRemote, TheHandleCanGoWhileFramesPourIn) {
    std::atomic<bool> pouring{true};
    std::thread pourer([&] {
        for (int32_t id = 1; pouring.load(); ++id) {
            server.push(MV::DataFramePush, frameOf(id, id));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // EXPECT and not ASSERT: leaving here would destroy pourer while it is joinable, which ends
    // the process.
    EXPECT_TRUE(seen.waitFor([&] { return seen.frameIds.size() >= 20; }));
    // The device goes before the client's engine: frames keep arriving in between.
    EXPECT_TRUE(MV::Context::Instance().destroyHandle(*handle).succeeded());
    // Tells TearDown() that the handle is already gone.
    handle = nullptr;
    // Cleared only after the handle is destroyed, so frames are pushed during the whole teardown.
    // The join then ends the use of server before the fixture's members go.
    pouring = false;
    pourer.join();
}
