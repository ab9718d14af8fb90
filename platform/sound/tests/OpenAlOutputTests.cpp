// Real sounds through OpenAL Soft: the loopback device rendered by the test, and the
// playback device (the null driver here) and the no-sound output running on their own.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SoundFixtures.h"
#include "platform/sound.h"

using namespace soundtest;
using namespace sound;

namespace {

// Fixture for an output whose time moves only when a test calls Render, so the checks don't depend
// on the speed of the machine.
class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        SetBackend(nullptr);
        ASSERT_EQ(System::Create(&m_system), kOk);
        // The output has to be picked before Init; once the system is initialised SetOutput
        // answers kErrInitialized.
        ASSERT_EQ(m_system->SetOutput(OutputType::Loopback), kOk);
        ASSERT_EQ(m_system->Init(32), kOk);
    }
    void TearDown() override { m_system->Release(); }

    Sound* Make(std::vector<float> frames, int rate, int channels, Mode mode) {
        // The bytes stay in m_files because a kCreateStream sound reads them while it plays. When
        // the outer vector grows it moves the inner ones, so pointers handed out earlier still
        // point at the same buffers.
        m_files.push_back(Wav(frames, rate, channels));
        Sound* s = nullptr;
        EXPECT_EQ(m_system->CreateSound(m_files.back().data(), m_files.back().size(), mode, &s), kOk);
        return s;
    }
    std::vector<float> Render(double seconds) {
        // Two floats per frame, left then right. 0.1 s gives 4800 frames, so 9600 floats.
        std::vector<float> out(2 * size_t(seconds * kMixRate));
        EXPECT_EQ(m_system->Render(out.data(), uint32_t(out.size() / 2)), kOk);
        return out;
    }
    // The last `seconds` of a side: past the frames the output had queued in advance.
    static std::vector<float> Tail(const std::vector<float>& out, int side, double seconds) {
        // With 0.1 s rendered and 0.05 s asked for, this reads from frame 2400 to the end.
        // `seconds` must not exceed the time rendered, or the subtraction wraps around and Side
        // returns nothing.
        const size_t n = size_t(seconds * kMixRate);
        return Side(out, side, out.size() / 2 - n, n);
    }

    System* m_system = nullptr;
    std::vector<Bytes> m_files;
};

TEST_F(Loopback, PlaysPausesPansLoopsAndStops) {
    // 0.5 s of 1 kHz at 44.1 kHz, looped once: one second in all.
    Sound* s = Make(Sine(44100, 1, 0.5, 1000, 0.5f), 44100, 1, kOpenMemory | k2D | kLoopNormal);
    ASSERT_EQ(s->SetLoopCount(1), kOk);
    Channel* c = nullptr;
    ASSERT_EQ(m_system->PlaySound(s, false, &c), kOk);

    auto out = Render(0.1);
    // A centred mono sound reaches both sides at its full 0.5, with no centre attenuation.
    for (int side = 0; side < 2; ++side) EXPECT_NEAR(ToneAmplitude(Tail(out, side, 0.05), 1000, kMixRate), 0.5, 0.03);
    uint32_t ms = 0;
    c->GetPosition(&ms, TimeUnit::Ms);
    // The output mixes up to two of its buffers ahead of what it has rendered.
    EXPECT_GE(ms, 100u);
    EXPECT_LE(ms, 125u);

    c->SetPaused(true);
    out = Render(0.1);
    // Exact silence is expected because the frames mixed before the pause run out within the first
    // 50 ms, which Tail skips.
    EXPECT_EQ(Rms(Tail(out, 0, 0.05)), 0.0);
    uint32_t pausedAt = 0;
    c->GetPosition(&pausedAt, TimeUnit::Ms);
    // The position must not creep while paused, although 0.1 s more was rendered.
    EXPECT_EQ(pausedAt, ms);

    c->SetPaused(false);
    c->SetPan(-1.0f);
    out = Render(0.1);
    // Full left pan mutes the right side and leaves the left at 0.5 rather than boosting it.
    EXPECT_NEAR(ToneAmplitude(Tail(out, 0, 0.05), 1000, kMixRate), 0.5, 0.03);
    EXPECT_LT(Rms(Tail(out, 1, 0.05)), 1e-4);

    // 0.2 s heard so far: the second pass ends at 1 s.
    out = Render(0.7);
    // 0.2 s plus 0.7 s makes 0.9 s heard, still inside the second pass. The next 0.2 s reaches 1.1
    // s, past the end, and its last 50 ms must be silent.
    bool playing = false;
    c->IsPlaying(&playing);
    EXPECT_TRUE(playing);
    EXPECT_GT(Rms(Tail(out, 0, 0.05)), 0.3);
    out = Render(0.2);
    c->IsPlaying(&playing);
    EXPECT_FALSE(playing);
    EXPECT_EQ(Rms(Tail(out, 0, 0.05)), 0.0);

    // The sound outlives its finished channel and can be played again; `c` now holds the new
    // channel.
    ASSERT_EQ(m_system->PlaySound(s, false, &c), kOk);
    Render(0.05);
    EXPECT_EQ(c->Stop(), kOk);
    out = Render(0.1);
    EXPECT_EQ(Rms(Tail(out, 0, 0.05)), 0.0);
    EXPECT_EQ(Rms(Tail(out, 1, 0.05)), 0.0);
}

TEST_F(Loopback, LowPassLowersTheHighFrequencies) {
    // Both tones fit a whole number of cycles into the one second file (200 and 8000), so the loop
    // seam adds no click to the measurements.
    std::vector<float> mix = Sine(kMixRate, 1, 1.0, 200, 0.3f);
    const std::vector<float> high = Sine(kMixRate, 1, 1.0, 8000, 0.3f);
    for (size_t i = 0; i < mix.size(); ++i) mix[i] += high[i];
    Sound* s = Make(mix, kMixRate, 1, kOpenMemory | kLoopNormal);
    Channel* c = nullptr;
    ASSERT_EQ(m_system->PlaySound(s, false, &c), kOk);
    auto out = Render(0.2);
    const double highOpen = ToneAmplitude(Tail(out, 0, 0.1), 8000, kMixRate);
    const double lowOpen = ToneAmplitude(Tail(out, 0, 0.1), 200, kMixRate);
    EXPECT_NEAR(highOpen, 0.3, 0.02);
    EXPECT_NEAR(lowOpen, 0.3, 0.02);

    Dsp* lp = nullptr;
    ASSERT_EQ(m_system->CreateDspByType(DspType::LowPass, &lp), kOk);
    lp->SetParameter(0, 1000.0f);
    // The filter goes on the channel first, then on the whole output with no Remove in between, so
    // the second pass also covers moving an attached DSP.
    for (bool onOutput : {false, true}) {
        ASSERT_EQ(onOutput ? m_system->AddDsp(lp) : c->AddDsp(lp), kOk);
        out = Render(0.2);
        const double highFiltered = ToneAmplitude(Tail(out, 0, 0.1), 8000, kMixRate);
        // -30 dB is a ratio of about 0.032, so the 8 kHz tone has to drop from 0.3 to below about
        // 0.0095 while the 200 Hz one stays within 0.02.
        EXPECT_LT(20 * std::log10(highFiltered / highOpen), -30) << "on output " << onOutput;
        EXPECT_NEAR(ToneAmplitude(Tail(out, 0, 0.1), 200, kMixRate), lowOpen, 0.02) << "on output " << onOutput;
    }
    // A single Remove must bring the high tone back, which would fail if the move had left a
    // second attachment on the channel.
    lp->Remove();
    out = Render(0.2);
    EXPECT_NEAR(ToneAmplitude(Tail(out, 0, 0.1), 8000, kMixRate), highOpen, 0.02);
}

TEST_F(Loopback, PitchShiftMovesAStream) {
    Sound* s = Make(Sine(kMixRate, 2, 1.0, 600, 0.4f), kMixRate, 2, kOpenMemory | kCreateStream | kLoopNormal);
    Channel* c = nullptr;
    ASSERT_EQ(m_system->PlaySound(s, false, &c), kOk);
    Dsp* shift = nullptr;
    ASSERT_EQ(m_system->CreateDspByType(DspType::PitchShift, &shift), kOk);
    shift->SetParameter(0, 1.5f);
    c->AddDsp(shift);
    const auto out = Render(0.5);
    // Leaves out the first 0.3 s, so the start of the stream and of the shifter don't colour the
    // result.
    const auto tail = Tail(out, 1, 0.2);
    // 600 Hz times 1.5 is 900 Hz. The search range also takes in 600 Hz, so an unshifted tone
    // would be found there and fail.
    EXPECT_NEAR(PeakFrequency(tail, kMixRate, 300, 1500, 5), 900, 10);
    // The old pitch has to be gone, not just joined by the new one: less than 0.02 is left of a
    // 0.4 tone.
    EXPECT_LT(ToneAmplitude(tail, 600, kMixRate), 0.02);
}

// Outputs with their own clock: loop counts and streams end with no call from the caller.
class Clocked : public ::testing::TestWithParam<OutputType> {};

TEST_P(Clocked, LoopsAndStreamsEndOnTheirOwn) {
    SetBackend(nullptr);
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOk);
    ASSERT_EQ(system->SetOutput(GetParam()), kOk);
    ASSERT_EQ(system->Init(32), kOk);

    // The stream reads from these bytes as it plays, so they have to live until the system is
    // released at the end of the test.
    const Bytes file = Wav(Sine(22050, 1, 0.1, 440, 0.5f), 22050, 1);
    Sound* sample = nullptr;
    Sound* stream = nullptr;
    ASSERT_EQ(system->CreateSound(file.data(), file.size(), kOpenMemory | kLoopNormal, &sample), kOk);
    ASSERT_EQ(system->CreateSound(file.data(), file.size(), kOpenMemory | kCreateStream | kLoopNormal, &stream), kOk);
    // Counts are repeats after the first pass: the sample lasts 3 x 0.1 s and the stream 2 x 0.1
    // s, while the third sound has no count set and keeps going.
    sample->SetLoopCount(2);
    stream->SetLoopCount(1);
    Channel* a = nullptr;
    Channel* b = nullptr;
    Channel* forever = nullptr;
    Sound* endless = nullptr;
    ASSERT_EQ(system->CreateSound(file.data(), file.size(), kOpenMemory | kLoopNormal, &endless), kOk);
    ASSERT_EQ(system->PlaySound(sample, false, &a), kOk);
    ASSERT_EQ(system->PlaySound(stream, false, &b), kOk);
    ASSERT_EQ(system->PlaySound(endless, false, &forever), kOk);

    uint32_t lastPosition = 0;
    bool sawMovement = false;
    // Bounds the wait, so an output whose clock stands still fails the check on `playing` below
    // instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int32_t playing = 3;
    while (playing > 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        uint32_t p = 0;
        // Two different readings are enough. The exact position depends on real time here and
        // can't be compared with a fixed value.
        if (forever->GetPosition(&p, TimeUnit::Ms) == kOk && p != lastPosition) sawMovement = true;
        lastPosition = p;
        system->GetChannelsPlaying(&playing);
    }
    EXPECT_EQ(playing, 1);
    EXPECT_TRUE(sawMovement);
    Sound* current = nullptr;
    forever->GetCurrentSound(&current);
    EXPECT_EQ(current, endless);
    a->GetCurrentSound(&current);
    // Asks only that the ended channel has let go of its sample, not what it reports in its place.
    EXPECT_NE(current, sample);
    EXPECT_EQ(system->Release(), kOk);
}

INSTANTIATE_TEST_SUITE_P(Outputs, Clocked, ::testing::Values(OutputType::Device, OutputType::NoSound),
                         [](const auto& info) {
                             // GoogleTest needs a distinct name for each value. Another output
                             // added to the list needs its own branch here, since it would be
                             // named NoSound too.
                             return info.param == OutputType::Device ? std::string("Device") : std::string("NoSound");
                         });

}  // namespace
