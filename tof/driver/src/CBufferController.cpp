#include "CBufferController.h"

#include "CDriverThread.h"
#include "CEventDispatcher.h"
#include "CTOFCamera.h"
#include "DriverExceptions.h"

namespace celdra {

CBufferController::CBufferController(CTOFCamera& camera) : m_camera(camera) { m_camera.AddListener(this); }

CBufferController::~CBufferController() { m_camera.RemoveListener(this); }

bool CBufferController::SetFrame(void*, int32_t) { throw NotImplementedException(); }

bool CBufferController::SetFrames(void*, int32_t, void*, int32_t) { throw NotImplementedException(); }

void CProcessingController::OnChanged() {
    CLockGuard buffers(m_camera.BufferLock());
    std::lock_guard<std::mutex> handOver(m_handOver);
    if (m_inHand) {
        m_reconfigure = true;
        return;
    }
    Configure();
}

void CProcessingController::EndHand(std::unique_lock<std::mutex>& handOver) {
    if (m_reconfigure) {
        // The capture thread holds the buffer lock while it fills a buffer that the new
        // parameters may rewrite; that lock comes first.
        handOver.unlock();
        CLockGuard buffers(m_camera.BufferLock());
        handOver.lock();
        if (m_reconfigure) {
            m_reconfigure = false;
            Configure();
        }
    }
    HandEnded();
    m_inHand = false;
}

void CProcessingController::Release() {
    std::unique_lock<std::mutex> handOver(m_handOver);
    // A camera that stops gives the buffers back from its own thread while handlers may run.
    // On the dispatch thread the frame given back is the one being dispatched, by a handler
    // or after the last: the frame published while a handler ran after giving its own back
    // stays in hand.
    CEventDispatcher* dispatcher = m_camera.GetDispatcher();
    if (dispatcher == nullptr) {
        m_finished = m_published;
        if (m_inHand)
            EndHand(handOver);
    } else if (dispatcher->DispatchThreadId() == CDriverThread::CurrentId() && m_inHand &&
               m_published == m_finished + 1) {
        EndHand(handOver);
    }
    ClearLocked();
}

void CProcessingController::HandlersFinished() {
    // The release after the handlers comes only for the manager's current camera, and a stop
    // may have given the buffers back while the handlers still ran.
    std::unique_lock<std::mutex> handOver(m_handOver);
    if (m_finished < m_published)
        ++m_finished;
    if (m_inHand && m_finished == m_published)
        EndHand(handOver);
}

bool CProcessingController::Publish() {
    std::lock_guard<std::mutex> handOver(m_handOver);
    // Buffers given back by a stop may still be in a handler's hands: a swap would let the
    // capture thread fill the buffer it reads.
    if (IsLocked() || m_inHand || !Swap())
        return false;
    SetLocked();
    m_inHand = true;
    ++m_published;
    return true;
}

void CProcessingController::CopyConfidenceMap(std::vector<int16_t>* out) {
    // The capture thread fills a buffer and publishes it under this lock, and the next fill
    // goes to the buffer read until then: the copy is of one published frame, whole. It waits
    // for a fill under way.
    CLockGuard buffers(m_camera.BufferLock());
    const int16_t* data = nullptr;
    uint32_t count = 0;
    GetConfidenceMap(&data, &count);
    if (data == nullptr)
        count = 0;
    out->assign(data, data + count);
}

}  // namespace celdra
