#pragma once
#include <cstdint>
#include <vector>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "vornex/VornexExport.h"
#include "webcam/VornexResult.h"

// One horizontal region [begin, end), widened by the hysteresis while it is active.
class VORNEX_API CRegion1D {
public:
    CRegion1D(float begin, float end, float hysteresis) : m_begin(begin), m_end(end), m_hysteresis(hysteresis) {}
    bool IsInside(float x) const { return m_begin <= x && x < m_end; }
    bool IsStillInside(float x) const { return m_begin - m_hysteresis <= x && x < m_end + m_hysteresis; }
    float GetBeginValue() const { return m_begin; }
    float GetEndValue() const { return m_end; }

private:
    float m_begin;
    float m_end;
    float m_hysteresis;
};

// Cuts 0..1 into regions narrow in the middle and wide at the sides, and keeps a value in
// its region until it clearly leaves it.
class VORNEX_API CRegionsManager {
public:
    static const int32_t m_minNumRegions;
    static const int32_t m_maxNumRegions;

    CRegionsManager();
    CRegionsManager(const CRegionsManager&) = default;
    CRegionsManager& operator=(const CRegionsManager&) = default;
    ~CRegionsManager();

    VORNEX_RESULT Init(int32_t regionsNum);
    int32_t GetContainingRegionIndex(float x);
    int32_t GetActiveRegionIndex() const { return m_activeRegionIndex; }
    uint32_t GetRegionsNum() const { return static_cast<uint32_t>(m_regions.size()); }
    const std::vector<CRegion1D>& GetRegions() const { return m_regions; }
    float GetHisteresis() const { return m_hysteresis; }
    static int32_t GetMinNumRegions() { return 2; }
    static int32_t GetMaxNumRegions() { return 640; }
    static int32_t InvalidRegionIndex() { return -1; }

    // Edge polynomial E(t), evaluated in float.
    static float CalculateRegionEdge(float t);

private:
    void AddRegion(const CRegion1D& region) { m_regions.push_back(region); }
    static void CalculateRegionsEdges(std::vector<float>& edges, int32_t regionsNum);

    std::vector<CRegion1D> m_regions;
    int32_t m_activeRegionIndex = -1;
    float m_hysteresis = 0.01f;
    static ILoggerPointer s_logger;
};
