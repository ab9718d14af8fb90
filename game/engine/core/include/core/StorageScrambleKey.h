#pragma once
// The key of scrambled binary strings. Every writer and reader of binary storage uses the
// key in force here; the default is the program's own, a setting may replace it (files
// written with one key read back only with the same key).
#include <cstddef>
#include <cstdint>

namespace brisko {

constexpr size_t kScrambleKeyLength = 24;
inline constexpr uint8_t kDefaultScrambleKey[kScrambleKeyLength] = {
    0x5A, 0x13, 0xC7, 0x2E, 0x91, 0x4B, 0xE8, 0x06, 0x7D, 0xB2, 0x39, 0xF4,
    0x60, 0xAD, 0x1F, 0x83, 0xD6, 0x2C, 0x97, 0x48, 0xEB, 0x05, 0x72, 0xBE};

const uint8_t* GetScrambleKey();
// Copies kScrambleKeyLength bytes; null restores the default.
void SetScrambleKey(const uint8_t* key);

}  // namespace brisko
