/*
 * Turns the head's horizontal position into a region index, using a regions manager whose
 * hysteresis stops flicker at the borders. The active region carries over between frames, so a
 * result can depend on earlier ones.
 */
#pragma once
#include "vornex/CGestureDetectorBase.h"
#include "vornex/CRegionsManager.h"

// Reports on every frame the horizontal region the head is in.
class VORNEX_API CHeadPositionDetector : public CGestureDetectorBase {
public:
    CHeadPositionDetector();
    ~CHeadPositionDetector() override;
    CHeadPositionDetector& operator=(const CHeadPositionDetector& other) = default;
    VORNEX_RESULT Init(const xmlTag_type* tag) override;
    _SBaseGesture* Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                          float proximity) override;
    // Returns -1 as long as no region has become active.
    int32_t GetCurrentRegionIndex() const { return m_regions.GetActiveRegionIndex(); }
    uint32_t GetNumRegions() const { return m_regions.GetRegionsNum(); }

private:
    CRegionsManager m_regions;
    static ILoggerPointer s_logger;
};
