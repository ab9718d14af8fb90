#pragma once
// The level's music and effect sounds: bends the music's frequency so that its play position
// follows the level's track time, ramps its volume and hands out the effect sounds by kind.
#include <cstdint>

#include "sound/CSoundAsset.h"
#include "sound/CSoundLowPassFilter.h"
#include "wall/CLevelData.h"
#include "wall/WallFields.h"
#include "wall/WallRecords.h"

namespace brisko {

class CSoundLevel : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CSoundLevel, CBaseClass)
public:
    static constexpr int32_t kMainMusicKind = 8;

    CSoundLevel() { BRISKO_CONSTRUCT_CLASS(); }
    ~CSoundLevel() override;

    Result Initialize() override;
    Result Uninitialize() override;

    void UpdateMusic(float trackTime, float dt, float speedFactor);
    void StartMusic(float startTime);
    void SeekMusic(float time);
    void StopAll();
    CSound* GetSound(int32_t kind) const;
    // The drift controller with the music's play position already read.
    void AdjustMusicSpeedOffset(float position, float trackTime, float dt, float speedFactor);
    // The music's play position in seconds; 0 without music or channel.
    float MusicPosition() const;
    CSound* MusicSound() const;

    float GetBaseFrequency() const { return m_baseFrequency; }
    float GetMusicTime() const { return m_musicTime; }
    CSoundLowPassFilter* GetLowPassFilter() const { return m_lowPass; }

    BRISKO_WALL_LINK(CLevelData, LevelData)
    BRISKO_WALL_VALUE(bool, UsePitchShift, true)
    BRISKO_WALL_VALUE(float, MusicVolumeTarget, 1.0f)
    BRISKO_WALL_VALUE(float, MusicVolumeSpeed, 1.0f)
    BRISKO_WALL_VALUE(float, TargetSpeedFactor, 1.0f)
    BRISKO_WALL_VALUE(float, MusicSpeedOffset, 0.0f)
    BRISKO_WALL_LINK(CSoundAsset, TransitionSoundSlowDown)
    BRISKO_WALL_LINK(CSoundAsset, TransitionSoundSpeedUp)
    BRISKO_WALL_LINK(CSoundAsset, CompletionFaster)
    BRISKO_WALL_LINK(CSoundAsset, HighCompletionSound)
    BRISKO_WALL_LINK(CSoundAsset, LowCompletionSound)
    BRISKO_WALL_LINK(CSoundAsset, InvasionObjectSound)
    BRISKO_WALL_LINK(CSoundAsset, GemEffect)
    BRISKO_WALL_LINK(CSoundAsset, MainMusic)
    BRISKO_WALL_LINK(CSoundAsset, ApplauseSound)

private:
    void ReadBaseFrequency();

    CSoundLowPassFilter* m_lowPass = nullptr;
    float m_baseFrequency = 0.0f;
    bool m_hasBaseFrequency = false;
    float m_musicTime = 0.0f;
};

}  // namespace brisko
