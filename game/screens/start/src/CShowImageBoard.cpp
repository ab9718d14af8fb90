/*
 * Draws one picture and closes the board once the picture has been up for the set duration. OnOpen
 * zeroes the clock, OnUpdate advances it and compares it with the duration, and Render draws
 * whichever bitmap is set at that moment. The clock and the bitmap's own updates stand still until
 * the entry transition is done and while the game is not running; Render checks neither.
 */
#include "startboards/CShowImageBoard.h"

#include "shell/CApplication.h"
#include "shell/CGame.h"
#include "shell/ProcessState.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudBitmap.h"

namespace brisko {

namespace {

bool GameIsRunning() {
    // With no application or no game this gives false, so the board stays up and does not time
    // out.
    CApplication* app = GetProcessApplication();
    CGame* game = app ? app->GetGame() : nullptr;
    return game && game->IsRunning();
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CShowImageBoard, CBoard, false)

void CShowImageBoard::RegisterProperties(CClassInfo* ci) {
    using C = CShowImageBoard;
    RegisterPointerProperty<CHudBitmap, C>(ci, "SplashBackgroundBitmap", "CHudBitmap", &C::m_bitmap,
                                           &C::GetSplashBackgroundBitmap, nullptr, &C::SetSplashBackgroundBitmap);
    RegisterValueProperty<float, C>(ci, "SplashTimeDuration", &C::GetSplashTimeDuration, nullptr,
                                    &C::SetSplashTimeDuration, 5.0f);
}

CShowImageBoard::CShowImageBoard() { BRISKO_CONSTRUCT_CLASS(); }
CShowImageBoard::~CShowImageBoard() { m_bitmap.Reset(); }

CHudBitmap* CShowImageBoard::GetSplashBackgroundBitmap() const { return static_cast<CHudBitmap*>(m_bitmap.Get()); }
void CShowImageBoard::SetSplashBackgroundBitmap(CHudBitmap* b) { m_bitmap.Set(b); }

Result CShowImageBoard::Initialize() { return Failed(CBoard::Initialize()) ? kGenericFailure : kOk; }
Result CShowImageBoard::Uninitialize() { return Failed(CBoard::Uninitialize()) ? kGenericFailure : kOk; }

// Without this reset a second opening would start from the old time and close on its first counted
// update.
void CShowImageBoard::OnOpen() { m_timeShown = 0.0f; }

void CShowImageBoard::OnUpdate(float elapsedSeconds) {
    if (GetTransitionState() != BOARD_TRANSITION_STATE_EntryTransitionDone || !GameIsRunning()) return;
    m_timeShown += elapsedSeconds;
    if (CHudBitmap* bitmap = GetSplashBackgroundBitmap()) bitmap->Update(elapsedSeconds);
    // With the default 5.0 seconds and steps of 0.5, the tenth counted update reaches 5.0 and
    // closes; a duration of zero closes on the first.
    if (m_timeShown >= m_duration) Close(false);
}

Result CShowImageBoard::Render() {
    CHudBitmap* bitmap = GetSplashBackgroundBitmap();
    if (!bitmap) return kOk;
    // The picture, words included, keeps its shape on a screen of another: as large as fits,
    // centred, the rest of the screen left as cleared. Its saved setting stays as it was.
    const bool kept = bitmap->GetKeepAspectRatio();
    bitmap->SetKeepAspectRatio(true);
    bitmap->Render2d();
    bitmap->SetKeepAspectRatio(kept);
    return kOk;
}

}  // namespace brisko
