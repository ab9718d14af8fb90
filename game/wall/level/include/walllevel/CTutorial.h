#pragma once
// A tutorial level's timeline: steps with a picture and the level time after which each is
// shown; the manager hands each due step's picture to the tutorial board and pauses the level.
#include <cstdint>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "render/CTextureAsset.h"
#include "wall/WallFields.h"

namespace brisko {

// What the tutorial manager needs of the tutorial board and of the level board; the boards
// implement these.
class ITutorialBoard {
public:
    virtual ~ITutorialBoard() = default;
    virtual void SetCurrentTutorialTexture(CTextureAsset* texture) = 0;
};
class ITutorialLevelBoard {
public:
    virtual ~ITutorialLevelBoard() = default;
    virtual void PauseLevel(bool tutorial) = 0;
};

class CTutorialData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTutorialData, CBaseClass)
public:
    CTutorialData() { BRISKO_CONSTRUCT_CLASS(); }
    ~CTutorialData() override;

    BRISKO_WALL_VALUE(float, StartTime, 0.0f)
    BRISKO_WALL_LINK(CTextureAsset, Texture)
};

class CTutorialManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTutorialManager, CBaseClass)
public:
    CTutorialManager() { BRISKO_CONSTRUCT_CLASS(); }
    ~CTutorialManager() override;

    Result Initialize() override;
    // Shows at most one due step per call, in array order.
    void AdvanceSteps(float levelTime);
    int32_t GetNextStep() const { return m_nextStep; }

    int32_t GetTutorialDataCount() const { return static_cast<int32_t>(m_steps.Count()); }
    CTutorialData* GetTutorialDataAt(int32_t index) const;
    void SetTutorialDataAt(int32_t index, CTutorialData* step);
    void AddTutorialData(CTutorialData* step) { m_steps.Add(step); }
    void InsertTutorialData(int32_t index, CTutorialData* step);
    void RemoveTutorialDataAt(int32_t index);
    void ClearTutorialData() { m_steps.Clear(); }
    void ReserveTutorialData(int32_t n) { m_steps.Reserve(n > 0 ? static_cast<size_t>(n) : 0); }

    BRISKO_WALL_LINK(CBaseClass, TutorialBoard)
    BRISKO_WALL_LINK(CBaseClass, LevelBoard)

private:
    struct StepListener : IRefListener {
        void OnReferenceCleared(CBaseClass*, int32_t) override {}
    };
    static StepListener s_stepListener;
    CObjectRefArray m_steps{this, &s_stepListener};
    int32_t m_nextStep = 0;
};

}  // namespace brisko
