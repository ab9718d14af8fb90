#include "CBufferController.h"

#include "CTOFCamera.h"
#include "DriverExceptions.h"

namespace celdra {

CBufferController::CBufferController(CTOFCamera& camera) : m_camera(camera) { m_camera.AddListener(this); }

CBufferController::~CBufferController() { m_camera.RemoveListener(this); }

bool CBufferController::SetFrame(void*, int32_t) { throw NotImplementedException(); }

bool CBufferController::SetFrames(void*, int32_t, void*, int32_t) { throw NotImplementedException(); }

}  // namespace celdra
