#include "CColourController.h"

#include "CDriverThread.h"
#include "CEventDispatcher.h"
#include "CLockedBuffer.h"
#include "CTOFCamera.h"
#include "DriverExceptions.h"
#include "IDevice.h"

namespace celdra {

bool CColourController::Publish() { throw NotImplementedException(); }

void* CColourController::GetReadBuffer(int32_t* size) {
    std::lock_guard<std::mutex> guard(m_handOver);
    if (IsLocked() && OnDispatchThread())
        m_handedOut = true;
    if (size)
        *size = m_size1;
    return m_data1;
}

void* CColourController::GetWriteBuffer(int32_t* size) {
    if (size)
        *size = m_size2;
    return m_data2;
}

bool CColourController::AcceptFrame(CLockedBuffer& frame) {
    std::lock_guard<std::mutex> guard(m_handOver);
    if (IsLocked() || m_stopping)
        return false;
    void* data = nullptr;
    int32_t size = 0;
    frame.Get(&data, &size);
    if (data == nullptr)
        return false;
    m_data1 = data;
    m_size1 = size;
    m_index.store(1 - m_index.load());
    ++m_accepted;
    m_handedOut = false;
    SetLocked();
    return true;
}

bool CColourController::OnDispatchThread() {
    CEventDispatcher* dispatcher = m_camera.GetDispatcher();
    return dispatcher != nullptr && dispatcher->DispatchThreadId() == CDriverThread::CurrentId();
}

bool CColourController::HeldByHandlers() {
    // A handler may still read the sample through the pointer it was given; the dispatch
    // thread's own give-back comes after the handler is done with it.
    return m_camera.GetDispatcher() != nullptr && !OnDispatchThread() && IsLocked() && m_finished < m_accepted;
}

void CColourController::GiveBackNow(IDevice& device) {
    m_deferred = nullptr;
    m_handedOut = false;
    Release();
    device.releaseFrame();
    m_given.notify_all();
}

void CColourController::GiveBack(IDevice& device) {
    std::lock_guard<std::mutex> guard(m_handOver);
    if (HeldByHandlers()) {
        m_deferred = &device;
        return;
    }
    GiveBackNow(device);
}

bool CColourController::GiveBackOnStop(IDevice& device, bool captureEnded) {
    std::lock_guard<std::mutex> guard(m_handOver);
    m_stopping = !captureEnded;
    // A sample taken but not yet handed to a handler is nobody's yet: it goes back at once, so a
    // handler held up until the stop returns (one that gave its own frame back) is not waited for.
    if (!captureEnded && m_handedOut && HeldByHandlers()) {
        m_deferred = &device;
        return true;
    }
    // The counts are left alone: the dispatcher still ends every event posted, and a stop and a
    // start may come before it does, so a count made up here would fall on the next run's frames.
    GiveBackNow(device);
    return false;
}

void CColourController::WaitForHand() {
    std::unique_lock<std::mutex> guard(m_handOver);
    m_given.wait(guard, [this] { return m_deferred == nullptr; });
}

void CColourController::HandlersFinished() {
    std::lock_guard<std::mutex> guard(m_handOver);
    if (m_finished < m_accepted)
        ++m_finished;
    if (m_deferred != nullptr && m_finished == m_accepted)
        GiveBackNow(*m_deferred);
}

bool CColourController::SetFrame(void* data, int32_t size) {
    if (IsLocked())
        return false;
    m_data2 = data;
    m_size2 = size;
    SetLocked();
    return true;
}

bool CColourController::SetFrames(void* data1, int32_t size1, void* data2, int32_t size2) {
    if (IsLocked())
        return false;
    m_data1 = data1;
    m_size1 = size1;
    m_data2 = data2;
    m_size2 = size2;
    SetLocked();
    return true;
}

}  // namespace celdra
