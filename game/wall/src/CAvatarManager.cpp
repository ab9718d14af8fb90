/*
 * Keeps the single avatar manager and decides which player counts as left and which as right.
 * Initialize registers links by object id and creates two score objects of the class named through
 * SetScoreClass, so that name must be set first. Each Update settles the sides, then refreshes the
 * avatars from the webcam mask, the depth-map visual of each side and the score texts. The sides
 * stay in m_leftAvatar and m_rightAvatar, and AddPoints reads them to pick the score and text to
 * credit.
 */
#include "wall/CAvatarManager.h"

#include <string>
#include <utility>

#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"

namespace brisko {

namespace {
// Set by CreateInstance and cleared by the destructor, so it is null before the first creation and
// again after the manager is destroyed.
CAvatarManager* g_avatarManager = nullptr;

struct IdLink {
    const char* property;
    const char* id;
};
// Each property name must match one registered in RegisterProperties, because Initialize looks it
// up by that name. The two scores have no row here, since Initialize creates them itself.
constexpr IdLink kAvatarLinks[] = {
    {"AvatarManagerData", "ID_AVATAR_MANAGER_DATA"},
    {"PlayerOne", "ID_GAME_AVATAR"},
    {"PlayerTwo", "ID_GAME_AVATAR_TWO"},
    {"VisualAvatarDepthMapLeft", "ID_VISUAL_AVATAR_DEPTH_MAP"},
    {"VisualAvatarDepthMapRight", "ID_VISUAL_AVATAR_TWO_DEPTH_MAP"},
    {"LeftText", "ID_LEFT_TEXT_SCORE"},
    {"RightText", "ID_RIGHT_TEXT_SCORE"},
    {"AvatarNode", "ID_AVATAR_SCENE"},
    {"Level", "ID_LEVEL"},
};

// A local static is built on first use, so SetScoreClass works even when it is called during
// static initialisation.
std::string& ScoreClass() {
    static std::string name;
    return name;
}

// The score is created by class name, so this code needs no definition of its class. On failure it
// warns and returns null, and AddScore and AddPoints then do nothing for that side.
CBaseClass* NewScore() {
    CBaseClass* score = CObjectRegistry::Get()->CreateObject(ScoreClass());
    if (!score) {
        Warn("CPlayerScore is missing: the avatar manager keeps no scores");
        return nullptr;
    }
    score->Initialize();
    return score;
}
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CAvatarManager, CBaseClass, true, &CAvatarManager::CreateInstance)
CBaseClass* CAvatarManager::CreateInstance() {
    // This function is also the factory given to the class registration, so creating the class by
    // name returns the existing manager and not a second one.
    if (g_avatarManager) return g_avatarManager;
    g_avatarManager = new CAvatarManager();
    CObjectRegistry::Get()->AddLiveObject(g_avatarManager);
    return g_avatarManager;
}

CAvatarManager* CAvatarManager::GetInstance() { return static_cast<CAvatarManager*>(CreateInstance()); }
// Unlike GetInstance, this does not create the manager, so callers must expect null.
CAvatarManager* CAvatarManager::Get() { return g_avatarManager; }
void CAvatarManager::SetScoreClass(std::string className) { ScoreClass() = std::move(className); }

void CAvatarManager::RegisterProperties(CClassInfo* ci) {
    using C = CAvatarManager;
    BRISKO_WALL_REGISTER_LINK(CAvatarManagerData, AvatarManagerData);
    BRISKO_WALL_REGISTER_LINK(CGameAvatar, PlayerOne);
    // Registered with SetPlayerTwo as its setter, so a change made through the property also
    // resets the sides.
    RegisterPointerProperty<CGameAvatar, C>(ci, "PlayerTwo", "CGameAvatar", &C::m_playerTwo, &C::GetPlayerTwo, nullptr,
                                            &C::SetPlayerTwo);
    // Row i here belongs to row i of the access table below. Reordering or adding a row must be
    // done in both, and the loop's count of 6 changed with them; otherwise a name is bound to
    // another member.
    const std::pair<const char*, const char*> others[] = {
        {"VisualAvatarDepthMapLeft", "CVisualAvatarDepthMap"},
        {"VisualAvatarDepthMapRight", "CVisualAvatarDepthMap"},
        {"RightScore", "CPlayerScore"},
        {"LeftScore", "CPlayerScore"},
        {"LeftText", "CScoreVisualText"},
        {"RightText", "CScoreVisualText"},
    };
    using Getter = CBaseClass* (C::*)() const;
    using Setter = void (C::*)(CBaseClass*);
    struct Access {
        CObjectRef C::*ref;
        Getter get;
        Setter set;
    };
    const Access access[] = {
        {&C::m_VisualAvatarDepthMapLeft, &C::GetVisualAvatarDepthMapLeft, &C::SetVisualAvatarDepthMapLeft},
        {&C::m_VisualAvatarDepthMapRight, &C::GetVisualAvatarDepthMapRight, &C::SetVisualAvatarDepthMapRight},
        {&C::m_RightScore, &C::GetRightScore, &C::SetRightScore},
        {&C::m_LeftScore, &C::GetLeftScore, &C::SetLeftScore},
        {&C::m_LeftText, &C::GetLeftText, &C::SetLeftText},
        {&C::m_RightText, &C::GetRightText, &C::SetRightText},
    };
    for (size_t i = 0; i < 6; ++i)
        RegisterPointerProperty<CBaseClass, C>(ci, others[i].first, others[i].second, access[i].ref, access[i].get,
                                               nullptr, access[i].set);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, AvatarNode);
    RegisterPointerProperty<CBaseClass, C>(ci, "Level", "CLevel", &C::m_Level, &C::GetLevel, nullptr, &C::SetLevel);
}

CAvatarManager::CAvatarManager() { BRISKO_CONSTRUCT_CLASS(); }

CAvatarManager::~CAvatarManager() {
    // Drops the links first. The global pointer is cleared only if it refers to this object, so
    // destroying another instance would leave the registered one in place.
    for (CObjectRef* ref : {&m_AvatarManagerData, &m_PlayerOne, &m_playerTwo, &m_VisualAvatarDepthMapLeft,
                            &m_VisualAvatarDepthMapRight, &m_RightScore, &m_LeftScore, &m_LeftText, &m_RightText,
                            &m_AvatarNode, &m_Level})
        ref->Reset();
    if (g_avatarManager == this) g_avatarManager = nullptr;
}

Result CAvatarManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    // Records an id and a property for each link, so the linked objects are not needed as pointers
    // here.
    for (const IdLink& link : kAvatarLinks) ids.GetEntry(link.id)->AddReference(this, FindProperty(link.property));
    m_RightScore.Set(NewScore());
    m_LeftScore.Set(NewScore());
    return kOk;
}

Result CAvatarManager::Uninitialize() {
    // The side pointers are not among the references the destructor resets, so they are cleared
    // here by hand.
    m_rightAvatar = nullptr;
    m_leftAvatar = nullptr;
    for (CObjectRef* ref : {&m_RightScore, &m_LeftScore})
        if (CBaseClass* score = ref->Get()) {
            // The pointer is fetched before the reset, so the score can still be uninitialized
            // after the manager has let go of it.
            ref->Reset();
            score->Uninitialize();
        }
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// Gives the starting sides: player two right, player one left. PlayerOne has to be set already;
// without it, or with a null avatar, both sides become null.
void CAvatarManager::SetPlayerTwo(CGameAvatar* avatar) {
    m_playerTwo.Set(avatar);
    if (GetPlayerOne() && avatar) {
        m_rightAvatar = avatar;
        m_leftAvatar = GetPlayerOne();
    } else {
        m_rightAvatar = m_leftAvatar = nullptr;
    }
}

// Swaps sides only once the players have passed each other by more than kSideDeadBand, so two
// players standing close do not flicker between sides. With a band of 0.1, player one on the right
// at x = 0.0 stays there while two is at 0.05, and moves left when two is at 0.2. Both players
// must exist, and the sides must already be assigned, since this only exchanges them.
void CAvatarManager::AssignSidesByPosition() {
    CGameAvatar* one = GetPlayerOne();
    CGameAvatar* two = GetPlayerTwo();
    const float a = one->GetMassCenter().x;
    const float b = two->GetMassCenter().x;
    if (m_rightAvatar == one && a < b - kSideDeadBand) {
        m_rightAvatar = two;
        m_leftAvatar = one;
    } else if (m_leftAvatar == one && a > b + kSideDeadBand) {
        m_rightAvatar = one;
        m_leftAvatar = two;
    }
}

// Used when at most one player has points. That player's side follows from the sign of its x, and
// the other gets the opposite side. Within kSideDeadBand of the centre, or when neither has
// points, the sides stay as they were.
void CAvatarManager::AssignSidesSingle(bool firstHasPoints, bool secondHasPoints) {
    CGameAvatar* one = GetPlayerOne();
    CGameAvatar* two = GetPlayerTwo();
    CGameAvatar* mover = firstHasPoints ? one : secondHasPoints ? two : nullptr;
    if (!mover) return;
    CGameAvatar* other = mover == one ? two : one;
    const float x = mover->GetMassCenter().x;
    if (x < -kSideDeadBand) {
        m_leftAvatar = mover;
        m_rightAvatar = other;
    } else if (x > kSideDeadBand) {
        m_rightAvatar = mover;
        m_leftAvatar = other;
    }
}

void CAvatarManager::UpdateDepthMapVisual(CBaseClass* visual, CGameAvatar* avatar) {
    if (!avatar || !visual) return;
    auto* node = dynamic_cast<CSceneNode*>(visual);
    // An avatar without points hides its visual and skips the refresh, so an old picture is not
    // shown. With no avatar at all the visual's state is left as it is.
    if (avatar->GetPlayerPointCount() < 1) {
        if (node) node->SetHidden(true);
        return;
    }
    if (node) node->SetHidden(false);
    if (auto* picture = dynamic_cast<IWallDepthMapVisual*>(visual)) picture->RefreshFromAvatar(avatar);
}

void CAvatarManager::Update(float elapsed) {
    CGameAvatar* one = GetPlayerOne();
    CGameAvatar* two = GetPlayerTwo();
    // With one player, that avatar stands for both sides. With none, two is null as well and both
    // sides become null.
    if (!one) {
        m_leftAvatar = m_rightAvatar = two;
    } else if (!two) {
        m_leftAvatar = m_rightAvatar = one;
    } else if (one->GetPlayerPointCount() > 0 && two->GetPlayerPointCount() > 0) {
        AssignSidesByPosition();
    } else {
        AssignSidesSingle(one->GetPlayerPointCount() > 0, two->GetPlayerPointCount() > 0);
    }
    // The sides above rest on what the avatars held before this mask update. The visuals come
    // after it, so they show the new mask. Without a tracker both are skipped, but the texts still
    // advance.
    if (WebcamTracker().Exists()) {
        if (one) one->UpdateFromWebcamMask();
        if (two) two->UpdateFromWebcamMask();
        UpdateDepthMapVisual(GetVisualAvatarDepthMapLeft(), m_leftAvatar);
        UpdateDepthMapVisual(GetVisualAvatarDepthMapRight(), m_rightAvatar);
    }
    for (CBaseClass* text : {GetLeftText(), GetRightText()})
        if (auto* t = dynamic_cast<IWallScoreText*>(text)) t->UpdateText(elapsed);
}

void CAvatarManager::ResetAvatars() {
    if (CGameAvatar* one = GetPlayerOne()) one->ResetState();
    if (CGameAvatar* two = GetPlayerTwo()) two->ResetState();
}

void CAvatarManager::AddScore(int32_t points, CBaseClass* scoreText) {
    // Any text other than the left one credits the right score.
    CBaseClass* score = scoreText == GetLeftText() ? GetLeftScore() : GetRightScore();
    // Without the scores Initialize creates there is nothing to add to.
    if (auto* s = dynamic_cast<IWallPlayerScore*>(score)) s->AddScorePoints(points);
}

void CAvatarManager::AddPoints(float points, CGameAvatar* scoringAvatar, int32_t category,
                               const CVector3& position) {
    // Written as a negated comparison so that NaN is rejected too; converting it to an integer
    // below would be undefined.
    if (!(points > 0.0f)) return;
    // The fraction is dropped, so 2.9 points count as 2, and the score and the shown text use the
    // same whole number.
    const auto n = static_cast<int32_t>(points);
    CBaseClass* score = nullptr;
    CBaseClass* text = nullptr;
    auto* level = dynamic_cast<IWallLevel*>(GetLevel());
    // In a coop game both players' points go to the left score. The left side also wins when a
    // single player holds both sides.
    if (scoringAvatar == m_leftAvatar || (level && level->GetLevelGameType() == kLevelGameCoop)) {
        score = GetLeftScore();
        text = GetLeftText();
    } else {
        score = GetRightScore();
        text = GetRightText();
    }
    // Without the scores Initialize creates nothing is credited or shown.
    auto* s = dynamic_cast<IWallPlayerScore*>(score);
    if (!s) return;
    s->AddCategoryPoints(n, category);
    if (auto* t = dynamic_cast<IWallScoreText*>(text)) t->ShowPoints(position, n);
}

}  // namespace brisko
