/*
 * Draws a bitmap while a sound plays and closes the board when the sound is no longer playing.
 * OnOpen starts the sound, OnUpdate polls its instance and Render draws the bitmap. The sound
 * alone sets the length: the bitmap is not updated here and has no say in when the board ends.
 */
#include "startboards/CVideoSplashScreen.h"

#include "sound/CSound.h"
#include "sound/CSoundAsset.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudBitmap.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CVideoSplashScreen, CBoard, false)

void CVideoSplashScreen::RegisterProperties(CClassInfo* ci) {
    using C = CVideoSplashScreen;
    RegisterPointerProperty<CHudBitmap, C>(ci, "VideoStream", "CHudBitmap", &C::m_video, &C::GetVideoStream, nullptr,
                                           &C::SetVideoStream);
    RegisterPointerProperty<CSoundAsset, C>(ci, "AudioStream", "CSoundAsset", &C::m_audio, &C::GetAudioStream,
                                            nullptr, &C::SetAudioStream);
}

CVideoSplashScreen::CVideoSplashScreen() { BRISKO_CONSTRUCT_CLASS(); }
CVideoSplashScreen::~CVideoSplashScreen() {
    m_video.Reset();
    m_audio.Reset();
}

CHudBitmap* CVideoSplashScreen::GetVideoStream() const { return static_cast<CHudBitmap*>(m_video.Get()); }
void CVideoSplashScreen::SetVideoStream(CHudBitmap* b) { m_video.Set(b); }
CSoundAsset* CVideoSplashScreen::GetAudioStream() const { return static_cast<CSoundAsset*>(m_audio.Get()); }
void CVideoSplashScreen::SetAudioStream(CSoundAsset* s) { m_audio.Set(s); }

Result CVideoSplashScreen::Initialize() { return Failed(CBoard::Initialize()) ? kGenericFailure : kOk; }
Result CVideoSplashScreen::Uninitialize() { return Failed(CBoard::Uninitialize()) ? kGenericFailure : kOk; }

void CVideoSplashScreen::OnOpen() {
    CSoundAsset* audio = GetAudioStream();
    if (CSound* sound = audio ? audio->GetSound() : nullptr) sound->Play(false);
}

void CVideoSplashScreen::OnUpdate(float) {
    // The sound starts in OnOpen, before this check can pass, so one shorter than the entry
    // transition still keeps the board open until the transition is done.
    if (GetTransitionState() != BOARD_TRANSITION_STATE_EntryTransitionDone) return;
    CSoundAsset* audio = GetAudioStream();
    CSound* sound = audio ? audio->GetSound() : nullptr;
    // A missing asset or sound counts as ended, so the board then closes on the first update after
    // the entry transition.
    if (sound && sound->GetInstance().IsPlaying()) return;
    Close(true);
}

Result CVideoSplashScreen::Render() {
    if (CHudBitmap* bitmap = GetVideoStream()) bitmap->Render2d();
    return kOk;
}

}  // namespace brisko
