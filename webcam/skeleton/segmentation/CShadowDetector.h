#pragma once
// Finds, at 160 x 120, the foreground pixels that are only the player's cast shadow: darker copies
// (70 to 100 percent of the brightness, same chromaticity) of a per-pixel colour model learnt from
// the background. Nearby motion and the fake silhouette's inner torso strip rule a pixel out.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/SkeletonExport.h"
#include "infra/CImage.h"
#include "segmentation/IDebugDisplay.h"

class VYR3D_SKELETON_API CShadowDetector {
public:
    using ImagePtr = std::shared_ptr<CImage>;

    static constexpr int32_t kWidth = 160;
    static constexpr int32_t kHeight = 120;
    static constexpr int32_t kPixels = kWidth * kHeight;

    CShadowDetector();
    // Copies share the images.
    CShadowDetector(const CShadowDetector&) = default;
    CShadowDetector& operator=(const CShadowDetector&) = default;
    ~CShadowDetector();

    // New zeroed images (the model starts empty); showDebug shows "Shadows" on every frame.
    void Init(bool showDebug);

    // Learns the model from this frame's background pixels and writes the shadow map. All images
    // are 160 x 120: foreground, the two learned maps, motion and fake silhouette 8-bit, colour
    // 24-bit R, G, B.
    void Process(const ImagePtr& foreground, const ImagePtr& yLearned, const ImagePtr& crLearned,
                 const ImagePtr& colour, const ImagePtr& motion, const ImagePtr& fakeSilhouette,
                 bool fakeSilhouetteValid);

    // The shadow map of the last frame (255 shadow), shared.
    ImagePtr GetShadowsImage() const { return m_shadows; }
    ImagePtr GetModelImage() const { return m_model; }
    ImagePtr GetHaveModelImage() const { return m_have_model; }
    ImagePtr GetMotionDensityImage() const { return m_motion_density; }
    bool GetDisplayDebug() const { return m_display_debug; }

    void SetDebugDisplay(std::shared_ptr<IDebugDisplay> display);

private:
    void MotionDensity(const uint8_t* motion);
    void ShowDebug(const CImage& colour);

    ImagePtr m_model;           // 24 bits, the colour image's byte order
    ImagePtr m_have_model;       // 255 where m_model was initialised
    ImagePtr m_shadows;         // the result
    ImagePtr m_motion_density;   // 255 where the 7 x 7 window holds more than 6 motion pixels
    bool m_display_debug = false;

    std::vector<int32_t> m_integral;   // (161 x 121) sums of the motion map
    std::vector<uint8_t> m_work;       // scratch map of the opening
    std::vector<uint8_t> m_row;        // scratch row of the morphology
    std::shared_ptr<IDebugDisplay> m_display;
};

namespace scalar {
// The per-pixel test of one foreground pixel c against its model colour m (byte order free):
// true when the brightness ratio is in (0.7, 1] and the colour distortion below 6.
VYR3D_SKELETON_API bool IsShadowColour(const uint8_t* c, const uint8_t* m);
} // namespace scalar
