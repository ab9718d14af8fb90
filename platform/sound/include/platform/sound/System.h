#pragma once
// One sound system: an output, a fixed set of channels, the sounds and DSP effects created
// from it. Every call is thread-safe (one lock per system); playback, stream decoding and
// loop counts advance on the output's own clock, with no per-frame update call.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/Backend.h"
#include "platform/sound/Types.h"

namespace sound {

class Channel;
class Dsp;
class DspChain;
class Sound;

class System : private MixSource {
public:
    // Creates a system on the current backend (see SetBackend).
    static Result Create(System** out);
    // Closes the system and destroys it with every sound and DSP created from it.
    Result Release();

    Result GetVersion(uint32_t* version) const;
    // Chooses the output before Init. Fails when that output cannot be opened now.
    Result SetOutput(OutputType type);
    Result GetOutput(OutputType* type) const;
    // Opens the output and makes `maxChannels` channels (1..kMaxChannels).
    Result Init(int32_t maxChannels);
    // Stops every channel and closes the output; sounds and DSPs stay valid.
    Result Close();

    // Reads a sound file held in memory. Without kCreateStream the whole file is decoded
    // now and the memory may be freed on return; with it the file is decoded while it
    // plays, so `data` must stay valid until the sound is released.
    Result CreateSound(const void* data, size_t length, Mode mode, Sound** out);
    // Plays `sound` on a free channel, or on the least important channel when none is
    // free. A stream plays on one channel at a time: playing it again restarts it.
    Result PlaySound(Sound* sound, bool paused, Channel** channel);
    Result CreateDspByType(DspType type, Dsp** out);
    // Puts `dsp` on the whole output (moving it from wherever it was) and activates it.
    Result AddDsp(Dsp* dsp);
    Result GetChannelsPlaying(int32_t* count) const;

    // Renders the next frames (interleaved stereo at kMixRate) of a caller-driven output.
    Result Render(float* stereo, uint32_t frames);

private:
    friend class Channel;
    friend class Dsp;
    friend class Sound;

    explicit System(Backend& backend);
    ~System() override;

    void Mix(float* stereo, uint32_t frames) override;
    void MixBlock(float* stereo, uint32_t frames);
    void StopChannelLocked(Channel& channel);
    void ReleaseSoundLocked(Sound* sound);
    void ReleaseDspLocked(Dsp* dsp);
    void DetachDspLocked(Dsp* dsp);
    Channel* PickChannelLocked(int32_t priority);
    void CloseLocked(std::unique_lock<std::recursive_mutex>& lock);
    bool Recording() const { return m_backend.Records(); }
    void Record(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    Backend& m_backend;
    mutable std::recursive_mutex m_mutex;
    OutputType m_outputType = OutputType::Auto;
    std::unique_ptr<Output> m_output;
    bool m_initialized = false;
    uint64_t m_playSerial = 0;
    uint32_t m_nextId = 1;
    std::vector<std::unique_ptr<Channel>> m_channels;
    std::vector<std::unique_ptr<Sound>> m_sounds;
    std::vector<std::unique_ptr<Dsp>> m_dsps;
    std::unique_ptr<DspChain> m_master;
    std::vector<float> m_scratch;
};

}  // namespace sound
