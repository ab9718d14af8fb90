/*
 * Presents the result of a level: the side with more points, its stars and captions, applause and
 * a series of explosions. OnOpen resets the timers and hides everything, then PrepareScoreDisplay
 * chooses the side to show and SaveHighScore stores the new bests, in that order. OnUpdate steps
 * the items of the chosen side and the explosions, and closes the board once the items have
 * settled and the idle time is over. Initialize creates one root node per side and one for the
 * effects; Uninitialize ends them.
 */
#include "levelscreens/CScoreBoard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "animation/CFreeObject.h"
#include "sound/CSound.h"
#include "core/CLevelSelector.h"
#include "core/CMatrix.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/CSceneFrame2d.h"
#include "levelscreens/LevelScreenServices.h"
#include "platform/os/Random.h"
#include "wall/CAvatarManager.h"
#include "wall/CHighScoreManager.h"
#include "walllevel/CLevel.h"
#include "walllevel/CPlayerScore.h"

namespace brisko {

namespace {

// A random value in [a, b] from the 15-bit generator, in single precision.
float RandomBetween(float a, float b) {
    // This is about 1/32767, so the largest 15-bit value maps to b and 0 maps to a. Between 0.25
    // and 0.65, a random value of 16384 gives about 0.45.
    constexpr float k = 3.0518509e-05f;
    return (static_cast<float>(os::Rand()) * (b - a)) * k + a;
}

// The board keeps the returned node as a plain pointer, and CScoreBoard::Uninitialize is where it
// is ended.
CSceneNode* MakeRoot(const char* id, const char* name) {
    auto* node = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
    node->Initialize();
    node->SetId(id);
    if (name) node->SetName(name);
    return node;
}

// Moves a child to a new parent, leaving the old one first. A null parent only detaches it, and a
// child already in place is not touched.
void Attach(CSceneNode* parent, CSceneNode* child) {
    if (!child || child->GetParent() == parent) return;
    if (CSceneNode* old = child->GetParent()) old->RemoveChild(child);
    if (parent) parent->AddChild(child);
}

// Gives null for a missing object and for one of another type; callers count both as 0 points and
// 0 steps.
CPlayerScore* ScoreOf(CBaseClass* o) { return dynamic_cast<CPlayerScore*>(o); }

}  // namespace

CScoreBoard::EffectListener CScoreBoard::s_effectListener;

BRISKO_IMPLEMENT_CLASS(CScoreBoard, CBoard, false)

void CScoreBoard::RegisterProperties(CClassInfo* ci) {
    using C = CScoreBoard;
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, LeftPlayerText);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, RightPlayerText);
    BRISKO_WALL_REGISTER_LINK(CHudScoreText, LeftPlayerScoreText);
    BRISKO_WALL_REGISTER_LINK(CHudScoreText, RightPlayerScoreText);
    BRISKO_WALL_REGISTER_LINK(CHudStars, LeftPlayerStars);
    BRISKO_WALL_REGISTER_LINK(CHudStars, RightPlayerStars);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, LeftPlayerHiScore);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, RightPlayerHiScore);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, LeftPlayerCongratulations);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, RightPlayerCongratulations);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, ItsADrawBitmap);
    BRISKO_WALL_REGISTER_VALUE(float, IdleDuration, 2.0f);
    BRISKO_WALL_REGISTER_VALUE(float, ExplosionTotalTime, 2.5f);
    BRISKO_WALL_REGISTER_VALUE(float, ExplosionWaitingTime, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, MinTimeBetweenExplosion, 0.25f)->SetRange(0.15f, 2.0f, 0.1f);
    BRISKO_WALL_REGISTER_VALUE(float, MaxTimeBetweenExplosion, 0.65f)->SetRange(0.15f, 2.0f, 0.1f);
    BRISKO_WALL_REGISTER_VALUE(float, ExplosionDuration, 0.65f)->SetRange(0.15f, 2.0f, 0.1f);
    BRISKO_WALL_REGISTER_VALUE(float, MinimumExplosionSize, 0.35f)->SetRange(0.15f, 2.0f, 0.1f);
    BRISKO_WALL_REGISTER_VALUE(float, MaximumExplosionSize, 1.0f)->SetRange(0.15f, 2.0f, 0.1f);
    ArrayOperations<C, CHitEffect*> ops;
    ops.add = &C::AddHitEffects;
    ops.clear = &C::ClearHitEffects;
    ops.getCount = &C::GetHitEffectsCount;
    ops.getAt = &C::GetHitEffectsAt;
    ops.insert = &C::InsertHitEffects;
    ops.removeAt = &C::RemoveHitEffectsAt;
    ops.reserve = &C::ReserveHitEffects;
    ops.setAt = &C::SetHitEffectsAt;
    RegisterArrayProperty<CHitEffect*>(ci, "HitEffects", ops, "CHitEffect");
    // This link and the applause sound are bound by object id in Initialize, so they are not
    // saved.
    BRISKO_WALL_REGISTER_LINK(CSceneNode, EffectScene)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CSoundAsset, ApplauseSound)->SetSaved(false);
}

CScoreBoard::~CScoreBoard() {
    for (CObjectRef* link : {&m_LeftPlayerText, &m_RightPlayerText, &m_LeftPlayerScoreText, &m_RightPlayerScoreText,
                             &m_LeftPlayerStars, &m_RightPlayerStars, &m_LeftPlayerHiScore, &m_RightPlayerHiScore,
                             &m_LeftPlayerCongratulations, &m_RightPlayerCongratulations, &m_ItsADrawBitmap,
                             &m_EffectScene, &m_ApplauseSound})
        link->Reset();
    m_hitEffects.Clear();
}

CHitEffect* CScoreBoard::GetHitEffectsAt(int32_t index) const {
    return static_cast<CHitEffect*>(levelscreens::ArrayAt(m_hitEffects, index, "CHitEffect"));
}
void CScoreBoard::SetHitEffectsAt(int32_t index, CHitEffect* o) { levelscreens::ArraySetAt(m_hitEffects, index, o); }
void CScoreBoard::InsertHitEffects(int32_t index, CHitEffect* o) { levelscreens::ArrayInsert(m_hitEffects, index, o); }
void CScoreBoard::RemoveHitEffectsAt(int32_t index) { levelscreens::ArrayRemoveAt(m_hitEffects, index); }

Result CScoreBoard::Initialize() {
    if (Failed(CBoard::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    ids.GetEntry("ID_EFFECT_SCENE")->AddReference(this, FindProperty("EffectScene"));
    ids.GetEntry("ID_SOUND_APPLAUSE")->AddReference(this, FindProperty("ApplauseSound"));
    CSceneFrame2d* root = GetBoardRootFrame2d();
    if (root) root->SetId("ID_SCENEGRAPH_SCOREBOARD_ROOT2D_MAIN");
    // OnUpdate and Render reach HUD items only as children of the displayed root. An item that is
    // linked to the board but placed under neither player root is not stepped or drawn by them.
    m_player1Root = MakeRoot("ID_SCENEGRAPH_SCOREBOARD_ROOT2D", "Player1");
    Attach(root, m_player1Root);
    m_player2Root = MakeRoot("ID_SCENEGRAPH_SCOREBOARD_ROOT2D_PLAYER2", "Player2");
    Attach(root, m_player2Root);
    // Unlike the player roots, this one is not attached here: OnOpen hangs it under the effect
    // scene and OnClose takes it out again.
    m_effectRoot = MakeRoot("ID_SCENEGRAPH_SCOREBOARD_ROOT3D", nullptr);
    m_displayedRoot = m_player1Root;
    return kOk;
}

Result CScoreBoard::Uninitialize() {
    // The board's own roots go before the base class is uninitialized, as the player roots can
    // hang under its root frame. Each member is cleared before its node ends, so nothing reached
    // from that call finds the node through the board.
    for (CSceneNode** root : {&m_player1Root, &m_player2Root, &m_effectRoot})
        if (CSceneNode* node = *root) {
            *root = nullptr;
            node->Uninitialize();
        }
    m_displayedRoot = nullptr;
    return Failed(CBoard::Uninitialize()) ? kGenericFailure : kOk;
}

void CScoreBoard::HideHudItems(CSceneNode* sideRoot) {
    if (!sideRoot) return;
    for (int32_t i = 0; i < sideRoot->GetChildCount(); ++i)
        if (CHudItem* item = levelscreens::AsHudItem(sideRoot->GetChildAt(i))) item->Hide(true);
}

void CScoreBoard::OnOpen() {
    if (CSoundAsset* applause = GetApplauseSound())
        if (CSound* sound = applause->GetSound()) sound->SetPlay(true);
    NextEffectIndex = 0;
    // Starting from the longest gap puts the first explosion just after 0.65 seconds with the
    // default value.
    NextExplosionTimer = GetMaxTimeBetweenExplosion();
    ExplosionsActive = true;
    IdleTime = StarsDuration = ExplosionTime = 0.0f;
    // Effects left visible by an earlier showing would stand still on the screen; each object
    // stays hidden until its effect is started.
    for (int32_t i = 0; i < GetHitEffectsCount(); ++i)
        if (CHitEffect* effect = GetHitEffectsAt(i))
            if (CFreeObject* object = effect->GetFreeObject()) object->SetHidden(true);
    if (m_effectRoot) {
        if (CSceneNode* scene = GetEffectScene()) Attach(scene, m_effectRoot);
        else if (CSceneNode* old = m_effectRoot->GetParent()) old->RemoveChild(m_effectRoot);
    }
    HideHudItems(m_player1Root);
    HideHudItems(m_player2Root);
    for (CHudBitmap* item : {GetItsADrawBitmap(), GetLeftPlayerCongratulations(), GetRightPlayerCongratulations()})
        if (item) item->Hide(true);
    // The display must be prepared before the score is saved. It compares the points with the
    // stored bests, and after saving a new record would only equal its own entry and not count as
    // higher.
    PrepareScoreDisplay();
    SaveHighScore();
}

// Takes the effects out of the scene but keeps their root for the next opening.
void CScoreBoard::OnClose() {
    if (m_effectRoot)
        if (CSceneNode* parent = m_effectRoot->GetParent()) parent->RemoveChild(m_effectRoot);
}

// An empty key means that there is nothing to read or store, and both callers skip the high-score
// table then.
std::string CScoreBoard::HighScoreKey() const {
    // Without a running level or a selected entry there is no high-score entry.
    if (!levelscreens::LevelOfScene(GetBoardScene())) return {};
    CLevelSelector* selector = GetLevelSelector();
    CLevelSelectorEntry* entry = selector ? selector->GetSelectedLevelEntry() : nullptr;
    return entry ? entry->GetId() : std::string();
}

void CScoreBoard::PrepareScoreDisplay() {
    CAvatarManager* avatars = CAvatarManager::Get();
    CPlayerScore* leftScore = avatars ? ScoreOf(avatars->GetLeftScore()) : nullptr;
    CPlayerScore* rightScore = avatars ? ScoreOf(avatars->GetRightScore()) : nullptr;
    const int32_t l = leftScore ? leftScore->GetScorePoints() : 0;
    const int32_t r = rightScore ? rightScore->GetScorePoints() : 0;
    // A draw keeps player 1's root, which matches the else branch below that fills in the left
    // side.
    m_displayedRoot = l < r ? m_player2Root : m_player1Root;
    // Without a stored entry both bests stay 0, so any score above 0 counts as a new record.
    uint32_t best1 = 0, best2 = 0;
    if (const std::string key = HighScoreKey(); !key.empty())
        if (SHighScoreEntry* entry = CHighScoreManager::GetInstance()->GetEntry(key)) {
            best1 = static_cast<uint32_t>(entry->LeftBestScore);
            best2 = static_cast<uint32_t>(entry->RightBestScore);
        }
    StarsDuration = 0.0f;
    std::vector<CHudItem*> shown;
    // Five is the most that can be collected: score text, stars, high-score mark, congratulations
    // and caption.
    shown.reserve(5);
    // Called for one side only. It fills in that side's items and collects those whose appearance
    // is restarted at the end; a missing link is simply left out.
    auto side = [&](int32_t points, CPlayerScore* score, CHudScoreText* text, CHudStars* stars, CHudBitmap* hiScore,
                    CHudBitmap* congratulations) {
        if (text) {
            text->StartCountUp(0, points, 2.5f);
            shown.push_back(text);
        }
        if (stars) {
            const int32_t step = score ? score->GetScoreStep() : 0;
            stars->SetLightedStarCount(step);
            // OnUpdate adds this to the idle time so that the board outlasts the stars. Three
            // steps at a timing of 0.5 give 1.5, and with the default idle time of 2.0 the board
            // waits 3.5.
            StarsDuration = static_cast<float>(step) * stars->GetStarApparitionTiming();
            shown.push_back(stars);
        }
        if (hiScore) {
            const uint32_t p = static_cast<uint32_t>(points);
            // The score has to beat the bests of both sides. With bests of 900 and 1200, neither
            // 1000 nor 1200 shows the mark, but 1201 does.
            if (p > best1 && p > best2) {
                hiScore->Show(false);
                shown.push_back(hiScore);
            } else {
                hiScore->Hide(true);
            }
            hiScore->Update(0.0f);
        }
        if (congratulations) shown.push_back(congratulations);
    };
    if (r > l) {
        side(r, rightScore, GetRightPlayerScoreText(), GetRightPlayerStars(), GetRightPlayerHiScore(),
             GetRightPlayerCongratulations());
        if (CHudBitmap* caption = GetRightPlayerText()) shown.push_back(caption);
    } else {
        side(l, leftScore, GetLeftPlayerScoreText(), GetLeftPlayerStars(), GetLeftPlayerHiScore(),
             GetLeftPlayerCongratulations());
        // Equal points count as a draw only when a right player caption is linked. Without one,
        // even 0 against 0 shows the left caption.
        CHudBitmap* caption = l == r && GetRightPlayerText() ? GetItsADrawBitmap() : GetLeftPlayerText();
        if (caption) shown.push_back(caption);
    }
    // Runs after OnOpen has hidden the children of both roots, so an item that was not collected,
    // such as an unbeaten high-score mark, stays hidden.
    for (CHudItem* item : shown) levelscreens::RestartAppearance(item);
}

void CScoreBoard::OnUpdate(float dt) {
    bool settled = true;
    if (m_displayedRoot)
        for (int32_t i = 0; i < m_displayedRoot->GetChildCount(); ++i) {
            CHudItem* item = levelscreens::AsHudItem(m_displayedRoot->GetChildAt(i));
            if (!item) continue;
            const int32_t state = item->VisibilityState;
            // The state is read before the item is updated, so a transition that ends in this
            // update counts as settled from the next one.
            settled = settled && (state == HUD_STATE_Hidden || state == HUD_STATE_Visible);
            item->Update(dt);
        }
    ExplosionTime += dt;
    ExplosionsActive = GetExplosionTotalTime() > ExplosionTime;
    UpdateExplosions(dt);
    if (GetTransitionState() == BOARD_TRANSITION_STATE_EntryTransitionDone && settled) {
        // Time is added only while the entry transition is done and no item is changing. An item
        // that starts to move again pauses the count without clearing it.
        IdleTime += dt;
        if (IdleTime > StarsDuration + GetIdleDuration()) Close(false);
    }
}

void CScoreBoard::UpdateExplosions(float dt) {
    NextExplosionTimer -= dt;
    const int32_t count = GetHitEffectsCount();
    if (ExplosionsActive && NextExplosionTimer < 0.0f && count > 0) {
        // The next gap is drawn before the effect is looked up, so an empty slot also uses up its
        // turn.
        NextExplosionTimer = RandomBetween(GetMinTimeBetweenExplosion(), GetMaxTimeBetweenExplosion());
        if (CHitEffect* effect = GetHitEffectsAt(NextEffectIndex)) {
            const float angle = RandomBetween(0.0f, 6.2831855f);
            CFreeObject* object = effect->GetFreeObject();
            if (object) {
                const float size = RandomBetween(GetMinimumExplosionSize(), GetMaximumExplosionSize());
                CMatrix m;
                m.SetIdentity();
                // The scale goes on the diagonal and the position in the last row. The position
                // lies on a circle of radius 1 around (0, 1.75, 0): an angle of 0 gives (0, 2.75,
                // 0).
                m.m[0][0] = m.m[1][1] = m.m[2][2] = size;
                object->InvalidateTransform();
                object->SetLocalMatrix(m);
                m.m[3][0] = std::sin(angle);
                m.m[3][1] = std::cos(angle) + 1.75f;
                m.m[3][2] = 0.0f;
                object->InvalidateTransform();
                object->SetLocalMatrix(m);
            }
            effect->SetEffectDuration(GetExplosionDuration());
            // Shows the free object and restarts the effect from 0.
            effect->Start();
        }
        // Effects take turns in list order, so three of them run 0, 1, 2, 0.
        NextEffectIndex = (NextEffectIndex + 1) % count;
    }
    // Every effect is stepped even after ExplosionsActive has turned false, so those already
    // started can still finish.
    for (int32_t i = 0; i < count; ++i)
        if (CHitEffect* effect = GetHitEffectsAt(i)) effect->Update(dt);
}

void CScoreBoard::SaveHighScore() {
    const std::string key = HighScoreKey();
    if (key.empty()) return;
    // A key that is not empty implies that HighScoreKey found a level in the same scene, which is
    // why the level is used below without a null test.
    CLevel* level = levelscreens::LevelOfScene(GetBoardScene());
    CAvatarManager* avatars = CAvatarManager::Get();
    CPlayerScore* left = avatars ? ScoreOf(avatars->GetLeftScore()) : nullptr;
    CPlayerScore* right = avatars ? ScoreOf(avatars->GetRightScore()) : nullptr;
    const uint32_t l = left ? static_cast<uint32_t>(left->GetScorePoints()) : 0u;
    const uint8_t lStep = left ? static_cast<uint8_t>(left->GetScoreStep()) : 0;
    const uint32_t r = right ? static_cast<uint32_t>(right->GetScorePoints()) : 0u;
    const uint8_t rStep = right ? static_cast<uint8_t>(right->GetScoreStep()) : 0;
    CHighScoreManager* scores = CHighScoreManager::GetInstance();
    SHighScoreEntry* entry = scores->GetEntry(key);
    if (!entry) return;
    // Points and steps are raised separately for each side, so a stored pair may come from two
    // different games. A lower result leaves the old best in place, while IsVersus always takes
    // the type of the current level.
    entry->LeftBestScore = static_cast<int32_t>(std::max(static_cast<uint32_t>(entry->LeftBestScore), l));
    entry->LeftBestStep = std::max(entry->LeftBestStep, lStep);
    entry->RightBestScore = static_cast<int32_t>(std::max(static_cast<uint32_t>(entry->RightBestScore), r));
    entry->RightBestStep = std::max(entry->RightBestStep, rStep);
    entry->IsVersus = level->GetLevelGameType() == LEVEL_GAME_TYPE_Versus ? 1 : 0;
    scores->Save();
}

// Only the chosen side is drawn; the children of the other player root are skipped.
Result CScoreBoard::Render() {
    if (m_displayedRoot)
        for (int32_t i = 0; i < m_displayedRoot->GetChildCount(); ++i)
            if (CSceneNode* child = m_displayedRoot->GetChildAt(i)) child->Render2d();
    return kOk;
}

}  // namespace brisko
