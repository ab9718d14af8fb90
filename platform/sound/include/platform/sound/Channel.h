#pragma once
// One of a system's channels. A channel object lives as long as its system; it plays one
// sound at a time, and is given to another sound once its sound stops, ends or is stolen.
// Calls on a channel that plays nothing return kErrInvalidHandle.
#include <cstdint>
#include <vector>

#include "platform/sound/Types.h"

namespace sound {

class Dsp;
class DspChain;
class Sound;
class System;

class Channel {
public:
    Result Stop();
    Result SetPaused(bool paused);
    Result GetPaused(bool* paused) const;
    Result IsPlaying(bool* playing) const;   // false (and kOk) when it plays nothing
    Result SetVolume(float volume);          // clamped to 0..1
    Result GetVolume(float* volume) const;
    Result SetPan(float pan);                // clamped to -1..1, a balance between the sides
    Result GetPan(float* pan) const;
    // Playback rate in Hz; the sound's own rate plays it unchanged. Negative rates play a
    // whole sample backwards; streams do not go backwards (kErrInvalidParam).
    Result SetFrequency(float hz);
    Result GetFrequency(float* hz) const;
    Result SetPriority(int32_t priority);    // 0..256
    Result GetPriority(int32_t* priority) const;
    // The sound this channel plays; null (and kOk) when it plays nothing.
    Result GetCurrentSound(Sound** sound) const;
    // Position within the current pass of the sound.
    Result SetPosition(uint32_t position, TimeUnit unit);
    Result GetPosition(uint32_t* position, TimeUnit unit) const;
    // Puts `dsp` at the end of this channel's chain (moving it from wherever it was) and
    // activates it. The chain is cleared, and its DSPs deactivated, when the channel
    // stops playing its sound.
    Result AddDsp(Dsp* dsp);
    Result GetIndex(int32_t* index) const;

    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    ~Channel();

private:
    friend class System;
    friend class Sound;

    Channel(System& system, int32_t index);
    bool Busy() const { return m_sound != nullptr; }
    void Start(Sound& sound, bool paused, uint64_t serial);
    void Finish();
    // Adds this channel's next frames (interleaved stereo) to `mix`; `scratch` holds
    // at least 2 * frames floats.
    void MixInto(float* mix, float* scratch, uint32_t frames);
    uint32_t Generate(float* out, uint32_t frames);
    uint32_t GenerateSample(float* out, uint32_t frames);
    uint32_t GenerateStream(float* out, uint32_t frames);
    bool NextPass();   // at the end of a pass: loops when a pass is left, else false
    void TargetGains(float* left, float* right) const;

    System& m_system;
    int32_t m_index;
    Sound* m_sound = nullptr;
    bool m_paused = false;
    float m_volume = 1.0f;
    float m_pan = 0.0f;
    float m_frequency = 0.0f;
    int32_t m_priority = kPriorityDefault;
    double m_position = 0.0;       // in frames of the sound
    int32_t m_loopsLeft = 0;       // -1 forever
    uint64_t m_serial = 0;         // play order, oldest first when stealing
    float m_gainLeft = 0.0f;       // gains reached at the end of the last block
    float m_gainRight = 0.0f;
    bool m_fresh = true;           // no block mixed yet: start at the target gains
    DspChain* m_chain;
};

}  // namespace sound
