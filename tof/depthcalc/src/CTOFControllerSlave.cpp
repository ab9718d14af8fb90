/*
 * Drives the depth computation for one handle: it owns a pair of raw buffers, picks the phase
 * kernel and vertex stages from the parameters, and hands out pointers into CTOFMemory as results.
 * Work is lazy: PhaseStep, VertexStep and FloatVertexStep each run the step before them and then
 * do nothing more while their ready flag holds. Swapping buffers, changing a threshold or delay,
 * or updating parameters clears these flags, so the next getter computes again from the current
 * processing buffer. Beside this path, process_list_ keeps an ordered chain of per-pixel blocks
 * that ProcessPixel runs in sections.
 */
#include "dravo/CTOFControllerSlave.h"

#include <cstdlib>

#include "dravo/DravoExceptions.h"
#include "dravo/SlopeSmoothing.h"

namespace Dravo {

namespace {

bool IsModel61(uint32_t id) { return id == 61 || id == 62 || id == 63; }

// The constructor and UpdateParameters throw InvalidCaseException for an id outside this set.
// ChooseKernel depends on that check, because it treats an id it does not name as one of the model
// 61 family.
bool KnownHardware(uint32_t id) {
    return id == 41 || id == 42 || id == 43 || id == 44 || IsModel61(id) || id == 71;
}

// The sign does not change the width, so 2 and -2 both give 2 bytes. The result -1 marks a size
// that UpdateParameters refuses.
int32_t SampleBytes(int32_t sample_size) {
    switch (sample_size) {
        case 1: case -1: return 1;
        case 2: case -2: return 2;
        case 4: case -4: return 4;
        case 8: case -8: return 8;
        default: return -1;
    }
}

// The order of the tests matters: the id decides first, then the firmware revision, and only
// revisions from 600 on look at the mark and saturation flags.
PhaseKernel ChooseKernel(const dravo_params_t& p) {
    const bool ambient = (p.flags & DRAVO_FLAG_AMBIENT_CORRECTION) != 0;
    const uint32_t id = p.hardware_id;
    if (id == 41) return ambient ? phase_planes14_flip_ambient : phase_planes14_flip;
    if (id == 42 || id == 43 || id == 44) return ambient ? phase_planes_ambient : phase_planes;
    if (id == 71) return ambient ? phase_window_ambient : phase_window;
    // model 61 family
    const uint32_t rev = p.firmware_revision;
    if (rev < 600) return ambient ? phase_window_ambient : phase_window;
    // This revision is settled before the general flags are read, so ambient correction, mark and
    // saturation flags have no influence on its kernel.
    if (rev == 8602) return (p.flags & DRAVO_FLAG_RELATIVE_THRESHOLD) ? phase_iq_relative : phase_iq_sat;
    const bool mark = (p.flags & DRAVO_FLAG_LSB_MARK) != 0;
    const bool sat = (p.flags & DRAVO_FLAG_SATURATION) != 0;
    if (mark && sat) return ambient ? phase_iq_mark_sat_ambient : phase_iq_mark_sat;
    if (mark) return ambient ? phase_iq_mark_ambient : phase_iq_mark;
    if (sat) return ambient ? phase_iq_sat_ambient : phase_iq_sat;
    return ambient ? phase_iq_ambient : phase_iq;
}

}  // namespace

// An unknown id throws before anything is allocated. Other failures do not throw from here but end
// up in status_, which the creator has to read before using the object.
CTOFControllerSlave::CTOFControllerSlave(int32_t handle, const dravo_params_t* params)
    : handle_(handle), sample_size_(params->sample_size) {
    const uint32_t id = params->hardware_id;
    if (!KnownHardware(id)) throw InvalidCaseException();
    memory_ = std::make_unique<CTOFMemory>();
    flags_ = params->flags;
    if (flags_ & DRAVO_FLAG_SLOPE_SMOOTHING) slope_table_ok_ = BuildSlopeWeightTable(slope_weight_table_);

    const uint32_t rev = params->firmware_revision;
    if (id == 41) {
        sampler_ = std::make_unique<CTOFSampler41>(*this, *memory_);
    } else if (id == 71) {
        sampler_ = std::make_unique<CTOFSampler71>(*this, *memory_);
    } else if (IsModel61(id)) {
        // Revisions 600 and 601 take the 61p6 sampler, later ones 61p7. Clearing iq_stage_ leaves
        // the CTB_IQ_NONE block out of the chain and lowers the factor in the raw frame size from
        // 4 to 2.
        if (rev < 600) {
            sampler_ = std::make_unique<CTOFSampler61>(*this, *memory_);
        } else if (rev <= 601) {
            sampler_ = std::make_unique<CTOFSampler61p6>(*this, *memory_);
            iq_stage_ = false;
        } else {
            sampler_ = std::make_unique<CTOFSampler61p7>(*this, *memory_);
            iq_stage_ = false;
        }
    } else {
        sampler_ = std::make_unique<CTOFSampler42>(*this, *memory_);
    }

    if (iq_stage_) iq_block_ = std::make_unique<CTB_IQ_NONE>(*memory_);
    rawconf_block_ = std::make_unique<CTB_RAWCONF_NONE>(*memory_);
    rawphase_block_ = std::make_unique<CTB_RAWPHASE_NONE>(*memory_);
    phase_blocks_.push_back(std::make_unique<CTB_PHASE_NONE>(*memory_));
    vertex_block_ = std::make_unique<CTB_VERT_NONE>(*memory_);
    // The chain and the sampler must exist before UpdateParameters runs, since that asks the
    // sampler for its minimum buffer size and resets each block in the list.
    BuildProcessList();
    UpdateParameters(params);
}

CTOFControllerSlave::~CTOFControllerSlave() = default;

void CTOFControllerSlave::ClearReady() {
    phase_ready_ = false;
    vertices_ready_ = false;
    float_vertices_ready_ = false;
}

// A refused size returns before buffers, arrays or kernel are touched, so only status_ changes.
// Past that point every part is updated even if an earlier one failed, and the failures are
// gathered in ok.
int32_t CTOFControllerSlave::UpdateParameters(const dravo_params_t* params) {
    const int32_t bytes = SampleBytes(params->sample_size);
    // Bytes for one raw frame: 2 samplings of 40000 samples at 2 bytes with the IQ stage on give 2
    // * 40000 * 2 * 4 = 640000. A negative byte width makes this product meaningless, which is why
    // the test below checks bytes first.
    const uint64_t wanted =
        uint64_t{params->sampling_count} * params->plane_size * static_cast<uint32_t>(bytes) * (iq_stage_ ? 4u : 2u);
    // A raw frame size that wraps around 32 bits would leave buffers smaller than the layout.
    if (bytes < 0 || wanted > UINT32_MAX) {
        status_ = DRAVO_ERROR_INVALID;
        return -1;
    }
    if (!KnownHardware(params->hardware_id)) throw InvalidCaseException();

    bool ok = true;
    uint32_t size = static_cast<uint32_t>(wanted);
    if (size < sampler_->GetMinimumBufferSize()) size = sampler_->GetMinimumBufferSize();
    // Buffers of the right size keep their contents and their roles. An earlier failed allocation
    // leaves them empty, so the same size is then tried again.
    if (size != buffers_.size || (size != 0 && (buffers_.buffers[0].empty() || buffers_.buffers[1].empty()))) {
        buffers_.buffers[0].Release();
        buffers_.buffers[1].Release();
        buffers_.processing_index = 0;
        buffers_.fill_index = 1;
        buffers_.size = size;
        // Zeroed: a frame processed before the caller wrote one gives the same result every time.
        if (!buffers_.buffers[0].Allocate(size) || !buffers_.buffers[1].Allocate(size)) {
            buffers_.buffers[0].Release();
            buffers_.buffers[1].Release();
            ok = false;
        }
    }
    ClearReady();
    arrays_ok_ = memory_->UpdateParameters(params);
    ok = ok && arrays_ok_;
    // Blocks are reset only after CTOFMemory has taken over the new region and offsets.
    for (ATOFBlock* block : process_list_) block->Reset();

    flags_ = params->flags;
    // The call stands left of && so that the table is rebuilt even when ok is already false.
    if (flags_ & DRAVO_FLAG_SLOPE_SMOOTHING) ok = ReleaseAndBuildSlopeTable() && ok;

    phase_kernel_ = ChooseKernel(*params);
    // Both vertex stages switch together, so fixed and float vertices come from matching variants.
    if (flags_ & (DRAVO_FLAG_LSB_MARK | DRAVO_FLAG_SATURATION)) {
        fixed_stage_ = vertices_fixed_marked;
        float_stage_ = vertices_float_marked;
    } else {
        fixed_stage_ = vertices_fixed;
        float_stage_ = vertices_float;
    }
    status_ = ok ? DRAVO_OK : DRAVO_ERROR_INTERNAL;
    return ok ? 0 : -1;
}

// Drops the work arrays along with the table. Setting smooth_count_ to 0 makes PhaseStep allocate
// them again, which matters when a region changes shape but not size: 100 x 50 and 50 x 100 have
// equal pixel counts, yet the work size also depends on the columns.
bool CTOFControllerSlave::ReleaseAndBuildSlopeTable() {
    smooth_products_.Release();
    smooth_weights_.Release();
    slope_weight_table_.Release();
    smooth_count_ = 0;
    slope_table_ok_ = BuildSlopeWeightTable(slope_weight_table_);
    return slope_table_ok_;
}

void CTOFControllerSlave::SetConfidenceThreshold(int16_t v) {
    // A negative value means "keep the current one", and -1 in the field means none was set yet.
    // With 80 in force, -5 becomes 80 and the next line returns with all results intact; with
    // nothing set it becomes 0.
    if (v < 0) v = confidence_threshold_ == -1 ? 0 : confidence_threshold_;
    if (v == confidence_threshold_) return;
    ClearReady();
    confidence_threshold_ = v;
    memory_->confidence_threshold = v;
}

// Follows the same rule for negative values as SetConfidenceThreshold. A real change invalidates
// vertices too, as they are computed after the phases.
void CTOFControllerSlave::SetPhaseDelay(int16_t v) {
    if (v < 0) v = phase_delay_ == -1 ? 0 : phase_delay_;
    if (v == phase_delay_) return;
    ClearReady();
    phase_delay_ = v;
    memory_->phase_delay = v;
}

// Runs the kernel and the optional smoothing on the processing buffer. Each early return leaves
// phase_ready_ false, so the next call starts again with the kernel.
bool CTOFControllerSlave::PhaseStep() {
    if (phase_ready_) return true;
    CTOFMemory& m = *memory_;
    const auto [raw, bytes] = ProcessingBuffer();
    // The kernels read and write only what the region and the raw frame hold.
    const RawLayout layout = LayoutOf(phase_kernel_);
    // The kernels do no bounds checks of their own, so this is where a missing buffer, a wrong
    // region or a short frame is stopped. Samples are 16 bits wide, hence bytes / 2.
    if (!arrays_ok_ || !m.HasArrays() || !raw || !RegionFits(layout, m) || bytes / 2 < RequiredSamples(layout, m))
        return false;
    phase_kernel_(m.confidence_threshold, m.phase_delay, static_cast<const int16_t*>(raw), m);
    if (flags_ & DRAVO_FLAG_SLOPE_SMOOTHING) {
        if (!slope_table_ok_) return false;
        // The work arrays are allocated on first use and kept from frame to frame while the pixel
        // count stays the same.
        if (smooth_count_ != m.pixel_count || smooth_products_.empty()) {
            const uint64_t entries = SlopeWorkEntries(m.columns, m.pixel_count);
            if (!smooth_products_.Allocate(entries) || !smooth_weights_.Allocate(entries)) {
                smooth_products_.Release();
                smooth_weights_.Release();
                smooth_count_ = 0;
                return false;
            }
            smooth_count_ = m.pixel_count;
        }
        // A pixel angle that gives no footprint leaves the phases unsmoothed.
        smooth_phase_by_slope(m, smooth_products_.data(), smooth_weights_.data(), smooth_count_,
                              slope_weight_table_.data());
    }
    phase_ready_ = true;
    return true;
}

bool CTOFControllerSlave::VertexStep() {
    if (!PhaseStep()) return false;
    if (!vertices_ready_) {
        fixed_stage_(memory_->confidence_threshold, *memory_);
        vertices_ready_ = true;
    }
    return true;
}

// The fixed-point stage runs first even when only the float vertices are asked for.
bool CTOFControllerSlave::FloatVertexStep() {
    if (!VertexStep()) return false;
    if (!float_vertices_ready_) {
        float_stage_(memory_->confidence_threshold, *memory_);
        float_vertices_ready_ = true;
    }
    return true;
}

// Modes 0 and 1 need the same work, because a kernel writes confidence and phase in one pass. Mode
// 2 adds the fixed-point vertices; float vertices wait until GetVerticesFloatingPoint asks for
// them.
int32_t CTOFControllerSlave::StartProcessing(uint32_t mode, bool) {
    if (!PhaseStep()) return -1;
    if (mode == 2 && !VertexStep()) return -1;
    return 0;
}

// Computes on demand, like the other getters. The pointer refers to an array owned by CTOFMemory,
// so later processing overwrites it and a reallocation ends its life. On failure the outputs are
// left unwritten.
int32_t CTOFControllerSlave::GetConfidenceMap(const int16_t** data, uint32_t* count) {
    if (!PhaseStep()) return -1;
    *data = memory_->confidence.data();
    *count = memory_->pixel_count;
    return 0;
}

int32_t CTOFControllerSlave::GetPhaseMap(const int16_t** data, uint32_t* count) {
    if (!PhaseStep()) return -1;
    *data = memory_->phase.data();
    *count = memory_->pixel_count;
    return 0;
}

int32_t CTOFControllerSlave::GetMovementMap(const uint8_t** data, uint32_t* count) {
    if (!PhaseStep()) return -1;
    *data = memory_->movement.data();
    *count = memory_->pixel_count;
    return 0;
}

// The count is in components, three to a pixel: 8000 pixels give 24000.
int32_t CTOFControllerSlave::GetVertices(const int16_t** data, uint32_t* count) {
    if (!VertexStep()) return -1;
    *data = memory_->vertices.data();
    *count = 3 * memory_->pixel_count;
    return 0;
}

int32_t CTOFControllerSlave::GetVerticesFloatingPoint(const float** data, uint32_t* count) {
    if (!FloatVertexStep()) return -1;
    *data = memory_->vertices_float.data();
    *count = 3 * memory_->pixel_count;
    return 0;
}

// Only the two indices trade places, no data is copied. A pointer obtained earlier from FillBuffer
// now refers to the frame that will be processed.
int32_t CTOFControllerSlave::SwapBuffers() {
    std::swap(buffers_.processing_index, buffers_.fill_index);
    ClearReady();
    return 0;
}

// Returns no result: after a failed allocation both buffers are empty, ProcessingBuffer gives null
// and PhaseStep fails.
void CTOFControllerSlave::CreateBuffer(uint32_t size) {
    if (size != buffers_.size || buffers_.buffers[0].empty()) {
        buffers_.buffers[0].Release();
        buffers_.buffers[1].Release();
        buffers_.size = size;
        buffers_.processing_index = 0;
        buffers_.fill_index = 1;
        if (!buffers_.buffers[0].Allocate(size) || !buffers_.buffers[1].Allocate(size)) {
            buffers_.buffers[0].Release();
            buffers_.buffers[1].Release();
        }
    }
    ClearReady();
}

std::pair<void*, uint32_t> CTOFControllerSlave::ProcessingBuffer() {
    AlignedArray<uint8_t>& b = buffers_.buffers[buffers_.processing_index];
    // buffers_.size keeps the requested size even when allocation failed, so an empty buffer has
    // to be reported as 0 bytes here.
    return {b.data(), b.empty() ? 0u : buffers_.size};
}

std::pair<void*, uint32_t> CTOFControllerSlave::FillBuffer() {
    AlignedArray<uint8_t>& b = buffers_.buffers[buffers_.fill_index];
    return {b.data(), b.empty() ? 0u : buffers_.size};
}

// Other filter values are ignored without an error, and adding the same filter twice has no
// further effect.
void CTOFControllerSlave::AddFilter(dravo_filter_t f) {
    if (f == DRAVO_FILTER_SMART_AVERAGING && !filtering_) SetFiltering(true);
}

void CTOFControllerSlave::RemoveFilter(dravo_filter_t f) {
    if (f == DRAVO_FILTER_SMART_AVERAGING && filtering_) SetFiltering(false);
}

void CTOFControllerSlave::SetFiltering(bool on) {
    if (on == filtering_) return;
    if (on) {
        auto block = std::make_unique<CTB_CONF_SMARTAVG>(*memory_);
        confidence_filters_.push_back(std::move(block));
    } else {
        // process_list_ still holds raw pointers to the destroyed blocks at this point.
        // BuildProcessList below must replace them before ProcessPixel runs again.
        confidence_filters_.clear();
    }
    filtering_ = on;
    BuildProcessList();
}

// The list comes from calloc and passes to the caller, who must release it with free. With no
// filter active the result is true, a null list and a count of 0.
bool CTOFControllerSlave::GetCurrentFilters(dravo_filter_t** filters, uint32_t* count) const {
    *filters = nullptr;
    *count = 0;
    if (!filtering_) return true;
    auto* list = static_cast<dravo_filter_t*>(std::calloc(1, sizeof(dravo_filter_t)));
    if (!list) return false;
    list[0] = DRAVO_FILTER_SMART_AVERAGING;
    *filters = list;
    *count = 1;
    return true;
}

// Rebuilds the chain from the blocks the object owns; the list itself owns nothing. positions_
// stores the ends of the confidence, phase and vertex sections, and entry 3 is the very start.
// With the IQ block, no filter and one phase block, the five entries give positions 2, 4, 5 and 0.
void CTOFControllerSlave::BuildProcessList() {
    process_list_.clear();
    if (iq_block_) process_list_.push_back(iq_block_.get());
    process_list_.push_back(rawconf_block_.get());
    for (auto& f : confidence_filters_) process_list_.push_back(f.get());
    positions_[0] = process_list_.size();
    process_list_.push_back(rawphase_block_.get());
    for (auto& b : phase_blocks_) process_list_.push_back(b.get());
    positions_[1] = process_list_.size();
    process_list_.push_back(vertex_block_.get());
    positions_[2] = process_list_.size();
    positions_[3] = 0;
    ClearReady();
}

// Runs the section between two stored positions. With positions 2, 4, 5, 0, start 3 and stop 0 run
// entries 0 and 1, while start 0 and stop 1 run entries 2 and 3.
void CTOFControllerSlave::ProcessPixel(uint32_t pixel) {
    const std::size_t from = positions_[stage_start_];
    const std::size_t to = positions_[stage_stop_];
    for (std::size_t i = from; i < to && i < process_list_.size(); ++i) process_list_[i]->Run(pixel);
}

}  // namespace Dravo
