#include "CColourController.h"

#include "CLockedBuffer.h"
#include "DriverExceptions.h"
#include "IDevice.h"

namespace celdra {

bool CColourController::Publish() { throw NotImplementedException(); }

void* CColourController::GetReadBuffer(int32_t* size) {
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
    if (IsLocked())
        return false;
    void* data = nullptr;
    int32_t size = 0;
    frame.Get(&data, &size);
    if (data == nullptr)
        return false;
    m_data1 = data;
    m_size1 = size;
    m_index.store(1 - m_index.load());
    SetLocked();
    return true;
}

void CColourController::GiveBack(IDevice& device) {
    std::lock_guard<std::mutex> guard(m_handOver);
    Release();
    device.releaseFrame();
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
