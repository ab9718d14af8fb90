// Cost of mixing one second of audio with 32 channels playing, through the mixer alone
// (fake output) and through OpenAL's loopback device. "audio_s_per_s" is how many seconds
// of audio one core mixes per second.
#include <benchmark/benchmark.h>

#include "../tests/SoundFixtures.h"
#include "platform/sound.h"

using namespace soundtest;
using namespace sound;

namespace {

// Each other load changes the Samples case in one respect, or for OggStreams the WavStreams case,
// so the difference in time is the cost of that feature.
enum class Load { Samples, WavStreams, OggStreams, LowPassEach, PitchShiftOutput };

void MixOneSecond(benchmark::State& state, Load load, bool loopback) {
    FakeBackend fake;
    // A system takes the current backend when it is created, so the fake goes in first. Being
    // declared before the system, it also outlives it.
    if (!loopback) fake.Install();
    System* system = nullptr;
    System::Create(&system);
    // The output can be chosen only before Init.
    if (loopback) system->SetOutput(OutputType::Loopback);
    if (system->Init(32) != kOk) {
        state.SkipWithError("no output");
        system->Release();
        return;
    }
    const bool streams = load == Load::WavStreams || load == Load::OggStreams;
    const int format = load == Load::OggStreams ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // Streams decode from these buffers while they play, so the vector has to live until the
    // system is released.
    std::vector<Bytes> files;
    for (int i = 0; i < 32; ++i) {
        const int channels = 1 + i % 2;
        files.push_back(Encode(format, 44100, channels, Sine(44100, channels, 2.0, 220.0 + 37.0 * i, 0.02f)));
    }
    for (int i = 0; i < 32; ++i) {
        Sound* s = nullptr;
        // Looping keeps all 32 sounds playing however many iterations the benchmark runs.
        system->CreateSound(files[size_t(i)].data(), files[size_t(i)].size(),
                            kOpenMemory | kLoopNormal | (streams ? kCreateStream : 0), &s);
        Channel* c = nullptr;
        system->PlaySound(s, false, &c);
        // Pans spread from -1 for the first channel to 0.9375 for the last.
        c->SetPan(-1.0f + float(i) / 16.0f);
        // Rates run from 39690 Hz to 53361 Hz, and none equals the 48000 Hz mix rate.
        c->SetFrequency(44100.0f * (0.9f + 0.01f * float(i)));   // every channel resamples
        if (load == Load::LowPassEach) {
            Dsp* d = nullptr;
            system->CreateDspByType(DspType::LowPass, &d);
            // Cutoffs run from 1000 Hz to 4100 Hz, so each channel's filter has its own setting.
            d->SetParameter(0, 1000.0f + 100.0f * float(i));
            d->SetParameter(1, 2.0f);
            c->AddDsp(d);
        }
    }
    if (load == Load::PitchShiftOutput) {
        Dsp* d = nullptr;
        system->CreateDspByType(DspType::PitchShift, &d);
        d->SetParameter(0, 1.25f);
        // One effect on the finished mix, unlike the low-pass case with one on each channel.
        system->AddDsp(d);
    }
    // One second of stereo is 96000 floats, allocated outside the timed loop.
    std::vector<float> out(2 * kMixRate);
    for (auto _ : state) {
        system->Render(out.data(), kMixRate);
        benchmark::DoNotOptimize(out.data());
    }
    // One iteration renders one second of audio, so iterations per second is also seconds of audio
    // per second: 5 ms an iteration gives 200.
    state.counters["audio_s_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    system->Release();
}

BENCHMARK_CAPTURE(MixOneSecond, samples_32, Load::Samples, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MixOneSecond, wav_streams_32, Load::WavStreams, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MixOneSecond, ogg_streams_32, Load::OggStreams, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MixOneSecond, samples_32_lowpass_each, Load::LowPassEach, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MixOneSecond, samples_32_pitchshift_output, Load::PitchShiftOutput, false)
    ->Unit(benchmark::kMillisecond);
// The samples_32 load again, with OpenAL's loopback device in place of the fake output.
BENCHMARK_CAPTURE(MixOneSecond, samples_32_openal_loopback, Load::Samples, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
