/*
 * Builds the surroundings of a gem test before it runs and takes them down afterwards. SetUp
 * registers the classes, diverts warnings into a shared list and makes the records, avatars and
 * hit effects under the Ids they are looked up by. Objects made through Make are remembered in
 * creation order, and TearDown ends them from that list. Tests then place avatar points and read
 * back scores or the playing effect.
 */
#pragma once
// The level-side records the gems, bumpers, squids and debris link by Id, both players'
// avatars with points placed by hand, and the avatar manager's two scores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ReportingHooks.h"
#include "wall/CAvatarManager.h"
#include "wall/WallClasses.h"
#include "walllevel/CLevel.h"
#include "walllevel/CPlayerScore.h"
#include "wallgems/GemObjectClasses.h"
#include "wallobjects/WallObjectClasses.h"

namespace brisko::test {

// The hook's lambda captures nothing, so the list must be reachable without a fixture object. It
// outlives a test, which is why SetUp empties it.
inline std::vector<std::string>& GemWarnings() {
    static std::vector<std::string> w;
    return w;
}

class GemObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterWallClasses();
        RegisterWallObjectClasses();
        RegisterLevelClasses();
        RegisterGemObjectClasses();
        // Kept before the hook is replaced, so TearDown can put it back.
        m_savedWarn = WarningHook;
        GemWarnings().clear();
        WarningHook = [](const char* text) { GemWarnings().emplace_back(text); };
        // Not made through Make, so TearDown ends it separately, after the objects.
        avatars = CAvatarManager::GetInstance();
        avatars->Initialize();
        data = Make<CLevelData>();
        data->SetId("ID_LEVEL_DATA");
        game = Make<CGameData>();
        game->SetId("ID_GAME_DATA");
        one = Make<CGameAvatar>();
        one->SetId("ID_GAME_AVATAR");
        two = Make<CGameAvatar>();
        two->SetId("ID_GAME_AVATAR_TWO");
        two->SetPlayerIndex(1);
        avatars->SetPlayerOne(one);
        avatars->SetPlayerTwo(two);
        avatars->AssignSidesSingle(true, true);
        // Scoring needs an object with the level's Id; the level itself is not run here.
        levelStandIn = Make<CSceneNode>();
        levelStandIn->SetId("ID_LEVEL");
        effects = Make<CHitEffectManager>();
        effects->SetId("ID_HIT_EFFECT_MANAGER");
        // The position in hitEffects is the number PlayingEffect reports: 0 to 2 are front, left
        // and right, 3 to 5 bumper, 6 to 8 pickup. The links below need at least nine effects.
        for (int32_t i = 0; i < CHitEffectManager::kEffectCount; ++i) {
            auto* effect = Make<CHitEffect>();
            auto* node = Make<CFreeObject>();
            effect->SetFreeObject(node);
            hitEffects.push_back(effect);
        }
        effects->SetHitEffectFront(hitEffects[0]);
        effects->SetHitEffectLeft(hitEffects[1]);
        effects->SetHitEffectRight(hitEffects[2]);
        effects->SetHitEffectBumper(hitEffects[3]);
        effects->SetHitEffectBumper2(hitEffects[4]);
        effects->SetHitEffectBumper3(hitEffects[5]);
        effects->SetHitEffectPickup(hitEffects[6]);
        effects->SetHitEffectPickup2(hitEffects[7]);
        effects->SetHitEffectPickup3(hitEffects[8]);
    }
    void TearDown() override {
        // Newest first, so an object ends before those made ahead of it.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) (*it)->Uninitialize();
        avatars->Uninitialize();
        WarningHook = m_savedWarn;
    }
    template <typename T>
    T* Make() {
        // TearDown will uninitialise the object, so a test that ends one itself must also take it
        // out of objects.
        auto* o = static_cast<T*>(T::CreateInstance());
        o->Initialize();
        objects.push_back(o);
        return o;
    }
    static void Place(CGameAvatar* avatar, std::vector<CVector3> points) {
        std::vector<SAvatarPoint> p;
        for (const CVector3& v : points) p.push_back({v.x, v.y, v.z, 0.0f});
        avatar->SetPlayerPoints(std::move(p));
    }
    int32_t Points(bool left) const {
        auto* s = dynamic_cast<CPlayerScore*>(left ? avatars->GetLeftScore() : avatars->GetRightScore());
        // A side without a score gives -1, not 0, so TotalPoints is -2 when both are absent.
        return s ? s->GetGemsPoints() + s->GetBumpersPoints() + s->GetSquidsPoints() : -1;
    }
    int32_t TotalPoints() const { return Points(true) + Points(false); }
    int32_t PlayingEffect() const {
        // The lowest playing index wins when several effects play; -1 means none does.
        for (size_t i = 0; i < hitEffects.size(); ++i)
            if (hitEffects[i]->IsPlaying()) return static_cast<int32_t>(i);
        return -1;
    }

    CAvatarManager* avatars = nullptr;
    CLevelData* data = nullptr;
    CGameData* game = nullptr;
    CGameAvatar* one = nullptr;
    CGameAvatar* two = nullptr;
    CSceneNode* levelStandIn = nullptr;
    CHitEffectManager* effects = nullptr;
    std::vector<CHitEffect*> hitEffects;
    std::vector<CBaseClass*> objects;
    ReportHook m_savedWarn = nullptr;
};

}  // namespace brisko::test
