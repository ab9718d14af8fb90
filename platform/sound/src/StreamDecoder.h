#pragma once
// Decodes a sound file held in memory with libsndfile, down-mixed to mono or stereo
// float frames. Streams keep a sliding window of decoded frames; whole samples are read
// in one go by DecodeAll.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/Types.h"

typedef struct sf_private_tag SNDFILE;

namespace sound {

// A read-only file in memory, read through libsndfile's virtual I/O.
struct MemoryFile {
    const unsigned char* data;
    int64_t length;
    int64_t position;
};

class StreamDecoder {
public:
    // Opens the file; kErrFormat when libsndfile does not read it.
    static Result Open(const void* data, size_t length, std::unique_ptr<StreamDecoder>& out);
    ~StreamDecoder();

    uint32_t Rate() const { return m_rate; }
    uint32_t Channels() const { return m_outChannels; }   // 1 or 2
    int64_t Frames() const { return m_frames; }           // known or announced length
    const std::string& Title() const { return m_title; }

    // Reads every frame into `pcm` (interleaved); returns the number of frames read.
    int64_t DecodeAll(std::vector<float>& pcm);

    // Makes the window start at or before `frame` and hold the frames after it, as far
    // as the window and the file allow. Returns false at or past the end of the file.
    bool Fetch(int64_t frame);
    void Seek(int64_t frame);
    const float* Window() const { return m_window.data(); }
    int64_t WindowStart() const { return m_windowStart; }
    int64_t WindowEnd() const { return m_windowStart + m_windowFrames; }
    // True when the window reaches the end of the file.
    bool WindowAtEnd() const { return m_ended; }

    static constexpr int64_t kWindowFrames = 4096;

private:
    StreamDecoder() = default;
    // Reads up to `frames` frames at the file position into `out`, down-mixed.
    int64_t ReadFrames(float* out, int64_t frames);

    MemoryFile m_memory{};
    SNDFILE* m_file = nullptr;
    uint32_t m_rate = 0;
    uint32_t m_fileChannels = 0;
    uint32_t m_outChannels = 0;
    int64_t m_frames = 0;
    std::string m_title;
    std::vector<float> m_raw;      // one read's worth of frames in the file's channels
    std::vector<float> m_window;
    int64_t m_windowStart = 0;
    int64_t m_windowFrames = 0;
    bool m_ended = false;
};

}  // namespace sound
