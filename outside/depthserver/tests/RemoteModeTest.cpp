// The SDK's remote mode against ulvo-server in a process of its own.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BuildPaths.h"
#include "EngineCore.h"
#include "EngineServer.h"
#include "LocalHandle.h"
#include "SceneDevice.h"
#include "DataFrameImpl.h"
#include "RemoteProtocol.h"
#include "UNE_Core.h"
#include "mv/ArgumentPacking.h"
#include "ulvo_network_testing/PacedReader.h"
#include "ulvo_server_testing/ServerProcess.h"
#include "ulvo_context_testing/EngineTestConfig.h"
#include "ulvo_context_testing/TempFolder.h"
#include "mv/ApplicationConfigurator.h"
#include "mv/BaseDevice.h"
#include "mv/CommandHandle.h"
#include "mv/Context.h"
#include "mv/DataFrame.h"
#include "mv/EventManager.h"
#include "mv/Events.h"
#include "mv/Image.h"
#include "mv/SharedUlvoHandle.h"
#include "mv/UlvoServices.h"

using MV::Context;
using MV::Return;
using MV::UlvoHandle;

namespace {

using Clock = std::chrono::steady_clock;
// Waits bound only failures: sanitizer builds run many times slower.
constexpr auto kPatience = std::chrono::seconds(60);


using enginetest::kEngineConfig;
using enginetest::str;

// The engine and server configuration, written once for the process.
class ServerFolder : public ::testing::Environment {
public:
    void SetUp() override {
        folder = std::make_unique<TempFolder>();
        const std::string bin = folder->file("engine");
        std::filesystem::create_directories(bin);
        std::filesystem::create_symlink(ULVO_ENGINE_PATH, bin + "/libulvo.so");
        folder->write("engine/ulvo_config.xml", kEngineConfig);
        server = folder->write("server.xml", "<?xml version=\"1.0\"?><CONFIG><ULVO_BIN_DIR>" + bin +
                                                 "</ULVO_BIN_DIR><ULVO_CONFIG_FILE>ulvo_config.xml</ULVO_CONFIG_FILE>"
                                                 "<OPTIONS><LOG_PATH>" + folder->file("logs") +
                                                 "</LOG_PATH><LOG_TO_STANDARD_OUTPUT>0</LOG_TO_STANDARD_OUTPUT>"
                                                 "</OPTIONS></CONFIG>");
        // The engine at the image size a client uses, and at the largest one.
        fullSizeServer = sizedServer(640, 480, 100);
        largeServer = sizedServer(1280, 720, 30);
    }
    // A server configuration whose engine renders images of width x height; its logs go to
    // "logs" followed by the width.
    std::string sizedServer(int width, int height, int frameRate) {
        const std::string name = std::to_string(width);
        const std::string bin = folder->file("engine" + name);
        std::filesystem::create_directories(bin);
        std::filesystem::create_symlink(ULVO_ENGINE_PATH, bin + "/libulvo.so");
        folder->write("engine" + name + "/ulvo_config.xml",
                      "<?xml version=\"1.0\"?><CONFIG><OPTIONS><AUTOCONFIG>1</AUTOCONFIG>"
                      "<LOG_TO_STANDARD_OUTPUT>0</LOG_TO_STANDARD_OUTPUT></OPTIONS><ENGINE><FRAME_RATE>" +
                          std::to_string(frameRate) + "</FRAME_RATE><TIME_SCALE>8</TIME_SCALE><IMAGE_WIDTH>" + name +
                          "</IMAGE_WIDTH><IMAGE_HEIGHT>" + std::to_string(height) +
                          "</IMAGE_HEIGHT></ENGINE></CONFIG>");
        return folder->write("server" + name + ".xml", "<?xml version=\"1.0\"?><CONFIG><ULVO_BIN_DIR>" + bin +
                                                           "</ULVO_BIN_DIR><ULVO_CONFIG_FILE>ulvo_config.xml"
                                                           "</ULVO_CONFIG_FILE><OPTIONS><LOG_PATH>" +
                                                           folder->file("logs" + name) +
                                                           "</LOG_PATH><LOG_TO_STANDARD_OUTPUT>0"
                                                           "</LOG_TO_STANDARD_OUTPUT></OPTIONS></CONFIG>");
    }
    void TearDown() override {
        Context::Instance().finalize();
        folder.reset();
    }

    std::string client(int port) const {
        return folder->write("client" + std::to_string(port) + ".xml",
                             "<?xml version=\"1.0\"?><CONFIG><CAMERA>NETWORK_CLIENT</CAMERA><OPTIONS><NETWORK>"
                             "<IP_ADDRESS>127.0.0.1</IP_ADDRESS><CLIENT_PORT_NUMBER>" +
                                 std::to_string(port) + "</CLIENT_PORT_NUMBER></NETWORK></OPTIONS></CONFIG>");
    }

    std::unique_ptr<TempFolder> folder;
    std::string server;
    std::string fullSizeServer;
    std::string largeServer;
};

ServerFolder* setup = static_cast<ServerFolder*>(::testing::AddGlobalTestEnvironment(new ServerFolder()));

// The application side: errors, statuses and the frames read inside the frame listener as the
// game's bridge reads them (release, update with 2000 ms, read, release).
class Client {
public:
    explicit Client(MV::Device* d) : device(d) {}

    void onFrame(MV::DataFrameEvent) {
        device->releaseFrame();
        const Return<void> updated = device->updateFrame(false, 2000);
        int width = 0;
        int32_t id = -1;
        if (updated.succeeded()) {
            id = device->getFrameId();
            Return<MV::DataFrame::Handle> depth = device->getDataFrame().get(depthId, MV::typeInfoOf<MV::Image>());
            if (depth.succeeded()) {
                width = static_cast<int>(static_cast<const MV::Image*>(depth.get().data.getData())->getImageInfos().width);
            } else {
                depth.ignoreError();
            }
        } else {
            updated.ignoreError();
        }
        device->releaseFrame();
        std::lock_guard<std::mutex> guard(lock);
        ++frames;
        if (width != 0) {
            widths.push_back(width);
            ids.push_back(id);
        }
        changed.notify_all();
    }
    void onStatus(MV::StatusEvent e) {
        std::lock_guard<std::mutex> guard(lock);
        statuses.push_back(static_cast<unsigned int>(e.getStatus()));
        changed.notify_all();
    }
    void onError(MV::ErrorEvent e) {
        std::lock_guard<std::mutex> guard(lock);
        errors.push_back({e.getError().getCode(), e.isFatal()});
        errorTexts.push_back(str(e.getError().getMessage()));
        changed.notify_all();
    }

    template <typename Predicate>
    bool waitFor(Predicate done) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_until(guard, Clock::now() + kPatience, [&] { return done(); });
    }

    MV::Device* device;
    int depthId = -1;
    std::mutex lock;
    std::condition_variable changed;
    int frames = 0;
    std::vector<int> widths;
    std::vector<int32_t> ids;  // the frame id of each frame read
    std::vector<unsigned int> statuses;
    std::vector<std::pair<unsigned int, bool>> errors;
    std::vector<std::string> errorTexts;  // the message of each error
};

// A server process and a client handle connected to it.
class Remote : public ::testing::Test {
protected:
    virtual const std::string& serverConfig() const { return setup->server; }

    void SetUp() override {
        server = std::make_unique<ServerProcess>(serverConfig());
        ASSERT_NE(server->getPort(), 0) << "ulvo-server did not report its port";
        Return<MV::ApplicationConfigurator> configurator =
            MV::ApplicationConfigurator::create(setup->client(server->getPort()).c_str());
        ASSERT_TRUE(configurator.succeeded()) << configurator.getDescription().ptr();
        Return<UlvoHandle*> created = Context::Instance().createHandle(configurator.get());
        ASSERT_TRUE(created.succeeded()) << created.getDescription().ptr();
        handle = created.get();
    }
    void TearDown() override {
        if (handle != nullptr) {
            Context::Instance().destroyHandle(*handle).ignoreError();
        }
        // A server asked to end finishes cleanly (a sanitizer's report ends it otherwise).
        EXPECT_EQ(server->stop(SIGTERM), 0);
        server.reset();
    }

    MV::Device* startStreaming(Client*& made) {
        Return<MV::Device*> initialized = handle->initializeDevice(MV::Device::Configuration());
        EXPECT_TRUE(initialized.succeeded()) << initialized.getDescription().ptr();
        if (initialized.failed()) {
            return nullptr;
        }
        MV::Device* device = initialized.get();
        client = std::make_unique<Client>(device);
        made = client.get();
        Return<int> depth = device->registerData("SOURCE.CAMERA.DEPTH.Image", MV::typeInfoOf<MV::Image>(), false);
        EXPECT_TRUE(depth.succeeded()) << depth.getDescription().ptr();
        client->depthId = depth.succeeded() ? depth.get() : -1;
        MV::EventManager& events = device->getEventManager();
        EXPECT_TRUE(events.registerEventListener("DEVICE.Status", client.get(), &Client::onStatus).succeeded());
        EXPECT_TRUE(events.registerEventListener("SYSTEM.Error", client.get(), &Client::onError).succeeded());
        EXPECT_TRUE(events.registerEventListener("DEVICE.DataFrame", client.get(), &Client::onFrame).succeeded());
        const Return<void> started = device->start();
        EXPECT_TRUE(started.succeeded()) << started.getDescription().ptr();
        return device;
    }

    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<Client> client;
    UlvoHandle* handle = nullptr;
};

TEST_F(Remote, ConfigurationCommandsAndTheCatalogueComeFromTheServer) {
    EXPECT_EQ(str(handle->getVersion().get()), "1.0.0 stand-in engine");
    EXPECT_TRUE(handle->setConfigString("/CONFIG/REMOTE/Key", "value", true).succeeded());
    Return<MV::String> read = handle->getConfigString("/CONFIG/REMOTE/Key");
    ASSERT_TRUE(read.succeeded()) << read.getDescription().ptr();
    EXPECT_EQ(str(read.get()), "value");
    EXPECT_TRUE(handle->getConfigPathCount().succeeded());

    MV::CommandManager& commands = handle->getCommandManager();
    const Return<uint32_t> count = commands.getCommandCount();
    ASSERT_TRUE(count.succeeded()) << count.getDescription().ptr();
    EXPECT_GT(count.get(), 40u);
    bool listed = false;
    for (uint32_t i = 0; i < count.get(); ++i) {
        listed = listed || str(commands.getCommandName(i).get()) == "SCENE.CALIBRATION.Reset";
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(commands.commandIsRegistered("SYSTEM.GetVersion").get());
    EXPECT_FALSE(commands.commandIsRegistered("NO.SUCH.Command").get());
    EXPECT_EQ(commands.getCommandType("SYSTEM.GetVersion").get().typeID(), 29u);

    // An unknown command and an unknown ticket come back as errors of the server.
    MV::CommandHandle<MV::Return<void>()> unknown(&commands, "NO.SUCH.Command");
    const Return<void> failed = unknown.call(0, 0);
    EXPECT_TRUE(failed.failed());
    MV::RawData value(nullptr, MV::typeInfoOf<MV::String>(), false);
    uint64_t ticket = 987654;
    const Return<void> noTicket = commands.waitForReturnValue(ticket, value, 0);
    EXPECT_EQ(noTicket.getErrorCode(), 1282u);

    MV::EventManager& events = handle->getEventManager();
    EXPECT_TRUE(events.eventIsRegistered("DEVICE.Status").get());
    EXPECT_FALSE(events.eventIsRegistered("NO.SUCH.Event").get());
    EXPECT_GT(events.getEventCount().get(), 5u);
    // A listener for an event the server does not declare is refused.
    Client unused(nullptr);
    EXPECT_EQ(events.registerEventListener("NO.SUCH.Event", &unused, &Client::onStatus).getErrorCode(), 1284u);
}

TEST_F(Remote, ConcurrentQueriesOnOneManagerGetTheirOwnAnswers) {
    MV::CommandManager& commands = handle->getCommandManager();
    MV::EventManager& events = handle->getEventManager();
    const Return<uint32_t> count = commands.getCommandCount();
    ASSERT_TRUE(count.succeeded()) << count.getDescription().ptr();
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count.get(); ++i) {
        names.push_back(str(commands.getCommandName(i).get()));
    }
    // Each thread asks its own questions through the managers' shared handles, several
    // rounds: a ticket taken over by another thread between send and wait gives that thread's
    // answer or a failed collect, counted here (a failed call's value is never read).
    std::atomic<int> wrong{0};
    const auto expect = [&](const auto& answer, const auto& isRight) {
        if (answer.failed() || !isRight(answer.get())) {
            answer.ignoreError();
            ++wrong;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                for (uint32_t i = static_cast<uint32_t>(t) % 3; i < names.size(); i += 3) {
                    expect(commands.getCommandName(i), [&](const MV::String& name) { return str(name) == names[i]; });
                    if (t == 0) {
                        expect(handle->getVersion(),
                               [](const MV::String& version) { return str(version) == "1.0.0 stand-in engine"; });
                    } else if (t == 1) {
                        expect(events.eventIsRegistered("DEVICE.Status"), [](bool yes) { return yes; });
                    } else if (t == 2) {
                        expect(commands.getCommandType("SYSTEM.GetVersion"),
                               [](const MV::FunctionTypeInfo& type) { return type.typeID() == 29u; });
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(Remote, FramesAndEventsReachTheListenersOfTheClient) {
    Client* app = nullptr;
    MV::Device* device = startStreaming(app);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getStatus(), 5u);
    ASSERT_TRUE(app->waitFor([&] { return app->widths.size() >= 5 && !app->statuses.empty(); }));
    {
        std::lock_guard<std::mutex> guard(app->lock);
        for (const int width : app->widths) {
            EXPECT_EQ(width, 80);
        }
        // Every frame read is a new one: the server never sends an earlier frame's bytes again.
        for (size_t i = 1; i < app->ids.size(); ++i) {
            EXPECT_GT(app->ids[i], app->ids[i - 1]) << "frame " << i;
        }
        EXPECT_EQ(app->statuses.front(), 1u);
        EXPECT_TRUE(app->errors.empty());
    }
    EXPECT_TRUE(device->stop(false).succeeded());
    EXPECT_EQ(device->getStatus(), 1u);
    ASSERT_TRUE(app->waitFor([&] { return app->statuses.back() == 0u; }));
}

TEST_F(Remote, ParametersAreCachedAndFollowTheServersEvents) {
    Client* app = nullptr;
    MV::Device* device = startStreaming(app);
    ASSERT_NE(device, nullptr);
    const Return<int> id = device->registerParameter("SCENE.CALIBRATION.EDITING.CameraZ", MV::typeInfoOf<float>());
    ASSERT_TRUE(id.succeeded()) << id.getDescription().ptr();
    EXPECT_EQ(device->getParameter<float>(id.get()).get(), 0.0f);
    ASSERT_TRUE(device->setParameter(id.get(), 1.5f).succeeded());

    // The server resets the value behind the device's back: the cache still answers.
    MV::CommandHandle<MV::Return<void>()> reset(&handle->getCommandManager(), "SCENE.CALIBRATION.Reset");
    ASSERT_TRUE(reset.call(0, 0).succeeded());
    EXPECT_EQ(device->getParameter<float>(id.get()).get(), 1.5f);

    // A change made through the bare command reaches the cache only by "DEVICE.ParametersChanged".
    MV::CommandHandle<MV::Return<void>(int32_t, const MV::RawData&)> set(&handle->getCommandManager(),
                                                                          "DEVICE.setParameter");
    float value = 2.5f;
    const Return<void> setByCommand = set.call(id.get(), MV::RawData(&value, false), 0, 0);
    ASSERT_TRUE(setByCommand.succeeded()) << setByCommand.getDescription().ptr();
    const auto deadline = Clock::now() + kPatience;
    while (device->getParameter<float>(id.get()).get() != 2.5f && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(device->getParameter<float>(id.get()).get(), 2.5f);

    // "DEVICE.Status" 0 (the device stops) empties the cache: the server's value is read again.
    ASSERT_TRUE(reset.call(0, 0).succeeded());
    ASSERT_TRUE(device->stop(false).succeeded());
    ASSERT_TRUE(app->waitFor([&] { return !app->statuses.empty() && app->statuses.back() == 0u; }));
    const auto emptied = Clock::now() + kPatience;
    while (device->getParameter<float>(id.get()).get() != 0.0f && Clock::now() < emptied) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(device->getParameter<float>(id.get()).get(), 0.0f);
}

TEST_F(Remote, SharedHandlesReadTheFramesUnderClientIdsOfTheirOwn) {
    Client* app = nullptr;
    MV::Device* device = startStreaming(app);
    ASSERT_NE(device, nullptr);
    std::unique_ptr<UlvoHandle> first(handle->shareHandle());
    ASSERT_NE(first, nullptr);
    std::unique_ptr<UlvoHandle> second(first->shareHandle());
    EXPECT_EQ(static_cast<MV::SharedUlvoHandle*>(second.get())->getTarget(), handle);
    EXPECT_EQ(second->getDevice().getErrorCode(), 1024u);
    Return<MV::Device*> secondDevice = second->initializeDevice(MV::Device::Configuration());
    ASSERT_TRUE(secondDevice.succeeded());
    // The wrappers' ids were drawn from the one device: 1, then 2.
    auto* shared = dynamic_cast<MV::BaseDevice*>(device);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->newClientId(), 3);
    EXPECT_EQ(MV::SharedUlvoHandle::sharesOf(*handle), 2);
    EXPECT_EQ(first->getVersion().get(), handle->getVersion().get());
    EXPECT_TRUE(secondDevice.get()->updateFrame(false, 1).succeeded());

    ASSERT_TRUE(app->waitFor([&] { return app->widths.size() >= 2; }));
    // Each wrapper holds and reads the frame; the device's own listener keeps going meanwhile
    // only once both have let go.
    // getDataFrame hands out the shared device's own face; a wrapper's own face reads under
    // the wrapper's client id.
    EXPECT_EQ(&first->getDevice().get()->getDataFrame(), &device->getDataFrame());
    EXPECT_EQ(&secondDevice.get()->getDataFrame(), &device->getDataFrame());
    auto* ownA = dynamic_cast<MV::DataFrame*>(first->getDevice().get());
    auto* ownB = dynamic_cast<MV::DataFrame*>(secondDevice.get());
    ASSERT_NE(ownA, nullptr);
    ASSERT_NE(ownB, nullptr);
    EXPECT_NE(ownA, &device->getDataFrame());
    MV::DataFrame& a = *ownA;
    MV::DataFrame& b = *ownB;
    Return<MV::DataFrame::Handle> fromA = a.get(app->depthId, MV::typeInfoOf<MV::Image>());
    Return<MV::DataFrame::Handle> fromB = b.get(app->depthId, MV::typeInfoOf<MV::Image>());
    EXPECT_TRUE(fromA.succeeded());
    EXPECT_TRUE(fromB.succeeded());
    // While held, the frame is not overwritten (the server keeps pushing meanwhile).
    const int32_t heldId = device->getFrameId();
    const auto watchUntil = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < watchUntil) {
        ASSERT_EQ(device->getFrameId(), heldId);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    first->getDevice().get()->releaseFrame();
    ASSERT_EQ(device->getFrameId(), heldId);
    const int before = [&] { std::lock_guard<std::mutex> g(app->lock); return app->frames; }();
    second->getDevice().get()->releaseFrame();
    ASSERT_TRUE(app->waitFor([&] { return app->frames >= before + 2; }));

    // A target is not destroyed under its shared handles.
    EXPECT_TRUE(Context::Instance().destroyHandle(*handle).failed());
    first.reset();
    second.reset();
    EXPECT_EQ(MV::SharedUlvoHandle::sharesOf(*handle), 0);
}

// While another client holds the frame, the next frame cannot be read: once it has begun
// arriving, an update waits its whole time for it and fails with 1286.
TEST_F(Remote, AnUpdateWhileTheFrameIsHeldWaitsItsTimeAndFails) {
    Client* app = nullptr;
    MV::Device* device = startStreaming(app);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(app->waitFor([&] { return app->widths.size() >= 2; }));
    std::unique_ptr<UlvoHandle> other(handle->shareHandle());
    ASSERT_NE(other, nullptr);
    Return<MV::Device*> holder = other->initializeDevice(MV::Device::Configuration());
    ASSERT_TRUE(holder.succeeded());
    holder.get()->lockFrame();
    // Until the next frame begins arriving, an update has nothing to wait for.
    Return<void> updated;
    auto waited = Clock::duration::zero();
    const auto deadline = Clock::now() + kPatience;
    do {
        if (updated.succeeded() && waited != Clock::duration::zero()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const auto started = Clock::now();
        updated = device->updateFrame(false, 2000);
        waited = Clock::now() - started + std::chrono::nanoseconds(1);
    } while (updated.succeeded() && Clock::now() < deadline);
    EXPECT_EQ(updated.getErrorCode(), 1286u);
    EXPECT_EQ(str(updated.getError().getMessage()),
              "Timeout during updateFrame (make sure that the server is calling updateFrame");
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    holder.get()->releaseFrame();
    // Released, the frame is read and the update takes it.
    EXPECT_TRUE(device->updateFrame(false, 2000).succeeded());
    const int before = [&] { std::lock_guard<std::mutex> g(app->lock); return app->frames; }();
    ASSERT_TRUE(app->waitFor([&] { return app->frames >= before + 2; }));
    other.reset();
}

TEST_F(Remote, ALostServerGivesOneFatalErrorAndAPromptEnd) {
    Client* app = nullptr;
    MV::Device* device = startStreaming(app);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(app->waitFor([&] { return app->widths.size() >= 2; }));
    server->stop(SIGKILL);
    const auto fatalErrors = [&] {
        std::vector<unsigned int> codes;
        for (const auto& [code, fatal] : app->errors) {
            if (fatal) {
                codes.push_back(code);
            }
        }
        return codes;
    };
    ASSERT_TRUE(app->waitFor([&] { return !fatalErrors().empty(); }));
    // Commands fail at once once the link is down.
    EXPECT_EQ(device->getDataCount(false).getErrorCode(), 256u);
    {
        std::lock_guard<std::mutex> guard(app->lock);
        EXPECT_EQ(fatalErrors(), std::vector<unsigned int>{1793u});
    }
    // No frame begins after the loss: an update returns at once rather than waiting.
    const auto updating = Clock::now();
    EXPECT_TRUE(device->updateFrame(false, 2000).succeeded());
    EXPECT_TRUE(device->updateFrame(false, 2000).succeeded());
    EXPECT_LT(Clock::now() - updating, std::chrono::milliseconds(2000));
    // Reports after the first fatal error are dropped: no further event, fatal or not. (The
    // network layer's own "Client connection failed" may still come, from the handle.)
    auto* base = dynamic_cast<MV::BaseDevice*>(device);
    ASSERT_NE(base, nullptr);
    constexpr unsigned int kLaterCode = 4321;
    base->reportError(Return<void>("later trouble", kLaterCode, 1), false);
    base->reportError(Return<void>("later loss", 1793, 1), true);
    const auto started = Clock::now();
    EXPECT_TRUE(Context::Instance().destroyHandle(*handle).succeeded());
    handle = nullptr;
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    std::lock_guard<std::mutex> guard(app->lock);
    for (const auto& [code, fatal] : app->errors) {
        EXPECT_NE(code, kLaterCode);
    }
    EXPECT_EQ(fatalErrors().size(), 1u);
}

// ulvo-server at the largest image size.
class LargeFrames : public Remote {
protected:
    const std::string& serverConfig() const override { return setup->largeServer; }
};

// The first number after `after` in the text; -1 when there is none.
long long numberAfter(const std::string& text, const std::string& after) {
    const std::string::size_type at = text.find(after);
    if (at == std::string::npos) {
        return -1;
    }
    try {
        return std::stoll(text.substr(at + after.size()));
    } catch (const std::exception&) {
        return -1;
    }
}

// At 1280x720 the depth image travels, but the scene's vertex array (921,600 vertices of 20
// bytes) does not fit in a message: the client is told at once which item is too large (not
// closed as idle later), the server's log says the same, and the frames come again once the
// client drops the item.
TEST_F(LargeFrames, AFrameTooLargeForAMessageIsReportedToTheClientAndTheServerLog) {
    Client* app = nullptr;
    MV::Device* device = startStreaming(app);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(app->waitFor([&] { return !app->widths.empty(); })) << "the depth image alone was not pushed";
    EXPECT_EQ(app->widths.front(), 1280);

    Return<int> vertices = device->registerData("SCENE.VertexArray", MV::typeInfoOf<MV::Array<MV::Vertex>>(), false);
    ASSERT_TRUE(vertices.succeeded()) << vertices.getDescription().ptr();
    ASSERT_TRUE(app->waitFor([&] { return !app->errors.empty(); })) << "the client was not told";
    std::string told;
    size_t framesWhenTold = 0;
    {
        std::lock_guard<std::mutex> guard(app->lock);
        ASSERT_EQ(app->errors.size(), 1u) << app->errorTexts.front();
        EXPECT_EQ(app->errors.front(), std::make_pair(1286u, false)) << "not a failed frame update";
        told = app->errorTexts.front();
        framesWhenTold = app->widths.size();
    }
    const long long size = numberAfter(told, "'SCENE.VertexArray' takes ");
    EXPECT_GE(size, 921600LL * 20) << told;
    EXPECT_EQ(told.find("SOURCE.CAMERA.DEPTH.Image"), std::string::npos) << "the depth image fits: " << told;

    // The request for a frame stays open: without the vertex array the frames come again.
    ASSERT_TRUE(device->unregisterData(vertices.get()).succeeded());
    ASSERT_TRUE(app->waitFor([&] { return app->widths.size() > framesWhenTold + 2; })) << "no frame came again";
    {
        std::lock_guard<std::mutex> guard(app->lock);
        EXPECT_EQ(app->errors.size(), 1u) << "one report for the frames that could not be sent";
    }

    EXPECT_TRUE(Context::Instance().destroyHandle(*handle).succeeded());
    handle = nullptr;
    EXPECT_EQ(server->stop(SIGTERM), 0);
    std::ifstream log(setup->folder->file("logs1280") + "/ulvo_error.txt");
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(numberAfter(logged, "'SCENE.VertexArray' takes "), size) << logged;
}

// Sanitizer builds run many times slower.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 10;
#else
constexpr int kSlowdown = 1;
#endif

// ulvo-server with extra options, and clients that speak the wire directly.
class RawClients : public ::testing::Test {
protected:
    // What the text commands of the server return.
    const MV::TypeInfo kTextResult = MV::typeInfoOf<MV::Return<MV::String>>();

    void start(std::vector<std::string> options, const std::string& config = setup->server) {
        std::vector<std::string> arguments{ULVO_SERVER_PATH, "--config", config, "--port", "0"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        server = std::make_unique<ServerProcess>(arguments);
        servedPort = server->getPort();
        ASSERT_NE(servedPort, 0) << "ulvo-server did not report its port";
    }
    void TearDown() override {
        for (const int d : raw) {
            ::close(d);
        }
        if (server) {
            EXPECT_EQ(server->stop(SIGTERM), 0);
        }
    }

    // A connection with a small receive buffer, that the test never reads.
    int connectRaw() {
        const int d = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 4096;
        ::setsockopt(d, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(servedPort));
        EXPECT_EQ(::connect(d, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        raw.push_back(d);
        return d;
    }

    // As connectRaw, but a connection not made by the deadline (the server's backlog is full)
    // is given up: the descriptor, connected or not.
    int connectRawWithin(Clock::time_point deadline) {
        const int d = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(servedPort));
        if (::connect(d, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == EINPROGRESS) {
            pollfd done{d, POLLOUT, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            ::poll(&done, 1, static_cast<int>(std::max<int64_t>(left, 0)));
        }
        raw.push_back(d);
        return d;
    }

    static void sendFramed(int d, uint8_t type, uint64_t id, const MV::ByteString& payload) {
        std::vector<uint8_t> bytes(MV::UneMessageHeader::kSize + payload.size());
        MV::UneMessageHeader{type, payload.size(), id}.encode(bytes.data());
        if (payload.size() != 0) {
            std::memcpy(bytes.data() + MV::UneMessageHeader::kSize, payload.data(), payload.size());
        }
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t sent = ::send(d, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            ASSERT_GT(sent, 0);
            done += static_cast<size_t>(sent);
        }
    }

    // Asks a fresh server for frames and for results (1 MiB each), far more than the socket
    // buffers hold, and reads nothing. The server's tickets start at 1.
    void wedge(int d, uint64_t results = 24) {
        const MV::String key("/CONFIG/REMOTE/Big");
        const MV::String big(std::string(1 << 20, 'b').c_str());
        using Set = void(const MV::String&, const MV::String&, bool);
        using Get = MV::Return<MV::String>(const MV::String&);
        sendFramed(d, MV::SendCommand, 1,
                   MV::remote::encodeSendCommand(
                       MV::String("SYSTEM.CONFIG.setString"),
                       MV::detail::packArguments<const MV::String&, const MV::String&, bool>(key, big, true),
                       MV::FunctionTraits<Set>::info(), true));
        sendFramed(d, MV::PushMode, 2, MV::remote::encodePushMode(true));
        for (uint64_t i = 0; i < 20; ++i) {
            sendFramed(d, MV::FrameRequest, 10 + i, MV::ByteString());
        }
        for (uint64_t ticket = 1; ticket <= results; ++ticket) {
            sendFramed(d, MV::SendCommand, 100 + ticket,
                       MV::remote::encodeSendCommand(MV::String("SYSTEM.CONFIG.getString"),
                                                     MV::detail::packArguments<const MV::String&>(key),
                                                     MV::FunctionTraits<Get>::info(), false));
            sendFramed(d, MV::WaitForReturnValue, 200 + ticket,
                       MV::remote::encodeWaitForValue(ticket, kTextResult, 0));
        }
    }

    // A client engine of the wire, connected to the server. While the server turns it away (it
    // serves another client) it connects again, for up to the receive time-out, until a version
    // request of its own is answered.
    std::unique_ptr<MV::UNE_Core> connectEngine() {
        auto engine = std::make_unique<MV::UNE_Core>();
        engine->setServerMode(false);
        engine->port = servedPort;
        const auto deadline = Clock::now() + std::chrono::milliseconds(MV::kDefaultReceiveTimeoutMs);
        for (;;) {
            engine->start();
            // A connection turned away may end before a wait sees it up.
            const auto connecting = Clock::now() + kPatience;
            while (!engine->waitConnected(5) && !engine->wasRefused() && Clock::now() < connecting) {
            }
            EXPECT_TRUE(engine->isConnected() || engine->wasRefused());
            if (!versionOf(*engine).empty() || !engine->wasRefused() || Clock::now() > deadline) {
                return engine;
            }
            // A turned-away engine's thread ends by itself; it starts again once it has.
            while (engine->isRunning() && Clock::now() < deadline) {
                pollfd none{-1, 0, 0};
                ::poll(&none, 0, 5);
            }
        }
    }

    // The version through a command and the collection of its result; empty on any failure.
    std::string versionOf(MV::UNE_Core& engine) {
        MV::Return<void> status;
        uint64_t ticket = 0;
        const MV::ByteString send = MV::remote::encodeSendCommand(
            MV::String("SYSTEM.GetVersion"), MV::Array<MV::RawData>(),
            MV::FunctionTraits<MV::Return<MV::String>()>::info(), false);
        const uint64_t sent = engine.sendMessage(send.data(), send.size(), MV::SendCommand);
        MV::Return<MV::ByteString> reply = engine.receiveMessage(MV::SendCommandReply, sent);
        if (reply.failed() || MV::remote::decodeSendReply(reply.get(), status, ticket).failed() || status.failed()) {
            reply.ignoreError();
            status.ignoreError();
            return "";
        }
        return collect(engine, ticket);
    }

    std::string collect(MV::UNE_Core& engine, uint64_t ticket, unsigned int* code = nullptr) {
        const MV::ByteString wait = MV::remote::encodeWaitForValue(ticket, kTextResult, 0);
        const uint64_t asked = engine.sendMessage(wait.data(), wait.size(), MV::WaitForReturnValue);
        MV::Return<MV::ByteString> reply = engine.receiveMessage(MV::WaitForReturnValueReply, asked);
        MV::Return<void> status;
        MV::RawData into(nullptr, kTextResult, false);
        uint64_t left = 0;
        if (reply.failed() || MV::remote::decodeValueReply(reply.get(), status, into, left).failed()) {
            reply.ignoreError();
            return "";
        }
        if (code != nullptr) {
            *code = status.getErrorCode();
        }
        if (status.failed() || into.getData() == nullptr || into.getType().typeID() != kTextResult.typeID()) {
            return "";
        }
        const auto* result = static_cast<const MV::Return<MV::String>*>(into.getData());
        return result->succeeded() ? result->get().ptr() : "";
    }

    struct Message {
        uint8_t type = 0;
        uint64_t id = 0;
        MV::ByteString payload;
    };
    // The next message the server sends on a raw connection; none on a failed or timed-out
    // read, and when the server turned the connection away (then refused is set).
    static std::optional<Message> readMessage(int d, bool* refused = nullptr) {
        timeval patience{std::chrono::duration_cast<std::chrono::seconds>(kPatience).count(), 0};
        ::setsockopt(d, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        std::vector<uint8_t> header(MV::UneMessageHeader::kSize);
        const ssize_t got = ::recv(d, header.data(), header.size(), MSG_WAITALL);
        if (got != static_cast<ssize_t>(header.size())) {
            if (refused != nullptr) {
                *refused = got >= 4 && std::memcmp(header.data(), MV::UNE_Core::kRefusal, 4) == 0;
            }
            return std::nullopt;
        }
        const MV::UneMessageHeader decoded = MV::UneMessageHeader::decode(header.data());
        Message message{decoded.type, decoded.id, MV::ByteString(decoded.length)};
        if (decoded.length != 0 && ::recv(d, message.payload.data(), message.payload.size(), MSG_WAITALL) !=
                                       static_cast<ssize_t>(message.payload.size())) {
            return std::nullopt;
        }
        return message;
    }

    // The next message of this type that the server sends on a raw connection (it skips the
    // others); empty on a failed or timed-out read, also while other messages keep coming.
    static MV::ByteString readFramed(int d, uint8_t type) {
        const auto deadline = Clock::now() + kPatience;
        for (;;) {
            std::optional<Message> message = readMessage(d);
            if (!message || Clock::now() > deadline) {
                return MV::ByteString();
            }
            if (message->type == type) {
                return message->payload;
            }
        }
    }

    // A command called on a raw connection, its result of type result collected and read as a
    // number by value; -1 on any failure.
    int64_t rawCall(int d, const char* name, const MV::Array<MV::RawData>& arguments,
                    const MV::FunctionTypeInfo& signature, const MV::TypeInfo& result,
                    const std::function<int64_t(const void*)>& value) {
        sendFramed(d, MV::SendCommand, ++rawIds,
                   MV::remote::encodeSendCommand(MV::String(name), arguments, signature, false));
        MV::Return<void> status;
        uint64_t ticket = 0;
        if (MV::remote::decodeSendReply(readFramed(d, MV::SendCommandReply), status, ticket).failed() ||
            status.failed()) {
            status.ignoreError();
            return -1;
        }
        sendFramed(d, MV::WaitForReturnValue, ++rawIds, MV::remote::encodeWaitForValue(ticket, result, 0));
        const MV::ByteString reply = readFramed(d, MV::WaitForReturnValueReply);
        MV::RawData into(nullptr, result, false);
        uint64_t left = 0;
        if (MV::remote::decodeValueReply(reply, status, into, left).failed() || status.failed() ||
            into.getData() == nullptr || into.getType().typeID() != result.typeID()) {
            status.ignoreError();
            return -1;
        }
        return value(into.getData());
    }

    // A registration of the device on a raw connection: the id it returned, -1 when it failed.
    template <typename... Parameters, typename... Arguments>
    int64_t registration(int d, const char* name, const Arguments&... arguments) {
        using Registered = MV::Return<int32_t>;
        return rawCall(d, name, MV::detail::packArguments<Parameters...>(arguments...),
                       MV::FunctionTraits<Registered(Parameters...)>::info(), MV::typeInfoOf<Registered>(),
                       [](const void* got) -> int64_t {
                           const auto* id = static_cast<const Registered*>(got);
                           return id->succeeded() ? id->get() : -1;
                       });
    }

    // How many data the device holds registered, asked on a raw connection; -1 on a failure.
    int64_t registeredData(int d) {
        return rawCall(d, "DEVICE.getDataCount", MV::detail::packArguments<bool>(true),
                       MV::FunctionTraits<uint32_t(bool)>::info(), MV::typeInfoOf<uint32_t>(),
                       [](const void* got) -> int64_t { return *static_cast<const uint32_t*>(got); });
    }

    // Closes a raw connection, resetting it (nothing of it is read any more) or with a farewell.
    void closeRaw(int d, bool reset) {
        if (reset) {
            const linger abort{1, 0};
            ::setsockopt(d, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        } else {
            ::send(d, "BYE\n", 4, MSG_NOSIGNAL);
        }
        ::close(d);
        raw.erase(std::remove(raw.begin(), raw.end(), d), raw.end());
    }

    // Reads up to the reply of this type and id: each other message goes to unasked, but the
    // events, which go to events. None when the connection ends first (refused: the server
    // turned it away) or the reply does not come in time.
    std::optional<Message> awaitMessage(int d, uint8_t type, uint64_t id, std::vector<Message>& unasked,
                                        bool* refused = nullptr) {
        const auto deadline = Clock::now() + kPatience;
        for (;;) {
            std::optional<Message> message = readMessage(d, refused);
            if (!message || (message->type == type && message->id == id)) {
                return message;
            }
            if (Clock::now() > deadline) {
                return std::nullopt;
            }
            (message->type == MV::EventPush ? events : unasked).push_back(std::move(*message));
        }
    }

    // The version through a command and the collection of its result on a raw connection, read
    // as awaitMessage reads; empty on any failure.
    std::string askVersion(int d, std::vector<Message>& unasked, bool* refused = nullptr) {
        const uint64_t sent = ++rawIds;
        sendFramed(d, MV::SendCommand, sent,
                   MV::remote::encodeSendCommand(MV::String("SYSTEM.GetVersion"), MV::Array<MV::RawData>(),
                                                 MV::FunctionTraits<MV::Return<MV::String>()>::info(), false));
        const std::optional<Message> reply = awaitMessage(d, MV::SendCommandReply, sent, unasked, refused);
        MV::Return<void> status;
        uint64_t ticket = 0;
        if (!reply || MV::remote::decodeSendReply(reply->payload, status, ticket).failed() || status.failed()) {
            status.ignoreError();
            return "";
        }
        const uint64_t asked = ++rawIds;
        sendFramed(d, MV::WaitForReturnValue, asked, MV::remote::encodeWaitForValue(ticket, kTextResult, 0));
        const std::optional<Message> value = awaitMessage(d, MV::WaitForReturnValueReply, asked, unasked);
        MV::RawData into(nullptr, kTextResult, false);
        uint64_t left = 0;
        if (!value || MV::remote::decodeValueReply(value->payload, status, into, left).failed() || status.failed() ||
            into.getData() == nullptr || into.getType().typeID() != kTextResult.typeID()) {
            status.ignoreError();
            return "";
        }
        const auto* result = static_cast<const MV::Return<MV::String>*>(into.getData());
        return result->succeeded() ? result->get().ptr() : "";
    }

    // A raw connection that the server serves, made as soon as it can be: while the server turns
    // it away (the last client has not left yet) it connects again. The version it asked for
    // to know is in version.
    int connectServed(std::vector<Message>& unasked, std::string& version) {
        const auto deadline = Clock::now() + kPatience;
        for (;;) {
            const int d = connectRaw();
            bool refused = false;
            version = askVersion(d, unasked, &refused);
            if (!refused || Clock::now() > deadline) {
                return d;
            }
            closeRaw(d, false);
        }
    }

    // Starts the updates on a raw connection and asks for that many frames pushed; what comes
    // before the reply to the start goes to unasked.
    void askForFrames(int d, uint64_t requests, std::vector<Message>& unasked) {
        sendFramed(d, MV::SendCommand, 1,
                   MV::remote::encodeSendCommand(MV::String("SERVER.startUpdate"), MV::Array<MV::RawData>(),
                                                 MV::FunctionTraits<MV::Return<void>()>::info(), true));
        EXPECT_TRUE(awaitMessage(d, MV::SendCommandReply, 1, unasked)) << "the updates did not start";
        sendFramed(d, MV::PushMode, 2, MV::remote::encodePushMode(true));
        for (uint64_t i = 0; i < requests; ++i) {
            sendFramed(d, MV::FrameRequest, 10 + i, MV::ByteString());
        }
    }

    void nextClientReadsOnlyWhatItAskedFor(const std::string& config, bool tooLarge);

    std::unique_ptr<ServerProcess> server;
    int servedPort = 0;  // the server's port, in a process of its own or in this one
    std::vector<int> raw;
    uint64_t rawIds = 1000;
    std::vector<Message> events;  // the events awaitMessage read past
};

// A client that asks for frames and results and never reads is dropped after the send time-out;
// the client behind it is served.
TEST_F(RawClients, AClientThatStopsReadingIsDroppedAndTheNextServed) {
    start({"--send-timeout", "300"});
    wedge(connectRaw());
    std::unique_ptr<MV::UNE_Core> next = connectEngine();
    EXPECT_EQ(versionOf(*next), "1.0.0 stand-in engine");
}

// A client that reads its replies a little at a time, each read well within the send time-out,
// holds the server no longer than one send time-out per reply: the client behind it is served.
TEST_F(RawClients, AClientThatReadsTooSlowlyIsDroppedAndTheNextServed) {
    start({"--send-timeout", "500"});
    const int slow = connectRaw();
    wedge(slow);
    std::atomic<bool> stopReading{false};
    std::thread reader([&] {
        std::vector<char> block(4096);
        while (!stopReading.load()) {
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 100);
            ::recv(slow, block.data(), block.size(), MSG_DONTWAIT);
        }
    });
    std::unique_ptr<MV::UNE_Core> next = connectEngine();
    EXPECT_EQ(versionOf(*next), "1.0.0 stand-in engine");
    stopReading = true;
    reader.join();
}

// A client that asks for many large results at once and then takes one reply at a time, each
// well within the send time-out, does not keep up with the replies queued for it: it is dropped
// one send time-out after the server first waited for it, and the client behind it is served
// within the receive time-out (at one reply per 400 ms the queue would hold it half a minute).
TEST_F(RawClients, AClientThatTakesItsQueuedRepliesOneAtATimeIsDroppedAfterOneSendTimeOut) {
    start({"--send-timeout", "500"});
    const int slow = connectRaw();
    wedge(slow, 96);
    PacedReader reader(slow, 1u << 20, 400);
    std::unique_ptr<MV::UNE_Core> next = connectEngine();
    EXPECT_EQ(versionOf(*next), "1.0.0 stand-in engine");
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!reader.ended() && Clock::now() < deadline) {
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 20);
    }
    EXPECT_TRUE(reader.ended()) << "the slow client was not dropped";
}

// A client that sends its request one byte every 150 ms (each pause well within the 600 ms idle
// time; the request would take 20 s) is dropped within the idle time of its first byte, and the
// client behind it is served within the receive time-out.
TEST_F(RawClients, AClientThatTricklesItsRequestInIsDroppedWithinTheIdleTime) {
    start({"--idle-timeout", "600"});
    const int trickling = connectRaw();
    std::atomic<bool> stopSending{false};
    std::thread trickler([&] {
        const MV::ByteString request(100);
        std::vector<uint8_t> bytes(MV::UneMessageHeader::kSize + request.size());
        MV::UneMessageHeader{MV::SendCommand, request.size(), 1}.encode(bytes.data());
        for (const uint8_t byte : bytes) {
            if (stopSending.load() || ::send(trickling, &byte, 1, MSG_NOSIGNAL) != 1) {
                return;
            }
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 150);
        }
    });
    std::unique_ptr<MV::UNE_Core> next = connectEngine();
    EXPECT_EQ(versionOf(*next), "1.0.0 stand-in engine");
    stopSending = true;
    trickler.join();
}

// While the server serves one client, every other one is turned away at once with the refusal
// on the wire, however many come (here 200 that would stay connected and never read); the
// SDK reports the refusal to the application as a busy server, not as a failed network, and
// a handle made once the first client has left is served.
TEST_F(RawClients, ClientsThatCannotBeServedNowAreTurnedAwayAtOnceAndTheSdkSaysBusy) {
    start({});
    std::unique_ptr<MV::UNE_Core> first = connectEngine();
    ASSERT_EQ(versionOf(*first), "1.0.0 stand-in engine");
    constexpr int kWaiting = 200;
    const auto connected = Clock::now() + std::chrono::seconds(20 * kSlowdown);
    std::vector<int> waiting;
    for (int i = 0; i < kWaiting; ++i) {
        waiting.push_back(connectRawWithin(connected));
    }
    int refusals = 0;
    const auto told = Clock::now() + std::chrono::seconds(5 * kSlowdown);
    for (const int d : waiting) {
        std::string got;
        char c = 0;
        pollfd ready{d, POLLIN, 0};
        while (got.size() < 5 && Clock::now() < told && ::poll(&ready, 1, 20) >= 0) {
            if ((ready.revents & POLLIN) != 0 && ::recv(d, &c, 1, 0) == 1) {
                got += c;
            }
        }
        refusals += got == "BUSY\n" ? 1 : 0;
        ::close(d);
    }
    raw.clear();
    EXPECT_EQ(refusals, kWaiting);

    Return<MV::ApplicationConfigurator> configurator =
        MV::ApplicationConfigurator::create(setup->client(server->getPort()).c_str());
    ASSERT_TRUE(configurator.succeeded());
    const auto started = Clock::now();
    Return<UlvoHandle*> refused = Context::Instance().createHandle(configurator.get());
    const auto took = Clock::now() - started;
    ASSERT_TRUE(refused.failed());
    EXPECT_LT(took, std::chrono::seconds(3 * kSlowdown));
    const MV::Error error = refused.getError();
    EXPECT_EQ(str(error.getMessage()), "Could not create remote handle");
    ASSERT_NE(error.getChild(), nullptr);
    EXPECT_EQ(str(error.getChild()->getMessage()), "Failed to initialize ulvo services");
    ASSERT_NE(error.getChild()->getChild(), nullptr);
    EXPECT_EQ(error.getChild()->getChild()->getCode(), MV::UNE_Core::kBusyCode);
    EXPECT_EQ(str(error.getChild()->getChild()->getMessage()), MV::UNE_Core::kBusyMessage);
    EXPECT_EQ(versionOf(*first), "1.0.0 stand-in engine") << "the served client was disturbed";

    first.reset();
    const auto deadline = Clock::now() + kPatience;
    Return<UlvoHandle*> served = Context::Instance().createHandle(configurator.get());
    while (served.failed() && Clock::now() < deadline) {
        served.ignoreError();
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 20);
        served = Context::Instance().createHandle(configurator.get());
    }
    ASSERT_TRUE(served.succeeded()) << served.getDescription().ptr();
    EXPECT_EQ(str(served.get()->getVersion().get()), "1.0.0 stand-in engine");
    EXPECT_TRUE(Context::Instance().destroyHandle(*served.get()).succeeded());
}

// The resident memory of a process, in KiB (0 when it cannot be read).
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// What a client made the server hold goes back to the system once the server is idle: here 96
// messages of 1 MiB that the server files and never reads, dropped with their connection.
TEST_F(RawClients, TheServerGivesMemoryBackWhenIdle) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' allocators hold freed memory by design";
#endif
    start({});
    {
        std::unique_ptr<MV::UNE_Core> first = connectEngine();
        EXPECT_EQ(versionOf(*first), "1.0.0 stand-in engine");
    }
    const long before = residentKiB(server->getPid());
    ASSERT_GT(before, 0);
    const int flooding = connectRaw();
    const MV::ByteString block(1u << 20);
    for (uint64_t id = 1; id <= 96; ++id) {
        sendFramed(flooding, MV::EventPush, id, block);
    }
    // The server has read it all once a request behind it is answered.
    sendFramed(flooding, MV::SendCommand, 1000,
               MV::remote::encodeSendCommand(MV::String("SYSTEM.GetVersion"), MV::Array<MV::RawData>(),
                                             MV::FunctionTraits<MV::Return<MV::String>()>::info(), false));
    std::vector<uint8_t> header(MV::UneMessageHeader::kSize);
    ASSERT_EQ(::recv(flooding, header.data(), header.size(), MSG_WAITALL), static_cast<ssize_t>(header.size()));
    const long loaded = residentKiB(server->getPid());
    EXPECT_GT(loaded, before + 64 * 1024) << "the flood was not held";
    ::shutdown(flooding, SHUT_RDWR);
    const auto deadline = Clock::now() + std::chrono::seconds(20 * kSlowdown);
    long now = loaded;
    while (Clock::now() < deadline && (now = residentKiB(server->getPid())) > before + 4 * 1024) {
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 100);
    }
    EXPECT_LE(now, before + 4 * 1024) << "before " << before << " KiB, loaded " << loaded << " KiB, idle " << now
                                       << " KiB";
}

// A stuck peer (idle, half-open, or one that sent half a header) keeps the clients behind it
// out for the idle time-out at most: by default half a minute, not minutes.
TEST(ServerDefaults, AStuckPeerKeepsTheOthersOutForHalfAMinuteAtMost) {
    EXPECT_LE(depthserver::EngineServer::kDefaultIdleTimeoutMs, 30000u);
    EXPECT_LE(depthserver::EngineServer::kDefaultSendTimeoutMs, 30000u);
}

// SIGTERM ends a server that a client holds up, however long its send time-out.
TEST_F(RawClients, SigtermEndsAServerThatAClientHoldsUp) {
    start({"--send-timeout", "600000"});
    const int stuck = connectRaw();
    wedge(stuck);
    // The server is up to the point of writing: a second client is accepted behind the first.
    connectRaw();
    pollfd none{-1, 0, 0};
    ::poll(&none, 0, 300);  // lets the writes fill the buffers; the test holds either way
    int status = -1;
    const auto started = Clock::now();
    const bool ended = server->stopWithin(SIGTERM, std::chrono::seconds(20 * kSlowdown), status);
    const auto took = Clock::now() - started;
    server.reset();
    ASSERT_TRUE(ended) << "ulvo-server did not end on SIGTERM";
    EXPECT_EQ(status, 0);
    EXPECT_LT(took, std::chrono::seconds(1 * kSlowdown))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

// The results a session leaves uncollected end with it, also when its client goes without a
// farewell: the next client cannot collect them.
TEST_F(RawClients, UncollectedResultsEndWithTheirSession) {
    start({});
    const int first = connectRaw();
    sendFramed(first, MV::SendCommand, 1,
               MV::remote::encodeSendCommand(MV::String("SYSTEM.GetVersion"), MV::Array<MV::RawData>(),
                                             MV::FunctionTraits<MV::Return<MV::String>()>::info(), false));
    std::vector<uint8_t> header(MV::UneMessageHeader::kSize);
    ASSERT_EQ(::recv(first, header.data(), header.size(), MSG_WAITALL), static_cast<ssize_t>(header.size()));
    const MV::UneMessageHeader decoded = MV::UneMessageHeader::decode(header.data());
    ASSERT_EQ(decoded.type, MV::SendCommandReply);
    MV::ByteString payload(decoded.length);
    ASSERT_EQ(::recv(first, payload.data(), payload.size(), MSG_WAITALL), static_cast<ssize_t>(payload.size()));
    MV::Return<void> status;
    uint64_t ticket = 0;
    ASSERT_TRUE(MV::remote::decodeSendReply(payload, status, ticket).succeeded());
    ASSERT_TRUE(status.succeeded());
    ASSERT_NE(ticket, 0u);
    // Gone without collecting and without a farewell.
    ::shutdown(first, SHUT_RDWR);

    std::unique_ptr<MV::UNE_Core> second = connectEngine();
    // The second session is served (so the first has ended), and the first one's ticket is gone.
    EXPECT_EQ(versionOf(*second), "1.0.0 stand-in engine");
    unsigned int code = 0;
    EXPECT_EQ(collect(*second, ticket, &code), "");
    EXPECT_EQ(code, 1282u);
}

// Within a session, results never collected are bounded: the oldest go first.
TEST_F(RawClients, UncollectedResultsOfOneSessionAreBounded) {
    start({});
    std::unique_ptr<MV::UNE_Core> client = connectEngine();
    const MV::ByteString send = MV::remote::encodeSendCommand(
        MV::String("SYSTEM.GetVersion"), MV::Array<MV::RawData>(),
        MV::FunctionTraits<MV::Return<MV::String>()>::info(), false);
    constexpr uint64_t kSent = 4096 + 8;
    std::vector<uint64_t> ids;
    for (uint64_t i = 0; i < kSent; ++i) {
        ids.push_back(client->sendMessage(send.data(), send.size(), MV::SendCommand));
    }
    std::vector<uint64_t> tickets;
    for (const uint64_t id : ids) {
        MV::Return<MV::ByteString> reply = client->receiveMessage(MV::SendCommandReply, id, 60000 * kSlowdown);
        ASSERT_TRUE(reply.succeeded());
        MV::Return<void> status;
        uint64_t ticket = 0;
        ASSERT_TRUE(MV::remote::decodeSendReply(reply.get(), status, ticket).succeeded());
        tickets.push_back(ticket);
    }
    // The server forgets the dropped tickets itself: asked whether one is ready, it answers
    // with the unknown ticket's error, not with "not yet".
    const MV::ByteString ask = MV::remote::encodeIsValueReady(tickets.front());
    const uint64_t asked = client->sendMessage(ask.data(), ask.size(), MV::IsReturnValueReady);
    MV::Return<MV::ByteString> answer = client->receiveMessage(MV::IsReturnValueReadyReply, asked);
    ASSERT_TRUE(answer.succeeded());
    MV::Return<bool> ready(false);
    ASSERT_TRUE(MV::remote::decodeReadyReply(answer.get(), ready).succeeded());
    EXPECT_TRUE(ready.failed());
    EXPECT_EQ(ready.getErrorCode(), 1282u);
    ready.ignoreError();
    unsigned int code = 0;
    EXPECT_EQ(collect(*client, tickets.front(), &code), "");
    EXPECT_EQ(code, 1282u);
    EXPECT_EQ(collect(*client, tickets[7], &code), "");
    EXPECT_EQ(collect(*client, tickets[8]), "1.0.0 stand-in engine");
    EXPECT_EQ(collect(*client, tickets.back()), "1.0.0 stand-in engine");
}

// How many threads of the process carry the name (as the kernel keeps it: 15 characters).
int threadsNamed(pid_t pid, const std::string& name) {
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name.substr(0, 15)) {
            ++count;
        }
    }
    return count;
}

// Whether the condition comes to hold within the time, looked at every `everyMs`.
template <typename Condition>
bool becomesTrue(std::chrono::seconds within, int everyMs, Condition condition) {
    const auto deadline = Clock::now() + within;
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, everyMs);
    }
    return true;
}

// Whether the engine's frame thread comes to be running (wanted true) or gone (false) within
// a few seconds.
bool framesRunningBecomes(pid_t pid, bool wanted) {
    return becomesTrue(std::chrono::seconds(5 * kSlowdown), 20,
                       [&] { return (threadsNamed(pid, "UlvoEngineFrames") != 0) == wanted; });
}

// A client that starts the frame updates and leaves without stopping them, by a farewell or
// by cutting the connection: the engine stops them with the session, and the next client can
// start them again. So too the data and parameters it registered (the same data twice) and
// left registered: the next session does not see them.
TEST_F(RawClients, FrameUpdatesAClientLeftRunningEndWithItsSession) {
    start({});
    [[maybe_unused]] const long before = residentKiB(server->getPid());
    const MV::ByteString startUpdate = MV::remote::encodeSendCommand(
        MV::String("SERVER.startUpdate"), MV::Array<MV::RawData>(),
        MV::FunctionTraits<MV::Return<void>()>::info(), true);
    struct Leaving {
        const char* what;
        bool farewell;
        bool registers;
    };
    const Leaving table[] = {{"cut the connection", false, false},
                             {"left with a farewell", true, false},
                             {"registered data and a parameter, cut the connection", false, true},
                             {"registered data and a parameter, left with a farewell", true, true}};
    for (const Leaving& leaving : table) {
        SCOPED_TRACE(leaving.what);
        const int client = connectRaw();
        EXPECT_EQ(registeredData(client), 0) << "the session sees data the last one registered";
        sendFramed(client, MV::SendCommand, 1, startUpdate);
        ASSERT_FALSE(readFramed(client, MV::SendCommandReply).empty());
        ASSERT_TRUE(framesRunningBecomes(server->getPid(), true)) << "the updates did not start";
        if (leaving.registers) {
            const MV::String depth("SOURCE.CAMERA.DEPTH.Image");
            const MV::String parameter("SCENE.CALIBRATION.EDITING.CameraZ");
            for (int twice = 0; twice < 2; ++twice) {
                EXPECT_GE((registration<const MV::String&, const MV::TypeInfo&, bool>(
                              client, "DEVICE.registerData", depth, MV::typeInfoOf<MV::Image>(), false)),
                          0);
            }
            EXPECT_GE((registration<const MV::String&, const MV::TypeInfo&>(client, "DEVICE.registerParameter",
                                                                             parameter, MV::typeInfoOf<float>())),
                      0);
            EXPECT_EQ(registeredData(client), 1);
        }
        if (leaving.farewell) {
            ASSERT_EQ(::send(client, "BYE\n", 4, MSG_NOSIGNAL), 4);
        }
        ::shutdown(client, SHUT_RDWR);
        EXPECT_TRUE(framesRunningBecomes(server->getPid(), false)) << "the engine runs on without its client";
    }
    EXPECT_EQ(registeredData(connectRaw()), 0) << "the session sees data the last one registered";
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
    // What the updates took goes back once the server is quiet (the sanitizers' allocators keep it).
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    long now = residentKiB(server->getPid());
    while (Clock::now() < deadline && (now = residentKiB(server->getPid())) > before + 4 * 1024) {
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 100);
    }
    EXPECT_LE(now, before + 4 * 1024) << "before " << before << " KiB, quiet " << now << " KiB";
#endif
}

// Whether the resident memory of the process comes to be at most `limit` KiB (or, with `above`,
// more than it) within the time; `now` receives the last reading.
bool residentBecomes(pid_t pid, long limit, bool above, std::chrono::seconds within, long* now) {
    return becomesTrue(within, 100, [&] { return ((*now = residentKiB(pid)) > limit) == above; });
}

// What the game registers: the camera's images, the scene's labels and points, a user's points.
std::vector<std::pair<const char*, MV::TypeInfo>> gameData() {
    return {
        {"SOURCE.CAMERA.DEPTH.Image", MV::typeInfoOf<MV::Image>()},
        {"SOURCE.CAMERA.CONFIDENCE.Image", MV::typeInfoOf<MV::Image>()},
        {"SOURCE.CAMERA.COLOR.Image", MV::typeInfoOf<MV::Image>()},
        {"SCENE.LabelImage", MV::typeInfoOf<MV::Image>()},
        {"SCENE.VertexArray", MV::typeInfoOf<MV::Array<MV::Vertex>>()},
        {"USER1.VertexArray", MV::typeInfoOf<MV::Array<MV::Vertex>>()},
    };
}

// At the image size a client uses, the frames a session rendered leave nothing behind in the
// engine or the server once the session ends (its render buffers are some 14 MB at 640x480, each
// frame holds copies of what the client registered, and a pushed frame is encoded whole), and the
// next session renders again.
TEST_F(RawClients, WhatASessionRenderedAtTheSizeAClientUsesGoesWithTheSession) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' allocators hold freed memory by design";
#endif
    start({}, setup->fullSizeServer);
    const long before = residentKiB(server->getPid());
    ASSERT_GT(before, 0);
    const MV::ByteString startUpdate = MV::remote::encodeSendCommand(
        MV::String("SERVER.startUpdate"), MV::Array<MV::RawData>(),
        MV::FunctionTraits<MV::Return<void>()>::info(), true);
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session == 0 ? "first session" : "next session");
        const int client = connectRaw();
        for (const auto& [path, type] : gameData()) {
            EXPECT_GE((registration<const MV::String&, const MV::TypeInfo&, bool>(client, "DEVICE.registerData",
                                                                                   MV::String(path), type, true)),
                      0)
                << path;
        }
        sendFramed(client, MV::SendCommand, 1, startUpdate);
        ASSERT_FALSE(readFramed(client, MV::SendCommandReply).empty());
        // The next session has its frames pushed, as the game's client asks.
        if (session == 1) {
            sendFramed(client, MV::PushMode, 2, MV::remote::encodePushMode(true));
            for (uint64_t i = 0; i < 3; ++i) {
                sendFramed(client, MV::FrameRequest, 10 + i, MV::ByteString());
            }
            for (int frame = 0; frame < 3; ++frame) {
                ASSERT_FALSE(readFramed(client, MV::DataFramePush).empty()) << "no frame pushed";
            }
        }
        long now = 0;
        // The render buffers are made with the first frames.
        ASSERT_TRUE(residentBecomes(server->getPid(), before + 8 * 1024, true, std::chrono::seconds(10 * kSlowdown), &now))
            << "the session rendered nothing: before " << before << " KiB, now " << now << " KiB";
        ::shutdown(client, SHUT_RDWR);
        ASSERT_TRUE(framesRunningBecomes(server->getPid(), false)) << "the engine runs on without its client";
        // Far below the render buffers, and given back once the server is quiet.
        EXPECT_TRUE(residentBecomes(server->getPid(), before + 4 * 1024, false, std::chrono::seconds(20), &now))
            << "before " << before << " KiB, quiet " << now << " KiB";
    }
}

// The stand-in engine behind an engine server in this process, served on a thread of its own,
// with a device of type D made from the engine and the arguments.
template <typename D>
class InProcessServer {
public:
    template <typename... Arguments>
    explicit InProcessServer(Arguments&&... arguments) {
        const MV::UlvoHandle::Configuration configuration(MV::String(setup->folder->file("engine").c_str()),
                                                          MV::String("ulvo_config.xml"), MV::String(""),
                                                          MV::String(""), false, MV::String(""));
        if (depthengine::EngineCore::create(configuration, nullptr, engine).failed()) {
            return;
        }
        handle = std::make_unique<depthengine::LocalHandle>(engine);
        device = std::make_unique<D>(*engine, std::forward<Arguments>(arguments)...);
        server = std::make_unique<depthserver::EngineServer>(*handle, *device);
        if (server->listen("127.0.0.1", 0, 5000)) {
            serving = std::thread([this] { server->serve(stop); });
        }
    }
    // The engine's threads call the server until the engine has ended: the server goes last.
    ~InProcessServer() {
        stop = true;
        if (serving.joinable()) {
            serving.join();
        }
        if (server) {
            server->stopPushing();
        }
        device.reset();
        handle.reset();
        engine.reset();
    }
    InProcessServer(const InProcessServer&) = delete;
    InProcessServer& operator=(const InProcessServer&) = delete;

    bool listening() const { return serving.joinable(); }
    int port() const { return server->port(); }

    std::shared_ptr<depthengine::EngineCore> engine;
    std::unique_ptr<depthengine::LocalHandle> handle;
    std::unique_ptr<D> device;

private:
    std::unique_ptr<depthserver::EngineServer> server;
    std::atomic<bool> stop{false};
    std::thread serving;
};

// A point of a device's work where its thread can be held once, for as long as the test wants;
// the work counts as done each time the thread calls done.
class Pause {
public:
    // Holds the thread the next time it comes here.
    void arm() {
        const std::lock_guard<std::mutex> guard(gate);
        armed = true;
    }
    // On the device's thread.
    void here() {
        std::unique_lock<std::mutex> guard(gate);
        if (armed) {
            armed = false;
            held = true;
            changed.notify_all();
            changed.wait(guard, [&] { return !held; });
        }
    }
    void done() {
        const std::lock_guard<std::mutex> guard(gate);
        ++finished;
        changed.notify_all();
    }

    // True once the thread is held.
    bool waitHeld() {
        std::unique_lock<std::mutex> guard(gate);
        return changed.wait_for(guard, kPatience, [&] { return held; });
    }
    void release() {
        const std::lock_guard<std::mutex> guard(gate);
        held = false;
        changed.notify_all();
    }
    // Lets the held thread go; true once it has done its work.
    bool letGo() {
        std::unique_lock<std::mutex> guard(gate);
        const int before = finished;
        held = false;
        changed.notify_all();
        return changed.wait_for(guard, kPatience, [&] { return finished > before; });
    }

private:
    std::mutex gate;
    std::condition_variable changed;
    bool armed = false;
    bool held = false;
    int finished = 0;
};

// The engine's device, whose data-frame lock can be held open once: a frame being encoded for
// as long as the test wants.
class HeldDevice : public depthengine::SceneDevice {
public:
    using SceneDevice::SceneDevice;

    Return<void> lock() override {
        Return<void> locked = SceneDevice::lock();
        pause.here();
        return locked;
    }
    Return<void> unlock() override {
        Return<void> unlocked = SceneDevice::unlock();
        pause.done();
        return unlocked;
    }

    // Holds the next lock until let go; true once a lock is held.
    void holdTheNextLock() { pause.arm(); }
    bool waitHeld() { return pause.waitHeld(); }
    // Lets the held lock go; true once it has been unlocked.
    bool letGo() { return pause.letGo(); }

private:
    Pause pause;
};

// A push client that leaves while its frame is being encoded: the stop of its session lands
// while the pusher holds the frame, and the frame's items still go with the session once the
// pusher lets the frame go, also when the next session has started by then.
TEST_F(RawClients, AFrameBeingEncodedWhenItsClientLeavesGoesWithTheSession) {
    InProcessServer<HeldDevice> served{MV::Device::Configuration()};
    ASSERT_TRUE(served.listening());
    servedPort = served.port();
    HeldDevice* const device = served.device.get();

    // A session that registers the depth image and starts the engine; its data id.
    auto startSession = [&](int client) {
        const int64_t id = registration<const MV::String&, const MV::TypeInfo&, bool>(
            client, "DEVICE.registerData", MV::String("SOURCE.CAMERA.DEPTH.Image"), MV::typeInfoOf<MV::Image>(), true);
        sendFramed(client, MV::SendCommand, 1,
                   MV::remote::encodeSendCommand(MV::String("SERVER.startUpdate"), MV::Array<MV::RawData>(),
                                                 MV::FunctionTraits<MV::Return<void>()>::info(), true));
        EXPECT_FALSE(readFramed(client, MV::SendCommandReply).empty());
        return id;
    };
    // The session has ended once the engine stopped and its registration went.
    auto sessionEnds = [&](int client) {
        ::shutdown(client, SHUT_RDWR);
        return becomesTrue(std::chrono::seconds(5 * kSlowdown), 5, [&] {
            return (device->getStatus() & MV::DeviceStatus::kRunning) == 0 && device->getDataCount(true).get() == 0;
        });
    };

    for (const bool nextSessionFirst : {false, true}) {
        SCOPED_TRACE(nextSessionFirst ? "the next session starts before the encoding ends" : "the client leaves");
        const int client = connectRaw();
        const int64_t depthId = startSession(client);
        ASSERT_GE(depthId, 0);
        device->holdTheNextLock();
        sendFramed(client, MV::PushMode, 2, MV::remote::encodePushMode(true));
        for (uint64_t i = 0; i < 500; ++i) {
            sendFramed(client, MV::FrameRequest, 10 + i, MV::ByteString());
        }
        ASSERT_TRUE(device->waitHeld()) << "no frame was encoded";
        // A copy of an item of the frame being encoded: it alone holds the item once the device lets go.
        MV::RawData depth;
        {
            const Return<MV::DataFrame::Handle> item =
                device->SceneDevice::get(static_cast<int>(depthId), MV::typeInfoOf<MV::Image>());
            ASSERT_TRUE(item.succeeded()) << item.getDescription().ptr();
            depth = item.get().data;
        }

        EXPECT_TRUE(sessionEnds(client)) << "the session did not end";
        int next = -1;
        if (nextSessionFirst) {
            next = connectRaw();
            EXPECT_GE(startSession(next), 0);
            EXPECT_NE(device->getStatus() & MV::DeviceStatus::kRunning, 0u) << "the next session did not start";
        }
        ASSERT_TRUE(device->letGo()) << "the encoding did not end";
        EXPECT_TRUE(depth.isUnique()) << "the device keeps the frame of an ended session";
        EXPECT_EQ(device->getFrameID(), -1);
        device->SceneDevice::lock().ignoreError();
        const size_t items = device->getAll().size();
        device->SceneDevice::unlock().ignoreError();
        EXPECT_EQ(items, 0u);
        if (next >= 0) {
            EXPECT_TRUE(sessionEnds(next)) << "the next session did not end";
        }
    }

}

// The engine's device whose frame, each time the pusher brings it up to date, is the next step
// of a script: two vertex arrays, each small, large (a message holds only one of them) or
// absent. A small one has as many vertices as its step's number, so the client tells the steps
// apart.
class ScriptedFrames : public depthengine::SceneDevice {
public:
    struct Step {
        bool firstLarge;
        bool second;  // the second array, large, present
    };
    using Items = std::vector<MV::RawData>;  // an item without a value is absent

    ScriptedFrames(depthengine::EngineCore& core, const std::vector<Step>& steps)
        : ScriptedFrames(core, framesOf(steps)) {}
    ScriptedFrames(depthengine::EngineCore& core, std::vector<Items> frames)
        : SceneDevice(core, MV::Device::Configuration()), script(std::move(frames)) {}

    Return<void> updateFrame(bool flag, int timeoutMs) override {
        Return<void> updated = SceneDevice::updateFrame(flag, timeoutMs);
        items = MV::Array<Handle>();
        if (next < script.size()) {
            const Items& frame = script[next++];
            items.resize(static_cast<unsigned int>(frame.size()));
            for (unsigned int i = 0; i < items.size(); ++i) {
                if (frame[i].getData() != nullptr) {
                    items[i].data = frame[i];
                    items[i].valid = true;
                }
            }
        }
        return updated;
    }
    const MV::Array<Handle>& getAll() const override { return items; }
    MV::Array<Handle>& getAll() override { return items; }
    // The frame id is read where the pusher tells a frame too large.
    int32_t getFrameId() override {
        report.here();
        return SceneDevice::getFrameId();
    }

    static MV::RawData vertices(unsigned int count) {
        auto* values = new MV::Array<MV::Vertex>();
        values->resize(count);
        return MV::RawData(values, MV::typeInfoOf<MV::Array<MV::Vertex>>(), true);
    }

    Pause report;

private:
    static std::vector<Items> framesOf(const std::vector<Step>& steps) {
        // 20 bytes a vertex: more than a message holds.
        const MV::RawData large = vertices(840000);
        std::vector<Items> frames;
        for (const Step& step : steps) {
            const unsigned int number = static_cast<unsigned int>(frames.size() + 1);
            frames.push_back({step.firstLarge ? large : vertices(number), step.second ? large : MV::RawData()});
        }
        return frames;
    }

    const std::vector<Items> script;
    size_t next = 0;  // the pusher's alone, as items
    MV::Array<Handle> items;
};

// Item sizes that cross the message limit back and forth, as a moving user's vertex array does
// beside the scene's: every frame that fits is sent, the first ones after frames that did not
// fit included, and each run of frames that do not fit is told once.
TEST_F(RawClients, EveryFrameThatFitsIsSentAfterFramesThatDidNot) {
    using Step = ScriptedFrames::Step;
    constexpr Step kFits{false, false};
    const std::vector<Step> script = {
        kFits, kFits, kFits,
        {false, true}, {false, true}, {false, true}, {false, true},  // the second array comes
        kFits, kFits, kFits,                                          // and goes
        {true, false}, {true, false}, {true, false},                  // the first grows
        kFits, kFits, kFits,                                          // and shrinks
        {true, true}, {true, true},
        kFits, kFits,
    };
    InProcessServer<ScriptedFrames> served(script);
    ASSERT_TRUE(served.listening());
    servedPort = served.port();

    // What the client should read: the small first array's size for a frame, 0 for a report.
    std::vector<unsigned int> expected;
    bool failing = false;
    for (size_t i = 0; i < script.size(); ++i) {
        const bool fits = !script[i].firstLarge && !script[i].second;
        if (fits) {
            expected.push_back(static_cast<unsigned int>(i + 1));
        } else if (!failing) {
            expected.push_back(0);
        }
        failing = !fits;
    }

    const int client = connectRaw();
    std::vector<Message> unasked;
    askForFrames(client, 500, unasked);
    std::vector<unsigned int> read;
    while (read.size() < expected.size()) {
        const std::optional<Message> message = readMessage(client);
        ASSERT_TRUE(message) << "after " << read.size() << " frames and reports";
        if (message->type == MV::ErrorPush) {
            MV::Return<void> error;
            bool fatal = true;
            MV::String context;
            ASSERT_TRUE(MV::remote::decodeError(message->payload, error, fatal, context).succeeded());
            EXPECT_EQ(error.getErrorCode(), 1286u);
            error.ignoreError();
            read.push_back(0);
        } else if (message->type == MV::DataFramePush) {
            MV::DataFrameImpl frame(0);
            ASSERT_TRUE(MV::remote::readDataFrameItems(message->payload, frame).succeeded());
            if (frame.getAll().size() == 0) {
                break;  // past the script
            }
            ASSERT_TRUE(frame.getAll()[0].valid);
            EXPECT_FALSE(frame.getAll()[1].valid);
            read.push_back(static_cast<const MV::Array<MV::Vertex>*>(frame.getAll()[0].data.getData())->size());
        }
    }
    EXPECT_EQ(read, expected);

    closeRaw(client, false);
}

// A frame that takes exactly what a message holds is sent; one a byte larger is told, and the
// next one, a byte smaller than the first, is sent.
TEST_F(RawClients, AFrameAtTheMessageLimitIsSentAndOneAByteLargerIsTold) {
    constexpr size_t kLimit = MV::UneMessageHeader::kMaxPayload;
    // One text: the frame's id and item count (8 bytes), the text's present flag, type id and
    // length (9), then its characters.
    auto frameOf = [](size_t bytes) {
        auto* text = new MV::String(std::string(bytes - 17, 't').c_str());
        return ScriptedFrames::Items{MV::RawData(text, MV::typeInfoOf<MV::String>(), true)};
    };
    InProcessServer<ScriptedFrames> served(
        std::vector<ScriptedFrames::Items>{frameOf(kLimit), frameOf(kLimit + 1), frameOf(kLimit - 1)});
    ASSERT_TRUE(served.listening());
    servedPort = served.port();

    const int client = connectRaw();
    std::vector<Message> unasked;
    askForFrames(client, 2, unasked);
    EXPECT_TRUE(unasked.empty());
    // The frames and reports in order, the events left out.
    std::vector<Message> read;
    const auto deadline = Clock::now() + kPatience;
    while (read.size() < 3 && Clock::now() < deadline) {
        std::optional<Message> message = readMessage(client);
        ASSERT_TRUE(message) << "after " << read.size() << " frames and reports";
        if (message->type != MV::EventPush) {
            read.push_back(std::move(*message));
        }
    }
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].type, MV::DataFramePush);
    EXPECT_EQ(read[0].payload.size(), kLimit);
    ASSERT_EQ(read[1].type, MV::ErrorPush);
    MV::Return<void> error;
    bool fatal = true;
    MV::String context;
    ASSERT_TRUE(MV::remote::decodeError(read[1].payload, error, fatal, context).succeeded());
    EXPECT_EQ(error.getErrorCode(), 1286u);
    EXPECT_NE(str(error.getError().getMessage()).find(" of 16777216 bytes cannot be sent"), std::string::npos)
        << error.getDescription().ptr();
    error.ignoreError();
    EXPECT_EQ(read[2].type, MV::DataFramePush);
    EXPECT_EQ(read[2].payload.size(), kLimit - 1);
    closeRaw(client, false);
}

// How many items a data-frame payload holds present; -1 when it is malformed.
int presentItems(const MV::ByteString& payload) {
    MV::DataFrameImpl frame(0);
    if (MV::remote::readDataFrameItems(payload, frame).failed()) {
        return -1;
    }
    const MV::Array<MV::DataFrame::Handle>& items = frame.getAll();
    int present = 0;
    for (unsigned int i = 0; i < items.size(); ++i) {
        present += items[i].valid ? 1 : 0;
    }
    return present;
}

// A push client that leaves with its frame requests open, its connection reset while frames
// are made for it, and a client that connects at once, asks for the version, starts the
// updates and asks for one frame of its own (it registered nothing: its frame holds no item):
// the frame or report made for the client that left is not the next client's, though the
// pusher may end it after the next session has begun. The next client's own frame comes after
// anything the pusher made before it, so it reads everything the server wrote for it.
void RawClients::nextClientReadsOnlyWhatItAskedFor(const std::string& config, bool tooLarge) {
    start({}, config);
    const MV::ByteString startUpdate = MV::remote::encodeSendCommand(
        MV::String("SERVER.startUpdate"), MV::Array<MV::RawData>(), MV::FunctionTraits<MV::Return<void>()>::info(),
        true);
    const std::vector<std::pair<const char*, MV::TypeInfo>> data = gameData();
    auto enrol = [&](int d, const std::pair<const char*, MV::TypeInfo>& item) {
        EXPECT_GE((registration<const MV::String&, const MV::TypeInfo&, bool>(d, "DEVICE.registerData",
                                                                               MV::String(item.first), item.second,
                                                                               true)),
                  0)
            << item.first;
    };
    // Fewer under the sanitizers, whose builds take seconds to encode one such frame.
    constexpr int kRounds = kSlowdown == 1 ? 10 : 3;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Message> ignored;
        std::string version;
        const int leaving = connectServed(ignored, version);
        ASSERT_EQ(version, "1.0.0 stand-in engine");
        // Too large, the frames are not sent: the client leaves once the scene's vertex array
        // that makes them so is registered.
        for (const auto& item : data) {
            if (!tooLarge || std::string(item.first) != "SCENE.VertexArray") {
                enrol(leaving, item);
            }
        }
        sendFramed(leaving, MV::SendCommand, 1, startUpdate);
        ASSERT_FALSE(readFramed(leaving, MV::SendCommandReply).empty());
        sendFramed(leaving, MV::PushMode, 2, MV::remote::encodePushMode(true));
        for (uint64_t i = 0; i < 500; ++i) {
            sendFramed(leaving, MV::FrameRequest, 10 + i, MV::ByteString());
        }
        ASSERT_FALSE(readFramed(leaving, MV::DataFramePush).empty()) << "no frame pushed";
        if (tooLarge) {
            enrol(leaving, data[4]);
        }
        closeRaw(leaving, true);

        std::vector<Message> unasked;
        const int next = connectServed(unasked, version);
        EXPECT_EQ(version, "1.0.0 stand-in engine");
        sendFramed(next, MV::SendCommand, 1, startUpdate);
        EXPECT_TRUE(awaitMessage(next, MV::SendCommandReply, 1, unasked));
        sendFramed(next, MV::PushMode, 2, MV::remote::encodePushMode(true));
        sendFramed(next, MV::FrameRequest, 3, MV::ByteString());
        const std::optional<Message> own = awaitMessage(next, MV::DataFramePush, 0, unasked);
        ASSERT_TRUE(own) << "the next client's frame did not come";
        EXPECT_EQ(presentItems(own->payload), 0) << "a frame of " << own->payload.size() << " bytes";
        for (const Message& message : unasked) {
            ADD_FAILURE() << "the next client got a message of type " << static_cast<int>(message.type) << ", id "
                          << message.id << ", " << message.payload.size() << " bytes";
        }
        closeRaw(next, round % 2 == 0);
    }
}

TEST_F(RawClients, TheNextClientGetsNoFrameOfTheClientThatLeft) {
    nextClientReadsOnlyWhatItAskedFor(setup->fullSizeServer, false);
}

// At the largest size, where the client that leaves has just asked for frames too large.
TEST_F(RawClients, AtTheLargestSizeTheNextClientGetsNothingOfTheClientThatLeft) {
    nextClientReadsOnlyWhatItAskedFor(setup->largeServer, true);
}

// Sessions one after the other whose frames are too large for a message, each left while its
// frames still did not fit: each session is told, not only the first.
TEST_F(RawClients, EachSessionIsToldOfItsFramesTooLarge) {
    start({}, setup->largeServer);
    const MV::ByteString startUpdate = MV::remote::encodeSendCommand(
        MV::String("SERVER.startUpdate"), MV::Array<MV::RawData>(), MV::FunctionTraits<MV::Return<void>()>::info(),
        true);
    for (const bool reset : {true, false, true}) {
        SCOPED_TRACE(reset ? "a session reset" : "a session left with a farewell");
        std::vector<Message> ignored;
        std::string version;
        const int client = connectServed(ignored, version);
        ASSERT_EQ(version, "1.0.0 stand-in engine");
        EXPECT_GE((registration<const MV::String&, const MV::TypeInfo&, bool>(
                      client, "DEVICE.registerData", MV::String("SCENE.VertexArray"),
                      MV::typeInfoOf<MV::Array<MV::Vertex>>(), true)),
                  0);
        sendFramed(client, MV::SendCommand, 1, startUpdate);
        ASSERT_FALSE(readFramed(client, MV::SendCommandReply).empty());
        sendFramed(client, MV::PushMode, 2, MV::remote::encodePushMode(true));
        for (uint64_t i = 0; i < 3; ++i) {
            sendFramed(client, MV::FrameRequest, 10 + i, MV::ByteString());
        }
        MV::Return<void> error;
        bool fatal = true;
        MV::String context;
        ASSERT_TRUE(MV::remote::decodeError(readFramed(client, MV::ErrorPush), error, fatal, context).succeeded())
            << "the session was not told";
        EXPECT_EQ(error.getErrorCode(), 1286u);
        EXPECT_FALSE(fatal);
        EXPECT_EQ(str(context), "DEVICE.DataFrame");
        EXPECT_GE(numberAfter(str(error.getError().getMessage()), "'SCENE.VertexArray' takes "), 921600LL * 20)
            << error.getDescription().ptr();
        error.ignoreError();
        closeRaw(client, reset);
    }
}

// A push client that leaves while the server tells it that its frame is too large, and a client
// that connects at once and asks for a frame of its own (one that fits): the report made for
// the client that left is not the next client's, though it is ended once the next session has
// begun. The next client's frame comes after it, so the next client reads whatever the pusher
// wrote for it.
TEST_F(RawClients, AReportBeingMadeWhenItsClientLeavesGoesWithTheSession) {
    InProcessServer<ScriptedFrames> served(std::vector<ScriptedFrames::Step>{{true, false}, {false, false}});
    ASSERT_TRUE(served.listening());
    servedPort = served.port();
    ScriptedFrames* const device = served.device.get();

    device->report.arm();
    std::vector<Message> ignored;
    const int leaving = connectRaw();
    askForFrames(leaving, 1, ignored);
    ASSERT_TRUE(device->report.waitHeld()) << "the frame too large was not told";
    closeRaw(leaving, true);
    // Its session has ended once the engine has stopped.
    EXPECT_TRUE(becomesTrue(std::chrono::seconds(5 * kSlowdown), 5,
                            [&] { return (device->getStatus() & MV::DeviceStatus::kRunning) == 0; }));
    std::vector<Message> unasked;
    std::string version;
    const int next = connectServed(unasked, version);
    EXPECT_EQ(version, "1.0.0 stand-in engine");
    device->report.release();
    askForFrames(next, 1, unasked);
    const std::optional<Message> own = awaitMessage(next, MV::DataFramePush, 0, unasked);
    ASSERT_TRUE(own) << "the next client's frame did not come";
    EXPECT_EQ(presentItems(own->payload), 1);
    for (const Message& message : unasked) {
        ADD_FAILURE() << "the next client got a message of type " << static_cast<int>(message.type) << ", "
                      << message.payload.size() << " bytes";
    }
    closeRaw(next, false);
}

// The status a pushed "DEVICE.Status" event tells; none for another event.
std::optional<unsigned int> statusOf(const MV::ByteString& event) {
    MV::String name;
    MV::Array<MV::RawData> arguments;
    MV::FunctionTypeInfo type;
    const Return<void> decoded = MV::remote::decodeEvent(event, name, arguments, type);
    if (decoded.failed()) {
        decoded.ignoreError();
        return std::nullopt;
    }
    if (str(name) != "DEVICE.Status" || arguments.size() != 2 || arguments[1].getData() == nullptr ||
        arguments[1].getType().typeID() != MV::TypeTraits<const MV::Enum&>::id) {
        return std::nullopt;
    }
    return static_cast<unsigned int>(*static_cast<const MV::Enum*>(arguments[1].getData()));
}

// Sessions one after the other, each connected as soon as the last client left (cutting its
// connection or with a farewell) while the updates it started ran: the events of a run go with
// the session that started it, the status that tells its stop at the session's end included.
// The engine tells its events in order, so each session's first status is that of its own
// start.
TEST_F(RawClients, TheNextClientGetsNoEventOfTheRunTheClientThatLeftStarted) {
    start({}, setup->fullSizeServer);
    const MV::ByteString startUpdate = MV::remote::encodeSendCommand(
        MV::String("SERVER.startUpdate"), MV::Array<MV::RawData>(), MV::FunctionTraits<MV::Return<void>()>::info(),
        true);
    for (int session = 0; session < 12; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        std::vector<Message> unasked;
        std::string version;
        events.clear();
        const int client = connectServed(unasked, version);
        ASSERT_EQ(version, "1.0.0 stand-in engine");
        sendFramed(client, MV::SendCommand, 1, startUpdate);
        ASSERT_TRUE(awaitMessage(client, MV::SendCommandReply, 1, unasked));
        // The statuses told up to that of the start.
        std::vector<unsigned int> told;
        const auto deadline = Clock::now() + kPatience;
        for (size_t read = 0; told.empty() || told.back() != 1;) {
            if (read == events.size()) {
                std::optional<Message> message = readMessage(client);
                ASSERT_TRUE(message && Clock::now() < deadline) << "the start was not told";
                if (message->type == MV::EventPush) {
                    events.push_back(std::move(*message));
                }
                continue;
            }
            if (const std::optional<unsigned int> status = statusOf(events[read++].payload)) {
                told.push_back(*status);
            }
        }
        EXPECT_EQ(told, std::vector<unsigned int>{1});
        closeRaw(client, session % 2 == 0);
    }
}

TEST(RemoteConnection, APortNobodyServesFailsAfterFiveSeconds) {
    // A port that was free a moment ago.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    const int port = ntohs(address.sin_port);

    Return<MV::ApplicationConfigurator> configurator = MV::ApplicationConfigurator::create(setup->client(port).c_str());
    ASSERT_TRUE(configurator.succeeded());
    const auto started = Clock::now();
    Return<UlvoHandle*> created = Context::Instance().createHandle(configurator.get());
    const auto waited = Clock::now() - started;
    ASSERT_TRUE(created.failed());
    EXPECT_GE(waited, std::chrono::seconds(5));
    EXPECT_LT(waited, std::chrono::seconds(7));
    const MV::Error error = created.getError();
    EXPECT_EQ(str(error.getMessage()), "Could not create remote handle");
    ASSERT_NE(error.getChild(), nullptr);
    EXPECT_EQ(str(error.getChild()->getMessage()), "Failed to initialize ulvo services");
    ASSERT_NE(error.getChild()->getChild(), nullptr);
    EXPECT_EQ(error.getChild()->getChild()->getCode(), 2305u);
    EXPECT_EQ(MV::UlvoServices::installed(), nullptr);
}

}  // namespace
