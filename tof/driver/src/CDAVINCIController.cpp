/*
 * Keeps two equal buffers of seven 16-bit planes, one to be filled while the other is read.
 * m_index picks the read side and Swap flips it; the base class calls Swap from Publish only while
 * no frame is locked or in hand. Configure sizes and clears both buffers, and the getters hand out
 * pointers into the read side without copying.
 */
#include "CDAVINCIController.h"

#include <cstdio>
#include <cstring>

#include "CTOFCamera.h"
#include "DriverExceptions.h"

namespace celdra {

CDAVINCIController::CDAVINCIController(CTOFCamera& camera) : CProcessingController(camera) { Configure(); }

void CDAVINCIController::Configure() {
    uint32_t w = 0, h = 0;
    m_camera.GetMaximumResolution(&w, &h);
    // Two bytes per pixel: 320 x 240 gives 76800 pixels, 153600 bytes a plane and 1075200 bytes a
    // buffer.
    const int32_t planeSize = static_cast<int32_t>(w * h * 2);
    // A handler that gave its frame back early may still read the sizes.
    const bool resized = planeSize != m_planeSize;
    if (resized) {
        m_pixels = w * h;
        m_planeSize = planeSize;
    }
    const size_t bytes = 7 * static_cast<size_t>(m_planeSize);
    std::printf("CDAVINCIController: buffer size = %d bytes\n", 7 * m_planeSize);
    for (auto& buffer : m_buffers) {
        // An unchanged size keeps the arrays, so pointers already handed out stay valid, though
        // the contents are zeroed. A resize frees the old arrays.
        if (resized || !buffer)
            buffer.reset(new uint8_t[bytes]);
        std::memset(buffer.get(), 0, bytes);
    }
}

bool CDAVINCIController::Swap() {
    m_index.store(1 - m_index.load());
    return true;
}

void* CDAVINCIController::GetReadBuffer(int32_t* size) {
    if (size)
        *size = 7 * m_planeSize;
    return m_buffers[m_index.load()].get();
}

void* CDAVINCIController::GetWriteBuffer(int32_t* size) {
    if (size)
        *size = 7 * m_planeSize;
    return m_buffers[1 - m_index.load()].get();
}

bool CDAVINCIController::AcceptFrame(CLockedBuffer&) { throw NotImplementedException(); }
bool CDAVINCIController::SetFrame(void*, int32_t) { throw NotImplementedException(); }
bool CDAVINCIController::SetFrames(void*, int32_t, void*, int32_t) { throw NotImplementedException(); }

const int16_t* CDAVINCIController::Plane(int32_t k) {
    // The cast comes before the addition, so k * m_pixels counts 16-bit values, not bytes.
    return reinterpret_cast<const int16_t*>(static_cast<uint8_t*>(GetReadBuffer(nullptr))) + k * m_pixels;
}

void CDAVINCIController::GetPhaseMap(const int16_t** data, uint32_t* count, int16_t threshold) {
    // The camera is told of a threshold only when it differs from its current one; the plane is
    // not filtered here.
    if (threshold != m_camera.GetConfidenceThreshold())
        m_camera.SetConfidenceThreshold(threshold);
    *data = Plane(0);
    *count = m_pixels;
}

void CDAVINCIController::GetConfidenceMap(const int16_t** data, uint32_t* count) {
    *data = Plane(1);
    *count = m_pixels;
}

// One run over planes 2 to 4, which is why the next plane handed out is 5. The threshold is not
// used.
void CDAVINCIController::GetVerticesFixedPoint(const int16_t** data, uint32_t* count, int16_t) {
    *data = Plane(2);
    *count = 3 * m_pixels;
}

void CDAVINCIController::GetVertices(const float** data, uint32_t* count, int16_t) {
    *data = nullptr;
    *count = 0;
}

void CDAVINCIController::GetMovementMap(const uint8_t** data, uint32_t* count) {
    *data = nullptr;
    *count = 0;
}

void CDAVINCIController::GetActiveFilters(int32_t** filters, uint32_t* count) {
    *filters = nullptr;
    *count = 0;
}

// The last parameter is left unwritten, so the caller's variable keeps its value.
int32_t CDAVINCIController::GetOutput13(const int16_t** data, uint32_t* count, int32_t*) {
    *data = Plane(5);
    *count = m_pixels;
    return static_cast<int32_t>(m_pixels);
}

int32_t CDAVINCIController::GetOutput14(const int16_t** data, uint32_t* count) {
    *data = Plane(6);
    *count = m_pixels;
    return static_cast<int32_t>(m_pixels);
}

}  // namespace celdra
