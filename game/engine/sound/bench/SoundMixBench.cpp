// Cost of mixing one second of audio with 32 sounds playing through the engine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "brisko_sound_testing/WavWriter.h"
#include "sound/CSound.h"
#include "sound/CSoundEngine.h"
#include "sound/CSoundLowPassFilter.h"
#include "sound/SoundClasses.h"
#include "platform/sound.h"

namespace {

// All setup is done before the timed loop, so only the mixing is measured. The argument selects
// whether each sound also gets a low pass filter.
void BM_Mix32Channels(benchmark::State& state) {
    using namespace brisko;
    const bool filtered = state.range(0) != 0;
    RegisterCoreClasses();
    RegisterSoundClasses();
    sound::FakeBackend fake;
    fake.Install();
    auto* engine = static_cast<CSoundEngine*>(CSoundEngine::CreateInstance());
    engine->Initialize();
    const auto path = std::filesystem::temp_directory_path() / "brisko_sound_bench.wav";
    const auto bytes = soundtest::MakeWav(44100, 1.0, 440.0);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // sounds open it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    std::vector<CSound*> sounds;
    std::vector<CSoundLowPassFilter*> filters;
    for (int i = 0; i < 32; ++i) {
        auto* s = static_cast<CSound*>(CSound::CreateInstance());
        s->StoreFileName(CFilename(path.string(), "bench.wav", false));
        s->StoreLoopCount(-1);
        s->Initialize();
        // Spreads the rates from 35280 Hz to 48951 Hz; only sound 20 plays at the file's own 44100
        // Hz.
        s->SetFrequency(44100.0f * (0.8f + 0.01f * static_cast<float>(i)));
        s->SetPan(-1.0f + static_cast<float>(i) / 16.0f);
        s->Play(true);
        sounds.push_back(s);
        if (filtered) {
            auto* f = static_cast<CSoundLowPassFilter*>(CSoundLowPassFilter::CreateInstance());
            f->Initialize();
            f->SetSound(s);
            filters.push_back(f);
        }
    }
    // Room for one second of audio with two floats per frame.
    std::vector<float> mix(sound::kMixRate * 2);
    for (auto _ : state) {
        CSoundEngine::GetEngineSystem()->Render(mix.data(), sound::kMixRate);
        benchmark::DoNotOptimize(mix.data());
    }
    // One iteration mixes one second, so iterations per second is also seconds of audio per
    // second.
    state.counters["seconds_of_audio_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Filters go before the sounds they are attached to, and the engine goes after both.
    for (auto* f : filters) f->Uninitialize();
    for (auto* s : sounds) s->Uninitialize();
    engine->Uninitialize();
    std::filesystem::remove(path);
}
BENCHMARK(BM_Mix32Channels)->Arg(0)->Arg(1)->ArgName("lowpass")->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
