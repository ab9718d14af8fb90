// The sound system's rules against the fake backend: nothing plays until the test renders,
// so every position, loop end and stolen channel is exact.
#include <gtest/gtest.h>

#include <memory>

#include "SoundFixtures.h"
#include "platform/sound.h"

using namespace soundtest;
using namespace sound;

namespace {

class Rules : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before Create so that the system is built on the fake. As a member, the fake
        // also outlives the system, which TearDown releases first.
        m_fake.Install();
        ASSERT_EQ(System::Create(&m_system), kOk);
        ASSERT_EQ(m_system->Init(32), kOk);
    }
    void TearDown() override {
        // TearDown runs even when an ASSERT stopped SetUp, and then there may be no system.
        if (m_system != nullptr) m_system->Release();
    }

    // The caller keeps `file` alive for as long as a stream made from it can play.
    Sound* Make(const Bytes& file, Mode mode = kOpenMemory | k2D | kLoopNormal) {
        Sound* s = nullptr;
        EXPECT_EQ(m_system->CreateSound(file.data(), file.size(), mode, &s), kOk);
        return s;
    }
    // A mono file at a constant level, kMixRate frames per second.
    Sound* MakeDc(double seconds, float level = 0.5f, Mode mode = kOpenMemory | k2D | kLoopOff) {
        // Stored before use, because Make hands out a pointer into the stored bytes and a stream
        // goes on reading there.
        m_files.push_back(Wav(Dc(kMixRate, 1, seconds, level), kMixRate, 1));
        return Make(m_files.back(), mode);
    }
    // Returns null when PlaySound fails, besides recording the failure.
    Channel* Play(Sound* s, bool paused = false) {
        Channel* c = nullptr;
        EXPECT_EQ(m_system->PlaySound(s, paused, &c), kOk);
        return c;
    }
    std::vector<float> Render(uint32_t frames) {
        // Frame i is out[2 * i] on the left and out[2 * i + 1] on the right. 4800 frames are 100
        // ms, the unit most of the position checks count in.
        std::vector<float> out(2 * frames);
        EXPECT_EQ(m_system->Render(out.data(), frames), kOk);
        return out;
    }
    static bool Playing(Channel* c) {
        // The result code is ignored on purpose of the default: a channel whose handle is no
        // longer valid reads as not playing.
        bool p = false;
        c->IsPlaying(&p);
        return p;
    }
    static Sound* Current(Channel* c) {
        // Null stands both for a channel without a sound and for a call that failed.
        Sound* s = nullptr;
        c->GetCurrentSound(&s);
        return s;
    }
    static uint32_t PositionMs(Channel* c) {
        uint32_t ms = 0;
        c->GetPosition(&ms, TimeUnit::Ms);
        return ms;
    }

    FakeBackend m_fake;
    System* m_system = nullptr;
    std::vector<Bytes> m_files;   // streams read from these while they play
};

// Works without the fixture because the fake has to be told to fail the device before the system
// is created.
TEST(RulesSetup, OutputFallsBackAndVersionComesFromTheBackend) {
    FakeBackend fake;
    fake.Install();
    fake.FailOutput(OutputType::Device);
    fake.SetVersion(0x00043000);
    System* s = nullptr;
    ASSERT_EQ(System::Create(&s), kOk);
    uint32_t version = 0;
    EXPECT_EQ(s->GetVersion(&version), kOk);
    EXPECT_EQ(version, 0x00043000u);
    // The device failure shows up as soon as it is chosen, and the system can still be given
    // another output.
    EXPECT_EQ(s->SetOutput(OutputType::Device), kErrOutput);
    EXPECT_EQ(s->SetOutput(OutputType::NoSound), kOk);
    Sound* sound = nullptr;
    const Bytes file = Wav(Dc(kMixRate, 1, 0.1, 0.5f), kMixRate, 1);
    EXPECT_EQ(s->CreateSound(file.data(), file.size(), kOpenMemory, &sound), kErrUninitialized);
    // A refused Init leaves the system uninitialised, so the next one can succeed; after that both
    // Init and SetOutput are refused.
    EXPECT_EQ(s->Init(0), kErrInvalidParam);
    EXPECT_EQ(s->Init(32), kOk);
    EXPECT_EQ(s->Init(32), kErrInitialized);
    EXPECT_EQ(s->SetOutput(OutputType::Loopback), kErrInitialized);
    // One entry only: neither the failed device nor the refused loopback output was opened.
    EXPECT_EQ(fake.OpenedOutputs(), std::vector<OutputType>{OutputType::NoSound});
    EXPECT_EQ(s->Close(), kOk);
    // After Close, creating a sound is refused just as it was before Init.
    EXPECT_EQ(s->CreateSound(file.data(), file.size(), kOpenMemory, &sound), kErrUninitialized);
    s->Release();

    // Left to choose, the system takes the device when it opens, else no sound.
    ASSERT_EQ(System::Create(&s), kOk);
    // No SetOutput this time, and the fake still fails the device, so Init has to fall back by
    // itself.
    EXPECT_EQ(s->Init(8), kOk);
    OutputType type{};
    s->GetOutput(&type);
    EXPECT_EQ(type, OutputType::NoSound);
    s->Release();
}

TEST_F(Rules, SoundsReportRateLengthAndTitle) {
    struct Case {
        int format;
        int rate, channels;
        double seconds;
        const char* title;
        Mode mode;
    };
    // Mixes whole samples and streams, 1 to 6 channels, and PCM, float, FLAC and Vorbis data, with
    // and without a title.
    const Case cases[] = {
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.5, "", kOpenMemory},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 2, 1.0, "Level 1", kOpenMemory | kCreateStream},
        {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, 0.25, "Jingle", kOpenMemory},
        {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 32000, 1, 2.0, "Theme", kOpenMemory | kCreateStream},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 8000, 6, 0.125, "", kOpenMemory},
    };
    for (const auto& c : cases) {
        m_files.push_back(Encode(c.format, c.rate, c.channels, Sine(c.rate, c.channels, c.seconds, 440), c.title));
        ASSERT_FALSE(m_files.back().empty());
        Sound* s = Make(m_files.back(), c.mode);
        ASSERT_NE(s, nullptr);
        float frequency = 0;
        int32_t priority = -1;
        // Outputs the caller doesn't want may be passed as null.
        s->GetDefaults(&frequency, nullptr, nullptr, &priority);
        EXPECT_EQ(frequency, float(c.rate));
        EXPECT_EQ(priority, kPriorityDefault);
        uint32_t ms = 0, pcm = 0;
        s->GetLength(&ms, TimeUnit::Ms);
        s->GetLength(&pcm, TimeUnit::Pcm);
        // Length counts frames, not single samples: the 6 channel case gives 0.125 x 8000 = 1000,
        // not 6000.
        EXPECT_EQ(pcm, uint32_t(c.seconds * c.rate)) << c.format;
        EXPECT_EQ(ms, uint32_t(c.seconds * 1000)) << c.format;
        // Filled beforehand, so a file without a title passes only if GetName writes an empty
        // string.
        char name[256] = "junk";
        s->GetName(name, sizeof name);
        EXPECT_STREQ(name, c.title);
        // A short buffer gets a cut but terminated name: "Jingle" becomes "Jin" plus the final
        // zero.
        char small[4];
        s->GetName(small, sizeof small);
        EXPECT_EQ(std::string(small), std::string(c.title).substr(0, 3));
    }
}

TEST_F(Rules, BadFilesAreRefused) {
    // Starts with the right RIFF and WAVE tags but has no format or data chunk, so checking the
    // tags alone would not be enough to refuse it.
    const Bytes junk = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E', 0, 0};
    // A non-null marker that is never dereferenced; it shows that a failed CreateSound sets the
    // output pointer to null.
    Sound* s = reinterpret_cast<Sound*>(1);
    EXPECT_EQ(m_system->CreateSound(junk.data(), junk.size(), kOpenMemory, &s), kErrFormat);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(m_system->CreateSound(junk.data(), junk.size(), kOpenMemory | kCreateStream, &s), kErrFormat);
    // Null data, a zero size and a null sound are parameter errors, told apart from content that
    // can't be decoded.
    EXPECT_EQ(m_system->CreateSound(nullptr, 10, kOpenMemory, &s), kErrInvalidParam);
    EXPECT_EQ(m_system->CreateSound(junk.data(), 0, kOpenMemory, &s), kErrInvalidParam);
    EXPECT_EQ(m_system->PlaySound(nullptr, false, nullptr), kErrInvalidParam);
}

TEST_F(Rules, AnEmptyFilePlaysAndEndsAtOnce) {
    for (Mode mode : {kOpenMemory | kLoopNormal, kOpenMemory | kCreateStream | kLoopNormal}) {
        // A valid file with a header and no frames.
        m_files.push_back(Wav({}, 22050, 1));
        Sound* s = Make(m_files.back(), mode);
        ASSERT_NE(s, nullptr);
        uint32_t ms = 1;
        s->GetLength(&ms, TimeUnit::Ms);
        EXPECT_EQ(ms, 0u);
        Channel* c = Play(s);   // loops forever, yet has nothing to loop over
        // One render is enough to end it. A pass of zero frames makes no progress, so repeating it
        // could never fill the buffer.
        EXPECT_EQ(Rms(Render(1024)), 0.0);
        EXPECT_FALSE(Playing(c)) << mode;
    }
}

TEST_F(Rules, WholeSampleNeedsNoFileAfterCreation) {
    Bytes file = Wav(Dc(kMixRate, 1, 0.5, 0.25f), kMixRate, 1);
    Sound* s = Make(file, kOpenMemory | kLoopOff);
    // Overwritten before it is freed, so a sample that still read the caller's memory would most
    // likely give something other than 0.25.
    std::fill(file.begin(), file.end(), 0);
    file.clear();
    file.shrink_to_fit();
    Play(s);
    const auto out = Render(256);
    EXPECT_FLOAT_EQ(out[200], 0.25f);
}

TEST_F(Rules, PlaysPausesAndReadsThePositionBack) {
    Sound* s = MakeDc(1.0);
    Channel* c = Play(s, true);
    ASSERT_NE(c, nullptr);
    // A channel started paused already holds its sound, though it stays silent at position 0.
    EXPECT_EQ(Current(c), s);
    bool paused = false;
    c->GetPaused(&paused);
    EXPECT_TRUE(paused);
    auto out = Render(4800);
    EXPECT_EQ(Rms(out), 0.0);
    EXPECT_EQ(PositionMs(c), 0u);

    c->SetPaused(false);
    out = Render(4800);
    EXPECT_FLOAT_EQ(out[2 * 4000], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 4000 + 1], 0.5f);
    // 4800 frames at 48000 per second are 100 ms; the paused render before must not count.
    EXPECT_EQ(PositionMs(c), 100u);
    uint32_t pcm = 0;
    c->GetPosition(&pcm, TimeUnit::Pcm);
    EXPECT_EQ(pcm, 4800u);

    // From 900 ms, 2400 frames add 50 ms, which gives 950.
    EXPECT_EQ(c->SetPosition(900, TimeUnit::Ms), kOk);
    Render(2400);
    EXPECT_EQ(PositionMs(c), 950u);
    // The length itself is already out of range for a 1000 ms sound, and a refused seek leaves the
    // position where it was.
    EXPECT_EQ(c->SetPosition(1000, TimeUnit::Ms), kErrInvalidParam);   // past the end
    EXPECT_EQ(PositionMs(c), 950u);
}

TEST_F(Rules, VolumePanAndFrequencyAreClampedAndHeard) {
    // Pan works as a balance: the side it leans to keeps its level and the other is scaled by 1 -
    // |pan|. At -0.5 the left stays at 0.5 and the right drops to 0.5 x 0.5 = 0.25.
    struct Case {
        float volume, pan;
        float wantVolume, wantPan;
        float left, right;   // output of a 0.5 level once the gain ramp is over
    };
    const Case cases[] = {
        {1.5f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f},     {-1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {0.5f, -3.0f, 0.5f, -1.0f, 0.25f, 0.0f},  {1.0f, 3.0f, 1.0f, 1.0f, 0.0f, 0.5f},
        {1.0f, -0.5f, 1.0f, -0.5f, 0.5f, 0.25f},
    };
    for (const auto& k : cases) {
        Sound* s = MakeDc(1.0);
        Channel* c = Play(s);
        c->SetVolume(k.volume);
        c->SetPan(k.pan);
        // Both start outside the valid range, so a getter that wrote nothing would be noticed.
        float v = -1, p = -9;
        c->GetVolume(&v);
        c->GetPan(&p);
        EXPECT_EQ(v, k.wantVolume);
        EXPECT_EQ(p, k.wantPan);
        // Long enough for the gain to settle before frame 1000 is read.
        const auto out = Render(1024);
        EXPECT_FLOAT_EQ(out[2 * 1000], k.left) << k.volume << " " << k.pan;
        EXPECT_FLOAT_EQ(out[2 * 1000 + 1], k.right) << k.volume << " " << k.pan;
        s->Release();
    }
    Sound* s = MakeDc(1.0);
    Channel* c = Play(s);
    // Finite volumes out of range are clamped, but NaN and infinity are refused, and so are
    // priorities of 257 and -1.
    EXPECT_EQ(c->SetVolume(std::nanf("")), kErrInvalidParam);
    EXPECT_EQ(c->SetFrequency(std::numeric_limits<float>::infinity()), kErrInvalidParam);
    EXPECT_EQ(c->SetPriority(257), kErrInvalidParam);
    EXPECT_EQ(c->SetPriority(-1), kErrInvalidParam);
}

TEST_F(Rules, FrequencySetsThePaceAndNegativePlaysBackwards) {
    // A rising ramp shows the direction of play.
    std::vector<float> ramp(kMixRate);
    // The level equals the position in seconds, from 0 to just under 1, so a falling output means
    // backward play.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / float(ramp.size());
    m_files.push_back(Wav(ramp, kMixRate, 1));
    Sound* s = Make(m_files.back(), kOpenMemory | kLoopNormal);
    Channel* c = Play(s);
    float hz = 0;
    c->GetFrequency(&hz);
    EXPECT_EQ(hz, float(kMixRate));
    // At twice the rate, 4800 output frames use up 9600 source frames, which is 200 ms.
    c->SetFrequency(2.0f * kMixRate);
    Render(4800);
    EXPECT_EQ(PositionMs(c), 200u);
    // Zero is accepted: the channel is silent and holds its place without ending.
    c->SetFrequency(0.0f);
    EXPECT_EQ(Rms(Render(480)), 0.0);
    EXPECT_EQ(PositionMs(c), 200u);
    c->SetFrequency(-1.0f * kMixRate);
    const auto out = Render(4800);
    // Going backwards from 200 ms, 4800 frames end at 100 ms, and the later frame has the lower
    // level.
    EXPECT_LT(out[2 * 4000], out[2 * 3000]);
    EXPECT_EQ(PositionMs(c), 100u);
    // Backwards past the start of a looping sound wraps to its end.
    Render(9600);
    // 100 ms minus 200 ms is -100 ms, which wraps to 900 in the one second loop.
    EXPECT_EQ(PositionMs(c), 900u);

    m_files.push_back(Wav(ramp, kMixRate, 1));
    Sound* stream = Make(m_files.back(), kOpenMemory | kCreateStream);
    Channel* sc = Play(stream);
    // A stream plays forwards only, so the negative rate that the whole sample took is refused
    // here.
    EXPECT_EQ(sc->SetFrequency(-100.0f), kErrInvalidParam);
}

// `count` is the number of repeats after the first pass, so passes = count + 1. -1 loops without
// end, and kLoopOff ignores the count, which is why 3 still gives one pass.
struct LoopCase {
    Mode loopMode;
    int32_t count;
    int passes;   // -1: still playing after many
};

// Each loop case runs twice, for a whole sample and for a stream, and both must end on the same
// frame.
class LoopCounts : public Rules, public ::testing::WithParamInterface<std::tuple<LoopCase, bool>> {};

TEST_P(LoopCounts, EndAfterTheirPasses) {
    const auto [k, stream] = GetParam();
    // 0.1 s at 48000 frames per second.
    constexpr uint32_t kPass = 4800;
    Sound* s = MakeDc(0.1, 0.5f, kOpenMemory | (stream ? kCreateStream : 0) | k.loopMode);
    ASSERT_EQ(s->SetLoopCount(k.count), kOk);
    Channel* c = Play(s);
    if (k.passes < 0) {
        // Goes 100 frames into the eleventh pass, where the sound must still be heard.
        const auto out = Render(kPass * 10 + 100);
        EXPECT_TRUE(Playing(c));
        EXPECT_FLOAT_EQ(out[2 * (kPass * 10 + 50)], 0.5f);
        return;
    }
    // Stops one frame before the end and then steps over it. With count 1 that is 9599 frames
    // still playing, then 9601 and finished.
    const auto out = Render(kPass * uint32_t(k.passes) - 1);
    EXPECT_TRUE(Playing(c));
    // Ten frames before the end the level is still full, so the last pass is not cut short.
    EXPECT_FLOAT_EQ(out[2 * (kPass * uint32_t(k.passes) - 10)], 0.5f);
    Render(2);
    EXPECT_FALSE(Playing(c));
    EXPECT_EQ(Current(c), nullptr);
    // Once the sound has ended by itself, the old channel pointer gives an invalid handle error
    // instead of changing anything.
    EXPECT_EQ(c->SetVolume(0.5f), kErrInvalidHandle);
    EXPECT_EQ(Rms(Render(100)), 0.0);
}

INSTANTIATE_TEST_SUITE_P(SamplesAndStreams, LoopCounts,
                         ::testing::Combine(::testing::Values(LoopCase{kLoopOff, 3, 1}, LoopCase{kLoopNormal, 0, 1},
                                                              LoopCase{kLoopNormal, 1, 2}, LoopCase{kLoopNormal, 4, 5},
                                                              LoopCase{kLoopNormal, -1, -1}),
                                            ::testing::Bool()));

// The count is taken when play starts: this channel began with 0, so it ends after 4800 frames
// even though 5 was set later.
TEST_F(Rules, LoopCountTakesEffectOnTheNextPlay) {
    Sound* s = MakeDc(0.1, 0.5f, kOpenMemory | kLoopNormal);
    s->SetLoopCount(0);
    Channel* c = Play(s);
    s->SetLoopCount(5);
    Render(4801);
    EXPECT_FALSE(Playing(c));
    // The two loop flags contradict each other and are refused together. For counts, -1 is the
    // lowest value allowed.
    EXPECT_EQ(s->SetMode(kLoopOff | kLoopNormal), kErrInvalidParam);
    EXPECT_EQ(s->SetLoopCount(-2), kErrInvalidParam);
    EXPECT_EQ(s->SetMode(kLoopOff), kOk);
    Mode mode = 0;
    s->GetMode(&mode);
    // SetMode swaps the loop flag and keeps kOpenMemory from creation.
    EXPECT_EQ(mode, kOpenMemory | kLoopOff);
}

TEST_F(Rules, AnEndedOrStolenChannelReportsAnotherSound) {
    // 0.01 s is 480 frames, so a single render of 1024 goes past its end.
    Sound* shortSound = MakeDc(0.01);
    Sound* other = MakeDc(1.0);
    Channel* c = Play(shortSound);
    Render(1024);   // the short sound ends
    EXPECT_EQ(Current(c), nullptr);
    Channel* reused = Play(other);
    EXPECT_EQ(reused, c);   // the first free channel
    EXPECT_EQ(Current(c), other);   // the old holder sees another sound and lets go

    // Stop frees the channel at once, so a second Stop and the getters all report an invalid
    // handle.
    EXPECT_EQ(reused->Stop(), kOk);
    EXPECT_EQ(reused->Stop(), kErrInvalidHandle);
    bool paused = false;
    EXPECT_EQ(reused->GetPaused(&paused), kErrInvalidHandle);
    uint32_t ms = 0;
    EXPECT_EQ(reused->GetPosition(&ms, TimeUnit::Ms), kErrInvalidHandle);
}

TEST_F(Rules, FullChannelsGiveWayByPriorityVolumeAndAge) {
    Sound* s = MakeDc(5.0);
    // Fills each of the 32 channels asked for in Init, so the next sound has to take one over.
    std::vector<Channel*> channels;
    for (int i = 0; i < 32; ++i) channels.push_back(Play(s));
    int32_t playing = 0;
    m_system->GetChannelsPlaying(&playing);
    EXPECT_EQ(playing, 32);

    // All equal: the oldest goes.
    EXPECT_EQ(Play(s), channels[0]);
    // The quietest goes before the older ones.
    channels[7]->SetVolume(0.2f);
    // Channel 0 was just restarted and is now the newest, and the others are louder than 0.2, so
    // volume decides here before age.
    EXPECT_EQ(Play(s), channels[7]);
    // The least important goes first, even when it is loud and new.
    channels[12]->SetPriority(200);
    // A larger number means less important. Channel 3 is the quietest now, yet 12 goes first, so
    // priority is compared before volume.
    channels[3]->SetVolume(0.1f);
    EXPECT_EQ(Play(s), channels[12]);
    // Nothing gives way to a sound less important than everything playing.
    for (Channel* c : channels) c->SetPriority(kPriorityHighest);
    // Set to a real channel first, to show that a refused PlaySound clears the pointer.
    Channel* none = channels[0];
    EXPECT_EQ(m_system->PlaySound(s, false, &none), kErrChannelStolen);
    EXPECT_EQ(none, nullptr);
    // The refusal must not have stopped anything to make room.
    m_system->GetChannelsPlaying(&playing);
    EXPECT_EQ(playing, 32);
}

TEST_F(Rules, AStreamPlaysOnOneChannelAndRestarts) {
    Sound* stream = MakeDc(1.0, 0.5f, kOpenMemory | kCreateStream | kLoopOff);
    Sound* sample = MakeDc(1.0);
    Channel* first = Play(stream);
    Render(4800);
    // Playing a stream again starts it over from 0 rather than adding a second voice.
    Channel* second = Play(stream);
    EXPECT_EQ(PositionMs(second), 0u);
    // Either channel may be used for the restart; if it is a different one, the first must have
    // let the stream go.
    EXPECT_EQ(Current(first), second == first ? stream : nullptr);
    Channel* a = Play(sample);
    Channel* b = Play(sample);
    // Whole samples can overlap, so each play gets its own channel and both keep the sound.
    EXPECT_NE(a, b);
    EXPECT_EQ(Current(a), sample);
    EXPECT_EQ(Current(b), sample);
    // A stream seeks and keeps playing from there.
    EXPECT_EQ(second->SetPosition(500, TimeUnit::Ms), kOk);
    Render(4800);
    // Seeking to 500 ms and rendering 100 ms gives 600.
    EXPECT_EQ(PositionMs(second), 600u);
}

TEST_F(Rules, ReleasingASoundStopsItsChannels) {
    Sound* s = MakeDc(1.0);
    Channel* a = Play(s);
    Channel* b = Play(s);
    // Both channels end with their sound, and the channel pointers can still be asked about it.
    EXPECT_EQ(s->Release(), kOk);
    EXPECT_FALSE(Playing(a));
    EXPECT_FALSE(Playing(b));
    EXPECT_EQ(Rms(Render(512)), 0.0);
}

TEST_F(Rules, DspParametersHaveDefaultsAndRanges) {
    struct Case {
        DspType type;
        int32_t index;
        float set, want;
        float initial;
    };
    // Values out of range are clamped, not refused: 50000 becomes 22000 and 1 becomes 10. The
    // second pitch shift parameter goes up to a power of two, at least 256: 1000 gives 1024, and
    // 3000 gives 4096 although 2048 is nearer.
    const Case cases[] = {
        {DspType::LowPass, 0, 50000, 22000, 5000}, {DspType::LowPass, 0, 1, 10, 5000},
        {DspType::LowPass, 1, 0.5f, 1, 1},         {DspType::HighPass, 1, 20, 10, 1},
        {DspType::HighPass, 0, 800, 800, 5000},    {DspType::PitchShift, 0, 3, 2, 1},
        {DspType::PitchShift, 0, 0.75f, 0.75f, 1}, {DspType::PitchShift, 1, 1000, 1024, 1024},
        {DspType::PitchShift, 1, 3000, 4096, 1024}, {DspType::PitchShift, 1, 100, 256, 1024},
    };
    for (const auto& c : cases) {
        Dsp* d = nullptr;
        ASSERT_EQ(m_system->CreateDspByType(c.type, &d), kOk);
        float v = -1;
        d->GetParameter(c.index, &v);
        EXPECT_EQ(v, c.initial);
        EXPECT_EQ(d->SetParameter(c.index, c.set), kOk);
        d->GetParameter(c.index, &v);
        EXPECT_EQ(v, c.want) << int(c.type) << " " << c.index << " " << c.set;
        // Starts as true, so the check proves that a DSP attached to nothing reports itself
        // inactive.
        bool active = true;
        d->GetActive(&active);
        EXPECT_FALSE(active);
        // Each of the three types has parameters 0 and 1, so index 2 is refused; so is an unknown
        // type below.
        EXPECT_EQ(d->SetParameter(2, 1), kErrInvalidParam);
        d->Release();
    }
    Dsp* d = nullptr;
    EXPECT_EQ(m_system->CreateDspByType(static_cast<DspType>(4), &d), kErrInvalidParam);
}

// Level of the 8 kHz part of what the system renders next.
double HighLevel(const std::vector<float>& out) {
    // The size counts two floats per frame, so a quarter of it is half the frames. Of 4800, the
    // first 2400 are skipped while a filter that was just switched settles.
    return ToneAmplitude(Side(out, 0, out.size() / 4), 8000, kMixRate);
}

TEST_F(Rules, DspsAttachToChannelsAndToTheOutput) {
    m_files.push_back(Wav(Sine(kMixRate, 1, 2.0, 8000, 0.5f), kMixRate, 1));
    Sound* tone = Make(m_files.back(), kOpenMemory | kLoopNormal);
    Dsp* low = nullptr;
    m_system->CreateDspByType(DspType::LowPass, &low);
    // The cutoff is far below the 8 kHz tone, so a working filter takes it under a hundredth of
    // its open level and the checks can't confuse the two.
    low->SetParameter(0, 500);
    Channel* c = Play(tone);
    const double open = HighLevel(Render(4800));
    EXPECT_NEAR(open, 0.5, 0.02);

    EXPECT_EQ(c->AddDsp(low), kOk);
    // Attaching is what activates the DSP; nothing here calls SetActive before this point.
    bool active = false;
    low->GetActive(&active);
    EXPECT_TRUE(active);
    EXPECT_LT(HighLevel(Render(4800)), open / 100);

    low->SetActive(false);   // bypassed, still in the chain
    EXPECT_NEAR(HighLevel(Render(4800)), 0.5, 0.02);
    low->SetActive(true);
    EXPECT_LT(HighLevel(Render(4800)), open / 100);

    low->Remove();   // out of the chain, keeps its flag
    low->GetActive(&active);
    EXPECT_TRUE(active);
    EXPECT_NEAR(HighLevel(Render(4800)), 0.5, 0.02);

    // On the whole output it filters every channel.
    EXPECT_EQ(m_system->AddDsp(low), kOk);
    EXPECT_LT(HighLevel(Render(4800)), open / 100);
    // Moving it to a channel takes it off the output.
    Channel* c2 = Play(tone);
    // Muted, so what is heard is `c` alone. It would stay filtered if the DSP were still on the
    // output.
    c2->SetVolume(0.0f);
    c2->AddDsp(low);
    EXPECT_NEAR(HighLevel(Render(4800)), 0.5, 0.02);

    // A channel that stops drops its chain and deactivates it; a restart does not carry it.
    c2->Stop();
    low->GetActive(&active);
    EXPECT_FALSE(active);
    c->AddDsp(low);
    c->Stop();
    // Play takes the first free channel, which is the one `c` used. It must start with an empty
    // chain, while c2 stays ended and refuses the DSP below.
    Channel* again = Play(tone);
    EXPECT_NEAR(HighLevel(Render(4800)), 0.5, 0.02);
    EXPECT_EQ(c2->AddDsp(low), kErrInvalidHandle);

    // Releasing an attached DSP takes it out first.
    again->AddDsp(low);
    EXPECT_EQ(low->Release(), kOk);
    // The channel goes on playing unfiltered after its DSP is gone.
    EXPECT_NEAR(HighLevel(Render(4800)), 0.5, 0.02);
}

TEST_F(Rules, TheFakeRecordsTheCallsInOrder) {
    // Drops what SetUp recorded, so the list starts with the first call below.
    m_fake.ClearCalls();
    Sound* s = MakeDc(1.0, 0.5f, kOpenMemory | k2D | kLoopNormal);
    s->SetLoopCount(2);
    Channel* c = Play(s);
    c->SetPriority(128);
    c->SetVolume(0.5f);
    c->SetPan(-0.25f);
    c->SetFrequency(44100);
    Dsp* d = nullptr;
    m_system->CreateDspByType(DspType::PitchShift, &d);
    d->SetParameter(0, 1.0f);
    // The same value twice on purpose: each call is recorded, even one that changes nothing.
    d->SetParameter(0, 1.0f);
    c->AddDsp(d);
    d->SetActive(false);
    d->Remove();
    d->Release();
    s->Release();
    // Sounds and DSPs are numbered from one shared count, S1 then D2, while channels go by their
    // index from 0.
    const std::vector<std::string> want = {
        "System.createSound 4152 0x80A -> S1", "Sound.setLoopCount S1 2", "System.playSound S1 0 -> C0",
        "Channel.setPriority C0 128",          "Channel.setVolume C0 0.5", "Channel.setPan C0 -0.25",
        "Channel.setFrequency C0 44100",       "System.createDSPByType 11 -> D2",
        "DSP.setParameter D2 0 1",             "DSP.setParameter D2 0 1", "Channel.addDSP C0 D2",
        "DSP.setActive D2 0",                  "DSP.remove D2",            "DSP.release D2",
        "Sound.release S1",
    };
    auto calls = m_fake.Calls();
    // Stops the test here if nothing was recorded, since the next lines use the first entry.
    ASSERT_FALSE(calls.empty());
    // The size of the generated file is not the point; compare it by its shape.
    EXPECT_TRUE(calls[0].starts_with("System.createSound ")) << calls[0];
    calls[0] = want[0];
    EXPECT_EQ(calls, want);
    EXPECT_EQ(m_fake.CallsStartingWith("DSP.setParameter").size(), 2u);
}

}  // namespace
