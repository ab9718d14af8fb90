#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <regex>
#include <thread>

#include "BuildPaths.h"
#include "LoadedLibrary.h"
#include "ulvo_network_testing/RefusingPort.h"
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
#include "mv/Vector2.h"
#include "mv/Vector3.h"
#include "mv/Vertex.h"

using MV::Context;
using MV::Return;
using MV::UlvoHandle;

namespace {


using enginetest::kEngineConfig;
using enginetest::str;

// One engine folder for the whole process: the SDK's logger keeps the folder of the first
// handle creation.
class EngineFolder : public ::testing::Environment {
public:
    // The engine is linked into the folder under the name the SDK looks for, libulvo.so. The tests
    // can then reach it in three ways: through app.xml, through a configuration from local(), or
    // through ULVO_BIN_DIR.
    void SetUp() override {
        folder = std::make_unique<TempFolder>();
        bin = folder->file("engine");
        logs = folder->file("logs");
        std::filesystem::create_directories(bin);
        std::filesystem::create_symlink(ULVO_ENGINE_PATH, bin + "/libulvo.so");
        folder->write("engine/ulvo_config.xml", kEngineConfig);
        app = folder->write("app.xml", "<?xml version=\"1.0\"?><CONFIG><ULVO_BIN_DIR>" + bin +
                                           "</ULVO_BIN_DIR><ULVO_CONFIG_FILE>ulvo_config.xml</ULVO_CONFIG_FILE>"
                                           "<OPTIONS><LOG_PATH>" + logs + "</LOG_PATH><LOG_TO_STANDARD_OUTPUT>0"
                                           "</LOG_TO_STANDARD_OUTPUT></OPTIONS></CONFIG>");
    }
    void TearDown() override {
        // Handles are finalized before the folder goes, because they were created from the library
        // and configuration in it and write their logs there.
        Context::Instance().finalize();
        folder.reset();
    }

    // The log folder stays the shared one even when the engine lies elsewhere. Whichever test
    // creates the first handle, the logs therefore end up where the log file test looks for them.
    UlvoHandle::Configuration local(const std::string& folderPath, const char* configFile = "ulvo_config.xml") const {
        return UlvoHandle::Configuration(folderPath.c_str(), configFile, "param_settings.xml", "", false, logs.c_str());
    }

    // Created in SetUp and not with the object, which is built during static initialization; the
    // three strings below are empty until then too.
    std::unique_ptr<TempFolder> folder;
    std::string bin;
    std::string logs;
    std::string app;
};

// Registered during static initialization, before the tests run. googletest owns the environment
// and deletes it; this pointer is just for the tests to read the paths.
EngineFolder* engine = static_cast<EngineFolder*>(::testing::AddGlobalTestEnvironment(new EngineFolder()));


// An application: listens to the engine's events and reads the registered data inside the
// frame listener, re-entering the device as the game does.
class Client {
public:
    // Listener methods run on another thread while the test waits or sleeps, so they store what
    // they saw under the mutex and wake waitFor. The device is borrowed: a Client does not delete
    // it, and it must outlive the last callback.
    explicit Client(MV::Device* d) : device(d) {}

    void onStatus(MV::StatusEvent e) { note(statuses, static_cast<unsigned int>(e.getStatus())); }
    void onError(MV::ErrorEvent e) {
        std::lock_guard<std::mutex> guard(lock);
        errors.push_back(str(e.getError().getMessage()));
        changed.notify_all();
    }
    void onUserActivated(MV::UserActivatedEvent e) { note(activated, static_cast<unsigned int>(e.get<0>())); }
    void onControllerCreated(MV::ControllerCreationEvent e) { note(controllers, static_cast<unsigned int>(e.get<0>())); }
    void onClick(MV::ClickGestureEvent) { note(clicks, 1); }
    void onCircle(MV::CircleGestureEvent) { note(circles, 1); }
    void onControllerDestructed(MV::ControllerDestructionEvent e) { note(destructed, static_cast<unsigned int>(e.get<0>())); }

    void onFrame(MV::DataFrameEvent e) {
        // Counted first and without the mutex, so that every entry into the listener shows up,
        // even one whose update fails. The check after finalize relies on this.
        frameEvents.fetch_add(1);
        // A frame that is still held cannot be replaced, so any hold is given up before the
        // update.
        device->releaseFrame();
        const Return<void> updated = device->updateFrame(false, 2000);
        MV::DataFrame& frame = device->getDataFrame();
        // Taken after updateFrame, so the time spent there does not block the test thread or the
        // other listeners. From here on the fields of the client are written.
        std::lock_guard<std::mutex> guard(lock);
        if (updated.failed()) {
            ++failedUpdates;
            return;
        }
        lastFrameId = frame.getFrameID();
        maxEventId = std::max(maxEventId, e.getFrameId());
        Return<MV::DataFrame::Handle> active = frame.get(activeId, MV::typeInfoOf<bool>());
        // The other values are read just for frames in which the user is active; the handle is
        // tested first because a failed result has no value to read.
        if (active.succeeded() && active.get().data.getValue<bool>()) {
            ++activeFrames;
            Return<MV::DataFrame::Handle> mass = frame.get(massId, MV::typeInfoOf<MV::Vector3>());
            Return<MV::DataFrame::Handle> points = frame.get(keyPointsId, MV::typeInfoOf<MV::Array<MV::Vector3>>());
            Return<MV::DataFrame::Handle> labels = frame.get(labelsId, MV::typeInfoOf<MV::Image>());
            Return<MV::DataFrame::Handle> id = frame.get(objectId, MV::typeInfoOf<int>());
            // The pointers below are taken from these results, so all four must have succeeded.
            if (mass.succeeded() && points.succeeded() && labels.succeeded() && id.succeeded()) {
                const auto* keyPoints = static_cast<const MV::Array<MV::Vector3>*>(points.get().data.getData());
                const auto* image = static_cast<const MV::Image*>(labels.get().data.getData());
                // The label image holds an object number for each pixel, and this is the number
                // that stands for the user in it.
                const int own = id.get().data.getValue<int>();
                keyPointCount = keyPoints->size();
                const MV::ImageInfos infos = image->getImageInfos();
                labelWidth = infos.width;
                // Adds up over all active frames, unlike the key point count, the image width and
                // the mass depth, which keep the value of the latest one. With 15 matching pixels
                // in each of two frames the sum is 30.
                for (unsigned int i = 0; i < infos.pixels(); ++i) {
                    ownPixels += image->getRAW()[i] == own;
                }
                // The y axis points away from the camera, so y is the distance to the person.
                massDepth = mass.get().data.getValue<MV::Vector3>().y;
            }
            // A type that does not match is refused.
            wrongType = frame.get(activeId, MV::typeInfoOf<int>()).getErrorCode();
        }
        device->releaseFrame();
        changed.notify_all();
    }

    // Waits up to 20 seconds and returns whether the condition came true. The condition runs with
    // the mutex held: it may read the fields directly but must not lock the mutex itself. It is
    // tested before the first wait, so an event that has already arrived is not missed.
    template <typename P>
    bool waitFor(P condition) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(20), [&] { return condition(); });
    }

    MV::Device* device;
    // Filled in from registerData before the device starts. The frame listener reads them without
    // further checks, and -1 marks an entry that has not been registered.
    int activeId = -1, massId = -1, keyPointsId = -1, labelsId = -1, objectId = -1;

    // Guards the recorded fields below. frameEvents is atomic and the exception, since the test
    // also reads it without the lock.
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<int> frameEvents{0};
    // One entry for each event, in order of arrival, so a test can compare the whole sequence and
    // not just the number.
    std::vector<unsigned int> statuses, activated, controllers, clicks, circles, destructed;
    std::vector<std::string> errors;
    int failedUpdates = 0;
    int activeFrames = 0;
    int32_t lastFrameId = -1;
    unsigned int maxEventId = 0;
    unsigned int keyPointCount = 0;
    unsigned int labelWidth = 0;
    unsigned int ownPixels = 0;
    unsigned int wrongType = 0;
    float massDepth = 0.0f;

private:
    // The value is added and the waiter notified under one lock, so waitFor sees the list either
    // before the event or with it complete.
    void note(std::vector<unsigned int>& list, unsigned int value) {
        std::lock_guard<std::mutex> guard(lock);
        list.push_back(value);
        changed.notify_all();
    }
};

}  // namespace

// Takes one handle through its whole life: configuration, device, listeners, data, parameters,
// commands, start, stop, a second start and finalize while the engine is running.
TEST(Context, AConfiguredHandleRunsTheEngineAndFinalizeStopsEveryCallback) {
    Context& context = Context::Instance();
    Return<MV::ApplicationConfigurator> configurator = MV::ApplicationConfigurator::create(engine->app.c_str());
    ASSERT_TRUE(configurator.succeeded()) << configurator.getDescription().ptr();
    Return<UlvoHandle*> created = context.createHandle(configurator.get());
    ASSERT_TRUE(created.succeeded()) << created.getDescription().ptr();
    UlvoHandle* handle = created.get();
    EXPECT_EQ(context.handleCount(), 1u);
    EXPECT_EQ(str(handle->getVersion().get()), "1.0.0 stand-in engine");
    EXPECT_FALSE(handle->isDeviceInitialized());
    // Before initializeDevice there is no device to hand out, and the call says so with code 1024.
    EXPECT_EQ(handle->getDevice().getErrorCode(), 1024u);
    Return<MV::Device*> initialized = handle->initializeDevice(configurator.get());
    ASSERT_TRUE(initialized.succeeded()) << initialized.getDescription().ptr();
    MV::Device* device = initialized.get();
    EXPECT_EQ(handle->getDevice().get(), device);
    EXPECT_EQ(device->getStatus(), 1u);

    // A local object that the listeners point to. The finalize at the end of the test must stop
    // the callbacks before it goes out of scope.
    Client client(device);
    MV::EventManager& handleEvents = handle->getEventManager();
    MV::EventManager& events = device->getEventManager();
    ASSERT_TRUE(handleEvents.registerEventListener("DEVICE.Status", &client, &Client::onStatus).succeeded());
    ASSERT_TRUE(handleEvents.registerEventListener("SYSTEM.Error", &client, &Client::onError).succeeded());
    ASSERT_TRUE(events.registerEventListener("UM.UserActivated", &client, &Client::onUserActivated).succeeded());
    ASSERT_TRUE(events.registerEventListener("UI.CONTROLLERS.Created", &client, &Client::onControllerCreated).succeeded());
    ASSERT_TRUE(
        events.registerEventListener("UI.CONTROLLERS.Destructed", &client, &Client::onControllerDestructed).succeeded());
    ASSERT_TRUE(
        events.registerEventListener("UI.CONTROLLERS.GESTURES.CLICK.Detected", &client, &Client::onClick).succeeded());
    ASSERT_TRUE(
        events.registerEventListener("UI.CONTROLLERS.GESTURES.CIRCLE.Detected", &client, &Client::onCircle).succeeded());
    ASSERT_TRUE(events.registerEventListener("DEVICE.DataFrame", &client, &Client::onFrame).succeeded());
    // A listener of the wrong event class, or for an event the engine does not throw, is refused.
    EXPECT_TRUE(events.registerEventListener("UM.UserActivated", &client, &Client::onClick).failed());
    EXPECT_TRUE(events.registerEventListener("NO.SUCH.EVENT", &client, &Client::onClick).failed());

    // The ids are stored before start, since the frame listener uses them from the first frame on.
    client.activeId = device->registerData("USER1.IsActive", MV::typeInfoOf<bool>(), true).get();
    client.massId = device->registerData("USER1.MassCenter", MV::typeInfoOf<MV::Vector3>(), true).get();
    client.keyPointsId = device->registerData("USER1.SKELETON.KeyPoints", MV::typeInfoOf<MV::Array<MV::Vector3>>(), true).get();
    client.labelsId = device->registerData("SCENE.LabelImage", MV::typeInfoOf<MV::Image>(), true).get();
    client.objectId = device->registerData("USER1.SceneObjectID", MV::typeInfoOf<int>(), true).get();
    // Registering the same path with the same type again returns the id already given. Another
    // type gives 1283, and an unknown or empty path gives 1282.
    EXPECT_EQ(device->registerData("USER1.IsActive", MV::typeInfoOf<bool>(), true).get(), client.activeId);
    EXPECT_EQ(device->registerData("USER1.IsActive", MV::typeInfoOf<int>(), true).getErrorCode(), 1283u);
    EXPECT_EQ(device->registerData("USER9.IsActive", MV::typeInfoOf<bool>(), true).getErrorCode(), 1282u);
    EXPECT_EQ(device->registerData("", MV::typeInfoOf<bool>(), true).getErrorCode(), 1282u);
    // Five paths after nine calls: the repeated registration adds no entry, and neither do the
    // three refused ones.
    EXPECT_EQ(device->getDataCount(true).get(), 5u);
    EXPECT_EQ(str(device->getDataType("SCENE.VertexArray").get().name()), "ULVO DATA TYPE : Array< Vertex >");
    // getDataTypeName and reportError are called through BaseDevice, so the cast must succeed
    // before the test goes on.
    auto* base = dynamic_cast<MV::BaseDevice*>(device);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(str(base->getDataTypeName("USER2.Height").get()), "ULVO DATA TYPE : float");
    EXPECT_EQ(base->getDataTypeName("NOPE").getErrorCode(), device->getDataType("NOPE").getErrorCode());

    // Parameters are set and read back; wrong types and unknown names are refused.
    const int users = device->registerParameter("UM.UserCount", MV::typeInfoOf<int>()).get();
    // One user is asked for, which is why a single activation is expected after the start.
    EXPECT_TRUE(device->setParameter<int>(users, 1).succeeded());
    EXPECT_EQ(device->getParameter<int>(users).get(), 1);
    EXPECT_EQ(device->getParameter(users, MV::typeInfoOf<float>()).getErrorCode(), 1283u);
    EXPECT_EQ(device->registerParameter("UM.UserCount", MV::typeInfoOf<float>()).getErrorCode(), 1283u);
    EXPECT_EQ(device->registerParameter("NO.SUCH", MV::typeInfoOf<float>()).getErrorCode(), 1282u);
    const int name = device->registerParameter("SOURCE.CAMERA.Name", MV::typeInfoOf<MV::String>()).get();
    EXPECT_EQ(str(device->getParameter<MV::String>(name).get()), "Synthetic depth camera");

    // Commands are answered.
    MV::CommandHandle<Return<void>()> save(&device->getCommandManager(), "SYSTEM.PARAMETERS.Save");
    Return<void> saved = save.call(0, 0);
    EXPECT_TRUE(saved.succeeded()) << saved.getDescription().ptr();
    // app.xml names no parameter file, so the command writes to the default name, in the engine's
    // folder.
    EXPECT_TRUE(std::filesystem::exists(engine->bin + "/param_settings.xml"));
    MV::CommandHandle<Return<void>(const MV::Enum&)> snapshot(&device->getCommandManager(), "SCENE.BACKGROUND.TakeSnapshot");
    EXPECT_TRUE(snapshot.call(MV::Enum(0), 0, 0).succeeded());
    MV::CommandHandle<Return<void>()> unknown(&device->getCommandManager(), "NO.SUCH.COMMAND");
    EXPECT_TRUE(unknown.call(0, 0).failed());

    ASSERT_TRUE(device->start().succeeded());
    EXPECT_EQ(device->getStatus(), 5u);
    // Waits for the last things expected of the run: the circle gesture, the end of the controller
    // and more than five active frames. If the time runs out, the counts in the message show how
    // far the engine got.
    ASSERT_TRUE(client.waitFor([&] {
        return !client.circles.empty() && !client.destructed.empty() && client.activeFrames > 5;
    })) << "frames " << client.frameEvents.load() << " activated " << client.activated.size() << " controllers "
        << client.controllers.size() << " clicks " << client.clicks.size();
    {
        // The engine is still delivering events, so the checks read the fields under the same
        // mutex as the listeners.
        std::lock_guard<std::mutex> guard(client.lock);
        EXPECT_EQ(client.failedUpdates, 0);
        // The event numbers users from 0, while the data paths call the same person USER1.
        EXPECT_EQ(client.activated, std::vector<unsigned int>{0});  // one user: the user count is 1
        EXPECT_EQ(client.controllers, std::vector<unsigned int>{1});
        EXPECT_EQ(client.clicks.size(), 1u);
        EXPECT_EQ(client.destructed, std::vector<unsigned int>{1});
        EXPECT_EQ(client.keyPointCount, 21u);
        // The IMAGE_WIDTH of the shared engine configuration.
        EXPECT_EQ(client.labelWidth, 80u);
        // A sum over the active frames, so this asks for some labelled pixels in total and not for
        // 20 in one image.
        EXPECT_GT(client.ownPixels, 20u);
        EXPECT_GT(client.massDepth, 1.5f);
        EXPECT_EQ(client.wrongType, 1283u);
        EXPECT_GT(client.lastFrameId, 0);
        // The status event carries its own number: it is 1 for the start, while getStatus returned
        // 5.
        EXPECT_EQ(client.statuses.front(), 1u);
    }

    // An error reported on the device reaches "SYSTEM.Error" through the engine's services.
    base->reportError(Return<void>("Synthetic failure", 256, 0), false);
    ASSERT_TRUE(client.waitFor([&] { return !client.errors.empty(); }));

    ASSERT_TRUE(device->stop(true).succeeded());
    EXPECT_EQ(device->getStatus(), 1u);
    // The event may arrive after stop has returned, so its arrival is waited for. The two events
    // are then 1 for the start and 0 for the stop.
    ASSERT_TRUE(client.waitFor([&] { return client.statuses.size() == 2; }));
    EXPECT_EQ(client.statuses.back(), 0u);
    // Started again so that finalize has a running device to deal with.
    ASSERT_TRUE(device->start().succeeded());

    context.finalize();
    EXPECT_EQ(context.handleCount(), 0u);
    // The count is taken after finalize returns and must then stand still. At the configured frame
    // rate of 100, the pause of 100 ms leaves room for about ten more frames if callbacks were
    // still coming.
    const int frames = client.frameEvents.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(client.frameEvents.load(), frames);
}

// Two handles on one folder use the same library, which must stay loaded until the second is
// destroyed. The folder is declared first and so is removed last, after finalize.
TEST(Context, TheEngineLibraryIsUnloadedWhenItsLastHandleGoes) {
    // A copy of its own: handles finalized by other tests keep the shared folder's library.
    TempFolder own;
    std::filesystem::copy_file(ULVO_ENGINE_PATH, own.file("libulvo.so"));
    own.write("ulvo_config.xml", kEngineConfig);
    Context& context = Context::Instance();
    const UlvoHandle::Configuration configuration = engine->local(own.path);
    Return<UlvoHandle*> first = context.createHandle(configuration);
    Return<UlvoHandle*> second = context.createHandle(configuration);
    ASSERT_TRUE(first.succeeded()) << first.getDescription().ptr();
    ASSERT_TRUE(second.succeeded());
    const std::string library = own.path + "/libulvo.so";
    EXPECT_TRUE(isLoaded(library));
    EXPECT_TRUE(context.destroyHandleAndFreeLibrary(*first.get()).succeeded());
    // The second handle still needs the library, so destroying the first with
    // destroyHandleAndFreeLibrary must not unload it.
    EXPECT_TRUE(isLoaded(library));
    // A shared handle keeps the engine running; deleting it is the caller's business.
    UlvoHandle* shared = second.get()->shareHandle();
    // The shared handle is a different object that reaches the same engine, as the common event
    // manager shows.
    EXPECT_EQ(&shared->getEventManager(), &second.get()->getEventManager());
    // Deleted before the second handle goes, so that no other user of the engine is left when the
    // unloading is checked.
    delete shared;
    EXPECT_TRUE(context.destroyHandleAndFreeLibrary(*second.get()).succeeded());
    EXPECT_FALSE(isLoaded(library));
    EXPECT_EQ(context.handleCount(), 0u);
    // The engine loads again afterwards.
    Return<UlvoHandle*> again = context.createHandle(configuration);
    ASSERT_TRUE(again.succeeded()) << again.getDescription().ptr();
    context.finalize();
}

// The counterpart of the test above: destroyHandle drops the handle but leaves the library in the
// process. The copy in a folder of its own keeps other tests from affecting what isLoaded finds.
TEST(Context, DestroyingAHandleKeepsItsEngineLibraryLoaded) {
    TempFolder own;
    std::filesystem::copy_file(ULVO_ENGINE_PATH, own.file("libulvo.so"));
    own.write("ulvo_config.xml", kEngineConfig);
    Context& context = Context::Instance();
    Return<UlvoHandle*> handle = context.createHandle(engine->local(own.path));
    ASSERT_TRUE(handle.succeeded()) << handle.getDescription().ptr();
    EXPECT_TRUE(context.destroyHandle(*handle.get()).succeeded());
    EXPECT_EQ(context.handleCount(), 0u);
    EXPECT_TRUE(isLoaded(own.path + "/libulvo.so"));
}

// Covers each stage at which creating a handle can fail: loading the library, importing its
// functions, creating the local handle, connecting to a remote one, and getting a configuration at
// all. No failure may leave a handle in the context's list.
TEST(Context, EngineLibraryFailures) {
    TempFolder folders;
    const std::string empty = folders.file("empty");
    std::filesystem::create_directories(empty);
    const std::string noEntry = folders.file("noentry");
    std::filesystem::create_directories(noEntry);
    // This library can be loaded but does not offer what the SDK imports, so the failure comes one
    // stage later than in the empty folder.
    std::filesystem::create_symlink(ULVO_NOENTRY_PATH, noEntry + "/libulvo.so");
    const std::string failing = folders.file("failing");
    std::filesystem::create_directories(failing);
    std::filesystem::create_symlink(ULVO_ENGINE_PATH, failing + "/libulvo.so");
    folders.write("failing/broken.xml", "<CONFIG><ENGINE></CONFIG>");
    folders.write("failing/pointing.xml", "<?xml version=\"1.0\"?><CONFIG><ENGINE><POINTING>sideways</POINTING></ENGINE></CONFIG>");
    struct Case {
        std::string folder;
        const char* configFile;
        std::string message;
        unsigned int code;
        // An empty string asks for a child with any message, because every text starts with it.
        // The loader's wording can therefore differ between systems.
        const char* cause;  // start of the child's message, null for none
    } cases[] = {
        {empty, "ulvo_config.xml", "Could not load ulvo dll '" + empty + "/libulvo.so'", 256, ""},
        {noEntry, "ulvo_config.xml", "Could not import dll api", 256, nullptr},
        {failing, "broken.xml", "Could not create local handle", 769, "The engine configuration could not be read"},
        {failing, "pointing.xml", "Could not create local handle", 769, "Unknown pointing script 'sideways'"},
    };
    Context& context = Context::Instance();
    for (const Case& c : cases) {
        Return<UlvoHandle*> result = context.createHandle(engine->local(c.folder, c.configFile));
        ASSERT_TRUE(result.failed()) << c.message;
        EXPECT_EQ(str(result.getError().getMessage()), c.message);
        EXPECT_EQ(result.getErrorCode(), c.code) << c.message;
        // Kept in a named object, so the error that the child is read from lives through the
        // checks below.
        const MV::Error error = result.getError();
        const MV::Error* child = error.getChild();
        if (c.cause == nullptr) {
            EXPECT_EQ(child, nullptr) << c.message;
        } else {
            ASSERT_NE(child, nullptr) << c.message;
            EXPECT_EQ(str(child->getMessage()).rfind(c.cause, 0), 0u) << str(child->getMessage());
        }
        EXPECT_EQ(context.handleCount(), 0u);
    }
    // The library was opened before the import failed, so it has to be closed again on the way
    // out.
    EXPECT_FALSE(isLoaded(noEntry + "/libulvo.so"));
    // Remote engines are reached by another part of the library, not built here; a port nothing
    // listens on refuses the connection.
    const RefusingPort refusing;
    ASSERT_NE(refusing.get(), 0);
    Return<UlvoHandle*> remote = context.createHandle(UlvoHandle::Configuration("127.0.0.1", refusing.get()));
    EXPECT_EQ(str(remote.getError().getMessage()), "Could not create remote handle");
    EXPECT_EQ(context.handleCount(), 0u);
    // A configurator that cannot give a configuration.
    MV::ApplicationConfigurator broken =
        MV::ApplicationConfigurator::create(folders.write("bad.xml", "<CONFIG/>").c_str()).get();
    Return<UlvoHandle*> viaConfigurator = context.createHandle(broken);
    EXPECT_EQ(str(viaConfigurator.getError().getMessage()), "Failed get create handle");
    ASSERT_NE(viaConfigurator.getError().getChild(), nullptr);
    EXPECT_EQ(str(viaConfigurator.getError().getChild()->getMessage()), "ULVO_BIN_DIR not specified in configuration file");
}

TEST(Context, AutoconfigurationFindsTheEngineFromTheEnvironment) {
    ::setenv("ULVO_BIN_DIR", engine->bin.c_str(), 1);
    Return<MV::ApplicationConfigurator> configurator = MV::ApplicationConfigurator::create(nullptr);
    // Creating the handle has to happen while the variable is set. It is cleared before the first
    // assertion, because a failed ASSERT leaves the test at once and would pass the variable on to
    // later tests.
    Return<UlvoHandle*> handle = Context::Instance().createHandle(configurator.get());
    ::unsetenv("ULVO_BIN_DIR");
    ASSERT_TRUE(handle.succeeded()) << handle.getDescription().ptr();
    Return<MV::Device*> device = handle.get()->initializeDevice(configurator.get());
    ASSERT_TRUE(device.succeeded());
    EXPECT_TRUE(device.get()->start().succeeded());
    // Pulls a frame without any listener, the other way of receiving data besides the frame event.
    EXPECT_TRUE(device.get()->updateFrame(true, 5000).succeeded());
    EXPECT_GT(device.get()->getFrameId(), 0);
    Context::Instance().finalize();
}

// The context's list decides what the destroy calls act on: a handle in it is removed, any other
// stays with the caller.
TEST(Context, HandleBookkeepingAndTheUnknownHandle) {
    Context& context = Context::Instance();
    Return<UlvoHandle*> created = context.createHandle(engine->local(engine->bin));
    ASSERT_TRUE(created.succeeded());
    UlvoHandle* shared = created.get()->shareHandle();
    // Registered twice but listed once, so the count is 2: the created handle and this one.
    context.registerHandle(*shared);
    context.registerHandle(*shared);
    EXPECT_EQ(context.handleCount(), 2u);
    // The shared handle was registered, so this call takes care of it and the test does not delete
    // it, in contrast to the unlisted one below.
    EXPECT_TRUE(context.destroyHandle(*shared).succeeded());
    EXPECT_EQ(context.handleCount(), 1u);
    // A handle the context does not list is left alone, and the call still succeeds.
    UlvoHandle* stranger = created.get()->shareHandle();
    EXPECT_TRUE(context.destroyHandle(*stranger).succeeded());
    EXPECT_TRUE(context.destroyHandleAndFreeLibrary(*stranger).succeeded());
    EXPECT_EQ(context.handleCount(), 1u);
    delete stranger;   // still alive: deleting it here must not be a double free
    // Configuration strings of the engine's own file.
    UlvoHandle* handle = created.get();
    EXPECT_EQ(str(handle->getConfigString("/CONFIG/ENGINE/FRAME_RATE").get()), "100");
    EXPECT_EQ(handle->getConfigString("/CONFIG/NONE").getErrorCode(), 769u);
    // With true as the last argument the missing element is created; with false, as for OTHER, a
    // path that does not exist is an error.
    EXPECT_TRUE(handle->setConfigString("/CONFIG/ENGINE/NOTE", "x", true).succeeded());
    EXPECT_TRUE(handle->setConfigString("/CONFIG/ENGINE/OTHER", "x", false).failed());
    const int paths = handle->getConfigPathCount().get();
    // The order of the paths is not relied on, so the list is searched for the new element.
    bool found = false;
    for (int i = 0; i < paths; ++i) {
        found = found || str(handle->getConfigPath(i).get()) == "/CONFIG/ENGINE/NOTE";
    }
    EXPECT_TRUE(found);
    context.finalize();
    EXPECT_EQ(context.handleCount(), 0u);
}

// Writes to the app level in two ways and then compares what the separate level files and the
// combined file contain.
TEST(Context, TheSevenLogFilesCarryTheirPrefixes) {
    Context& context = Context::Instance();
    ASSERT_TRUE(context.createHandle(engine->local(engine->bin)).succeeded());
    {
        // The block ends the object at once, so a line to which nothing was added goes through its
        // whole life.
        Context::LogLine empty(MV::LogLevel::kApp);
    }
    {
        // The block destroys the line object before flushLogs is called, so whatever it does at
        // its end is done by the time the files are read.
        Context::LogLine line(MV::LogLevel::kApp);
        line << "application line " << 7 << "\n";
    }
    Context::log() << "through the context logger\n";
    // Without the flush, text still held in buffers could be missing from the files read below.
    context.flushLogs();
    const char* files[] = {"ulvo_error.txt", "ulvo_debug.txt", "ulvo_info.txt", "ulvo_app.txt",
                           "ulvo_trace.txt", "ulvo_perf.txt", "ulvo_all.txt"};
    // Each of the seven must exist, whether or not this test sent a message to its level.
    for (const char* f : files) {
        EXPECT_TRUE(std::filesystem::exists(engine->logs + "/" + f)) << f;
    }
    const std::string app = TempFolder::read(engine->logs + "/ulvo_app.txt");
    // Searches and does not compare the whole file, because the log folder is shared with the
    // other tests of the process.
    EXPECT_NE(app.find("application line 7\n"), std::string::npos);
    EXPECT_NE(app.find("through the context logger\n"), std::string::npos);
    EXPECT_NE(TempFolder::read(engine->logs + "/ulvo_info.txt").find("Engine ready: "), std::string::npos);
    const std::string all = TempFolder::read(engine->logs + "/ulvo_all.txt");
    EXPECT_TRUE(std::regex_search(all, std::regex(R"(\[\d\d:\d\d:\d\d:\d\d\d\]\[app  \] application line 7\n)")));
    EXPECT_TRUE(std::regex_search(all, std::regex(R"(\[\d\d:\d\d:\d\d:\d\d\d\]\[info \] Engine ready: )")));
    context.finalize();
}

// A handle taken from a frame has to keep its value while the frame moves on. This is tested for
// both ways of getting one, by id with get and by position in getAll.
TEST(Context, ResultsKeepTheirValueAfterLaterUpdates) {
    Context& context = Context::Instance();
    Return<UlvoHandle*> created = context.createHandle(engine->local(engine->bin));
    ASSERT_TRUE(created.succeeded()) << created.getDescription().ptr();
    MV::Device* device = created.get()->initializeDevice(MV::Device::Configuration()).get();
    const int labels = device->registerData("SCENE.LabelImage", MV::typeInfoOf<MV::Image>(), true).get();
    ASSERT_TRUE(device->start().succeeded());
    ASSERT_TRUE(device->updateFrame(true, 2000).succeeded());
    MV::DataFrame& frame = device->getDataFrame();
    const MV::Array<MV::DataFrame::Handle>& all = frame.getAll();
    // The id from registerData also serves as the index into the array, so it must lie within it.
    ASSERT_GT(all.size(), static_cast<unsigned int>(labels));
    // Copies the element out. The array itself follows the current frame, so a reference to the
    // element would change with the next update.
    MV::DataFrame::Handle fromAll = all[static_cast<unsigned int>(labels)];
    Return<MV::DataFrame::Handle> kept = frame.get(labels, MV::typeInfoOf<MV::Image>());
    ASSERT_TRUE(kept.succeeded());
    // The result shares the value with the frame: it stays alive after the frame is replaced.
    EXPECT_TRUE(kept.get().data.hasManagedContent());
    EXPECT_TRUE(fromAll.data.hasManagedContent());
    const MV::Image snapshot = kept.get().data.getValue<MV::Image>();
    // Several updates, so that the frame both handles came from has been replaced before they are
    // read again.
    for (int n = 0; n < 5; ++n) {
        ASSERT_TRUE(device->updateFrame(true, 2000).succeeded());
    }
    const MV::Image later = kept.get().data.getValue<MV::Image>();
    const MV::ImageInfos& infos = later.getImageInfos();
    // Equal sizes are asserted first, since memcmp reads the same number of bytes from both
    // images.
    ASSERT_EQ(infos.width, snapshot.getImageInfos().width);
    ASSERT_EQ(infos.height, snapshot.getImageInfos().height);
    // The first factor is widened to size_t, so the whole product is computed in that type.
    const size_t bytes = static_cast<size_t>(infos.width) * infos.height * infos.channels;
    EXPECT_EQ(std::memcmp(later.getRAW(), snapshot.getRAW(), bytes), 0);
    EXPECT_EQ(std::memcmp(static_cast<const MV::Image*>(fromAll.data.getData())->getRAW(), snapshot.getRAW(), bytes), 0);
    // The array getAll hands out stays the device's own and follows the current frame.
    EXPECT_EQ(&frame.getAll(), &all);
    context.finalize();
}

// Registers the many paths at once, then checks in every frame that the values agree with each
// other: vertices with depth pixels, and positions around the person's key points.
TEST(Context, TheDeviceServesTheGamesDataPaths) {
    Context& context = Context::Instance();
    Return<UlvoHandle*> created = context.createHandle(engine->local(engine->bin));
    ASSERT_TRUE(created.succeeded()) << created.getDescription().ptr();
    MV::Device* device = created.get()->initializeDevice(MV::Device::Configuration()).get();
    const int centroids = device->registerParameter("USER1.SHAPE.CENTROIDS.Count", MV::typeInfoOf<int>()).get();
    // Set before the start, so the arrays of positions and jump states must have 40 entries in
    // each frame that shows the user.
    ASSERT_TRUE(device->setParameter<int>(centroids, 40).succeeded());
    // The checks below address the rows by number, for instance 5 for the scene's vertices and 12
    // for IsActive, so a new row belongs at the end. The id is -1 until the path is registered.
    struct Item {
        const char* path;
        MV::TypeInfo type;
        int id;
    } items[] = {
        {"USER1.SHAPE.CENTROIDS.Positions", MV::typeInfoOf<MV::Array<MV::Vector3>>(), -1},
        {"USER1.SHAPE.CENTROIDS.JumpStatus", MV::typeInfoOf<MV::Array<int>>(), -1},
        {"USER1.VertexArray", MV::typeInfoOf<MV::Array<MV::Vertex>>(), -1},
        {"USER1.REMOTE.Hand1", MV::typeInfoOf<MV::Vector2>(), -1},
        {"USER1.Height", MV::typeInfoOf<float>(), -1},
        {"SCENE.VertexArray", MV::typeInfoOf<MV::Array<MV::Vertex>>(), -1},
        {"SOURCE.CAMERA.DEPTH.Image", MV::typeInfoOf<MV::Image>(), -1},
        {"SOURCE.CAMERA.COLOR.Image", MV::typeInfoOf<MV::Image>(), -1},
        {"SOURCE.CAMERA.CONFIDENCE.Image", MV::typeInfoOf<MV::Image>(), -1},
        {"UI.CONTROLLER1.POINTER.NormalizedCoordinates", MV::typeInfoOf<MV::Vector3>(), -1},
        {"UI.CONTROLLER1.POINTER.Status", MV::typeInfoOf<int>(), -1},
        {"USER3.MassCenter", MV::typeInfoOf<MV::Vector3>(), -1},
        {"USER1.IsActive", MV::typeInfoOf<bool>(), -1},
    };
    // By reference, because the id is written back into the table.
    for (Item& item : items) {
        Return<int> id = device->registerData(item.path, item.type, true);
        ASSERT_TRUE(id.succeeded()) << item.path;
        item.id = id.get();
    }
    EXPECT_EQ(device->getAttributes("UI.Enabled").succeeded(), true);
    EXPECT_EQ(device->getAttributes("NOPE").getErrorCode(), 1282u);
    // The same path is asked for with two types: the fitting one succeeds and the other gives
    // 1283.
    EXPECT_TRUE(device->getMetaInfo("UI.CONTROLLERS.Width", MV::TypeInfo::createFromID(1000025)).succeeded());
    EXPECT_EQ(device->getMetaInfo("UI.CONTROLLERS.Width", MV::TypeInfo::createFromID(1000055)).getErrorCode(), 1283u);
    // SCENE.LabelImage has not been registered on this device, so with false the names come from
    // everything the engine offers and not from the registered paths.
    EXPECT_EQ(str(device->getDataName(0, false).get()), "SCENE.LabelImage");
    // One for each row of the table. It is checked before the two registrations below, which would
    // make it 15.
    EXPECT_EQ(device->getDataCount(true).get(), 13u);
    // The person's key points and mass centre, against which the other positions of a frame are checked.
    const Return<int> keyPointsId =
        device->registerData("USER1.SKELETON.KeyPoints", MV::typeInfoOf<MV::Array<MV::Vector3>>(), true);
    const Return<int> massId = device->registerData("USER1.MassCenter", MV::typeInfoOf<MV::Vector3>(), true);
    ASSERT_TRUE(keyPointsId.succeeded() && massId.succeeded());

    ASSERT_TRUE(device->start().succeeded());
    MV::DataFrame& frame = device->getDataFrame();
    bool sawController = false;
    bool sawUser = false;
    // The person and the controller are not there in every frame, so the loop goes on until both
    // have been seen, for at most 400 frames. The general checks apply to each frame on the way.
    for (int n = 0; n < 400 && !(sawController && sawUser); ++n) {
        ASSERT_TRUE(device->updateFrame(true, 2000).succeeded());
        // Holds the frame, so that the raw pointers taken from it below stay valid although the
        // result objects they were read through are temporaries. The matching release is at the
        // end of the loop.
        device->lockFrame();
        auto value = [&](int k) { return frame.get(items[k].id, items[k].type); };
        EXPECT_EQ(str(value(11).getError().getMessage()), "non-existent path in current frame");  // user 3 is never there
        EXPECT_FALSE(frame.isValid(items[11].id).get());
        const auto* points = static_cast<const MV::Array<MV::Vertex>*>(value(5).get().data.getData());
        const auto* depth = static_cast<const MV::Image*>(value(6).get().data.getData());
        EXPECT_EQ(depth->getImageInfos().width, 80u);
        EXPECT_EQ(depth->getImageInfos().depth, MV::IMAGE_DEPTH_USHORT);
        EXPECT_EQ(static_cast<const MV::Image*>(value(7).get().data.getData())->getImageInfos().channels, 3u);
        unsigned int withDepth = 0;
        for (unsigned int i = 0; i < 80u * 60u; ++i) {
            // The depth image was just checked to have 16-bit values, so its raw bytes are read as
            // uint16_t, one for each of the 80 by 60 pixels.
            withDepth += reinterpret_cast<const uint16_t*>(depth->getRAW())[i] != 0;
        }
        // A pixel without depth gives no point: if 300 of the 4800 pixels are 0, the scene has
        // 4500 vertices.
        EXPECT_EQ(points->size(), withDepth);
        // The values of the user are read just in frames where the user is present.
        if (value(12).get().data.getValue<bool>()) {
            sawUser = true;
            EXPECT_EQ(static_cast<const MV::Array<MV::Vector3>*>(value(0).get().data.getData())->size(), 40u);
            EXPECT_EQ(static_cast<const MV::Array<int>*>(value(1).get().data.getData())->size(), 40u);
            EXPECT_GT(static_cast<const MV::Array<MV::Vertex>*>(value(2).get().data.getData())->size(), 10u);
            const MV::Vector2 hand = value(3).get().data.getValue<MV::Vector2>();
            EXPECT_LE(std::fabs(hand.x), 1.0f);
            EXPECT_NEAR(value(4).get().data.getValue<float>(), 1.75f, 1e-6f);
            // Every position leaves the device in one frame: x lateral, y away from the camera, z up.
            // The person stands upright in front of the camera, and the centroids, the mass centre
            // and the person's own vertices lie around the key points, within a limb's thickness.
            const auto& keyPoints = *static_cast<const MV::Array<MV::Vector3>*>(
                frame.get(keyPointsId.get(), MV::typeInfoOf<MV::Array<MV::Vector3>>()).get().data.getData());
            ASSERT_EQ(keyPoints.size(), 21u);
            EXPECT_GT(keyPoints[4].z, keyPoints[0].z + 0.4f);  // head above pelvis
            EXPECT_GT(keyPoints[0].y, 1.0f);
            // The box around the key points starts as the first point and grows with each of the
            // others, so the loop can begin at 1.
            MV::Vector3 low = keyPoints[0], high = keyPoints[0];
            for (unsigned int i = 1; i < keyPoints.size(); ++i) {
                low = MV::Vector3(std::min(low.x, keyPoints[i].x), std::min(low.y, keyPoints[i].y),
                                  std::min(low.z, keyPoints[i].z));
                high = MV::Vector3(std::max(high.x, keyPoints[i].x), std::max(high.y, keyPoints[i].y),
                                   std::max(high.z, keyPoints[i].z));
            }
            constexpr float kLimb = 0.3f;
            // True if the point lies inside the box widened by 0.3 on every side. With low.x at
            // -0.4, an x of -0.6 passes and one of -0.75 does not.
            auto around = [&](const MV::Vector3& p) {
                return p.x > low.x - kLimb && p.x < high.x + kLimb && p.y > low.y - kLimb && p.y < high.y + kLimb &&
                       p.z > low.z - kLimb && p.z < high.z + kLimb;
            };
            const auto& centroidPoints = *static_cast<const MV::Array<MV::Vector3>*>(value(0).get().data.getData());
            // Stray points are counted and compared once, so a wrong axis gives one failure with a
            // number and not one message for each point.
            unsigned int strayCentroids = 0;
            for (unsigned int i = 0; i < centroidPoints.size(); ++i) {
                strayCentroids += !around(centroidPoints[i]);
            }
            EXPECT_EQ(strayCentroids, 0u);
            const auto& own = *static_cast<const MV::Array<MV::Vertex>*>(value(2).get().data.getData());
            unsigned int strayVertices = 0;
            for (unsigned int i = 0; i < own.size(); ++i) {
                strayVertices += !around(own[i].position);
            }
            EXPECT_EQ(strayVertices, 0u);
            EXPECT_TRUE(around(frame.get(massId.get(), MV::typeInfoOf<MV::Vector3>()).get().data.getValue<MV::Vector3>()));
        }
        // The scene's points lie in front of the camera, the floor's one camera height below it.
        unsigned int behind = 0;
        // Starting at 0 is enough because the floor lies below the camera. Without any points it
        // would stay 0 and fail the check against -1.
        float lowest = 0.0f;
        for (unsigned int i = 0; i < points->size(); ++i) {
            // Written as a negated comparison so that a NaN counts as a stray point too; a plain
            // "y <= 0.5" would let it through.
            behind += !((*points)[i].position.y > 0.5f);
            lowest = std::min(lowest, (*points)[i].position.z);
        }
        EXPECT_EQ(behind, 0u);
        EXPECT_NEAR(lowest, -1.0f, 0.05f);
        // The controller's status can be read just while its path is valid in the current frame.
        if (frame.isValid(items[10].id).get()) {
            sawController = true;
            const int status = value(10).get().data.getValue<int>();
            EXPECT_GE(status, 0);
            EXPECT_LE(status, 3);
        }
        // The next updateFrame could not replace the frame while it is held.
        device->releaseFrame();
    }
    EXPECT_TRUE(sawUser);
    EXPECT_TRUE(sawController);
    // A frame held by a client is not replaced: the update waits for the release, then gives up.
    device->lockFrame();
    // Nothing releases the frame here, so the update gives up with 1286 once its limit of 50 has
    // passed. The call after the release shows that the device goes on normally.
    EXPECT_EQ(device->updateFrame(true, 50).getErrorCode(), 1286u);
    device->releaseFrame();
    EXPECT_TRUE(device->updateFrame(true, 2000).succeeded());
    context.finalize();
}
