#pragma once
// A generated camera sequence for the foreground tests: a static textured room, a player (head,
// striped shirt, arms) moving along a scripted path, the player's soft cast shadow on the wall,
// a slow drift of the lighting and sensor noise. Every frame also gives the true player and
// shadow masks at 160 x 120.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "infra/CImage.h"
#include "tests/SyntheticFrames.h"

namespace scene {

struct Options {
    bool shadow = true;           // cast shadow beside the player
    double driftAmplitude = 0.03; // relative change of the light
    double driftPeriod = 150.0;   // frames
    int noise = 4;                // per-channel noise within +-noise (triangular)
    bool player = true;
};

class Sequence {
public:
    static constexpr int kW = 640;
    static constexpr int kH = 480;

    // path gives the player's centre column for a frame number.
    Sequence(Options options, std::function<double(int)> path) : m_options(options), m_path(std::move(path))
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

    // The 640 x 480 RGB frame t (from 0) and the true masks (255 on) at 160 x 120.
    std::shared_ptr<CImage> Frame(int t, std::vector<uint8_t>* player = nullptr, std::vector<uint8_t>* shadow = nullptr)
    {
        const double cx = m_path(t);
        const double gain = 1.0 + m_options.driftAmplitude * std::sin(2.0 * std::numbers::pi * t / m_options.driftPeriod);
        auto image = synth::NewImage(kW, kH, 24, static_cast<uint32_t>(t + 1));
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
                    const int a = static_cast<int>((state >> 8) % static_cast<uint32_t>(m_options.noise + 1));
                    const int b = static_cast<int>((state >> 20) % static_cast<uint32_t>(m_options.noise + 1));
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

    // 0 background, 1 shirt, 2 skin.
    static int Part(int x, int y, double cx)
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

    // 0..1: the soft shadow on the wall, right of the torso.
    static double ShadowStrength(int x, int y, double cx)
    {
        const double rx = (x - (cx + 48.0 + 62.0)) / 62.0;
        const double ry = (y - 300.0) / 150.0;
        const double r = std::sqrt(rx * rx + ry * ry);
        const double s = std::clamp((1.0 - r) / 0.25, 0.0, 1.0);
        return s * s * (3.0 - 2.0 * s);
    }

    void Masks(double cx, std::vector<uint8_t>& player, std::vector<uint8_t>* shadow) const
    {
        player.assign(160 * 120, 0);
        if (shadow != nullptr) {
            shadow->assign(160 * 120, 0);
        }
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                const bool on = m_options.player && Part(4 * x, 4 * y, cx) != 0;
                player[y * 160 + x] = on ? 255 : 0;
                if (shadow != nullptr && !on && m_options.player && m_options.shadow &&
                    ShadowStrength(4 * x, 4 * y, cx) > 0.5) {
                    (*shadow)[y * 160 + x] = 255;
                }
            }
        }
    }

private:
    static void PlayerColour(int part, int rx, int y, double* rgb)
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

    Options m_options;
    std::function<double(int)> m_path;
    std::vector<double> m_room;
};

// Intersection over union of two 0/non-zero maps; 1 when both are empty.
inline double IoU(const uint8_t* a, const uint8_t* b, int n)
{
    int inter = 0;
    int uni = 0;
    for (int i = 0; i < n; ++i) {
        inter += (a[i] != 0 && b[i] != 0) ? 1 : 0;
        uni += (a[i] != 0 || b[i] != 0) ? 1 : 0;
    }
    return uni == 0 ? 1.0 : static_cast<double>(inter) / uni;
}

// Share of the pixels set in `of` that are also set in `in`.
inline double Covered(const uint8_t* of, const uint8_t* in, int n)
{
    int total = 0;
    int hit = 0;
    for (int i = 0; i < n; ++i) {
        total += of[i] != 0 ? 1 : 0;
        hit += (of[i] != 0 && in[i] != 0) ? 1 : 0;
    }
    return total == 0 ? 0.0 : static_cast<double>(hit) / total;
}

} // namespace scene
