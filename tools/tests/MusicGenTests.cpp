// The synthesised level music: its beat onsets, read back from the written Ogg Vorbis file, lie
// within 10 ms of the level's beats; the effect sounds are distinct and audible; the data
// writer makes one music per level and every effect sound, the checked-in ones byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "BuildPaths.h"
#include "LevelGen.h"
#include "MenuSounds.h"
#include "OggPages.h"
#include "SplashSound.h"
#include "MusicGen.h"

namespace brisko::tools {
namespace {

// Synthesises sounds, writes them as Ogg Vorbis and checks either the decoded samples or the raw
// bytes. Tests of timing and length go through a written file and ReadSound, so they cover the
// encoder as well as the synthesis; tests of loudness and distinctness work on the samples in
// memory. A test that writes files gets its own folder from TempFolder, named by a word of its own
// and the run's random seed, and removes it at its end. The folder path ends in a slash because
// callers append file names directly. The byte comparisons depend on the writers giving the same
// output on every run.
std::string TempFolder(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("brisko_musicgen_") + name + "_" +
                                                         std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

// Onset time near `expected`: the 1 ms frame of the sharpest rise of energy within +-40 ms.
float OnsetNear(const std::vector<float>& s, int rate, float expected) {
    // Converts a 1 ms frame number to its first sample. One frame's end is the next one's start,
    // so rounding neither drops a sample nor counts it twice: at 44100 Hz, frame 1 covers samples
    // 44 to 87.
    auto at = [rate](long f) { return static_cast<long>(std::llround(static_cast<double>(f) * rate / 1000.0)); };
    auto energy = [&](long f) {
        double e = 0.0;
        // The size check lets a frame past the end of the sound count as silence.
        for (long i = at(f); i < at(f + 1) && i < static_cast<long>(s.size()); ++i) e += s[i] * s[i];
        return e;
    };
    const long centre = std::lround(expected * 1000.0f);
    long best = centre;
    // Below any rise of a flat stretch, so in silence the first frame searched wins. For a beat
    // expected at 0.6 s that gives 0.56 s, which is 40 ms off and fails the caller's 10 ms
    // tolerance.
    double bestRise = -1.0;
    // Starts at frame 1 at the earliest because each frame is compared with the one before it.
    for (long f = std::max(1L, centre - 40); f <= centre + 40; ++f) {
        const double rise = energy(f) - energy(f - 1);
        if (rise > bestRise) {
            bestRise = rise;
            best = f;
        }
    }
    return static_cast<float>(best) / 1000.0f;
}

TEST(MusicGen, BeatOnsetsFallOnTheLevelsBeats) {
    struct Case {
        float bpm, offset;
    };
    // The second case has a beat of 60 / 128 = 0.46875 s and a first beat away from zero, so an
    // offset that is ignored shows up.
    for (const Case c : {Case{100.0f, 0.0f}, Case{128.0f, 0.25f}}) {
        const std::string path = TempFolder("beats") + "music.ogg";
        std::string error;
        ASSERT_TRUE(WriteOggVorbis(path, SynthesiseLevelMusic(c.bpm, c.offset, 6.0f, kMusicSampleRate),
                                   kMusicSampleRate, error))
            << error;
        std::vector<float> decoded;
        int rate = 0;
        ASSERT_TRUE(ReadSound(path, decoded, rate, error)) << error;
        ASSERT_EQ(rate, kMusicSampleRate);
        // One float per sampling instant, so the count divided by the rate is the length in
        // seconds.
        EXPECT_NEAR(static_cast<float>(decoded.size()) / rate, 6.0f, 0.01f);
        const float beat = 60.0f / c.bpm;
        int checked = 0;
        // Begins one beat after the offset, as a beat at time zero has no earlier frame to rise
        // from. At 100 bpm the beats checked run from 0.6 s to 5.4 s, nine in all; at 128 bpm
        // there are eleven.
        for (float t = c.offset + beat; t < 5.5f; t += beat, ++checked)
            EXPECT_NEAR(OnsetNear(decoded, rate, t), t, 0.010f) << "bpm " << c.bpm << " beat at " << t;
        // Keeps the test from passing with few or no beats compared.
        EXPECT_GE(checked, 8);
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }
}

TEST(MusicGen, NoTempoGivesSilence) {
    // A tempo of zero has no beat length, yet the result must still have the full length asked
    // for.
    const std::vector<float> s = SynthesiseLevelMusic(0.0f, 0.0f, 1.0f, kMusicSampleRate);
    ASSERT_EQ(s.size(), static_cast<size_t>(kMusicSampleRate));
    for (float v : s) ASSERT_EQ(v, 0.0f);
}

TEST(MusicGen, EffectSoundsAreAudibleAndDistinct) {
    std::set<std::string> names;
    std::vector<std::vector<float>> sounds;
    for (EEffectSound e : kEffectSounds) {
        const std::vector<float> s = SynthesiseEffect(e, kMusicSampleRate);
        ASSERT_GT(s.size(), static_cast<size_t>(kMusicSampleRate / 10));
        float peak = 0.0f;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.5f) << EffectFileName(e);
        EXPECT_LE(peak, 1.0f) << EffectFileName(e);
        // Compares with the sounds of the earlier rounds, so each pair is compared once.
        for (const auto& other : sounds) EXPECT_NE(s, other) << EffectFileName(e);
        sounds.push_back(s);
        names.insert(EffectFileName(e));
    }
    // Two effects with the same file name would overwrite each other in the sound folder; the set
    // would then be smaller than the table.
    EXPECT_EQ(names.size(), std::size(kEffectSounds));
}

TEST(MusicGen, WritesEachLevelsMusicAndTheEffects) {
    std::vector<SLevelText> levels;
    std::string error;
    // The two lengths differ, so music written under the wrong level's name fails the check of
    // seconds below.
    ASSERT_TRUE(ParseLevels("level One\nbpm 90\nspeed 10\nlength 2\nseed 1\nshort 2 Easy Tee\n"
                            "level Two\nbpm 120\nspeed 10\nlength 3\nseed 2\nshort 2 Easy Tee\n",
                            levels, error))
        << error;
    const std::string root = TempFolder("data");
    ASSERT_TRUE(WriteLevelSounds(levels, root, error)) << error;
    for (const auto& [name, seconds] : {std::pair<std::string, float>{"One", 2.0f}, {"Two", 3.0f}}) {
        std::vector<float> s;
        int rate = 0;
        ASSERT_TRUE(ReadSound(root + kSoundFolder + LevelMusicFileName(name), s, rate, error)) << error;
        EXPECT_NEAR(static_cast<float>(s.size()) / rate, seconds, 0.01f);
    }
    for (EEffectSound e : kEffectSounds) EXPECT_TRUE(std::filesystem::exists(root + kSoundFolder + EffectFileName(e)));
    // The menu and score music loop for their stated length on their tempo's beats.
    for (const SGameMusic& m : kGameMusic) {
        std::vector<float> s;
        int rate = 0;
        ASSERT_TRUE(ReadSound(root + kSoundFolder + m.file, s, rate, error)) << m.file << " " << error;
        EXPECT_NEAR(static_cast<float>(s.size()) / rate, m.lengthSeconds, 0.01f) << m.file;
    }
    for (const uigen::SMenuSound& m : uigen::kMenuSounds) {
        std::vector<float> s;
        int rate = 0;
        EXPECT_TRUE(ReadSound(root + kSoundFolder + m.file, s, rate, error)) << m.file << " " << error;
    }
    std::vector<float> splash;
    int rate = 0;
    ASSERT_TRUE(ReadSound(root + kSoundFolder + uigen::kSplashSoundFile, splash, rate, error)) << error;
    EXPECT_NEAR(static_cast<float>(splash.size()) / rate, uigen::kSplashSoundSeconds, 0.01f);
    std::filesystem::remove_all(root);
}

// A file that cannot be opened gives an empty vector, so callers test for emptiness before they
// trust a comparison of two results.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The default levels' sounds written again have the bytes of the checked-in ones.
TEST(MusicGen, CheckedInSoundsEqualTheGeneratorsOutput) {
    std::vector<SLevelText> levels;
    std::string error;
    ASSERT_TRUE(ReadLevelsFile(BRISKO_LEVELS_TEXT, levels, error)) << error;
    const std::string root = TempFolder("checked_in");
    ASSERT_TRUE(WriteLevelSounds(levels, root, error)) << error;
    const std::filesystem::path shipped = std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor" / kSoundFolder;
    size_t files = 0;
    // Walks the generated files, which finds changed and absent checked-in ones; the count after
    // the loop covers the other direction, a checked-in file that the generator no longer makes.
    for (const auto& entry : std::filesystem::directory_iterator(root + kSoundFolder)) {
        const std::string name = entry.path().filename().string();
        const std::vector<uint8_t> checkedIn = ReadBytes(shipped / name);
        EXPECT_FALSE(checkedIn.empty()) << name << " is not checked in";
        EXPECT_TRUE(checkedIn == ReadBytes(entry.path())) << name << " differs from the generator's output";
        ++files;
    }
    EXPECT_EQ(files, static_cast<size_t>(std::distance(std::filesystem::directory_iterator(shipped), {})))
        << "a checked-in sound is no longer written";
    std::filesystem::remove_all(root);
}

// Bytes that are not whole Ogg pages are refused with the offset of the fault; whole pages get
// the serial on every page.
TEST(MusicGen, StreamSerialIsSetOnWholePagesOnly) {
    const std::string path = TempFolder("pages") + "tone.ogg";
    std::string error;
    ASSERT_TRUE(WriteOggVorbis(path, SynthesiseMenuSound(0, kMusicSampleRate), kMusicSampleRate, error)) << error;
    std::vector<uint8_t> pages = ReadBytes(path);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    ASSERT_GT(pages.size(), 27u);
    std::vector<uint8_t> reset = pages;
    // The serial lies in the page header with its low byte first, so 0x01020304 is searched for
    // below as the bytes 4, 3, 2, 1 at offsets 14 to 17.
    ASSERT_TRUE(SetOggStreamSerial(reset, 0x01020304u, error)) << error;
    ASSERT_EQ(reset.size(), pages.size());
    std::vector<uint8_t> back = reset;
    // Equality with the written file needs two things: WriteOggVorbis took its serial from the
    // file's name, and the page checksums, which cover the serial, were computed again.
    ASSERT_TRUE(SetOggStreamSerial(back, OggSerialForName("tone.ogg"), error)) << error;
    EXPECT_TRUE(back == pages) << "the serial and the checksums are not set back";
    size_t serials = 0;
    for (size_t i = 0; i + 18 <= reset.size(); ++i)
        serials += reset[i] == 'O' && reset[i + 1] == 'g' && reset[i + 2] == 'g' && reset[i + 3] == 'S' &&
                   reset[i + 14] == 4 && reset[i + 15] == 3 && reset[i + 16] == 2 && reset[i + 17] == 1;
    // Vorbis puts its first header on a page of its own and starts the audio on a fresh page after
    // the other headers, so three pages are the least possible.
    EXPECT_GE(serials, 3u) << "the header pages and the audio carry the serial";

    struct Case {
        const char* what;
        size_t keep;       // bytes kept of the file
        size_t corrupt;    // byte set to 'x' (past the end: none)
        const char* message;
    };
    for (const Case c : {Case{"cut in a header", 20, SIZE_MAX, "no Ogg page at byte 0"},
                         Case{"cut in the body", 40, SIZE_MAX, "Ogg page at byte 0 cut short"},
                         Case{"no capture pattern", SIZE_MAX, 0, "no Ogg page at byte 0"},
                         Case{"nothing", 0, SIZE_MAX, "no Ogg pages"},
                         Case{"unknown version", SIZE_MAX, 4, "Ogg page at byte 0 of unknown version 120"}}) {
        // SIZE_MAX keeps the whole file. Keeping 20 bytes cuts into the 27-byte fixed page header,
        // while 40 ends inside the first page's body.
        std::vector<uint8_t> bytes(pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(std::min(c.keep, pages.size())));
        // Byte 4 is the page's version, and 'x' is 120, the number expected in the last message.
        if (c.corrupt < bytes.size()) bytes[c.corrupt] = 'x';
        error.clear();
        EXPECT_FALSE(SetOggStreamSerial(bytes, 1, error)) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
    }
}

TEST(MusicGen, MenuSoundsAreShortAudibleAndDistinct) {
    std::vector<std::vector<float>> sounds;
    for (int i = 0; i < static_cast<int>(std::size(uigen::kMenuSounds)); ++i) {
        const std::vector<float> s = SynthesiseMenuSound(i, kMusicSampleRate);
        // Together with the next check this holds each sound between 50 ms and half a second.
        ASSERT_GT(s.size(), static_cast<size_t>(kMusicSampleRate / 20)) << i;
        EXPECT_LT(s.size(), static_cast<size_t>(kMusicSampleRate / 2)) << i;
        float peak = 0.0f;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.5f) << i;
        EXPECT_LE(peak, 1.0f) << i;
        for (const auto& other : sounds) EXPECT_NE(s, other) << i;
        sounds.push_back(s);
    }
    // An index past the table gives no samples. With a fourth menu sound the loop above would
    // demand samples for index 3, so this number has to move along with the table.
    EXPECT_TRUE(SynthesiseMenuSound(3, kMusicSampleRate).empty());
}

TEST(MusicGen, SplashSoundIsAudibleThroughoutAndFadesToSilence) {
    const std::vector<float> s = SynthesiseSplashSound(kMusicSampleRate);
    ASSERT_EQ(s.size(), static_cast<size_t>(uigen::kSplashSoundSeconds * kMusicSampleRate));
    // Peak of each quarter second: sound from the start to the fade, nothing clipped, silent at the end.
    const size_t quarter = kMusicSampleRate / 4;
    // Leaves out the last quarter second, where the fade may fall below the audible floor. A
    // two-second sound would have seven of its eight quarters checked.
    for (size_t from = 0; from + quarter <= s.size() - quarter; from += quarter) {
        float peak = 0.0f;
        for (size_t i = from; i < from + quarter; ++i) peak = std::max(peak, std::fabs(s[i]));
        EXPECT_GT(peak, 0.02f) << from;
        // The small slack allows for float rounding at the ceiling of 0.8.
        EXPECT_LE(peak, 0.8f + 1e-6f) << from;
    }
    EXPECT_LT(std::fabs(s.back()), 1e-3f);
}

}  // namespace
}  // namespace brisko::tools
