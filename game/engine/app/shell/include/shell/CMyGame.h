#pragma once
// Sample game: a hero mesh that walks with the Up arrow and turns with Left/Right while walking.
#include "shell/CGame.h"

namespace brisko {

class IAnimationClip;

class CMyGame : public CGame {
    BRISKO_REFLECTED_CLASS(CMyGame, CGame)
public:
    static constexpr const char* kHeroMesh = "Samples\\Models\\Hero\\Hero.3DO";
    static constexpr const char* kHeroWalk = "Samples\\Models\\Hero\\HeroWalk.ANM";
    static constexpr float kHeroScale = 0.85f;
    static constexpr float kTurnSpeed = 1.5f;   // radians per second

    CMyGame() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    Result Uninitialize() override;
    void GameModeUpdate(float elapsed) override;

    CBaseClass* GetHero() const { return m_hero.Get(); }
    void SetHero(CBaseClass* h) { m_hero.Set(h); }
    CBaseClass* GetSceneGraph() const { return m_sceneGraph.Get(); }
    void SetSceneGraph(CBaseClass* g) { m_sceneGraph.Set(g); }
    IAnimationClip* GetClip(int i) const { return m_clips[i]; }

private:
    void DeleteClips();

    CObjectRef m_hero;
    CObjectRef m_sceneGraph;
    IAnimationClip* m_clips[2] = {nullptr, nullptr};
};

}  // namespace brisko
