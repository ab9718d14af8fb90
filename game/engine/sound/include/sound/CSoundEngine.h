#pragma once
// The single owner of the sound system: creates it, checks its version, picks the output
// and initialises it with the configured number of channels.
#include <cstdint>
#include <set>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace sound {
class System;
}

namespace brisko {

class CSound;

class CSoundEngine : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CSoundEngine, CBaseClass)
public:
    // Lowest sound library version the engine works with.
    static constexpr uint32_t kRequiredVersion = 0x00043004;

    CSoundEngine() { BRISKO_CONSTRUCT_CLASS(); }
    ~CSoundEngine() override;

    // The engine, or null when none exists.
    static CSoundEngine* Get();
    // The system of the engine, or null without an engine or system.
    static sound::System* GetEngineSystem();

    Result Initialize() override;
    Result Uninitialize() override;
    Result InitializeSystem();

    int32_t GetMaxSoftwareChannels() const { return m_maxSoftwareChannels; }
    void SetMaxSoftwareChannels(int32_t count) { m_maxSoftwareChannels = count; }
    int32_t GetChannelCount() const { return m_channelCount; }
    sound::System* GetSystem() const { return m_system; }

    // Moves every running fade on by `seconds`; the game calls it once a frame.
    void UpdateFades(float seconds);
    void AddFadingSound(CSound* sound) { m_fading.insert(sound); }
    void RemoveFadingSound(CSound* sound) { m_fading.erase(sound); }

private:
    static CBaseClass* CreateSingleton();
    void ReleaseSystem();

    int32_t m_maxSoftwareChannels = 32;
    int32_t m_channelCount = 0;
    sound::System* m_system = nullptr;
    std::set<CSound*> m_fading;
};

}  // namespace brisko
