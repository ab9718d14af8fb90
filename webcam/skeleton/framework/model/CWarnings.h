#pragma once
#include <cstdint>
#include <set>

#include "framework/SkeletonExport.h"

// The warning codes raised on one frame: a set without duplicates, read in ascending order.
class VYR3D_SKELETON_API CWarnings {
public:
    static constexpr int32_t kTooMany = 17;

    CWarnings();
    virtual ~CWarnings();

    // 0, or 17 without inserting when the set cannot hold more.
    int32_t AddWarning(int32_t code);
    // *count is the capacity of codes on entry and the number written on return; 17 and
    // nothing written when the set holds more codes than that.
    int32_t GetWarnings(int32_t* count, int32_t* codes) const;

    const std::set<int32_t>& Codes() const { return m_codes; }

private:
    std::set<int32_t> m_codes;
};
