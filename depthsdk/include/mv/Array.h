#pragma once
// The SDK's growable sequence, compiled into every module that uses it. Appends grow the
// capacity to ceil(max(1, 1.5 x capacity)); resize grows to exactly the count asked for and
// never shrinks the storage. Every element of the storage is constructed.
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace MV {

// Not a base class: the destructor is not virtual, and every array is deleted through its own type.
template <typename T>
class Array final {
public:
    Array() : m_size(0), m_capacity(0), m_data(nullptr) {}

    Array(const Array& other) : m_size(0), m_capacity(0), m_data(nullptr) {
        if (other.m_capacity != 0) {
            T* data = makeStorage(other.m_capacity);
            try {
                for (uint32_t i = 0; i < other.m_size; ++i) {
                    data[i] = other.m_data[i];
                }
            } catch (...) {
                delete[] data;
                throw;
            }
            m_data = data;
            m_size = other.m_size;
            m_capacity = other.m_capacity;
        }
    }

    Array(const std::vector<T>& values) : Array() {
        if (values.empty()) {
            return;
        }
        if (values.size() > UINT32_MAX) {
            throw std::bad_alloc();
        }
        const uint32_t n = static_cast<uint32_t>(values.size());
        T* data = makeStorage(n);
        try {
            for (uint32_t i = 0; i < n; ++i) {
                data[i] = values[i];
            }
        } catch (...) {
            delete[] data;
            throw;
        }
        m_data = data;
        m_size = n;
        m_capacity = n;
    }

    ~Array() { delete[] m_data; }

    Array& operator=(const Array& other) {
        Array copy(other);
        swap(copy);
        return *this;
    }

    void resize(unsigned int n) {
        if (n == m_size) {
            return;
        }
        if (n > m_capacity) {
            reallocate(n, true);
        }
        m_size = n;
    }

    void pushBack(const T& value) {
        if (m_size == m_capacity) {
            // The value may be an element of this array: copy it before the old storage goes.
            T copy;
            copy = value;
            reallocate(grownCapacity(m_capacity), true);
            m_data[m_size] = copy;
        } else {
            m_data[m_size] = value;
        }
        ++m_size;
    }

    unsigned int size() const { return m_size; }
    unsigned int capacity() const { return m_capacity; }
    T& operator[](unsigned int index) { return m_data[index]; }
    const T& operator[](unsigned int index) const { return m_data[index]; }

    void swap(Array& other) {
        if (&other == this) {
            return;
        }
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_data, other.m_data);
    }

    // The capacity an append grows a full storage of `capacity` elements to.
    static uint32_t grownCapacity(uint32_t capacity) {
        float grown = static_cast<float>(capacity) * 1.5f;
        if (grown < 1.0f) {
            grown = 1.0f;
        }
        const double up = std::ceil(static_cast<double>(grown));
        if (up >= 4294967296.0) {
            throw std::bad_alloc();
        }
        return static_cast<uint32_t>(up);
    }

protected:
    // Makes a storage of exactly n elements, keeping the first size ones when keep is set.
    virtual void reallocate(unsigned int n, bool keep) {
        T* data = makeStorage(n);
        if (keep) {
            const uint32_t kept = m_size < n ? m_size : n;
            try {
                for (uint32_t i = 0; i < kept; ++i) {
                    data[i] = m_data[i];
                }
            } catch (...) {
                delete[] data;
                throw;
            }
        }
        deallocate();
        m_data = data;
        m_capacity = n;
    }

    virtual void deallocate() { delete[] m_data; }

private:
    // Byte counts that do not fit in 32 bits fail like any other failed allocation.
    static T* makeStorage(uint32_t n) {
        if (n > UINT32_MAX / sizeof(T)) {
            throw std::bad_alloc();
        }
        return new T[n];
    }

    uint32_t m_size;
    uint32_t m_capacity;
    T* m_data;
};

}  // namespace MV
