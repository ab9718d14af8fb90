// The DSP kernels on their own: filter responses, the FFT against a plain DFT, and the
// pitch shifter's output frequency.
#include <gtest/gtest.h>

#include <complex>
#include <numbers>
#include <random>

#include "Fft.h"
#include "PitchShifter.h"
#include "ResonantFilter.h"
#include "SoundFixtures.h"
#include "platform/sound/Types.h"

using namespace soundtest;
using sound::kMixRate;

namespace {

// Runs a stereo sine through `kernel` in blocks and returns the gain in dB after settling.
double GainDb(sound::DspKernel& kernel, double hz) {
    std::vector<float> x = Sine(kMixRate, 2, 0.5, hz, 0.5f);
    // Blocks of 480 frames, with a shorter last one if needed, make the kernel carry its state
    // across calls.
    for (size_t at = 0; at < x.size() / 2; at += 480)
        kernel.Process(x.data() + 2 * at, uint32_t(std::min<size_t>(480, x.size() / 2 - at)));
    // The buffer is stereo, so a quarter of its size is half its frames: the onset of the tone is
    // left out.
    const std::vector<float> tail = Side(x, 0, x.size() / 4);
    // The floor keeps the logarithm finite for a silent result. An amplitude of 0.25 against the
    // input's 0.5 gives about -6 dB.
    return 20.0 * std::log10(std::max(1e-9, ToneAmplitude(tail, hz, kMixRate) / 0.5));
}

// One row: the filter's settings, the test tone, and the range its gain must fall in, limits
// included.
struct FilterCase {
    sound::ResonantFilter::Kind kind;
    float cutoff, resonance;
    double hz;
    double minDb, maxDb;
};

TEST(ResonantFilter, ResponseMatchesItsShape) {
    using K = sound::ResonantFilter::Kind;
    // The peak at the cutoff is 20 log10(Q): resonance 10 has Q = 7.07, about 17 dB, and resonance
    // 4 has Q = 2.83, about 9 dB. A tone ten times beyond the cutoff loses about 40 dB.
    const FilterCase cases[] = {
        {K::LowPass, 1000, 1, 100, -0.5, 0.5},      // pass band
        {K::LowPass, 1000, 1, 1000, -3.5, -2.5},    // -3 dB at the cutoff
        {K::LowPass, 1000, 1, 10000, -45, -35},     // 12 dB per octave above
        {K::LowPass, 1000, 10, 1000, 15, 18},       // resonance: a peak of Q = 7.07
        {K::LowPass, 30000, 1, 10000, -1, 0.5},     // cutoff clamped below Nyquist
        {K::HighPass, 1000, 1, 10000, -0.5, 0.5},
        {K::HighPass, 1000, 1, 1000, -3.5, -2.5},
        {K::HighPass, 1000, 1, 100, -45, -35},
        {K::HighPass, 1000, 4, 1000, 8, 10},
    };
    for (const auto& c : cases) {
        // A new filter for each row, so no history leaks from the row before.
        sound::ResonantFilter f(c.kind, kMixRate);
        f.SetParameters(c.cutoff, c.resonance);
        const double db = GainDb(f, c.hz);
        EXPECT_GE(db, c.minDb) << int(c.kind) << " cutoff " << c.cutoff << " q " << c.resonance << " at " << c.hz;
        EXPECT_LE(db, c.maxDb) << int(c.kind) << " cutoff " << c.cutoff << " q " << c.resonance << " at " << c.hz;
    }
}

TEST(ResonantFilter, ResetForgetsTheHistory) {
    sound::ResonantFilter f(sound::ResonantFilter::Kind::LowPass, kMixRate);
    f.SetParameters(200, 1);
    std::vector<float> loud(2 * 256, 1.0f), silent(2 * 256, 0.0f);
    // A block of ones fills the filter's history, which would ring on into the silent block
    // without Reset. Zero input on zero history gives exactly zero, so the check needs no
    // tolerance.
    f.Process(loud.data(), 256);
    f.Reset();
    f.Process(silent.data(), 256);
    for (float v : silent) ASSERT_EQ(v, 0.0f);
}

TEST(Fft, MatchesAPlainDft) {
    for (uint32_t n : {8u, 256u, 1024u}) {
        // Seeding with the size makes each run use the same numbers.
        std::mt19937 rng(n);
        std::uniform_real_distribution<float> u(-1, 1);
        std::vector<std::complex<float>> x(n);
        for (auto& v : x) v = {u(rng), u(rng)};
        // The transform works in place, so the input is kept for the reference sum and the round
        // trip.
        std::vector<std::complex<float>> fast = x;
        sound::Fft(n).Forward(fast.data());
        // The plain sum costs n steps per bin, so only every seventh bin is checked. The tolerance
        // grows with n because the sums do.
        for (uint32_t k = 0; k < n; k += 7) {
            std::complex<double> ref = 0;
            for (uint32_t t = 0; t < n; ++t)
                ref += std::complex<double>(x[t]) * std::polar(1.0, -2.0 * std::numbers::pi * k * t / n);
            EXPECT_NEAR(fast[k].real(), ref.real(), 1e-3 * n) << n << " " << k;
            EXPECT_NEAR(fast[k].imag(), ref.imag(), 1e-3 * n) << n << " " << k;
        }
        sound::Fft(n).Inverse(fast.data());
        // Forward followed by Inverse returns n times the input, hence the division.
        for (uint32_t t = 0; t < n; ++t) EXPECT_NEAR(fast[t].real() / n, x[t].real(), 1e-4) << n << " " << t;
    }
}

struct PitchCase {
    float pitch;
    float fftSize;
    double inHz, outHz;
};

TEST(PitchShifter, MovesTheToneKeepsTheLevel) {
    const PitchCase cases[] = {
        {1.0f, 1024, 1000, 1000}, {2.0f, 1024, 1000, 2000}, {0.5f, 1024, 1000, 500},
        {1.5f, 2048, 800, 1200},  {2.0f, 256, 3000, 6000},
    };
    for (const auto& c : cases) {
        sound::PitchShifter p;
        p.SetParameters(c.pitch, c.fftSize);
        std::vector<float> x = Sine(kMixRate, 2, 1.0, c.inHz, 0.5f);
        // 333 is no multiple of the hops in use (64, 256 and 512 frames), so hops end in the
        // middle of blocks too.
        for (size_t at = 0; at < x.size() / 2; at += 333)
            p.Process(x.data() + 2 * at, uint32_t(std::min<size_t>(333, x.size() / 2 - at)));
        for (int side = 0; side < 2; ++side) {
            const std::vector<float> tail = Side(x, side, x.size() / 4, kMixRate / 4);
            // The search spans 30% either side of the expected tone. For 1000 Hz moved to 2000 Hz
            // that is 1400 to 2600 Hz, which leaves the input tone out.
            const double peak = PeakFrequency(tail, kMixRate, c.outHz * 0.7, c.outHz * 1.3, 5);
            EXPECT_NEAR(peak, c.outHz, c.outHz * 0.01) << "pitch " << c.pitch << " from " << c.inHz;
            EXPECT_NEAR(ToneAmplitude(tail, c.outHz, kMixRate), 0.5, 0.1) << "pitch " << c.pitch;
            // At pitch 1 both tones are the same, and a check for leftovers would contradict the
            // level check above.
            if (c.inHz != c.outHz) {
                EXPECT_LT(ToneAmplitude(tail, c.inHz, kMixRate), 0.02) << "pitch " << c.pitch;
            }
        }
    }
}

TEST(PitchShifter, DelaysByTheFftSize) {
    sound::PitchShifter p;
    p.SetParameters(1.0f, 1024);
    std::vector<float> x(2 * 4096, 0.0f);
    // A single impulse on both sides. It enters the 1024-sample input at index 768 and moves down
    // 256 per hop, so the fourth frame brings it to the front of the output, after 1024 frames.
    x[0] = x[1] = 1.0f;
    p.Process(x.data(), 4096);
    // The strict comparison keeps the first of equal peaks; only the left side is searched.
    size_t loudest = 0;
    for (size_t i = 0; i < 4096; ++i)
        if (std::abs(x[2 * i]) > std::abs(x[2 * loudest])) loudest = i;
    EXPECT_EQ(loudest, 1024u);
}

}  // namespace
