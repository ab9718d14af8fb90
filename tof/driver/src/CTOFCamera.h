#pragma once
// An opened camera: the device, its settings, the processing controller that listens to it,
// the event dispatcher of its new-frame handlers and the capture thread that moves frames
// from the device into the controller. Model classes fill in what their hardware does; an
// operation a model lacks throws NotImplementedException.
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "CDriverThread.h"
#include "CEventDispatcher.h"
#include "CLock.h"
#include "CManagedObject.h"
#include "CSettingsHost.h"
#include "CSignal.h"
#include "IDevice.h"

namespace celdra {

class CBufferController;
class CLockedBuffer;

class CTOFCamera : public CSettingsHost, public CManagedObject {
public:
    CTOFCamera(int32_t handle, int32_t backendType, IDevice* device);
    ~CTOFCamera() override;

    // The factory: the model class for the hardware version, with its controller and
    // dispatcher. UnknownHardwareVersionException for a version no class serves.
    static CTOFCamera* CreateCamera(int32_t handle, int32_t backendType, int32_t hardwareVersion, IDevice* device);
    // Disables the camera and destroys it with its dispatcher and controller.
    static void CloseCamera(CTOFCamera* camera);

    // Dependency call-backs: a committed setting becomes a broadcast to the controllers.
    void OnChanged() override {}
    void OnCommitted() override { BroadcastChange(); }

    virtual int32_t Enable() = 0;
    virtual int32_t Disable() = 0;
    virtual void CreateController() = 0;
    virtual void DestroyController() = 0;
    virtual CBufferController* GetController() = 0;
    virtual void GetFrameLayout(int32_t offsets[8]);
    virtual int32_t GetPhaseDelay();
    virtual int32_t GetCameraVersion();
    virtual void GetSensorSize(float* width, float* height);
    virtual float GetDefaultFocalLength();
    virtual float GetMinimumRange();
    virtual float GetMaximumRange();
    virtual float GetRange();
    virtual int32_t GetMinimumFramerate();
    virtual int32_t GetMaximumFramerate();
    virtual int32_t GetFramerate();
    virtual int32_t GetLightIntensity();
    virtual int32_t GetPlaneSize();
    virtual int32_t GetCameraId();
    virtual void SetSelectedColumns(int32_t* first, int32_t* last);
    virtual void GetSelectedColumns(int32_t* first, int32_t* last);
    virtual void SetSelectedRows(int32_t* first, int32_t* last);
    virtual void GetSelectedRows(int32_t* first, int32_t* last);
    virtual void GetSelectedResolution(int32_t* width, int32_t* height);
    virtual void SetFramerate(int32_t* fps);
    virtual void ApplyConfiguration();
    virtual int32_t SetLightIntensity(uint32_t percent);
    virtual void SetRange(float* metres);
    virtual void SetOptimizedForAmbientLight(bool on);
    virtual bool IsOptimizedForAmbientLight();
    virtual void SetDualSampling(uint8_t on);
    virtual bool IsDualSampling();
    virtual void SetPowerLineFrequency(int32_t hertz);
    virtual int32_t GetPowerLineFrequency();
    virtual int32_t GetRegistrationCalibration(const uint8_t** data, int32_t* size);
    virtual const char* GetInternalSerialNumber();
    virtual const char* GetCustomerId();
    virtual int32_t GetFirmwareVersionMajor() { return -1; }
    virtual int32_t GetFirmwareVersionMinor() { return -1; }
    virtual int32_t GetFirmwareRevision() { return m_device->getRevision(); }
    virtual int32_t GetVendorId() { return m_device->getVendorId(); }
    virtual int32_t GetProductId() { return m_device->getProductId(); }
    virtual const char* GetSerialNumber() { return m_device->getSerialNumber(); }
    // GetTransferBlockSize comes from CSettingsHost (512 unless a model reads it).
    int32_t GetType() override { return m_backendType; }
    virtual int32_t SetStreaming(bool on) { return m_device->setStreaming(on); }
    virtual int32_t ReadFrame(void* buffer, int32_t size) { return m_device->readFrame(buffer, size); }
    virtual int32_t WaitFrame(CLockedBuffer** frame) { return m_device->waitForFrame(frame, -1); }
    virtual void SetConfidenceThreshold(int16_t threshold) { m_confidenceThreshold = threshold; }
    virtual int16_t GetConfidenceThreshold() { return m_confidenceThreshold.load(); }
    virtual int32_t GetDroppedFramesCount() { return m_droppedCount.load(); }
    virtual int32_t QueryDevice(int32_t* first, int32_t* second) { return m_device->getAuxiliaryValues(first, second); }
    virtual void UnlockBuffers();
    // The stop's give-back, before the capture thread is joined and after. True when the
    // handlers still read the frame: it goes back when they are done, and the stop waits for
    // that (WaitForHandlers) before the stream is switched off.
    virtual bool UnlockBuffersOnStop(bool /*captureEnded*/) {
        UnlockBuffers();
        return false;
    }
    // Waits until the frame a stop left with the handlers has gone back; without the camera lock.
    virtual void WaitForHandlers() {}
    // Tells the controller, under the camera lock, that the dispatcher is done with its frame.
    void FrameHandled() override;
    virtual void GetMaximumResolution(uint32_t* width, uint32_t* height);
    virtual void GetFieldOfView(float* horizontal, float* vertical);
    virtual void SetFocalLength(float millimetres);
    virtual float GetFocalLength() { return m_focalLength; }
    virtual void CreateDispatcher();
    // The caller holds the camera lock; it is left while the dispatch thread ends.
    virtual void DestroyDispatcher();
    virtual CEventDispatcher* GetDispatcher() { return m_dispatcher.get(); }
    virtual int32_t SetDevicePowerLineFrequency(int32_t hertz) { return m_device->setPowerLineFrequency(hertz); }
    virtual int32_t GetDevicePowerLineFrequency() { return m_device->getPowerLineFrequency(); }
    int32_t GetHandle() override { return m_handle; }
    void Lock() override { m_cameraLock.Enter(); }
    void Unlock() override { m_cameraLock.Leave(); }
    bool TryLock() { return m_cameraLock.TryEnter(); }
    // A pin keeps the camera and its dispatcher from being closed without holding the camera
    // lock: for callers that must take the dispatcher's lock (which comes before the camera's),
    // and for every camera reference, whose holder may wait for the camera lock or leave it
    // while a stop joins the capture thread. Taken only while the camera is reachable (under
    // the manager lock); CloseCamera waits until every pin is given back.
    void Pin() { m_pins.fetch_add(1); }
    void Unpin() {
        std::lock_guard<std::mutex> guard(m_pinLock);
        if (m_pins.fetch_sub(1) == 1)
            m_unpinned.notify_all();
    }
    virtual void UpdateDirections() {}
    virtual int32_t SendToDevice(int32_t request, int32_t value, int32_t index, const void* data, int32_t length) {
        return m_device->write(data, length, request, value, index);
    }
    virtual void SetResolution(uint32_t width, uint32_t height);

    IDevice* GetDevice() override { return m_device; }

    // Start and stop the capture thread. Stop is called with the camera lock held once; it leaves
    // it while the handlers finish with a frame they were given and while it joins the thread.
    int32_t Start();
    int32_t Stop();
    // Stop for a model holding its own lock: Stop takes the camera lock again, so the model
    // lock is left meanwhile (camera lock first, model lock second).
    int32_t StopReleasing(CLock& modelLock) {
        CLockRelease release(modelLock);
        return Stop();
    }
    bool IsCapturing();
    // Tells every controller that camera parameters changed, or notes it while broadcasts
    // are suspended.
    void BroadcastChange();
    // Suspends broadcasts for a batch; the returned state goes back to ResumeBroadcasts,
    // which sends one broadcast when a change came in meanwhile.
    bool SuspendBroadcasts();
    void ResumeBroadcasts(bool wasEnabled);
    // Calls OnChanged on every listener, whatever the broadcast state; under the buffer lock,
    // which a setting's commit takes before the listeners' lock.
    void NotifyListeners() {
        CLockGuard buffers(BufferLock());
        NotifyChanged();
    }

    uint32_t ModeFlags() const { return m_modeFlags; }
    uint32_t FeatureMask() const { return m_featureMask; }
    uint32_t ProcessingFlags() const { return m_processingFlags.load(); }

    // The listener list: controllers register themselves.
    void AddListener(CDependencyNode* listener) { AddDependent(listener); }
    void RemoveListener(CDependencyNode* listener) { RemoveDependent(listener); }

protected:
    // Writes the not-supported warning and throws NotImplementedException.
    [[noreturn]] static void NotSupported();
    // The committed value of a setting (0 when the model has no such setting).
    int32_t Committed(int32_t id) const;
    // Sets a setting's value; gives back the value in effect.
    int32_t SetSettingValue(int32_t id, int32_t value);
    // SetRange of the models whose range follows the modulation frequency (setting 0): the
    // frequency for the range, the range of the frequency applied, then the listeners.
    void SetRangeByModulation(float* metres);
    // The frame layout of models 61 and 71 from the committed timing settings 9, 10, 12, 13,
    // 14 and 15.
    void FrameLayoutFromTimings(int32_t offsets[8]) const;
    // Models 61 and 71: the 16-bit calibration value at 0x0FFE as a phase delay; in close mode
    // shifted by 6057 modulo 32768. CommunicationException when a byte cannot be read.
    int32_t CalibratedPhaseDelay(bool closeMode);
    // A batch: with auto-commit off gives the settings their values in order, then commits
    // them in the same order between the model's bracket words without pausing the capture;
    // broadcasts wait until the end and then go out once.
    void ApplyBatch(std::initializer_list<std::pair<int32_t, int32_t>> values);

    const int32_t m_handle;
    const int32_t m_backendType;
    IDevice* const m_device;   // not owned
    uint32_t m_height = 0, m_width = 0;
    float m_horizontalFov = 0.0f, m_verticalFov = 0.0f;
    float m_focalLength = 0.0f;
    uint32_t m_modeFlags = 0;
    uint32_t m_featureMask = 0;
    std::atomic<uint32_t> m_processingFlags{0};

private:
    class CFrameRelease;

    // The controller, or null for a model without one.
    CBufferController* ControllerIfAny();

    static void CaptureMain(void* self);
    void CaptureThread();
    void CaptureLoopRead(CBufferController* controller, CEventDispatcher* dispatcher);
    void CaptureLoopWait(CBufferController* controller, CEventDispatcher* dispatcher);
    // After a frame was handed to the controller: publish it or count it as dropped.
    void FrameDelivered(bool published, CEventDispatcher* dispatcher);
    bool WaitWhilePaused();

    static constexpr int32_t kStopDrainMs = 2000;   // a UVC capture's wait for its stopped event

    std::unique_ptr<CDriverThread> m_captureThread;
    // Written by callers, read by the capture thread without a lock.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_streamOffDone{false};   // the stop's streaming switch-off has returned
    std::atomic<int32_t> m_droppedCounter{0};
    std::atomic<int32_t> m_droppedCount{0};
    std::unique_ptr<CFrameRelease> m_release;
    std::unique_ptr<CEventDispatcher> m_dispatcher;
    CLock m_cameraLock;
    std::atomic<int32_t> m_pins{0};
    std::mutex m_pinLock;
    std::condition_variable m_unpinned;
    bool m_broadcastEnabled = true;
    bool m_broadcastPending = false;
    CLock m_startStopLock;
    CSignal m_threadStarted;
    std::atomic<int16_t> m_confidenceThreshold{-1};
};

// The camera that stands for a device without a model of its own (hardware version 0xffff).
class CGenericCamera : public CTOFCamera {
public:
    using CTOFCamera::CTOFCamera;
    int32_t Enable() override { NotSupported(); }
    int32_t Disable() override { NotSupported(); }
    void CreateController() override { NotSupported(); }
    void DestroyController() override { NotSupported(); }
    CBufferController* GetController() override { NotSupported(); }
    int32_t GetCameraVersion() override { return 0xffff; }
};

}  // namespace celdra
