// The vector byte swaps against their scalar references: every length around the vector
// width, misaligned starts, and in-place use.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ByteSwap.h"

namespace {

using SwapFn = void (*)(uint8_t*, const uint8_t*, uint64_t);

// Pairs a vector swap with the scalar one it must match. Both take a count of elements, not bytes;
// elementBytes converts it to buffer sizes.
struct SwapCase {
    const char* name;
    SwapFn fast;
    SwapFn reference;
    uint32_t elementBytes;
};

const SwapCase kSwaps[] = {
    {"16-bit", MV::wire::swapBytes16, MV::wire::swapBytes16Scalar, 2},
    {"32-bit", MV::wire::swapBytes32, MV::wire::swapBytes32Scalar, 4},
};

std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) {
        // The factor 37 is odd, so any 256 consecutive bytes all differ (11, 48, 85, ...) and a
        // misplaced byte shows up.
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    return bytes;
}

TEST(ByteSwapTest, VectorMatchesScalarForEveryLengthAndOffset) {
    for (const SwapCase& c : kSwaps) {
        for (uint64_t count : {0u, 1u, 3u, 7u, 8u, 15u, 16u, 17u, 31u, 33u, 100u, 1027u}) {
            for (size_t offset : {0u, 1u, 3u}) {
                const size_t bytes = count * c.elementBytes;
                const std::vector<uint8_t> source = pattern(bytes + offset + 8);
                // Whole buffers are compared, including the bytes before the offset and the 8
                // after the data. They keep 0xEE unless a swap writes outside its range.
                std::vector<uint8_t> fast(bytes + offset + 8, 0xEE), reference(bytes + offset + 8, 0xEE);
                c.fast(fast.data() + offset, source.data() + offset, count);
                c.reference(reference.data() + offset, source.data() + offset, count);
                EXPECT_EQ(fast, reference) << c.name << " count " << count << " offset " << offset;
            }
        }
    }
}

TEST(ByteSwapTest, InPlaceSwapMatchesCopyAndReversesEachElement) {
    for (const SwapCase& c : kSwaps) {
        const uint64_t count = 77;
        const std::vector<uint8_t> source = pattern(count * c.elementBytes);
        // inPlace starts as a copy of the source because the swap below reads and writes the same
        // buffer.
        std::vector<uint8_t> copied(source.size()), inPlace = source;
        c.reference(copied.data(), source.data(), count);
        c.fast(inPlace.data(), inPlace.data(), count);
        EXPECT_EQ(inPlace, copied) << c.name;
        for (uint64_t e = 0; e < count; ++e) {
            for (uint32_t b = 0; b < c.elementBytes; ++b) {
                // Checks the scalar reference itself, on which the other comparisons rest: with
                // 4-byte elements, e = 1 and b = 0, copied[4] must equal source[7].
                ASSERT_EQ(copied[e * c.elementBytes + b], source[e * c.elementBytes + c.elementBytes - 1 - b]) << c.name;
            }
        }
    }
}

}  // namespace
