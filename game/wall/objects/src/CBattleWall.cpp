/*
 * Runs a battle wall through three picture states. In state 0 UpdatePicture flies the camera in,
 * drives its animation from the time left, starts the flash and takes the picture; in state 1
 * Update raises the wall mesh, and state 2 means it has arrived. TakePicture turns both avatars'
 * points into a label image for the texture and, separately, into the scoring map handed out by
 * GetShapeMap. UpdatePicture is given the level time, while Update asks the level for it.
 * Initialize links the shared objects before it builds the camera and wall that use them.
 */
#include "wallobjects/CBattleWall.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/CObjectIdTable.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "meshloading/CMeshAsset.h"
#include "wall/CAvatarManager.h"
#include "wall/WallLinks.h"
#include "wallmasks/MaskFilters.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

namespace {

constexpr int32_t kSmallWidth = kMask256Width;     // the picture before its two enlargements
constexpr int32_t kSmallHeight = kMask256Height;
constexpr float kCameraSpeed = 10.0f;
// Animation progress on the 0 to 1 scale, held while the camera is still flying in; it is not a
// duration.
constexpr float kFlyingAnimationTime = 0.01f;
// The sequence starts once less than this much time is left before the picture.
constexpr float kCameraLeadTime = 4.5f;

// An object of another class under the id gives null, because of the dynamic_cast.
template <typename T>
T* ObjectWithId(const char* id) {
    return dynamic_cast<T*>(CObjectIdTable::Global().FindObject(id));
}

// The target itself when it is (relatively) equal to the point or within reach this step.
CVector3 StepTowards(const CVector3& from, float speed, const CVector3& to, float elapsed) {
    // The tolerance grows with the larger magnitude: around 23.5 it is about 0.000024, and near 0
    // it shrinks to almost nothing.
    auto same = [](float a, float b) { return std::fabs(a - b) <= 1.02e-6f * std::max(std::fabs(a), std::fabs(b)); };
    if (same(from.x, to.x) && same(from.y, to.y) && same(from.z, to.z)) return to;
    const CVector3 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float step = speed * elapsed;
    // Returning the exact target prevents overshoot and, with a step of 0 or more, keeps a length
    // of 0 out of the division below. From y 23.5 towards 1.5 at speed 10, an elapsed time of 0.1
    // gives a step of 1 and a new y of 22.5.
    if (length <= step) return to;
    return from + d * (step / length);
}

void ReleaseObject(CBaseClass*& object) {
    if (object) object->Uninitialize();
    object = nullptr;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CBattleWall, CWallBasedObject, false)

void CBattleWall::RegisterProperties(CClassInfo* ci) {
    using C = CBattleWall;
    BRISKO_WALL_REGISTER_LINK(CBattleWallGameData, BattleWallGameData);
    // The level is held as a plain CBaseClass; BattleLevel casts it to the interface this code
    // needs and gives null when the level does not offer it.
    RegisterPointerProperty<CBaseClass, C>(ci, "Level", "CLevel", &C::m_Level, &C::GetLevel, nullptr, &C::SetLevel);
    BRISKO_WALL_REGISTER_LINK(CFreeObject, WallAsset);
    BRISKO_WALL_REGISTER_LINK(CShaderGroup, ShaderGroup);
    BRISKO_WALL_REGISTER_VALUE(float, ShootTimeOffset, 0.25f);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, LevelNode);
}

// Drops the object references only; the texture, camera and controller are released in
// Uninitialize.
CBattleWall::~CBattleWall() {
    m_BattleWallGameData.Reset();
    m_Level.Reset();
    m_WallAsset.Reset();
    m_ShaderGroup.Reset();
    m_LevelNode.Reset();
}

// The links come before the builders because those read the game data, shader groups and level
// node straight away. A link whose target appears later is too late for them: they then use the id
// lookups, and the camera gets no parent.
Result CBattleWall::Initialize() {
    if (Failed(CWallBasedObject::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "BattleWallGameData", "ID_BATTLE_WALL_GAME_DATA");
    LinkPropertyToId(this, "Level", "ID_LEVEL");
    LinkPropertyToId(this, "WallShapeGameData", "ID_WALL_SHAPE_GAME_DATA");
    LinkPropertyToId(this, "WallEffect", "ID_SHADER_EFFECT_BATTLE_WALL");
    LinkPropertyToId(this, "WallShapeEffect", "ID_SHADER_EFFECT_BATTLE_WALL_TEX_SHAPE");
    LinkPropertyToId(this, "ShaderGroup", "ID_SHADER_GROUP_BATTLE_WALL_WALL");
    LinkPropertyToId(this, "LevelNode", "ID_LEVEL_SCENE");
    BuildCamera();
    BuildIncomingWall();
    m_texture = static_cast<CTexture*>(CTexture::CreateInstance());
    // Size, format and usage are stored first so that they are in place when Initialize runs. The
    // texture is dynamic, and FillWallTexture locks it to write the picture.
    m_texture->StoreWidth(kImageWidth);
    m_texture->StoreHeight(kImageHeight);
    m_texture->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    m_texture->StoreUsage(TEXTURE_USAGE_Dynamic);
    m_texture->Initialize();
    return kOk;
}

Result CBattleWall::Uninitialize() {
    // ReleaseObject takes a reference to a CBaseClass pointer, to which the typed members cannot
    // bind. It therefore clears these copies, and the members have to be set to null separately.
    CBaseClass* texture = m_texture;
    CBaseClass* controller = m_cameraController;
    CBaseClass* camera = m_camera;
    ReleaseObject(texture);
    ReleaseObject(controller);
    ReleaseObject(camera);
    m_texture = nullptr;
    m_cameraController = nullptr;
    m_camera = nullptr;
    if (CFreeObject* wall = GetWallAsset()) {
        // The reference is cleared before the wall is torn down, so GetWallAsset no longer returns
        // it during its Uninitialize.
        SetWallAsset(nullptr);
        wall->Uninitialize();
    }
    return Failed(CWallBasedObject::Uninitialize()) ? kGenericFailure : kOk;
}

// The id lookup is a fallback for a missing game data record, not for an empty entry in it: a
// record without a camera gives null. The three getters below follow the same rule.
CMeshAsset* CBattleWall::GetCameraMeshAsset() const {
    if (CBattleWallGameData* data = GetBattleWallGameData()) return data->GetCamera();
    return ObjectWithId<CMeshAsset>("ID_MESH_ASSET_PHOTO_WALL");
}
CMeshAsset* CBattleWall::GetWallMeshAsset() const {
    if (CBattleWallGameData* data = GetBattleWallGameData()) return data->GetWall();
    return ObjectWithId<CMeshAsset>("ID_MESH_INCOMING_WALL");
}
CShaderGroup* CBattleWall::GetCameraShaderGroup() const {
    if (CBattleWallGameData* data = GetBattleWallGameData()) return data->GetCameraShaderGroup();
    return ObjectWithId<CShaderGroup>("ID_SHADER_GROUP_BATTLE_WALL");
}
CShaderGroup* CBattleWall::GetWallShaderGroup() const {
    if (CBattleWallGameData* data = GetBattleWallGameData()) return data->GetWallShaderGroup();
    return ObjectWithId<CShaderGroup>("ID_SHADER_GROUP_BATTLE_WALL");
}
// How long before the wall's own track time the picture falls due. With the fallback, a wall at
// track time 20 has its picture due at level time 17.25.
float CBattleWall::PictureTakingTime() const {
    const CBattleWallGameData* data = GetBattleWallGameData();
    return data ? data->GetPictureTakingTime() : 2.75f;
}
float CBattleWall::AppearingWallDuration() const {
    const CBattleWallGameData* data = GetBattleWallGameData();
    return data ? data->GetAppearingWallDuration() : 0.5f;
}
IBattleWallLevel* CBattleWall::BattleLevel() const { return dynamic_cast<IBattleWallLevel*>(GetLevel()); }

void CBattleWall::BuildCamera() {
    m_camera = static_cast<CFreeObject*>(CFreeObject::CreateInstance());
    m_camera->Initialize();
    if (CMeshAsset* asset = GetCameraMeshAsset()) m_camera->SetMeshAsset(asset);
    if (CShaderGroup* group = GetCameraShaderGroup()) {
        CFlashManager::ApplyFlashToShaderGroup(group, FLASH_MODE_None);
        m_camera->SetShaderGroup(group);
        if (CMeshInstance* instance = m_camera->GetMeshInstance()) instance->SetShaderGroup(group);
    }
    CMatrix local = CMatrix::Identity();
    // The start lies 22 units above the target, a flight of 2.2 at kCameraSpeed. Starting 4.5
    // before the picture, the camera arrives with about 2.3 left, where the animation progress is
    // 1 - 2.3 * 0.25 = 0.425. Changing the height, the speed or the lead time shifts that point.
    local.SetTranslation(CVector3(0.0f, 23.5f, 6.0f));
    m_camera->SetLocalMatrix(local);
    m_cameraTarget = CVector3(0.0f, 1.5f, 6.0f);
    m_cameraController = static_cast<CAnimationController*>(CAnimationController::CreateInstance());
    m_cameraController->Initialize();
    m_cameraController->LoadAnimation(MakeFilename(kCameraAnimation, kFolderData));
    m_camera->SetAnimationController(m_cameraController);
    // Without the level node the camera stays outside the scene (and so is never drawn).
    if (CSceneNode* levelNode = GetLevelNode()) {
        // Any parent the node already has is left first, so that it does not end up listed under
        // two.
        if (CSceneNode* parent = m_camera->GetParent()) parent->RemoveChild(m_camera);
        levelNode->AddChild(m_camera);
    }
    // Stays hidden until UpdatePicture enters the lead time.
    m_camera->SetHidden(true);
}

void CBattleWall::BuildIncomingWall() {
    auto* wall = static_cast<CFreeObject*>(CFreeObject::CreateInstance());
    SetWallAsset(wall);
    wall->Initialize();
    if (CMeshAsset* asset = GetWallMeshAsset()) wall->SetMeshAsset(asset);
    if (CShaderGroup* group = GetWallShaderGroup()) {
        wall->SetShaderGroup(group);
        if (CMeshInstance* instance = wall->GetMeshInstance()) instance->SetShaderGroup(group);
        CFlashManager::ApplyFlashToShaderGroup(group, FLASH_MODE_None);
    }
    CMatrix local = CMatrix::Identity();
    // Starts 3 below its resting height of 0; Update raises it, and GetShapeValue reports this y.
    local.SetTranslation(CVector3(0.0f, -3.0f, 0.0f));
    wall->SetLocalMatrix(local);
    wall->SetHidden(true);
    // Unlike the camera, which hangs under the level node, this mesh is a child of the battle
    // wall, so its height is relative to the wall.
    AddChild(wall);
}

void CBattleWall::MoveCameraTowardsTarget(float elapsed) {
    if (!m_camera) return;
    m_camera->SetTransformDirty(true);
    CMatrix local = m_camera->GetLocalMatrix();
    const CVector3 at = local.GetTranslation();
    const CVector3 d = m_cameraTarget - at;
    // The last step lands exactly on the target, which makes the distance 0. Arrival is therefore
    // noticed on the call after the one that reached it.
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > 0.0f) {
        local.SetTranslation(StepTowards(at, kCameraSpeed, m_cameraTarget, elapsed));
        m_camera->SetLocalMatrix(local);
    } else {
        m_cameraArrived = true;
    }
}

void CBattleWall::UpdatePicture(float elapsed, float levelTime) {
    // The negated comparison also turns away a NaN, and a paused frame with elapsed 0 changes
    // nothing. After state 0 the rest of the sequence belongs to Update.
    if (!(elapsed > 0.0f) || !m_cameraController || m_pictureState != 0) return;
    // Time left until the picture, negative once it is overdue. Track time 20, level time 15 and a
    // picture time of 2.75 give 2.25.
    const float d = GetTrackTimePosition() - levelTime - PictureTakingTime();
    if (d > 0.0f) {
        if (d >= kCameraLeadTime) return;
        float t = 0.0f;
        if (!m_cameraArrived) {
            if (m_camera && m_camera->IsHidden()) m_camera->SetHidden(false);
            MoveCameraTowardsTarget(elapsed);
            t = kFlyingAnimationTime;
        } else {
            // Progress follows the time left, so it reaches 1 just as the picture falls due: 4
            // left gives 0, 1 left gives 0.75.
            t = 1.0f - std::min(std::max(d * 0.25f, 0.0f), 1.0f);
        }
        m_animationTime = t;
        m_cameraController->SetProgress(t);
        // No time is passed on, because the progress has already been set from the level clock.
        m_cameraController->Update(0.0f);
        return;
    }
    // The first overdue call starts the flash and returns, so the picture comes on a later call
    // even when a long frame has skipped past both moments.
    if (!m_flashStarted) {
        // Without the level there is no flash manager: the flash is left out, the picture is not.
        if (IBattleWallLevel* level = BattleLevel())
            if (CFlashManager* flashes = level->GetBattleFlashManager()) {
                const CBattleWallGameData* data = GetBattleWallGameData();
                flashes->StartFlash(FLASH_MODE_White, data ? data->GetFlashAttackDuration() : 0.15f,
                                    data ? data->GetFlashDuration() : 0.1f,
                                    data ? data->GetFlashDecreaseDuration() : 0.25f);
            }
        m_flashStarted = true;
        return;
    }
    // The picture waits a further ShootTimeOffset behind the flash. With 0.25 and a due time of
    // 17.25 it is taken once the level time passes 17.5. The fallback flash attack and duration,
    // 0.15 and 0.1, add up to the same 0.25.
    if (m_ShootTimeOffset + d < 0.0f) {
        TakePicture();
        m_flashStarted = false;
        if (m_camera) m_camera->SetHidden(true);
        if (CFreeObject* wall = GetWallAsset()) wall->SetHidden(false);
        m_pictureState = 1;
        AdvanceTimers(elapsed);
    }
}

void CBattleWall::TakePicture() {
    // Both buffers have the size of the final image, since the last enlargements need it; the
    // earlier passes use just the first kMask256Size bytes.
    const size_t cells = static_cast<size_t>(kImageWidth) * kImageHeight;
    m_imageA.assign(cells, 0);
    m_imageB.assign(cells, 0);
    std::vector<SAvatarPoint> rightPoints, leftPoints;
    int32_t rightCount = 0, leftCount = 0;
    CAvatarManager* avatars = CAvatarManager::Get();
    SMaskView mask;
    mask.pixels = WebcamTracker().GameMask(mask.width, mask.height);
    if (avatars) {
        std::vector<int32_t> offsets;
        if (CGameAvatar* right = avatars->GetRightAvatar())
            right->BuildPointsFromMask(mask, rightPoints, rightCount, offsets);
        if (CGameAvatar* left = avatars->GetLeftAvatar()) left->BuildPointsFromMask(mask, leftPoints, leftCount, offsets);
    }
    // The counts are capped by the points really present, so the stamping cannot read past the
    // vectors. Without avatars both are 0, and the empty vectors are never read.
    rightCount = std::min<int32_t>(rightCount, static_cast<int32_t>(rightPoints.size()));
    leftCount = std::min<int32_t>(leftCount, static_cast<int32_t>(leftPoints.size()));
    uint8_t* a = m_imageA.data();
    uint8_t* b = m_imageB.data();
    StampPoints2x2(rightPoints.data(), rightCount, a, 192, kSmallWidth, kSmallHeight);
    // The left player is stamped second and wins the cells where the bodies overlap; the middle
    // line comes last and covers both.
    StampPoints2x2(leftPoints.data(), leftCount, a, 64, kSmallWidth, kSmallHeight);
    for (int32_t r = 0; r < kSmallHeight; ++r) a[r * kSmallWidth + kSmallWidth / 2] = 128;
    // Scoring uses the raw points, so the smoothing, borders and enlargements below change the
    // look of the wall but not the score.
    BuildScoringMap(rightPoints.data(), rightCount, leftPoints.data(), leftCount);
    // Each pass reads one buffer and writes the other, and the six passes end in the first one,
    // which goes to the texture. Adding or removing a pass means swapping the buffers of those
    // after it. Both labels are smoothed before the rings 254 and 255 are drawn around them, and
    // the picture is then doubled twice.
    MajorityFilter256(a, kMask256Size, b, kMask256Size, 64);
    MajorityFilter256(b, kMask256Size, a, kMask256Size, 192);
    MarkRing256(a, kMask256Size, b, kMask256Size, 64, 254);
    MarkRing256(b, kMask256Size, a, kMask256Size, 192, 255);
    Scale2xMask(a, kMask256Size, kSmallWidth, kSmallHeight, kSmallWidth, 2 * kSmallWidth, b, cells);
    Scale2xMask(b, cells, 2 * kSmallWidth, 2 * kSmallHeight, 2 * kSmallWidth, kImageWidth, a, cells);
    FillWallTexture(a);
}

void CBattleWall::BuildScoringMap(const SAvatarPoint* right, int32_t rightCount, const SAvatarPoint* left,
                                  int32_t leftCount) {
    const CWallShapeGameData* tuning = GetWallShapeGameData();
    const int32_t x = tuning ? tuning->GetPixelCountOnX() : 128;
    const int32_t y = tuning ? tuning->GetPixelCountOnY() : 64;
    // An empty map makes GetShapeMap return false, so a grid without cells counts as having no
    // shape.
    if (x < 1 || y < 1) {
        m_scoringMap.clear();
        return;
    }
    // Cells hold category numbers, not points. Category 1, everywhere outside the bodies, has the
    // default weight -1 in SShapeTuning, and category 4, stamped where a player stood, has 1.
    m_scoringMap.assign(static_cast<size_t>(x) * static_cast<size_t>(y), 1);
    auto* cells = reinterpret_cast<uint8_t*>(m_scoringMap.data());
    StampPoints1x1(right, rightCount, cells, 4, x, y);
    StampPoints1x1(left, leftCount, cells, 4, x, y);
    // Each row is mirrored, as FillWallTexture does with the picture, so the scored shape and the
    // visible one face the same way. With 128 columns, cell 10 moves to 117.
    for (int32_t r = 0; r < y; ++r) std::reverse(m_scoringMap.begin() + r * x, m_scoringMap.begin() + (r + 1) * x);
}

void CBattleWall::FillWallTexture(const uint8_t* image) {
    // Without the game data there are no colours: the texture keeps what it had.
    const CBattleWallGameData* data = GetBattleWallGameData();
    if (!m_texture || !image || !data) return;
    m_texture->LockSurface();
    const gfx::D3DLOCKED_RECT& rect = m_texture->GetLockedRect();
    // A row needs four bytes per texel; a smaller pitch would let one row run into the next. The
    // lock is given back before leaving.
    if (!rect.pBits || rect.Pitch < kImageWidth * 4) {
        m_texture->UnlockSurface();
        return;
    }
    const uint32_t redWall = data->GetRedWallColor().ToARGB();
    const uint32_t blueWall = data->GetBlueWallColor().ToARGB();
    const uint32_t redShape = data->GetRedShapeColor().ToARGB();
    const uint32_t blueShape = data->GetBlueShapeColor().ToARGB();
    const uint32_t middle = data->GetMiddleWallColor().ToARGB();
    const uint32_t redBorder = data->GetRedBorderColor().ToARGB();
    const uint32_t blueBorder = data->GetBlueBorderColor().ToARGB();
    auto* base = static_cast<uint8_t*>(rect.pBits);
    // Rows are a pitch apart, which may be more than 1024 texels.
    for (int32_t r = 0; r < kImageHeight; ++r) {
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(r) * static_cast<size_t>(rect.Pitch));
        std::memset(row, 0, static_cast<size_t>(kImageWidth) * 4);
        const uint8_t* cells = image + static_cast<size_t>(r) * kImageWidth;
        for (int32_t k = 0; k < kImageWidth; ++k) {
            uint32_t texel = 0;
            // These are the labels TakePicture wrote: 64 and 254 are the left player's body and
            // ring, 192 and 255 the right player's. Background cells have no owner and take their
            // colour from the side of the image they lie on. A new label needs a case here, or it
            // comes out as 0, fully transparent black.
            switch (cells[k]) {
                case 0: texel = k <= 512 ? redWall : blueWall; break;
                case 64: texel = redShape; break;
                case 128: texel = middle; break;
                case 192: texel = blueShape; break;
                case 254: texel = redBorder; break;
                case 255: texel = blueBorder; break;
                default: break;
            }
            // Written from the right end, which mirrors the row: source column 100 lands in texel
            // 923. The side test above uses the column before mirroring.
            row[kImageWidth - 1 - k] = texel;
        }
    }
    m_texture->UnlockSurface();
    // The effect is given the texture after the unlock, when the new picture is complete.
    if (CShaderEffect* shape = GetWallShapeEffect()) shape->SetTextureByName("Texture", m_texture);
}

void CBattleWall::Update(float elapsed) {
    if (m_pictureState == 1) {
        if (CFreeObject* wall = GetWallAsset()) {
            wall->SetTransformDirty(true);
            // The rise follows the level's clock; without the level it waits.
            if (IBattleWallLevel* level = BattleLevel()) {
                const float duration = AppearingWallDuration();
                // Time left in the rise, which ends one duration after the picture falls due. For
                // track time 20, picture time 2.75 and duration 0.5, level time 17.5 gives 0.25
                // and a height of -1.5; from 17.75 on the wall stands at 0. A picture taken late
                // thus shows the wall already part of the way up.
                const float c = GetTrackTimePosition() - level->GetBattleLevelTime() - PictureTakingTime() + duration;
                CMatrix local = wall->GetLocalMatrix();
                CVector3 t = local.GetTranslation();
                if (c > 0.0f) {
                    t.y = c / duration * -3.0f;
                } else {
                    t.y = 0.0f;
                    m_pictureState = 2;
                }
                local.SetTranslation(t);
                wall->SetLocalMatrix(local);
            }
        }
    }
    // Runs in every picture state, whether or not the wall is rising.
    AdvanceTimers(elapsed);
}

Result CBattleWall::Render() {
    // The flash ratio reaches the picture's effect as "Lerper"; the technique goes to the wall's group.
    return RenderWallEffects(GetShaderGroup(), "Lerper");
}

// False until a picture has filled the map. The caller gets a pointer to the member itself, so the
// next BuildScoringMap changes what it sees.
bool CBattleWall::GetShapeMap(const std::vector<int8_t>*& map) const {
    map = &m_scoringMap;
    return !m_scoringMap.empty();
}

CVector3 CBattleWall::GetShapeBoxMin() const {
    const CBattleWallGameData* data = GetBattleWallGameData();
    return data ? data->GetWallImageMinimumPosition() : CVector3(0, 0, 0);
}

// The game data stores a corner and a size, so the far corner is their sum; without the data the
// box collapses to the origin.
CVector3 CBattleWall::GetShapeBoxMax() const {
    const CBattleWallGameData* data = GetBattleWallGameData();
    return data ? data->GetWallImageMinimumPosition() + data->GetWallImageDimension() : CVector3(0, 0, 0);
}

// Runs from -3 up to 0 as the wall rises. A missing wall also gives 0, the same value as one fully
// raised.
float CBattleWall::GetShapeValue() const {
    CFreeObject* asset = GetWallAsset();
    if (!asset) return 0.0f;
    asset->SetTransformDirty(true);
    return asset->GetLocalMatrix().GetTranslation().y;
}

}  // namespace brisko
