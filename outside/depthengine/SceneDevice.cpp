/*
 * Runs a scripted scene as a depth-camera device. A frame thread calls produceFrame(), which
 * advances the script, updates the user and controller trackers, renders images if a registered
 * item needs them, and stores the finished frame as pending. Clients pick that frame up with
 * updateFrame(), which makes it the current one, and then read its items by data id through get().
 * The registry has its own lock, registryLock, while the pending and current frames and the set of
 * clients holding a frame are guarded by frameLock. Registrations are copied into each frame as it
 * is made, so a change to them shows only in later frames.
 */
#include "SceneDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

#include "EngineCore.h"
#include "mv/EventThrower.h"
#include "mv/Events.h"
#include "mv/RawDataFactory.h"
#include "mv/TypeTable.h"

namespace depthengine {

namespace {

// Codes passed to failure(): kDataAccess goes with an unknown path, index or id, kDataType with a
// type that does not match, and kUpdateTimeout with an updateFrame() that got no frame.
constexpr unsigned int kDataAccess = 1282;
constexpr unsigned int kDataType = 1283;
constexpr unsigned int kUpdateTimeout = 1286;

// The script and the renderer work in camera space (x to the camera's left, y up, z away from
// the camera); positions leave the device in the middleware's frame: x to the camera's right,
// y away from the camera (depth), z up.
MV::Vector3 delivered(const MV::Vector3& v) {
    // Swaps y and z and mirrors x, so the camera-space point (1, 2, 3) leaves as (-1, 3, 2).
    // Convert a point just once: a second pass would mirror x back and swap the axes again.
    return MV::Vector3(-v.x, v.z, v.y);
}

std::vector<MV::Vector3> delivered(std::vector<MV::Vector3> points) {
    for (MV::Vector3& p : points) {
        p = delivered(p);
    }
    return points;
}

// Only the position changes. The other vertex fields go out as the renderer wrote them.
std::vector<MV::Vertex> delivered(std::vector<MV::Vertex> points) {
    for (MV::Vertex& v : points) {
        v.position = delivered(v.position);
    }
    return points;
}

// A value of one frame item, on the heap until a managed RawData takes it over (and frees it
// through its type's factory, as a plain delete of T).
struct ValueBox {
    // Boxes are destroyed through a ValueBox pointer, so the destructor must be virtual for the
    // typed value inside to be freed when take() was not called.
    virtual ~ValueBox() = default;
    // Hands ownership to the caller and leaves the box empty, so call it once; a second call would
    // return null.
    virtual void* take() = 0;
};

template <typename T>
struct Box final : ValueBox {
    explicit Box(T v) : value(new T(std::move(v))) {}
    void* take() override { return value.release(); }
    std::unique_ptr<T> value;
};

// T is deduced from the argument, and that becomes the type of the heap object. It has to be the
// type that the path's typeId describes, because the pointer later travels as void* with only that
// id's descriptor to tell how to delete it.
template <typename T>
std::unique_ptr<ValueBox> box(T value) {
    return std::make_unique<Box<T>>(std::move(value));
}

MV::Return<void> failure(const char* text, unsigned int code) {
    return MV::Return<void>(text, code, 0);
}

MV::Return<void> failure(const char* text, const MV::String& path, unsigned int code) {
    MV::ErrorMessage message(text);
    message << " '" << path << "'";
    return MV::Return<void>(message, code, 0);
}

// Points spread over the bones of a body, the same points on every frame.
std::vector<MV::Vector3> centroidsOf(const UserPose& user, int count) {
    std::vector<MV::Vector3> points;
    points.reserve(static_cast<size_t>(count));
    // Point i lies on bone i modulo the number of bones, so each full round puts one more point on
    // every bone before any bone gets a further one.
    const auto& bones = SceneScript::bones();
    for (int i = 0; i < count; ++i) {
        const Bone& bone = bones[static_cast<size_t>(i) % bones.size()];
        const double round = std::floor(static_cast<double>(i) / static_cast<double>(bones.size()));
        // The position along the bone steps by the golden ratio's fraction each round, which
        // spreads the points without a regular pattern: round 0 gives 0.25, round 1 gives about
        // 0.868, round 2 about 0.486. It depends on i alone, so a point keeps its place on the
        // bone while the body moves.
        const float t = static_cast<float>(std::fmod(round * 0.6180339887 + 0.25, 1.0));
        const MV::Vector3& a = user.keyPoints[static_cast<size_t>(bone.from)];
        const MV::Vector3& b = user.keyPoints[static_cast<size_t>(bone.to)];
        points.emplace_back(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }
    return points;
}

// The user-interface trackers' settings, read from the parameters on every frame.
UiSettings uiSettings(const ParameterTable& parameters) {
    UiSettings ui;
    ui.uiEnabled = parameters.boolValue("UI.Enabled");
    ui.waveEnabled = parameters.boolValue("UI.ACTIVATIONGESTURE.WAVE.Enabled");
    ui.circleEnabled = parameters.boolValue("UI.ACTIVATIONGESTURE.CIRCLE.Enabled");
    ui.deactivationMs = parameters.floatValue("UI.CONTROLLERS.DeactivationTime");
    ui.destructionMs = parameters.floatValue("UI.CONTROLLERS.DestructionTime");
    // The lower limit keeps each side of the box positive: a parameter of 0 or -1 is used as 0.01.
    ui.boxWidth = std::max(0.01f, parameters.floatValue("UI.CONTROLLERS.Width"));
    ui.boxHeight = std::max(0.01f, parameters.floatValue("UI.CONTROLLERS.Height"));
    ui.boxDepth = std::max(0.01f, parameters.floatValue("UI.CONTROLLERS.Depth"));
    ui.circleMinRadius = parameters.floatValue("UI.Gestures.Circle.MinRadius");
    ui.circleMaxRadius = parameters.floatValue("UI.Gestures.Circle.MaxRadius");
    ui.circleMaxTimeMs = parameters.floatValue("UI.Gestures.Circle.MaxTime");
    return ui;
}

// What the items of one frame are made from.
struct FrameSources {
    // These are references to objects of the frame being made, so a FrameSources must not be kept
    // beyond makeFrame().
    const SceneState& state;
    const UserTracker& users;
    const UiTracker& controller;
    const RenderedFrame& rendered;
    const ParameterTable& parameters;
    int width;  // of the rendered images
};

// The value of one item on this frame; null where it has none (a user not tracked, no controller).
std::unique_ptr<ValueBox> itemValue(const DataPath& path, const FrameSources& in) {
    const int k = path.index;
    // This relies on the order of DataKind: the user kinds must be declared before
    // ControllerCoordinates. A user kind placed after it would leave user null here, and the cases
    // below would dereference it.
    const UserPose* user = path.kind < DataKind::ControllerCoordinates ? &in.state.users[static_cast<size_t>(k)] : nullptr;
    const bool tracked = user != nullptr && in.users.isActive(k);
    std::unique_ptr<ValueBox> value;
    switch (path.kind) {
        case DataKind::UserActive:
            value = box(tracked);
            break;
        case DataKind::UserSceneObject:
            // Given for an untracked user as well, so this case does not test tracked.
            value = box(user->sceneObjectId);
            break;
        case DataKind::UserMassCenter:
            if (tracked) {
                value = box(delivered(user->massCenter));
            }
            break;
        case DataKind::UserHeight:
            if (tracked) {
                value = box(user->height);
            }
            break;
        case DataKind::UserCentroids:
        case DataKind::UserJumpStatus:
            if (tracked) {
                // User indexes count from 0 but the parameter names from 1, so k = 0 reads
                // "USER1.SHAPE.CENTROIDS.Count". The clamp turns a negative count into 0, which
                // gives an empty array rather than no value, and limits the array to 4096 entries.
                const int count = std::clamp(
                    in.parameters.intValue("USER" + std::to_string(k + 1) + ".SHAPE.CENTROIDS.Count"), 0, 4096);
                if (path.kind == DataKind::UserCentroids) {
                    value = box(MV::Array<MV::Vector3>(delivered(centroidsOf(*user, count))));
                } else {
                    // One status per centroid, taken from the same count, so entry i here belongs
                    // to centroid i. All entries are equal because the script knows only whether
                    // the whole body is airborne.
                    value = box(MV::Array<int>(std::vector<int>(static_cast<size_t>(count), user->airborne ? 1 : 0)));
                }
            }
            break;
        case DataKind::UserVertices:
            if (tracked) {
                std::vector<MV::Vertex> own;
                // The labels are read row by row: field2 is the row and field1 the column. At a
                // width of 640, row 3 and column 10 give index 1930. The width must therefore be
                // that of the rendered label image.
                const uint8_t* labels = in.rendered.labels.getRAW();
                for (const MV::Vertex& v : in.rendered.points) {
                    if (labels[static_cast<size_t>(v.field2) * static_cast<size_t>(in.width) + v.field1] ==
                        user->sceneObjectId) {
                        own.push_back(v);
                    }
                }
                // The conversion comes after the selection, so only the user's own points are
                // converted.
                value = box(MV::Array<MV::Vertex>(delivered(std::move(own))));
            }
            break;
        case DataKind::UserRemoteHand:
            if (tracked) {
                const MV::Vector3& hand = user->keyPoints[kRightHand];
                const MV::Vector3& shoulder = user->keyPoints[kRightShoulder];
                // The arm's reach grows with the body. At scale 1 a hand 0.3 to the side of the
                // shoulder gives 0.5, and one 0.9 away is cut to 1. The offsets stay in camera
                // space and do not go through delivered(), so positive x means the camera's left.
                const float reach = 0.6f * user->scale;
                value = box(MV::Vector2(std::clamp((hand.x - shoulder.x) / reach, -1.0f, 1.0f),
                                        std::clamp((hand.y - shoulder.y) / reach, -1.0f, 1.0f)));
            }
            break;
        case DataKind::UserKeyPoints:
            if (tracked) {
                value = box(MV::Array<MV::Vector3>(
                    delivered(std::vector<MV::Vector3>(user->keyPoints.begin(), user->keyPoints.end()))));
            }
            break;
        case DataKind::ControllerCoordinates:
            // Only one controller number can have a value. Other indexes, and this one while no
            // controller exists, fall through to null.
            if (k == UiTracker::kControllerNumber && in.controller.hasController()) {
                value = box(in.controller.normalized());
            }
            break;
        case DataKind::ControllerStatus:
            if (k == UiTracker::kControllerNumber && in.controller.hasController()) {
                value = box(in.controller.status());
            }
            break;
        case DataKind::SceneLabels:
            value = box(in.rendered.labels);
            break;
        case DataKind::SceneVertices:
            value = box(MV::Array<MV::Vertex>(delivered(in.rendered.points)));
            break;
        case DataKind::DepthImage:
            value = box(in.rendered.depth);
            break;
        case DataKind::ColorImage:
            value = box(in.rendered.color);
            break;
        case DataKind::ConfidenceImage:
            value = box(in.rendered.confidence);
            break;
    }
    return value;
}

// The user, controller and gesture events, posted to the engine's event thread.
void postEvents(const std::vector<EngineEvent>& events, MV::EventManager* manager, EventPump& pump) {
    for (const EngineEvent& e : events) {
        // Narrowed once here for the three user events; the controller and gesture events pass
        // e.index as it is.
        const signed char user = static_cast<signed char>(e.index);
        switch (e.kind) {
            case EngineEvent::UserActivated:
                // Capturing by value matters because the pump may run the lambda after this
                // function has returned. The manager is captured as a pointer only, so it has to
                // outlive the posted work. The result is dropped, as no caller is left to receive
                // it.
                pump.post([=] { MV::EventThrower<MV::UserActivatedEvent>("UM.UserActivated", manager)(user).ignoreError(); });
                break;
            case EngineEvent::UserDeactivated:
                pump.post(
                    [=] { MV::EventThrower<MV::UserDeactivatedEvent>("UM.UserDeactivated", manager)(user).ignoreError(); });
                break;
            case EngineEvent::UserTransfered:
                pump.post(
                    [=] { MV::EventThrower<MV::UserTransferedEvent>("UM.UserTransfered", manager)(user).ignoreError(); });
                break;
            case EngineEvent::ControllerCreated:
                // Although e is a reference, capturing it by value copies the whole EngineEvent,
                // so the lambda does not depend on the events vector, which ends with
                // produceFrame().
                pump.post([=] {
                    MV::EventThrower<MV::ControllerCreationEvent>("UI.CONTROLLERS.Created", manager)(e.index, MV::Enum(0))
                        .ignoreError();
                });
                break;
            case EngineEvent::ControllerDestructed:
                pump.post([=] {
                    MV::EventThrower<MV::ControllerDestructionEvent>("UI.CONTROLLERS.Destructed", manager)(e.index)
                        .ignoreError();
                });
                break;
            case EngineEvent::Click:
                pump.post([=] {
                    MV::EventThrower<MV::ClickGestureEvent>("UI.CONTROLLERS.GESTURES.CLICK.Detected", manager)(e.index,
                                                                                                               e.position)
                        .ignoreError();
                });
                break;
            case EngineEvent::Circle:
                pump.post([=] {
                    MV::EventThrower<MV::CircleGestureEvent>("UI.CONTROLLERS.GESTURES.CIRCLE.Detected", manager)(
                        e.index, e.position, e.value)
                        .ignoreError();
                });
                break;
        }
    }
}

// Shared by all devices of the process and not reset by start() or stop(). Relaxed ordering is
// enough because the totals are only counted and read; no other data depends on them.
std::atomic<uint64_t> g_requests{0};
std::atomic<uint64_t> g_emptyPathRequests{0};

void countRequest() {
    g_requests.fetch_add(1, std::memory_order_relaxed);
}

void countRequest(const MV::String& path) {
    countRequest();
    // A null pointer and an empty string both count as an empty path, and such a request is
    // included in the total as well.
    if (path.ptr() == nullptr || path.ptr()[0] == '\0') g_emptyPathRequests.fetch_add(1, std::memory_order_relaxed);
}

// Lists the kinds whose itemValue() case reads in.rendered. A new kind that uses the images must
// be added here, or it would see whatever an earlier frame left in them. UserVertices belongs here
// because it needs both the points and the labels.
bool needsRendering(DataKind kind) {
    switch (kind) {
        case DataKind::UserVertices:
        case DataKind::SceneLabels:
        case DataKind::SceneVertices:
        case DataKind::DepthImage:
        case DataKind::ColorImage:
        case DataKind::ConfidenceImage:
            return true;
        default:
            return false;
    }
}

}  // namespace

// A finished frame, shared by pointer between pending and current. Both containers have one entry
// per registry slot as of the moment the frame was made, so a data id indexes them directly.
struct DeviceFrame {
    int32_t id = 0;
    std::vector<char> registered;
    MV::Array<MV::DataFrame::Handle> items;
};

class SceneDevice::FrameThread : public CThread {
public:
    // The rate is held to at least 1 frame per second, which also avoids dividing by zero: 30
    // gives a period of about 0.033 s, while 0 gives 1 s.
    FrameThread(SceneDevice& d, float rate) : device(d), period(1.0 / std::max(1.0f, rate)) {}
    // The thread must end here, while lock and wake still exist. By the time the base class
    // destructor runs, they are already gone.
    ~FrameThread() override { stop(true); }

    const char* getName() const override { return "UlvoEngineFrames"; }

    // Clears the stop request before the thread exists, so that a stop coming before the new
    // thread runs is not lost.
    void begin() {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = false;
        }
        start();
    }

    void run(uint32_t) override {
        auto next = std::chrono::steady_clock::now();
        while (true) {
            device.produceFrame();
            // The next time is counted from the previous target and not from now, so the time
            // spent making a frame does not add up to drift. After a frame that took longer than
            // the period, the wait ends at once and the following frames catch up.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(period));
            std::unique_lock<std::mutex> guard(lock);
            // The predicate is tested even when the target time has already passed, so a stop is
            // noticed when the thread is running late. It also guards against spurious wake-ups.
            if (wake.wait_until(guard, next, [&] { return stopping; })) {
                return;
            }
        }
    }

    void unblock() override {
        // The flag changes under the lock so that the frame thread cannot test it, find it false
        // and then go to sleep just after the notification.
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        wake.notify_all();
    }

private:
    SceneDevice& device;
    double period;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
};

// The frame thread object is built here but does not run until start(), so no frame is made while
// the members are still being set up.
SceneDevice::SceneDevice(EngineCore& c, const MV::Device::Configuration&)
    : core(c),
      status(MV::DeviceStatus::kInitialized),
      script(c.getSettings().users, c.getSettings().pointing),
      renderer(c.getSettings().camera),
      frameThread(std::make_unique<FrameThread>(*this, c.getSettings().frameRate)) {}

SceneDevice::~SceneDevice() {
    // Set before the notification below, so that an updateFrame() woken by it sees the flag and
    // ends its wait. The frame thread is stopped in between, before the members it uses are
    // destroyed.
    status.fetch_or(MV::DeviceStatus::kDestroying);
    frameThread->stop(true);
    std::lock_guard<std::mutex> guard(frameLock);
    frameChanged.notify_all();
}

uint64_t SceneDevice::requestCount(bool emptyPathsOnly) {
    return (emptyPathsOnly ? g_emptyPathRequests : g_requests).load(std::memory_order_relaxed);
}

uint32_t SceneDevice::getStatus() {
    return status.load();
}

int32_t SceneDevice::getFrameId() {
    return getFrameID();
}

// With flag false, a call that finds no newer frame keeps the current one and succeeds at once;
// with flag true, or when there is no current frame yet, it waits. A timeout of 0 or less waits
// without limit. Both waits share one deadline: with 100 ms, a frame that arrives after 70 ms
// leaves 30 ms for the holders to release the old one.
MV::Return<void> SceneDevice::updateFrame(bool flag, int timeoutMs) {
    std::unique_lock<std::mutex> guard(frameLock);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    auto waitFor = [&](auto condition) {
        // A stopped device makes no frame until it starts again: nothing to wait for.
        auto stopped = [&] { return (status.load() & MV::DeviceStatus::kDestroying) != 0 || this->stopped; };
        auto done = [&] { return condition() || stopped(); };
        if (timeoutMs <= 0) {
            frameChanged.wait(guard, done);
        } else {
            frameChanged.wait_until(guard, deadline, done);
        }
        // Tests the condition itself and not the result of the wait, since the wait also ends when
        // the device stops. Such a wake-up then counts as a failure, with the same message as a
        // timeout.
        return condition();
    };
    // After an update, pending and current point to the same frame, so this is false until
    // produceFrame() stores another one.
    auto newer = [&] { return pending && (!current || pending->id != current->id); };
    if (!newer()) {
        if (!flag && current) {
            return MV::Return<void>::NoError;
        }
        if (!waitFor(newer)) {
            return failure("Timeout during updateFrame: no new frame arrived", kUpdateTimeout);
        }
    }
    // The current frame's values are read in place: it is not replaced while a client holds it.
    if (!waitFor([&] { return lockers.empty(); })) {
        return failure("Timeout during updateFrame: the frame is locked (release it before updateFrame)",
                       kUpdateTimeout);
    }
    // Only the latest frame is kept in pending, so a slow client skips the ones in between. The
    // handles are copied into all, which getAll() returns by reference.
    current = pending;
    all = current->items;
    return MV::Return<void>::NoError;
}

void SceneDevice::lockFrame() {
    std::lock_guard<std::mutex> guard(frameLock);
    // Holds are recorded per client, so releaseFrame() must be called by the client that took the
    // hold.
    lockers.insert(getCurrentClient());
}

void SceneDevice::releaseFrame() {
    std::lock_guard<std::mutex> guard(frameLock);
    auto it = lockers.find(getCurrentClient());
    // A release from a client that holds nothing changes nothing and wakes nobody.
    if (it != lockers.end()) {
        lockers.erase(it);
        // A stop that came while the frame was held left it to its holders: it goes with the last,
        // also when a start came in between (the frame cannot have changed while held).
        if (lockers.empty() && heldThroughStop) {
            heldThroughStop = false;
            current.reset();
            all = MV::Array<MV::DataFrame::Handle>();
        }
        // An updateFrame() may be waiting for the last holder to leave.
        frameChanged.notify_all();
    }
}

MV::Return<MV::String> SceneDevice::getDataName(unsigned int index, bool flag) {
    // With flag true the index counts only the slots in use and is not a data id: with slot 0
    // used, 1 free and 2 used, index 1 names slot 2. With flag false it is a position in the list
    // of all known paths.
    if (flag) {
        std::lock_guard<std::mutex> guard(registryLock);
        unsigned int seen = 0;
        for (const Registration& r : registry) {
            // The counter advances only for a used slot, because && skips the increment for a free
            // one.
            if (r.used && seen++ == index) {
                return MV::String(r.name.c_str());
            }
        }
        return MV::Return<MV::String>(failure("Wrong data index", kDataAccess));
    }
    const auto& paths = allDataPaths();
    if (index >= paths.size()) {
        return MV::Return<MV::String>(failure("Wrong data index", kDataAccess));
    }
    return MV::String(paths[index].c_str());
}

// Uses the same flag as getDataName() and gives the upper limit for its index in each mode.
MV::Return<unsigned int> SceneDevice::getDataCount(bool flag) {
    if (flag) {
        std::lock_guard<std::mutex> guard(registryLock);
        return static_cast<unsigned int>(
            std::count_if(registry.begin(), registry.end(), [](const Registration& r) { return r.used; }));
    }
    return static_cast<unsigned int>(allDataPaths().size());
}

MV::Return<MV::String> SceneDevice::getParameterName(unsigned int index) {
    if (index >= static_cast<unsigned int>(core.parameters().count())) {
        return MV::Return<MV::String>(failure("Wrong parameter index", kDataAccess));
    }
    return MV::String(core.parameters().nameOf(static_cast<int>(index)).c_str());
}

MV::Return<int> SceneDevice::getParameterCount() {
    return core.parameters().count();
}

MV::Return<void> SceneDevice::start() {
    if ((status.load() & MV::DeviceStatus::kRunning) != 0) {
        return MV::Return<void>::NoError;
    }
    {
        // Cleared before the thread begins, so that an updateFrame() called right after start()
        // waits for the first frame and does not give up at once.
        std::lock_guard<std::mutex> guard(frameLock);
        stopped = false;
    }
    try {
        frameThread->begin();
    } catch (const char* text) {
        MV::ErrorMessage message("Error starting the frame thread: ");
        message << text;
        return MV::Return<void>(message, 256, 0);
    }
    // Set only once the thread has started. After a failed start the status still says not
    // running, so start() can be tried again.
    status.fetch_or(MV::DeviceStatus::kRunning);
    core.log(MV::LogLevel::kInfo, "Device started.\n");
    // The posted work holds the address of the event manager and not the device itself.
    MV::EventManager* events = &core.events();
    core.pump().post([events] { MV::EventThrower<MV::StatusEvent>("DEVICE.Status", events)(MV::Enum(1)).ignoreError(); });
    return MV::Return<void>::NoError;
}

MV::Return<void> SceneDevice::stop(bool) {
    if ((status.load() & MV::DeviceStatus::kRunning) == 0) {
        return MV::Return<void>::NoError;
    }
    // The thread must have ended before the buffers below are released, since produceFrame() draws
    // into them without a lock.
    frameThread->stop(true);
    // Nothing renders until the next start, which makes the buffers again (some 14 MB at 640x480).
    renderer.release();
    rendered.release();
    {
        // The frames hold copies of every registered item; the one a client holds stays until released.
        std::lock_guard<std::mutex> guard(frameLock);
        // The pending frame is dropped even while a client holds the current one. If both are the
        // same frame, the current pointer keeps it alive.
        pending.reset();
        if (lockers.empty()) {
            current.reset();
            all = MV::Array<MV::DataFrame::Handle>();
        } else {
            heldThroughStop = true;
        }
        // No frame can clear this again before the next start, because the frame thread has
        // already ended. The notification lets waiting updateFrame() calls return.
        stopped = true;
        frameChanged.notify_all();
    }
    status.fetch_and(~MV::DeviceStatus::kRunning);
    core.log(MV::LogLevel::kInfo, "Device stopped.\n");
    MV::EventManager* events = &core.events();
    core.pump().post([events] { MV::EventThrower<MV::StatusEvent>("DEVICE.Status", events)(MV::Enum(0)).ignoreError(); });
    return MV::Return<void>::NoError;
}

MV::CommandManager& SceneDevice::getCommandManager() {
    countRequest();
    return core.commands();
}

MV::EventManager& SceneDevice::getEventManager() {
    return core.events();
}

// A known data or parameter path gets a default-constructed Attributes; the call only tells
// whether the path exists.
MV::Return<MV::Attributes> SceneDevice::getAttributes(const MV::String& path) {
    countRequest(path);
    DataPath data;
    if (parseDataPath(path.ptr(), data) || core.parameters().find(path.ptr()) >= 0) {
        return MV::Attributes();
    }
    return MV::Return<MV::Attributes>(failure("Unknown data or parameter path", path, kDataAccess));
}

// The type follows from the path alone, so the item need not be registered.
MV::Return<MV::TypeInfo> SceneDevice::getDataType(const MV::String& path) {
    countRequest(path);
    DataPath data;
    if (!parseDataPath(path.ptr(), data)) {
        return MV::Return<MV::TypeInfo>(failure("Unknown data path", path, kDataAccess));
    }
    return MV::TypeInfo::createFromID(data.typeId);
}

MV::Return<MV::TypeInfo> SceneDevice::getParameterType(const MV::String& path) {
    countRequest(path);
    const int id = core.parameters().find(path.ptr());
    if (id < 0) {
        return MV::Return<MV::TypeInfo>(failure("Unknown parameter", path, kDataAccess));
    }
    return MV::TypeInfo::createFromID(core.parameters().typeOf(id));
}

// Does not lock, so the caller must hold registryLock. A slot that was freed fails just like an id
// out of range.
MV::Return<void> SceneDevice::checkDataId(int dataId) const {
    if (dataId < 0 || static_cast<size_t>(dataId) >= registry.size() || !registry[static_cast<size_t>(dataId)].used) {
        return failure("Wrong data ID", kDataAccess);
    }
    return MV::Return<void>::NoError;
}

// With the flag off, later frames carry the item as registered but without a value, and get() then
// fails for it. Registrations of one path share an id, so the change applies to all of them.
MV::Return<void> SceneDevice::setDataAutoUpdateFlag(int dataId, bool autoUpdate) {
    std::lock_guard<std::mutex> guard(registryLock);
    MV::Return<void> check = checkDataId(dataId);
    if (check.succeeded()) {
        registry[static_cast<size_t>(dataId)].autoUpdate = autoUpdate;
    }
    return check;
}

MV::Return<bool> SceneDevice::isDataAutoUpdated(int dataId) {
    std::lock_guard<std::mutex> guard(registryLock);
    MV::Return<void> check = checkDataId(dataId);
    if (check.failed()) {
        return MV::Return<bool>(check);
    }
    return registry[static_cast<size_t>(dataId)].autoUpdate;
}

// Registering a path again returns the same id and counts one more reference, leaving its
// auto-update flag as it was. A new path takes the lowest free slot or a new one at the end. The
// id can be read once updateFrame() has taken a frame made after the registration.
MV::Return<int> SceneDevice::registerData(const MV::String& path, const MV::TypeInfo& type, bool) {
    countRequest(path);
    DataPath data;
    if (!parseDataPath(path.ptr(), data)) {
        return MV::Return<int>(failure("Unknown data path", path, kDataAccess));
    }
    if (type.typeID() != data.typeId) {
        MV::ErrorMessage message("Wrong data type for '");
        message << path << "': " << type.name() << " instead of " << MV::TypeTable::descriptor(data.typeId).name();
        return MV::Return<int>(MV::Return<void>(message, kDataType, 0));
    }
    std::lock_guard<std::mutex> guard(registryLock);
    // The registry size stands for "no free slot found". With slots used, free, free it ends as 1.
    // If none is free, the slot appended below gets exactly this index, so registry[free] exists
    // either way.
    size_t free = registry.size();
    for (size_t i = 0; i < registry.size(); ++i) {
        if (registry[i].used && registry[i].name == path.ptr()) {
            ++registry[i].references;
            return static_cast<int>(i);
        }
        if (!registry[i].used && free == registry.size()) {
            free = i;
        }
    }
    if (free == registry.size()) {
        registry.emplace_back();
    }
    Registration& r = registry[free];
    r.used = true;
    r.path = data;
    r.name = path.ptr();
    r.references = 1;
    r.autoUpdate = true;
    return static_cast<int>(free);
}

MV::Return<void> SceneDevice::unregisterData(int dataId) {
    std::lock_guard<std::mutex> guard(registryLock);
    MV::Return<void> check = checkDataId(dataId);
    if (check.succeeded()) {
        Registration& r = registry[static_cast<size_t>(dataId)];
        // The slot is freed with the last reference but not erased, because erasing it would shift
        // the ids after it.
        if (--r.references == 0) {
            r.used = false;
        }
    }
    return check;
}

// Registering a parameter keeps no count or state, so there is only the id to check here.
MV::Return<void> SceneDevice::unregisterParameter(int parameterId) {
    countRequest();
    if (parameterId < 0 || parameterId >= core.parameters().count()) {
        return failure("Wrong parameter ID", kDataAccess);
    }
    return MV::Return<void>::NoError;
}

// The returned id is the parameter's index in the table, the same for every caller.
MV::Return<int> SceneDevice::registerParameter(const MV::String& path, const MV::TypeInfo& type) {
    countRequest(path);
    const int id = core.parameters().find(path.ptr());
    if (id < 0) {
        return MV::Return<int>(failure("Unknown parameter", path, kDataAccess));
    }
    if (core.parameters().typeOf(id) != type.typeID()) {
        return MV::Return<int>(failure("Wrong parameter type for", path, kDataType));
    }
    return id;
}

// Returns a newly created value of the requested type, not one stored for the path. The path is
// tried as data first, then as a parameter, and the requested type must be the one derived from
// that value type's id.
MV::Return<MV::RawData> SceneDevice::getMetaInfo(const MV::String& path, const MV::TypeInfo& metaInfoType) {
    countRequest(path);
    uint32_t valueType = 0;
    DataPath data;
    const int parameter = core.parameters().find(path.ptr());
    if (parseDataPath(path.ptr(), data)) {
        valueType = data.typeId;
    } else if (parameter >= 0) {
        valueType = core.parameters().typeOf(parameter);
    } else {
        return MV::Return<MV::RawData>(failure("Unknown data or parameter path", path, kDataAccess));
    }
    // The meta-information of a value type sits five ids above it.
    if (metaInfoType.typeID() != valueType + MV::TypeOffset::kMetaInfo) {
        return MV::Return<MV::RawData>(failure("Wrong meta-information type", kDataType));
    }
    std::unique_ptr<MV::BaseRawDataFactory> factory = MV::createRawDataFactory(metaInfoType);
    if (!factory) {
        return MV::Return<MV::RawData>(failure("No meta-information for", path, 1289));
    }
    MV::RawData value = factory->create();
    value.acquire();  // the caller owns the new value
    return value;
}

MV::Return<MV::RawData> SceneDevice::getParameter(int parameterId, const MV::TypeInfo& type) {
    countRequest();
    if (parameterId < 0 || parameterId >= core.parameters().count()) {
        return MV::Return<MV::RawData>(failure("Wrong parameter ID", kDataAccess));
    }
    if (core.parameters().typeOf(parameterId) != type.typeID()) {
        return MV::Return<MV::RawData>(failure("Wrong parameter type", kDataType));
    }
    return core.parameters().get(parameterId);
}

MV::Return<void> SceneDevice::setParameter(int parameterId, const MV::RawData& value) {
    countRequest();
    return core.parameters().set(parameterId, value);
}

// Checks the id against the current frame and not the live registry. If that frame was made with
// two slots, id 2 fails as wrong even when it has been registered since.
MV::Return<MV::DataFrame::Handle> SceneDevice::get(int dataId, const MV::TypeInfo& type) {
    std::lock_guard<std::mutex> guard(frameLock);
    if (!current || dataId < 0 || static_cast<size_t>(dataId) >= current->registered.size()) {
        return MV::Return<Handle>(failure("Wrong data ID", kDataAccess));
    }
    const size_t i = static_cast<size_t>(dataId);
    if (!current->registered[i]) {
        return MV::Return<Handle>(failure("Data is not registered", kDataAccess));
    }
    const Handle& item = current->items[static_cast<unsigned int>(i)];
    // A registered item has no value when its user is not tracked, no controller exists or its
    // auto-update was off when the frame was made.
    if (!item.data.isValid()) {
        return MV::Return<Handle>(failure("non-existent path in current frame", kDataAccess));
    }
    if (item.data.getType().typeID() != type.typeID()) {
        return MV::Return<Handle>(failure("Wrong data type", kDataType));
    }
    return item;
}

MV::Return<void> SceneDevice::lock() {
    lockFrame();
    return MV::Return<void>::NoError;
}

MV::Return<void> SceneDevice::unlock() {
    releaseFrame();
    return MV::Return<void>::NoError;
}

// Gives -1 until updateFrame() has taken a first frame, and again after a stop has dropped the
// current one.
int32_t SceneDevice::getFrameID() {
    std::lock_guard<std::mutex> guard(frameLock);
    return current ? current->id : -1;
}

void SceneDevice::setFrameID(int32_t id) {
    std::lock_guard<std::mutex> guard(frameLock);
    if (current) {
        // If pending is this same frame, its id changes too, so updateFrame() does not mistake it
        // for a newer one.
        current->id = id;
    }
}

MV::Return<bool> SceneDevice::isValid(int dataId) {
    std::lock_guard<std::mutex> guard(frameLock);
    if (!current || dataId < 0 || static_cast<unsigned int>(dataId) >= current->items.size()) {
        return MV::Return<bool>(failure("Wrong data ID", kDataAccess));
    }
    // This flag is set by makeFrame() for items that got a value. Unlike get(), the call does not
    // report an unregistered slot as an error of its own.
    return current->items[static_cast<unsigned int>(dataId)].valid;
}

// The device's own copy of the current items: it lives as long as the device, and updateFrame
// refreshes it (never while a client holds the frame).
const MV::Array<MV::DataFrame::Handle>& SceneDevice::getAll() const {
    return all;
}

MV::Array<MV::DataFrame::Handle>& SceneDevice::getAll() {
    return all;
}

void SceneDevice::produceFrame() {
    const EngineSettings& settings = core.getSettings();
    ParameterTable& parameters = core.parameters();
    ++frameIndex;
    // Scene time comes from the frame counter and not the clock, so a late frame does not make the
    // scene jump. Frame 60 at 30 frames per second and a time scale of 1 is at 2 s. Neither
    // start() nor stop() resets the counter, so a restarted device continues where it stopped.
    const double time = static_cast<double>(frameIndex) * settings.timeScale / settings.frameRate;
    const SceneState state = script.at(time);

    std::vector<EngineEvent> events;
    // The users come first because the controller needs to know whether user 0, the only one it
    // follows, is active on this frame.
    users.update(state, parameters.intValue("UM.UserCount"), events);
    controller.update(state.users[0], users.isActive(0), time, uiSettings(parameters), events);

    std::vector<Registration> wanted;
    {
        // Works on a copy so that registration calls need not wait for the rendering, and so that
        // the render test and makeFrame() see the same slots.
        std::lock_guard<std::mutex> guard(registryLock);
        wanted = registry;
    }
    // Rendering is skipped when no wanted item reads the images. The buffers then keep older
    // contents, which no item of this frame uses.
    const bool render = std::any_of(wanted.begin(), wanted.end(), [](const Registration& r) {
        return r.used && r.autoUpdate && needsRendering(r.path.kind);
    });
    if (render) {
        renderer.render(state, rendered);
    }
    auto frame = makeFrame(wanted, state);
    {
        std::lock_guard<std::mutex> guard(frameLock);
        // Replaces a pending frame that no client took. The shared pointer keeps the old one alive
        // if it is also the current frame.
        pending = frame;
        stopped = false;
        frameChanged.notify_all();
    }
    // Events go out after the frame is stored, so a listener that calls updateFrame() can find the
    // frame the event belongs to.
    postEvents(events, &core.events(), core.pump());
    throwFrameEvent(frame->id);
}

std::shared_ptr<DeviceFrame> SceneDevice::makeFrame(const std::vector<Registration>& wanted, const SceneState& state) {
    auto frame = std::make_shared<DeviceFrame>();
    frame->id = static_cast<int32_t>(frameIndex);
    // Sized by the copied registry, free slots included, so that position i stays data id i.
    frame->registered.assign(wanted.size(), 0);
    frame->items.resize(static_cast<unsigned int>(wanted.size()));
    const FrameSources sources{state, users, controller, rendered, core.parameters(), renderer.camera().width};
    for (size_t i = 0; i < wanted.size(); ++i) {
        const Registration& r = wanted[i];
        // Marked as registered even when auto-update is off, which lets get() tell an item without
        // a value from one that is not registered.
        frame->registered[i] = r.used ? 1 : 0;
        if (!r.used || !r.autoUpdate) {
            continue;
        }
        // A null result leaves the item without data and is not an error.
        std::unique_ptr<ValueBox> value = itemValue(r.path, sources);
        if (value) {
            Handle& item = frame->items[static_cast<unsigned int>(i)];
            // Managed: results copied out of the frame share the value and keep it alive.
            item.data = MV::RawData(value->take(), MV::TypeTable::descriptor(r.path.typeId), true);
            item.valid = true;
        }
    }
    return frame;
}

// The frame's own event, on this thread. A listener that fails does not stop the frames.
void SceneDevice::throwFrameEvent(int32_t id) {
    // Listeners run on the frame thread here, unlike those of the posted events, so a slow one
    // delays the next frame. Both a failed result and a std::exception are reported, and the loop
    // goes on.
    try {
        MV::Return<void> thrown =
            MV::EventThrower<MV::DataFrameEvent>("DEVICE.DataFrame", &core.events())(static_cast<unsigned int>(id));
        if (thrown.failed()) {
            reportError(thrown, false, MV::String("DEVICE.DataFrame"));
        }
    } catch (const std::exception& e) {
        reportError(MV::Return<void>(MV::ErrorMessage("A DEVICE.DataFrame listener failed: ") << e.what(), 256, 0), false,
                    MV::String("DEVICE.DataFrame"));
    }
}

}  // namespace depthengine
