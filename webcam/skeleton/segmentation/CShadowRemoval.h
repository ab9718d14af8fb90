#pragma once
// Removes the player's cast shadows from the silhouette where that opens no new gap in it. The
// shadows come from a CShadowDetector fed with the frame's colour image at 160 x 120.
#include <memory>

#include "framework/SkeletonExport.h"
#include "segmentation/CFakeSilhouette.h"
#include "segmentation/CShadowDetector.h"
#include "segmentation/ForegroundMaps.h"
#include "segmentation/IDebugDisplay.h"

namespace foreground {

class VYR3D_SKELETON_API CShadowRemoval {
public:

    bool Allocate();
    // Starts the detector; showDebug shows its window on the display.
    void Start(bool showDebug, const std::shared_ptr<IDebugDisplay>& display);
    bool IsStarted() const { return m_shadow_detector != nullptr; }
    void SetDebugDisplay(const std::shared_ptr<IDebugDisplay>& display);
    const CShadowDetector* Detector() const { return m_shadow_detector.get(); }

    // The detector's shadow map for this frame from the 320 x 240 colour image.
    void DetectShadows(const ImagePtr& rgbQvga, const ImagePtr& silhouette, const ImagePtr& yLearned,
                const ImagePtr& crLearned, const ImagePtr& motionNow, const CFakeSilhouette& fake);
    // target = source without the shadow pixels, except where that would enclose a new gap; the
    // gaps source already had stay open. source and target may be the same map.
    void RemoveShadows(const ImagePtr& source, const ImagePtr& target);

private:
    std::unique_ptr<CShadowDetector> m_shadow_detector;
    ImagePtr m_rgb;     // 160 x 120 colour
    ImagePtr m_holes;
    ImagePtr m_filled;
};

} // namespace foreground
