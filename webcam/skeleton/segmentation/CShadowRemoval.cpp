/*
 * The silhouette loses its shadow pixels between two hole fillings, which tell old gaps from those
 * the removal would create. Allocate and Start must come before DetectShadows, and DetectShadows
 * before RemoveShadows, which reads the detector's latest map.
 */
#include "segmentation/CShadowRemoval.h"

#include <algorithm>

#include "segmentation/ContourOps.h"
#include "segmentation/ForegroundKernels.h"

namespace foreground {

bool CShadowRemoval::Allocate()
{
    m_rgb = NewMap(kWidth, kHeight, 24);
    m_holes = NewMap();
    m_filled = NewMap();
    return m_rgb && m_holes && m_filled;
}

void CShadowRemoval::Start(bool showDebug, const std::shared_ptr<IDebugDisplay>& display)
{
    m_shadow_detector = std::make_unique<CShadowDetector>();
    m_shadow_detector->SetDebugDisplay(display);
    m_shadow_detector->Init(showDebug);
}

void CShadowRemoval::SetDebugDisplay(const std::shared_ptr<IDebugDisplay>& display)
{
    // Before Start there is no detector, and the display passed here is dropped; Start takes its
    // own.
    if (m_shadow_detector) {
        m_shadow_detector->SetDebugDisplay(display);
    }
}

void CShadowRemoval::DetectShadows(const ImagePtr& rgbQvga, const ImagePtr& silhouette, const ImagePtr& yLearned,
                            const ImagePtr& crLearned, const ImagePtr& motionNow, const CFakeSilhouette& fake)
{
    HalveRGBBilinear(rgbQvga->m_data, m_rgb->m_data, kWidth, kHeight);
    m_shadow_detector->Process(silhouette, yLearned, crLearned, m_rgb, motionNow, fake.m_fake_silhouette, fake.m_fake_silhouette_valid);
}

void CShadowRemoval::RemoveShadows(const ImagePtr& source, const ImagePtr& target)
{
    const uint8_t* shadows = m_shadow_detector->GetShadowsImage()->m_data;
    uint8_t* holes = m_holes->m_data;
    uint8_t* filled = m_filled->m_data;
    // Gaps the foreground already had: they stay open.
    FillHolesData(source->m_data, filled, kWidth, kHeight);
    const uint8_t* f0 = source->m_data;
    for (int i = 0; i < kPixels; ++i) {
        holes[i] = static_cast<uint8_t>(std::max(0, filled[i] - f0[i]));
    }
    uint8_t* out = target->m_data;
    for (int i = 0; i < kPixels; ++i) {
        // The old gaps must already be in m_holes here, because target may be source and this loop
        // then overwrites it.
        out[i] = (f0[i] > 0 && shadows[i] == 0) ? 255 : 0;
    }
    // Shadow that removal would turn into a new enclosed gap is filled in again.
    FillHolesData(out, filled, kWidth, kHeight);
    for (int i = 0; i < kPixels; ++i) {
        // An old gap is filled to 255 and loses 255 again, so it stays open. An enclosed shadow
        // pixel has no entry in holes and returns as 255. Shadow open to the outside is not filled
        // and stays removed.
        out[i] = static_cast<uint8_t>(std::max(0, filled[i] - holes[i]));
    }
}

} // namespace foreground
