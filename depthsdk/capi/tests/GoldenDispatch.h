#pragma once
// The families of type ids as the Parts number them, typed independently of the type list.
#include <cstdint>
#include <set>
#include <vector>

namespace golden {

inline constexpr uint32_t kUlvoDataCount = 26;
inline constexpr uint32_t kOtherDataCount = 22;
inline constexpr uint32_t kEventCount = 33;
inline constexpr uint32_t kCommandSignatureCount = 81;

// Offset-0 ids of the 26 engine data types and the 22 other SDK types.
inline std::vector<uint32_t> dataTypeBaseIds() {
    std::vector<uint32_t> ids;
    for (uint32_t k = 0; k < kUlvoDataCount; ++k) {
        ids.push_back(1000000 + 10 * k);
    }
    for (uint32_t k = 0; k < kOtherDataCount; ++k) {
        ids.push_back(2000000 + 10 * k);
    }
    return ids;
}

// The 192 ids of the four data-type forms T, const T&, Array<T> and const Array<T>&.
inline std::set<uint32_t> dataFormIds() {
    std::set<uint32_t> ids;
    for (uint32_t base : dataTypeBaseIds()) {
        for (uint32_t offset : {0u, 1u, 2u, 4u}) {
            ids.insert(base + offset);
        }
    }
    return ids;
}

}  // namespace golden
