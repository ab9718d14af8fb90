#pragma once
// The screen shown while a level is built: background with the level's picture, the "loading"
// bitmap with its circle and one tip; the level is built in one call once the bitmap has faded in,
// the screen stays up a minimum time from its activation, then fades out and closes.
#include <cstdint>

#include "boards/CBoard.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"
#include "wall/WallFields.h"
#include "wallgame/CBoardScene.h"
#include "wallgame/GameBoards.h"

namespace brisko {

class CLoadingBoard : public CBoard, public ILoadingProgress {
    BRISKO_REFLECTED_CLASS(CLoadingBoard, CBoard)
public:
    CLoadingBoard();
    ~CLoadingBoard() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnUpdate(float elapsedSeconds) override;
    void ActivateControls() override;
    Result Render() override;

    void ResetLoadingState();
    bool IsLoadingDone() const override { return LevelBuilt; }

    int32_t GetLoadingTipsCount() const { return static_cast<int32_t>(m_tips.Count()); }
    CHudBitmap* GetLoadingTipsAt(int32_t index) const;
    void SetLoadingTipsAt(int32_t index, CHudBitmap* tip);
    void AddLoadingTips(CHudBitmap* tip) { m_tips.Add(tip); }
    void InsertLoadingTips(int32_t index, CHudBitmap* tip);
    void RemoveLoadingTipsAt(int32_t index);
    void ClearLoadingTips() { m_tips.Clear(); }
    void ReserveLoadingTips(int32_t n) { m_tips.Reserve(n > 0 ? static_cast<size_t>(n) : 0); }

    BRISKO_WALL_LINK(CHudBitmap, Background)
    BRISKO_WALL_LINK(CHudBitmap, Loading)
    BRISKO_WALL_LINK(CHudBitmap, LoadingCircle)
    BRISKO_WALL_LINK(CSceneNode, SceneGraphRoot)
    BRISKO_WALL_LINK(CQuillmoorLevelBoardScene, LevelBoardScene)
    BRISKO_WALL_VALUE(float, LoadingMinimumDuration, 4.0f)

public:
    int32_t LoadingState = 0;
    int32_t TipIndex = 0;
    float StartTime = 0.0f;
    bool LevelBuilt = false;

private:
    struct TipListener : IRefListener {
        void OnReferenceCleared(CBaseClass*, int32_t) override {}
    };
    static TipListener s_tipListener;
    CObjectRefArray m_tips{this, &s_tipListener};
};

}  // namespace brisko
