// The scene's frames, generated for every frame of the sequence tests: compiled with the build's
// optimisation, apart from the rest of the test program.
#include "tests/ForegroundScene.h"

namespace scene {

// The room is sampled once, row by row with three doubles per pixel, so that later frames share
// one static background and differ only by player, shadow, light and noise.
Sequence::Sequence(Options options, std::function<double(int)> path) : m_options(options), m_path(std::move(path))
{
    m_room.resize(static_cast<size_t>(kW) * kH * 3);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                m_room[(static_cast<size_t>(y) * kW + x) * 3 + ch] = synth::SceneValue(x, y, ch);
            }
        }
    }
}

std::shared_ptr<CImage> Sequence::Frame(int t, std::vector<uint8_t>* player, std::vector<uint8_t>* shadow)
{
    const double cx = m_path(t);
    // The light starts at gain 1 for t = 0. With the defaults it peaks at about 1.03 near frame 37
    // and bottoms at about 0.97 near frame 112. Room, shadow and player are all scaled by it.
    const double gain = 1.0 + m_options.driftAmplitude * std::sin(2.0 * std::numbers::pi * t / m_options.driftPeriod);
    auto image = synth::NewImage(kW, kH, 24, static_cast<uint32_t>(t + 1));
    // Seeding from t alone makes a frame repeatable and independent of the order in which frames
    // are requested.
    uint32_t state = 2166136261u ^ static_cast<uint32_t>(t * 16777619u);
    for (int y = 0; y < kH; ++y) {
        uint8_t* row = image->m_data + static_cast<size_t>(y) * image->m_stride;
        for (int x = 0; x < kW; ++x) {
            double rgb[3];
            const int part = m_options.player ? Part(x, y, cx) : 0;
            if (part == 0) {
                const double s = m_options.shadow && m_options.player ? ShadowStrength(x, y, cx) : 0.0;
                for (int ch = 0; ch < 3; ++ch) {
                    rgb[ch] = m_room[(static_cast<size_t>(y) * kW + x) * 3 + ch] * (1.0 - 0.22 * s);
                }
            } else {
                PlayerColour(part, x - static_cast<int>(std::lround(cx)), y, rgb);
            }
            for (int ch = 0; ch < 3; ++ch) {
                state = state * 1664525u + 1013904223u;
                // The difference of two equal draws gives the triangular noise: with noise 4, a
                // and b are each 0 to 4 and a - b runs from -4 to 4. Noise 0 takes both modulo 1,
                // which adds nothing; a negative setting is not allowed for.
                const int a = static_cast<int>((state >> 8) % static_cast<uint32_t>(m_options.noise + 1));
                const int b = static_cast<int>((state >> 20) % static_cast<uint32_t>(m_options.noise + 1));
                // Clamping comes before the cast, so bright pixels saturate; adding 0.5 then
                // rounds, and 255.5 still truncates to 255.
                const double v = std::clamp(rgb[ch] * gain + (a - b), 0.0, 255.0);
                row[3 * x + ch] = static_cast<uint8_t>(v + 0.5);
            }
        }
    }
    if (player != nullptr) {
        Masks(cx, *player, shadow);
    }
    return image;
}

int Sequence::Part(int x, int y, double cx)
{
    const double dx = x - cx;
    const double hx = dx / 26.0;
    const double hy = (y - 110.0) / 34.0;
    if (hx * hx + hy * hy <= 1.0) {
        return 2;
    }
    if (y >= 144 && y < 152 && std::abs(dx) <= 10) {
        return 2;   // neck
    }
    if (y >= 152 && std::abs(dx) <= 48) {
        return 1;
    }
    if (y >= 160 && y < 380 && std::abs(dx) > 48 && std::abs(dx) <= 78) {
        return 2;   // arms against the torso
    }
    return 0;
}

double Sequence::ShadowStrength(int x, int y, double cx)
{
    // The ellipse starts at the torso's edge, cx + 48, and ends at cx + 172, so a player at cx =
    // -200 has his shadow out of view too.
    const double rx = (x - (cx + 48.0 + 62.0)) / 62.0;
    const double ry = (y - 300.0) / 150.0;
    const double r = std::sqrt(rx * rx + ry * ry);
    // Full strength holds up to r = 0.75 and falls smoothly to 0 at r = 1. At r = 0.875, s is 0.5
    // and the result is 0.5, which is where Masks cuts the shadow core.
    const double s = std::clamp((1.0 - r) / 0.25, 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

void Sequence::Masks(double cx, std::vector<uint8_t>& player, std::vector<uint8_t>* shadow) const
{
    player.assign(160 * 120, 0);
    if (shadow != nullptr) {
        shadow->assign(160 * 120, 0);
    }
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            // Each mask cell tests one pixel, not a 4 x 4 mean: cell (80, 30) asks about pixel
            // (320, 120).
            const bool on = m_options.player && Part(4 * x, 4 * y, cx) != 0;
            player[y * 160 + x] = on ? 255 : 0;
            // Shadow hidden behind the player is left out, so the two masks never overlap.
            if (shadow != nullptr && !on && m_options.player && m_options.shadow &&
                ShadowStrength(4 * x, 4 * y, cx) > 0.5) {
                (*shadow)[y * 160 + x] = 255;
            }
        }
    }
}

// The offset of 480 keeps the dividend positive left of the centre. Without it, integer division
// would put rx = -6 and rx = 6 both in stripe 0, making a double-width one; with it they fall in
// stripes 39 and 40.
void Sequence::PlayerColour(int part, int rx, int y, double* rgb)
{
    if (part == 1) {
        // Vertical stripes that move with the player, so its motion is seen inside it too.
        const bool stripe = ((rx + 480) / 12) % 2 == 0;
        rgb[0] = stripe ? 200 : 150;
        rgb[1] = stripe ? 50 : 30;
        rgb[2] = stripe ? 45 : 90;
        return;
    }
    const bool fleck = (((rx + 480) / 8 + y / 8) % 2) == 0;
    rgb[0] = fleck ? 215 : 190;
    rgb[1] = fleck ? 165 : 140;
    rgb[2] = fleck ? 130 : 110;
}

} // namespace scene
