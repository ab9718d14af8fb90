#pragma once

// Float 3D point; (-1, -1, -1) marks an unset point.
class CPoint3D {
public:
    constexpr CPoint3D() = default;
    constexpr CPoint3D(float px, float py, float pz) : x(px), y(py), z(pz) {}
    constexpr explicit CPoint3D(float v) : x(v), y(v), z(v) {}
    CPoint3D(const CPoint3D& other) = default;
    CPoint3D& operator=(const CPoint3D& other) {
        if (this != &other) {
            x = other.x;
            y = other.y;
            z = other.z;
        }
        return *this;
    }

    // True when any coordinate differs from v or is not a number.
    bool operator!=(float v) const { return !(x == v) || !(y == v) || !(z == v); }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
