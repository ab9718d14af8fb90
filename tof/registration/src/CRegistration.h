#pragma once

#include <cstddef>
#include <cstdint>

#include "AlignedBlock.h"
#include "RegistrationKernels.h"

namespace Quenby {

// The library's one state: the calibration, the image sizes, the tables that depend only
// on them, and the work planes of the per-frame queries. Callers serialise every call.
class CRegistration {
public:
    static CRegistration& Instance();

    int32_t Init(const float* record, int32_t colour_height, int32_t colour_width, int32_t depth_height,
                 int32_t depth_width, int32_t threshold, float range);
    void Exit();
    bool Initialised() const { return initialised_; }

    int32_t Get3DMapping(float* out) const;
    int32_t Get3DMappingFp(float* out) const;
    int32_t Get2DProjection(float* out, const float* points, int32_t count, int32_t camera);
    int32_t GetFullUvMapping(float* out, const float* points, const int16_t* raw);
    int32_t GetUvMapping(float* out, const float* points, const int16_t* raw, const float* positions, int32_t count);
    int32_t GetRgbData(uint8_t* out, const uint8_t* yuyv) const;
    int32_t GetMappedRgbData(uint8_t* out, const uint8_t* yuyv, const float* points, const int16_t* raw);
    int32_t GetMappedDepthData(float* out, const float* points, const uint16_t* confidences);

    int32_t DepthPixels() const { return depth_width_ * depth_height_; }
    int32_t ColourPixels() const { return colour_width_ * colour_height_; }

private:
    // Depth values of every depth pixel from point triples (Z) or raw codes, into depth_.
    void LoadDepth(const float* points, const int16_t* raw);
    // Pixel projection of every depth pixel into u_, v_.
    void ProjectAll(bool normalised);
    bool AllocateTables();
    void FreeTables();
    void BuildTables();

    bool initialised_ = false;
    int32_t colour_height_ = 0, colour_width_ = 0, depth_height_ = 0, depth_width_ = 0;
    float inv_colour_width_ = 0, inv_colour_height_ = 0;
    uint16_t threshold_ = 0;
    float range_ = 0;

    Lens colour_{}, depth_lens_{};
    Pose colour_pose_{};
    Pose identity_pose_{};
    bool models_ = false;

    // Per depth pixel, padded to a multiple of four.
    AlignedBlock rays_;         // x', y' pairs
    AlignedBlock rotated_;      // three planes of 1000 R (x', y', 1)
    AlignedBlock scale_;        // range 2^-15 / |(x', y', 1)|
    AlignedBlock colour_grid_;  // per colour pixel ((c - cx) / fx, (r - cy) / fy)
    AlignedBlock depth_;
    AlignedBlock points_;  // X, Y, Z planes
    AlignedBlock uv_;      // u, v planes
    AlignedBlock colour_planes_;  // Y, U, V in, B, G, R out: six planes
    AlignedBlock resampled_;      // depth on the colour image, with a two-pixel frame
    AlignedBlock distance_;       // 16.16 distances, same frame
};

}  // namespace Quenby
