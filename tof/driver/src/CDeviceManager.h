#pragma once
// The driver's single owner of devices: six back-end objects, the open cameras, the handler
// lists, and the manager thread that applies device events and handler requests in order.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CBackendBase.h"
#include "CDriverThread.h"
#include "CEventDispatcher.h"
#include "CHotPlugMonitor.h"
#include "CLock.h"
#include "CManagedObject.h"

namespace celdra {

class CMicrophone;
class CTOFCamera;

// A camera or microphone locked by its Acquire call, unlocked when the reference goes.
template <class T>
class LockedRef {
public:
    LockedRef() = default;
    LockedRef(T* object, CManagedObject* lock) : m_object(object), m_lock(lock) {}
    LockedRef(LockedRef&& other) noexcept : m_object(other.m_object), m_lock(other.m_lock) {
        other.m_object = nullptr;
        other.m_lock = nullptr;
    }
    LockedRef& operator=(LockedRef&&) = delete;
    ~LockedRef() {
        if (m_lock)
            m_lock->Unlock();
    }
    T* operator->() const { return m_object; }
    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
    CManagedObject* m_lock = nullptr;
};
using MicrophoneRef = LockedRef<CMicrophone>;

// A camera locked and pinned by AcquireCamera: the pin keeps the camera from being closed
// while its holder waits for the camera lock or has it left meanwhile (a stop joining its
// capture thread). Unlocked, then unpinned, when the reference goes.
class CameraRef {
public:
    CameraRef() = default;
    explicit CameraRef(CTOFCamera* camera) : m_camera(camera) {}
    CameraRef(CameraRef&& other) noexcept : m_camera(other.m_camera) { other.m_camera = nullptr; }
    CameraRef& operator=(CameraRef&&) = delete;
    ~CameraRef();
    CTOFCamera* operator->() const { return m_camera; }
    CTOFCamera* get() const { return m_camera; }
    explicit operator bool() const { return m_camera != nullptr; }

private:
    CTOFCamera* m_camera = nullptr;
};

class CDeviceManager : public IFrameRelease {
public:
    using Handler = void (*)();
    enum DeviceClass : int32_t { kColour = 0, kDepth = 1, kMicrophone = 2 };
    enum EventKind : int32_t {
        kDepthConnect = 0, kDepthDisconnect = 1, kColourConnect = 2, kColourDisconnect = 3,
        kMicrophoneConnect = 4, kMicrophoneDisconnect = 5, kNewFrame = 6
    };
    static constexpr int32_t kCameraBackends = 5;
    using Backends = std::array<std::unique_ptr<CBackendBase>, kCameraBackends + 1>;   // the last: audio
    using BackendFactory = std::function<Backends()>;
    using Sleep = std::function<void(uint32_t milliseconds)>;

    // Back-end objects and the scan pauses of later managers; tests put their own in place.
    static void SetBackendFactory(BackendFactory factory);
    static void SetSleep(Sleep sleep);
    static Backends RealBackends();
    // Whether later managers follow the system's device arrivals and removals (tests that
    // script their back-ends turn it off; the queue is then ready at once).
    static void SetSystemDeviceEvents(bool on);

    // celdra_init: creates the manager unless it runs. celdra_exit: stops and destroys it.
    static void Create();
    static void Destroy();
    // The running manager, or null.
    static std::shared_ptr<CDeviceManager> Instance();

    ~CDeviceManager() override;

    CameraRef AcquireCamera(int32_t handle);
    // Adds or removes a new-frame handler on the open camera of a back-end, at once and without
    // the manager's or the camera's lock (the dispatcher's lock comes before both); false when
    // none is open.
    bool SetFrameHandler(int32_t backendId, Handler handler, bool add);
    // The open microphone, for the audio back-end's first handle.
    MicrophoneRef AcquireMicrophone(int32_t handle);
    int32_t CurrentDepth() const { return m_currentDepth.load(); }
    int32_t CurrentColour() const { return m_currentColour.load(); }
    int32_t CurrentMicrophone() const { return m_currentMicrophone.load(); }
    // 0, or -1 when the request could not be queued.
    int32_t QueueHandlerRequest(bool add, int32_t deviceClass, Handler handler, int32_t kind);
    CHotPlugMonitor& Monitor() { return m_monitor; }
    CBackendBase* Backend(int32_t backendId);

    // IFrameRelease
    int32_t CurrentDepthHandle() override { return CurrentDepth(); }
    int32_t CurrentColourHandle() override { return CurrentColour(); }
    void UnlockBuffers() override;
    void UnlockBuffersRgb() override;
    IBackend* UvcBackend() override { return Backend(kBackendUvcDepth); }

private:
    CDeviceManager(Backends backends, Sleep sleep, bool systemEvents);
    void Start();
    void Stop();
    static void ThreadMain(void* self);
    void Run();
    void ScanDevices(const ManagerMessage* event);
    bool ApplyChange(CBackendBase& backend, const BackendEvent& change);
    bool ApplyChangeOnce(CBackendBase& backend, const BackendEvent& change);
    bool NextChange(CBackendBase& backend, const ManagerMessage* event, BackendEvent* change);
    // Reads the identity, opens the device and reads its hardware id with up to three tries;
    // false (device closed, reason logged) when any step fails.
    bool OpenDevice(IDevice& device, int32_t handle, const char* kind, bool warnOnFailedOpen, int32_t* hardwareId);
    bool ConnectCamera(int32_t handle, int32_t backendId);
    bool DisconnectCamera(int32_t handle);
    bool ConnectMicrophone(int32_t handle);
    bool DisconnectMicrophone(int32_t handle);
    void ProcessHandlerRequest(const ManagerMessage& message);
    std::vector<CBackendBase*> BackendsOfClass(int32_t deviceClass);
    void CallHandlers(int32_t kind);
    void UnlockFrame(int32_t handle);

    Backends m_backends;
    Sleep m_sleep;
    CHotPlugMonitor m_monitor;
    std::array<CTOFCamera*, kCameraBackends> m_cameras{};
    CMicrophone* m_microphone = nullptr;   // under the manager lock
    std::atomic<int32_t> m_currentDepth{-1};
    std::atomic<int32_t> m_currentColour{-1};
    std::atomic<int32_t> m_currentMicrophone{-1};
    std::atomic<bool> m_stop{false};
    std::unique_ptr<CDriverThread> m_thread;
};

}  // namespace celdra
