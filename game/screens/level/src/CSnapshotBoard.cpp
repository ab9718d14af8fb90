/*
 * Shows the textures held by the snapshot manager as animated pictures under a label, for a
 * limited time. Activation pairs snapshot i with picture i and starts the animations; updates move
 * them, begin hiding them one second before the end and then close the board. Deactivation
 * restores the label and empties the snapshot manager, so a set of snapshots is shown once. The
 * number of pairs is computed anew from the manager in each step, which makes the order of the
 * cleanup matter.
 */
#include "levelscreens/CSnapshotBoard.h"

#include <algorithm>

#include "core/PropertyRegistration.h"
#include "levelscreens/LevelScreenServices.h"
#include "render/CTexture.h"
#include "wall/WallLinks.h"
#include "walllevel/CSnapshotManager.h"

namespace brisko {

namespace {

// Null means that there is no manager, which ShownCount treats like an empty list.
const std::vector<CTexture*>* Snapshots() {
    CSnapshotManager* manager = CSnapshotManager::GetInstance();
    return manager ? &manager->GetSnapshots() : nullptr;
}

}  // namespace

CSnapshotBoard::PictureListener CSnapshotBoard::s_pictureListener;

BRISKO_IMPLEMENT_CLASS(CSnapshotBoard, CBoard, false)

void CSnapshotBoard::RegisterProperties(CClassInfo* ci) {
    using C = CSnapshotBoard;
    BRISKO_WALL_REGISTER_VALUE(float, Duration, 10.0f);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, LabelBitmap);
    ArrayOperations<C, CAnimatedSnapshot*> ops;
    ops.add = &C::AddAnimatedSnapshots;
    ops.clear = &C::ClearAnimatedSnapshots;
    ops.getCount = &C::GetAnimatedSnapshotsCount;
    ops.getAt = &C::GetAnimatedSnapshotsAt;
    ops.insert = &C::InsertAnimatedSnapshots;
    ops.removeAt = &C::RemoveAnimatedSnapshotsAt;
    ops.reserve = &C::ReserveAnimatedSnapshots;
    ops.setAt = &C::SetAnimatedSnapshotsAt;
    RegisterArrayProperty<CAnimatedSnapshot*>(ci, "AnimatedSnapshots", ops, "CAnimatedSnapshot");
}

CSnapshotBoard::~CSnapshotBoard() {
    m_pictures.Clear();
    m_LabelBitmap.Reset();
}

// ArrayAt has already checked range and class, so the cast is valid. A bad index or an object of
// another class gives null, which is why the loops below test each picture.
CAnimatedSnapshot* CSnapshotBoard::GetAnimatedSnapshotsAt(int32_t index) const {
    return static_cast<CAnimatedSnapshot*>(levelscreens::ArrayAt(m_pictures, index, "CAnimatedSnapshot"));
}
void CSnapshotBoard::SetAnimatedSnapshotsAt(int32_t index, CAnimatedSnapshot* o) {
    levelscreens::ArraySetAt(m_pictures, index, o);
}
void CSnapshotBoard::InsertAnimatedSnapshots(int32_t index, CAnimatedSnapshot* o) {
    levelscreens::ArrayInsert(m_pictures, index, o);
}
void CSnapshotBoard::RemoveAnimatedSnapshotsAt(int32_t index) { levelscreens::ArrayRemoveAt(m_pictures, index); }

Result CSnapshotBoard::Initialize() { return Failed(CBoard::Initialize()) ? kGenericFailure : kOk; }
Result CSnapshotBoard::Uninitialize() { return Failed(CBoard::Uninitialize()) ? kGenericFailure : kOk; }

// The smaller of the two counts, so an index below it is valid in both lists: 3 snapshots and 5
// pictures give 3, and pictures 3 and 4 stay unused.
int32_t CSnapshotBoard::ShownCount() const {
    const std::vector<CTexture*>* snapshots = Snapshots();
    const int32_t held = snapshots ? static_cast<int32_t>(snapshots->size()) : 0;
    return std::min(held, GetAnimatedSnapshotsCount());
}

void CSnapshotBoard::ActivateControls() {
    SnapshotElapsedTime = 0.0f;
    HideStarted = false;
    const int32_t n = ShownCount();
    if (n == 0) {
        // With nothing to show, the clock starts at its limit. The zero-length update below does
        // not pass it, so the board closes on the next frame that has a positive time and not in
        // the middle of its activation.
        SnapshotElapsedTime = GetDuration();
    } else {
        if (CHudBitmap* label = GetLabelBitmap()) {
            // Kept for DeactivateControls, which puts the label back where it was.
            SavedLabelPercentageY = label->GetPercentageY();
            label->SetPercentageY(10.0f);
            label->Show(true);
        }
        // Without a usable webcam image the tracker's configured size stands in.
        int32_t w = 640, h = 480;
        if (levelscreens::HasWebcamTracker()) WebcamTracker().ConfiguredSize(w, h);
        // Dereferencing is valid here because a count above 0 implies that the manager exists.
        const std::vector<CTexture*>& snapshots = *Snapshots();
        for (int32_t i = 0; i < n; ++i) {
            CAnimatedSnapshot* picture = GetAnimatedSnapshotsAt(i);
            if (!picture) continue;
            FitFrameToAspectRatio(picture, 0.3f, 1.3333334f);
            picture->SetDynamicTexture(snapshots[static_cast<size_t>(i)]);
            // The horizontal axis reversed: the image area of the power-of-two texture, mirrored.
            picture->TextureSourceRect = CIntRect(w, 0, 0, h);
            // Hiding at once first makes Show start from the hidden state, also when the picture
            // is still visible from an earlier activation.
            picture->Hide(true);
            picture->Show(false);
            picture->StartAnimation();
        }
    }
    OnUpdate(0.0f);
}

// The time is tested before anything moves, and strictly: with a Duration of 10 s the board is
// still open at exactly 10. After Close nothing more is touched in this call.
void CSnapshotBoard::OnUpdate(float dt) {
    SnapshotElapsedTime += dt;
    if (GetDuration() < SnapshotElapsedTime) {
        Close(true);
        return;
    }
    const int32_t n = ShownCount();
    if (CHudBitmap* label = GetLabelBitmap()) label->Update(dt);
    for (int32_t i = 0; i < n; ++i)
        if (CAnimatedSnapshot* picture = GetAnimatedSnapshotsAt(i)) picture->Update(dt);
    // Starts the fade-out once, one second before the end, so at 9 s for a Duration of 10. The
    // flag stops later frames from calling Hide again.
    if (!HideStarted && SnapshotElapsedTime >= GetDuration() - 1.0f) {
        HideStarted = true;
        for (int32_t i = 0; i < n; ++i)
            if (CAnimatedSnapshot* picture = GetAnimatedSnapshotsAt(i)) picture->Hide(false);
    }
}

Result CSnapshotBoard::Render() {
    if (CHudBitmap* label = GetLabelBitmap()) label->Render2d();
    const int32_t n = ShownCount();
    for (int32_t i = 0; i < n; ++i)
        if (CAnimatedSnapshot* picture = GetAnimatedSnapshotsAt(i)) picture->Render2d();
    return kOk;
}

void CSnapshotBoard::DeactivateControls() {
    if (CHudBitmap* label = GetLabelBitmap()) {
        label->Hide(false);
        label->SetPercentageY(SavedLabelPercentageY);
    }
    // The pictures must be reset before the manager is cleared: afterwards ShownCount would return
    // 0 and the loop would reach none of them.
    const int32_t n = ShownCount();
    for (int32_t i = 0; i < n; ++i)
        if (CAnimatedSnapshot* picture = GetAnimatedSnapshotsAt(i)) picture->ResetAnimation();
    if (CSnapshotManager* manager = CSnapshotManager::GetInstance()) {
        // The released textures clear the pictures' links.
        manager->Clear();
        manager->SetLevelStarted(false);
    }
}

}  // namespace brisko
