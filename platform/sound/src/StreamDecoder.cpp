/*
 * Feeds a sound file held in memory to libsndfile through callbacks and turns it into mono or
 * stereo float frames. Open checks the file; after that a caller either drains it with DecodeAll
 * or calls Fetch for a sliding window. Both read through ReadFrames and share one file position.
 * The file's bytes are not copied, so they must stay in place as long as the decoder lives.
 */
#include "StreamDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace sound {

namespace {

sf_count_t MemoryLength(void* user) {
    return static_cast<MemoryFile*>(user)->length;
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    int64_t base = 0;
    if (whence == SEEK_CUR) base = m->position;
    else if (whence == SEEK_END) base = m->length;
    const int64_t target = base + offset;
    // A target equal to the length is allowed, which makes seeking to the very end work. With
    // length 100, an offset of -10 from SEEK_END lands on 90; a refused seek leaves the position
    // as it was.
    if (target < 0 || target > m->length) return -1;
    m->position = target;
    return target;
}

sf_count_t MemoryRead(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    if (count <= 0) return 0;
    // MemorySeek keeps the position within 0 and the length, so the rest is never negative and a
    // read at the end returns 0.
    const int64_t n = std::min<int64_t>(count, m->length - m->position);
    std::memcpy(ptr, m->data + m->position, static_cast<size_t>(n));
    m->position += n;
    return n;
}

// The file is opened for reading only, so this entry just fills the table and reports nothing
// written.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t MemoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

SF_VIRTUAL_IO g_memoryIo = {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};

}  // namespace

Result StreamDecoder::Open(const void* data, size_t length, std::unique_ptr<StreamDecoder>& out) {
    if (data == nullptr || length == 0) return kErrFormat;
    std::unique_ptr<StreamDecoder> d(new StreamDecoder());
    d->m_memory = {static_cast<const unsigned char*>(data), static_cast<int64_t>(length), 0};
    SF_INFO info{};
    // libsndfile keeps the address of m_memory for its callbacks. It lives in the heap object, so
    // handing the unique_ptr on does not move it.
    d->m_file = sf_open_virtual(&g_memoryIo, SFM_READ, &info, &d->m_memory);
    if (d->m_file == nullptr) return kErrFormat;
    // A file refused here is closed by the destructor of `d`. The rate must be positive because
    // lengths in milliseconds are divided by it.
    if (info.channels < 1 || info.samplerate < 1 || info.samplerate > 1'000'000 || info.frames < 0)
        return kErrFormat;
    d->m_rate = static_cast<uint32_t>(info.samplerate);
    d->m_fileChannels = static_cast<uint32_t>(info.channels);
    d->m_outChannels = info.channels == 1 ? 1 : 2;
    d->m_frames = info.frames;
    if (const char* title = sf_get_string(d->m_file, SF_STR_TITLE)) d->m_title = title;
    d->m_window.resize(static_cast<size_t>(kWindowFrames) * d->m_outChannels);
    out = std::move(d);
    return kOk;
}

StreamDecoder::~StreamDecoder() {
    if (m_file != nullptr) sf_close(m_file);
}

int64_t StreamDecoder::ReadFrames(float* out, int64_t frames) {
    constexpr int64_t kChunk = 1024;
    int64_t total = 0;
    // Sized by the file's channels, not the output's, since libsndfile delivers whole frames.
    m_raw.resize(static_cast<size_t>(kChunk) * m_fileChannels);
    while (total < frames) {
        const int64_t want = std::min(kChunk, frames - total);
        const sf_count_t got = sf_readf_float(m_file, m_raw.data(), want);
        if (got <= 0) break;
        float* dst = out + total * m_outChannels;
        if (m_fileChannels <= 2) {
            std::memcpy(dst, m_raw.data(), static_cast<size_t>(got) * m_fileChannels * sizeof(float));
        } else {
            // More than two channels: even-numbered ones to the left, odd ones to the right.
            const uint32_t lefts = (m_fileChannels + 1) / 2, rights = m_fileChannels / 2;
            // Each side is an average, so full-scale channels do not add up beyond full scale.
            // With five channels the left is (0 + 2 + 4) / 3 and the right is (1 + 3) / 2.
            for (sf_count_t f = 0; f < got; ++f) {
                const float* src = m_raw.data() + f * m_fileChannels;
                float l = 0, r = 0;
                for (uint32_t c = 0; c < m_fileChannels; ++c) (c % 2 == 0 ? l : r) += src[c];
                dst[2 * f] = l / static_cast<float>(lefts);
                dst[2 * f + 1] = r / static_cast<float>(rights);
            }
        }
        total += got;
        if (got < want) break;
    }
    return total;
}

int64_t StreamDecoder::DecodeAll(std::vector<float>& pcm) {
    // Grow with what is really decoded: the announced length is outside input.
    constexpr int64_t kStep = 65536;
    int64_t frames = 0;
    for (;;) {
        // A file of 100000 frames grows the buffer to 65536 and then 131072 frames; the second
        // read returns 34464, which ends the loop, and the buffer is trimmed to 100000.
        pcm.resize(static_cast<size_t>(frames + kStep) * m_outChannels);
        const int64_t got = ReadFrames(pcm.data() + frames * m_outChannels, kStep);
        frames += got;
        if (got < kStep) break;
    }
    pcm.resize(static_cast<size_t>(frames) * m_outChannels);
    pcm.shrink_to_fit();
    m_frames = frames;
    return frames;
}

void StreamDecoder::Seek(int64_t frame) {
    frame = std::max<int64_t>(frame, 0);
    const sf_count_t at = sf_seek(m_file, frame, SEEK_SET);
    // A failed seek leaves an empty window marked as ended, so Fetch reads nothing and returns
    // false.
    m_windowStart = at < 0 ? frame : at;
    m_windowFrames = 0;
    m_ended = at < 0;
}

bool StreamDecoder::Fetch(int64_t frame) {
    // A frame equal to WindowEnd() needs no seek: the file position is already there, so playback
    // in sequence just reads on.
    if (frame < m_windowStart || frame > WindowEnd()) Seek(frame);
    // Drop the frames before `frame`, then fill the rest of the window.
    const int64_t drop = frame - m_windowStart;
    if (drop > 0) {
        // The ranges can overlap, hence memmove. With a full window starting at 1000 and `frame`
        // 3000, 2000 frames are dropped, 2096 move to the front and 2000 new ones are read behind
        // them.
        std::memmove(m_window.data(), m_window.data() + drop * m_outChannels,
                     static_cast<size_t>(m_windowFrames - drop) * m_outChannels * sizeof(float));
        m_windowStart = frame;
        m_windowFrames -= drop;
    }
    if (!m_ended && m_windowFrames < kWindowFrames) {
        const int64_t want = kWindowFrames - m_windowFrames;
        const int64_t got = ReadFrames(m_window.data() + m_windowFrames * m_outChannels, want);
        m_windowFrames += got;
        if (got < want) {
            m_ended = true;
            m_frames = WindowEnd();   // the real length, whatever the header said
        }
    }
    return frame < WindowEnd();
}

}  // namespace sound
