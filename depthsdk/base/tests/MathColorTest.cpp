/*
 * Pins down the scalar helpers in Math, the random sources behind them, and the byte and float
 * colour types. Many checks use exact equality, since rounding, truncation and the handling of NaN
 * or out-of-range input are part of the expected results. The random tests run a separate
 * os::Rand15 with the same seed beside Math and compare draw by draw. Math's generator and its
 * cached normal value are shared between tests, so each random test reseeds before it compares.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "mv/Color4c.h"
#include "mv/Color4f.h"
#include "mv/Math.h"
#include "platform/os/Random.h"

using namespace MV;

namespace {

// Copies the bytes instead of casting the pointer, which would break the aliasing rules. Comparing
// bits pins a constant to one exact float, where a tolerance would accept its neighbours.
uint32_t bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return u;
}

}  // namespace

TEST(Math, ConstantBitPatterns) {
    EXPECT_EQ(bits(Math::ZERO_TOLERANCE), 0x358637BDu);
    EXPECT_EQ(bits(Math::PI), 0x40490FDBu);
    EXPECT_EQ(bits(Math::PI_OVER_180), 0x3C8EFA35u);
    EXPECT_EQ(bits(Math::PI_UNDER_180), 0x42652EE1u);
    EXPECT_EQ(bits(Math::TWO_PI), 0x40C90FDBu);
    EXPECT_EQ(bits(Math::HALF_PI), 0x3FC90FDBu);
    EXPECT_EQ(Math::PI_DOUBLE, 3.141592653589793);
}

TEST(Math, ClampSignAbs) {
    EXPECT_EQ(Math::clamp(5, 0, 3), 3);
    EXPECT_EQ(Math::clamp(-1, 0, 3), 0);
    EXPECT_EQ(Math::clamp(3, 0, 3), 3);
    EXPECT_EQ(Math::clamp(2, 0, 3), 2);
    EXPECT_EQ(Math::clamp(5, 3, 0), 0);  // low > high: larger values give high
    // 2 is below low = 3 and also above high = 0; the low bound is decided first and wins.
    EXPECT_EQ(Math::clamp(2, 3, 0), 3);
    // NaN fails both comparisons and passes through unchanged.
    EXPECT_TRUE(std::isnan(Math::clamp(std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f)));
    // INT_MIN has no positive counterpart in an int, so it comes back as it is.
    EXPECT_EQ(Math::iAbs(INT_MIN), INT_MIN);
    EXPECT_EQ(Math::abs(-4), 4);
    const float s = Math::sign(-0.0f);
    EXPECT_EQ(s, 0.0f);
    // -0.0f == 0.0f is true, so only the sign bit shows that the negative zero was replaced by a
    // positive one.
    EXPECT_FALSE(std::signbit(s));
    EXPECT_EQ(Math::sign(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(Math::sign(-3.0f), -1.0f);
    EXPECT_EQ(Math::iSign(0), 0);
    EXPECT_EQ(Math::iSign(-9), -1);
    EXPECT_EQ(Math::iFloor(-0.5f), -1);
    EXPECT_EQ(Math::iCeil(-0.5f), 0);
    // The factor is not limited to 0..1: 2 + 1.5 * (4 - 2) = 5.
    EXPECT_EQ(Math::lerp(2.0f, 4.0f, 1.5f), 5.0f);
}

TEST(Math, ClampedInverseTrigonometry) {
    // Arguments outside -1..1 act like the nearer limit, so slight rounding past 1 does not yield
    // NaN.
    EXPECT_EQ(Math::aCos(1.5f), 0.0f);
    EXPECT_EQ(Math::aCos(-1.0f), Math::PI);
    EXPECT_EQ(Math::aCos(-2.0), Math::PI_DOUBLE);
    // NaN ends up with the result for the lower limit, so callers cannot detect it from the return
    // value.
    EXPECT_EQ(Math::aCos(std::numeric_limits<float>::quiet_NaN()), Math::PI);
    EXPECT_EQ(Math::aSin(1.0f), Math::HALF_PI);
    EXPECT_EQ(Math::aSin(-7.0f), -Math::HALF_PI);
    // The value is computed in double and then rounded; a float asin could differ in the last bit
    // and fail this comparison.
    EXPECT_EQ(Math::aSin(0.5f), static_cast<float>(std::asin(0.5)));
    EXPECT_EQ(Math::aTan2(1.0f, -1.0f), static_cast<float>(std::atan2(1.0, -1.0)));
}

TEST(Math, AngleWrapping) {
    // The range is open at -PI and closed at PI, so each direction has one representation.
    EXPECT_EQ(Math::normalizeInMinusPiPi(-Math::PI), Math::PI);
    EXPECT_EQ(Math::normalizeInMinusPiPi(Math::PI), Math::PI);
    EXPECT_EQ(Math::normalizeInMinusPiPi(0.0f), 0.0f);
    // 7 - 2 * PI is about 0.71681.
    EXPECT_NEAR(Math::normalizeInMinusPiPi(7.0f), 0.7168145f, 1e-6f);
    EXPECT_NEAR(Math::normalizeInMinusPiPi(1.5f * Math::PI), -0.5f * Math::PI, 1e-6f);
}

TEST(Math, ShortPower) {
    // An exponent of 1 or less returns the base, as in {3, 0, 3} and {3, -2, 3}. Results keep 16
    // bits: 2^16 = 65536 becomes 0, while (-2)^15 = -32768 still fits.
    const short cases[][3] = {{3, 3, 27}, {3, 0, 3}, {3, -2, 3}, {2, 16, 0}, {-2, 15, -32768}, {7, 1, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(Math::pow(c[0], c[1]), c[2]) << c[0] << "^" << c[1];
    }
}

TEST(Math, Equal) {
    EXPECT_TRUE(Math::equal(1.0f, 1.0000005f, 1e-6f));
    // The tolerance itself still counts as equal.
    EXPECT_TRUE(Math::equal(0.0f, 1e-6f, 1e-6f));
    EXPECT_FALSE(Math::equal(0.0f, 2e-6f, 1e-6f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Math::equal(nan, nan, 1.0f));
}

TEST(Math, RandomUsesShared15BitGenerator) {
    EXPECT_EQ(Math::getRAND_MAX(), 32767);
    Math::setSeed(1234);
    os::Rand15 reference(1234);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Math::random(), reference.Next());
    }
    // unitRandom reaches 1.0 exactly: find the seed's step that yields 32767.
    Math::setSeed(99);
    os::Rand15 probe(99);
    int steps = 0;
    // steps counts the draws before 32767 and leaves out the hit itself, so after discarding that
    // many values the next draw from Math is 32767.
    while (probe.Next() != 32767) {
        ++steps;
    }
    for (int i = 0; i < steps; ++i) {
        Math::random();
    }
    EXPECT_EQ(Math::unitRandom(), 1.0f);
    // The scale factors are chosen so that both ends come out exact after float rounding: 0..32767
    // maps onto 0..1 with the first and onto -1..1 with the second.
    EXPECT_EQ(32767.0f * 3.0518509e-5f, 1.0f);
    EXPECT_EQ(0.0f * 6.1037019e-5f - 1.0f, -1.0f);
    EXPECT_EQ(32767.0f * 6.1037019e-5f - 1.0f, 1.0f);
}

TEST(Math, NormalRandomPairs) {
    os::Rand15 ref(7);
    float u = 0, v = 0, s = 0;
    // Repeats the polar method by hand: draw a point in the square, reject it unless it lies
    // inside the unit circle, then scale both coordinates. u must be drawn before v to match the
    // generator's sequence.
    do {
        u = static_cast<float>(ref.Next()) * 6.1037019e-5f - 1.0f;
        v = static_cast<float>(ref.Next()) * 6.1037019e-5f - 1.0f;
        s = v * v + u * u;
    } while (s >= 1.0f);
    // The casts reproduce the order of roundings; the results are compared exactly, so simplifying
    // this expression can break the test.
    const float w = static_cast<float>(std::sqrt(-2.0f * static_cast<float>(std::log(static_cast<double>(s))) / s));
    // A value may be cached from earlier calls: a first call then hands it out, and the
    // second attempt starts a fresh pair.
    float first = 0.0f;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Math::setSeed(7);
        first = Math::normalRandom(0.0f, 1.0f);
        if (first == u * w) {
            break;
        }
    }
    ASSERT_EQ(first, u * w);
    // The second call returns the other half of the pair. Mean and deviation are applied on the
    // way out, so the cached value is unscaled and works with parameters that differ from the
    // first call.
    EXPECT_EQ(Math::normalRandom(10.0f, 2.0f), 10.0f + 2.0f * (v * w));
}

TEST(Color4c, LayoutAndConstants) {
    const Color4c c(0x80FF4020u);
    EXPECT_EQ(c.a, 128);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 64);
    EXPECT_EQ(c.b, 32);
    unsigned char mem[4];
    // In memory the order is b, g, r, a, which a little-endian machine reads as the single word
    // 0xAARRGGBB.
    std::memcpy(mem, &c, 4);
    EXPECT_EQ(mem[0], 0x20);
    EXPECT_EQ(mem[1], 0x40);
    EXPECT_EQ(mem[2], 0xFF);
    EXPECT_EQ(mem[3], 0x80);
    const Color4c def;
    EXPECT_EQ(def.r + def.g + def.b + def.a, 4 * 255);
    EXPECT_EQ(Color4c::PURPLE.r, 100);
    EXPECT_EQ(Color4c::PURPLE.g, 60);
    EXPECT_EQ(Color4c::PURPLE.b, 150);
    EXPECT_EQ(Color4c::YELLOW.b, 0);
}

TEST(Color4f, ConversionsAndConstants) {
    EXPECT_EQ(Color4f(Color4c::WHITE), Color4f(1, 1, 1, 1));
    const Color4f purple(Color4c::PURPLE);
    // 100 / 255 = 0.392, 60 / 255 = 0.235 and 150 / 255 = 0.588.
    EXPECT_NEAR(purple.r, 0.392f, 1e-3f);
    EXPECT_NEAR(purple.g, 0.235f, 1e-3f);
    EXPECT_NEAR(purple.b, 0.588f, 1e-3f);
    // The two PURPLE constants are different colours, so one cannot stand in for the other after
    // conversion.
    EXPECT_NE(purple, Color4f::PURPLE);
    EXPECT_EQ(Color4f::COLOR_LIST[0], Color4f(0, 0, 0, 1));
    EXPECT_EQ(Color4f::COLOR_LIST[1], Color4f(0.25f, 0, 0, 1));
    EXPECT_EQ(Color4f::COLOR_LIST[13], Color4f(0, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color4f::COLOR_LIST[14], Color4f(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color4f::COLOR_LIST[28], Color4f::WHITE);
    EXPECT_EQ(Color4f()[3], 1.0f);
    Color4f x;
    x = Color4c(0, 0, 0, 0);
    EXPECT_EQ(x, Color4f(0, 0, 0, 0));
}

TEST(Color4f, Packing) {
    const Color4f c(1.0f, 0.5f, 0.0f, 1.0f);
    // Channels are scaled by 255 and truncated: 0.5 * 255 = 127.5 becomes 0x7F.
    EXPECT_EQ(c.getAsARGB(), 0xFFFF7F00u);
    EXPECT_EQ(c.getAsRGBA(), 0xFF7F00FFu);
    EXPECT_EQ(c.getAsBGRA(), 0x007FFFFFu);
    EXPECT_EQ(c.getAsABGR(), 0xFF007FFFu);
    // Packing does not clamp, it keeps the low byte: 2 * 255 = 510 = 0x1FE gives 0xFE, and -0.1 *
    // 255 truncates to -25, which is 0xE7. Call saturate first when values may leave 0..1.
    EXPECT_EQ(Color4f(2, 0, 0, 1).getAsRGBA(), 0xFE0000FFu);
    EXPECT_EQ(Color4f(1.5f, -0.1f, 0, 0).getAsRGBA(), 0x7EE70000u);
    EXPECT_EQ(Color4f(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0).getAsRGBA(), 0u);

    Color4f d;
    // The bound leaves room for one more step, so v cannot wrap and loop forever. Each byte must
    // survive division by 255 and the truncating way back.
    for (uint32_t v = 0; v < 0xFFFFFFFFu - 65521u; v += 65521u) {
        d.setAsBGRA(v);
        ASSERT_EQ(d.getAsBGRA(), v);
        d.setAsRGBA(v);
        ASSERT_EQ(d.getAsRGBA(), v);
        d.setAsARGB(v);
        ASSERT_EQ(d.getAsARGB(), v);
        d.setAsABGR(v);
        ASSERT_EQ(d.getAsABGR(), v);
    }
}

TEST(Color4f, ArithmeticAndSaturation) {
    EXPECT_EQ(Color4f(1, 1, 1, 1) / Color4f(2, 4, 5, 1), Color4f(0.5f, 0.25f, 0.2f, 1));
    Color4f s(-0.5f, 0.5f, 1.5f, 2.0f);
    const Color4f copy = s.saturateCopy();
    EXPECT_EQ(s, Color4f(-0.5f, 0.5f, 1.5f, 2.0f));
    s.saturate();
    EXPECT_EQ(s, Color4f(0, 0.5f, 1, 1));
    EXPECT_EQ(copy, s);
    Color4f n(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0);
    n.saturate();
    // saturate lets NaN through, and a colour with a NaN channel is not even equal to itself.
    EXPECT_TRUE(std::isnan(n.r));
    EXPECT_NE(n, n);
    Color4f a(0.5f, 0.5f, 0.5f, 0.5f);
    a += Color4f(0.25f, 0.25f, 0.25f, 0.25f);
    a *= 2.0f;
    // (0.5 + 0.25) * 2 = 1.5: arithmetic does not saturate.
    EXPECT_EQ(a, Color4f(1.5f, 1.5f, 1.5f, 1.5f));
    a /= 3.0f;
    EXPECT_FLOAT_EQ(a.r, 0.5f);
}

TEST(Color4f, HueSaturationBrightness) {
    // The unusual alpha shows that setHSB leaves that channel alone.
    Color4f c(0, 0, 0, 0.25f);
    c.setHSB(0.0f, 1.0f, 1.0f);
    EXPECT_EQ(c, Color4f(1, 0, 0, 0.25f));
    c.setHSB(1.0f / 3.0f, 1.0f, 1.0f);
    EXPECT_NEAR(c.r, 0.0f, 1e-6f);
    EXPECT_NEAR(c.g, 1.0f, 1e-6f);
    EXPECT_NEAR(c.b, 0.0f, 1e-6f);
    Color4f q;
    q.setHSB(0.75f, 1.0f, 1.0f);
    Color4f m1;
    m1.setHSB(-0.25f, 1.0f, 1.0f);
    Color4f m2;
    m2.setHSB(-1.25f, 1.0f, 1.0f);
    // Hues wrap by whole turns, also from below: -0.25 and -1.25 both land on 0.75. These values
    // are exact in binary, which allows comparing without a tolerance.
    EXPECT_EQ(m1, q);
    EXPECT_EQ(m2, q);
    c.setHSB(0.5f, 0.0f, 0.3f);
    EXPECT_EQ(c, Color4f(0.3f, 0.3f, 0.3f, 0.25f));
    c.setHSB(0.42f, 0.7f, 0.0f);
    EXPECT_EQ(c, Color4f(0, 0, 0, 0.25f));
    c.setHSB(1.0f, 1.0f, 1.0f);  // hue 1 is red again
    EXPECT_EQ(c, Color4f(1, 0, 0, 0.25f));

    float h = -1, s = -1, b = -1;
    Color4f(0.4f, 0.4f, 0.4f, 1).getHSB(&h, &s, &b);
    // Grey has no hue, and 0 is reported for it; the -1 start values show that all three outputs
    // are written.
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(b, 0.4f);
    Color4f::BLUE.getHSB(&h, &s, &b);
    EXPECT_NEAR(h, 0.6666667f, 1e-6f);
    EXPECT_EQ(s, 1.0f);
    EXPECT_EQ(b, 1.0f);
    // Round trip through HSB for a spread of hues.
    for (int k = 0; k < 12; ++k) {
        Color4f x;
        // k stops at 11 because hue 12 / 12 is red again and would read back as 0.
        x.setHSB(k / 12.0f, 0.8f, 0.6f);
        x.getHSB(&h, &s, &b);
        EXPECT_NEAR(h, k / 12.0f, 1e-5f) << k;
        EXPECT_NEAR(s, 0.8f, 1e-5f);
        EXPECT_NEAR(b, 0.6f, 1e-6f);
    }
}
