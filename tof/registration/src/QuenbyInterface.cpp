// The flat C interface over the one registration state. Each export checks that the
// library is initialised and that no pointer is null, then runs the query; nothing throws.

#include <initializer_list>

#include "CRegistration.h"
#include "quenby/quenby.h"

using Quenby::CRegistration;

namespace {

CRegistration& State() { return CRegistration::Instance(); }

bool Ready(std::initializer_list<const void*> pointers) {
    if (!State().Initialised()) return false;
    for (const void* p : pointers)
        if (!p) return false;
    return true;
}

}  // namespace

extern "C" {

int32_t quenby_init(const float* calibration, int32_t colour_height, int32_t colour_width, int32_t depth_height,
                    int32_t depth_width, int32_t confidence_threshold, float range) {
    return State().Init(calibration, colour_height, colour_width, depth_height, depth_width, confidence_threshold,
                        range);
}

int32_t quenby_exit(void) {
    State().Exit();
    return 0;
}

int32_t quenby_get_3D_Mapping(float* rays_out) {
    if (!Ready({rays_out})) return -1;
    return State().Get3DMapping(rays_out);
}

int32_t quenby_get_3D_Mapping_fp(float* scaled_rays_out) {
    if (!Ready({scaled_rays_out})) return -1;
    return State().Get3DMappingFp(scaled_rays_out);
}

int32_t quenby_get_2D_Projection(float* pixels_out, const float* points, int32_t count, int32_t camera) {
    if (!Ready({pixels_out, points})) return -1;
    return State().Get2DProjection(pixels_out, points, count, camera);
}

int32_t quenby_get_full_uv_mapping(float* uv_out, const float* points) {
    if (!Ready({uv_out, points})) return -1;
    return State().GetFullUvMapping(uv_out, points, nullptr);
}

int32_t quenby_get_full_uv_mapping_fp(float* uv_out, const int16_t* raw_depth) {
    if (!Ready({uv_out, raw_depth})) return -1;
    return State().GetFullUvMapping(uv_out, nullptr, raw_depth);
}

int32_t quenby_get_uv_mapping(float* uv_out, const float* points, const float* positions, int32_t count) {
    if (!Ready({uv_out, points, positions})) return -1;
    return State().GetUvMapping(uv_out, points, nullptr, positions, count);
}

int32_t quenby_get_uv_mapping_fp(float* uv_out, const int16_t* raw_depth, const float* positions, int32_t count) {
    if (!Ready({uv_out, raw_depth, positions})) return -1;
    return State().GetUvMapping(uv_out, nullptr, raw_depth, positions, count);
}

int32_t quenby_get_rgb_data(uint8_t* bgr_out, const uint8_t* yuyv) {
    if (!Ready({bgr_out, yuyv})) return -1;
    return State().GetRgbData(bgr_out, yuyv);
}

int32_t quenby_get_mapped_rgb_data(uint8_t* bgr_out, const uint8_t* yuyv, const float* points) {
    if (!Ready({bgr_out, yuyv, points})) return -1;
    return State().GetMappedRgbData(bgr_out, yuyv, points, nullptr);
}

int32_t quenby_get_mapped_rgb_data_fp(uint8_t* bgr_out, const uint8_t* yuyv, const int16_t* raw_depth) {
    if (!Ready({bgr_out, yuyv, raw_depth})) return -1;
    return State().GetMappedRgbData(bgr_out, yuyv, nullptr, raw_depth);
}

int32_t quenby_get_mapped_depth_data(float* points_out, const float* points, const uint16_t* confidences) {
    if (!Ready({points_out, points, confidences})) return -1;
    return State().GetMappedDepthData(points_out, points, confidences);
}

}  // extern "C"
