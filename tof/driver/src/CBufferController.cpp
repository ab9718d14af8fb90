#include "CBufferController.h"

#include "CTOFCamera.h"
#include "DriverExceptions.h"

namespace celdra {

CBufferController::CBufferController(CTOFCamera& camera) : m_camera(camera) { m_camera.AddListener(this); }

CBufferController::~CBufferController() { m_camera.RemoveListener(this); }

bool CBufferController::SetFrame(void*, int32_t) { throw NotImplementedException(); }

bool CBufferController::SetFrames(void*, int32_t, void*, int32_t) { throw NotImplementedException(); }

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
