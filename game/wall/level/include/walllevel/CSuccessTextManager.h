#pragma once
// Words of praise shown in front of the player after a well scored wall: one centred word, or
// a smaller pair, one per side; shown after a delay and removed when their animation ends.
#include <cstdint>

#include "animation/CAnimationController.h"
#include "animation/CFreeObject.h"
#include "scene/CSceneNode.h"
#include "wall/WallFields.h"
#include "wall/WallRecords.h"

namespace brisko {

class CSuccessTextManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CSuccessTextManager, CBaseClass)
public:
    CSuccessTextManager() { BRISKO_CONSTRUCT_CLASS(); }
    ~CSuccessTextManager() override;

    Result Initialize() override;
    virtual void Update(float dt);

    void ShowText(int32_t type);
    void ShowTextsPerSide(int32_t leftType, int32_t rightType);
    // The level's initialisation forgets the shown texts; its reset detaches the left one.
    void ClearCurrentTexts();
    void DetachCurrentLeft();

    CFreeObject* GetCurrentLeft() const { return m_left; }
    CFreeObject* GetCurrentRight() const { return m_right; }
    float GetDelayTimer() const { return m_delay; }
    bool IsActive() const { return m_active; }

    BRISKO_WALL_LINK(CSceneNode, LevelNode)
    BRISKO_WALL_LINK(CFreeObject, NiceLeft)
    BRISKO_WALL_LINK(CFreeObject, SuperbLeft)
    BRISKO_WALL_LINK(CFreeObject, IncredibleLeft)
    BRISKO_WALL_LINK(CFreeObject, NiceRight)
    BRISKO_WALL_LINK(CFreeObject, SuperbRight)
    BRISKO_WALL_LINK(CFreeObject, IncredibleRight)
    BRISKO_WALL_VALUE(float, VersusScaling, 0.5f)
    BRISKO_WALL_VALUE(float, XOffsetFromCenter, 1.5f)
    BRISKO_WALL_VALUE(float, YOffsetFromCenter, 1.0f)
    BRISKO_WALL_VALUE(float, ZOffsetFromCenter, 2.0f)
    BRISKO_WALL_VALUE(float, ShowDelay, 0.5f)

private:
    CFreeObject* LeftOf(int32_t type) const;
    CFreeObject* RightOf(int32_t type) const;
    void Place(CFreeObject* text, CAnimationControllerBase*& controller, float x, float scale);
    // Updates a shown text; false once its animation has ended and it was taken away.
    bool Play(CFreeObject*& text, CAnimationControllerBase*& controller, float dt);

    CFreeObject* m_left = nullptr;
    CAnimationControllerBase* m_leftController = nullptr;
    CFreeObject* m_right = nullptr;
    CAnimationControllerBase* m_rightController = nullptr;
    float m_delay = 0.0f;
    bool m_active = false;
    bool m_attachPending = false;
};

}  // namespace brisko
