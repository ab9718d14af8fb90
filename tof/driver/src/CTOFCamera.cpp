#include "CTOFCamera.h"

#include <cmath>
#include <exception>
#include <vector>

#include "CBufferController.h"
#include "CColourCamera.h"
#include "CDriverConfig.h"
#include "CDriverLog.h"
#include "CLockedBuffer.h"
#include "CTOFCameraGen1.h"
#include "CTOFCameraTZ44.h"
#include "CTOFCameraTZ61.h"
#include "CTOFCameraTZ71.h"
#include "DriverExceptions.h"
#include "ManagerHooks.h"
#include "UVCDevice.h"

namespace celdra {

// The camera's own frame release, used while no manager installs one: the dispatcher gives
// this camera's buffers back after its handlers.
class CTOFCamera::CFrameRelease : public IFrameRelease {
public:
    explicit CFrameRelease(CTOFCamera& camera) : m_camera(camera) {}
    int32_t CurrentDepthHandle() override {
        return m_camera.GetType() == kBackendUvcColour ? -1 : m_camera.GetHandle();
    }
    int32_t CurrentColourHandle() override {
        return m_camera.GetType() == kBackendUvcColour ? m_camera.GetHandle() : -1;
    }
    void UnlockBuffers() override { Unlock(); }
    void UnlockBuffersRgb() override { Unlock(); }
    IBackend* UvcBackend() override {
        if (!m_uvc)
            m_uvc = AcquireUvcBackend(m_camera.GetType());
        return m_uvc.get();
    }

private:
    void Unlock() {
        m_camera.Lock();
        try {
            m_camera.UnlockBuffers();
        } catch (...) {
            m_camera.Unlock();
            throw;
        }
        m_camera.Unlock();
    }

    CTOFCamera& m_camera;
    std::shared_ptr<IBackend> m_uvc;
};

CTOFCamera::CTOFCamera(int32_t handle, int32_t backendType, IDevice* device)
    : m_handle(handle), m_backendType(backendType), m_device(device), m_release(std::make_unique<CFrameRelease>(*this)) {}

CTOFCamera::~CTOFCamera() = default;

void CTOFCamera::NotSupported() { throw NotImplementedException(); }

// --- Operations a model may lack ---

void CTOFCamera::GetFrameLayout(int32_t*) { NotSupported(); }
int32_t CTOFCamera::GetPhaseDelay() { NotSupported(); }
int32_t CTOFCamera::GetCameraVersion() { NotSupported(); }
void CTOFCamera::GetSensorSize(float*, float*) { NotSupported(); }
float CTOFCamera::GetDefaultFocalLength() { NotSupported(); }
float CTOFCamera::GetMinimumRange() { NotSupported(); }
float CTOFCamera::GetMaximumRange() { NotSupported(); }
float CTOFCamera::GetRange() { NotSupported(); }
int32_t CTOFCamera::GetMinimumFramerate() { NotSupported(); }
int32_t CTOFCamera::GetMaximumFramerate() { NotSupported(); }
int32_t CTOFCamera::GetFramerate() { NotSupported(); }
int32_t CTOFCamera::GetLightIntensity() { NotSupported(); }
int32_t CTOFCamera::GetPlaneSize() { NotSupported(); }
int32_t CTOFCamera::GetCameraId() { NotSupported(); }
void CTOFCamera::SetSelectedColumns(int32_t*, int32_t*) { NotSupported(); }
void CTOFCamera::GetSelectedColumns(int32_t*, int32_t*) { NotSupported(); }
void CTOFCamera::SetSelectedRows(int32_t*, int32_t*) { NotSupported(); }
void CTOFCamera::GetSelectedRows(int32_t*, int32_t*) { NotSupported(); }
void CTOFCamera::GetSelectedResolution(int32_t*, int32_t*) { NotSupported(); }
void CTOFCamera::SetFramerate(int32_t*) { NotSupported(); }
void CTOFCamera::ApplyConfiguration() { NotSupported(); }
int32_t CTOFCamera::SetLightIntensity(uint32_t) { NotSupported(); }
void CTOFCamera::SetRange(float*) { NotSupported(); }
void CTOFCamera::SetOptimizedForAmbientLight(bool) { NotSupported(); }
bool CTOFCamera::IsOptimizedForAmbientLight() { NotSupported(); }
void CTOFCamera::SetDualSampling(uint8_t) { NotSupported(); }
bool CTOFCamera::IsDualSampling() { NotSupported(); }
void CTOFCamera::SetPowerLineFrequency(int32_t) { NotSupported(); }
int32_t CTOFCamera::GetPowerLineFrequency() { NotSupported(); }
int32_t CTOFCamera::GetRegistrationCalibration(const uint8_t**, int32_t*) { NotSupported(); }
const char* CTOFCamera::GetInternalSerialNumber() { NotSupported(); }
const char* CTOFCamera::GetCustomerId() { NotSupported(); }

// --- Shared behaviour ---

int32_t CTOFCamera::Committed(int32_t id) const {
    const CSetting* s = CSettingsHost::GetSetting(id);
    return s ? s->GetCommittedValue() : 0;
}

int32_t CTOFCamera::SetSettingValue(int32_t id, int32_t value) {
    CSetting* s = CSettingsHost::GetSetting(id);
    if (s == nullptr)
        throw InvalidCaseException();
    s->SetValue(value);
    return value;
}

void CTOFCamera::ApplyBatch(std::initializer_list<std::pair<int32_t, int32_t>> values) {
    SetAutoCommit(false);
    const bool broadcasts = SuspendBroadcasts();
    try {
        std::vector<int32_t> ids;
        for (const auto& [id, value] : values) {
            SetSettingValue(id, value);
            ids.push_back(id);
        }
        CommitSettings(ids);
    } catch (...) {
        SetAutoCommit(true);
        ResumeBroadcasts(broadcasts);
        throw;
    }
    SetAutoCommit(true);
    ResumeBroadcasts(broadcasts);
}

void CTOFCamera::SetRangeByModulation(float* metres) {
    const int32_t f = FrequencyOfRange(*metres);
    const int32_t applied = SetSettingValue(0, f);
    *metres = RangeOfFrequency(applied);
    NotifyListeners();
}

void CTOFCamera::FrameLayoutFromTimings(int32_t o[8]) const {
    const int32_t a = Committed(14) * Committed(15);
    const int32_t first = Committed(9) - Committed(12);
    const int32_t second = Committed(14) == 2 ? Committed(10) + Committed(15) - Committed(13) : first;
    for (int32_t k = 0; k < 4; ++k) {
        o[k] = first + k * a;
        o[k + 4] = second + k * a;
    }
}

int32_t CTOFCamera::CalibratedPhaseDelay(bool closeMode) {
    if (CSettingsHost::GetSetting(0)->GetDeviceValue() > 1)
        throw InvalidCaseException();
    uint8_t low = 0, high = 0;
    // An unread byte would leave the delay undefined.
    if (m_device->readRegister8(0x0FFE, &low) < 0 || m_device->readRegister8(0x0FFF, &high) < 0)
        throw CommunicationException();
    const uint32_t v = static_cast<uint32_t>(low | high << 8);
    const int32_t d = static_cast<int32_t>(v * 32768u / 65535u);
    if (!closeMode)
        return d;
    return v < 53424 ? d + 6057 : d - 26711;
}

CBufferController* CTOFCamera::ControllerIfAny() {
    try {
        return GetController();
    } catch (const NotImplementedException&) {
        return nullptr;
    }
}

void CTOFCamera::UnlockBuffers() {
    if (CBufferController* controller = ControllerIfAny())
        controller->Release();
    m_device->releaseFrame();
}

void CTOFCamera::FrameHandled() {
    CLockGuard guard(m_cameraLock);
    if (CBufferController* controller = ControllerIfAny())
        controller->HandlersFinished();
}

void CTOFCamera::GetMaximumResolution(uint32_t* width, uint32_t* height) {
    *width = m_width;
    *height = m_height;
}

void CTOFCamera::GetFieldOfView(float* horizontal, float* vertical) {
    *horizontal = m_horizontalFov;
    *vertical = m_verticalFov;
}

void CTOFCamera::SetFocalLength(float millimetres) {
    m_focalLength = millimetres;
    float w = 0.0f, h = 0.0f;
    GetSensorSize(&w, &h);
    const double f = millimetres;
    m_horizontalFov = static_cast<float>(2.0 * std::atan(w / (2.0 * f)));
    m_verticalFov = static_cast<float>(2.0 * std::atan(h / (2.0 * f)));
    UpdateDirections();
    NotifyListeners();
}

void CTOFCamera::SetResolution(uint32_t width, uint32_t height) {
    m_width = width;
    m_height = height;
    try {
        SetFocalLength(GetDefaultFocalLength());
    } catch (const NotImplementedException&) {
    }
}

void CTOFCamera::BroadcastChange() {
    if (!m_broadcastEnabled) {
        m_broadcastPending = true;
        return;
    }
    m_broadcastPending = false;
    NotifyChanged();
}

bool CTOFCamera::SuspendBroadcasts() {
    const bool was = m_broadcastEnabled;
    m_broadcastEnabled = false;
    return was;
}

void CTOFCamera::ResumeBroadcasts(bool wasEnabled) {
    m_broadcastEnabled = wasEnabled;
    if (wasEnabled && m_broadcastPending) {
        // The buffer lock before the listeners' lock, as in a setting's commit.
        CLockGuard buffers(BufferLock());
        BroadcastChange();
    }
}

void CTOFCamera::CreateDispatcher() {
    if (m_dispatcher)
        return;
    IFrameRelease* release = ManagerFrameRelease();
    m_dispatcher = std::make_unique<CEventDispatcher>(*this, release ? release : m_release.get());
}

void CTOFCamera::DestroyDispatcher() { m_dispatcher.reset(); }

// --- Factory ---

CTOFCamera* CTOFCamera::CreateCamera(int32_t handle, int32_t backendType, int32_t hardwareVersion, IDevice* device) {
    int32_t hack = 0;
    const bool hackOn = CDriverConfig::Acquire()->GetEntry(ConfigKey::Tz44Hack, &hack, sizeof hack) == 0 &&
                        hack != 0;
    std::unique_ptr<CTOFCamera> camera;
    switch (hardwareVersion) {
    case 41: camera = std::make_unique<CTOFCamera41>(handle, backendType, device); break;
    case 42:
        if (hackOn)
            camera = std::make_unique<CTOFCameraTZ44>(handle, backendType, device);
        else
            camera = std::make_unique<CTOFCamera42>(handle, backendType, device);
        break;
    case 43: camera = std::make_unique<CTOFCamera43>(handle, backendType, device); break;
    case 44: camera = std::make_unique<CTOFCameraTZ44>(handle, backendType, device); break;
    case 61:
    case 62:
    case 63: camera = std::make_unique<CTOFCameraTZ61>(handle, backendType, device); break;
    case 71: camera = std::make_unique<CTOFCameraTZ71>(handle, backendType, device); break;
    case 0x10000: camera = std::make_unique<CColourCamera>(handle, backendType, device); break;
    case 0xffff: return new CGenericCamera(handle, backendType, device);
    default: throw UnknownHardwareVersionException();
    }
    camera->CreateController();
    camera->CreateDispatcher();
    return camera.release();
}

void CTOFCamera::CloseCamera(CTOFCamera* camera) {
    if (camera == nullptr)
        return;
    std::unique_ptr<CTOFCamera> owned(camera);
    // No pin comes after this wait: the camera is no longer reachable.
    {
        std::unique_lock<std::mutex> guard(camera->m_pinLock);
        camera->m_unpinned.wait(guard, [camera] { return camera->m_pins.load() == 0; });
    }
    if (camera->GetType() == kBackendDriverUsb) {
        // Nothing is sent to the device, but a capture thread still starting up must end
        // before the object it runs on goes.
        camera->m_stop = true;
        if (camera->m_captureThread)
            camera->m_captureThread->Join();
        // The dispatch thread ends before the object it calls goes.
        camera->Lock();
        camera->DestroyDispatcher();
        camera->Unlock();
        return;
    }
    camera->Lock();
    std::exception_ptr failure;
    // A camera without a model (or a failing step) is still taken apart and destroyed.
    auto step = [&](auto&& action) {
        try {
            action();
        } catch (const NotImplementedException&) {
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    step([&] { camera->Disable(); });
    step([&] { camera->DestroyDispatcher(); });
    step([&] { camera->DestroyController(); });
    camera->Unlock();
    owned.reset();
    if (failure)
        std::rethrow_exception(failure);
}

// --- Capture ---

int32_t CTOFCamera::Start() {
    CLockGuard guard(m_startStopLock);
    if (m_captureThread)
        return 0;
    int32_t result = 0;
    if (m_backendType == kBackendUvcColour || m_backendType == kBackendUvcDepth) {
        comThreadInit();
        result = SetStreaming(true);
        if (result < 0)
            return result;
    }
    m_stop = false;
    m_streamOffDone = false;
    m_captureThread = std::make_unique<CDriverThread>(&CTOFCamera::CaptureMain, this);
    m_threadStarted.Wait();
    return result;
}

int32_t CTOFCamera::Stop() {
    m_startStopLock.Enter();
    int32_t result = 0;
    std::exception_ptr failure;
    for (;;) {
        if (!m_captureThread) {
            m_startStopLock.Leave();
            return 0;
        }
        bool held = false;
        try {
            // What may block the capture thread goes first: a UVC device's stop waits until the
            // capture thread has read its stopped event, which it cannot while it waits for the
            // dispatcher or a frame's release.
            m_stop = true;
            if (m_dispatcher)
                m_dispatcher->CancelEvent(CEventDispatcher::kNewFrame, m_handle);
            held = UnlockBuffersOnStop(false);
        } catch (...) {
            // The capture thread is joined all the same: a capture left running after a failed
            // stop would only drain its samples.
            failure = std::current_exception();
        }
        if (!held)
            break;
        // The handlers still read the frame, and switching the stream off would give it back to
        // the device: wait until they are done. Their release takes the camera lock and a stop
        // from a handler the start/stop lock, so neither is held meanwhile. Another stop may end
        // this capture, and a start begin the next, before both are taken again.
        m_startStopLock.Leave();
        {
            CLockRelease camera(m_cameraLock);
            WaitForHandlers();
        }
        m_startStopLock.Enter();
    }
    if (!failure && (m_backendType == kBackendUvcColour || m_backendType == kBackendUvcDepth)) {
        try {
            comThreadInit();
            result = SetStreaming(false);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Ends the capture thread's drain of a stream still running after a failed stop.
    m_streamOffDone = true;
    // Handlers still running on the dispatch thread may need the camera lock to finish. The
    // camera lock is taken again only after the start/stop lock is left, so the two are always
    // taken camera lock first.
    Unlock();
    try {
        m_captureThread->Join();
        m_captureThread.reset();
        UnlockBuffersOnStop(true);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    m_startStopLock.Leave();
    Lock();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

bool CTOFCamera::IsCapturing() {
    CLockGuard guard(m_startStopLock);
    return m_captureThread != nullptr;
}

void CTOFCamera::CaptureMain(void* self) { static_cast<CTOFCamera*>(self)->CaptureThread(); }

void CTOFCamera::CaptureThread() {
    m_threadStarted.Set();
    try {
        CBufferController* controller = GetController();
        CEventDispatcher* dispatcher = GetDispatcher();
        switch (m_backendType) {
        case kBackendUsb:
        case kBackendEthernet: CaptureLoopRead(controller, dispatcher); break;
        case kBackendUvcColour:
        case kBackendUvcDepth: CaptureLoopWait(controller, dispatcher); break;
        default: break;
        }
    } catch (const std::exception& e) {
        // The buffer lock is free again; a failing device or controller ends the capture.
        LogError("capture ended: %s\n", e.what());
    }
}

bool CTOFCamera::WaitWhilePaused() {
    while (IsPaused() && !m_stop)
        CDriverThread::Sleep(50);
    return !m_stop;
}

void CTOFCamera::FrameDelivered(bool published, CEventDispatcher* dispatcher) {
    if (!published) {
        ++m_droppedCounter;
        return;
    }
    m_droppedCount = m_droppedCounter.exchange(0);
    if (dispatcher)
        dispatcher->PostEvent(CEventDispatcher::kNewFrame, -1);
}

void CTOFCamera::CaptureLoopRead(CBufferController* controller, CEventDispatcher* dispatcher) {
    SetStreaming(true);
    // Streaming is switched off again however the loop ends.
    struct StreamOff {
        CTOFCamera& camera;
        ~StreamOff() {
            try {
                camera.SetStreaming(false);
            } catch (...) {
            }
        }
    } off{*this};
    while (!m_stop) {
        if (!WaitWhilePaused())
            break;
        bool read = false, published = false;
        {
            CLockGuard frame(BufferLock());
            int32_t size = 0;
            void* buffer = controller->GetWriteBuffer(&size);
            if (ReadFrame(buffer, size) >= 0) {
                read = true;
                controller->Timer(controller->GetBufferIndex()).Start();
                published = controller->Publish();
            }
        }
        // The post waits for the dispatcher, whose handlers may need the buffer lock for a
        // setting's commit: it is free by then.
        if (read)
            FrameDelivered(published, dispatcher);
    }
}

void CTOFCamera::CaptureLoopWait(CBufferController* controller, CEventDispatcher* dispatcher) {
    std::shared_ptr<IBackend> backend = AcquireUvcBackend(m_backendType);
    backend->attachThread();
    struct Detach {
        IBackend& backend;
        ~Detach() { backend.detachThread(); }
    } detach{*backend};
    while (!m_stop) {
        if (!WaitWhilePaused())
            break;
        bool read = false, published = false;
        {
            CLockGuard frame(BufferLock());
            CLockedBuffer* lent = nullptr;
            if (WaitFrame(&lent) >= 0 && lent != nullptr) {
                read = true;
                controller->Timer(controller->GetBufferIndex()).Start();
                published = controller->AcceptFrame(*lent);
            }
        }
        if (read)
            FrameDelivered(published, dispatcher);
    }
    // The stop switches streaming off after this thread saw the stop flag, and waits until the
    // device's stopped event was read: it is read here, samples after it being dropped by the
    // device. Bounded, for a stop that never comes, and ended once the stop's switch-off has
    // returned (a failed one leaves the stream running).
    CLockedBuffer* lent = nullptr;
    while (!m_streamOffDone && m_device->waitForFrame(&lent, kStopDrainMs) >= 0)
        m_device->releaseFrame();
}

}  // namespace celdra
