/*
 * Keeps the settings of one sound beside the CSoundInstance it owns. Settings can be written in
 * two ways: the Store methods assign the member and do nothing else, while methods such as Load,
 * Play and SetVolume act on the sound. Stored values therefore belong before Initialize, and
 * changes to a sound in use go through the Set methods. A fade keeps its state and elapsed time
 * here and moves only when AdvanceFade is called, so it needs a caller that passes in the time
 * gone by.
 */
#pragma once
// One playable sound: a file of the game data loaded whole or as a stream, played on a
// channel whose volume, pan, frequency, pause state, priority and loop count it mirrors.
#include <cstdint>
#include <string>

#include "sound/CSoundInstance.h"
#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"

namespace brisko {

// A smaller number means a higher priority: High is 0 and Minor is 255. New sounds start at
// Average, 128.
enum ESoundPriority : int32_t {
    SOUND_PRIORITY_High = 0,
    SOUND_PRIORITY_Average = 128,
    SOUND_PRIORITY_Minor = 255,
};
const CStringConverterEnum& SoundPriorityConverter();
const CSerializerEnum& SoundPrioritySerializer();

class CSound : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CSound, CBaseClass)
public:
    enum EFadeState : int32_t { kFadeNone = 0, kFadeIn = 1, kFadeOut = 2 };

    CSound() { BRISKO_CONSTRUCT_CLASS(); }
    ~CSound() override;

    Result Initialize() override;
    Result Uninitialize() override;

    void Load(const CFilename& name);
    void Play(bool restart);
    void Stop();
    void SetPaused(bool paused);
    void SetVolume(float volume);
    void SetPan(float pan);
    void SetPlay(bool play);
    void SetFileName(const CFilename& name);
    void SetLoopCount(int32_t count);
    void SetFrequency(float hz);
    void SetIs3DSound(bool is3D);
    void UpdateFromSound();
    // Moves a running fade on by `seconds`: the volume ramps towards the fade's end, and
    // a finished fade-out stops the sound.
    void AdvanceFade(float seconds);

    // Gives direct access to the member, so the reference is valid only as long as this sound
    // exists.
    CSoundInstance& GetInstance() { return m_instance; }
    const std::string& GetSoundName() const { return m_soundName; }
    float GetLength() const { return m_length; }
    bool GetPaused() const { return m_paused; }
    bool GetPlay() const { return m_play; }
    int32_t GetLoopCount() const { return m_loopCount; }
    const CFilename& GetFileName() const { return m_fileName; }
    float GetVolume() const { return m_volume; }
    float GetPan() const { return m_pan; }
    float GetFrequency() const { return m_frequency; }
    bool GetIsStreamed() const { return m_isStreamed; }
    bool GetIs3DSound() const { return m_is3DSound; }
    CVector3 GetPosition3D() const { return m_position3D; }
    CVector3 GetVelocity3D() const { return m_velocity3D; }
    ESoundPriority GetPriority() const { return m_priority; }
    float GetFadeInDuration() const { return m_fadeInDuration; }
    float GetFadeOutDuration() const { return m_fadeOutDuration; }
    float GetFadeMinVolume() const { return m_fadeMinVolume; }
    float GetFadeMaxVolume() const { return m_fadeMaxVolume; }
    int32_t GetFadeState() const { return m_fadeState; }
    float GetFadeElapsed() const { return m_fadeElapsed; }
    int32_t GetAuxiliary() const { return m_auxiliary; }
    // Unlike the other Set methods that change a setting, this one is a plain assignment and has
    // no Store counterpart.
    void SetAuxiliary(int32_t v) { m_auxiliary = v; }

    // Plain stores, used while a package loads and by the code that builds sounds.
    void StoreSoundName(const std::string& v) { m_soundName = v; }
    void StoreLength(float v) { m_length = v; }
    void StorePaused(bool v) { m_paused = v; }
    void StorePlay(bool v) { m_play = v; }
    void StoreLoopCount(int32_t v) { m_loopCount = v; }
    void StoreFileName(const CFilename& v) { m_fileName = v; }
    // No range is checked here or in the other Store methods, so the caller has to pass a usable
    // value.
    void StoreVolume(float v) { m_volume = v; }
    void StorePan(float v) { m_pan = v; }
    void StoreFrequency(float v) { m_frequency = v; }
    void StoreIsStreamed(bool v) { m_isStreamed = v; }
    void StoreIs3DSound(bool v) { m_is3DSound = v; }
    void StorePosition3D(CVector3 v) { m_position3D = v; }
    void StoreVelocity3D(CVector3 v) { m_velocity3D = v; }
    void StorePriority(ESoundPriority v) { m_priority = v; }
    void StoreFadeInDuration(float v) { m_fadeInDuration = v; }
    void StoreFadeOutDuration(float v) { m_fadeOutDuration = v; }
    void StoreFadeMinVolume(float v) { m_fadeMinVolume = v; }
    void StoreFadeMaxVolume(float v) { m_fadeMaxVolume = v; }

private:
    void StartFade(EFadeState state);
    void EndFade();
    void StopNow();

    std::string m_soundName;
    float m_length = 0.0f;
    // A new sound is paused and not playing until told otherwise.
    bool m_paused = true;
    bool m_play = false;
    int32_t m_loopCount = 0;
    CFilename m_fileName;
    float m_volume = 1.0f;
    float m_pan = 0.0f;
    float m_frequency = 1.0f;
    bool m_isStreamed = false;
    bool m_is3DSound = false;
    CVector3 m_position3D;
    CVector3 m_velocity3D;
    ESoundPriority m_priority = SOUND_PRIORITY_Average;
    float m_fadeInDuration = 0.0f;
    float m_fadeOutDuration = 0.0f;
    // Lower and upper volume of a fade; by default it covers the full way between 0 and 1.
    float m_fadeMinVolume = 0.0f;
    float m_fadeMaxVolume = 1.0f;

    CSoundInstance m_instance;
    int32_t m_auxiliary = 0;
    // Holds an EFadeState value as a plain integer. It can be read from outside, but there is no
    // public method that sets it directly.
    int32_t m_fadeState = kFadeNone;
    float m_fadeElapsed = 0.0f;
    float m_fadeOutStartVolume = 1.0f;   // the volume a finished fade-out gives back
};

}  // namespace brisko
