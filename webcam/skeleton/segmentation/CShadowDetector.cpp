/*
 * Each frame is split by the foreground map: background pixels teach a running colour model, and
 * foreground pixels are tested as darkened copies of that model. The model outlives the frame, so
 * a shadow can only be found where the background was seen earlier. Process first builds the
 * motion density that vetoes pixels, then classifies, then cleans the shadow map. Init must run
 * before Process because it creates the images and scratch buffers.
 */
#include "segmentation/CShadowDetector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "segmentation/ContourOps.h"
#include "segmentation/ForegroundKernels.h"

namespace {

// m * 0.9 + c * 0.1 in double, truncated: the model's step towards the background colour,
// tabulated once because the double products decide where the truncation falls.
const std::array<uint8_t, 256 * 256>& BlendTable()
{
    // The index is model * 256 + colour. Model 100 and colour 110 give 90 + 11 = 101, while colour
    // 109 gives 100.9 and stays at 100. The model therefore stops up to about nine levels short of
    // a brighter background, but still falls by one towards a slightly darker one.
    static const auto table = [] {
        std::array<uint8_t, 256 * 256> t{};
        for (int m = 0; m < 256; ++m) {
            for (int c = 0; c < 256; ++c) {
                t[static_cast<size_t>(m) * 256 + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(static_cast<double>(m) * 0.9 + static_cast<double>(c) * 0.1);
            }
        }
        return t;
    }();
    return table;
}

std::shared_ptr<CImage> NewImage(int32_t bitsPerPixel)
{
    return std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, CShadowDetector::kWidth,
                                    CShadowDetector::kHeight, bitsPerPixel, true, true);
}

uint8_t SaturateRound(float v)
{
    // Nearest, halves to even, then clamped.
    const float r = std::nearbyint(v);
    return static_cast<uint8_t>(std::clamp(r, 0.0f, 255.0f));
}

} // namespace

namespace scalar {

// The ratio a is the least-squares scale that maps m onto c, that is m.c / m.m, and the distortion
// is what c has above the scaled model. With m = (100, 100, 100), c = (80, 80, 80) gives a of
// about 0.8 and distortion 0, a shadow. c = (90, 80, 70) has the same ratio, but its first channel
// lies 10 above 80, so it is rejected.
bool IsShadowColour(const uint8_t* c, const uint8_t* m)
{
    const int n = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    if (static_cast<float>(n) < 100.0f) {
        return false;   // too dark to judge
    }
    const int dot = m[0] * c[0] + m[1] * c[1] + m[2] * c[2];
    const float a = static_cast<float>(static_cast<double>(static_cast<float>(dot)) /
                                       (static_cast<double>(static_cast<float>(n)) + 0.01));
    int sum = 0;
    for (int k = 0; k < 3; ++k) {
        const int t = SaturateRound(static_cast<float>(m[k]) * a);
        const int d = std::clamp(c[k] - t, 0, 255);
        sum += d * d;
    }
    const float distortion = static_cast<float>(std::sqrt(static_cast<double>(sum)));
    return static_cast<double>(a) > 0.7 && a <= 1.0f && distortion < 6.0f;
}

} // namespace scalar

CShadowDetector::CShadowDetector() : m_display(NullDebugDisplay()) {}

CShadowDetector::~CShadowDetector() = default;

void CShadowDetector::Init(bool showDebug)
{
    m_model = NewImage(24);
    m_have_model = NewImage(8);
    m_shadows = NewImage(8);
    m_motion_density = NewImage(8);
    m_display_debug = showDebug;
    // Row 0 and column 0 of the sums stay zero from here on, since MotionDensity writes only from
    // row 1 and column 1. They let windows that touch the top or left edge use the same
    // four-corner formula.
    m_integral.assign(static_cast<size_t>(kWidth + 1) * (kHeight + 1), 0);
    m_work.assign(kPixels, 0);
    m_row.assign(kWidth, 0);
    // Builds the static table now, so that the first frame does not pay for it.
    BlendTable();
}

void CShadowDetector::SetDebugDisplay(std::shared_ptr<IDebugDisplay> display)
{
    // A null display is replaced by the null object, which lets ShowDebug call m_display without a
    // check.
    m_display = display ? std::move(display) : NullDebugDisplay();
}

void CShadowDetector::MotionDensity(const uint8_t* motion)
{
    constexpr int stride = kWidth + 1;
    int32_t* sums = m_integral.data();
    // A motion byte counts round(v / 255): 1 from 128 up.
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = motion + y * kWidth;
        int32_t* above = sums + y * stride;
        int32_t* here = above + stride;
        int32_t run = 0;
        for (int x = 0; x < kWidth; ++x) {
            run += row[x] >= 128 ? 1 : 0;
            here[x + 1] = above[x + 1] + run;
        }
    }
    uint8_t* density = m_motion_density->m_data;
    // The outer three-pixel frame is never written and stays 0.
    for (int y = 3; y <= kHeight - 4; ++y) {
        const int32_t* top = sums + (y - 3) * stride;
        const int32_t* bottom = sums + (y + 4) * stride;
        uint8_t* out = density + y * kWidth;
        for (int x = 3; x <= kWidth - 4; ++x) {
            // The four corners give the sum over rows y - 3 to y + 3 and columns x - 3 to x + 3.
            // The sums are shifted by one, so the far corner is at + 4. Seven moving pixels out of
            // 49 are enough to mark the centre.
            const int32_t count = bottom[x + 4] - bottom[x - 3] - top[x + 4] + top[x - 3];
            out[x] = count > 6 ? 255 : 0;
        }
    }
}

void CShadowDetector::Process(const ImagePtr& foreground, const ImagePtr& yLearned, const ImagePtr& crLearned,
                              const ImagePtr& colour, const ImagePtr& motion, const ImagePtr& fakeSilhouette,
                              bool fakeSilhouetteValid)
{
    MotionDensity(motion->m_data);
    uint8_t* shadows = m_shadows->m_data;
    // The loop below only ever writes 255, so the last frame's shadows have to be cleared first.
    std::memset(shadows, 0, kPixels);

    const uint8_t* fg = foreground->m_data;
    const uint8_t* yl = yLearned->m_data;
    const uint8_t* cl = crLearned->m_data;
    const uint8_t* rgb = colour->m_data;
    const uint8_t* density = m_motion_density->m_data;
    const uint8_t* fake = fakeSilhouette->m_data;
    uint8_t* have = m_have_model->m_data;
    uint8_t* model = m_model->m_data;
    const uint8_t* blend = BlendTable().data();
    for (int i = 0; i < kPixels; ++i) {
        const uint8_t* c = rgb + 3 * i;
        uint8_t* m = model + 3 * i;
        if (fg[i] != 0) {
            // A foreground pixel never changes the model, otherwise the player's colours would be
            // learnt as background. Without a model colour there is nothing to compare with, so
            // the pixel cannot become a shadow.
            if (have[i] == 0 || density[i] != 0 || (fakeSilhouetteValid && fake[i] == 110)) {
                continue;
            }
            if (scalar::IsShadowColour(c, m)) {
                shadows[i] = 255;
            }
            continue;
        }
        // The model starts only where both learned maps are set, and it starts at the full colour
        // rather than blending up from black. Once started, a pixel keeps adapting on every
        // background frame without looking at the learned maps again.
        if (have[i] == 0) {
            if (yl[i] == 0 || cl[i] == 0) {
                continue;
            }
            have[i] = 255;
            m[0] = c[0];
            m[1] = c[1];
            m[2] = c[2];
        }
        m[0] = blend[m[0] * 256 + c[0]];
        m[1] = blend[m[1] * 256 + c[1]];
        m[2] = blend[m[2] * 256 + c[2]];
    }

    // Opening with a 3 x 3 square (a replicated border gives the same minimum and maximum as a
    // clipped window), then the blob filter.
    ErodeSquare(shadows, m_work.data(), m_row.data(), kWidth, kHeight, 3);
    // The eroded map is in the scratch buffer, and dilating it back puts the result in m_shadows
    // again, where the blob filter and GetShadowsImage expect it.
    DilateSquare(m_work.data(), shadows, m_row.data(), kWidth, kHeight, 3);
    KeepBlobsLargerThan(shadows, kWidth, kHeight, 100.0);

    if (m_display_debug) {
        ShowDebug(*colour);
    }
}

void CShadowDetector::ShowDebug(const CImage& colour)
{
    // Dimmed colour image in B, G, R order with the shadow pixels painted full red, at 640 x 480.
    CImage small(CBasicElement::kUnstamped, CBasicElement::kUnstamped, kWidth, kHeight, 24, true, false);
    const uint8_t* shadows = m_shadows->m_data;
    for (int i = 0; i < kPixels; ++i) {
        const uint8_t* c = colour.m_data + 3 * i;
        uint8_t* d = small.m_data + 3 * i;
        const uint8_t b0 = SaturateRound(static_cast<float>(c[0] * 0.85));
        d[0] = SaturateRound(static_cast<float>(c[2] * 0.85));
        d[1] = SaturateRound(static_cast<float>(c[1] * 0.85));
        // The first source channel goes last to swap the byte order; only this channel is forced
        // to 255, so a shadow pixel keeps its dimmed green and blue.
        d[2] = shadows[i] != 0 ? 255 : b0;
    }
    CImage large(CBasicElement::kUnstamped, CBasicElement::kUnstamped, 4 * kWidth, 4 * kHeight, 24, true, false);
    ResizeRGBBilinear(small.m_data, kWidth, kHeight, large.m_data, 4 * kWidth, 4 * kHeight);
    m_display->Show("Shadows", large);
    m_display->PumpEvents(1);
}
