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
#include "skeleton_segmentation_testing/SyntheticFrames.h"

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
    Sequence(Options options, std::function<double(int)> path);

    // The 640 x 480 RGB frame t (from 0) and the true masks (255 on) at 160 x 120.
    std::shared_ptr<CImage> Frame(int t, std::vector<uint8_t>* player = nullptr, std::vector<uint8_t>* shadow = nullptr);

    // 0 background, 1 shirt, 2 skin.
    static int Part(int x, int y, double cx);

    // 0..1: the soft shadow on the wall, right of the torso.
    static double ShadowStrength(int x, int y, double cx);

    void Masks(double cx, std::vector<uint8_t>& player, std::vector<uint8_t>* shadow) const;

private:
    static void PlayerColour(int part, int rx, int y, double* rgb);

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
