#pragma once
#include <cstdint>

// Settings of an AVI recording; fields 5 to 7 are not read by the writer.
struct WriterConfig {
    uint32_t height;
    uint32_t width;
    uint32_t frameRateNumerator;
    uint32_t frameRateDenominator;
    uint32_t reserved5;
    uint32_t reserved6;
    uint32_t reserved7;
    uint32_t bytesPerPixel;   // of the described target: 3 RGB24, 4 RGB32; the file is 24-bit
};
static_assert(sizeof(WriterConfig) == 32);
