#pragma once
// A sound read from a file in memory: a whole decoded sample, or a stream decoded while
// it plays. Created by System::CreateSound, owned by the system until Release.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/Types.h"

namespace sound {

class Channel;
class StreamDecoder;
class System;

class Sound {
public:
    // Stops the channels playing it and destroys it.
    Result Release();
    // The file's title tag, cut to fit `size` bytes with its terminator; "" without one.
    Result GetName(char* name, int32_t size) const;
    Result GetLength(uint32_t* length, TimeUnit unit) const;
    // Any argument may be null. The frequency is the file's sample rate.
    Result GetDefaults(float* frequency, float* volume, float* pan, int32_t* priority) const;
    // Only the loop bits (kLoopOff, kLoopNormal) can change after creation.
    Result SetMode(Mode mode);
    Result GetMode(Mode* mode) const;
    // -1 loops forever, 0 plays once, n loops n times after the first play. It takes
    // effect the next time the sound is played, and only with kLoopNormal.
    Result SetLoopCount(int32_t count);
    Result GetLoopCount(int32_t* count) const;

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    ~Sound();

private:
    friend class Channel;
    friend class System;

    Sound(System& system, uint32_t id);
    bool IsStream() const { return m_stream != nullptr; }

    System& m_system;
    uint32_t m_id;
    Mode m_mode = 0;
    int32_t m_loopCount = -1;
    std::string m_name;
    uint32_t m_rate = 0;
    uint32_t m_channels = 0;     // 1 or 2 after down-mixing
    int64_t m_frames = 0;
    std::vector<float> m_pcm;    // whole samples: interleaved frames
    std::unique_ptr<StreamDecoder> m_stream;
    Channel* m_streamChannel = nullptr;   // the channel a stream plays on
};

}  // namespace sound
