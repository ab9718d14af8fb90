#pragma once
// The microphone of a camera: kept by the manager like a camera, with its own dispatcher and a
// controller that holds one audio block while the new-frame handlers run.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "CDriverThread.h"
#include "CEventDispatcher.h"
#include "CLock.h"
#include "CManagedObject.h"
#include "CSignal.h"
#include "CTimer.h"
#include "IDevice.h"

namespace celdra {

class CMicrophone;

class CAudioControllerBase {
public:
    // Registers with the owner's listener list.
    explicit CAudioControllerBase(CMicrophone& owner);
    // Leaves the owner's listener list.
    virtual ~CAudioControllerBase();
    CAudioControllerBase(const CAudioControllerBase&) = delete;
    CAudioControllerBase& operator=(const CAudioControllerBase&) = delete;

    virtual void OnChanged() {}
    // Not supported: NotImplementedException.
    virtual bool Publish();
    virtual int32_t GetBufferIndex() = 0;
    virtual void* GetReadBuffer(int32_t* size) = 0;
    virtual void* GetWriteBuffer(int32_t* size) = 0;
    // False while a block is held; otherwise takes the block and holds it.
    virtual bool AcceptFrame(void* data, int32_t size) = 0;
    virtual bool SetFrame(void* data, int32_t size) = 0;
    virtual bool SetFrames(void* data1, int32_t size1, void* data2, int32_t size2) = 0;

    bool IsLocked() const { return m_locked.load(std::memory_order_acquire); }
    void ClearLocked() { m_locked.store(false, std::memory_order_release); }
    CTimer& Timer(int32_t index) { return m_timers[index & 1]; }

protected:
    // Sets the locked flag; false when it was set already.
    bool TryLock() { return !m_locked.exchange(true, std::memory_order_acq_rel); }

    CMicrophone& m_owner;   // not owned

private:
    std::atomic<bool> m_locked{false};
    CTimer m_timers[2];
};

class CAudioController : public CAudioControllerBase {
public:
    using CAudioControllerBase::CAudioControllerBase;

    int32_t GetBufferIndex() override { return m_bufferIndex; }
    void* GetReadBuffer(int32_t* size) override;
    void* GetWriteBuffer(int32_t* size) override;
    bool AcceptFrame(void* data, int32_t size) override;
    bool SetFrame(void* data, int32_t size) override;
    bool SetFrames(void* data1, int32_t size1, void* data2, int32_t size2) override;

private:
    void* m_first = nullptr;
    void* m_second = nullptr;
    int32_t m_firstSize = 0;
    int32_t m_secondSize = 0;
    int32_t m_bufferIndex = 0;
};

class CMicrophone : public CManagedObject {
public:
    CMicrophone(int32_t handle, int32_t backendType, IDevice* device);
    ~CMicrophone() override;
    CMicrophone(const CMicrophone&) = delete;
    CMicrophone& operator=(const CMicrophone&) = delete;

    // Makes the microphone of hardware ids 61, 62 and 63 with its controller and dispatcher;
    // UnknownHardwareVersionException for any other.
    static CMicrophone* Create(int32_t handle, int32_t backendType, int32_t hardwareId, IDevice* device);
    // Disables the microphone and destroys it with its dispatcher and controller.
    static void Destroy(CMicrophone* microphone);

    void Lock() override { m_microphoneLock.Enter(); }
    void Unlock() override { m_microphoneLock.Leave(); }
    int32_t GetHandle() override { return m_handle; }
    int32_t GetType() override { return m_backendType; }

    virtual int32_t Enable() = 0;
    // Called with the microphone lock held; leaves it while the capture thread ends.
    virtual int32_t Disable() = 0;
    virtual void CreateController() = 0;
    virtual void DestroyController() = 0;
    virtual CAudioControllerBase* GetController() = 0;

    int32_t SetStreaming(bool on) { return m_device->setStreaming(on); }
    int32_t ReadFrame(void* buffer, int32_t size) { return m_device->readFrame(buffer, size); }
    // Waits without limit for the device's next block.
    int32_t WaitFrame(CLockedBuffer** frame) { return m_device->waitForFrame(frame, -1); }
    int32_t GetDroppedFramesCount() const { return m_droppedCount.load(); }
    // Lets the controller take the next block and gives the device's block back.
    void UnlockBuffers();

    void CreateDispatcher();
    // The caller holds the microphone lock.
    void DestroyDispatcher();
    CEventDispatcher* GetDispatcher() { return m_dispatcher.get(); }

    void SetPaused(bool paused) { m_pause = paused; }

    // The controller's registration.
    void AddListener(CAudioControllerBase* listener);
    void RemoveListener(CAudioControllerBase* listener);
    size_t ListenerCount();

protected:
    static void CaptureMain(void* self);
    void CaptureRoutine();
    void CaptureLoop(CAudioControllerBase* controller, CEventDispatcher* dispatcher);

    // Hands each block back to the microphone once the handlers have read it.
    class BlockRelease : public IFrameRelease {
    public:
        explicit BlockRelease(CMicrophone& owner) : m_owner(owner) {}
        int32_t CurrentDepthHandle() override { return m_owner.GetHandle(); }
        int32_t CurrentColourHandle() override { return -1; }
        void UnlockBuffers() override { m_owner.UnlockBuffers(); }
        void UnlockBuffersRgb() override {}

    private:
        CMicrophone& m_owner;
    };

    CLock m_listenerLock;
    std::vector<CAudioControllerBase*> m_listeners;
    int32_t m_handle;
    int32_t m_backendType;
    IDevice* m_device;   // not owned
    std::unique_ptr<CDriverThread> m_captureThread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_pause{false};
    CLock m_bufferLock;
    std::atomic<int32_t> m_droppedCounter{0};
    std::atomic<int32_t> m_droppedCount{0};
    BlockRelease m_release{*this};
    std::unique_ptr<CEventDispatcher> m_dispatcher;
    CLock m_microphoneLock;
    CLock m_startStopLock;
    CSignal m_threadStarted;
    std::unique_ptr<CAudioControllerBase> m_controller;
};

// The microphone of models 61, 62 and 63.
class CMicrophone61 : public CMicrophone {
public:
    using CMicrophone::CMicrophone;
    ~CMicrophone61() override;

    int32_t Enable() override;
    int32_t Disable() override;
    void CreateController() override;
    void DestroyController() override;
    CAudioControllerBase* GetController() override { return m_controller.get(); }
};

}  // namespace celdra
