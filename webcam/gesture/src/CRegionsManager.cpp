/*
 * Divides the range from 0 to 1 into neighbouring regions and tracks which of them a position is
 * in. Init computes the edges and builds one CRegion1D per pair of neighbouring edges;
 * GetContainingRegionIndex then remembers the active region from call to call, so its answer
 * depends on earlier positions as well as on x.
 */
#include "vornex/CRegionsManager.h"

#include "Vyr3dLogger/Logger.h"

ILoggerPointer CRegionsManager::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CRegionsManager");

const int32_t CRegionsManager::m_minNumRegions = 2;
const int32_t CRegionsManager::m_maxNumRegions = 640;

CRegionsManager::CRegionsManager() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CRegionsManager");
    }
}

CRegionsManager::~CRegionsManager() = default;

// Maps an even division to one with narrow regions in the middle and wide ones at the sides. Five
// regions get edges of about 0, 0.3, 0.43, 0.57, 0.7 and 1.
float CRegionsManager::CalculateRegionEdge(float t) {
    const float c5 = 10.416667f;
    const float c4 = -26.041666f;
    const float c3 = 24.583334f;
    const float c2 = -10.833333f;
    const float c1 = 2.875f;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float t4 = t2 * t2;
    const float t5 = t4 * t;
    return c5 * t5 + c4 * t4 + c3 * t3 + c2 * t2 + c1 * t;
}

void CRegionsManager::CalculateRegionsEdges(std::vector<float>& edges, int32_t regionsNum) {
    const float step = 1.0f / static_cast<float>(regionsNum);
    // The outer edges are set exactly, because the rounded coefficients add up to slightly more
    // than 1 at t = 1. The result has regionsNum + 1 edges.
    edges.push_back(0.0f);
    for (int32_t i = 1; i < regionsNum; ++i) {
        edges.push_back(CalculateRegionEdge(static_cast<float>(i) * step));
    }
    edges.push_back(1.0f);
}

VORNEX_RESULT CRegionsManager::Init(int32_t regionsNum) {
    VYR_TRACE(s_logger, "Started.  regionsNum=" << regionsNum);
    // Refused before anything is changed, so the earlier regions stay usable.
    if (regionsNum < m_minNumRegions || regionsNum > m_maxNumRegions) {
        VYR_ERROR(s_logger, "Invalid value  regionsNum=" << regionsNum);
        return VORNEX_ERROR_NO_ELEMENTS;
    }
    // A second Init describes the regions afresh instead of appending a second set.
    m_regions.clear();
    // An index from the earlier set could lie beyond the end of a smaller new one.
    m_activeRegionIndex = -1;
    std::vector<float> edges;
    CalculateRegionsEdges(edges, regionsNum);
    for (int32_t i = 0; i < regionsNum; ++i) {
        AddRegion(CRegion1D(edges[i], edges[i + 1], m_hysteresis));
    }
    VYR_INFO(s_logger, "CRegionsManager constructor completed successfully");
    return VORNEX_OK;
}

int32_t CRegionsManager::GetContainingRegionIndex(float x) {
    // The active region is asked first, through IsStillInside, so it keeps x even where a
    // neighbour would also claim it.
    if (m_activeRegionIndex >= 0 && m_regions[m_activeRegionIndex].IsStillInside(x)) {
        return m_activeRegionIndex;
    }
    for (size_t i = 0; i < m_regions.size(); ++i) {
        if (m_regions[i].IsInside(x)) {
            m_activeRegionIndex = static_cast<int32_t>(i);
            return m_activeRegionIndex;
        }
    }
    // The active index is not cleared on a miss, so the next call still tries that region first.
    return -1;
}
