#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Dravo {

// Owning, 16-byte aligned array, zero-filled unless asked otherwise. Allocation never throws: a failed
// allocation leaves the array empty, which callers check before processing.
// The storage is padded to a whole number of 16-byte lines so that vector
// code may touch the last partial line without leaving the block.
template <typename T>
class AlignedArray {
public:
    AlignedArray() = default;
    ~AlignedArray() { Release(); }
    AlignedArray(const AlignedArray&) = delete;
    AlignedArray& operator=(const AlignedArray&) = delete;
    AlignedArray(AlignedArray&& other) noexcept { Swap(other); }
    AlignedArray& operator=(AlignedArray&& other) noexcept {
        Swap(other);
        other.Release();
        return *this;
    }

    // Returns false (and leaves the array empty) when memory is short.
    bool Allocate(std::size_t count, bool zero = true) {
        Release();
        if (count == 0) return true;
        std::size_t bytes = count * sizeof(T);
        bytes = (bytes + 15) & ~std::size_t{15};
        void* p = std::aligned_alloc(16, bytes);
        if (!p) return false;
        if (zero) std::memset(p, 0, bytes);
        data_ = static_cast<T*>(p);
        size_ = count;
        bytes_ = bytes;
        return true;
    }
    void Release() {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
        bytes_ = 0;
    }
    void Zero() {
        if (data_) std::memset(static_cast<void*>(data_), 0, bytes_);
    }
    void Swap(AlignedArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(bytes_, other.bytes_);
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return data_ == nullptr; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace Dravo
