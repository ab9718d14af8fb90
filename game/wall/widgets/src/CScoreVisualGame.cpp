/*
 * Shows one player's score during a game, with one badge for being in the lead and another for
 * beating the best score. Start picks the side and reads the score to beat, Update compares both
 * players' points and shows the badges, and Render draws them until Stop hides the node. Two of
 * these, one for each side, work together through the flag on CPlayerScore that says the record
 * badge has been shown.
 */
#include "widgets/CScoreVisualGame.h"

#include <algorithm>
#include <string>

#include "core/CLevelSelector.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudBitmap.h"
#include "hud/CHudText.h"
#include "wall/CAvatarManager.h"
#include "wall/CHighScoreManager.h"

namespace brisko {

namespace {
const CSerializerEnum& AvatarSideSerializer() {
    static const CSerializerEnum s(AvatarSideConverter());
    return s;
}
// Update and Render share this test, so the blink clock runs in exactly the states in which the
// badge may blink.
bool IsStayingOrShown(const CHudItem* item) {
    return item->VisibilityState == HUD_STATE_VisibleUntilAutoHide || item->VisibilityState == HUD_STATE_Visible;
}
}  // namespace

BRISKO_IMPLEMENT_CLASS(CScoreVisualGame, CSceneNode, false)

void CScoreVisualGame::RegisterProperties(CClassInfo* ci) {
    using C = CScoreVisualGame;
    RegisterEnumProperty<EAvatarSide, C>(ci, "AvatarSide", "EAvatarSide", AvatarSideConverter(),
                                         AvatarSideSerializer(), &C::GetAvatarSide, nullptr, &C::SetAvatarSide,
                                         AVATAR_SIDE_Left);
    RegisterPointerProperty<CHudText, C>(ci, "ScoreText", "CHudText", &C::m_scoreText, &C::GetScoreText, nullptr,
                                         &C::SetScoreText);
    RegisterPointerProperty<CHudBitmap, C>(ci, "LeaderHud", "CHudBitmap", &C::m_leaderHud, &C::GetLeaderHud, nullptr,
                                           &C::SetLeaderHud);
    RegisterPointerProperty<CHudBitmap, C>(ci, "HiScore", "CHudBitmap", &C::m_hiScore, &C::GetHiScore, nullptr,
                                           &C::SetHiScore);
    RegisterPointerProperty<CBaseClass, C>(ci, "Level", "CLevel", &C::m_level, &C::GetLevel, nullptr, &C::SetLevel)
        ->SetSaved(false);
    RegisterPointerProperty<CLevelSelector, C>(ci, "LevelSelector", "CLevelSelector", &C::m_levelSelector,
                                               &C::GetLevelSelector, nullptr, &C::SetLevelSelector)
        ->SetSaved(false);
}

CScoreVisualGame::CScoreVisualGame() { BRISKO_CONSTRUCT_CLASS(); }

CScoreVisualGame::~CScoreVisualGame() {
    for (CObjectRef* r : {&m_scoreText, &m_leaderHud, &m_hiScore, &m_level, &m_levelSelector}) r->Reset();
}

CHudText* CScoreVisualGame::GetScoreText() const { return static_cast<CHudText*>(m_scoreText.Get()); }
void CScoreVisualGame::SetScoreText(CHudText* t) { m_scoreText.Set(t); }
CHudBitmap* CScoreVisualGame::GetLeaderHud() const { return static_cast<CHudBitmap*>(m_leaderHud.Get()); }
void CScoreVisualGame::SetLeaderHud(CHudBitmap* b) { m_leaderHud.Set(b); }
CHudBitmap* CScoreVisualGame::GetHiScore() const { return static_cast<CHudBitmap*>(m_hiScore.Get()); }
void CScoreVisualGame::SetHiScore(CHudBitmap* b) { m_hiScore.Set(b); }
CLevelSelector* CScoreVisualGame::GetLevelSelector() const {
    return static_cast<CLevelSelector*>(m_levelSelector.Get());
}
void CScoreVisualGame::SetLevelSelector(CLevelSelector* s) { m_levelSelector.Set(s); }

Result CScoreVisualGame::Initialize() {
    if (Failed(CSceneNode::Initialize())) return kGenericFailure;
    SetHidden(true);
    CObjectIdTable& ids = CObjectIdTable::Global();
    ids.GetEntry("ID_LEVEL")->AddReference(this, FindProperty("Level"));
    ids.GetEntry("ID_LEVEL_SELECTOR")->AddReference(this, FindProperty("LevelSelector"));
    return kOk;
}

void CScoreVisualGame::Start(EAvatarSide side) {
    SetHidden(false);
    m_leaderShown = false;
    m_active = true;
    // Stays 0 without a selected level or a stored entry; any score above 0 that also leads then
    // counts as a record.
    m_highScoreThreshold = 0;
    m_blinkTime = 0.0f;
    m_side = side;
    for (CHudBitmap* badge : {GetHiScore(), GetLeaderHud()}) {
        if (!badge) continue;
        badge->Hide(true);
        badge->Update(0.0f);
    }
    CLevelSelector* selector = GetLevelSelector();
    CLevelSelectorEntry* entry = selector ? selector->GetSelectedLevelEntry() : nullptr;
    if (entry) {
        // The record is the better of both sides: with 1200 on the left and 900 on the right,
        // either player needs more than 1200.
        if (SHighScoreEntry* best = CHighScoreManager::GetInstance()->GetEntry(entry->GetId()))
            m_highScoreThreshold = std::max(best->LeftBestScore, best->RightBestScore);
    }
}

void CScoreVisualGame::Stop() {
    SetHidden(true);
    m_active = false;
}

bool CScoreVisualGame::HasAvatar() const {
    CAvatarManager* avatars = CAvatarManager::Get();
    if (!avatars) return false;
    return (m_side == AVATAR_SIDE_Right ? avatars->GetRightAvatar() : avatars->GetLeftAvatar()) != nullptr;
}

// Use own and other only when this returns true, since on failure they may be untouched or null.
// HasAvatar comes first because it also proves that the manager exists. Both scores are required,
// even with one avatar, as the badges compare them.
bool CScoreVisualGame::FindSide(CPlayerScore*& own, CPlayerScore*& other) const {
    if (!HasAvatar()) return false;
    CAvatarManager* avatars = CAvatarManager::Get();
    auto* left = dynamic_cast<CPlayerScore*>(avatars->GetLeftScore());
    auto* right = dynamic_cast<CPlayerScore*>(avatars->GetRightScore());
    own = m_side == AVATAR_SIDE_Right ? right : left;
    other = m_side == AVATAR_SIDE_Right ? left : right;
    return own && other;
}

void CScoreVisualGame::Update(float dt) {
    if (!m_active) return;
    CPlayerScore* own = nullptr;
    CPlayerScore* other = nullptr;
    if (!FindSide(own, other)) return;
    m_currentPoints = own->GetScorePoints();
    const int32_t otherPoints = other->GetScorePoints();
    if (CHudText* text = GetScoreText()) {
        text->SetText(std::to_string(m_currentPoints));
        text->Update(dt);
    }
    if (CHudBitmap* leader = GetLeaderHud()) {
        // A tie is no lead. Show is called once on taking the lead, and losing it resets the flag,
        // so taking it again calls Show again.
        if (m_currentPoints > otherPoints) {
            if (!m_leaderShown) leader->Show(false);
            m_leaderShown = true;
        } else {
            m_leaderShown = false;
        }
        leader->Update(dt);
    }
    if (CHudBitmap* badge = GetHiScore()) {
        // The badge is for the first player to pass the record while leading. With a record of
        // 500, a score of 510 against 505 earns it, but 510 against 520 does not. Testing both
        // flags keeps it to one showing for the two players together.
        if (!own->GetHasShownHiScore() && !other->GetHasShownHiScore() && m_currentPoints > m_highScoreThreshold &&
            m_currentPoints > otherPoints) {
            own->SetHasShownHiScore(true);
            // A badge that is already appearing or shown is left alone, so its showing does not
            // restart.
            if (badge->VisibilityState == HUD_STATE_Hidden || badge->VisibilityState == HUD_STATE_Disappearing)
                badge->Show(false);
        }
        if (IsStayingOrShown(badge)) m_blinkTime += dt;
        badge->Update(dt);
    }
}

Result CScoreVisualGame::Render() {
    if (!HasAvatar()) return kOk;
    if (CHudBitmap* leader = GetLeaderHud()) leader->Render2d();
    if (CHudText* text = GetScoreText()) text->Render2d();
    if (CHudBitmap* badge = GetHiScore()) {
        // Drawn and skipped phases take turns, each a third of a time unit long: a blink time of
        // 0.2 gives 0 and is drawn, 0.5 gives 1 and is skipped, 0.8 gives 2 and is drawn. While
        // the badge appears or disappears it is drawn without blinking.
        const bool off = IsStayingOrShown(badge) && (static_cast<int32_t>(m_blinkTime * 3.0f) % 2) != 0;
        if (!off) badge->Render2d();
    }
    return kOk;
}

}  // namespace brisko
