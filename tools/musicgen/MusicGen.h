#pragma once
// The level music and the level's effect sounds, synthesised: for each level a loop of drums,
// bass and chords whose beats fall on the level's beats (beat offset + k x 60 / BPM), and short
// effect sounds for completions, transitions, gems, invasion objects and applause. Written as
// Ogg Vorbis under the archive folder.
#include <string>
#include <vector>

#include "LevelGen.h"

namespace brisko::tools {

inline constexpr int kMusicSampleRate = 22050;
// kLevelSoundFolder as a path below the archive folder.
inline constexpr const char* kSoundFolder = "Games/ZovoVize/Quillmoor/Sounds/";

// Mono samples in [-1, 1]; a kick starts on every beat.
std::vector<float> SynthesiseLevelMusic(float bpm, float beatOffset, float lengthSeconds, int sampleRate);

// In the order of kLevelEffectSounds.
enum class EEffectSound { HighCompletion, LowCompletion, Faster, SlowDown, SpeedUp, Gem, InvasionObject, Applause };
inline constexpr EEffectSound kEffectSounds[] = {EEffectSound::HighCompletion, EEffectSound::LowCompletion,
                                                 EEffectSound::Faster,         EEffectSound::SlowDown,
                                                 EEffectSound::SpeedUp,        EEffectSound::Gem,
                                                 EEffectSound::InvasionObject, EEffectSound::Applause};
// The file name of an effect sound under the sound folder ("HighCompletion.ogg", ...).
const char* EffectFileName(EEffectSound sound);
std::vector<float> SynthesiseEffect(EEffectSound sound, int sampleRate);

// The menu sounds in the order of uigen::kMenuSounds: entering (a rising pair of notes), focus
// (a short soft click-tone), exiting (a falling pair).
std::vector<float> SynthesiseMenuSound(int index, int sampleRate);

// The video splash screen's sound (uigen::kSplashSoundSeconds long): a sweep into a ringing chord.
std::vector<float> SynthesiseSplashSound(int sampleRate);

// The music of the menus, of the credits and of the score screens: file name under the sound
// folder, tempo and length of the loop.
struct SGameMusic {
    const char* file;
    float bpm;
    float lengthSeconds;
};
inline constexpr SGameMusic kGameMusic[] = {
    {"MenuMusic.ogg", 96.0f, 16.0f}, {"CreditsMusic.ogg", 80.0f, 24.0f}, {"ScoreMusic.ogg", 128.0f, 12.0f}};

// The file name of a level's music under the sound folder ("<level>.ogg").
std::string LevelMusicFileName(const std::string& level);

bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int sampleRate, std::string& error);
bool ReadSound(const std::string& path, std::vector<float>& samples, int& sampleRate, std::string& error);

// Every level's music, the menu and score music, the effect sounds and the splash sound under dataRoot (the archive
// folder, ending with '/').
bool WriteLevelSounds(const std::vector<SLevelText>& levels, const std::string& dataRoot, std::string& error);

}  // namespace brisko::tools
