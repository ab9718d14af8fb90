// Every mask filter on sizes, strides and destinations drawn from the input, each buffer
// allocated at exactly the size handed over: AddressSanitizer catches any write outside.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wallmasks/MaskFilters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first eight bytes are the parameters, so shorter input cannot describe a case.
    if (size < 8) return 0;
    // Sizes start at 1: widths run to 64 and heights to 48.
    const int32_t w = 1 + data[0] % 64, h = 1 + data[1] % 48;
    const int32_t srcStride = w + data[2] % 4;
    // Runs from 0 to 139, so it can be smaller than an output row as well as larger.
    const int32_t dstStride = data[3] % 140;
    const int32_t pad = data[4] % 3;
    // Ranges from 0 to 255 * 37 + 255 = 9690 bytes, independent of the picture size, so the
    // destination may be too small.
    const size_t dstSize = data[5] * 37u + data[6];
    const uint8_t label = data[7];
    data += 8;
    size -= 8;
    std::vector<uint8_t> src(brisko::MaskSpan(w, h, srcStride));
    // The remaining bytes repeat to fill the source; with none left it is zeros, which also avoids
    // a modulo by 0.
    for (size_t i = 0; i < src.size(); ++i) src[i] = size ? data[i % size] : 0;
    std::vector<uint8_t> dst(dstSize);
    brisko::NeighbourSumFilter(src.data(), src.size(), w, h, srcStride, dstStride, pad, dst.data(), dst.size(), 5, 7,
                               label);
    brisko::Scale2xMask(src.data(), src.size(), w, h, srcStride, dstStride, dst.data(), dst.size());
    brisko::Scale2xMaskScalar(src.data(), src.size(), w, h, srcStride, dstStride, dst.data(), dst.size());
    brisko::OutlineMask(src.data(), src.size(), w, h, dst.data(), dst.size(), 1, 2);
    std::vector<uint8_t> big(brisko::kMask256Size);
    for (size_t i = 0; i < big.size(); ++i) big[i] = size ? data[i % size] : 0;
    // An odd dstSize selects the full mask size, an even one is used as it is.
    std::vector<uint8_t> out(dstSize % 2 ? brisko::kMask256Size : dstSize);
    brisko::MajorityFilter256(big.data(), big.size(), out.data(), out.size(), label);
    brisko::MarkRing256(big.data(), big.size(), out.data(), out.size(), label, 254);
    return 0;
}
