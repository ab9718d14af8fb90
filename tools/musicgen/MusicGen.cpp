/*
 * Synthesises the game's music and sounds as mono float samples and stores them as Ogg Vorbis
 * files. The voice helpers add their waves into one buffer through Mixer, and Normalise then
 * scales the finished sum, so loudness inside a sound is only relative. Noise is seeded with fixed
 * values, which makes the samples repeatable. WriteOggVorbis encodes into memory, replaces the
 * stream serial and only then writes to disk; WriteLevelSounds drives all this for the whole set
 * and stops at the first failure.
 */
#include "MusicGen.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "MenuSounds.h"
#include "OggPages.h"
#include "SplashSound.h"


namespace brisko::tools {

namespace {

constexpr float kPi = 3.14159265f;

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed) {}
    float Next() {
        // Unsigned arithmetic wraps at 32 bits, which is the generator's modulus. The top 24 bits
        // fit a float exactly: 0 maps to -1 and 8388608 to 0. Changing a constant changes every
        // sound that uses noise.
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / 8388608.0f - 1.0f;
    }

private:
    uint32_t m_state;
};

// Holds a reference to the caller's buffer and adds to it, so voices may overlap and the sum may
// exceed 1 until Normalise runs.
struct Mixer {
    std::vector<float>& out;
    float rate;
    // Adds f(t) for t in [0, duration) starting at `start` seconds.
    template <typename F>
    void Add(float start, float duration, F f) {
        // The start is rounded to the nearest sample and the length is cut down to whole samples;
        // at 44100 samples a second, 0.5 s is sample 22050.
        const auto first = static_cast<long>(std::lround(start * rate));
        const auto count = static_cast<long>(duration * rate);
        // A sound starting before zero loses its head but keeps its own time, so it enters midway.
        // One that runs past the end of the buffer is cut off. f is called in rising time order,
        // which Hat needs for its difference.
        for (long i = std::max(0L, -first); i < count; ++i) {
            const long at = first + i;
            if (at >= static_cast<long>(out.size())) break;
            out[static_cast<size_t>(at)] += f(static_cast<float>(i) / rate);
        }
    }
};

// Twelve semitones double the frequency: -12 gives 220 Hz and 3 gives about 523 Hz, the C above.
float NoteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

void Normalise(std::vector<float>& samples, float peak) {
    float most = 0.0f;
    for (float s : samples) most = std::max(most, std::fabs(s));
    // Silence has no peak to divide by and stays as it is. Quiet buffers are raised as well as
    // loud ones lowered.
    if (most <= 0.0f) return;
    const float k = peak / most;
    for (float& s : samples) s *= k;
}

void Kick(Mixer& m, float at) {
    m.Add(at, 0.25f, [](float t) {
        // Pitch falls from 130 to 45 Hz; the phase is the integral of the frequency.
        const float phase = 2.0f * kPi * (45.0f * t + (85.0f / 30.0f) * (1.0f - std::exp(-30.0f * t)));
        return 0.9f * std::exp(-t / 0.09f) * std::sin(phase);
    });
}

// The generator is shared by reference and moves on one step per sample mixed, so adding or
// reordering drum calls changes the noise of all later ones.
void Snare(Mixer& m, float at, Noise& noise) {
    m.Add(at, 0.18f, [&noise](float t) {
        return std::exp(-t / 0.05f) * (0.3f * noise.Next() + 0.2f * std::sin(2.0f * kPi * 190.0f * t));
    });
}

void Hat(Mixer& m, float at, Noise& noise) {
    // Carries the previous noise value between samples; capturing this local by reference works
    // because Add finishes calling the lambda before it returns.
    float last = 0.0f;
    m.Add(at, 0.05f, [&noise, &last](float t) {
        const float n = noise.Next();
        const float high = n - last;   // first difference: a crude high-pass
        last = n;
        return 0.06f * std::exp(-t / 0.012f) * high;
    });
}

// A linear attack multiplied by an exponential decay that has fallen to about 0.19 at the end of
// the duration. The attack must be above zero, since at t = 0 it would otherwise divide zero by
// zero. With harmonics at 0 the tone is a pure sine; at 1 it has a third harmonic of one third the
// strength, the start of a square wave.
void Tone(Mixer& m, float at, float duration, float hz, float amplitude, float attack, float harmonics) {
    m.Add(at, duration, [=](float t) {
        const float env = std::min(1.0f, t / attack) * std::exp(-t / (0.6f * duration));
        const float w = 2.0f * kPi * hz * t;
        return amplitude * env * (std::sin(w) + harmonics * std::sin(3.0f * w) / 3.0f);
    });
}

void Sweep(Mixer& m, float at, float duration, float fromHz, float toHz, float amplitude) {
    m.Add(at, duration, [=](float t) {
        const float k = (toHz - fromHz) / duration;
        // The half comes from integrating a linearly changing frequency. From 300 to 1200 Hz in
        // 0.45 s, k is 2000 Hz per second and the slope at the end is 300 + 900 = 1200 Hz.
        const float phase = 2.0f * kPi * (fromHz * t + 0.5f * k * t * t);
        // Fades of 10 ms in and 50 ms out bring both ends to zero, which avoids clicks.
        const float env = std::min(1.0f, t / 0.01f) * std::min(1.0f, (duration - t) / 0.05f);
        return amplitude * env * std::sin(phase);
    });
}

}  // namespace

std::vector<float> SynthesiseLevelMusic(float bpm, float beatOffset, float lengthSeconds, int sampleRate) {
    std::vector<float> out(static_cast<size_t>(std::max(0.0f, lengthSeconds) * static_cast<float>(sampleRate)), 0.0f);
    // Written as a negation so that a NaN tempo is caught too; the result is then silence of the
    // requested length.
    if (!(bpm > 0.0f) || out.empty()) return out;
    Mixer m{out, static_cast<float>(sampleRate)};
    Noise noise(0x5eed);
    const float beat = 60.0f / bpm;
    // A minor loop of four bars: Am, F, C, G (semitones from A4 of the chord's root and third/fifth).
    static const int kRoots[4] = {0, -4, 3, -2};
    static const int kThirds[4] = {3, 4, 4, 4};
    // The first beat not before time zero. With an offset of -1.2 s and a beat of 0.5 s this is
    // ceil(2.4) = 3, which falls at 0.3 s. A positive offset gives a value of zero or less, and
    // counting starts at beat 0.
    const int firstBeat = static_cast<int>(std::ceil(-beatOffset / beat));
    for (int k = std::max(0, firstBeat);; ++k) {
        // Computed from the beat number rather than summed up, so rounding errors don't build up
        // over a long track.
        const float at = beatOffset + static_cast<float>(k) * beat;
        if (at >= lengthSeconds) break;
        const int inBar = k % 4;
        // The chord changes every four beats and the pattern repeats after 16. Beat 13 is the
        // second of its bar (inBar 1) on chord 3, G.
        const int chord = (k / 4) % 4;
        Kick(m, at);
        if (inBar == 1 || inBar == 3) Snare(m, at, noise);
        Hat(m, at + 0.5f * beat, noise);
        // Bass: the root two octaves down, on every beat, with a soft attack so the kick leads.
        Tone(m, at + 0.01f, beat * 0.9f, NoteHz(kRoots[chord] - 24), 0.22f, 0.02f, 0.5f);
        if (inBar == 0) {
            // Chords: a slow pad over the whole bar.
            for (int interval : {0, kThirds[chord], 7})
                Tone(m, at, 4.0f * beat, NoteHz(kRoots[chord] + interval - 12), 0.05f, 0.15f, 0.0f);
        }
    }
    Normalise(out, 0.85f);
    return out;
}

// The enum value is the index, so the table must list its files in the enum's order.
const char* EffectFileName(EEffectSound sound) { return kLevelEffectSounds[static_cast<int>(sound)].file; }

std::vector<float> SynthesiseEffect(EEffectSound sound, int sampleRate) {
    // Seconds per sound, indexed by enum value. A voice that outlasts its entry is cut by Mixer,
    // so longer notes need a longer entry: the last arpeggio note ends at 0.24 + 0.35 = 0.59 s of
    // 0.6.
    const float lengths[] = {0.6f, 0.7f, 0.45f, 0.9f, 0.9f, 0.45f, 0.7f, 2.5f};
    std::vector<float> out(static_cast<size_t>(lengths[static_cast<int>(sound)] * static_cast<float>(sampleRate)),
                           0.0f);
    Mixer m{out, static_cast<float>(sampleRate)};
    // A seed of its own for each sound keeps its noise independent of which sounds were made
    // before.
    Noise noise(0xc1a9 + static_cast<uint32_t>(sound));
    switch (sound) {
        case EEffectSound::HighCompletion:   // rising major arpeggio
            for (int i = 0; i < 4; ++i)
                Tone(m, 0.08f * static_cast<float>(i), 0.35f, NoteHz(3 + std::array<int, 4>{0, 4, 7, 12}[i]), 0.4f,
                     0.005f, 0.3f);
            break;
        case EEffectSound::LowCompletion:   // two falling buzzy tones
            Tone(m, 0.0f, 0.3f, NoteHz(-14), 0.5f, 0.005f, 1.0f);
            Tone(m, 0.3f, 0.4f, NoteHz(-21), 0.5f, 0.005f, 1.0f);
            break;
        case EEffectSound::Faster: Sweep(m, 0.0f, 0.45f, 300.0f, 1200.0f, 0.5f); break;
        case EEffectSound::SlowDown: Sweep(m, 0.0f, 0.9f, 800.0f, 200.0f, 0.5f); break;
        case EEffectSound::SpeedUp: Sweep(m, 0.0f, 0.9f, 200.0f, 800.0f, 0.5f); break;
        case EEffectSound::Gem:   // two bell tones
            Tone(m, 0.0f, 0.3f, 1318.5f, 0.4f, 0.002f, 0.0f);
            Tone(m, 0.07f, 0.38f, 1760.0f, 0.4f, 0.002f, 0.0f);
            break;
        case EEffectSound::InvasionObject:
            m.Add(0.0f, 0.7f, [](float t) {
                const float hz = 150.0f + 40.0f * std::sin(2.0f * kPi * 8.0f * t);
                // Taking only the sign of the sine turns it into a square wave; the level holds
                // until 0.6 s and then falls in a line, to half at 0.65 s.
                const float s = std::sin(2.0f * kPi * hz * t) > 0.0f ? 1.0f : -1.0f;
                return 0.3f * s * std::min(1.0f, (0.7f - t) / 0.1f);
            });
            break;
        case EEffectSound::Applause:   // many short claps, swelling and fading
            for (int i = 0; i < 160; ++i) {
                // Starts are spread at random over 0 to 2.3 s, so the last 30 ms clap still ends
                // inside the 2.5 s buffer. Gains lie between 0.05 and 0.25. Start and gain are
                // drawn in separate statements to keep the order of draws fixed.
                const float at = 2.3f * (0.5f * noise.Next() + 0.5f);
                const float gain = 0.25f * (0.6f + 0.4f * noise.Next());
                m.Add(at, 0.03f, [&noise, gain](float t) { return gain * std::exp(-t / 0.008f) * noise.Next(); });
            }
            break;
    }
    Normalise(out, 0.8f);
    return out;
}

std::vector<float> SynthesiseMenuSound(int index, int sampleRate) {
    const float lengths[] = {0.35f, 0.12f, 0.35f};
    // Must come before the length lookup below; any other index gives an empty buffer.
    if (index < 0 || index > 2) return {};
    std::vector<float> out(static_cast<size_t>(lengths[index] * static_cast<float>(sampleRate)), 0.0f);
    Mixer m{out, static_cast<float>(sampleRate)};
    switch (index) {
        case 0:
            // Index 0 rises a fifth, from semitone 3 to 10, and index 2 plays the same two notes
            // falling.
            Tone(m, 0.0f, 0.15f, NoteHz(3), 0.4f, 0.004f, 0.0f);
            Tone(m, 0.12f, 0.22f, NoteHz(10), 0.4f, 0.004f, 0.0f);
            break;
        case 1: Tone(m, 0.0f, 0.1f, NoteHz(15), 0.35f, 0.002f, 0.0f); break;
        default:
            Tone(m, 0.0f, 0.15f, NoteHz(10), 0.4f, 0.004f, 0.0f);
            Tone(m, 0.12f, 0.22f, NoteHz(3), 0.4f, 0.004f, 0.0f);
            break;
    }
    Normalise(out, 0.7f);
    return out;
}

std::vector<float> SynthesiseSplashSound(int sampleRate) {
    std::vector<float> out(static_cast<size_t>(uigen::kSplashSoundSeconds * static_cast<float>(sampleRate)), 0.0f);
    Mixer m{out, static_cast<float>(sampleRate)};
    // A rising sweep into a major arpeggio that rings out as one chord; it ends in silence.
    Sweep(m, 0.0f, 0.5f, NoteHz(-24), NoteHz(-12), 0.25f);
    // C, E, G, C, E from middle C upwards. They enter 0.12 s apart and last 1.8 s each, so all
    // five sound together once the last has entered.
    const int chord[] = {-9, -5, -2, 3, 7};
    for (int i = 0; i < 5; ++i) Tone(m, 0.45f + 0.12f * static_cast<float>(i), 1.8f, NoteHz(chord[i]), 0.3f, 0.01f, 0.3f);
    Tone(m, 0.45f, 2.2f, NoteHz(-21), 0.35f, 0.02f, 0.0f);
    const size_t fade = static_cast<size_t>(0.3f * static_cast<float>(sampleRate));
    // Walks back from the end: the last sample is multiplied by 0 and earlier ones by steadily
    // more. The size check stops the index from wrapping when the buffer is shorter than the fade.
    for (size_t i = 0; i < fade && i < out.size(); ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
    Normalise(out, 0.8f);
    return out;
}

std::string LevelMusicFileName(const std::string& level) { return level + ".ogg"; }
// WriteLevelSounds walks one list while EffectFileName reads the other. This checks only that
// their lengths agree, not their order.
static_assert(std::size(kLevelEffectSounds) == std::size(kEffectSounds));

namespace {

// An output file of libsndfile in memory.
struct SMemoryFile {
    std::vector<uint8_t> bytes;
    // May lie beyond the end of the bytes after a seek; reads then return nothing and a write
    // fills the gap with zeros.
    sf_count_t position = 0;
};

// The lambdas capture nothing, so they convert to the plain function pointers libsndfile takes.
// Their state arrives through the user pointer, the SMemoryFile given to sf_open_virtual, which
// must live until sf_close.
SF_VIRTUAL_IO MemoryFileIo() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* file) { return static_cast<sf_count_t>(static_cast<SMemoryFile*>(file)->bytes.size()); };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        auto* file = static_cast<SMemoryFile*>(user);
        const sf_count_t base = whence == SEEK_CUR   ? file->position
                                : whence == SEEK_END ? static_cast<sf_count_t>(file->bytes.size())
                                                     : 0;
        // A seek before the start is refused and leaves the position unchanged.
        if (base + offset < 0) return static_cast<sf_count_t>(-1);
        file->position = base + offset;
        return file->position;
    };
    io.read = [](void* to, sf_count_t count, void* user) {
        auto* file = static_cast<SMemoryFile*>(user);
        const sf_count_t size = static_cast<sf_count_t>(file->bytes.size());
        const sf_count_t got = std::clamp<sf_count_t>(size - file->position, 0, count);
        if (got > 0) std::memcpy(to, file->bytes.data() + file->position, static_cast<size_t>(got));
        file->position += got;
        return got;
    };
    io.write = [](const void* from, sf_count_t count, void* user) {
        auto* file = static_cast<SMemoryFile*>(user);
        // Writing inside the existing bytes overwrites them in place; the buffer grows only when
        // the write passes its end.
        const size_t end = static_cast<size_t>(file->position + count);
        if (end > file->bytes.size()) file->bytes.resize(end);
        std::memcpy(file->bytes.data() + file->position, from, static_cast<size_t>(count));
        file->position += count;
        return count;
    };
    io.tell = [](void* file) { return static_cast<SMemoryFile*>(file)->position; };
    return io;
}

}  // namespace

// Until encoding and the serial change have succeeded, nothing on disk is touched, so a failure
// there leaves an older file intact. With one channel, a frame is one sample, and the counts can
// be compared directly.
bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int sampleRate, std::string& error) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SMemoryFile memory;
    SF_VIRTUAL_IO io = MemoryFileIo();
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    double quality = 0.3;   // small files; the music is simple
    // The quality has to be set before the first samples are written.
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    const sf_count_t written = sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing flushes the encoder's last pages into memory, so the bytes are complete only after
    // this call.
    sf_close(file);
    if (written != static_cast<sf_count_t>(samples.size())) {
        error = "short write to " + path;
        return false;
    }
    // The encoder picks a random stream serial: one from the name makes the file reproducible.
    if (!SetOggStreamSerial(memory.bytes, OggSerialForName(std::filesystem::path(path).filename().string()), error)) {
        error = path + ": " + error;
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(memory.bytes.data()), static_cast<std::streamsize>(memory.bytes.size()));
    // Closing before the check lets a failed final flush show up in the stream's state.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Returns the first channel only and drops the others. On failure samples and sampleRate keep
// their old values.
bool ReadSound(const std::string& path, std::vector<float>& samples, int& sampleRate, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    std::vector<float> frames(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    // Sized by the frames actually decoded, which may be fewer than the header announced.
    samples.assign(static_cast<size_t>(got), 0.0f);
    // Channels are interleaved: in a stereo file, frame 3 starts at element 6.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = frames[i * static_cast<size_t>(info.channels)];
    sampleRate = info.samplerate;
    return true;
}

bool WriteLevelSounds(const std::vector<SLevelText>& levels, const std::string& dataRoot, std::string& error) {
    // Plain string joining: the separators must already be in dataRoot or kSoundFolder.
    const std::string folder = dataRoot + kSoundFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists is no error here.
    if (ec) {
        error = "cannot create " + folder;
        return false;
    }
    for (const SLevelText& level : levels) {
        const std::vector<float> music = SynthesiseLevelMusic(level.bpm, 0.0f, level.length, kMusicSampleRate);
        if (!WriteOggVorbis(folder + LevelMusicFileName(level.name), music, kMusicSampleRate, error)) return false;
    }
    for (const SGameMusic& music : kGameMusic)
        if (!WriteOggVorbis(folder + music.file,
                            SynthesiseLevelMusic(music.bpm, 0.0f, music.lengthSeconds, kMusicSampleRate),
                            kMusicSampleRate, error))
            return false;
    for (EEffectSound sound : kEffectSounds)
        if (!WriteOggVorbis(folder + EffectFileName(sound), SynthesiseEffect(sound, kMusicSampleRate), kMusicSampleRate,
                            error))
            return false;
    // The position in the table also selects the sound, so table and switch must keep the same
    // order.
    for (int i = 0; i < static_cast<int>(std::size(uigen::kMenuSounds)); ++i)
        if (!WriteOggVorbis(folder + uigen::kMenuSounds[i].file, SynthesiseMenuSound(i, kMusicSampleRate),
                            kMusicSampleRate, error))
            return false;
    return WriteOggVorbis(folder + uigen::kSplashSoundFile, SynthesiseSplashSound(kMusicSampleRate), kMusicSampleRate,
                          error);
}

}  // namespace brisko::tools
