// The engine on the real playback device (OpenAL's null driver here): sounds advance,
// loop their count and end on the device's own clock, with no update from the game.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "brisko_sound_testing/WavWriter.h"
#include "sound/CSound.h"
#include "sound/CSoundEngine.h"
#include "sound/SoundClasses.h"
#include "platform/sound.h"

namespace brisko::soundtest {
namespace {

// Polls the condition about every 5 ms until it holds or the time is up. The device runs on its
// own clock, so a fixed sleep would be either too short or wasteful.
template <typename F>
bool WaitFor(F condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, in case the condition came true during the final sleep.
    return condition();
}

TEST(SoundDevice, PlaysPausesLoopsAndEndsOnItsOwn) {
    RegisterCoreClasses();
    RegisterSoundClasses();
    sound::SetBackend(nullptr);
    auto* engine = static_cast<CSoundEngine*>(CSoundEngine::CreateInstance());
    engine->Initialize();
    ASSERT_NE(CSoundEngine::GetEngineSystem(), nullptr);

    // The process id keeps test runs at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() / ("brisko_device_" + std::to_string(::getpid()) + ".wav");
    const auto bytes = MakeWav(22050, 0.2, 440.0);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // sound reads it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    auto* s = static_cast<CSound*>(CSound::CreateInstance());
    s->StoreFileName(CFilename(path.string(), "device.wav", false));
    // Two repeats after the first pass: 3 x 0.2 s is 0.6 s, well inside the 5 s allowed below.
    s->StoreLoopCount(2);
    s->Initialize();
    ASSERT_FLOAT_EQ(s->GetLength(), 0.2f);
    s->SetPan(-0.5f);
    s->Play(true);
    EXPECT_TRUE(s->GetInstance().IsPlaying());
    EXPECT_TRUE(WaitFor([&] { return s->GetInstance().GetPosition() > 0.0f; }, 2.0));

    s->SetPaused(true);
    const float held = s->GetInstance().GetPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // Exact equality is meant: a paused position must not move at all in 60 ms.
    EXPECT_EQ(s->GetInstance().GetPosition(), held);
    s->Play(false);
    EXPECT_FALSE(s->GetInstance().IsPaused());

    // Three passes of 0.2 s, then the channel is free again.
    EXPECT_TRUE(WaitFor([&] { return !s->GetInstance().IsPlaying(); }, 5.0));
    // Playing again after the natural end shows that the sound can take a new channel.
    s->Play(true);
    EXPECT_TRUE(s->GetInstance().IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->GetInstance().IsPlaying());

    // The sound goes before the engine, because its library handle can only be released while the
    // system is alive.
    s->Uninitialize();
    engine->Uninitialize();
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace brisko::soundtest
