#pragma once
// Owner of the two player avatars and of everything that belongs to the left or the right
// side of a level: sides, depth-map visuals, scores and score texts. Single instance.
#include <string>

#include "wall/CGameAvatar.h"
#include "wall/WallLinks.h"
#include "wall/WallRecords.h"

namespace brisko {

class CAvatarManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CAvatarManager, CBaseClass)
public:
    // Mass-centre distance under which the sides do not change.
    static constexpr float kSideDeadBand = 0.2f;

    static CAvatarManager* GetInstance();
    static CAvatarManager* Get();
    // The class of the players' score records, installed by the library that defines it; without
    // one the manager keeps no scores.
    static void SetScoreClass(std::string className);

    CAvatarManager();
    ~CAvatarManager() override;

    Result Initialize() override;
    Result Uninitialize() override;

    void Update(float elapsed);
    void ResetAvatars();
    void AddScore(int32_t points, CBaseClass* scoreText);
    void AddPoints(float points, CGameAvatar* scoringAvatar, int32_t category, const CVector3& position);
    void AssignSidesByPosition();
    void AssignSidesSingle(bool firstHasPoints, bool secondHasPoints);
    static void UpdateDepthMapVisual(CBaseClass* visual, CGameAvatar* avatar);

    CGameAvatar* GetRightAvatar() const { return m_rightAvatar; }
    CGameAvatar* GetLeftAvatar() const { return m_leftAvatar; }

    BRISKO_WALL_LINK(CAvatarManagerData, AvatarManagerData)
    BRISKO_WALL_LINK(CGameAvatar, PlayerOne)
    BRISKO_WALL_LINK(CBaseClass, VisualAvatarDepthMapLeft)
    BRISKO_WALL_LINK(CBaseClass, VisualAvatarDepthMapRight)
    BRISKO_WALL_LINK(CBaseClass, RightScore)
    BRISKO_WALL_LINK(CBaseClass, LeftScore)
    BRISKO_WALL_LINK(CBaseClass, LeftText)
    BRISKO_WALL_LINK(CBaseClass, RightText)
    BRISKO_WALL_LINK(CSceneNode, AvatarNode)
    BRISKO_WALL_LINK(CBaseClass, Level)

public:
    CGameAvatar* GetPlayerTwo() const { return static_cast<CGameAvatar*>(m_playerTwo.Get()); }
    void SetPlayerTwo(CGameAvatar* avatar);

private:
    CObjectRef m_playerTwo;
    CGameAvatar* m_rightAvatar = nullptr;
    CGameAvatar* m_leftAvatar = nullptr;
};

}  // namespace brisko
