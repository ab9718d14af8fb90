#include "CMicrophone.h"

#include <algorithm>
#include <exception>

#include "AudioDevice.h"
#include "CDriverLog.h"
#include "CLockedBuffer.h"
#include "DriverExceptions.h"

namespace celdra {

// --- Controllers ---

CAudioControllerBase::CAudioControllerBase(CMicrophone& owner) : m_owner(owner) { m_owner.AddListener(this); }

CAudioControllerBase::~CAudioControllerBase() { m_owner.RemoveListener(this); }

bool CAudioControllerBase::Publish() { throw NotImplementedException(); }

void* CAudioController::GetReadBuffer(int32_t* size) {
    if (size)
        *size = m_firstSize;
    return m_first;
}

void* CAudioController::GetWriteBuffer(int32_t* size) {
    if (size)
        *size = m_secondSize;
    return m_second;
}

bool CAudioController::AcceptFrame(void* data, int32_t size) {
    if (!TryLock())
        return false;
    m_first = data;
    m_firstSize = size;
    return true;
}

bool CAudioController::SetFrame(void* data, int32_t size) {
    if (!TryLock())
        return false;
    m_second = data;
    m_secondSize = size;
    return true;
}

bool CAudioController::SetFrames(void* data1, int32_t size1, void* data2, int32_t size2) {
    if (!TryLock())
        return false;
    m_first = data1;
    m_firstSize = size1;
    m_second = data2;
    m_secondSize = size2;
    return true;
}

// --- Microphone ---

CMicrophone::CMicrophone(int32_t handle, int32_t backendType, IDevice* device)
    : m_handle(handle), m_backendType(backendType), m_device(device) {}

CMicrophone::~CMicrophone() = default;

CMicrophone* CMicrophone::Create(int32_t handle, int32_t backendType, int32_t hardwareId, IDevice* device) {
    if (hardwareId < 61 || hardwareId > 63)
        throw UnknownHardwareVersionException();   // logs its message at ERROR
    auto microphone = std::make_unique<CMicrophone61>(handle, backendType, device);
    microphone->CreateController();
    microphone->CreateDispatcher();
    return microphone.release();
}

void CMicrophone::Destroy(CMicrophone* microphone) {
    if (microphone == nullptr)
        return;
    std::unique_ptr<CMicrophone> owned(microphone);
    microphone->Lock();
    std::exception_ptr failure;
    auto step = [&](auto&& action) {
        try {
            action();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    step([&] { microphone->Disable(); });
    step([&] { microphone->DestroyDispatcher(); });
    step([&] { microphone->DestroyController(); });
    microphone->Unlock();
    owned.reset();
    if (failure)
        std::rethrow_exception(failure);
}

void CMicrophone::UnlockBuffers() {
    if (CAudioControllerBase* controller = GetController())
        controller->ClearLocked();
    m_device->releaseFrame();
}

void CMicrophone::CreateDispatcher() {
    if (!m_dispatcher)
        m_dispatcher = std::make_unique<CEventDispatcher>(*this, &m_release);
}

void CMicrophone::DestroyDispatcher() { m_dispatcher.reset(); }

void CMicrophone::AddListener(CAudioControllerBase* listener) {
    CLockGuard guard(m_listenerLock);
    m_listeners.push_back(listener);
}

void CMicrophone::RemoveListener(CAudioControllerBase* listener) {
    CLockGuard guard(m_listenerLock);
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

size_t CMicrophone::ListenerCount() {
    CLockGuard guard(m_listenerLock);
    return m_listeners.size();
}

void CMicrophone::CaptureMain(void* self) { static_cast<CMicrophone*>(self)->CaptureRoutine(); }

void CMicrophone::CaptureRoutine() {
    m_threadStarted.Set();
    CAudioControllerBase* controller = GetController();
    CEventDispatcher* dispatcher = GetDispatcher();
    if (m_backendType != kBackendAudio || controller == nullptr)
        return;
    // The audio back-end's per-thread set-up, which its attachThread runs.
    audioThreadInit();
    try {
        if (SetStreaming(true) < 0)
            LogError("microphone %08x could not start streaming\n", static_cast<uint32_t>(m_handle));
        else
            CaptureLoop(controller, dispatcher);
    } catch (const std::exception& e) {
        // Logged where it was raised; the capture ends, the process goes on.
        LogError("audio capture ended: %s\n", e.what());
    }
    try {
        SetStreaming(false);
    } catch (const std::exception&) {
    }
    audioThreadRelease();
}

void CMicrophone::CaptureLoop(CAudioControllerBase* controller, CEventDispatcher* dispatcher) {
    while (!m_stop) {
        while (m_pause && !m_stop)
            CDriverThread::Sleep(50);
        if (m_stop)
            break;
        CLockGuard guard(m_bufferLock);
        CLockedBuffer* block = nullptr;
        if (WaitFrame(&block) < 0 || block == nullptr) {
            // Stopped, or the device failed: no block this time, and no busy loop.
            if (!m_stop)
                CDriverThread::Sleep(10);
            continue;
        }
        void* data = nullptr;
        int32_t size = 0;
        block->Get(&data, &size);
        controller->Timer(controller->GetBufferIndex()).Start();
        if (!controller->AcceptFrame(data, size)) {
            ++m_droppedCounter;
            continue;
        }
        m_droppedCount = m_droppedCounter.exchange(0);
        if (dispatcher)
            dispatcher->PostEvent(CEventDispatcher::kNewFrame, -1);
        else
            UnlockBuffers();
    }
}

// --- Model 61 family ---

CMicrophone61::~CMicrophone61() {
    // Destroy has stopped the thread; a microphone deleted directly must not leave one running.
    if (m_captureThread) {
        m_stop = true;
        SetStreaming(false);
        m_captureThread->Join();
    }
}

int32_t CMicrophone61::Enable() {
    CLockGuard guard(m_startStopLock);
    if (m_captureThread)
        return 0;
    m_stop = false;
    m_captureThread = std::make_unique<CDriverThread>(&CMicrophone::CaptureMain, this);
    m_threadStarted.Wait();
    return 0;
}

int32_t CMicrophone61::Disable() {
    m_startStopLock.Enter();
    if (!m_captureThread) {
        m_startStopLock.Leave();
        return 0;
    }
    std::exception_ptr failure;
    try {
        m_stop = true;
        if (m_dispatcher)
            m_dispatcher->CancelEvent(CEventDispatcher::kNewFrame, m_handle);
        UnlockBuffers();
        // Wakes the capture thread out of its wait for the next block.
        SetStreaming(false);
    } catch (...) {
        failure = std::current_exception();
    }
    Unlock();
    try {
        m_captureThread->Join();
        m_captureThread.reset();
        UnlockBuffers();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    m_startStopLock.Leave();
    Lock();
    if (failure)
        std::rethrow_exception(failure);
    return 0;
}

void CMicrophone61::CreateController() {
    if (!m_controller)
        m_controller = std::make_unique<CAudioController>(*this);
}

void CMicrophone61::DestroyController() { m_controller.reset(); }

}  // namespace celdra
