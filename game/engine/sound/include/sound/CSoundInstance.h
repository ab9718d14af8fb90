#pragma once
// The sound library handles of one CSound. Every channel call is guarded: the library
// gives a channel to another sound once this one stops, so each call first checks that
// the channel still plays this sound and forgets it when it does not.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CFilename.h"
#include "core/IDataStream.h"

namespace sound {
class Channel;
class Sound;
class System;
}  // namespace sound

namespace brisko {

class CSound;
class CSoundFilterInstance;

class CSoundInstance {
public:
    CSoundInstance() = default;
    ~CSoundInstance();
    CSoundInstance(const CSoundInstance&) = delete;
    CSoundInstance& operator=(const CSoundInstance&) = delete;

    // Back to the empty state with the given owner, 3D flag and system.
    void Reset(CSound* owner, bool is3D, sound::System* system);

    void CreateSound(const CFilename& name, int32_t loopCount);
    void CreateStream(const CFilename& name, int32_t loopCount);
    void Play();
    void PlayPaused();
    void Release();
    void Stop();   // stops the channel when it plays this sound and forgets it
    bool IsPlaying();
    bool IsPaused();
    bool HasChannel();
    float GetPosition();
    void SetPosition(float seconds);
    void SetFrequency(float hz);
    void SetLoopCount(int32_t count);
    void SetPaused(bool paused);
    void SetVolume(float volume);
    void SetPan(float pan);
    std::string GetName() const;
    float GetLengthSeconds() const;

    // Filters active on this sound, told when it goes away. A new channel does not carry their
    // DSPs: a filter attaches only to the channel that plays when it is activated.
    void AttachFilter(CSoundFilterInstance* filter);
    void DetachFilter(CSoundFilterInstance* filter);

    int32_t GetLoopCount() const { return m_loopCount; }
    float GetVolume() const { return m_volume; }
    float GetPan() const { return m_pan; }
    float GetFrequency() const { return m_frequency; }
    bool GetPausedFlag() const { return m_paused; }
    void SetPriority(int32_t priority) { m_priority = priority; }
    void Set3D(bool is3D) { m_is3D = is3D; }
    int32_t GetPriority() const { return m_priority; }
    sound::Sound* GetSound() const { return m_sound; }
    sound::System* GetSystem() const { return m_system; }
    // The channel when it still plays this sound, otherwise null (and forgotten).
    sound::Channel* GetChannel();

private:
    void Create(const CFilename& name, int32_t loopCount, bool stream);
    // Sounds and channels die with their system: after the engine is gone they are not touched.
    bool SystemAlive() const;
    void ApplyToNewChannel();

    CSound* m_owner = nullptr;
    int32_t m_loopCount = 0;
    float m_volume = 1.0f;
    float m_pan = 0.0f;
    float m_frequency = 0.0f;
    bool m_paused = true;
    bool m_is3D = false;
    int32_t m_priority = 128;
    sound::System* m_system = nullptr;
    sound::Sound* m_sound = nullptr;
    void* m_streamData = nullptr;
    std::unique_ptr<IDataStream> m_streamFile;
    sound::Channel* m_channel = nullptr;
    std::vector<CSoundFilterInstance*> m_filters;
};

}  // namespace brisko
