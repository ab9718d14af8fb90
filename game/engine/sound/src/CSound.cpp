/*
 * Puts the settings of a sound on top of the library handles held in m_instance: the main setters
 * keep their own copy of a value and pass it on. Initialize must give the instance the engine's
 * system before Load creates the library sound. Play then starts a channel or resumes the current
 * one, and Stop ends it at once or through a fade-out. A running fade is driven from outside:
 * StartFade enters the sound in the engine's set, and the engine calls AdvanceFade until EndFade
 * takes it out again.
 */
#include "sound/CSound.h"

#include <algorithm>

#include "sound/CSoundEngine.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"

namespace brisko {

// Built on the first call, so class registration can use it from other source files without
// depending on the order in which statics are constructed.
const CStringConverterEnum& SoundPriorityConverter() {
    static const CStringConverterEnum c("SOUND_PRIORITY_", {{"SOUND_PRIORITY_High", SOUND_PRIORITY_High},
                                                            {"SOUND_PRIORITY_Average", SOUND_PRIORITY_Average},
                                                            {"SOUND_PRIORITY_Minor", SOUND_PRIORITY_Minor}});
    return c;
}

const CSerializerEnum& SoundPrioritySerializer() {
    static const CSerializerEnum s(SoundPriorityConverter());
    return s;
}

BRISKO_IMPLEMENT_CLASS(CSound, CBaseClass, false)

void CSound::RegisterProperties(CClassInfo* ci) {
    using C = CSound;
    // Of the accessors given for a property, the Store form writes just the member, while a Set
    // form such as SetVolume also drives the instance.
    CPropertyInfo* p = RegisterValueProperty<std::string, C>(ci, "SoundName", &C::GetSoundName, &C::StoreSoundName,
                                                             nullptr, std::string());
    p->SetSaved(false);
    p = RegisterValueProperty<float, C>(ci, "Length", &C::GetLength, &C::StoreLength, nullptr, 0.0f);
    p->SetSaved(false);
    p = RegisterValueProperty<bool, C>(ci, "Paused", &C::GetPaused, &C::StorePaused, &C::SetPaused, true);
    p->SetSaved(false);
    p = RegisterValueProperty<bool, C>(ci, "Play", &C::GetPlay, &C::StorePlay, &C::SetPlay, false);
    p->SetSaved(false);
    RegisterValueProperty<int32_t, C>(ci, "LoopCount", &C::GetLoopCount, &C::StoreLoopCount, &C::SetLoopCount, 0);
    RegisterValueProperty<CFilename, C>(ci, "FileName", &C::GetFileName, &C::StoreFileName, &C::SetFileName,
                                        CFilename());
    p = RegisterValueProperty<float, C>(ci, "Volume", &C::GetVolume, &C::StoreVolume, &C::SetVolume, 1.0f);
    p->SetRange(0.0f, 1.0f, 0.05f);
    p = RegisterValueProperty<float, C>(ci, "Pan", &C::GetPan, &C::StorePan, &C::SetPan, 0.0f);
    p->SetRange(-1.0f, 1.0f, 0.05f);
    p = RegisterValueProperty<float, C>(ci, "Frequency", &C::GetFrequency, &C::StoreFrequency, &C::SetFrequency,
                                        1.0f);
    p->SetRange(-10000.0f, 10000.0f, 10.0f);
    RegisterValueProperty<bool, C>(ci, "IsStreamed", &C::GetIsStreamed, &C::StoreIsStreamed, nullptr, false);
    RegisterValueProperty<bool, C>(ci, "Is3DSound", &C::GetIs3DSound, &C::StoreIs3DSound, &C::SetIs3DSound, false);
    RegisterValueProperty<CVector3, C>(ci, "Position3D", &C::GetPosition3D, nullptr, &C::StorePosition3D,
                                       CVector3());
    RegisterValueProperty<CVector3, C>(ci, "Velocity3D", &C::GetVelocity3D, nullptr, &C::StoreVelocity3D,
                                       CVector3());
    RegisterEnumProperty<ESoundPriority, C>(ci, "Priority", "ESoundPriority", SoundPriorityConverter(),
                                            SoundPrioritySerializer(), &C::GetPriority, &C::StorePriority,
                                            &C::StorePriority, SOUND_PRIORITY_Average);
    p = RegisterValueProperty<float, C>(ci, "FadeInDuration", &C::GetFadeInDuration, nullptr,
                                        &C::StoreFadeInDuration, 0.0f);
    p->SetRange(0.0f, 100.0f, 0.05f);
    p = RegisterValueProperty<float, C>(ci, "FadeOutDuration", &C::GetFadeOutDuration, nullptr,
                                        &C::StoreFadeOutDuration, 0.0f);
    p->SetRange(0.0f, 100.0f, 0.05f);
    p = RegisterValueProperty<float, C>(ci, "FadeMinVolume", &C::GetFadeMinVolume, nullptr,
                                        &C::StoreFadeMinVolume, 0.0f);
    p->SetRange(0.0f, 1.0f, 0.05f);
    p = RegisterValueProperty<float, C>(ci, "FadeMaxVolume", &C::GetFadeMaxVolume, nullptr,
                                        &C::StoreFadeMaxVolume, 1.0f);
    p->SetRange(0.0f, 1.0f, 0.05f);
}

CSound::~CSound() {
    // The engine's fading set holds plain pointers, so a sound must leave it before its memory
    // goes. Get() returns null once the engine itself is gone.
    if (CSoundEngine* engine = CSoundEngine::Get()) engine->RemoveFadingSound(this);
}

Result CSound::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // Must come before Load, which creates the library sound through the system handed over here.
    // That system is null when there is no engine.
    m_instance.Reset(this, m_is3DSound, CSoundEngine::GetEngineSystem());
    if (!m_fileName.GetFullPath().empty() || !m_fileName.GetRelativePath().empty()) Load(m_fileName);
    return kOk;
}

Result CSound::Uninitialize() {
    // Leaving the fading set first keeps a later UpdateFades from working on a released instance.
    EndFade();
    m_instance.Release();
    return CBaseClass::Uninitialize();
}

// Replaces the loaded sound and leaves the new one paused. An empty name is refused before
// anything is stopped, so the current sound stays as it was.
void CSound::Load(const CFilename& name) {
    if (name.GetFullPath().empty() && name.GetRelativePath().empty()) {
        Warn("Impossible to load the sound, the FileName is empty.");
        return;
    }
    m_instance.Stop();
    m_instance.Release();
    if (m_isStreamed) m_instance.CreateStream(name, m_loopCount);
    else m_instance.CreateSound(name, m_loopCount);
    // Pan and volume go to the instance before UpdateFromSound runs, because that copies the
    // instance's volume back over m_volume.
    SetPan(m_pan);
    SetVolume(m_volume);
    SetPaused(true);
    // Initialize passes m_fileName itself, so `name` may refer to this member; clearing the member
    // earlier in this method would lose the name.
    m_fileName = name;
    UpdateFromSound();
}

// Without `restart`, a sound that still has its channel goes on from where it is and is at most
// unpaused; otherwise a new channel is started.
void CSound::Play(bool restart) {
    if (m_fadeState == kFadeOut) {
        // Playing again calls off the fade-out that would stop the sound.
        EndFade();
        SetVolume(m_fadeOutStartVolume);
    }
    if (m_instance.HasChannel() && !restart) {
        if (m_instance.IsPaused()) SetPaused(false);
    } else {
        // The priority is handed over just before a channel starts, so a channel that is merely
        // resumed above does not pick up a changed one.
        m_instance.SetPriority(m_priority);
        m_instance.Play();
        m_paused = false;
        m_play = true;
    }
    if (m_fadeInDuration > 0.0f) {
        SetVolume(m_fadeMinVolume);
        StartFade(kFadeIn);
    }
}

// With a fade-out duration this returns while the sound is still heard, and AdvanceFade calls
// StopNow when the time is up. Stopping during a fade-in fades from the volume reached so far, for
// example from 0.4.
void CSound::Stop() {
    if (m_fadeOutDuration > 0.0f) {
        // A fade already under way keeps the volume to give back when it ends.
        if (m_fadeState != kFadeOut) m_fadeOutStartVolume = m_volume;
        StartFade(kFadeOut);
        return;
    }
    StopNow();
}

void CSound::StopNow() {
    EndFade();
    m_auxiliary = 0;
    m_instance.Stop();
    SetPaused(false);
}

void CSound::StartFade(EFadeState state) {
    m_fadeState = state;
    m_fadeElapsed = 0.0f;
    if (CSoundEngine* engine = CSoundEngine::Get()) engine->AddFadingSound(this);
}

// Also called when no fade runs: erasing a sound that is not in the engine's set does nothing.
void CSound::EndFade() {
    m_fadeState = kFadeNone;
    m_fadeElapsed = 0.0f;
    if (CSoundEngine* engine = CSoundEngine::Get()) engine->RemoveFadingSound(this);
}

// Computes the volume from the total elapsed time rather than from the previous volume, so uneven
// frame times do not add up to an error. Negative time counts as zero.
void CSound::AdvanceFade(float seconds) {
    if (m_fadeState == kFadeNone) return;
    m_fadeElapsed += std::max(seconds, 0.0f);
    if (m_fadeState == kFadeIn) {
        // Testing for the end first also protects the division below: a duration changed to 0
        // during the fade ends it here.
        if (m_fadeElapsed >= m_fadeInDuration) {
            SetVolume(m_fadeMaxVolume);
            EndFade();
            return;
        }
        // With a minimum of 0.2, a maximum of 0.8 and 0.5 of 2 seconds elapsed, t is 0.25 and the
        // volume 0.35.
        const float t = m_fadeElapsed / m_fadeInDuration;
        SetVolume(m_fadeMinVolume + (m_fadeMaxVolume - m_fadeMinVolume) * t);
        return;
    }
    if (m_fadeElapsed >= m_fadeOutDuration) {
        // The next start plays at the volume the sound had before it faded.
        StopNow();
        // Raised only after the channel has stopped; in the other order the faded sound could be
        // heard again at its old volume.
        SetVolume(m_fadeOutStartVolume);
        return;
    }
    // From a start volume of 0.8, 1 second into a 4 second fade gives 0.8 * 0.75 = 0.6.
    SetVolume(m_fadeOutStartVolume * (1.0f - m_fadeElapsed / m_fadeOutDuration));
}

// With no sound loaded only the flag changes.
void CSound::SetPaused(bool paused) {
    if (m_instance.GetSound()) m_instance.SetPaused(paused);
    m_paused = paused;
}

// Limits the value to 0..1, so 1.5 becomes 1. A volume set while a fade runs lasts until the next
// AdvanceFade, which overwrites it.
void CSound::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    m_volume = volume;
    m_instance.SetVolume(volume);
}

void CSound::SetPan(float pan) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    m_pan = pan;
    m_instance.SetPan(pan);
}

void CSound::SetPlay(bool play) {
    if (play) {
        m_auxiliary = 0;
        Play(false);
    } else {
        Stop();
    }
    // Set last because Play leaves m_play alone when it resumes a channel, and Stop does not clear
    // it. During a fade-out the property therefore already reads false.
    m_play = play;
}

// An empty name unloads the current sound and forgets its file; if no file was set either, nothing
// happens. It is handled here because Load would only warn about it.
void CSound::SetFileName(const CFilename& name) {
    const bool empty = name.GetFullPath().empty() && name.GetRelativePath().empty();
    if (!empty) {
        Load(name);
    } else if (!m_fileName.GetFullPath().empty() || !m_fileName.GetRelativePath().empty()) {
        m_instance.Release();
        m_fileName = CFilename();
    }
}

void CSound::SetLoopCount(int32_t count) {
    m_instance.SetLoopCount(count);
    m_loopCount = count;
}

void CSound::SetFrequency(float hz) {
    if (hz == m_frequency) return;
    m_frequency = hz;
    m_instance.SetFrequency(hz);
}

void CSound::SetIs3DSound(bool is3D) {
    m_is3DSound = is3D;
    m_instance.Set3D(is3D);
}

// Takes over what the instance reports after a load, so name, length and frequency describe the
// new sound and not the previous one.
void CSound::UpdateFromSound() {
    m_soundName = m_instance.GetName();
    m_length = m_instance.GetLengthSeconds();
    m_volume = m_instance.GetVolume();
    m_frequency = m_instance.GetFrequency();
}

}  // namespace brisko
