/*
 * Filters noisy readings into a stable level. The constructor turns thresholds into a pair of
 * bounds per level, UpdateLevel counts readings beyond the bounds of the current level, and
 * SetLevel applies a decision and restarts the counting.
 */
#include "framework/HysteresisQuantizer.h"

HysteresisQuantizer::HysteresisQuantizer(const std::vector<int32_t>& thresholds, int32_t lowestBound,
                                         int32_t highestBound, int32_t margin, int32_t updatesToChange,
                                         int32_t oppositeUpdates)
    : m_thresholds(thresholds),
      m_lowerBounds(thresholds.size() + 1, 0),
      m_upperBounds(thresholds.size() + 1, 0),
      m_levelCount(static_cast<int32_t>(thresholds.size()) + 1),
      m_updatesToChange(updatesToChange),
      m_oppositeUpdates(oppositeUpdates)
{
    m_lowerBounds.front() = lowestBound;
    m_upperBounds.back() = highestBound;
    // With thresholds {10, 20}, margin 2 and outer bounds 0 and 30, the lower bounds become {0, 8,
    // 18} and the upper bounds {12, 22, 30}. Neighbouring levels overlap, here 8 to 12, and that
    // overlap is the hysteresis. Without thresholds the loop does nothing and level 0 is the only
    // one.
    for (int32_t i = 0; i + 1 < m_levelCount; ++i) {
        SetLevelBounds(i, margin);
    }
}

void HysteresisQuantizer::SetLevelBounds(int32_t index, int32_t margin)
{
    if (index < 0 || index >= m_levelCount - 1) {
        return;
    }
    m_upperBounds[index] = m_thresholds[index] + margin;
    m_lowerBounds[index + 1] = m_thresholds[index] - margin;
}

void HysteresisQuantizer::SetLevel(int32_t level)
{
    // Kept in 0 .. N, so that a reading always finds the bounds of its level.
    m_currentLevel = level < 0 ? 0 : level >= m_levelCount ? m_levelCount - 1 : level;
    m_upCount = 0;
    m_downCount = 0;
}

void HysteresisQuantizer::UpdateLevel(float reading)
{
    const int32_t level = m_currentLevel;
    // A reading strictly between the bounds changes neither counter, so the readings that cause a
    // move need not be consecutive.
    if (reading <= static_cast<float>(m_lowerBounds[level])) {
        ++m_downCount;
    } else if (reading >= static_cast<float>(m_upperBounds[level])) {
        ++m_upCount;
    }

    int32_t target = level;
    // With m_updatesToChange 3 and m_oppositeUpdates 2, three low readings and one high one move
    // down a level; two of each clear both counters and keep the level.
    if (m_downCount >= m_updatesToChange && m_upCount < m_oppositeUpdates) {
        target = level - 1;
    } else if (m_downCount < m_oppositeUpdates && m_upCount >= m_updatesToChange) {
        target = level + 1;
    } else if (m_downCount >= m_oppositeUpdates && m_upCount >= m_oppositeUpdates) {
        m_upCount = 0;   // the readings disagree
        m_downCount = 0;
        return;
    } else {
        return;
    }
    // A move out of 0 .. N keeps the level; the counters start again as after any decision.
    SetLevel(target < 0 || target >= m_levelCount ? level : target);
}
