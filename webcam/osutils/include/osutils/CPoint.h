#pragma once
#include <cstdint>

class CPointf;

// Integer point; (-1, -1) marks an unset point.
class CPoint {
public:
    constexpr CPoint() = default;
    constexpr CPoint(int32_t px, int32_t py) : x(px), y(py) {}
    // Rounds each coordinate to floor(v + 0.5), the sum formed in double: halves go up.
    explicit CPoint(const CPointf& p);
    CPoint(const CPoint& other) = default;
    CPoint& operator=(const CPoint& other) {
        if (this != &other) {
            x = other.x;
            y = other.y;
        }
        return *this;
    }

    CPoint Set(int32_t px, int32_t py) {
        x = px;
        y = py;
        return *this;
    }
    void SetBoth(int32_t v) { x = y = v; }
    void Invalidate() { x = y = -1; }

    bool operator==(int32_t v) const { return x == v && y == v; }
    bool operator!=(int32_t v) const { return !(*this == v); }

    CPoint operator+(const CPoint& d) const { return {x + d.x, y + d.y}; }
    CPoint operator-(const CPoint& d) const { return {x - d.x, y - d.y}; }
    CPoint operator+=(const CPoint& d) {
        x += d.x;
        y += d.y;
        return *this;
    }
    CPoint operator*(int32_t k) const { return {k * x, k * y}; }
    // The float products truncated toward zero.
    CPoint operator*(float f) const {
        return {static_cast<int32_t>(static_cast<float>(x) * f), static_cast<int32_t>(static_cast<float>(y) * f)};
    }
    CPoint operator/(int32_t k) const { return {x / k, y / k}; }
    CPoint operator/=(int32_t k) {
        x /= k;
        y /= k;
        return *this;
    }

    static int32_t SquaredDistance(const CPoint& a, const CPoint& b);
    // sqrt of the squared distance in double, truncated.
    static int32_t Distance(CPoint a, CPoint b);

    int32_t x = 0;
    int32_t y = 0;
};

int32_t PointDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t SquaredPointDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
