/*
 * Two-float vector arithmetic; operations with an out parameter build the whole result before
 * storing it, so out may be either operand.
 */
#pragma once
#include <cmath>

namespace brisko {

struct CVector2 {
    float x = 0.0f;
    float y = 0.0f;

    CVector2() = default;
    CVector2(float x_, float y_) : x(x_), y(y_) {}

    void Add(const CVector2& o, CVector2& out) const { out = {x + o.x, y + o.y}; }
    void Subtract(const CVector2& o, CVector2& out) const { out = {x - o.x, y - o.y}; }
    void Scale(float s, CVector2& out) const { out = {x * s, y * s}; }
    float Length() const { return std::sqrt(x * x + y * y); }
    CVector2 operator-(const CVector2& o) const { return {x - o.x, y - o.y}; }
    // Exact comparison without tolerance: 0 equals -0, and a NaN component makes it false.
    bool operator==(const CVector2& o) const { return x == o.x && y == o.y; }
};

}  // namespace brisko
