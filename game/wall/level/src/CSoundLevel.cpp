/*
 * Plays the level's music in step with the track and hands out the level's other sounds by kind.
 * UpdateMusic sets the music's frequency from its base frequency and a speed factor, then corrects
 * a small speed offset so that the playback position drifts back to the track time. Volume and
 * offset both move gradually through Ramp. m_musicTime carries the last track time, start time or
 * seek position into the next correction.
 */
#include "walllevel/CSoundLevel.h"

#include <algorithm>
#include <cmath>

#include "core/CClassInfo.h"
#include "core/CPropertyInfo.h"
#include "core/PropertyRegistration.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CSoundLevel, CBaseClass, false)

namespace {
struct SoundSlot {
    const char* property;
    const char* id;
};
// The property names must match those registered in RegisterProperties, since Initialize links
// each one to its object by name.
constexpr SoundSlot kSoundLinks[] = {
    {"LevelData", "ID_LEVEL_DATA"},
    {"TransitionSoundSlowDown", "ID_SOUND_LEVEL_TRANSITION_SLOW_DOWN"},
    {"TransitionSoundSpeedUp", "ID_SOUND_LEVEL_TRANSITION_SPEED_UP"},
    {"CompletionFaster", "ID_SOUND_COMPLETION_FASTER"},
    {"HighCompletionSound", "ID_SOUND_HIGH_COMPLETION"},
    {"LowCompletionSound", "ID_SOUND_LOW_COMPLETION"},
    {"InvasionObjectSound", "ID_SOUND_INVASION_OBJECT"},
    {"GemEffect", "ID_SOUND_GEM"},
    {"MainMusic", "ID_SOUND_LEVEL_MUSIC"},
    {"ApplauseSound", "ID_SOUND_APPLAUSE"},
};

// Passes a missing asset on as a null sound, so callers need just one check.
CSound* SoundOf(const CSoundAsset* asset) { return asset ? asset->GetSound() : nullptr; }

// Moves value towards target by at most step.
float Ramp(float value, float target, float step) {
    const float d = target - value;
    if (std::fabs(d) > step) return value + (d < 0.0f ? -step : step);
    return target;
}
}  // namespace

void CSoundLevel::RegisterProperties(CClassInfo* ci) {
    using C = CSoundLevel;
    BRISKO_WALL_REGISTER_LINK(CLevelData, LevelData);
    BRISKO_WALL_REGISTER_VALUE(bool, UsePitchShift, true);
    BRISKO_WALL_REGISTER_VALUE(float, MusicVolumeTarget, 1.0f)->SetRange(0.0f, 1.0f, 0.05f);
    BRISKO_WALL_REGISTER_VALUE(float, MusicVolumeSpeed, 1.0f)->SetRange(0.75f, 1.25f, 0.05f);
    BRISKO_WALL_REGISTER_VALUE(float, TargetSpeedFactor, 1.0f)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(float, MusicSpeedOffset, 0.0f)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CSoundAsset, TransitionSoundSlowDown);
    BRISKO_WALL_REGISTER_LINK(CSoundAsset, TransitionSoundSpeedUp);
    BRISKO_WALL_REGISTER_LINK(CSoundAsset, CompletionFaster);
    BRISKO_WALL_REGISTER_LINK(CSoundAsset, HighCompletionSound);
    BRISKO_WALL_REGISTER_LINK(CSoundAsset, LowCompletionSound);
    BRISKO_WALL_REGISTER_LINK(CSoundAsset, InvasionObjectSound);
    BRISKO_WALL_REGISTER_LINK(CSoundAsset, GemEffect);
    BRISKO_WALL_REGISTER_LINK(CSoundAsset, MainMusic);
    BRISKO_WALL_REGISTER_LINK(CSoundAsset, ApplauseSound);
}

CSoundLevel::~CSoundLevel() {
    for (CObjectRef* ref : {&m_LevelData, &m_TransitionSoundSlowDown, &m_TransitionSoundSpeedUp, &m_CompletionFaster,
                            &m_HighCompletionSound, &m_LowCompletionSound, &m_InvasionObjectSound, &m_GemEffect,
                            &m_MainMusic, &m_ApplauseSound})
        ref->Reset();
}

CSound* CSoundLevel::MusicSound() const { return SoundOf(GetMainMusic()); }

// The base is read once and before UpdateMusic scales the frequency; reading it later would take a
// scaled value as the base and let the scaling build up.
void CSoundLevel::ReadBaseFrequency() {
    // Read when the music's sound first exists, which may be after Initialize.
    if (m_hasBaseFrequency) return;
    if (CSound* music = MusicSound()) {
        m_baseFrequency = music->GetFrequency();
        m_hasBaseFrequency = true;
    }
}

Result CSoundLevel::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    for (const SoundSlot& slot : kSoundLinks) LinkPropertyToId(this, slot.property, slot.id);
    m_lowPass = static_cast<CSoundLowPassFilter*>(CSoundLowPassFilter::CreateInstance());
    m_lowPass->Initialize();
    m_lowPass->SetSound(MusicSound());
    // The filter is bound to the music but starts switched off.
    m_lowPass->SetIsActived(false);
    m_hasBaseFrequency = false;
    ReadBaseFrequency();
    if (CSound* music = MusicSound())
        if (const CLevelData* data = GetLevelData()) music->SetVolume(data->GetMusicVolumeMax());
    m_musicTime = 0.0f;
    m_MusicSpeedOffset = 0.0f;
    return 0;
}

Result CSoundLevel::Uninitialize() {
    if (CSound* music = MusicSound()) {
        // The frequency is put back because the next Initialize reads it afresh and would
        // otherwise take the scaled value as the base.
        if (m_hasBaseFrequency && music->GetFrequency() != m_baseFrequency) music->SetFrequency(m_baseFrequency);
        music->Stop();
    }
    if (m_lowPass) {
        m_lowPass->Uninitialize();
        m_lowPass = nullptr;
    }
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : 0;
}

// Returns 0 when there is no music or its instance has no channel, so a result of 0 does not prove
// that the music is at its start.
float CSoundLevel::MusicPosition() const {
    CSound* music = MusicSound();
    if (!music || !music->GetInstance().HasChannel()) return 0.0f;
    return music->GetInstance().GetPosition();
}

void CSoundLevel::UpdateMusic(float trackTime, float dt, float speedFactor) {
    CSound* music = MusicSound();
    const CLevelData* data = GetLevelData();
    if (!music || !data) {
        // The track time is recorded even without music, so a later correction does not compare
        // against an old value.
        m_musicTime = trackTime;
        return;
    }
    ReadBaseFrequency();
    m_TargetSpeedFactor = m_MusicSpeedOffset + speedFactor;
    // Uses the offset left by the previous update; the correction below takes effect at the next
    // one. A base of 44100 with offset 0.05 and speed factor 1 gives 46305.
    const float f = m_baseFrequency * m_TargetSpeedFactor;
    if (f != music->GetFrequency()) music->SetFrequency(f);
    AdjustMusicSpeedOffset(MusicPosition(), trackTime, dt, speedFactor);
    // The clamped value is written back to the property, so a target above the level's maximum
    // volume is not remembered.
    m_MusicVolumeTarget = std::clamp(m_MusicVolumeTarget, 0.0f, data->GetMusicVolumeMax());
    music->SetVolume(Ramp(music->GetVolume(), m_MusicVolumeTarget, std::fabs(m_MusicVolumeSpeed) * dt));
    // Comes after the correction, which still needs the time stored by the previous update.
    m_musicTime = trackTime;
}

// Steers the offset so that music ahead of the track slows down and music behind it speeds up.
// Within the tolerance the target is 0, so the offset eases back, as far as the minimum and
// maximum allow.
void CSoundLevel::AdjustMusicSpeedOffset(float position, float trackTime, float dt, float speedFactor) {
    const CLevelData* data = GetLevelData();
    // A position equal to the stored time means the music has not moved since a start or seek, so
    // there is nothing to correct yet.
    if (!data || position == m_musicTime) return;
    const float delta = position - trackTime;
    const float tolerance = data->GetMusicOffsetTolerance();
    float target = 0.0f;
    if (std::fabs(delta) > tolerance) {
        const float s = m_MusicSpeedOffset + speedFactor;
        // With s 1 and tolerance 0.12, music 0.24 ahead gives -1 - 2.4 = -3.4, and music 0.24
        // behind gives -1 + 2.4 = 1.4. The limits below then cut these down.
        target = -s - (delta / (tolerance / 1.2f)) * s;
        // A tolerance of 0 divides by zero: a target that is not finite counts as 0.
        if (!std::isfinite(target) || std::fabs(target) < 0.001f) target = 0.0f;
    }
    if (target < data->GetMusicMinOffset())
        target = data->GetMusicMinOffset();
    else if (target > data->GetMusicMaxOffset())
        target = data->GetMusicMaxOffset();
    // The change is limited by acceleration times dt, so the pitch glides instead of jumping.
    m_MusicSpeedOffset = Ramp(m_MusicSpeedOffset, target, std::fabs(data->GetMusicOffsetAcceleration()) * dt);
}

void CSoundLevel::StartMusic(float startTime) {
    if (CSound* music = MusicSound()) {
        ReadBaseFrequency();
        music->Play(false);
        // A start time of 0 or less leaves the position where Play put it.
        if (startTime > 0.0f) music->GetInstance().SetPosition(startTime);
    }
    m_musicTime = startTime;
}

void CSoundLevel::SeekMusic(float time) {
    CSound* music = MusicSound();
    if (!music) return;
    if (time > 0.0f) music->GetInstance().SetPosition(time);
    // Read back from the music instead of copied from time, since a time of 0 or less does not
    // move it.
    m_musicTime = MusicPosition();
}

// Stops the music, both transition sounds and the low completion sound, and switches the filter
// off; the remaining sounds play on.
void CSoundLevel::StopAll() {
    for (CSoundAsset* asset : {GetMainMusic(), GetTransitionSoundSlowDown(), GetTransitionSoundSpeedUp()})
        if (CSound* s = SoundOf(asset)) s->Stop();
    if (m_lowPass && m_lowPass->GetIsActived()) m_lowPass->SetIsActived(false);
    if (CSound* low = SoundOf(GetLowCompletionSound())) low->Stop();
}

// Returns null for an unknown kind as well as for a missing asset or sound, so callers must check
// the result.
CSound* CSoundLevel::GetSound(int32_t kind) const {
    switch (kind) {
        case SOUND_LEVEL_TYPE_SlowDown: return SoundOf(GetTransitionSoundSlowDown());
        case SOUND_LEVEL_TYPE_SlowUp: return SoundOf(GetTransitionSoundSpeedUp());
        case SOUND_LEVEL_TYPE_Faster: return SoundOf(GetCompletionFaster());
        case SOUND_LEVEL_TYPE_Low_Completion: return SoundOf(GetLowCompletionSound());
        case SOUND_LEVEL_TYPE_High_Completion: return SoundOf(GetHighCompletionSound());
        case SOUND_LEVEL_TYPE_Gem: return SoundOf(GetGemEffect());
        case SOUND_LEVEL_TYPE_Invasion_Object: return SoundOf(GetInvasionObjectSound());
        case kMainMusicKind: return MusicSound();
        default: return nullptr;
    }
}

}  // namespace brisko
