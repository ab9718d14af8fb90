/*
 * Runs each registration kernel and its Scalar counterpart on the same generated planes and
 * compares the results. Projections may differ by a small share of the image, while colours and
 * filled maps have to be identical. Planes supplies the aligned input and output arrays, and
 * FramedMap builds the depth map that hole filling changes in place. The random generators have
 * fixed seeds, so a reported index can be reproduced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "AlignedBlock.h"
#include "RegistrationKernels.h"

using namespace Quenby;

namespace {

// One aligned block cut into count planes of n floats, with p[k] at the start of plane k. The
// pointers are valid only while block lives. An n that is a multiple of 4 keeps each plane on a
// 16-byte boundary: with n = 4096, plane 1 starts 16384 bytes in.
struct Planes {
    explicit Planes(std::size_t n, int count) {
        block.Allocate(n * count * sizeof(float));
        for (int k = 0; k < count; ++k) p.push_back(block.As<float>() + k * n);
    }
    AlignedBlock block;
    std::vector<float*> p;
};

// The focal lengths and centres differ between the axes and no distortion term is zero, so a
// swapped axis or a dropped term changes the result.
const Lens kColour{520.0f, 318.0f, 515.0f, 243.0f, 0.12f, -0.2f, 0.001f, -0.002f, 0.05f};
const Pose kPose{{0.999f, -0.02f, 0.01f, 0.02f, 0.999f, 0.0f, -0.01f, 0.0f, 0.999f}, {25.0f, -3.0f, 1.5f}};

// The approximate reciprocal moves a position by a small fraction of the image; a lane may only
// disagree about being inside when it lies at the edge.
void ExpectClose(const float* a, const float* b, std::size_t n, float limit) {
    for (std::size_t i = 0; i < n; ++i) {
        // Two sentinels agree. If only one side is missing, the other has to lie within 0.2% of 0
        // or of the limit, which is 1.28 pixels for a limit of 640.
        if (a[i] == kSentinel || b[i] == kSentinel) {
            const float other = a[i] == kSentinel ? b[i] : a[i];
            if (other != kSentinel) {
                EXPECT_TRUE(std::fabs(other) < 2e-3f * limit || std::fabs(other - limit) < 2e-3f * limit)
                    << i << " " << other;
            }
            continue;
        }
        // For a limit of 640 this allows 0.96 pixels, for normalised output 0.0015.
        ASSERT_NEAR(a[i], b[i], 1.5e-3f * limit) << i;
    }
}

TEST(RegistrationKernels, DepthProjectionMatchesScalar) {
    const std::size_t n = 4096;
    Planes in(n, 4), vec(n, 2), ref(n, 2);
    std::mt19937 rng(4);
    // About one depth in nine is 0 or less and has to come out missing. A ray of 0.7 lands near
    // 520 * 0.7 + 318 = 682, beyond the limit of 640, so the range check is exercised too.
    std::uniform_real_distribution<float> ray(-0.7f, 0.7f), depth(-0.5f, 4.0f);
    for (std::size_t i = 0; i < n; ++i) {
        in.p[0][i] = depth(rng);
        // Rays are scaled by 1000 so that depth times ray has the same unit as the translation in
        // kPose.
        in.p[1][i] = 1000.0f * ray(rng);
        in.p[2][i] = 1000.0f * ray(rng);
        in.p[3][i] = 1000.0f;
    }
    for (const Frame& f : {Frame{1, 1, 640, 480}, Frame{1.0f / 640, 1.0f / 480, 1, 1}}) {
        ProjectDepthPixels(in.p[0], in.p[1], in.p[2], in.p[3], n, kPose.T, kColour, f, vec.p[0], vec.p[1]);
        Scalar::ProjectDepthPixels(in.p[0], in.p[1], in.p[2], in.p[3], n, kPose.T, kColour, f, ref.p[0], ref.p[1]);
        ExpectClose(vec.p[0], ref.p[0], n, f.limit_u);
        ExpectClose(vec.p[1], ref.p[1], n, f.limit_v);
        for (std::size_t i = 0; i < n; ++i) {
            // Checked on its own because ExpectClose would accept a position near the edge in
            // place of the sentinel.
            if (in.p[0][i] <= 0.0f) {
                ASSERT_EQ(vec.p[0][i], kSentinel);
            }
        }
    }
}

TEST(RegistrationKernels, PointProjectionMatchesScalar) {
    const std::size_t n = 4096;
    Planes in(n, 3), vec(n, 2), ref(n, 2);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> lateral(-1500.0f, 1500.0f), z(300.0f, 4000.0f);
    for (std::size_t i = 0; i < n; ++i) {
        in.p[0][i] = lateral(rng);
        in.p[1][i] = lateral(rng);
        // 17 is odd, so the missing points at 0, 17, 34 and 51 fall on lanes 0, 1, 2 and 3 of a
        // group of four.
        in.p[2][i] = i % 17 == 0 ? kSentinel : z(rng);
    }
    const Frame f{1, 1, 640, 480};
    // The cast gives both list elements the same type, without which the loop's list has no
    // deducible type.
    for (const Pose* pose : {&kPose, static_cast<const Pose*>(nullptr)}) {
        ProjectPoints(in.p[0], in.p[1], in.p[2], n, pose, kColour, f, vec.p[0], vec.p[1]);
        Scalar::ProjectPoints(in.p[0], in.p[1], in.p[2], n, pose, kColour, f, ref.p[0], ref.p[1]);
        ExpectClose(vec.p[0], ref.p[0], n, f.limit_u);
        ExpectClose(vec.p[1], ref.p[1], n, f.limit_v);
        for (std::size_t i = 0; i < n; i += 17) ASSERT_EQ(vec.p[0][i], kSentinel);
    }
}

TEST(RegistrationKernels, ColourConversionMatchesScalarExactly) {
    const std::size_t n = 256 * 4;
    Planes in(n, 3), vec(n, 3), ref(n, 3);
    for (std::size_t i = 0; i < n; ++i) {
        in.p[0][i] = static_cast<float>(i % 256);
        // 7 and 13 are odd, so U and V also take every value from 0 to 255 in each run of 256
        // pixels.
        in.p[1][i] = static_cast<float>((i * 7) % 256);
        in.p[2][i] = static_cast<float>((i * 13) % 256);
    }
    ConvertColour(in.p[0], in.p[1], in.p[2], n, vec.p[0], vec.p[1], vec.p[2]);
    Scalar::ConvertColour(in.p[0], in.p[1], in.p[2], n, ref.p[0], ref.p[1], ref.p[2]);
    for (int k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(vec.p[k][i], ref.p[k][i]);
            ASSERT_GE(vec.p[k][i], 0.0f);
            ASSERT_LE(vec.p[k][i], 255.0f);
        }
    // Mid grey: R = 1.16406 * 128 + 1.59765 * 128 - 222.625
    in.p[0][0] = in.p[1][0] = in.p[2][0] = 128.0f;
    Scalar::ConvertColour(in.p[0], in.p[1], in.p[2], 4, ref.p[0], ref.p[1], ref.p[2]);
    EXPECT_NEAR(ref.p[2][0], 130.874f, 2e-3f);
}

// A framed map as the mapped depth query builds it: depths at a given share of the pixels, some
// of them marked unreliable, holes and the frame at -1, with the map's own border rows and
// columns cleared.
struct FramedMap {
    // Border pixels are left as holes, so sizes such as 1x1 and 2x3 hold no depth whatever the
    // percentage.
    FramedMap(int32_t w, int32_t h, int percent, uint32_t seed)
        : W(w), H(h), D(static_cast<std::size_t>(w + 4) * (h + 4) + kFillSlack, -1.0f),
          M(D.size(), kFillInfinite) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> share(0, 99);
        std::uniform_real_distribution<float> depth(300.0f, 4000.0f);
        for (int32_t r = 1; r + 1 < h; ++r)
            for (int32_t c = 1; c + 1 < w; ++c)
                if (share(rng) < percent) At(r, c) = share(rng) < 5 ? kSentinel : depth(rng);
    }
    // Skips the two-pixel frame: with W = 64 the stride is 68, and At(24, 32) is element 26 * 68 +
    // 34 = 1802.
    float& At(int32_t r, int32_t c) { return D[static_cast<std::size_t>(r + 2) * (W + 4) + c + 2]; }
    int32_t W, H;
    // D has to be declared before M, whose initialiser reads D.size().
    std::vector<float> D;
    std::vector<int32_t> M;
};

TEST(RegistrationKernels, HoleFillingMatchesScalarBitForBit) {
    const int32_t sizes[][2] = {{1, 1}, {2, 3}, {3, 7}, {5, 4}, {17, 13}, {64, 48}, {161, 120}, {320, 240}};
    for (const auto& size : sizes) {
        for (int percent : {0, 1, 6, 30, 90}) {
            FramedMap fast(size[0], size[1], percent, static_cast<uint32_t>(size[0] * 131 + percent));
            // Copied before the first call, because FillHoles overwrites both depths and
            // distances.
            FramedMap reference = fast;
            FillHoles(fast.D.data(), fast.M.data(), fast.W, fast.H);
            Scalar::FillHoles(reference.D.data(), reference.M.data(), reference.W, reference.H);
            ASSERT_EQ(fast.M, reference.M) << size[0] << "x" << size[1] << " at " << percent << "%";
            // Compares bits over the whole buffer, so a difference written into the frame or the
            // slack fails as well.
            ASSERT_EQ(0, std::memcmp(fast.D.data(), reference.D.data(), fast.D.size() * sizeof(float)))
                << size[0] << "x" << size[1] << " at " << percent << "%";
        }
    }
    // Comes after the comparisons, so they still run without AVX2; the skip only reports which
    // body was not covered.
    if (!__builtin_cpu_supports("avx2")) {
        GTEST_SKIP() << "not checked: FillHoles' AVX2 nearest-depth body (this processor lacks its instructions)";
    }
}

TEST(RegistrationKernels, HoleFillingCarriesTheNearestDepthWithinReach) {
    // One depth in the middle of an empty map: every pixel within 20 pixels of chamfer distance
    // takes it, the rest become the sentinel.
    FramedMap map(64, 48, 0, 1);
    // A share of 0 percent left every pixel a hole, so this is the only source.
    map.At(24, 32) = 1234.0f;
    FillHoles(map.D.data(), map.M.data(), map.W, map.H);
    EXPECT_EQ(map.At(24, 32), 1234.0f);
    // The reach is inclusive: 52 - 32 = 20 is still filled.
    EXPECT_EQ(map.At(24, 52), 1234.0f);   // 20 steps along the row
    EXPECT_EQ(map.At(24, 53), kSentinel);  // 21
    EXPECT_EQ(map.At(14, 42), 1234.0f);   // 10 diagonal steps cost 20
    EXPECT_EQ(map.At(0, 0), kSentinel);
}

TEST(AlignedBlock, AlignedZeroedAndEmptyForZeroBytes) {
    AlignedBlock b;
    ASSERT_TRUE(b.Allocate(0));
    EXPECT_EQ(b.As<float>(), nullptr);
    // The same block is allocated again at growing sizes, and each time it has to be aligned and
    // zeroed.
    for (std::size_t bytes : {1u, 7u, 4096u}) {
        ASSERT_TRUE(b.Allocate(bytes));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.As<char>()) % 16, 0u);
        for (std::size_t i = 0; i < bytes; ++i) ASSERT_EQ(b.As<char>()[i], 0);
    }
}

}  // namespace
