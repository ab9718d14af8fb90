#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>

// A width x height buffer of elements, row-major (element (x, y) at y * width + x); the
// elements are not initialised. Either construct with the sizes, or default-construct and
// use AllocateData / ReleaseData.
template <typename T>
class CArray2D {
public:
    CArray2D() = default;
    CArray2D(int32_t width, int32_t height) { AllocateData(width, height); }
    ~CArray2D() { ReleaseData(); }
    CArray2D(const CArray2D&) = delete;   // one owner per buffer
    CArray2D& operator=(const CArray2D&) = delete;
    CArray2D(CArray2D&& other) noexcept { *this = std::move(other); }
    CArray2D& operator=(CArray2D&& other) noexcept {
        if (this != &other) {
            ReleaseData();
            std::swap(m_width, other.m_width);
            std::swap(m_height, other.m_height);
            std::swap(m_data, other.m_data);
        }
        return *this;
    }

    void AllocateData(int32_t width, int32_t height) {
        ReleaseData();
        m_width = width;
        m_height = height;
        const int64_t count = static_cast<int64_t>(width) * height;
        m_data = count > 0 ? new T[static_cast<size_t>(count)] : nullptr;
    }
    void ReleaseData() {
        delete[] m_data;
        m_data = nullptr;
    }

    T& At(int32_t x, int32_t y) { return m_data[static_cast<int64_t>(y) * m_width + x]; }
    const T& At(int32_t x, int32_t y) const { return m_data[static_cast<int64_t>(y) * m_width + x]; }

    int32_t m_width = 0;
    int32_t m_height = 0;
    T* m_data = nullptr;
};
