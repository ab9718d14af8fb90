// Rasterisation of the background, the person and the camera effects.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "Body.h"
#include "scenegen/SceneGen.h"

namespace scenegen {

namespace {

// Small deterministic generator (xorshift), the same on every platform.
struct Random {
    // A xorshift that starts at 0 stays at 0, so the added constant gives seed 0 a working state.
    // The first number is thrown away to stir the seed.
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) { Next(); }
    uint64_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and stays
    // below 1.
    float Uniform() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
    // Both ends are included: Int(8, 40) picks one of 33 values. hi must not be below lo, as the
    // range is used as a divisor.
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
    // Fills out with the next N normal deviates (Box-Muller, the cosine half) times scale. The steps run
    // over the whole row, one after the other, so that the library calls of neighbouring values
    // overlap; each value takes the same float operations as one at a time.
    template <size_t N>
    void Gaussians(std::array<float, N>& out, float scale)
    {
        std::array<float, N> u2;
        for (size_t i = 0; i < N; ++i) {
            // The floor keeps the logarithm finite and limits a deviate to about 5.7 times scale.
            // The two uniforms of a value are drawn one after the other; drawing all of out first
            // and then all of u2 would change the noise of every seed.
            out[i] = std::max(Uniform(), 1e-7f);
            u2[i] = Uniform();
        }
        for (size_t i = 0; i < N; ++i) {
            out[i] = std::log(out[i]);
        }
        for (size_t i = 0; i < N; ++i) {
            u2[i] = std::cos(2.0f * std::numbers::pi_v<float> * u2[i]);
        }
        for (size_t i = 0; i < N; ++i) {
            out[i] = scale * (std::sqrt(-2.0f * out[i]) * u2[i]);
        }
    }
    uint64_t state;
};

// Smooth value noise in 0..1 over a grid of the given cell size.
float ValueNoise(uint32_t seed, float x, float y, float cell)
{
    // Hashes a grid corner to a fixed value in 0..1, so no table is stored and neighbouring cells
    // agree on the corners they share. The unsigned products are meant to wrap.
    auto lattice = [seed](int ix, int iy) {
        uint32_t h = seed * 374761393u + static_cast<uint32_t>(ix) * 668265263u + static_cast<uint32_t>(iy) * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    };
    const float fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - ix, ty = fy - iy;
    // The smoothed weights have zero slope at the cell borders, which hides the grid. With x = 4.5
    // and cell = 3, fx is 1.5, so tx = 0.5 and sx = 0.5, halfway between corners 1 and 2.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = lattice(ix, iy), b = lattice(ix + 1, iy), c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

struct Colour {
    float r = 0, g = 0, b = 0;
};

// Adding 0.5 before the cast rounds to the nearest value, and the clamp keeps overexposed or
// negative results within a byte.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

Colour Of(Rgb c) { return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)}; }
Colour Scale(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Colour Mix(Colour a, Colour b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

const Rgb kSkinTones[5] = {{246, 214, 190}, {228, 184, 150}, {196, 140, 102}, {146, 96, 64}, {96, 62, 44}};

// Frame being drawn: colour in floats, depth and the main person's mask bits.
struct Canvas {
    std::vector<Colour> colour = std::vector<Colour>(kWidth * kHeight);
    std::vector<float> depth = std::vector<float>(kWidth * kHeight, 1e9f);
    std::vector<uint8_t> masks = std::vector<uint8_t>(kWidth * kHeight, 0);
    std::vector<uint8_t> person = std::vector<uint8_t>(kWidth * kHeight, 0);   // 1 main, 2 second

    // Back to a blank canvas over the background (RGB bytes) for the next frame. The buffers
    // stay allocated; only the masks, which the frame takes away, are allocated again.
    void Clear(const std::vector<uint8_t>& background)
    {
        for (size_t i = 0; i < colour.size(); ++i) {
            colour[i] = {static_cast<float>(background[3 * i]), static_cast<float>(background[3 * i + 1]),
                         static_cast<float>(background[3 * i + 2])};
        }
        std::fill(depth.begin(), depth.end(), 1e9f);
        // Render moves this vector out at the end of a frame, so its size can't be relied on;
        // assign restores both the size and the zeros.
        masks.assign(static_cast<size_t>(kWidth * kHeight), 0);
        std::fill(person.begin(), person.end(), uint8_t{0});
    }

    // Paints one pixel with coverage alpha when it is nearer than what is there.
    void Put(int x, int y, float z, float alpha, Colour c, uint8_t maskBits, uint8_t who)
    {
        const int i = y * kWidth + x;
        if (z >= depth[static_cast<size_t>(i)] || alpha <= 0.0f) {
            return;
        }
        Colour& dst = colour[static_cast<size_t>(i)];
        dst = Mix(dst, c, std::min(alpha, 1.0f));
        // A pixel covered by less than half takes some of the colour but keeps its old depth and
        // owner, so a neighbouring part can still fill it. Where the second person is in front the
        // mask becomes 0, since the masks describe the main person alone.
        if (alpha >= 0.5f) {
            depth[static_cast<size_t>(i)] = z;
            masks[static_cast<size_t>(i)] = who == 1 ? maskBits : 0;
            person[static_cast<size_t>(i)] = who;
        }
    }
};

// Colour of a part at a point: across = -1 .. 1 across the part (for shading), along = pixels
// along it, (x, y) the pixel.
using Shader = std::function<Colour(float across, float along, int x, int y)>;

// A capsule from a to b with radii ra, rb (pixels) at depths za, zb; shade is called as a Shader.
template <typename Shade>
void Capsule(Canvas& canvas, float ax, float ay, float bx, float by, float ra, float rb, float za, float zb,
             const Shade& shade, uint8_t maskBits, uint8_t who)
{
    // The extra pixel makes room for the soft edge outside the radius.
    const float rmax = std::max(ra, rb) + 1.0f;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - rmax)));
    const int x1 = std::min(kWidth - 1, static_cast<int>(std::ceil(std::max(ax, bx) + rmax)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(ay, by) - rmax)));
    const int y1 = std::min(kHeight - 1, static_cast<int>(std::ceil(std::max(ay, by) + rmax)));
    const float dx = bx - ax, dy = by - ay;
    // The floor avoids a division by zero when both ends fall on one point; t is then 0 and the
    // capsule becomes a disc of radius ra.
    const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    const float len = std::sqrt(len2);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px = x + 0.5f - ax, py = y + 0.5f - ay;
            const float t = std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f);
            const float cx = px - t * dx, cy = py - t * dy;
            const float d = std::sqrt(cx * cx + cy * cy);
            const float r = ra + (rb - ra) * t;
            // Gives an edge one pixel wide: with r = 10, coverage is 1 at distance 9.5, 0.5 at 10
            // and 0 at 10.5.
            const float alpha = r + 0.5f - d;
            if (alpha <= 0.0f) {
                continue;
            }
            // Signed distance across the axis, for the side the light comes from.
            const float side = (px * dy - py * dx) / len;
            const float across = std::clamp(side / std::max(r, 0.5f), -1.0f, 1.0f);
            canvas.Put(x, y, za + (zb - za) * t, alpha, shade(across, t * len, x, y), maskBits, who);
        }
    }
}

// Cylinder shading with the light from the upper left.
float CylinderLight(float across)
{
    // n is how far the round surface faces the viewer. The light is 0.94 in the middle, 0.68 at
    // across = -1 and 0.48 at across = 1.
    const float n = std::sqrt(std::max(0.0f, 1.0f - across * across));
    return 0.58f + 0.36f * n - 0.10f * across;
}

struct PersonLook {
    Colour skin;
    Colour hair;
    Colour shirt;
    Colour trousers;
    bool longSleeves;
    SleeveStyle sleeves;
    uint32_t seed;
};

// Colours both the sleeves and the torso, so a style looks alike on them; the shading is applied
// last, over the pattern.
Colour ClothAt(const PersonLook& look, Colour base, float across, float along, int x, int y)
{
    Colour c = base;
    switch (look.sleeves) {
    case SleeveStyle::Striped:
        // Bands of 6 pixels: along from 0 up to 6 keeps the shirt colour, from 6 up to 12 is mixed
        // three quarters of the way to near white, and so on. The width is in pixels, so it
        // doesn't shrink with distance.
        if ((static_cast<int>(along / 6.0f) & 1) != 0) {
            c = Mix(base, Colour{235, 235, 230}, 0.75f);
        }
        break;
    case SleeveStyle::Grey:
        c = Colour{128, 128, 128};
        break;
    case SleeveStyle::Textured:
        // The noise is looked up by image position, so the pattern stays fixed to the picture
        // while the body moves through it. The brightness varies between 0.75 and 1.25 of the
        // base.
        c = Scale(base, 0.75f + 0.5f * ValueNoise(look.seed, static_cast<float>(x), static_cast<float>(y), 3.0f));
        break;
    case SleeveStyle::Plain:
        break;
    }
    return Scale(c, CylinderLight(across));
}

// Head ellipse with hair and a frontal face; (cx, cy) centre, rx, ry half axes in pixels.
void Head(Canvas& canvas, const PersonLook& look, float cx, float cy, float rx, float ry, float z, uint8_t who)
{
    const int x0 = std::max(0, static_cast<int>(cx - rx - 2)), x1 = std::min(kWidth - 1, static_cast<int>(cx + rx + 2));
    const int y0 = std::max(0, static_cast<int>(cy - ry - 2)), y1 = std::min(kHeight - 1, static_cast<int>(cy + ry + 2));
    auto inEllipse = [](float u, float v, float ex, float ey, float ax, float ay) {
        const float a = (u - ex) / ax, b = (v - ey) / ay;
        return a * a + b * b;
    };
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float u = (x + 0.5f - cx) / rx;   // -1 .. 1 across the head
            const float v = (y + 0.5f - cy) / ry;   // -1 top .. 1 chin
            const float e = u * u + v * v;
            // Roughly the distance to the outline in pixels, plus a half, so that Put gets
            // coverage in the same form as from Capsule.
            const float edge = (1.0f - std::sqrt(e)) * std::min(rx, ry) + 0.5f;
            if (edge <= 0.0f) {
                continue;
            }
            const float nz = std::sqrt(std::max(0.0f, 1.0f - e));
            const float light = 0.62f + 0.38f * nz - 0.08f * u - 0.05f * v;
            Colour c = look.skin;
            uint8_t bits = kMaskSilhouette | kMaskSkin;
            // Hair: the top of the head and the sides above the ears.
            const bool hair = v < -0.55f + 0.12f * u * u || (std::fabs(u) > 0.86f && v < 0.05f);
            if (hair) {
                c = Scale(look.hair, 0.8f + 0.4f * ValueNoise(look.seed + 3, x * 1.0f, y * 1.0f, 2.0f));
                bits = kMaskSilhouette;
            } else {
                // k gathers the shading of the features while c holds their colour; the two are
                // multiplied once at the end. Later features override or darken earlier ones, so
                // the order of the tests matters.
                float k = 1.0f;
                // Eye sockets, eyes and irises.
                for (float side : {-1.0f, 1.0f}) {
                    const float ex = side * 0.36f, ey = -0.08f;
                    const float socket = inEllipse(u, v, ex, ey, 0.27f, 0.15f);
                    if (socket < 1.0f) {
                        // The socket is darkest in its middle, 0.6, and lightens to 0.85 at its
                        // rim.
                        k = std::min(k, 0.6f + 0.25f * socket);
                    }
                    if (inEllipse(u, v, ex, ey, 0.15f, 0.055f) < 1.0f) {
                        c = Mix(look.skin, Colour{225, 220, 214}, 0.4f);
                        k = 0.8f;
                        // The iris is slightly taller than the eye opening, but it is tested
                        // inside it, so the lids cut it off above and below.
                        if (inEllipse(u, v, ex, ey, 0.07f, 0.065f) < 1.0f) {
                            c = Colour{52, 38, 30};
                            k = 1.0f;
                        }
                    }
                    // Brows.
                    if (inEllipse(u, v, side * 0.36f, -0.27f, 0.23f, 0.06f) < 1.0f) {
                        c = Scale(look.hair, 0.7f);
                        k = 1.0f;
                    }
                }
                // Nose: a bright ridge and a shaded underside with nostrils.
                if (std::fabs(u) < 0.07f && v > -0.08f && v < 0.28f) {
                    k *= 1.1f;
                }
                if (inEllipse(u, v, 0.0f, 0.31f, 0.16f, 0.06f) < 1.0f) {
                    k *= 0.78f;
                }
                // Mouth.
                if (inEllipse(u, v, 0.0f, 0.53f, 0.3f, 0.08f) < 1.0f) {
                    c = Mix(look.skin, Colour{120, 45, 45}, 0.5f);
                    // A thin dark line at v = 0.53 parts the lips, which are shaded less.
                    k *= std::fabs(v - 0.53f) < 0.025f ? 0.4f : 0.72f;
                }
                c = Scale(c, k);
            }
            // The middle of the face bulges up to 0.05 m towards the camera, so a hand near the
            // head is sorted against a rounded surface.
            canvas.Put(x, y, z - 0.05f * nz, edge, Scale(c, light), bits, who);
        }
    }
}

// Projects the joints once and then draws the body as capsules, with depths in metres from the
// joints. It expects j in the order JointsOf fills it, and every z must be above 0, because the
// projection divides by it.
void DrawPerson(Canvas& canvas, const PersonLook& look, const Vec3 j[kJoints], float height, uint8_t who)
{
    float u[kJoints], v[kJoints];
    for (int i = 0; i < kJoints; ++i) {
        Project(j[i], u[i], v[i]);
    }
    const float scale = height / 1.75f;
    // Turns metres on a body of 1.75 m into pixels at depth z, scaled to this person's height. At
    // scale 1 and z = 2.6, 0.08 m gives 525 * 0.08 / 2.6, about 16 pixels.
    auto px = [&](float metres, float z) { return kFocal * metres * scale / z; };
    const Shader trousers = [&](float across, float, int, int) { return Scale(look.trousers, CylinderLight(across)); };
    const Shader skin = [&](float across, float, int, int) { return Scale(look.skin, CylinderLight(across)); };
    const Shader cloth = [&](float across, float along, int x, int y) { return ClothAt(look, look.shirt, across, along, x, y); };
    const uint8_t shirtBits = kMaskSilhouette | kMaskShirt;
    const uint8_t skinBits = kMaskSilhouette | kMaskSkin;
    // Legs.
    for (int base : {12, 16}) {
        Capsule(canvas, u[base], v[base], u[base + 1], v[base + 1], px(0.085f, j[base].z), px(0.065f, j[base + 1].z),
                j[base].z, j[base + 1].z, trousers, kMaskSilhouette, who);
        Capsule(canvas, u[base + 1], v[base + 1], u[base + 2], v[base + 2], px(0.065f, j[base + 1].z),
                px(0.05f, j[base + 2].z), j[base + 1].z, j[base + 2].z, trousers, kMaskSilhouette, who);
        Capsule(canvas, u[base + 2], v[base + 2], u[base + 3], v[base + 3], px(0.045f, j[base + 2].z),
                px(0.04f, j[base + 3].z), j[base + 2].z, j[base + 3].z,
                [](float across, float, int, int) { return Scale(Colour{40, 32, 28}, CylinderLight(across)); },
                kMaskSilhouette, who);
    }
    // Hips and torso: the trouser top, then the shirt from the shoulders down past the waist.
    const float z = j[0].z + 0.02f;
    // Drawn before the shirt at the same depth, so its solid pixels stay and the lowest shirt
    // slices don't cover the trousers.
    Capsule(canvas, u[12], v[12] + px(0.02f, z), u[16], v[16] + px(0.02f, z), px(0.09f, z), px(0.09f, z), z, z, trousers,
            kMaskSilhouette, who);
    const float waistY = v[0] - px(0.02f, z);
    // Standing straight, the 13 slices are about 0.0375 m apart with a radius of 0.05 m, so they
    // overlap and leave no gaps. Fewer slices would need a larger radius.
    for (int k = 0; k <= 12; ++k) {
        // Horizontal slices of a tapered body between the shoulders and the waist.
        const float t = static_cast<float>(k) / 12.0f;
        const float cx = u[2] + (u[0] - u[2]) * t;
        const float cy = v[2] + px(0.03f, z) + (waistY - v[2] - px(0.03f, z)) * t;
        const float half = px(0.17f - 0.035f * t, z);
        Capsule(canvas, cx - half, cy, cx + half, cy, px(0.05f, z), px(0.05f, z), z, z,
                [&, half](float, float, int x, int y) {
                    // Capsule's own across runs up and down on a horizontal slice and would shade
                    // each as a separate roll. Measuring from the body's middle instead makes one
                    // round torso, and counting along from the shoulder line carries the stripes
                    // over from slice to slice.
                    const float across = std::clamp((x + 0.5f - cx) / (half + px(0.05f, z)), -1.0f, 1.0f);
                    return ClothAt(look, look.shirt, across, static_cast<float>(y) - v[2], x, y);
                },
                shirtBits, who);
    }
    // Neck and head.
    const float headRx = px(0.08f, j[3].z), headRy = px(0.112f, j[3].z);
    // The neck lies just behind the trunk and the head in front of both, so its ends are hidden
    // under the collar and the chin; the lower light stands for the chin's shadow.
    Capsule(canvas, u[2], v[2], u[3], v[3] + headRy * 0.6f, px(0.045f, z), px(0.045f, z), z + 0.01f, z + 0.01f,
            [&](float across, float, int, int) { return Scale(look.skin, 0.8f * CylinderLight(across)); }, skinBits, who);
    Head(canvas, look, u[3], v[3], headRx, headRy, j[3].z - 0.04f, who);
    // Arms, drawn last so that arms in front of the body win the depth test.
    for (int base : {4, 8}) {
        const int sh = base, el = base + 1, wr = base + 2, ha = base + 3;
        Capsule(canvas, u[sh], v[sh], u[el], v[el], px(0.055f, j[sh].z), px(0.045f, j[el].z), j[sh].z - 0.03f,
                j[el].z - 0.03f, cloth, shirtBits, who);
        // The sleeve length picks the colour here and the mask bits below; the two must change
        // together, or the truth would mark a bare forearm as shirt.
        const Shader& fore = look.longSleeves ? cloth : skin;
        Capsule(canvas, u[el], v[el], u[wr], v[wr], px(0.045f, j[el].z), px(0.035f, j[wr].z), j[el].z - 0.03f,
                j[wr].z - 0.03f, fore, look.longSleeves ? shirtBits : skinBits, who);
        // The hand is 5 mm nearer than the forearm, so it covers the end of the sleeve at the
        // wrist.
        Capsule(canvas, u[wr], v[wr], u[ha], v[ha], px(0.04f, j[wr].z), px(0.05f, j[ha].z), j[wr].z - 0.035f,
                j[ha].z - 0.035f, skin, skinBits, who);
    }
}

// Paints in float colours first, so that the room features can be laid over one another, and
// converts to RGB bytes at the end. The same kind and seed give the same picture.
void MakeBackground(Background kind, uint32_t seed, std::vector<uint8_t>& rgb)
{
    rgb.assign(static_cast<size_t>(kWidth * kHeight * 3), 0);
    // The kind is part of the seed, so one scene seed gives different wall and floor colours in
    // different rooms. Draws come in a fixed order; an extra one before the shelves would change
    // every item on them.
    Random random(seed * 31u + static_cast<uint32_t>(kind));
    const Colour wall{static_cast<float>(random.Int(170, 215)), static_cast<float>(random.Int(165, 205)),
                      static_cast<float>(random.Int(150, 195))};
    const Colour floor{static_cast<float>(random.Int(90, 140)), static_cast<float>(random.Int(75, 115)),
                       static_cast<float>(random.Int(55, 90))};
    std::vector<Colour> c(static_cast<size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The wall ends at row 390. It darkens from 1.02 at the top to about 0.92 there, and
            // the floor brightens from 0.85 towards the viewer.
            Colour p = y < 390 ? Scale(wall, 0.92f + 0.1f * (1.0f - y / 390.0f)) : Scale(floor, 0.85f + 0.25f * (y - 390) / 90.0f);
            if (kind == Background::TexturedRoom) {
                const float n = ValueNoise(seed, static_cast<float>(x), static_cast<float>(y), 9.0f);
                p = Scale(p, 0.82f + 0.3f * n);
                if (y >= 390 && (x % 80) < 2) {
                    p = Scale(p, 0.6f);   // floor boards
                }
                if (x > 470 && x < 590 && y > 120 && y < 390) {
                    p = (x < 478 || x > 582 || y < 128) ? Colour{230, 225, 215} : Colour{150, 105, 70};   // door
                }
                if (x > 60 && x < 170 && y > 80 && y < 170) {
                    p = (x < 66 || x > 164 || y < 86 || y > 164) ? Colour{60, 45, 30}
                                                                  : Colour{90, 130 + 40 * ValueNoise(seed + 9, x, y, 14), 170};
                }
            }
            c[static_cast<size_t>(y * kWidth + x)] = p;
        }
    }
    if (kind == Background::ClutteredShelves) {
        for (int shelf = 0; shelf < 4; ++shelf) {
            // The four shelves start at rows 40, 125, 210 and 295. Items stand on the row 75 below
            // the start, where an 8 row board follows.
            const int top = 40 + shelf * 85;
            for (int x = 0; x < kWidth;) {
                const int w = random.Int(8, 40);
                const int h = random.Int(30, 70);
                const Colour item{static_cast<float>(random.Int(20, 240)), static_cast<float>(random.Int(20, 240)),
                                  static_cast<float>(random.Int(20, 240))};
                for (int y = top + 75 - h; y < top + 75; ++y) {
                    // An item is drawn 2 pixels narrower than the step to the next, which leaves a
                    // strip of wall between them. The right end is cut at the image border.
                    for (int xx = x; xx < std::min(kWidth, x + w - 2); ++xx) {
                        c[static_cast<size_t>(y * kWidth + xx)] = Scale(item, 0.8f + 0.2f * (xx - x) / w);
                    }
                }
                x += w;
            }
            for (int y = top + 75; y < top + 83; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    c[static_cast<size_t>(y * kWidth + x)] = Colour{120, 85, 55};
                }
            }
        }
    }
    if (kind == Background::BrightWindow) {
        for (int y = 50; y < 320; ++y) {
            for (int x = 380; x < 610; ++x) {
                // The frame is 10 pixels wide or a little less, and two crossing bars of 7 pixels
                // divide the nearly white glass.
                const bool frame = x < 390 || x > 600 || y < 60 || y > 310 || std::abs(x - 495) < 4 || std::abs(y - 185) < 4;
                c[static_cast<size_t>(y * kWidth + x)] = frame ? Colour{235, 235, 230} : Colour{252, 252, 255};
            }
        }
    }
    for (size_t i = 0; i < c.size(); ++i) {
        rgb[3 * i] = static_cast<uint8_t>(std::clamp(c[i].r, 0.0f, 255.0f));
        rgb[3 * i + 1] = static_cast<uint8_t>(std::clamp(c[i].g, 0.0f, 255.0f));
        rgb[3 * i + 2] = static_cast<uint8_t>(std::clamp(c[i].b, 0.0f, 255.0f));
    }
}

PersonLook LookOf(const Appearance& a, uint32_t seed)
{
    // The clamp keeps an out-of-range skin tone inside the table of five.
    return {Of(kSkinTones[std::clamp(a.skinTone, 0, 4)]), Of(a.hair), Of(a.shirt), Of(a.trousers), a.longSleeves, a.sleeves, seed};
}

Box Around(float cx, float cy, float halfW, float halfH)
{
    Box b;
    b.left = static_cast<int>(std::lround(cx - halfW));
    b.right = static_cast<int>(std::lround(cx + halfW));
    b.top = static_cast<int>(std::lround(cy - halfH));
    b.bottom = static_cast<int>(std::lround(cy + halfH));
    return b;
}

// Works from the same joints that DrawPerson gets, so the truth comes from the geometry and not
// from the finished pixels.
PersonTruth TruthOf(const Vec3 j[kJoints])
{
    PersonTruth t;
    t.present = true;
    for (int i = 0; i < kJoints; ++i) {
        JointTruth& jt = t.joints[i];
        Project(j[i], jt.x, jt.y);
        jt.X = j[i].x;
        // Measured from the camera's height, while the joints count from the floor: a joint at
        // 1.67 m gets 0.37.
        jt.Y = j[i].y - kCameraHeight;
        jt.Z = j[i].z;
        // Means that the point falls inside the image. A joint hidden behind another part of the
        // body still counts as visible.
        jt.visible = jt.x >= 0 && jt.x < kWidth && jt.y >= 0 && jt.y < kHeight;
    }
    const float rx = kFocal * 0.08f / j[3].z, ry = kFocal * 0.112f / j[3].z;
    const float hx = t.joints[3].x, hy = t.joints[3].y;
    t.head = Around(hx, hy, rx, ry);
    // Brows to mouth, the square a frontal cascade reports.
    t.face = Around(hx, hy + 0.14f * ry, rx * 1.1f, rx * 1.1f);
    return t;
}

} // namespace

SceneGenerator::SceneGenerator(SceneSetup setup) : m_setup(std::move(setup))
{
    for (const Segment& s : m_setup.segments) {
        m_frameCount += s.frames;
    }
    // Reads m_setup because the parameter has been moved from. The background is painted once
    // here, and each frame starts from a copy of it.
    MakeBackground(m_setup.background, m_setup.seed, m_background);
}

// Gives the joints and boxes without drawing anything; the masks are filled by Render alone. The
// time formula and the second person's height of 1.68 m have to match those in Render.
FrameTruth SceneGenerator::Truth(int index) const
{
    FrameTruth truth;
    truth.frame = static_cast<uint32_t>(index);
    // Multiplying before dividing keeps the rounding from adding up: frames 1, 2 and 3 get 33, 66
    // and 100 ms.
    truth.timeMs = static_cast<uint32_t>(index * 1000 / 30);
    for (bool second : {false, true}) {
        const Pose pose = PoseAt(m_setup, index, second);
        if (pose.present) {
            Vec3 j[kJoints];
            JointsOf(pose, second ? 1.68f : m_setup.person.height, j);
            (second ? truth.second : truth.person) = TruthOf(j);
        }
    }
    return truth;
}

// Draws the people over the background, applies light and noise, and then optionally a JPEG round
// trip. The canvas belongs to the thread, which WriteRecording relies on when its workers render
// at the same time.
Frame SceneGenerator::Render(int index) const
{
    Frame frame;
    frame.truth.frame = static_cast<uint32_t>(index);
    frame.truth.timeMs = static_cast<uint32_t>(index * 1000 / 30);
    // One canvas per rendering thread, kept between frames: fresh buffers of this size cost
    // page faults on every frame.
    thread_local Canvas canvas;
    canvas.Clear(m_background);
    const Pose second = PoseAt(m_setup, index, true);
    // The second person is drawn first, so the soft edges of the main person, who is usually
    // nearer, blend with the figure behind and not with bare background.
    if (second.present) {
        Vec3 j[kJoints];
        JointsOf(second, 1.68f, j);
        Appearance other = RandomAppearance(m_setup.seed + 101);
        DrawPerson(canvas, LookOf(other, m_setup.seed + 101), j, 1.68f, 2);
        frame.truth.second = TruthOf(j);
    }
    const Pose main = PoseAt(m_setup, index, false);
    if (main.present) {
        Vec3 j[kJoints];
        JointsOf(main, m_setup.person.height, j);
        DrawPerson(canvas, LookOf(m_setup.person, m_setup.seed), j, m_setup.person.height, 1);
        frame.truth.person = TruthOf(j);
    }
    // Lighting, then sensor noise.
    const float t = static_cast<float>(index);
    // Each frame has its own noise stream made from seed and index, so the pixels don't depend on
    // which thread renders a frame or in what order. Below index 1000003 no two pairs of seed and
    // index give the same number.
    Random noise(static_cast<uint64_t>(m_setup.seed) * 1000003ull + static_cast<uint64_t>(index));
    float sigma = m_setup.noiseSigma;
    if (m_setup.lighting == Lighting::Dim) {
        // Noise is added after the gain, so a dim picture is both darker and, at twice the sigma,
        // much noisier for its brightness.
        sigma *= 2.0f;
    }
    frame.rgb.resize(static_cast<size_t>(kWidth * kHeight * 3));
    // The gain of a pixel is its row's gain times a factor of the frame, its column or, backlit,
    // whether the person covers it. The factors are worked out once, with the same float
    // operations as per pixel.
    float frameFactor = 1.0f;
    if (m_setup.lighting == Lighting::Dim) {
        frameFactor = 0.45f;
    } else if (m_setup.lighting == Lighting::ExposureDrift) {
        frameFactor = 1.0f + 0.22f * std::sin(2.0f * std::numbers::pi_v<float> * t / 150.0f);
    }
    std::array<float, kWidth> columnFactor;
    for (int x = 0; x < kWidth; ++x) {
        // Uneven light rises from 0.6 at the left edge to nearly 1.25 at the right; otherwise
        // every column carries the frame's factor.
        columnFactor[static_cast<size_t>(x)] =
            m_setup.lighting == Lighting::Uneven ? 0.6f + 0.65f * static_cast<float>(x) / kWidth : frameFactor;
    }
    const bool backlit = m_setup.lighting == Lighting::Backlit;
    // Starts at zero, so with a sigma of 0 the row loop adds nothing and no random numbers are
    // drawn.
    std::array<float, kWidth> rowNoise{};
    for (int y = 0; y < kHeight; ++y) {
        if (sigma > 0.0f) {
            noise.Gaussians(rowNoise, sigma);
        }
        float rowGain = 1.0f;
        if (m_setup.lighting == Lighting::Banding50Hz) {
            // One light band spans 144 rows and moves by a third of a period each frame, so the
            // pattern nearly repeats every three frames. In the 60 Hz case a band spans 120 rows
            // and drifts slowly, taking 50 frames for a full period.
            rowGain = 1.0f + 0.07f * std::sin(2.0f * std::numbers::pi_v<float> * (y / 144.0f + t * 0.3333f));
        } else if (m_setup.lighting == Lighting::Banding60Hz) {
            rowGain = 1.0f + 0.07f * std::sin(2.0f * std::numbers::pi_v<float> * (y / 120.0f + t * 0.02f));
        }
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = static_cast<size_t>(y * kWidth + x);
            float gain = rowGain;
            if (backlit) {
                // Any person counts, main or second. The background is brightened by 1.3, so a
                // wall value of 200 becomes 260 and is cut to 255, while the people drop to 0.6.
                gain *= canvas.person[i] != 0 ? 0.6f : 1.3f;
            } else {
                gain *= columnFactor[static_cast<size_t>(x)];
            }
            const Colour c = canvas.colour[i];
            // One noise value serves all three channels, so the noise changes the brightness and
            // leaves the tint mostly alone.
            const float n = rowNoise[static_cast<size_t>(x)];
            frame.rgb[3 * i] = Byte(c.r * gain + n);
            frame.rgb[3 * i + 1] = Byte(c.g * gain + n);
            frame.rgb[3 * i + 2] = Byte(c.b * gain + n);
        }
    }
    if (m_setup.jpegQuality > 0) {
        // This Mat wraps the frame's own buffer without copying it. The last conversion writes
        // back into that memory because the decoded picture has the same size and type, so
        // frame.rgb gets the compression marks directly.
        cv::Mat rgb(kHeight, kWidth, CV_8UC3, frame.rgb.data());
        std::vector<uint8_t> encoded;
        // OpenCV's codec takes B, G, R; swapping twice keeps the bytes in R, G, B order.
        cv::Mat bgr;
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        cv::imencode(".jpg", bgr, encoded, {cv::IMWRITE_JPEG_QUALITY, m_setup.jpegQuality});
        cv::Mat decoded = cv::imdecode(encoded, cv::IMREAD_COLOR);
        cv::cvtColor(decoded, rgb, cv::COLOR_BGR2RGB);
    }
    // Taken last, once nothing reads the canvas masks any more. Light, noise and JPEG don't touch
    // them, so they stay exact for the drawn shapes; the next Clear on this thread makes new ones.
    frame.truth.masks = std::move(canvas.masks);
    return frame;
}

} // namespace scenegen
