/*
 * Builds the file front to back, so the chunk sizes are worked out before any samples are written.
 */
#pragma once
// Sound files written in memory for the tests and benchmarks.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace brisko::soundtest {

// 16-bit PCM mono WAV of a sine (0 Hz: a constant level), with a title when given.
inline std::vector<char> MakeWav(uint32_t rate, double seconds, double hz, const std::string& title = {}) {
    // Fractions of a frame are cut off: 0.5 s at 8000 Hz gives 4000 frames.
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::vector<char> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    std::string name = title;
    name.push_back('\0');
    // Chunks start at even offsets, so the terminated title is padded: "Bell" takes 5 bytes and
    // becomes 6, "Track" takes 6 and stays.
    if (name.size() % 2) name.push_back('\0');
    const uint32_t listSize = title.empty() ? 0 : static_cast<uint32_t>(4 + 8 + name.size());
    tag("RIFF");
    // WAVE tag, fmt chunk, data header, samples and the optional LIST chunk. 4000 frames without a
    // title give 36 + 8000 = 8036.
    u32(4 + 24 + 8 + frames * 2 + (listSize ? 8 + listSize : 0));
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    if (listSize) {
        tag("LIST");
        u32(listSize);
        tag("INFO");
        tag("INAM");
        u32(static_cast<uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    tag("data");
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        // Half of full scale, so samples stay within about 16383 either way.
        const double v = hz > 0 ? 0.5 * std::sin(2.0 * std::numbers::pi * hz * i / rate) : 0.5;
        u16(static_cast<uint16_t>(static_cast<int16_t>(v * 32767.0)));
    }
    return out;
}

}  // namespace brisko::soundtest
