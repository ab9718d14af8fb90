// Every mask filter on sizes, strides and destinations drawn from the input. Each destination
// handed over is followed by guard bytes that must come back untouched, so a write past its end
// stops the run in any build; AddressSanitizer catches writes further out and any read outside.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "wallmasks/MaskFilters.h"

namespace {

constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuard = 0xA5;

// A destination of `size` usable bytes with guard bytes behind it.
struct GuardedBuffer {
    explicit GuardedBuffer(size_t size) : bytes(size + kGuardBytes, 0), usable(size) {
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(usable), bytes.end(), kGuard);
    }
    uint8_t* data() { return bytes.data(); }
    size_t size() const { return usable; }
    void Check(const char* filter) const {
        for (size_t i = usable; i < bytes.size(); ++i)
            if (bytes[i] != kGuard) {
                std::fprintf(stderr, "%s wrote %zu bytes past a destination of %zu bytes\n", filter, i - usable + 1,
                             usable);
                std::abort();
            }
    }
    std::vector<uint8_t> bytes;
    size_t usable;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    const int32_t w = 1 + data[0] % 64, h = 1 + data[1] % 48;
    const int32_t srcStride = w + data[2] % 4;
    const int32_t dstStride = data[3] % 140;
    const int32_t pad = data[4] % 3;
    const size_t dstSize = data[5] * 37u + data[6];
    const uint8_t label = data[7];
    data += 8;
    size -= 8;
    std::vector<uint8_t> src(brisko::MaskSpan(w, h, srcStride));
    for (size_t i = 0; i < src.size(); ++i) src[i] = size ? data[i % size] : 0;
    GuardedBuffer dst(dstSize);
    brisko::NeighbourSumFilter(src.data(), src.size(), w, h, srcStride, dstStride, pad, dst.data(), dst.size(), 5, 7,
                               label);
    dst.Check("NeighbourSumFilter");
    brisko::Scale2xMask(src.data(), src.size(), w, h, srcStride, dstStride, dst.data(), dst.size());
    dst.Check("Scale2xMask");
    brisko::Scale2xMaskScalar(src.data(), src.size(), w, h, srcStride, dstStride, dst.data(), dst.size());
    dst.Check("Scale2xMaskScalar");
    brisko::OutlineMask(src.data(), src.size(), w, h, dst.data(), dst.size(), 1, 2);
    dst.Check("OutlineMask");
    std::vector<uint8_t> big(brisko::kMask256Size);
    for (size_t i = 0; i < big.size(); ++i) big[i] = size ? data[i % size] : 0;
    GuardedBuffer out(dstSize % 2 ? brisko::kMask256Size : dstSize);
    brisko::MajorityFilter256(big.data(), big.size(), out.data(), out.size(), label);
    out.Check("MajorityFilter256");
    brisko::MarkRing256(big.data(), big.size(), out.data(), out.size(), label, 254);
    out.Check("MarkRing256");
    return 0;
}
