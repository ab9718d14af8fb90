#pragma once
// The fixed key of scrambled binary strings. Every writer and reader of binary storage
// uses this one definition; changing a byte makes existing binary files unreadable.
#include <cstddef>
#include <cstdint>

namespace brisko {

constexpr size_t kScrambleKeyLength = 24;
inline constexpr uint8_t kScrambleKey[kScrambleKeyLength] = {
    0x5A, 0x13, 0xC7, 0x2E, 0x91, 0x4B, 0xE8, 0x06, 0x7D, 0xB2, 0x39, 0xF4,
    0x60, 0xAD, 0x1F, 0x83, 0xD6, 0x2C, 0x97, 0x48, 0xEB, 0x05, 0x72, 0xBE};

}  // namespace brisko
