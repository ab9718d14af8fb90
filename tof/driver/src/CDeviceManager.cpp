#include "CDeviceManager.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "CAudio.h"
#include "CDriverConfig.h"
#include "CDriverLog.h"
#include "CDriverUSB.h"
#include "CETH.h"
#include "CMicrophone.h"
#include "CTOFCamera.h"
#include "CUSB.h"
#include "CUVC.h"
#include "DriverExceptions.h"
#include "ManagerHooks.h"

namespace celdra {

namespace {

// Process-wide: they exist from library load and outlive a manager until its destruction.
CLock g_managerLock;   // camera slots and the new-frame lists
std::array<std::vector<CDeviceManager::Handler>, 6> g_handlers;
std::array<std::vector<CDeviceManager::Handler>, 3> g_newFrame;   // by device class

std::mutex g_instanceLock;
std::shared_ptr<CDeviceManager> g_instance;
CDeviceManager::BackendFactory g_factory;
CDeviceManager::Sleep g_sleep;
std::atomic<bool> g_systemEvents{true};

// Moves h to the end of the list; true when it was there before.
bool AppendOnce(std::vector<CDeviceManager::Handler>& list, CDeviceManager::Handler h) {
    auto it = std::find(list.begin(), list.end(), h);
    const bool present = it != list.end();
    if (present)
        list.erase(it);
    list.push_back(h);
    return present;
}

void RemoveFrom(std::vector<CDeviceManager::Handler>& list, CDeviceManager::Handler h) {
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
}

bool ColourEventsOn() {
    auto config = CDriverConfig::Existing();
    return config && config->GetInt(ConfigKey::EnableRgbEventHandlers) != 0;
}

bool CameraHandleValid(int32_t handle) {
    return (handle & 0xFFFF) == 0 && static_cast<uint32_t>(handle) <= 0x4FFFFu;
}

template <class T>
std::unique_ptr<CBackendBase> MakeBackend(const char* name) {
    try {
        return std::make_unique<T>();
    } catch (const std::exception&) {
        LogError("the %s back-end could not be created\n", name);
        return nullptr;
    }
}

}  // namespace

void CDeviceManager::SetBackendFactory(BackendFactory factory) { g_factory = std::move(factory); }
void CDeviceManager::SetSleep(Sleep sleep) { g_sleep = std::move(sleep); }
void CDeviceManager::SetSystemDeviceEvents(bool on) { g_systemEvents = on; }

CDeviceManager::Backends CDeviceManager::RealBackends() {
    Backends b;
    b[0] = MakeBackend<CUSB>("libusb");
    try {
        b[1] = std::make_unique<CUVC>(kBackendUvcColour);
        b[2] = std::make_unique<CUVC>(kBackendUvcDepth);
    } catch (const std::exception&) {
        LogError("the UVC back-ends could not be created\n");
    }
    b[3] = MakeBackend<CETH>("Ethernet");
    b[4] = MakeBackend<CDriverUSB>("driver USB");
    b[5] = MakeBackend<CAudio>("audio");
    return b;
}

void CDeviceManager::Create() {
    std::lock_guard<std::mutex> guard(g_instanceLock);
    if (g_instance)
        return;
    Backends backends = g_factory ? g_factory() : RealBackends();
    Sleep sleep = g_sleep ? g_sleep : Sleep([](uint32_t ms) { CDriverThread::Sleep(ms); });
    g_instance.reset(new CDeviceManager(std::move(backends), std::move(sleep), g_systemEvents.load()));
    CDeviceManager* self = g_instance.get();
    SetMainsFrequency(MainsFrequency());
    SetUvcBackendLookup([self](int32_t type) -> IBackend* { return self->Backend(type); });
    SetFrameReleaseLookup([self]() -> IFrameRelease* { return self; });
    // The hook runs outside the configuration lock, possibly while another thread destroys
    // this manager: it holds the manager only for the call, and none that is gone.
    std::weak_ptr<CDeviceManager> weak = g_instance;
    CDriverConfig::SetReapplyHandler([weak]() -> int32_t {
        std::shared_ptr<CDeviceManager> manager = weak.lock();
        if (!manager)
            return -2;
        CameraRef camera = manager->AcquireCamera(manager->CurrentDepth());
        if (!camera)
            return -2;
        try {
            camera->ApplyConfiguration();
            return 0;
        } catch (const CDriverException& e) {
            return e.ResultCode();
        } catch (const std::exception&) {
            return -5;
        }
    });
    self->Start();
}

void CDeviceManager::Destroy() {
    std::shared_ptr<CDeviceManager> manager;
    {
        std::lock_guard<std::mutex> guard(g_instanceLock);
        manager = std::move(g_instance);
    }
    if (!manager)
        return;
    manager->Stop();
    CDriverConfig::SetReapplyHandler(nullptr);
    SetFrameReleaseLookup(nullptr);
    SetUvcBackendLookup(nullptr);
    {
        std::lock_guard<CLock> guard(g_managerLock);
        for (auto& list : g_newFrame)
            list.clear();
    }
    for (auto& list : g_handlers)
        list.clear();
    // The back-ends go now, not with the last export still holding the manager: a new manager
    // needs the process-wide resources (the libusb context) they claim. Exports reach
    // back-ends only through the manager thread and the hooks, both gone.
    for (auto& backend : manager->m_backends)
        backend.reset();
}

std::shared_ptr<CDeviceManager> CDeviceManager::Instance() {
    std::lock_guard<std::mutex> guard(g_instanceLock);
    return g_instance;
}

CDeviceManager::CDeviceManager(Backends backends, Sleep sleep, bool systemEvents)
    : m_backends(std::move(backends)), m_sleep(std::move(sleep)) {
    // Without the system's events the manager applies only handler requests and the scans.
    if (!systemEvents) {
        m_monitor.SetReady();
    } else {
        // The install wait pauses like the scans (tests count the pauses).
        m_monitor.SetPacing(m_sleep, nullptr);
        m_monitor.StartSystemEvents();
    }
}

CDeviceManager::~CDeviceManager() = default;

void CDeviceManager::Start() {
    m_stop = false;
    m_thread = std::make_unique<CDriverThread>(&CDeviceManager::ThreadMain, this);
}

void CDeviceManager::Stop() {
    m_monitor.Stop();
    m_stop = true;
    try {
        if (m_thread)
            m_thread->Join();
    } catch (const std::exception&) {
        LogWarning("CeldraCam manager thread could not be joined.");
    }
    m_thread.reset();
}

CBackendBase* CDeviceManager::Backend(int32_t backendId) {
    if (backendId >= 0 && backendId < kCameraBackends)
        return m_backends[backendId].get();
    return backendId == kBackendAudio ? m_backends[kCameraBackends].get() : nullptr;
}

void CDeviceManager::ThreadMain(void* self) { static_cast<CDeviceManager*>(self)->Run(); }

void CDeviceManager::Run() {
    for (auto& backend : m_backends)
        if (backend)
            backend->attachThread();
    ScanDevices(nullptr);
    while (!m_stop) {
        ManagerMessage message;
        if (m_monitor.WaitMessage(&message) != 0) {
            // Stopped: the stop flag follows at once.
            std::this_thread::yield();
            continue;
        }
        if (message.kind == ManagerMessage::kDeviceEvent)
            ScanDevices(&message);
        else if (message.kind == ManagerMessage::kHandlerRequest)
            ProcessHandlerRequest(message);
    }
    for (int32_t id = 0; id < kCameraBackends; ++id) {
        DisconnectCamera(id << 16);
        if (m_backends[id])
            m_backends[id]->detachThread();
    }
    DisconnectMicrophone(kBackendAudio << 16);
    if (m_backends[kCameraBackends])
        m_backends[kCameraBackends]->detachThread();
}

bool CDeviceManager::NextChange(CBackendBase& backend, const ManagerMessage* event, BackendEvent* change) {
    if (backend.Pending().empty() && !backend.rescan(event))
        return false;
    if (backend.Pending().empty())
        return false;
    *change = backend.Pending().front();
    backend.Pending().pop_front();
    return true;
}

bool CDeviceManager::ApplyChange(CBackendBase& backend, const BackendEvent& change) {
    // A device operation that fails leaves the manager thread running; the failure was logged.
    try {
        return ApplyChangeOnce(backend, change);
    } catch (const std::exception&) {
        return false;
    }
}

bool CDeviceManager::ApplyChangeOnce(CBackendBase& backend, const BackendEvent& change) {
    const bool audio = backend.getBackendId() == kBackendAudio;
    if (change.kind == BackendEvent::kArrival)
        return audio ? ConnectMicrophone(change.handle) : ConnectCamera(change.handle, backend.getBackendId());
    return audio ? DisconnectMicrophone(change.handle) : DisconnectCamera(change.handle);
}

void CDeviceManager::ScanDevices(const ManagerMessage* event) {
    for (int32_t id = 0; id < kCameraBackends; ++id) {
        if (m_stop)
            return;
        CBackendBase* backend = m_backends[id].get();
        if (!backend)
            continue;
        {
            std::lock_guard<CLock> guard(backend->Lock());
            if (event && event->device.backendId != -1 && event->device.backendId != backend->getBackendId())
                continue;
            BackendEvent change{};
            if (event) {
                if (NextChange(*backend, event, &change))
                    ApplyChange(*backend, change);
                continue;
            }
            while (!m_stop && NextChange(*backend, nullptr, &change))
                ApplyChange(*backend, change);
        }
        m_sleep(500);
    }
    CBackendBase* audio = m_backends[kCameraBackends].get();
    if (m_stop || !audio)
        return;
    {
        std::lock_guard<CLock> guard(audio->Lock());
        if (event && event->device.backendId != -1 && event->device.backendId != audio->getBackendId())
            return;
        BackendEvent change{};
        while (!m_stop && NextChange(*audio, m_currentMicrophone.load() < 0 ? event : nullptr, &change))
            ApplyChange(*audio, change);
    }
    if (!event)
        m_sleep(500);
}

void CDeviceManager::CallHandlers(int32_t kind) {
    const std::vector<Handler> handlers = g_handlers[kind];
    for (Handler h : handlers)
        h();
}

bool CDeviceManager::OpenDevice(IDevice& device, int32_t handle, const char* kind, bool warnOnFailedOpen,
                                int32_t* hardwareId) {
    // The identity is read first; the device keeps it.
    device.getRevision();
    device.getProductId();
    device.getVendorId();
    device.prepare();
    auto closing = [&] {
        LogWarning("closing %s device %08x\n", kind, static_cast<uint32_t>(handle));
        device.close();
        return false;
    };
    bool opened = false;
    try {
        opened = device.open();
    } catch (const std::exception&) {
        opened = false;
    }
    if (!opened)
        return warnOnFailedOpen ? closing() : false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            *hardwareId = device.getHardwareId();
            return true;
        } catch (const NoDeviceException&) {
            LogError("no %s device\n", kind);
            device.close();
            return false;
        } catch (const CommunicationException&) {
            if (attempt < 2)
                m_sleep(10);
        } catch (const std::exception&) {
            break;
        }
    }
    return closing();
}

bool CDeviceManager::ConnectCamera(int32_t handle, int32_t backendId) {
    const bool colourEvents = ColourEventsOn();
    if (!CameraHandleValid(handle))
        return false;
    CBackendBase* backend = Backend(handle >> 16);
    IDevice* device = backend ? backend->getDevice(handle) : nullptr;
    if (!device)
        return false;
    DisconnectCamera(handle);
    int32_t hardwareId = 0;
    if (!OpenDevice(*device, handle, "camera", backendId >= 0 && backendId < kCameraBackends, &hardwareId))
        return false;
    auto closing = [&] {
        LogWarning("closing camera device %08x\n", static_cast<uint32_t>(handle));
        device->close();
        return false;
    };
    bool attach = true;
    if (backendId == kBackendUvcColour) {
        int32_t none = -1;
        m_currentColour.compare_exchange_strong(none, handle);
        attach = colourEvents;
    } else if (backendId >= 0 && backendId < kCameraBackends) {
        int32_t none = -1;
        m_currentDepth.compare_exchange_strong(none, handle);
    } else {
        return false;
    }
    CTOFCamera* camera = nullptr;
    try {
        camera = CTOFCamera::CreateCamera(handle, backendId, hardwareId, device);
    } catch (const std::exception&) {
        camera = nullptr;
    }
    if (!camera) {
        if (m_currentDepth.load() == handle && backendId != kBackendUvcColour)
            m_currentDepth = -1;
        if (m_currentColour.load() == handle && backendId == kBackendUvcColour)
            m_currentColour = -1;
        return closing();
    }
    std::vector<Handler> newFrame;
    {
        std::lock_guard<CLock> guard(g_managerLock);
        m_cameras[backendId] = camera;
        if (attach && backendId != kBackendDriverUsb)
            newFrame = g_newFrame[backendId == kBackendUvcColour ? kColour : kDepth];
    }
    // The dispatcher's lock comes before the manager's; only this thread changes the lists.
    for (Handler h : newFrame)
        camera->GetDispatcher()->AddHandler(kNewFrame, h);
    if (attach && handle >= 0)
        CallHandlers(backendId == kBackendUvcColour ? kColourConnect : kDepthConnect);
    return true;
}

bool CDeviceManager::DisconnectCamera(int32_t handle) {
    const bool colourEvents = ColourEventsOn();
    if (!CameraHandleValid(handle))
        return false;
    const int32_t slot = handle >> 16;
    CTOFCamera* camera = nullptr;
    {
        std::lock_guard<CLock> guard(g_managerLock);
        camera = m_cameras[slot];
    }
    if (camera) {
        if (!m_stop && handle >= 0) {
            const int32_t type = camera->GetType();
            if (type == kBackendUvcColour) {
                if (colourEvents)
                    CallHandlers(kColourDisconnect);
            } else {
                CallHandlers(kDepthDisconnect);
            }
        }
        {
            std::lock_guard<CLock> guard(g_managerLock);
            m_cameras[slot] = nullptr;
        }
        CTOFCamera::CloseCamera(camera);
        int32_t same = handle;
        m_currentDepth.compare_exchange_strong(same, -1);
        same = handle;
        m_currentColour.compare_exchange_strong(same, -1);
    }
    CBackendBase* backend = Backend(slot);
    if (IDevice* device = backend ? backend->getDevice(handle) : nullptr) {
        device->prepare();
        device->close();
    }
    return camera != nullptr;
}

bool CDeviceManager::ConnectMicrophone(int32_t handle) {
    // The audio back-end numbers its devices from 256 << 16; its first slot is the microphone.
    if (handle != (kBackendAudio << 16))
        return false;
    CBackendBase* backend = Backend(kBackendAudio);
    IDevice* device = backend ? backend->getDevice(handle) : nullptr;
    if (!device)
        return false;
    DisconnectMicrophone(handle);
    int32_t hardwareId = 0;
    if (!OpenDevice(*device, handle, "microphone", true, &hardwareId))
        return false;
    auto closing = [&] {
        LogWarning("closing microphone device %08x\n", static_cast<uint32_t>(handle));
        device->close();
        return false;
    };
    int32_t none = -1;
    m_currentMicrophone.compare_exchange_strong(none, handle);
    CMicrophone* microphone = nullptr;
    try {
        microphone = CMicrophone::Create(handle, kBackendAudio, hardwareId, device);
    } catch (const std::exception&) {
        microphone = nullptr;
    }
    if (!microphone) {
        int32_t same = handle;
        m_currentMicrophone.compare_exchange_strong(same, -1);
        return closing();
    }
    std::vector<Handler> newFrame;
    {
        std::lock_guard<CLock> guard(g_managerLock);
        newFrame = g_newFrame[kMicrophone];
    }
    for (Handler h : newFrame)
        microphone->GetDispatcher()->AddHandler(kNewFrame, h);
    std::lock_guard<CLock> guard(g_managerLock);
    m_microphone = microphone;
    if (handle >= 0)
        CallHandlers(kMicrophoneConnect);
    return true;
}

bool CDeviceManager::DisconnectMicrophone(int32_t handle) {
    if (handle != (kBackendAudio << 16))
        return false;
    CMicrophone* microphone = nullptr;
    {
        std::lock_guard<CLock> guard(g_managerLock);
        microphone = m_microphone;
    }
    if (microphone) {
        if (!m_stop && handle >= 0)
            CallHandlers(kMicrophoneDisconnect);
        {
            std::lock_guard<CLock> guard(g_managerLock);
            m_microphone = nullptr;
        }
        try {
            CMicrophone::Destroy(microphone);
        } catch (const std::exception&) {
            // Logged where raised; the object is gone.
        }
        int32_t same = handle;
        m_currentMicrophone.compare_exchange_strong(same, -1);
    }
    CBackendBase* backend = Backend(kBackendAudio);
    if (IDevice* device = backend ? backend->getDevice(handle) : nullptr) {
        device->prepare();
        device->close();
    }
    return microphone != nullptr;
}

std::vector<CBackendBase*> CDeviceManager::BackendsOfClass(int32_t deviceClass) {
    std::vector<CBackendBase*> out;
    auto add = [&](int32_t id) {
        if (CBackendBase* b = Backend(id))
            out.push_back(b);
    };
    if (deviceClass == kDepth) {
        for (int32_t id : {0, 2, 3, 4})
            add(id);
    } else if (deviceClass == kColour) {
        add(kBackendUvcColour);
    } else if (deviceClass == kMicrophone) {
        add(kBackendAudio);
    }
    return out;
}

void CDeviceManager::ProcessHandlerRequest(const ManagerMessage& message) {
    const auto& r = message.request;
    const int32_t c = r.deviceClass;
    const int32_t k = r.eventKind;
    auto h = reinterpret_cast<Handler>(r.handler);
    if (c < 0 || c > 2 || k < 0 || k > kNewFrame || h == nullptr)
        return;
    const std::vector<CBackendBase*> backends = BackendsOfClass(c);
    if (k < kNewFrame) {
        for (CBackendBase* b : backends)
            b->Lock().Enter();
        if (!r.add) {
            RemoveFrom(g_handlers[k], h);
        } else if (AppendOnce(g_handlers[k], h)) {
            if (k % 2 == 0)
                LogError("Failed to add event handler %i for camera\n", k);
        } else if (k % 2 == 0) {
            for (CBackendBase* b : backends) {
                const int32_t id = b->getBackendId();
                if (id == kBackendAudio) {
                    bool open = false;
                    {
                        std::lock_guard<CLock> guard(g_managerLock);
                        open = m_microphone != nullptr && m_microphone->GetHandle() >= 0;
                    }
                    if (open)
                        h();
                    continue;
                }
                if (k == kColourConnect && id != kBackendUvcColour)
                    continue;
                CTOFCamera* camera = nullptr;
                {
                    std::lock_guard<CLock> guard(g_managerLock);
                    camera = m_cameras[id];
                }
                if (camera && camera->GetHandle() >= 0)
                    h();
            }
        }
        for (auto it = backends.rbegin(); it != backends.rend(); ++it)
            (*it)->Lock().Leave();
        return;
    }
    if (r.add) {
        std::lock_guard<CLock> guard(g_managerLock);
        AppendOnce(g_newFrame[c], h);
    }
    for (CBackendBase* b : backends) {
        std::lock_guard<CLock> backendGuard(b->Lock());
        const int32_t id = b->getBackendId();
        if (id == kBackendAudio) {
            CMicrophone* microphone = nullptr;
            {
                std::lock_guard<CLock> guard(g_managerLock);
                microphone = m_microphone;
            }
            if (microphone && r.add)
                microphone->GetDispatcher()->AddHandler(kNewFrame, h);
            else if (microphone)
                microphone->GetDispatcher()->RemoveHandler(kNewFrame, h);
            continue;
        }
        // Only this thread closes cameras; the dispatcher's lock is taken without the manager's.
        CTOFCamera* camera = nullptr;
        {
            std::lock_guard<CLock> guard(g_managerLock);
            camera = m_cameras[id];
        }
        if (!camera)
            continue;
        if (!r.add) {
            camera->GetDispatcher()->RemoveHandler(kNewFrame, h);
        } else if (camera->GetHandle() == (id == kBackendUvcColour ? m_currentColour.load() : m_currentDepth.load())) {
            camera->GetDispatcher()->AddHandler(kNewFrame, h);
        }
    }
    if (!r.add) {
        std::lock_guard<CLock> guard(g_managerLock);
        RemoveFrom(g_newFrame[c], h);
    }
}

int32_t CDeviceManager::QueueHandlerRequest(bool add, int32_t deviceClass, Handler handler, int32_t kind) {
    auto* message = new ManagerMessage;
    message->kind = ManagerMessage::kHandlerRequest;
    message->request.add = add ? 1 : 0;
    message->request.deviceClass = deviceClass;
    message->request.handler = reinterpret_cast<void*>(handler);
    message->request.eventKind = kind;
    return m_monitor.QueueMessage(message);
}

CameraRef CDeviceManager::AcquireCamera(int32_t handle) {
    if (!CameraHandleValid(handle))
        return CameraRef();
    CTOFCamera* camera = nullptr;
    {
        // The camera lock is waited for without the manager's: a slow camera holds up only its
        // own callers. The pin, taken while the camera is reachable, keeps it open meanwhile.
        std::lock_guard<CLock> guard(g_managerLock);
        camera = m_cameras[handle >> 16];
        if (!camera)
            return CameraRef();
        camera->Pin();
    }
    camera->Lock();
    return CameraRef(camera);
}

CameraRef::~CameraRef() {
    if (!m_camera)
        return;
    m_camera->Unlock();
    m_camera->Unpin();
}

bool CDeviceManager::SetFrameHandler(int32_t backendId, Handler handler, bool add) {
    if (backendId < 0 || backendId >= kCameraBackends)
        return false;
    // The dispatcher's lock comes before the manager's and the camera's, so neither is held
    // while it is taken: the pin keeps the camera open instead.
    CTOFCamera* camera = nullptr;
    {
        std::lock_guard<CLock> guard(g_managerLock);
        camera = m_cameras[backendId];
        if (!camera)
            return false;
        camera->Pin();
    }
    struct Unpin {
        CTOFCamera* camera;
        ~Unpin() { camera->Unpin(); }
    } unpin{camera};
    CEventDispatcher* dispatcher = camera->GetDispatcher();
    if (!dispatcher)
        return false;
    if (add)
        dispatcher->AddHandler(kNewFrame, handler);
    else
        dispatcher->RemoveHandler(kNewFrame, handler);
    return true;
}

MicrophoneRef CDeviceManager::AcquireMicrophone(int32_t handle) {
    if (handle != (kBackendAudio << 16))
        return MicrophoneRef();
    std::lock_guard<CLock> guard(g_managerLock);
    if (!m_microphone)
        return MicrophoneRef();
    m_microphone->Lock();
    return MicrophoneRef(m_microphone, m_microphone);
}

void CDeviceManager::UnlockFrame(int32_t handle) {
    CameraRef camera = AcquireCamera(handle);
    if (camera)
        camera->UnlockBuffers();
}

void CDeviceManager::UnlockBuffers() { UnlockFrame(CurrentDepth()); }
void CDeviceManager::UnlockBuffersRgb() { UnlockFrame(CurrentColour()); }

}  // namespace celdra
