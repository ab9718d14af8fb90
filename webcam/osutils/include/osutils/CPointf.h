#pragma once
#include "osutils/CPoint.h"

// Float point.
class CPointf {
public:
    constexpr CPointf() = default;
    constexpr CPointf(float px, float py) : x(px), y(py) {}
    explicit CPointf(const CPoint& p) : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)) {}

    CPointf operator+(const CPointf& d) const { return {x + d.x, y + d.y}; }
    CPointf operator-(const CPointf& d) const { return {x - d.x, y - d.y}; }
    CPointf operator*(float f) const { return {x * f, y * f}; }
    CPointf operator/(float f) const { return {x / f, y / f}; }

    static float SquaredDistance(const CPointf& a, const CPointf& b);
    static float Distance(CPointf a, CPointf b);

    float x = 0.0f;
    float y = 0.0f;
};
