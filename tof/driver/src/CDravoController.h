#pragma once
// The host-side controller: the frame buffers and all processing belong to one handle of the
// depth-calculation library, configured from the camera. The library takes no lock and its
// handle table and error code are shared by every handle, so every call into it, from any
// camera's controller, goes through one process-wide lock: capture threads fill and swap,
// handlers process and fetch, parameter changes arrive from callers' threads.
#include <mutex>
#include <optional>
#include <vector>

#include "CBufferController.h"
#include "dravo/dravo.h"

namespace celdra {

class CDravoController : public CProcessingController {
public:
    // CriticalComponentInitializationException when the library gives no handle.
    explicit CDravoController(CTOFCamera& camera);
    ~CDravoController() override;

    // While handlers hold a frame the library keeps its arrays and the phase delay: a change
    // that would reallocate or recompute them waits until the dispatcher releases the frame
    // after its last handler. The delay is read at once, so its errors reach the caller.
    void OnChanged() override;
    int32_t GetBufferIndex() override { return m_bufferIndex.load(); }
    void* GetReadBuffer(int32_t* size) override { return Buffer(1, size); }
    void* GetWriteBuffer(int32_t* size) override { return Buffer(0, size); }
    bool AcceptFrame(CLockedBuffer& frame) override;

    void GetVerticesFixedPoint(const int16_t** data, uint32_t* count, int16_t threshold) override;
    void GetVertices(const float** data, uint32_t* count, int16_t threshold) override;
    void GetPhaseMap(const int16_t** data, uint32_t* count, int16_t threshold) override;
    void GetConfidenceMap(const int16_t** data, uint32_t* count) override;
    void CopyConfidenceMap(std::vector<int16_t>* out) override;
    void GetMovementMap(const uint8_t** data, uint32_t* count) override;
    // While handlers hold a frame a filter change waits for the release: it would make the
    // library compute the maps in hand again, in place.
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

protected:
    bool Swap() override;
    void Configure() override;
    void HandEnded() override { ApplyWaitingFilter(); }

private:
    void* Buffer(int32_t which, int32_t* size);
    // Processes and fetches one map; null and 0 unless the element size is the expected one.
    void Map(int32_t processType, int16_t threshold, int16_t delay, int32_t outputType, int32_t elementSize,
             const void** data, uint32_t* count);

    void SetSmartAveraging(bool on);
    // Applies what waited for the frame's release; under the hand-over lock, before the
    // library lock.
    void ApplyWaitingFilter();

    std::optional<bool> m_waitingFilter;   // smart averaging on or off after the release
    int16_t m_waitingDelay = 0;            // the camera's, applied by Configure; hand-over lock
    int32_t m_handle = 0;
    std::atomic<int16_t> m_phaseDelay{0};  // read by the handlers' map calls
    std::atomic<int32_t> m_bufferIndex{0};
    dravo_params_t m_params{};
};

}  // namespace celdra
