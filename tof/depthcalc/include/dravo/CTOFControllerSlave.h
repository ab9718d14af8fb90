#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "dravo/CTOFMemory.h"
#include "dravo/PhaseKernels.h"
#include "dravo/TOFBlocks.h"
#include "dravo/TOFSamplers.h"
#include "dravo/VertexStages.h"

namespace Dravo {

// Two raw frames of equal size: the caller fills one while the other is processed.
struct RawBufferPair {
    AlignedArray<uint8_t> buffers[2];
    int32_t processing_index = 0;
    int32_t fill_index = 1;
    uint32_t size = 0;
};

// The object behind one depth-calculation handle: raw buffers, per-pixel arrays, the
// camera's sampler and kernels, and the outputs computed once per raw frame on request.
class DRAVO_API CTOFControllerSlave {
public:
    // Throws InvalidCaseException for a hardware id the library does not know.
    CTOFControllerSlave(int32_t handle, const dravo_params_t* params);
    ~CTOFControllerSlave();
    CTOFControllerSlave(const CTOFControllerSlave&) = delete;
    CTOFControllerSlave& operator=(const CTOFControllerSlave&) = delete;

    // 0 on success; -1 for a sample size outside +-1, 2, 4, 8 or a raw frame size beyond
    // 32 bits (nothing changed in either case), or when memory ran short (processing then
    // refuses until a later update succeeds). Status() tells these apart.
    // Throws InvalidCaseException, before changing anything, for an unknown hardware id.
    int32_t UpdateParameters(const dravo_params_t* params);

    // Outcome of the last parameter application: DRAVO_OK, DRAVO_ERROR_INVALID for parameters
    // that were refused, DRAVO_ERROR_INTERNAL when memory ran short.
    int32_t Status() const { return status_; }

    void SetConfidenceThreshold(int16_t value);
    void SetPhaseDelay(int16_t value);

    // Mode 0 and 1: phase and confidence; mode 2 also fixed-point vertices.
    // Returns -1 when the frame cannot be processed (missing memory, region or raw frame
    // not matching the camera's layout).
    int32_t StartProcessing(uint32_t mode, bool unused);

    int32_t GetConfidenceMap(const int16_t** data, uint32_t* count);
    int32_t GetPhaseMap(const int16_t** data, uint32_t* count);
    int32_t GetMovementMap(const uint8_t** data, uint32_t* count);
    int32_t GetVertices(const int16_t** data, uint32_t* count);
    int32_t GetVerticesFloatingPoint(const float** data, uint32_t* count);

    int32_t SwapBuffers();
    void CreateBuffer(uint32_t size);

    void AddFilter(dravo_filter_t filter);
    void RemoveFilter(dravo_filter_t filter);
    void SetFiltering(bool on);
    // Filtering on: a new calloc'd one-element array (release with free), count 1; else null, 0.
    // Returns false when that array could not be allocated.
    bool GetCurrentFilters(dravo_filter_t** filters, uint32_t* count) const;

    void BuildProcessList();
    void ProcessPixel(uint32_t pixel);

    // Views used by the samplers, the interface and tests.
    std::pair<void*, uint32_t> ProcessingBuffer();
    std::pair<void*, uint32_t> FillBuffer();
    const RawBufferPair& Buffers() const { return buffers_; }
    uint32_t Flags() const { return flags_; }
    int32_t Handle() const { return handle_; }
    int32_t SampleSize() const { return sample_size_; }
    bool HasIQStage() const { return iq_stage_; }
    bool FilteringEnabled() const { return filtering_; }
    std::size_t ConfidenceFilterCount() const { return confidence_filters_.size(); }
    const std::vector<ATOFBlock*>& ProcessList() const { return process_list_; }
    ATOFSampler& Sampler() { return *sampler_; }
    PhaseKernel Kernel() const { return phase_kernel_; }
    VertexStage FixedStage() const { return fixed_stage_; }
    VertexStage FloatStage() const { return float_stage_; }
    CTOFMemory& Memory() { return *memory_; }
    bool PhaseReady() const { return phase_ready_; }

private:
    void ClearReady();
    bool PhaseStep();
    bool VertexStep();
    bool FloatVertexStep();
    bool ReleaseAndBuildSlopeTable();

    std::unique_ptr<CTOFMemory> memory_;
    std::unique_ptr<ATOFSampler> sampler_;
    RawBufferPair buffers_;

    std::unique_ptr<ATB_IQ> iq_block_;
    std::unique_ptr<ATB_RAWCONF> rawconf_block_;
    std::unique_ptr<ATB_RAWPHASE> rawphase_block_;
    std::unique_ptr<ATB_VERT> vertex_block_;
    std::vector<std::unique_ptr<ATB_CONF>> confidence_filters_;
    std::vector<std::unique_ptr<ATB_PHASE>> phase_blocks_;
    std::vector<ATOFBlock*> process_list_;
    // Process-list positions: raw phase, vertex, end, beginning.
    std::size_t positions_[4] = {};
    int32_t stage_start_ = 0;
    int32_t stage_stop_ = 0;

    bool phase_ready_ = false;
    bool vertices_ready_ = false;
    int16_t confidence_threshold_ = -1;
    int16_t phase_delay_ = -1;
    bool filtering_ = false;
    int32_t handle_ = 0;
    int32_t sample_size_ = 0;
    bool float_vertices_ready_ = false;
    bool iq_stage_ = true;
    uint32_t flags_ = 0;
    bool arrays_ok_ = false;
    int32_t status_ = DRAVO_OK;

    PhaseKernel phase_kernel_ = nullptr;
    VertexStage fixed_stage_ = nullptr;
    VertexStage float_stage_ = nullptr;

    AlignedArray<int32_t> smooth_products_;
    AlignedArray<int16_t> smooth_weights_;
    uint32_t smooth_count_ = 0;
    AlignedArray<int16_t> slope_weight_table_;
    bool slope_table_ok_ = true;
};

}  // namespace Dravo
