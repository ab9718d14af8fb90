#pragma once
#include <cstdint>

#include "osutils/CPoint.h"

// A segment between two points; base of the skeleton's bones.
class CLine {
public:
    CLine() = default;
    explicit CLine(int32_t v) : m_first(v, v), m_second(v, v) {}
    CLine(CPoint first, CPoint second) : m_first(first), m_second(second) {}
    CLine(const CLine&) = default;
    CLine& operator=(const CLine&) = default;
    virtual ~CLine();

    CLine SetBothEnds(int32_t v) {
        m_first.SetBoth(v);
        m_second.SetBoth(v);
        return *this;
    }

    CPoint m_first;
    CPoint m_second;
};
