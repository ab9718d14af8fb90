#pragma once
// The host-side controller: the frame buffers and all processing belong to one handle of the
// depth-calculation library, configured from the camera. The library takes no lock, so every
// call on the handle goes through this controller's lock: the capture thread fills and swaps,
// handlers process and fetch, parameter changes arrive from the caller's thread.
#include <mutex>

#include "CBufferController.h"
#include "dravo/dravo.h"

namespace celdra {

class CDravoController : public CProcessingController {
public:
    // CriticalComponentInitializationException when the library gives no handle.
    explicit CDravoController(CTOFCamera& camera);
    ~CDravoController() override;

    // While handlers hold a frame the library keeps its arrays: a change that would reallocate
    // them waits until the dispatcher releases the frame after its last handler.
    void OnChanged() override;
    bool Publish() override;
    void Release() override;
    int32_t GetBufferIndex() override { return m_bufferIndex.load(); }
    void* GetReadBuffer(int32_t* size) override { return Buffer(1, size); }
    void* GetWriteBuffer(int32_t* size) override { return Buffer(0, size); }
    bool AcceptFrame(CLockedBuffer& frame) override;

    void GetVerticesFixedPoint(const int16_t** data, uint32_t* count, int16_t threshold) override;
    void GetVertices(const float** data, uint32_t* count, int16_t threshold) override;
    void GetPhaseMap(const int16_t** data, uint32_t* count, int16_t threshold) override;
    void GetConfidenceMap(const int16_t** data, uint32_t* count) override;
    void GetMovementMap(const uint8_t** data, uint32_t* count) override;
    void AddFilter(int32_t filter) override;
    void RemoveFilter(int32_t filter) override;
    void GetActiveFilters(int32_t** filters, uint32_t* count) override;
    int32_t GetOutput13(const int16_t** data, uint32_t* count, int32_t* value) override;
    int32_t GetOutput14(const int16_t** data, uint32_t* count) override;
    int32_t ResetBackground() override;

    int32_t Handle() const { return m_handle; }
    int16_t PhaseDelay() const { return m_phaseDelay.load(); }
    // The parameters the last Configure handed to the library.
    dravo_params_t Parameters();

private:
    void Configure();
    // Whether the release comes after the last handler (from the dispatcher, or without one).
    bool HandlersDone();
    void* Buffer(int32_t which, int32_t* size);
    // Processes and fetches one map; null and 0 unless the element size is the expected one.
    void Map(int32_t processType, int16_t threshold, int16_t delay, int32_t outputType, int32_t elementSize,
             const void** data, uint32_t* count);

    std::mutex m_handOver;   // the two below and the locked flag; before m_library
    bool m_inHand = false;   // published, and not yet released by its dispatcher
    bool m_reconfigure = false;
    std::mutex m_library;   // every call on the handle
    int32_t m_handle = 0;
    std::atomic<int16_t> m_phaseDelay{0};
    std::atomic<int32_t> m_bufferIndex{0};
    dravo_params_t m_params{};
};

}  // namespace celdra
