/*
 * Gives every sound test a backend that records the calls made to it, a private folder for its
 * sound files and a list of the warnings raised. SetUp prepares these but starts no engine; a test
 * calls StartEngine, writes a file with Tone, loads it with NewSound and moves playback on with
 * Render. Count and the fake's call log then show what reached the backend. TearDown undoes this
 * in reverse, sounds before engine.
 */
#pragma once
// A sound engine over the recording backend, and sound files written for the tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "brisko_sound_testing/WavWriter.h"
#include "sound/CSound.h"
#include "sound/CSoundEngine.h"
#include "sound/SoundClasses.h"
#include "core/ReportingHooks.h"
#include "platform/sound.h"

namespace brisko::soundtest {

// The hook is a plain function with no fixture to reach, so the list is a static shared by all
// tests; SetUp empties it.
inline std::vector<std::string>& Warnings() {
    static std::vector<std::string> w;
    return w;
}
inline void RecordWarning(const char* text) { Warnings().push_back(text); }

// Installs the recording backend, registers the sound classes and makes a fresh engine.
class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        RegisterSoundClasses();
        m_fake.Install();
        m_previousWarning = WarningHook;
        WarningHook = &RecordWarning;
        Warnings().clear();
        // Process id and test name keep the folders of tests running side by side apart.
        m_dir = std::filesystem::temp_directory_path() /
                ("brisko_sound_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        // A sound listed here is uninitialised exactly once, while the engine still exists.
        for (CSound* s : m_sounds) s->Uninitialize();
        m_sounds.clear();
        if (CSoundEngine* e = CSoundEngine::Get()) e->Uninitialize();
        WarningHook = m_previousWarning;
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    CSoundEngine* StartEngine(int32_t channels = 32) {
        auto* e = static_cast<CSoundEngine*>(CSoundEngine::CreateInstance());
        e->SetMaxSoftwareChannels(channels);
        e->Initialize();
        return e;
    }

    CFilename WriteFile(const std::string& name, const std::vector<char>& bytes) {
        const std::string path = (m_dir / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its name is returned.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return CFilename(path, name, false);
    }
    CFilename Tone(const std::string& name, double seconds = 1.0, double hz = 440.0, uint32_t rate = 22050,
                   const std::string& title = {}) {
        return WriteFile(name, MakeWav(rate, seconds, hz, title));
    }

    // A sound initialised with `file` (none: no file); the fixture uninitialises it.
    CSound* NewSound(const CFilename& file = {}, bool streamed = false) {
        auto* s = static_cast<CSound*>(CSound::CreateInstance());
        // The values must be stored before Initialize, which loads the file with them.
        s->StoreFileName(file);
        s->StoreIsStreamed(streamed);
        s->Initialize();
        m_sounds.push_back(s);
        return s;
    }
    // For a test that uninitialises a sound itself; otherwise TearDown would do so again.
    void Forget(CSound* s) { std::erase(m_sounds, s); }

    // Renders `seconds` of the engine's mix.
    std::vector<float> Render(double seconds) {
        // Two floats per frame, so the frame count passed to the engine is half the vector's size.
        std::vector<float> mix(static_cast<size_t>(seconds * sound::kMixRate) * 2);
        CSoundEngine::GetEngineSystem()->Render(mix.data(), static_cast<uint32_t>(mix.size() / 2));
        return mix;
    }

    size_t Count(const std::string& prefix) const { return m_fake.CallsStartingWith(prefix).size(); }

    sound::FakeBackend m_fake;
    std::vector<CSound*> m_sounds;
    std::filesystem::path m_dir;
    ReportHook m_previousWarning = nullptr;
};

}  // namespace brisko::soundtest
