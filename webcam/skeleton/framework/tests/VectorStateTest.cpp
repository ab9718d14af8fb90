/*
 * Calls the image kernels one after another and asks the processor after each call whether the
 * upper halves of the vector registers are still in use. A table pairs each kernel with a name,
 * and the test runs the table over several image sizes at each SIMD level. Only the register state
 * is judged; the kernels' outputs go to shared buffers that later cases overwrite. The state must
 * be clean before a call for the answer after it to mean anything, so a kernel that fails is
 * reported and the state is cleared before the next one.
 */
#include <gtest/gtest.h>

#include <cpuid.h>
#include <immintrin.h>

#include <functional>
#include <string>
#include <vector>

#include "KernelTestUtil.h"
#include "framework/kernels/ColorKernels.h"
#include "framework/kernels/EdgeKernels.h"
#include "framework/kernels/ImageOps.h"
#include "framework/kernels/MaskKernels.h"
#include "framework/kernels/WindowKernels.h"

namespace {

// Whether the upper halves of ymm0-15 (bit 2) or the upper 256 bits of zmm0-15 (bit 6) hold
// values: left so, every legacy-SSE instruction after it waits on them (several times slower
// loops) until the next vzeroupper. -1 where the processor cannot tell (no XGETBV with ECX = 1).
__attribute__((target("xsave"))) int UpperStateInUse()
{
    // CPUID leaf 0xD, subleaf 1, reports in EAX bit 2 whether XGETBV accepts ECX = 1. The checks
    // come before the instruction because it faults on a processor or system that does not support
    // it.
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_count(0xD, 1, &a, &b, &c, &d) == 0 || (a & 4) == 0 || !__builtin_cpu_supports("avx")) {
        return -1;
    }
    // With ECX = 1 the result has a bit set for each enabled state component that is in use. 0x44
    // is bit 2 plus bit 6 (4 + 64). Bit 7, for zmm16-31, is left out, as vzeroupper does not touch
    // those registers.
    return (_xgetbv(1) & 0x44) != 0 ? 1 : 0;
}

// The target attribute lets this one function use an AVX instruction whatever the file is built
// for. It must run only where AVX exists; the test calls it after the skip for processors that
// give no answer.
__attribute__((target("avx"))) void ClearUpperState()
{
    _mm256_zeroupper();
}

} // namespace

// Every vector body returns with the upper state clean, whatever the width (full steps, part
// steps, no step), so that the plain SSE code after it runs at its speed.
TEST(VectorState, KernelsReturnWithTheUpperStateClean)
{
#ifndef BRISKO_OPTIMISED_KERNELS
    GTEST_SKIP() << "the kernels are built below -O2, where the compiler adds no vzeroupper";
#endif
    // Without this skip the -1 would differ from 0 and fail the check before the first kernel.
    if (UpperStateInUse() < 0) {
        GTEST_SKIP() << "the processor does not report the state in use";
    }
    // On a processor without these features the named bodies cannot run, and a pass says nothing
    // about them.
    vectorbodies::ReportUnreached(vectorbodies::HasAvx512BW(), "the edge kernels' AVX-512BW bodies");
    vectorbodies::ReportUnreached(vectorbodies::HasAvx512F(), "IntegrateImage's AVX-512F two-row body");
    vectorbodies::ReportUnreached(vectorbodies::HasAvx512VbmiVnni(),
                                  "IntegrateImage's 64-pixel AVX-512 body (VBMI, VNNI)");
    // The largest width and height in the sizes table below. The buffers are cut to them, so a
    // larger size in the table needs larger values here.
    const int maxW = 333, maxH = 37;
    const auto gray = kt::RandomBytes(maxW * maxH * 4, 91);
    const auto mask = kt::RandomMask(maxW * maxH, 92, 40);
    // Four bytes a pixel serve both the four-channel input and the cases that lay several maps one
    // after another in one buffer.
    std::vector<uint8_t> out8(maxW * maxH * 4), out8b(maxW * maxH), row(maxW * 4);
    std::vector<int16_t> out16(maxW * maxH * 4);
    std::vector<uint16_t> mag(maxW * maxH), outU16(maxW * maxH);
    // One extra row and column, for the integral form that begins with a row and a column of
    // zeros.
    std::vector<int32_t> out32((maxW + 1) * (maxH + 1)), integral((maxW + 1) * (maxH + 1));
    // Built once for the largest size. CalcWinSum gets no stride, so at smaller sizes it reads
    // these values as differently shaped rows; that does no harm, as its sums are not checked.
    ComputeIntegralImageData(gray.data(), maxW, maxH, integral.data());
    for (size_t i = 0; i < mag.size(); ++i) {
        // Up to 255 * 3 = 765, so the values go beyond the range of a byte.
        mag[i] = gray[i] * 3;
    }
    // The name is for the failure message; the function captures the buffers by reference and
    // adapts the kernel's own parameters to a plain width and height.
    struct Case {
        const char* name;
        std::function<void(int w, int h)> run;
    };
    // Sizes are adapted where a kernel is called on a grid of half the size: Decimate2DArray gets
    // them rounded down to even (333x37 becomes 332x36), HalveImageData gets them halved (166x18).
    const Case cases[] = {
        {"IntegrateImage", [&](int w, int h) { IntegrateImage(out32.data(), gray.data(), w, h); }},
        {"IntegrateImageRows",
         [&](int w, int h) {
             std::vector<int32_t*> rows(static_cast<size_t>(h));
             for (int y = 0; y < h; ++y) {
                 // Rows lie w + 1 values apart. At 333x37 the last one ends at 36 * 334 + 333 =
                 // 12357, within the 334 * 38 = 12692 values of out32.
                 rows[static_cast<size_t>(y)] = out32.data() + static_cast<size_t>(y) * (w + 1);
             }
             IntegrateImageRows(rows.data(), gray.data(), w, h);
         }},
        {"foundation::IntegrateImage", [&](int w, int h) { foundation::IntegrateImage(out32.data(), gray.data(), w, h); }},
        {"DilateSquareData 3", [&](int w, int h) { DilateSquareData(mask.data(), out8.data(), row.data(), w, h, 3); }},
        {"DilateSquareData 5", [&](int w, int h) { DilateSquareData(mask.data(), out8.data(), row.data(), w, h, 5); }},
        {"DilateSquareData 7", [&](int w, int h) { DilateSquareData(mask.data(), out8.data(), row.data(), w, h, 7); }},
        {"DilateSquareData 9", [&](int w, int h) { DilateSquareData(mask.data(), out8.data(), row.data(), w, h, 9); }},
        {"ErodeSquareData 3", [&](int w, int h) { ErodeSquareData(mask.data(), out8.data(), row.data(), w, h, 3); }},
        {"ErodeSquareData 5", [&](int w, int h) { ErodeSquareData(mask.data(), out8.data(), row.data(), w, h, 5); }},
        {"ErodeSquareData 7", [&](int w, int h) { ErodeSquareData(mask.data(), out8.data(), row.data(), w, h, 7); }},
        {"ErodeSquareData 9", [&](int w, int h) { ErodeSquareData(mask.data(), out8.data(), row.data(), w, h, 9); }},
        {"DilateRuns", [&](int w, int h) { DilateRuns(mask.data(), out8.data(), 3, 2, w, h); }},
        {"ErodeOnHalfGridData", [&](int w, int h) { ErodeOnHalfGridData(out32.data(), mask.data(), out8.data(), w, h, 5); }},
        {"GaussianLPFData", [&](int w, int h) { GaussianLPFData(gray.data(), out8.data(), w, h); }},
        {"SobelX", [&](int w, int h) { SobelX(gray.data(), out16.data(), w, h); }},
        {"SobelY", [&](int w, int h) { SobelY(gray.data(), out16.data(), w, h); }},
        {"SobelF", [&](int w, int h) { SobelF(gray.data(), out16.data(), w, h); }},
        {"SobelB", [&](int w, int h) { SobelB(gray.data(), out16.data(), w, h); }},
        {"SobelXMasked", [&](int w, int h) { SobelXMasked(gray.data(), outU16.data(), mask.data(), w, h); }},
        {"SobelYMasked", [&](int w, int h) { SobelYMasked(gray.data(), outU16.data(), mask.data(), w, h); }},
        {"ThinEdgeBinary", [&](int w, int h) { ThinEdgeBinary(w, h, mag.data(), 100, out8.data(), 5, 2); }},
        {"SobelThinEdges",
         [&](int w, int h) {
             // Size of one map. At 333x37 it is 12321, and four of them fill out8 and out16
             // exactly (49284 values).
             const size_t n = static_cast<size_t>(w) * h;
             int16_t* const responses[4] = {out16.data(), out16.data() + n, out16.data() + 2 * n, out16.data() + 3 * n};
             uint8_t* const maps[4] = {out8.data(), out8.data() + n, out8.data() + 2 * n, out8.data() + 3 * n};
             const int thresholds[4] = {20, 20, 30, 30};
             SobelThinEdges(gray.data(), responses, maps, thresholds, 5, w, h);
         }},
        {"Decimate2DArray", [&](int w, int h) { Decimate2DArray(mag.data(), out16.data(), mask.data(), w & ~1, h & ~1); }},
        {"CombineEdgeMaps", [&](int w, int h) { CombineEdgeMaps(gray.data(), mask.data(), mask.data(), out8.data(), w, h); }},
        {"CalcWinSum", [&](int w, int h) { CalcWinSum(integral.data(), out32.data(), out8b.data(), w + 1, h + 1, 2); }},
        {"ConvertRGBToYCbCrPlanes",
         [&](int w, int h) {
             // The three planes follow each other in out8 and take up three quarters of it at the
             // largest size.
             const size_t n = static_cast<size_t>(w) * h;
             ConvertRGBToYCbCrPlanes(gray.data(), out8.data(), out8.data() + n, out8.data() + 2 * n, w, h);
         }},
        {"ConvertRGBDataToGray", [&](int w, int h) { ConvertRGBDataToGray(gray.data(), out8.data(), w, h); }},
        {"RGBAToGrayTable", [&](int w, int h) { RGBAToGrayTable(w, h, gray.data(), out8.data()); }},
        {"HalveImageData", [&](int w, int h) { HalveImageData(out8.data(), gray.data(), w / 2, h / 2, 3); }},
        {"FindNonZeroIndices",
         [&](int w, int h) {
             // The mask is scanned as one run of w * h pixels. Even if each were set, the 12321
             // indices of the largest size would fit into out32.
             int count = 0;
             FindNonZeroIndices(mask.data(), w * h, out32.data(), &count);
         }},
        {"FindNonZeroIndicesWide",
         [&](int w, int h) {
             int count = 0;
             FindNonZeroIndicesWide(mask.data(), w * h, out32.data(), &count);
         }},
        {"AndMasks", [&](int w, int h) { AndMasks(mask.data(), gray.data(), out8.data(), w, h); }},
    };
    // Widths that end differently in the vector loops: 333 is five steps of 64 and 13 left over,
    // 320 is five steps exactly, 160 is two and a half, 77 is one step and 13, 40 is 32 and 8, and
    // 13 is less than one 16-byte step.
    const int sizes[][2] = {{333, 37}, {320, 24}, {160, 12}, {77, 9}, {40, 5}, {13, 4}};
    kt::ForEachSimdLevel([&] {
        for (const auto& c : cases) {
            for (const auto& s : sizes) {
                // Tells a state left by code outside the kernels from one left by the kernel. A
                // failure here returns from the lambda and so gives up the rest of this level.
                ASSERT_EQ(UpperStateInUse(), 0) << "before " << c.name;
                c.run(s[0], s[1]);
                // Read straight after the call, before other code can change the state.
                // ADD_FAILURE does not return, so the remaining kernels are still checked.
                if (UpperStateInUse() != 0) {
                    ADD_FAILURE() << c.name << " at " << s[0] << "x" << s[1];
                    ClearUpperState(); // so that the next case is judged alone
                }
            }
        }
    });
}
