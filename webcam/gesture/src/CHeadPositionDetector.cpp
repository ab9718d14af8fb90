/*
 * Reports which horizontal region the head is in. Init reads NumberOfRegions and lets
 * CRegionsManager divide the range from 0 to 1; Detect scales the head position into that range,
 * updates the active region and returns its index in a record. Unlike detectors that wait for an
 * event, it produces a record on every frame unless the allocation fails.
 */
#include "vornex/CHeadPositionDetector.h"

#include <cstring>

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CHeadPositionDetector::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vornex.CHeadPositionDetector");

CHeadPositionDetector::CHeadPositionDetector() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CHeadPositionDetector");
    }
}

CHeadPositionDetector::~CHeadPositionDetector() = default;

VORNEX_RESULT CHeadPositionDetector::Init(const xmlTag_type* tag) {
    VYR_TRACE(s_logger, "Started");
    VORNEX_RESULT r = CGestureDetectorBase::Init(tag);
    if (r != VORNEX_OK) {
        VYR_ERROR(s_logger, "CGestureDetectorBase failed to init, leaving CHeadPositionDetector uninitialized");
        return r;
    }
    bool regionsSeen = false;
    int32_t regions = 0;
    for (const xmlTag_type* child = tag->firstChild; child != nullptr; child = child->nextSibling) {
        if (std::strcmp(child->name, "NumberOfRegions") == 0) {
            const char* text = vornex::TagText(child);
            // A repeated tag overwrites the earlier number; the limits are checked only after the
            // loop, on the last value read.
            if (!vornex::TextToInt(text, regions)) {
                VYR_ERROR(s_logger, "NumberOfRegions value is out of range: " << text);
                return VORNEX_ERROR_OUT_OF_RANGE;
            }
            regionsSeen = true;
        } else if (!vornex::IsCommonChild(child)) {
            VYR_ERROR(s_logger, "Unknown tag");
            return VORNEX_ERROR_INVALID_ELEMENT;
        }
    }
    if (!regionsSeen) {
        VYR_ERROR(s_logger, "NumberOfRegions tag is missing");
        return VORNEX_ERROR_MISSING_ELEMENT;
    }
    // Both limits are allowed values: 2 and 640 pass, 1 and 641 are refused. The check comes
    // before m_regions.Init, so a refused number leaves the existing regions alone.
    if (regions < CRegionsManager::GetMinNumRegions() || regions > CRegionsManager::GetMaxNumRegions()) {
        VYR_ERROR(s_logger, "Number of regions is not valid: " << regions << ". Expecting: "
                                                               << CRegionsManager::GetMinNumRegions() << "- "
                                                               << CRegionsManager::GetMaxNumRegions());
        return VORNEX_ERROR_OUT_OF_RANGE;
    }
    m_regions.Init(regions);
    VYR_TRACE(s_logger, "Ended");
    return VORNEX_OK;
}

_SBaseGesture* CHeadPositionDetector::Detect(uint32_t, uint32_t, const VYR3D_Joint_s* joints, float) {
    VYR_TRACE(s_logger, "Started");
    // Scales w so that 1920 becomes 0.5, the middle of the regions. The division runs in double
    // and is narrowed to float afterwards.
    const float x = static_cast<float>(joints[Head].w / 3840.0);
    // Called for its effect on the active region. When no region contains x it returns -1 but
    // leaves the active region unchanged, so the record goes on naming the last one.
    m_regions.GetContainingRegionIndex(x);
    _SBaseGesture* record = vornex::NewGestureRecord(HeadPosition, m_id, m_name);
    if (record != nullptr) {
        // The cast works because base is the first member of _SHeadPositionGesture and the record
        // was created as kind HeadPosition.
        reinterpret_cast<_SHeadPositionGesture*>(record)->regionIndex = m_regions.GetActiveRegionIndex();
    }
    VYR_TRACE(s_logger, "Ended");
    return record;
}
