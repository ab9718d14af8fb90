#pragma once
// Turns a stream of readings into one of N + 1 levels split by N ascending thresholds. A reading
// counts towards a move only when it passes the current level's bound (threshold plus or minus a
// margin), and the level moves one step only after enough such readings with few opposite ones.
#include <cstdint>
#include <vector>

#include "framework/SkeletonExport.h"

class VYR3D_SKELETON_API HysteresisQuantizer {
public:
    // Level 0's lower bound is lowestBound and level N's upper bound highestBound; every threshold
    // gets the margin on both sides. The owner chooses the first level with SetLevel.
    HysteresisQuantizer(const std::vector<int32_t>& thresholds, int32_t lowestBound, int32_t highestBound,
                        int32_t margin, int32_t updatesToChange, int32_t oppositeUpdates);

    // Gives threshold `index` a margin of its own; an index outside 0 .. N - 1 changes nothing.
    void SetLevelBounds(int32_t index, int32_t margin);
    // Sets the level and clears both counters.
    void SetLevel(int32_t level);
    int32_t GetLevel() const { return m_currentLevel; }
    void UpdateLevel(float reading);

    const std::vector<int32_t>& LowerBounds() const { return m_lowerBounds; }
    const std::vector<int32_t>& UpperBounds() const { return m_upperBounds; }
    int32_t UpCount() const { return m_upCount; }
    int32_t DownCount() const { return m_downCount; }

private:
    std::vector<int32_t> m_thresholds;
    std::vector<int32_t> m_lowerBounds;
    std::vector<int32_t> m_upperBounds;
    int32_t m_levelCount;
    int32_t m_upCount = 0;
    int32_t m_downCount = 0;
    int32_t m_currentLevel = 0;
    int32_t m_updatesToChange;
    int32_t m_oppositeUpdates;
};
