/*
 * Turns one scene state into images and points with a software depth buffer. A render first fills
 * the per-pixel buffers with the room, then draws spheres that replace a pixel only where they are
 * nearer, and last converts the buffers into the output frame. The buffers are members shared by
 * these passes, so the order matters and one renderer cannot run two renders at once. Projection
 * and the final back-projection use the same camera model and must stay exact inverses.
 */
#include "SceneRenderer.h"

#include <algorithm>
#include <cmath>

namespace depthengine {

namespace {

constexpr float kWallZ = 4.5f;
// Indexed by user slot, not by scene object id. The paint buffer keeps pointers into these colour
// tables, so they need static lifetime.
constexpr uint8_t kShirts[kMaxUsers][3] = {{40, 90, 200}, {220, 120, 30}, {60, 170, 80}, {170, 60, 160}};
constexpr uint8_t kWall[3] = {170, 165, 155};
constexpr uint8_t kFloor[3] = {120, 100, 80};

}  // namespace

// Focal length in pixels: half the width over the tangent of half the angle. The defaults give 160
// / 0.554, about 289.
float CameraModel::fx() const {
    return static_cast<float>(width) * 0.5f / std::tan(hfov * 0.5f);
}

float CameraModel::fy() const {
    return static_cast<float>(height) * 0.5f / std::tan(vfov * 0.5f);
}

void RenderedFrame::release() {
    for (MV::Image* image : {&depth, &labels, &confidence, &color}) {
        *image = MV::Image();
    }
    // Swapping with a temporary gives up the capacity, which clear() would keep.
    std::vector<MV::Vertex>().swap(points);
}

SceneRenderer::SceneRenderer(const CameraModel& camera) : model(camera) {}

void SceneRenderer::release() {
    std::vector<float>().swap(z);
    std::vector<uint8_t>().swap(label);
    std::vector<float>().swap(shade);
    std::vector<const uint8_t*>().swap(paint);
}

bool SceneRenderer::project(const MV::Vector3& p, float& column, float& row) const {
    // Also keeps the divisions below away from zero; column and row are left untouched on failure.
    if (p.z <= 0.01f) {
        return false;
    }
    // Subtracted because x grows to the camera's left while columns grow to the right; rows
    // likewise run against y.
    column = static_cast<float>(model.width) * 0.5f - model.fx() * p.x / p.z;
    row = static_cast<float>(model.height) * 0.5f - model.fy() * p.y / p.z;
    return true;
}

// Draws the front half of a sphere, treating its outline as a circle at the centre's depth. The z
// buffer must already hold the room: against zeros no pixel would pass the depth test.
void SceneRenderer::splat(const MV::Vector3& c, float r, uint8_t id, const uint8_t* rgb) {
    float cu = 0.0f;
    float cv = 0.0f;
    if (!project(c, cu, cv)) {
        return;
    }
    const float fx = model.fx();
    const float fy = model.fy();
    // Radius in pixels: 0.10 m at 2.4 m covers about 12. The box is clamped to the image, so a
    // sphere wholly outside leaves an empty loop.
    const float pr = fx * r / c.z;
    const int u0 = std::max(0, static_cast<int>(std::floor(cu - pr)));
    const int u1 = std::min(model.width - 1, static_cast<int>(std::ceil(cu + pr)));
    const int v0 = std::max(0, static_cast<int>(std::floor(cv - pr * fy / fx)));
    const int v1 = std::min(model.height - 1, static_cast<int>(std::ceil(cv + pr * fy / fx)));
    for (int v = v0; v <= v1; ++v) {
        const float oy = (static_cast<float>(v) - cv) * c.z / fy;
        for (int u = u0; u <= u1; ++u) {
            const float ox = (static_cast<float>(u) - cu) * c.z / fx;
            const float rho2 = ox * ox + oy * oy;
            if (rho2 >= r * r) {
                continue;
            }
            const float dz = std::sqrt(r * r - rho2);
            const float depth = c.z - dz;
            const size_t i = static_cast<size_t>(v) * static_cast<size_t>(model.width) + static_cast<size_t>(u);
            if (depth < z[i]) {
                z[i] = depth;
                label[i] = id;
                // Runs from 0.45 at the rim to 1.0 at the centre.
                shade[i] = 0.45f + 0.55f * dz / r;  // facing the camera: bright
                paint[i] = rgb;
            }
        }
    }
}

void SceneRenderer::render(const SceneState& state, RenderedFrame& out) {
    const int w = model.width;
    const int h = model.height;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    z.assign(n, 0.0f);
    label.assign(n, 0);
    shade.assign(n, 1.0f);
    paint.assign(n, kWall);
    const float fx = model.fx();
    const float fy = model.fy();
    const float cx = static_cast<float>(w) * 0.5f;
    const float cy = static_cast<float>(h) * 0.5f;

    // The room: the nearer of the floor and the back wall along each pixel's ray.
    for (int v = 0; v < h; ++v) {
        const float dy = (cy - static_cast<float>(v)) / fy;
        float depth = kWallZ;
        const uint8_t* rgb = kWall;
        float light = 0.8f + 0.2f * static_cast<float>(v) / static_cast<float>(h);
        if (dy < 0.0f) {
            // The ray drops -dy metres per metre of depth, so it meets the floor at this z. By
            // default the bottom row (239) gives about 2.43 m; row 184 gives about 4.53 m, beyond
            // the wall, so the floor starts at row 185.
            const float floorZ = -kCameraHeight / dy;
            if (floorZ < kWallZ) {
                depth = floorZ;
                rgb = kFloor;
                light = 0.6f + 0.4f * std::min(1.0f, 1.5f / floorZ);
            }
        }
        for (int u = 0; u < w; ++u) {
            const size_t i = static_cast<size_t>(v) * static_cast<size_t>(w) + static_cast<size_t>(u);
            z[i] = depth;
            paint[i] = rgb;
            shade[i] = light;
        }
    }

    // People, bone by bone, spheres at half-radius steps.
    for (int k = 0; k < kMaxUsers; ++k) {
        const UserPose& user = state.users[static_cast<size_t>(k)];
        if (!user.present) {
            continue;
        }
        const uint8_t id = static_cast<uint8_t>(user.sceneObjectId);
        for (const Bone& bone : SceneScript::bones()) {
            const MV::Vector3& a = user.keyPoints[static_cast<size_t>(bone.from)];
            const MV::Vector3& b = user.keyPoints[static_cast<size_t>(bone.to)];
            const float r = bone.radius * user.scale;
            const float dx = b.x - a.x;
            const float dyb = b.y - a.y;
            const float dz = b.z - a.z;
            const float length = std::sqrt(dx * dx + dyb * dyb + dz * dz);
            // At least one step, so a zero-length bone does not divide by zero below. A 0.14 m
            // bone of radius 0.10 m gives ceil(2.8) = 3 steps, hence four spheres.
            const int steps = std::max(1, static_cast<int>(std::ceil(length / (0.5f * r))));
            for (int s = 0; s <= steps; ++s) {
                const float t = static_cast<float>(s) / static_cast<float>(steps);
                splat(MV::Vector3(a.x + dx * t, a.y + dyb * t, a.z + dz * t), r, id, kShirts[k]);
            }
        }
    }

    using namespace MV;
    auto make = [&](Image& image, unsigned int channels, ImageDepthEnum depth, PixelTypeEnum type) {
        const ImageInfos infos(static_cast<unsigned int>(w), static_cast<unsigned int>(h), channels, depth, type);
        image.resize(infos, false, 16);
    };
    make(out.depth, 1, IMAGE_DEPTH_USHORT, PIXEL_TYPE_GRAY);
    make(out.labels, 1, IMAGE_DEPTH_UCHAR, PIXEL_TYPE_GRAY);
    make(out.confidence, 1, IMAGE_DEPTH_UCHAR, PIXEL_TYPE_GRAY);
    make(out.color, 3, IMAGE_DEPTH_UCHAR, PIXEL_TYPE_RGB);
    // Fetch the pixel pointers only after the resizes above, which may replace the storage.
    auto* depthPixels = reinterpret_cast<uint16_t*>(out.depth.getRAW());
    uint8_t* labelPixels = out.labels.getRAW();
    uint8_t* confidencePixels = out.confidence.getRAW();
    uint8_t* colorPixels = out.color.getRAW();
    // Unlike release(), this keeps the capacity for the next frame.
    out.points.clear();
    for (int v = 0; v < h; ++v) {
        for (int u = 0; u < w; ++u) {
            const size_t i = static_cast<size_t>(v) * static_cast<size_t>(w) + static_cast<size_t>(u);
            const bool inRange = z[i] > 0.0f && z[i] <= model.maxRange;
            // Rounded to millimetres: 4.5 m becomes 4500. A maxRange above 65.535 m would overflow
            // the 16 bits.
            depthPixels[i] = inRange ? static_cast<uint16_t>(std::lround(z[i] * 1000.0f)) : 0;
            labelPixels[i] = label[i];
            // Depth edges are less certain than flat surfaces.
            uint8_t confidence = inRange ? 255 : 0;
            // Only the right neighbour is compared, so just the left pixel of an edge is marked;
            // the column check stops the last pixel from reading into the next row or past the
            // buffer.
            if (inRange && u + 1 < w && std::fabs(z[i + 1] - z[i]) > 0.1f) {
                confidence = 128;
            }
            confidencePixels[i] = confidence;
            for (int c = 0; c < 3; ++c) {
                colorPixels[i * 3 + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(std::min(255.0f, static_cast<float>(paint[i][c]) * shade[i]));
            }
            if (inRange) {
                Vertex vertex;
                // Inverts project() with the unrounded depth, so points are finer than the
                // millimetre image.
                vertex.position = Vector3((cx - static_cast<float>(u)) * z[i] / fx, (cy - static_cast<float>(v)) * z[i] / fy,
                                          z[i]);
                vertex.color = Color4c(colorPixels[i * 3], colorPixels[i * 3 + 1], colorPixels[i * 3 + 2], 255);
                vertex.field1 = static_cast<uint16_t>(u);
                vertex.field2 = static_cast<uint16_t>(v);
                out.points.push_back(vertex);
            }
        }
    }
}

}  // namespace depthengine
