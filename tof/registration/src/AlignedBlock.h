#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Quenby {

// 16-byte aligned, zero-filled float or integer block. The start of the underlying
// allocation is kept as a full pointer just before the aligned address.
class AlignedBlock {
public:
    AlignedBlock() = default;
    ~AlignedBlock() { Free(); }
    AlignedBlock(const AlignedBlock&) = delete;
    AlignedBlock& operator=(const AlignedBlock&) = delete;

    // A request for 0 bytes yields no block and counts as success.
    bool Allocate(std::size_t bytes) {
        Free();
        if (bytes == 0) return true;
        auto* raw = static_cast<unsigned char*>(std::malloc(bytes + 16 + sizeof(void*)));
        if (!raw) return false;
        const auto aligned = (reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*) + 15) & ~std::uintptr_t{15};
        data_ = reinterpret_cast<unsigned char*>(aligned);
        std::memcpy(data_ - sizeof(void*), &raw, sizeof(void*));
        std::memset(data_, 0, bytes);
        bytes_ = bytes;
        return true;
    }
    void Free() {
        if (data_) {
            void* raw;
            std::memcpy(&raw, data_ - sizeof(void*), sizeof(void*));
            std::free(raw);
        }
        data_ = nullptr;
        bytes_ = 0;
    }
    template <typename T>
    T* As() {
        return reinterpret_cast<T*>(data_);
    }
    template <typename T>
    const T* As() const {
        return reinterpret_cast<const T*>(data_);
    }
    std::size_t Bytes() const { return bytes_; }

private:
    unsigned char* data_ = nullptr;
    std::size_t bytes_ = 0;
};

}  // namespace Quenby
