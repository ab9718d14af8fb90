// The flat C interface over the one registration state. Each export checks that the
// library is initialised and that no pointer is null, then runs the query; an exception
// inside is answered with -1.

#include <initializer_list>

#include "CRegistration.h"
#include "platform/os/ExportGuard.h"
#include "quenby/quenby.h"

using Quenby::CRegistration;

namespace {

CRegistration& State() { return CRegistration::Instance(); }

// Pointers of different types convert to const void*, so one list holds both the inputs and the
// outputs of an export. Only null is tested; buffer sizes and counts are not looked at here.
bool Ready(std::initializer_list<const void*> pointers) {
    if (!State().Initialised()) return false;
    for (const void* p : pointers)
        if (!p) return false;
    return true;
}

// One value stands for an uninitialised state, a null pointer and an exception, so a caller cannot
// tell these apart by the result.
constexpr int32_t kFailed = -1;

// A query on the initialised state with every pointer set.
template <typename Query>
int32_t Run(std::initializer_list<const void*> pointers, Query&& query) noexcept {
    // Checked before the query runs, so the lambdas below can pass their pointers on without
    // testing them again.
    if (!Ready(pointers)) return kFailed;
    return os::GuardedExport(kFailed, [&] { return query(State()); });
}

}  // namespace

extern "C" {

// Does not go through Run, because Ready would refuse it until an Init has succeeded. The
// arguments reach Init as given.
int32_t quenby_init(const float* calibration, int32_t colour_height, int32_t colour_width, int32_t depth_height,
                    int32_t depth_width, int32_t confidence_threshold, float range) {
    return os::GuardedExport(kFailed, [&] {
        return State().Init(calibration, colour_height, colour_width, depth_height, depth_width, confidence_threshold,
                            range);
    });
}

// Also bypasses Run, so it answers 0 on an uninitialised state too, unless Exit throws.
int32_t quenby_exit(void) {
    return os::GuardedExport(kFailed, [] {
        State().Exit();
        return 0;
    });
}

int32_t quenby_get_3D_Mapping(float* rays_out) {
    return Run({rays_out}, [&](CRegistration& state) { return state.Get3DMapping(rays_out); });
}

int32_t quenby_get_3D_Mapping_fp(float* scaled_rays_out) {
    return Run({scaled_rays_out}, [&](CRegistration& state) { return state.Get3DMappingFp(scaled_rays_out); });
}

// Run covers the two pointers only; count and camera go to Get2DProjection as they come.
int32_t quenby_get_2D_Projection(float* pixels_out, const float* points, int32_t count, int32_t camera) {
    return Run({pixels_out, points},
               [&](CRegistration& state) { return state.Get2DProjection(pixels_out, points, count, camera); });
}

// The null last argument selects the depth source: this form passes points and no raw codes, the
// _fp form the reverse. Exactly one of the two must be set.
int32_t quenby_get_full_uv_mapping(float* uv_out, const float* points) {
    return Run({uv_out, points}, [&](CRegistration& state) { return state.GetFullUvMapping(uv_out, points, nullptr); });
}

int32_t quenby_get_full_uv_mapping_fp(float* uv_out, const int16_t* raw_depth) {
    return Run({uv_out, raw_depth},
               [&](CRegistration& state) { return state.GetFullUvMapping(uv_out, nullptr, raw_depth); });
}

// Null positions are refused even when count is 0, since Ready does not know the count.
int32_t quenby_get_uv_mapping(float* uv_out, const float* points, const float* positions, int32_t count) {
    return Run({uv_out, points, positions},
               [&](CRegistration& state) { return state.GetUvMapping(uv_out, points, nullptr, positions, count); });
}

int32_t quenby_get_uv_mapping_fp(float* uv_out, const int16_t* raw_depth, const float* positions, int32_t count) {
    return Run({uv_out, raw_depth, positions},
               [&](CRegistration& state) { return state.GetUvMapping(uv_out, nullptr, raw_depth, positions, count); });
}

int32_t quenby_get_rgb_data(uint8_t* bgr_out, const uint8_t* yuyv) {
    return Run({bgr_out, yuyv}, [&](CRegistration& state) { return state.GetRgbData(bgr_out, yuyv); });
}

// Same choice of source as for the uv mappings: points here, with null in the raw slot.
int32_t quenby_get_mapped_rgb_data(uint8_t* bgr_out, const uint8_t* yuyv, const float* points) {
    return Run({bgr_out, yuyv, points},
               [&](CRegistration& state) { return state.GetMappedRgbData(bgr_out, yuyv, points, nullptr); });
}

int32_t quenby_get_mapped_rgb_data_fp(uint8_t* bgr_out, const uint8_t* yuyv, const int16_t* raw_depth) {
    return Run({bgr_out, yuyv, raw_depth},
               [&](CRegistration& state) { return state.GetMappedRgbData(bgr_out, yuyv, nullptr, raw_depth); });
}

// Takes point triples only, with no _fp twin, and confidences are required rather than optional.
int32_t quenby_get_mapped_depth_data(float* points_out, const float* points, const uint16_t* confidences) {
    return Run({points_out, points, confidences},
               [&](CRegistration& state) { return state.GetMappedDepthData(points_out, points, confidences); });
}

}  // extern "C"
