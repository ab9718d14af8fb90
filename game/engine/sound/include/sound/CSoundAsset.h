#pragma once
// The asset form of a sound: a sound file and the settings of the CSound made from it,
// which the asset owns and remakes each time it reloads.
#include <cstdint>
#include <string>

#include "sound/CSound.h"
#include "core/CAsset.h"
#include "core/CObjectRef.h"

namespace brisko {

class CSoundAsset : public CAsset {
    BRISKO_REFLECTED_CLASS(CSoundAsset, CAsset)
public:
    CSoundAsset() { BRISKO_CONSTRUCT_CLASS(); }

    Result Uninitialize() override;
    Result Reload() override;
    bool ConvertFile(const CFilename& source, const CFilename& destination) override;
    Result LoadConvertedFile(const CFilename& name) override;
    CFilename GetLocationFilename(int32_t location) const override;

    CSound* GetSound() const { return static_cast<CSound*>(m_sound.Get()); }
    const std::string& GetSoundName() const { return m_soundName; }
    int32_t GetLoopCount() const { return m_loopCount; }
    float GetVolume() const { return m_volume; }
    bool GetIsStreamed() const { return m_isStreamed; }
    bool GetIs3DSound() const { return m_is3DSound; }
    ESoundPriority GetPriority() const { return m_priority; }

    void StoreSoundName(const std::string& v) { m_soundName = v; }
    void StoreLoopCount(int32_t v) { m_loopCount = v; }
    void StoreVolume(float v) { m_volume = v; }
    void StoreIsStreamed(bool v) { m_isStreamed = v; }
    void StoreIs3DSound(bool v) { m_is3DSound = v; }
    void StorePriority(ESoundPriority v) { m_priority = v; }

private:
    void ReleaseSound();

    std::string m_soundName;
    int32_t m_loopCount = 0;
    float m_volume = 1.0f;
    bool m_isStreamed = false;
    bool m_is3DSound = false;
    ESoundPriority m_priority = SOUND_PRIORITY_Average;
    CObjectRef m_sound;   // owned; cleared should anything else destroy it
};

}  // namespace brisko
