#pragma once
// After the level: the snapshots taken during it fly in as framed pictures under a label, stay for
// Duration seconds from activation, then the board closes and the snapshots are released.
#include <cstdint>

#include "boards/CBoard.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"
#include "levelscreens/CAnimatedSnapshot.h"
#include "wall/WallFields.h"

namespace brisko {

class CSnapshotBoard : public CBoard {
    BRISKO_REFLECTED_CLASS(CSnapshotBoard, CBoard)
public:
    CSnapshotBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ~CSnapshotBoard() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnUpdate(float elapsedSeconds) override;
    void ActivateControls() override;
    void DeactivateControls() override;
    Result Render() override;

    // min(snapshots held, pictures).
    int32_t ShownCount() const;

    int32_t GetAnimatedSnapshotsCount() const { return static_cast<int32_t>(m_pictures.Count()); }
    CAnimatedSnapshot* GetAnimatedSnapshotsAt(int32_t index) const;
    void SetAnimatedSnapshotsAt(int32_t index, CAnimatedSnapshot* picture);
    void AddAnimatedSnapshots(CAnimatedSnapshot* picture) { m_pictures.Add(picture); }
    void InsertAnimatedSnapshots(int32_t index, CAnimatedSnapshot* picture);
    void RemoveAnimatedSnapshotsAt(int32_t index);
    void ClearAnimatedSnapshots() { m_pictures.Clear(); }
    void ReserveAnimatedSnapshots(int32_t n) { m_pictures.Reserve(n > 0 ? static_cast<size_t>(n) : 0); }

    BRISKO_WALL_VALUE(float, Duration, 10.0f)
    BRISKO_WALL_LINK(CHudBitmap, LabelBitmap)

public:
    float SnapshotElapsedTime = 0.0f;
    float SavedLabelPercentageY = 0.0f;
    bool HideStarted = false;

private:
    struct PictureListener : IRefListener {
        void OnReferenceCleared(CBaseClass*, int32_t) override {}
    };
    static PictureListener s_pictureListener;
    CObjectRefArray m_pictures{this, &s_pictureListener};
};

}  // namespace brisko
