/*
 * Maps a depth image to its colour camera and back. Init checks and stores the calibration, sizes
 * the buffers and precomputes per-pixel rays; the queries rely on that having succeeded. A typical
 * query loads depth into a scratch plane, projects it into uv_ and then packs or samples the
 * result. The scratch planes are members shared by the queries, so calls must not overlap. Planes
 * handed to the kernels are padded to a multiple of four elements, which is why the second plane
 * starts at np and not at the pixel count.
 */
#include "CRegistration.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace Quenby {

namespace {

// Sizes beyond these are refused so every count and offset fits comfortably in 32 bits.
constexpr int32_t kMaxSide = 16384;
// Needed besides the side limit, since 16384 x 16384 would pass that with 2^28 pixels. At 2^26
// pixels even the seven colour planes stay below 2^31 elements.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

// Rounds up to a multiple of 4: 5 becomes 8 and 8 stays 8.
std::size_t Padded(int32_t n) { return (static_cast<std::size_t>(n) + 3) & ~std::size_t{3}; }

// Picks fx, cx, fy and cy from a row-major 3 x 3 matrix; the other five entries are ignored.
Lens LensFrom(const float* matrix, const float* distortion) {
    return Lens{matrix[0], matrix[2], matrix[4], matrix[5], distortion[0], distortion[1], distortion[2], distortion[3],
                distortion[4]};
}

// The three lowest codes become fixed negative values that bypass the scale, so they stay
// recognisable whatever the range or pixel. Other values, negative ones included, are multiplied
// by the pixel's scale.
float DepthFromRaw(int16_t raw, float scale) {
    switch (raw) {
        case -32768: return -1.0f;
        case -32767: return -2.0f;
        case -32766: return -3.0f;
        default: return static_cast<float>(raw) * scale;
    }
}

uint8_t Clamp8(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace

// Constructed on the first call and kept until the process ends; it is the one state behind the C
// interface.
CRegistration& CRegistration::Instance() {
    static CRegistration state;
    return state;
}

// The argument and matrix checks come before any member is written, so a refused record leaves an
// earlier calibration working. A failed allocation, by contrast, ends in Exit and loses it.
int32_t CRegistration::Init(const float* record, int32_t hc, int32_t wc, int32_t hd, int32_t wd, int32_t threshold,
                            float range) {
    if (!record || hc <= 0 || wc <= 0 || hd <= 0 || wd <= 0) return -1;
    // The colour kernels work on whole YUYV pairs.
    if (wc % 2 != 0) return -1;
    if (hc > kMaxSide || wc > kMaxSide || hd > kMaxSide || wd > kMaxSide) return -1;
    if (int64_t{hc} * wc > kMaxPixels || int64_t{hd} * wd > kMaxPixels) return -1;
    const float* cm = record;
    // LensFrom would silently drop skew or an unusual last row, so a colour matrix containing
    // either is refused here.
    if (cm[1] != 0.0f || cm[3] != 0.0f || cm[6] != 0.0f || cm[7] != 0.0f || cm[8] != 1.0f) {
        std::puts("ERROR: The camera is not calibrated for image registration");
        std::fflush(stdout);
        return -1;
    }
    const float* dm = record + 14;
    // BuildTables divides by these four focal lengths; a zero would fill the ray tables with
    // infinities or NaNs.
    if (cm[0] == 0.0f || cm[4] == 0.0f || dm[0] == 0.0f || dm[4] == 0.0f) return -1;

    colour_ = LensFrom(cm, record + 9);
    depth_lens_ = LensFrom(dm, record + 23);
    std::memcpy(colour_pose_.R, record + 28, sizeof(colour_pose_.R));
    std::memcpy(colour_pose_.T, record + 37, sizeof(colour_pose_.T));
    identity_pose_ = Pose{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};
    models_ = true;

    // Buffers are kept when the sizes are unchanged, so a new calibration for the same cameras
    // costs no allocation. The sizes must be set before AllocateTables, which computes its lengths
    // from them.
    if (hc != colour_height_ || wc != colour_width_ || hd != depth_height_ || wd != depth_width_ || !depth_.As<float>()) {
        FreeTables();
        colour_height_ = hc;
        colour_width_ = wc;
        depth_height_ = hd;
        depth_width_ = wd;
        if (!AllocateTables()) {
            Exit();
            return -1;
        }
    }
    threshold_ = static_cast<uint16_t>(threshold);
    range_ = range;
    inv_colour_width_ = 1.0f / static_cast<float>(wc);
    inv_colour_height_ = 1.0f / static_cast<float>(hc);
    // Runs on every successful Init, even with reused buffers, because the tables depend on
    // lenses, pose and range_. Those members must be set before this call.
    BuildTables();
    initialised_ = true;
    return 0;
}

// Zeroing the sizes makes the next Init see a change and allocate again. It also cleans up after a
// partial allocation, and repeating it has no further effect.
void CRegistration::Exit() {
    FreeTables();
    models_ = false;
    colour_height_ = colour_width_ = depth_height_ = depth_width_ = 0;
    initialised_ = false;
}

// Stops at the first failure and leaves the blocks obtained so far for the caller to free. Depth
// planes use the padded count np; colour_grid_ is read pixel by pixel and needs no padding. The
// two framed maps add two pixels on each side, so a 640 x 480 image takes 644 * 484 elements plus
// the slack.
bool CRegistration::AllocateTables() {
    const std::size_t np = Padded(DepthPixels());
    const std::size_t nc = static_cast<std::size_t>(ColourPixels());
    const std::size_t framed = static_cast<std::size_t>(colour_width_ + 4) * (colour_height_ + 4) + kFillSlack;
    const std::size_t f = sizeof(float);
    return rays_.Allocate(2 * np * f) && rotated_.Allocate(3 * np * f) && scale_.Allocate(np * f) &&
           colour_grid_.Allocate(2 * nc * f) && depth_.Allocate(np * f) && points_.Allocate(3 * np * f) &&
           uv_.Allocate(2 * np * f) && colour_planes_.Allocate(7 * np * f) && resampled_.Allocate(framed * f) &&
           distance_.Allocate(framed * sizeof(int32_t));
}

void CRegistration::FreeTables() {
    for (AlignedBlock* b : {&rays_, &rotated_, &scale_, &colour_grid_, &depth_, &points_, &uv_, &colour_planes_,
                            &resampled_, &distance_})
        b->Free();
}

// Rays are stored interleaved, as Get3DMapping returns them, but rotated rays as three planes, as
// the projection kernel takes them. Padding entries past the last pixel keep the zeros from
// Allocate.
void CRegistration::BuildTables() {
    const std::size_t np = Padded(DepthPixels());
    float* rays = rays_.As<float>();
    float* rx = rotated_.As<float>();
    float* ry = rx + np;
    float* rz = ry + np;
    float* scale = scale_.As<float>();
    const Lens& d = depth_lens_;
    const float* R = colour_pose_.R;
    for (int32_t r = 0; r < depth_height_; ++r) {
        for (int32_t c = 0; c < depth_width_; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * depth_width_ + c;
            const float x0 = (static_cast<float>(c) - d.cx) / d.fx;
            const float y0 = (static_cast<float>(r) - d.cy) / d.fy;
            float x = x0, y = y0;
            // Undistort by fixed-point iteration of the lens model.
            for (int k = 0; k < 20; ++k) {
                // The lens model gives distorted from undistorted coordinates, so the inverse is
                // approached by evaluating it at the current estimate and solving for x and y,
                // with x0 and y0 held fixed. With k1 = -0.1 alone, x0 = 0.5 and y0 = 0, the
                // estimates run 0.5128, 0.5135 and settle near 0.51354.
                const float r2 = x * x + y * y;
                const float f = 1.0f / (1.0f + d.k1 * r2 + d.k2 * r2 * r2 + d.k3 * r2 * r2 * r2);
                const float dx = 2.0f * d.p1 * x * y + d.p2 * (r2 + 2.0f * x * x);
                const float dy = d.p1 * (r2 + 2.0f * y * y) + 2.0f * d.p2 * x * y;
                x = (x0 - dx) * f;
                y = (y0 - dy) * f;
            }
            rays[2 * i] = x;
            rays[2 * i + 1] = y;
            // The factor 1000 brings depth times ray into thousandths of the depth unit, the unit
            // of the pose's translation.
            rx[i] = 1000.0f * (R[0] * x + R[1] * y + R[2]);
            ry[i] = 1000.0f * (R[3] * x + R[4] * y + R[5]);
            rz[i] = 1000.0f * (R[6] * x + R[7] * y + R[8]);
            // The constant is 1/32768, so full scale equals range_. Dividing by the ray length
            // turns distance along the ray into Z: with range 7.5 and ray (0.75, 0), raw 16384 is
            // 3.75 along the ray and 3.0 in Z.
            scale[i] = range_ * 0.000030517578125f / std::sqrt(x * x + y * y + 1.0f);
        }
    }
    float* grid = colour_grid_.As<float>();
    for (int32_t r = 0; r < colour_height_; ++r)
        for (int32_t c = 0; c < colour_width_; ++c) {
            const std::size_t j = static_cast<std::size_t>(r) * colour_width_ + c;
            grid[2 * j] = (static_cast<float>(c) - colour_.cx) / colour_.fx;
            grid[2 * j + 1] = (static_cast<float>(r) - colour_.cy) / colour_.fy;
        }
}

// Takes Z from points when given and otherwise converts raw, so one of the two must be non-null.
// The padding is zeroed so the kernel doesn't read values left from an earlier use.
void CRegistration::LoadDepth(const float* points, const int16_t* raw) {
    const std::size_t n = static_cast<std::size_t>(DepthPixels());
    float* depth = depth_.As<float>();
    const float* scale = scale_.As<float>();
    for (std::size_t i = 0; i < n; ++i) depth[i] = points ? points[3 * i + 2] : DepthFromRaw(raw[i], scale[i]);
    for (std::size_t i = n; i < Padded(DepthPixels()); ++i) depth[i] = 0.0f;
}

// Needs LoadDepth first. It leaves u in the first np floats of uv_ and v in the next np, as
// fractions of the colour image or in pixels; callers test u against kSentinel for a missing
// position.
void CRegistration::ProjectAll(bool normalised) {
    const std::size_t np = Padded(DepthPixels());
    const float* rx = rotated_.As<float>();
    const Frame frame = normalised ? Frame{inv_colour_width_, inv_colour_height_, 1.0f, 1.0f}
                                   : Frame{1.0f, 1.0f, static_cast<float>(colour_width_),
                                           static_cast<float>(colour_height_)};
    float* u = uv_.As<float>();
    ProjectDepthPixels(depth_.As<float>(), rx, rx + np, rx + 2 * np, np, colour_pose_.T, colour_, frame, u, u + np);
}

int32_t CRegistration::Get3DMapping(float* out) const {
    std::memcpy(out, rays_.As<float>(), 2 * static_cast<std::size_t>(DepthPixels()) * sizeof(float));
    return 0;
}

int32_t CRegistration::Get3DMappingFp(float* out) const {
    const float* rays = rays_.As<float>();
    const float* scale = scale_.As<float>();
    for (int32_t i = 0; i < DepthPixels(); ++i) {
        out[3 * i] = rays[2 * i] * scale[i];
        out[3 * i + 1] = rays[2 * i + 1] * scale[i];
        out[3 * i + 2] = scale[i];
    }
    return 0;
}

// The scratch planes hold one image's worth of points, which caps count. A count of 0 is an error
// here, whereas GetUvMapping accepts it.
int32_t CRegistration::Get2DProjection(float* out, const float* points, int32_t count, int32_t camera) {
    if (count <= 0 || count > DepthPixels()) return -1;
    const std::size_t np = Padded(DepthPixels());
    const std::size_t padded = Padded(count);
    float* X = points_.As<float>();
    float* Y = X + np;
    float* Z = Y + np;
    for (int32_t i = 0; i < count; ++i) {
        X[i] = points[3 * i];
        Y[i] = points[3 * i + 1];
        Z[i] = points[3 * i + 2];
    }
    // Fills the last group of four with points at Z = 1, which keeps the perspective division
    // there away from zero.
    for (std::size_t i = count; i < padded; ++i) X[i] = Y[i] = 0.0f, Z[i] = 1.0f;
    float* u = uv_.As<float>();
    float* v = u + np;
    if (camera != 0)
        ProjectPoints(X, Y, Z, padded, &colour_pose_, colour_,
                      Frame{1, 1, static_cast<float>(colour_width_), static_cast<float>(colour_height_)}, u, v);
    else
        ProjectPoints(X, Y, Z, padded, nullptr, depth_lens_,
                      Frame{1, 1, static_cast<float>(depth_width_), static_cast<float>(depth_height_)}, u, v);
    for (int32_t i = 0; i < count; ++i) {
        out[2 * i] = u[i];
        out[2 * i + 1] = v[i];
    }
    return 0;
}

int32_t CRegistration::GetFullUvMapping(float* out, const float* points, const int16_t* raw) {
    LoadDepth(points, raw);
    ProjectAll(true);
    const std::size_t np = Padded(DepthPixels());
    const float* u = uv_.As<float>();
    for (int32_t i = 0; i < DepthPixels(); ++i) {
        out[2 * i] = u[i];
        out[2 * i + 1] = u[np + i];
    }
    return 0;
}

// Works out a full depth plane first, then looks up the listed positions in it. Positions are
// independent, so duplicates and any order are fine.
int32_t CRegistration::GetUvMapping(float* out, const float* points, const int16_t* raw, const float* positions,
                                    int32_t count) {
    if (count < 0 || count > DepthPixels()) return -1;
    if (count == 0) return 0;
    LoadDepth(points, raw);
    const std::size_t np = Padded(DepthPixels());
    const std::size_t padded = Padded(count);
    const float* depth = depth_.As<float>();
    const float* rays = rays_.As<float>();
    float* X = points_.As<float>();
    float* Y = X + np;
    float* Z = Y + np;
    for (int32_t k = 0; k < count; ++k) {
        const float pu = positions[2 * k], pv = positions[2 * k + 1];
        // The test comes before the casts because converting an out-of-range float to an integer
        // is undefined; a NaN fails it too. Accepted positions truncate to their pixel: (3.7, 2.2)
        // at width 160 reads element 2 * 160 + 3 = 323.
        if (pv >= 0.0f && pv < static_cast<float>(depth_height_) && pu >= 0.0f &&
            pu < static_cast<float>(depth_width_)) {
            const std::size_t i = static_cast<std::size_t>(pv) * depth_width_ + static_cast<std::size_t>(pu);
            Z[k] = 1000.0f * depth[i];
            X[k] = Z[k] * rays[2 * i];
            Y[k] = Z[k] * rays[2 * i + 1];
        } else {
            // A position outside the image still occupies its slot, so result k keeps belonging to
            // position k.
            X[k] = Y[k] = Z[k] = kSentinel;
        }
    }
    for (std::size_t k = count; k < padded; ++k) X[k] = Y[k] = Z[k] = kSentinel;
    float* u = uv_.As<float>();
    ProjectPoints(X, Y, Z, padded, &colour_pose_, colour_, Frame{inv_colour_width_, inv_colour_height_, 1.0f, 1.0f}, u,
                  u + np);
    for (int32_t k = 0; k < count; ++k) {
        out[2 * k] = u[k];
        out[2 * k + 1] = u[np + k];
    }
    return 0;
}

// Four bytes Y0 U Y1 V yield two pixels sharing U and V. Init's demand for an even width keeps
// such a pair within one row.
int32_t CRegistration::GetRgbData(uint8_t* out, const uint8_t* yuyv) const {
    const std::size_t pairs = static_cast<std::size_t>(ColourPixels()) / 2;
    for (std::size_t j = 0; j < pairs; ++j) {
        const uint8_t* in = yuyv + 4 * j;
        const int32_t U = in[1] - 128, V = in[3] - 128;
        for (int k = 0; k < 2; ++k) {
            // Arithmetic has 8 fractional bits. 4640 is 298 * 16 - 128: it removes the luma offset
            // of 16 and adds half a unit for rounding. With Y, U and V at 128, D is 33504 and the
            // three channels come out as 130.
            const int32_t D = 298 * in[2 * k] - 4640;
            uint8_t* px = out + 6 * j + 3 * k;
            px[0] = Clamp8((D + 516 * U) >> 8);
            px[1] = Clamp8((D - 100 * U - 208 * V) >> 8);
            px[2] = Clamp8((D + 409 * V) >> 8);
        }
    }
    return 0;
}

// Gathers Y, U and V for the depth pixels into planes first, so the conversion can run as one
// kernel call over the batch.
int32_t CRegistration::GetMappedRgbData(uint8_t* out, const uint8_t* yuyv, const float* points, const int16_t* raw) {
    LoadDepth(points, raw);
    ProjectAll(false);
    const std::size_t np = Padded(DepthPixels());
    const float* u = uv_.As<float>();
    const float* v = u + np;
    float* Y = colour_planes_.As<float>();
    float* U = Y + np;
    float* V = U + np;
    float* B = V + np;
    float* G = B + np;
    float* R = G + np;
    float* has = R + np;
    for (std::size_t i = 0; i < np; ++i) {
        Y[i] = U[i] = V[i] = 0.0f;
        has[i] = 0.0f;
        // Must precede the casts below, since kSentinel doesn't fit an int32_t.
        if (u[i] == kSentinel) continue;
        // Adding 0.5 rounds to the nearest pixel. The upper bounds still need checking afterwards:
        // 639.7 would become column 640 in a 640-wide image.
        const int32_t e = static_cast<int32_t>(u[i] + 0.5f), g = static_cast<int32_t>(v[i] + 0.5f);
        if (e < 0 || g < 0 || e >= colour_width_ || g >= colour_height_) continue;
        // The width is even, so h and e have the same parity and testing e finds the place within
        // the pair. Pixels 4 and 5 of the first row both read U from byte 9 and V from byte 11.
        const std::size_t h = static_cast<std::size_t>(e) + static_cast<std::size_t>(colour_width_) * g;
        Y[i] = yuyv[2 * h];
        // The even pixel of a pair carries U after it, the odd one before it.
        U[i] = (e % 2 == 0) ? yuyv[2 * h + 1] : yuyv[2 * h - 1];
        V[i] = (e % 2 == 0) ? yuyv[2 * h + 3] : yuyv[2 * h + 1];
        has[i] = 1.0f;
    }
    ConvertColour(Y, U, V, np, B, G, R);
    for (int32_t i = 0; i < DepthPixels(); ++i) {
        // Zero Y, U and V isn't black: by the formula in GetRgbData it gives a green of 135. The
        // has plane is what makes missed pixels black.
        const bool lit = has[i] != 0.0f;
        out[3 * i] = lit ? static_cast<uint8_t>(B[i]) : 0;
        out[3 * i + 1] = lit ? static_cast<uint8_t>(G[i]) : 0;
        out[3 * i + 2] = lit ? static_cast<uint8_t>(R[i]) : 0;
    }
    return 0;
}

// Scatters depth pixels onto the colour grid, closes the gaps with FillHoles and turns the result
// into points. It is the one query here that uses confidences.
int32_t CRegistration::GetMappedDepthData(float* out, const float* points, const uint16_t* confidences) {
    LoadDepth(points, nullptr);
    ProjectAll(false);
    const std::size_t np = Padded(DepthPixels());
    const float* u = uv_.As<float>();
    const float* v = u + np;
    const int32_t W = colour_width_, H = colour_height_;
    const std::ptrdiff_t S = W + 4;
    float* D = resampled_.As<float>();
    int32_t* M = distance_.As<int32_t>();
    const std::size_t framed = static_cast<std::size_t>(S) * (H + 4) + kFillSlack;
    // FillHoles works in place on both maps, so they are reset on each call, frame and slack
    // included.
    for (std::size_t k = 0; k < framed; ++k) {
        D[k] = -1.0f;
        M[k] = kFillInfinite;
    }
    // Skips the two-pixel frame: at width 640, S is 644 and pixel (0, 0) lies at element 1290.
    auto at = [S](int32_t r, int32_t c) { return (r + 2) * S + (c + 2); };

    for (int32_t i = 0; i < DepthPixels(); ++i) {
        if (u[i] == kSentinel) continue;
        const int32_t e = static_cast<int32_t>(u[i] + 0.5f), g = static_cast<int32_t>(v[i] + 0.5f);
        if (e < 0 || g < 0 || e >= W || g >= H) continue;
        // A later depth pixel overwrites an earlier one.
        D[at(g, e)] = confidences[i] < threshold_ ? kSentinel : points[3 * i + 2];
    }
    // Clears the outermost pixels of the image itself. This has to follow the scatter loop, which
    // may have written depths there, and precede the fill.
    for (int32_t c = 0; c < W; ++c) D[at(0, c)] = D[at(H - 1, c)] = -1.0f;
    for (int32_t r = 0; r < H; ++r) D[at(r, 0)] = D[at(r, W - 1)] = -1.0f;

    FillHoles(D, M, W, H);

    const float* grid = colour_grid_.As<float>();
    for (int32_t r = 0; r < H; ++r)
        for (int32_t c = 0; c < W; ++c) {
            const std::size_t j = static_cast<std::size_t>(r) * W + c;
            const float d = D[at(r, c)];
            // Scales the pixel's ray by its depth and flips Y to point upwards: with cy 243 and fy
            // 515, row 100 at depth 2 gives Y of about +0.555.
            out[3 * j] = grid[2 * j] * d;
            out[3 * j + 1] = -grid[2 * j + 1] * d;
            out[3 * j + 2] = d;
        }
    return 0;
}

}  // namespace Quenby
