/*
 * Turns float frames into complete sound files held in a byte vector, and turns rendered audio
 * back into numbers a test can compare. Encode runs libsndfile over its virtual I/O callbacks,
 * which share a Writer as the "file" for the length of one call. Sine and Dc produce the
 * interleaved frames that go in. On the way out, Side first picks one channel from the stereo mix,
 * and the result goes to Rms, ToneAmplitude or PeakFrequency, which expect a single channel.
 */
#pragma once
// Sound files made in memory for the tests, and measurements of rendered audio.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace soundtest {

using Bytes = std::vector<unsigned char>;

// The callbacks below get this through their void pointer; `position` is the one offset that
// reading, writing and seeking share.
struct Writer {
    Bytes bytes;
    int64_t position = 0;
};

inline sf_count_t WLength(void* u) { return static_cast<sf_count_t>(static_cast<Writer*>(u)->bytes.size()); }
inline sf_count_t WSeek(sf_count_t offset, int whence, void* u) {
    auto* w = static_cast<Writer*>(u);
    // SEEK_SET falls through to base 0. The result is not clamped, so the position may lie past
    // the end until a write fills the gap.
    const int64_t base = whence == SEEK_CUR ? w->position : whence == SEEK_END ? int64_t(w->bytes.size()) : 0;
    w->position = base + offset;
    return w->position;
}
inline sf_count_t WRead(void* p, sf_count_t n, void* u) {
    auto* w = static_cast<Writer*>(u);
    // Clamped at 0, so a position past the end gives a read of 0 bytes rather than a negative
    // count.
    const int64_t avail = std::max<int64_t>(0, int64_t(w->bytes.size()) - w->position);
    n = std::min<sf_count_t>(n, avail);
    std::memcpy(p, w->bytes.data() + w->position, size_t(n));
    w->position += n;
    return n;
}
inline sf_count_t WWrite(const void* p, sf_count_t n, void* u) {
    auto* w = static_cast<Writer*>(u);
    // Grows only when the write runs past the end. Going back to rewrite a header leaves the size
    // alone: 4 bytes at position 4 of a 100 byte file still leave 100.
    if (size_t(w->position + n) > w->bytes.size()) w->bytes.resize(size_t(w->position + n));
    std::memcpy(w->bytes.data() + w->position, p, size_t(n));
    w->position += n;
    return n;
}
inline sf_count_t WTell(void* u) { return static_cast<Writer*>(u)->position; }

// Encodes interleaved frames in `format` (for example SF_FORMAT_WAV | SF_FORMAT_PCM_16).
inline Bytes Encode(int format, int rate, int channels, const std::vector<float>& frames,
                    const std::string& title = {}) {
    // The order is fixed by SF_VIRTUAL_IO: length, seek, read, write, tell.
    SF_VIRTUAL_IO io = {WLength, WSeek, WRead, WWrite, WTell};
    Writer w;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &w);
    // An empty result means libsndfile refused the combination of format, rate and channels.
    if (f == nullptr) return {};
    // Set ahead of the audio because FLAC and Ogg carry the title in headers that precede it.
    if (!title.empty()) sf_set_string(f, SF_STR_TITLE, title.c_str());
    sf_writef_float(f, frames.data(), sf_count_t(frames.size() / size_t(channels)));
    // Closing completes the header, so the bytes may be taken only after this.
    sf_close(f);
    return w.bytes;
}

// `seconds` of a sine of `hz` at `amplitude` on every channel.
inline std::vector<float> Sine(int rate, int channels, double seconds, double hz, float amplitude = 0.5f) {
    const auto frames = size_t(seconds * rate);
    std::vector<float> out(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * size_t(channels) + size_t(c)] =
                amplitude * float(std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
    return out;
}

// A constant level: handy for reading gains straight off the output.
inline std::vector<float> Dc(int rate, int channels, double seconds, float level) {
    return std::vector<float>(size_t(seconds * rate) * size_t(channels), level);
}

inline Bytes Wav(const std::vector<float>& frames, int rate, int channels, const std::string& title = {}) {
    // Float samples keep levels free of 16 bit rounding, which the tests' close comparisons rely
    // on.
    return Encode(SF_FORMAT_WAV | SF_FORMAT_FLOAT, rate, channels, frames, title);
}

// One side (0 left, 1 right) of interleaved stereo.
inline std::vector<float> Side(const std::vector<float>& stereo, int side, size_t from = 0, size_t count = SIZE_MAX) {
    std::vector<float> out;
    const size_t frames = stereo.size() / 2;
    // Comparing i - from avoids the overflow that from + count would give with the default
    // SIZE_MAX.
    for (size_t i = from; i < frames && i - from < count; ++i) out.push_back(stereo[2 * i + size_t(side)]);
    return out;
}

inline double Rms(const std::vector<float>& x) {
    double s = 0;
    for (float v : x) s += double(v) * v;
    return x.empty() ? 0.0 : std::sqrt(s / double(x.size()));
}

// Amplitude of the `hz` component (Goertzel, Hann-windowed and normalised so that a
// sine of amplitude A reads about A).
inline double ToneAmplitude(const std::vector<float>& x, double hz, double rate) {
    const size_t n = x.size();
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0, windowSum = 0;
    for (size_t i = 0; i < n; ++i) {
        // The window fades the ends so that a tone with a broken cycle there leaks little into
        // other frequencies. It is 0 at the first sample, so at least two samples are needed for a
        // usable windowSum.
        const double win = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(n));
        windowSum += win;
        const double s = double(x[i]) * win + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // A sine of amplitude A gives a magnitude of A / 2 times windowSum, hence the 2. Rounding can
    // push a tiny power below zero, which max catches before the root.
    return 2.0 * std::sqrt(std::max(0.0, power)) / windowSum;
}

// The strongest frequency between `lo` and `hi` Hz, in steps of `step` Hz.
inline double PeakFrequency(const std::vector<float>& x, double rate, double lo, double hi, double step) {
    double best = lo, bestAmp = -1;
    for (double f = lo; f <= hi; f += step) {
        const double a = ToneAmplitude(x, f, rate);
        // Starting from -1, the first step is always taken; on a tie the lower frequency stays.
        if (a > bestAmp) {
            bestAmp = a;
            best = f;
        }
    }
    return best;
}

}  // namespace soundtest
