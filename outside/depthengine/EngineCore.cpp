/*
 * Brings one engine up from its configuration and parameter files, serves its device,
 * configuration keys and commands, and takes it down again. create builds an EngineCore and runs
 * load, which fills the settings, builds the parameter table, declares events, registers commands,
 * starts the event pump and installs the services, in that order because later steps use earlier
 * ones. Commands then change the background flag, the parameters or the saved calibration. Errors
 * and snapshot results travel as jobs through the pump, so their listeners run on its thread.
 * Separate mutexes guard the list of live services, the background flag and the device pointer.
 */
#include "EngineCore.h"

#include <algorithm>
#include <sstream>

#include "SceneDevice.h"
#include "mv/EventThrower.h"
#include "mv/Events.h"
#include "mv/Logger.h"
#include "mv/Path.h"

namespace depthengine {

namespace {

// The engine's live services, newest last: the newest is the installed one, and when it goes
// the one before it takes over (none once the last engine is gone).
std::mutex& servicesLock() {
    // A function-local static is built on first use, thread-safely, so it is ready however early
    // the first engine is made.
    static std::mutex lock;
    return lock;
}

std::vector<EngineServices*>& liveServices() {
    static std::vector<EngineServices*> list;
    return list;
}

}  // namespace

EngineServices::EngineServices(EngineCore& c)
    : MV::LocalUlvoServices(&c.commands(), &c.events(), nullptr, nullptr), core(c) {
    // The lock covers both steps, so the last list entry and the installed services agree even
    // when two engines start at once.
    std::lock_guard<std::mutex> guard(servicesLock());
    liveServices().push_back(this);
    UlvoServices::install(this);
}

EngineServices::~EngineServices() {
    // Nothing may reach this object once it is gone.
    std::lock_guard<std::mutex> guard(servicesLock());
    auto& list = liveServices();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // If a newer engine is installed, it stays so. With A, B and C alive, destroying B changes
    // only the list; destroying C after that installs A.
    if (UlvoServices::installed() == this) {
        UlvoServices::install(list.empty() ? nullptr : list.back());
    }
}

// May be called from the thread that hit the error: it logs at once, but leaves the throw to the
// event thread so that listeners never run inside the failing call.
void EngineServices::reportError(const MV::Return<void>& result, bool fatal, const MV::String& context) {
    // Only the first fatal error is kept; later ones are still logged and thrown.
    if (fatal && !hasFatalErrors()) {
        setFatalError(result);
    }
    // With the context "load" a fatal report reads "Fatal error in load: ..."; with an empty one
    // it reads "Fatal error: ...".
    std::string text = std::string(fatal ? "Fatal error" : "Error") + (context.size() != 0 ? " in " : "") +
                       context.ptr() + ": " + result.getDescription().ptr() + "\n";
    core.log(MV::LogLevel::kError, text);
    const MV::Error error = result.getError();
    // The job runs after this call has returned, so it captures copies and the event manager's
    // address, not the result reference or this object. The manager outlives the pump's thread
    // because the engine stops the pump before its members go.
    MV::EventManager* events = &core.events();
    core.pump().post([events, error, fatal] {
        MV::EventThrower<MV::ErrorEvent>("SYSTEM.Error", events)(error, fatal).ignoreError();
    });
}

namespace {

// Limits value to low..high, which requires low <= high. For example, clamped(500.0f, 1.0f,
// 240.0f) gives 240. A NaN gives low, since std::max keeps its first argument when the comparison
// is false.
template <typename T>
T clamped(T value, T low, T high) {
    return std::min(high, std::max(low, value));
}

}  // namespace

EngineCore::EngineCore(const MV::UlvoHandle::Configuration& c, MV::System* s) : configuration(c), system(s) {}

// Writes out only on success. After a failure the half-built engine is destroyed here, so the
// destructor has to cope with a pump, services or device that were never made.
MV::Return<void> EngineCore::create(const MV::UlvoHandle::Configuration& configuration, MV::System* system,
                                    std::shared_ptr<EngineCore>& out) {
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<EngineCore> core(new EngineCore(configuration, system));
    MV::Return<void> loaded = core->load();
    if (loaded.failed()) {
        return loaded;
    }
    out = core;
    return MV::Return<void>::NoError;
}

// Runs once, before the engine is shared with anyone, which is why it fills settings and the
// managers without taking stateLock or deviceLock.
MV::Return<void> EngineCore::load() {
    const std::string bin = configuration.binDir.ptr();
    config.setPath(MV::Path((bin + "/" + configuration.configFile.ptr()).c_str()));
    MV::Return<void> loaded = config.load();
    if (loaded.failed()) {
        return MV::Return<void>(loaded, "The engine configuration could not be read", 769, 0);
    }
    // Each optional key is tested first, so an absent one leaves the default from EngineSettings.
    // Numbers out of range are pulled to the nearest limit rather than refused: a USERS of 5
    // becomes 2.
    if (config.hasNode("/CONFIG/ENGINE/FRAME_RATE")) {
        settings.frameRate = clamped(config.getFloat("/CONFIG/ENGINE/FRAME_RATE"), 1.0f, 240.0f);
    }
    if (config.hasNode("/CONFIG/ENGINE/TIME_SCALE")) {
        settings.timeScale = clamped(config.getFloat("/CONFIG/ENGINE/TIME_SCALE"), 0.01f, 100.0f);
    }
    if (config.hasNode("/CONFIG/ENGINE/USERS")) {
        settings.users = clamped(config.getInt("/CONFIG/ENGINE/USERS"), 1, 2);
    }
    if (config.hasNode("/CONFIG/ENGINE/POINTING")) {
        // Unlike the numbers, an unknown word here fails the load. "full" needs no assignment
        // because it is already the default.
        const std::string pointing = config.getString("/CONFIG/ENGINE/POINTING").ptr();
        if (pointing == "hover") {
            settings.pointing = PointingScript::Hover;
        } else if (pointing != "full") {
            return MV::Return<void>(("Unknown pointing script '" + pointing + "'").c_str(), 769, 0);
        }
    }
    if (config.hasNode("/CONFIG/ENGINE/IMAGE_WIDTH")) {
        settings.camera.width = clamped(config.getInt("/CONFIG/ENGINE/IMAGE_WIDTH"), 16, 1280);
    }
    if (config.hasNode("/CONFIG/ENGINE/IMAGE_HEIGHT")) {
        settings.camera.height = clamped(config.getInt("/CONFIG/ENGINE/IMAGE_HEIGHT"), 12, 960);
    }
    if (config.hasNode("/CONFIG/ENGINE/CAMERA_NAME")) {
        settings.cameraName = config.getString("/CONFIG/ENGINE/CAMERA_NAME").ptr();
    }
    // Taken after the keys above have been read and limited, so the parameter table starts with
    // the values the engine really uses. The two view angles have no key here and come from the
    // camera model's defaults.
    ParameterDefaults defaults;
    defaults.frameRate = settings.frameRate;
    defaults.hfov = settings.camera.hfov;
    defaults.vfov = settings.camera.vfov;
    defaults.cameraName = settings.cameraName;
    parameterTable = std::make_unique<ParameterTable>(defaults);
    // Kept as a member because saveParameters writes back to this same path.
    parameterPath = bin + "/" + (configuration.parameterFile.size() != 0 ? configuration.parameterFile.ptr()
                                                                          : "param_settings.xml");
    // A file that does not exist is no error and leaves the defaults; one that exists but does not
    // load stops the engine from starting.
    if (MV::Path::exists(parameterPath.c_str())) {
        MV::Return<void> parameters = parameterTable->load(parameterPath);
        if (parameters.failed()) {
            return parameters;
        }
    }
    // This comes after the parameter file, so a calibration saved in the configuration wins over a
    // SCENE.CameraToWorld read from there. An empty value leaves the parameter as it is.
    const MV::String saved = config.getString("/CONFIG/CALIBRATION/CAMERA_TO_WORLD");
    if (saved.size() != 0) {
        std::istringstream in(saved.ptr());
        MV::Matrix4 m;
        bool ok = true;
        for (unsigned int r = 0; r < 4 && ok; ++r) {
            for (unsigned int k = 0; k < 4 && ok; ++k) {
                // Sixteen numbers are read row by row, the order saveCalibration writes them in:
                // the eighth lands in m(1, 3). The first one that does not read ends both loops.
                ok = static_cast<bool>(in >> m(r, k));
            }
        }
        if (!ok) {
            return MV::Return<void>("Bad CALIBRATION/CAMERA_TO_WORLD in the engine configuration", 769, 0);
        }
        const int id = parameterTable->find("SCENE.CameraToWorld");
        parameterTable->set(id, MV::RawData(&m, false)).ignoreError();
    }

    // The event manager refuses to throw or listen to a name it does not know, so each name is
    // declared before the pump and the services exist. The class given here fixes the listener
    // signature, and a throw under that name has to match it.
    eventManager.declare<MV::StatusEvent>("DEVICE.Status");
    eventManager.declare<MV::ErrorEvent>("SYSTEM.Error");
    eventManager.declare<MV::DataFrameEvent>("DEVICE.DataFrame");
    eventManager.declare<MV::UserActivatedEvent>("UM.UserActivated");
    eventManager.declare<MV::UserDeactivatedEvent>("UM.UserDeactivated");
    eventManager.declare<MV::UserTransferedEvent>("UM.UserTransfered");
    eventManager.declare<MV::ControllerCreationEvent>("UI.CONTROLLERS.Created");
    eventManager.declare<MV::ControllerDestructionEvent>("UI.CONTROLLERS.Destructed");
    eventManager.declare<MV::ClickGestureEvent>("UI.CONTROLLERS.GESTURES.CLICK.Detected");
    eventManager.declare<MV::CircleGestureEvent>("UI.CONTROLLERS.GESTURES.CIRCLE.Detected");
    eventManager.declare<MV::BackgroundSnapshotResultEvent>("SCENE.BACKGROUND.SnapshotDone");

    // The handlers are bound to this engine's raw address. The command manager is a member of the
    // same engine, so the binding does not keep the engine alive.
    commandManager.registerCommand("SCENE.BACKGROUND.TakeSnapshot",
                                   MV::Function<MV::Return<void>(const MV::Enum&)>(this, &EngineCore::takeBackgroundSnapshot));
    commandManager.registerCommand("SCENE.BACKGROUND.Reset",
                                   MV::Function<MV::Return<void>()>(this, &EngineCore::resetBackground));
    commandManager.registerCommand("SCENE.CALIBRATION.Save",
                                   MV::Function<MV::Return<void>()>(this, &EngineCore::saveCalibration));
    commandManager.registerCommand("SCENE.CALIBRATION.Reset",
                                   MV::Function<MV::Return<void>()>(this, &EngineCore::resetCalibration));
    commandManager.registerCommand("SYSTEM.PARAMETERS.Save",
                                   MV::Function<MV::Return<void>()>(this, &EngineCore::saveParameters));

    // Called on the event thread when a job throws. Capturing this is sound because the destructor
    // stops the pump before any member is destroyed.
    eventPump = std::make_unique<EventPump>([this](const char* what) {
        log(MV::LogLevel::kError, std::string("An event listener failed: ") + what + "\n");
    });
    // A thread that cannot start is reported by a thrown string, which is turned into a failed
    // result here so that create has one way to fail.
    try {
        eventPump->start();
    } catch (const char* text) {
        return MV::Return<void>(MV::ErrorMessage("Could not start the engine's event thread: ") << text, 256, 0);
    }
    // Last, because its constructor makes the services reachable from outside, and reportError
    // uses the pump without testing for null.
    engineServices = std::make_unique<EngineServices>(*this);
    log(MV::LogLevel::kInfo, "Engine ready: " + std::string(config.getPath().getPath().ptr()) + "\n");
    return MV::Return<void>::NoError;
}

// The device goes first, while the parameters, events and pump of the engine it was built on are
// still there. Next the pump stops, since its jobs hold the address of eventManager. The services
// go last: the pump object still exists then, so a late report can still call post, which drops
// the job once the pump is stopping.
EngineCore::~EngineCore() {
    {
        std::lock_guard<std::mutex> guard(deviceLock);
        sceneDevice.reset();
    }
    if (eventPump) {
        eventPump->stop(true);
    }
    engineServices.reset();
}

// Without a system or a logger the text is dropped silently, so callers need no check of their
// own.
void EngineCore::log(int32_t level, const std::string& text) {
    MV::Logger* logger = system != nullptr ? system->getLogger() : nullptr;
    if (logger != nullptr) {
        logger->log(level, text.c_str());
    }
}

// The first call creates the device; later calls return the same one and ignore the configuration
// they are given. The lock keeps two simultaneous first calls from making two devices. The engine
// owns the result, so the pointer is good only while the engine lives.
MV::Return<MV::Device*> EngineCore::initializeDevice(const MV::Device::Configuration& deviceConfiguration) {
    std::lock_guard<std::mutex> guard(deviceLock);
    if (!sceneDevice) {
        // Asking for the synchronous mode is not refused: it is noted in the log and the device is
        // made all the same.
        if (!deviceConfiguration.asynchronous) {
            log(MV::LogLevel::kInfo, "Camera-driven mode is not available; frames come from the engine's own thread.\n");
        }
        sceneDevice = std::make_unique<SceneDevice>(*this, deviceConfiguration);
    }
    return static_cast<MV::Device*>(sceneDevice.get());
}

// Null until initializeDevice has made the device.
MV::Device* EngineCore::device() {
    std::lock_guard<std::mutex> guard(deviceLock);
    return sceneDevice.get();
}

bool EngineCore::backgroundTaken() const {
    std::lock_guard<std::mutex> guard(stateLock);
    return background;
}

// A key that is not found is an error, so callers can tell it from a key whose value is empty.
MV::Return<MV::String> EngineCore::getConfigString(const MV::String& key) {
    MV::String value;
    if (!config.findString(key, value)) {
        MV::ErrorMessage message("Unknown configuration key '");
        message << key << "'";
        return MV::Return<MV::String>(MV::Return<void>(message, 769, 0));
    }
    return value;
}

// With create false the key must already exist, so a mistyped name fails instead of adding a node.
// The change stays in memory until the configuration is saved.
MV::Return<void> EngineCore::setConfigString(const MV::String& key, const MV::String& value, bool create) {
    if (!create && !config.hasNode(key)) {
        MV::ErrorMessage message("Unknown configuration key '");
        message << key << "'";
        return MV::Return<void>(message, 769, 0);
    }
    config.setString(key, value);
    // setString's outcome is judged by looking for the key again, which catches paths that cannot
    // be made into a node.
    if (!config.hasNode(key)) {
        MV::ErrorMessage message("Configuration key '");
        message << key << "' cannot be created";
        return MV::Return<void>(message, 769, 0);
    }
    return MV::Return<void>::NoError;
}

// Lists each path that has no other path below it, once, in the order of its first appearance. The
// added "/" stops a shared prefix from counting as a parent: from "/A", "/A/B", "/A/B" and "/AB"
// the result is "/A/B" and "/AB". Every path is compared with the others, so the cost grows with
// the square of the node count.
std::vector<std::string> EngineCore::leafPaths() {
    std::vector<std::string> paths;
    const MV::Array<CXPathNode> nodes = config.getAllNodes();
    for (unsigned int i = 0; i < nodes.size(); ++i) {
        paths.push_back(nodes[i].getPath());
    }
    std::vector<std::string> leaves;
    for (const std::string& p : paths) {
        const bool parent = std::any_of(paths.begin(), paths.end(),
                                        [&](const std::string& q) { return q.size() > p.size() && q.rfind(p + "/", 0) == 0; });
        if (!parent && std::find(leaves.begin(), leaves.end(), p) == leaves.end()) {
            leaves.push_back(p);
        }
    }
    return leaves;
}

MV::Return<int> EngineCore::getConfigPathCount() {
    return static_cast<int>(leafPaths().size());
}

// The list is rebuilt for each call, so an index matches an earlier count only while no key has
// been added in between. With five leaves, 0 to 4 are valid, and -1 and 5 give the error.
MV::Return<MV::String> EngineCore::getConfigPath(int index) {
    const std::vector<std::string> leaves = leafPaths();
    if (index < 0 || static_cast<size_t>(index) >= leaves.size()) {
        return MV::Return<MV::String>(MV::Return<void>("Wrong configuration path index", 1282, 0));
    }
    return MV::String(leaves[static_cast<size_t>(index)].c_str());
}

MV::Return<void> EngineCore::saveConfigFile() {
    return config.save();
}

// Sets the flag at once and announces the result later from the event thread, so the command can
// return before its listeners have run. The mode is only logged.
MV::Return<void> EngineCore::takeBackgroundSnapshot(const MV::Enum& mode) {
    {
        // The inner scope releases stateLock before logging and posting, so neither runs while it
        // is held.
        std::lock_guard<std::mutex> guard(stateLock);
        background = true;
    }
    log(MV::LogLevel::kInfo, "Background snapshot taken (mode " + std::to_string(static_cast<unsigned int>(mode)) + ").\n");
    MV::EventManager* events = &eventManager;
    eventPump->post([events] {
        MV::EventThrower<MV::BackgroundSnapshotResultEvent>("SCENE.BACKGROUND.SnapshotDone", events)(MV::Enum(0))
            .ignoreError();
    });
    return MV::Return<void>::NoError;
}

// Clears the flag without throwing an event, unlike taking a snapshot.
MV::Return<void> EngineCore::resetBackground() {
    std::lock_guard<std::mutex> guard(stateLock);
    background = false;
    return MV::Return<void>::NoError;
}

MV::Return<void> EngineCore::saveCalibration() {
    // std::get would throw on another type, but this parameter is created as a matrix and set
    // never changes a parameter's type.
    const MV::Matrix4 m = std::get<MV::Matrix4>(parameterTable->value("SCENE.CameraToWorld"));
    std::ostringstream text;
    for (unsigned int r = 0; r < 4; ++r) {
        for (unsigned int k = 0; k < 4; ++k) {
            // Writes a space before each number except the first, giving the sixteen values in one
            // line that load can read back.
            text << (r + k == 0 ? "" : " ") << m(r, k);
        }
    }
    config.setString("/CONFIG/CALIBRATION/CAMERA_TO_WORLD", text.str().c_str());
    config.setFloat("/CONFIG/CALIBRATION/CAMERA_Z", parameterTable->floatValue("SCENE.CALIBRATION.EDITING.CameraZ"));
    // Writes the whole configuration, so keys changed earlier through setConfigString reach the
    // file as well.
    return config.save();
}

// Changes only the parameters in memory. The calibration in the configuration stays, and applies
// again at the next start, unless saveCalibration is run afterwards.
MV::Return<void> EngineCore::resetCalibration() {
    MV::Matrix4 m(1, 0, 0, 0, 0, 1, 0, kCameraHeight, 0, 0, 1, 0, 0, 0, 0, 1);
    float z = 0.0f;
    // set copies the value before it returns, so handing it the address of a local variable is
    // enough.
    parameterTable->set(parameterTable->find("SCENE.CameraToWorld"), MV::RawData(&m, false)).ignoreError();
    parameterTable->set(parameterTable->find("SCENE.CALIBRATION.EDITING.CameraZ"), MV::RawData(&z, false)).ignoreError();
    return MV::Return<void>::NoError;
}

MV::Return<void> EngineCore::saveParameters() {
    return parameterTable->save(parameterPath);
}

}  // namespace depthengine
