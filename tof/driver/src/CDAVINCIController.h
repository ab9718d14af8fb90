#pragma once
// The controller of the camera that computes depth itself: two frame buffers of seven planes
// (phase, confidence, three vertex planes, outputs 13 and 14), cut into maps in place.
#include <memory>

#include "CBufferController.h"

namespace celdra {

class CDAVINCIController : public CProcessingController {
public:
    explicit CDAVINCIController(CTOFCamera& camera);
    ~CDAVINCIController() override = default;

    int32_t GetBufferIndex() override { return m_index.load(); }
    void* GetReadBuffer(int32_t* size) override;
    void* GetWriteBuffer(int32_t* size) override;
    bool AcceptFrame(CLockedBuffer&) override;
    bool SetFrame(void*, int32_t) override;
    bool SetFrames(void*, int32_t, void*, int32_t) override;

    // The threshold differing from the camera's is uploaded first (and a newer frame awaited).
    void GetPhaseMap(const int16_t** data, uint32_t* count, int16_t threshold) override;
    void GetConfidenceMap(const int16_t** data, uint32_t* count) override;
    void GetVerticesFixedPoint(const int16_t** data, uint32_t* count, int16_t threshold) override;
    void GetVertices(const float** data, uint32_t* count, int16_t threshold) override;
    void GetMovementMap(const uint8_t** data, uint32_t* count) override;
    void AddFilter(int32_t) override {}
    void RemoveFilter(int32_t) override {}
    void GetActiveFilters(int32_t** filters, uint32_t* count) override;
    int32_t GetOutput13(const int16_t** data, uint32_t* count, int32_t* value) override;
    int32_t GetOutput14(const int16_t** data, uint32_t* count) override;
    int32_t ResetBackground() override { return 0; }

    int32_t PlaneSize() const { return m_planeSize; }

protected:
    bool Swap() override;
    // Zeroes both buffers, allocated for the camera's resolution.
    void Configure() override;

private:
    // Plane k (in units of w x h int16 values) of the read buffer.
    const int16_t* Plane(int32_t k);

    std::atomic<int32_t> m_index{0};
    int32_t m_planeSize = 0;   // bytes: w x h x 2
    uint32_t m_pixels = 0;
    std::unique_ptr<uint8_t[]> m_buffers[2];
};

}  // namespace celdra
