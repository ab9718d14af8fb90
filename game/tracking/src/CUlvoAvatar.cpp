/*
 * Copies one tracked player's data into point arrays in the avatar's own space and draws them as
 * markers, bones and boxes. Update does the copying under a lock, starting with the position,
 * because Place needs the ground points for everything else. RenderGizmos and GetPickDistance3d
 * work from the stored points, so they show whatever was copied last, even if the player has since
 * gone.
 */
#include "tracking/CUlvoAvatar.h"

#include <algorithm>

#include "core/CObjectIdTable.h"
#include "core/CPackage.h"
#include "core/PropertyRegistration.h"
#include "meshloading/MeshLoading.h"
#include "platform/os/Event.h"
#include "scene/CSceneCamera.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "tracking/UlvoDataLock.h"
#include "tracking/CUlvoAnimation.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoInitParameters.h"
#include "tracking/CUlvoPlayer.h"

namespace brisko {

namespace {

const CColor kWhite(1, 1, 1, 1);

CMatrix Translated(const CVector3& point, const CMatrix& world) {
    CMatrix m = world;
    m.Translate(point);
    return m;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CUlvoAvatar, CSceneFrame, false)

void CUlvoAvatar::RegisterProperties(CClassInfo* ci) {
    using C = CUlvoAvatar;
    RegisterPointerProperty<CSceneCamera, C>(ci, "GameCamera", "CSceneCamera", &C::m_gameCamera, &C::GetGameCamera,
                                             nullptr, &C::SetGameCamera);
// The macro ends without a semicolon so that a line can go on with SetRange on the returned
// property.
#define BRISKO_AVATAR_VALUE(type, name, value) \
    RegisterValueProperty<type, C>(ci, #name, &C::GetMember<type, &C::name>, nullptr, &C::SetMember<type, &C::name>, value)
    BRISKO_AVATAR_VALUE(int32_t, PlayerIndex, 0);
    BRISKO_AVATAR_VALUE(bool, ShowCentroids, true);
    BRISKO_AVATAR_VALUE(bool, ShowSkeleton, false);
    BRISKO_AVATAR_VALUE(bool, ShowParts, false);
    BRISKO_AVATAR_VALUE(bool, ShowMassCenters, false);
    BRISKO_AVATAR_VALUE(bool, ShowJumpedCentroids, false);
    BRISKO_AVATAR_VALUE(bool, RenderSpheres, true);
    BRISKO_AVATAR_VALUE(bool, RenderHalfSpheres, false);
    BRISKO_AVATAR_VALUE(bool, RenderOptimizedCentroids, false);
    BRISKO_AVATAR_VALUE(float, ZCompressionFactor, 1.0f);
    BRISKO_AVATAR_VALUE(CColor, CentroidColor, CColor(1, 1, 1, 1));
    BRISKO_AVATAR_VALUE(CColor, SkeletonBoneColor, CColor(1, 1, 1, 1));
    BRISKO_AVATAR_VALUE(CColor, SkeletonJointColor, CColor(1, 1, 1, 1));
    BRISKO_AVATAR_VALUE(CColor, PartColor, CColor(1, 1, 1, 1));
    BRISKO_AVATAR_VALUE(CColor, MassCenterColor, CColor(0, 1, 1, 1));
    BRISKO_AVATAR_VALUE(CColor, JumpedCentroidColor, CColor(1, 0, 0, 1));
    BRISKO_AVATAR_VALUE(CColor, InvalidPartColor, CColor(1, 0, 0, 1));
    BRISKO_AVATAR_VALUE(float, CentroidRadius, 0.05f)->SetRange(0.0f, 0.2f, 0.01f);
    BRISKO_AVATAR_VALUE(float, BoneRadius, 0.04f)->SetRange(0.0f, 0.2f, 0.01f);
    BRISKO_AVATAR_VALUE(float, JointRadius, 0.05f)->SetRange(0.0f, 0.2f, 0.01f);
    BRISKO_AVATAR_VALUE(float, PartRadius, 0.05f)->SetRange(0.0f, 0.2f, 0.01f);
    BRISKO_AVATAR_VALUE(float, MassCenterRadius, 0.05f)->SetRange(0.0f, 0.2f, 0.01f);
    BRISKO_AVATAR_VALUE(float, ScaleSideMovement, 1.0f)->SetRange(0.2f, 3.0f, 0.1f);
    BRISKO_AVATAR_VALUE(float, ScaleForwardMovement, 1.0f)->SetRange(0.2f, 3.0f, 0.1f);
    BRISKO_AVATAR_VALUE(float, ScaleAvatar, 1.0f)->SetRange(0.2f, 3.0f, 0.1f);
    BRISKO_AVATAR_VALUE(float, SideExtent, 1.5f)->SetRange(0.2f, 3.0f, 0.1f);
    BRISKO_AVATAR_VALUE(float, ForwardExtent, 1.5f)->SetRange(0.2f, 3.0f, 0.1f);
    BRISKO_AVATAR_VALUE(float, NormalizedHeight, 1.8f)->SetRange(0.2f, 3.0f, 0.1f);
#undef BRISKO_AVATAR_VALUE
    CPropertyInfo* init = RegisterPointerProperty<CUlvoInitParameters, C>(
        ci, "InitParameters", "CUlvoInitParameters", &C::m_initParameters, &C::GetInitParameters, nullptr,
        &C::SetInitParameters);
    init->SetSaved(false);
}

CUlvoAvatar::CUlvoAvatar() {
    BRISKO_CONSTRUCT_CLASS();
    ResetState();
}

CUlvoAvatar::~CUlvoAvatar() {
    m_initParameters.Reset();
    m_gameCamera.Reset();
}

// Sets the pointers to null without releasing what they refer to, so it suits the constructor,
// where nothing is held yet. Uninitialize does the releasing.
void CUlvoAvatar::ResetState() {
    m_centroids.clear();
    m_jumped.clear();
    m_keyPoints.clear();
    std::fill(std::begin(m_parts), std::end(m_parts), CVector3(0, 0, 0));
    std::fill(std::begin(m_massCenters), std::end(m_massCenters), CVector3(0, 0, 0));
    m_ground = m_scaledGround = CVector3(0, 0, 0);
    m_package = nullptr;
    m_sphere = nullptr;
    m_pickInstance = nullptr;
}

CSceneCamera* CUlvoAvatar::GetGameCamera() const { return static_cast<CSceneCamera*>(m_gameCamera.Get()); }
void CUlvoAvatar::SetGameCamera(CSceneCamera* camera) { m_gameCamera.Set(camera); }
CUlvoInitParameters* CUlvoAvatar::GetInitParameters() const {
    return static_cast<CUlvoInitParameters*>(m_initParameters.Get());
}
void CUlvoAvatar::SetInitParameters(CUlvoInitParameters* parameters) { m_initParameters.Set(parameters); }

Result CUlvoAvatar::Initialize() {
    if (CSceneFrame::Initialize() < 0) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    ids.GetEntry(kGameCameraId)->AddReference(this, FindProperty("GameCamera"));
    // Update returns early while InitParameters is null, so no data is copied until this reference
    // is filled.
    ids.GetEntry(kUlvoInitParametersId)->AddReference(this, FindProperty("InitParameters"));
    SetFlag(HighlightIfSelectedBit, false);
    SetUpdated(true);
    m_package = static_cast<CPackage*>(CPackage::CreateInstance());
    m_package->Initialize();
    // The pick mesh has a fixed size, so changing CentroidRadius alters what is drawn but not what
    // a pick can hit.
    m_sphere = LoadMeshFromFile(kAvatarPickSphereFile, m_package, CVector3(0.1f, 0.1f, 0.1f), false);
    m_pickInstance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
    m_pickInstance->SetMesh(m_sphere);
    m_pickInstance->Initialize();
    m_pickInstance->SetPickMaster(this);
    return kOk;
}

Result CUlvoAvatar::Uninitialize() {
    m_sphere = nullptr;
    // The null tests here and below let this run when Initialize stopped before creating these
    // objects.
    if (m_package) m_package->Uninitialize();
    m_package = nullptr;
    if (m_pickInstance) m_pickInstance->Uninitialize();
    m_pickInstance = nullptr;
    RemoveAllChildren();
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    return CBaseClass::Uninitialize() < 0 ? kGenericFailure : kOk;
}

// Looks the player up on each call and stores no pointer. The result is null without a bridge or
// with a negative index, so callers have to test it.
CUlvoPlayer* CUlvoAvatar::FindPlayer() const {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    return bridge && PlayerIndex >= 0 ? bridge->GetPlayer(PlayerIndex) : nullptr;
}

// Turns the data's z-up axes into the scene's y-up axes. Without mirroring, (1, -2, 0.9) becomes
// (-1, 0.9, 2); with mirroring x keeps its sign and the result is (1, 0.9, 2).
CVector3 CUlvoAvatar::PlayerPoint(float x, float y, float z, bool mirror) const {
    return CVector3(mirror ? x : -x, z, -y);
}

// Scales the body about its ground point and then moves it to the scaled ground point, so movement
// and body size scale separately. With the ground at (1, 0, 2), a side scale of 2 and an avatar
// scale of 1, the point (1.2, 1.5, 2) lands at (2.2, 1.5, 2). An avatar scale of 2 would give
// (2.4, 3, 2).
CVector3 CUlvoAvatar::Place(const CVector3& point) const { return m_scaledGround + (point - m_ground) * ScaleAvatar; }

void CUlvoAvatar::Update(float) {
    CUlvoPlayer* player = FindPlayer();
    CUlvoInitParameters* init = GetInitParameters();
    // Without a bridge's player or the stream selection there is nothing to read.
    if (!player || !player->active || !init) return;
    CUlvoPlayerData* data = player->GetData();
    if (!data || !data->dataReady) return;
    const bool mirror = player->Mirror;
    // Lives to the end of the method, so the copies below all happen within one lock.
    UlvoDataLock lock;
    // Has to come first because it sets the ground points that Place uses. With Position off, the
    // others use the last ground points, which start at zero.
    if (init->Position) {
        UpdatePosition(data, mirror);
        UpdateMassCenters(data, mirror);
    }
    // A stream is copied only if the player's data has it enabled and the init parameters select
    // it.
    if (data->UseCentroids && init->Centroids) UpdateCentroids(player, data, mirror);
    if (data->UseSkeleton && init->Skeleton) UpdateSkeleton(data, mirror);
    if (init->Parts) UpdateParts(data, mirror);
}

void CUlvoAvatar::UpdatePosition(CUlvoPlayerData* data, bool mirror) {
    const MV::Vector3& p = data->position;
    const CVector3 point = PlayerPoint(p.x, p.y, p.z, mirror);
    // Height is dropped here, so Place scales heights from the floor up.
    m_ground = CVector3(point.x, 0.0f, point.z);
    m_scaledGround = CVector3(m_ground.x * ScaleSideMovement, 0.0f, m_ground.z * ScaleForwardMovement);
}

void CUlvoAvatar::UpdateMassCenters(CUlvoPlayerData* data, bool mirror) {
    for (int32_t i = 0; i < 3; ++i) {
        const MV::Vector3& p = data->massCentres[i];
        m_massCenters[i] = Place(PlayerPoint(p.x, p.y, p.z, mirror));
    }
}

void CUlvoAvatar::UpdateCentroids(CUlvoPlayer* player, CUlvoPlayerData* data, bool mirror) {
    const std::vector<MV::Vector3>& positions = data->centroids;
    const std::vector<int>& jumps = data->centroidJumps;
    // Never more entries than the count asks for or the position array holds.
    const int32_t count = player->CentroidsCount;
    // A count of 200 with 150 positions gives 150, and a zero or negative count gives 0, which
    // empties the arrays.
    const size_t n = count > 0 ? std::min(static_cast<size_t>(count), static_cast<size_t>(positions.size())) : 0;
    if (m_centroids.size() != n) {
        m_centroids.resize(n);
        // Resized together with m_centroids, because DrawCentroids uses the same index for both.
        m_jumped.resize(n);
    }
    for (size_t i = 0; i < n; ++i) {
        const MV::Vector3& p = positions[i];
        m_centroids[i] = Place(PlayerPoint(p.x, p.y, p.z, mirror));
        // The jump list may be shorter than the positions. Centroids beyond its end count as not
        // jumped.
        m_jumped[i] = i < jumps.size() && jumps[i] == 1;
    }
}

void CUlvoAvatar::UpdateSkeleton(CUlvoPlayerData* data, bool mirror) {
    if (m_keyPoints.size() != kUlvoKeyPointCount) m_keyPoints.resize(kUlvoKeyPointCount);
    for (int32_t i = 0; i < kUlvoKeyPointCount; ++i) {
        // Mirroring takes two steps: the table picks the source index for slot i, and PlayerPoint
        // changes the sign of x.
        const CVector3& p = data->skeleton[mirror ? KeyPointMirrorTable[i] : i];
        m_keyPoints[static_cast<size_t>(i)] = Place(PlayerPoint(p.x, p.y, p.z, mirror));
    }
}

void CUlvoAvatar::UpdateParts(CUlvoPlayerData* data, bool mirror) {
    // The data's part list holds the hands and feet first and part 0 last.
    static constexpr int32_t kSource[5] = {4, 0, 1, 2, 3};
    // Swaps the two hands and the two feet: slot 1 reads entry 1 instead of 0, slot 2 reads entry
    // 0, and slots 3 and 4 trade entries 2 and 3. Slot 0 reads entry 4 either way.
    static constexpr int32_t kMirrored[5] = {4, 1, 0, 3, 2};
    for (int32_t i = 0; i < 5; ++i) {
        const MV::Vector3& p = data->parts[(mirror ? kMirrored : kSource)[i]];
        m_parts[i] = Place(PlayerPoint(p.x, p.y, p.z, mirror));
    }
}

// Draws around the origin of the current world matrix, so the caller must have set that matrix to
// the marker's place, as PlaceMarker does.
void CUlvoAvatar::DrawMarker(const CColor& color, float radius) {
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    const CMatrix saved = draw->GetWorldMatrix();
    draw->SetCurrentColor(color);
    draw->SetSegments(12);
    CSceneCamera* camera = GetGameCamera();
    // Replaces the world matrix with one at the same position that is turned towards the camera.
    // Without a camera the matrix stays as it was.
    auto faceCamera = [&] {
        if (!camera) return;
        const CVector3 eye = camera->GetWorldMatrix().GetTranslation();
        CMatrix facing;
        facing.SetOrientation(saved.GetTranslation(), eye, CVector3(0, 1, 0));
        draw->SetWorldMatrix(facing);
    };
    if (RenderOptimizedCentroids) {
        faceCamera();
    } else if (RenderHalfSpheres) {
        // Half spheres win when RenderSpheres is on as well.
        faceCamera();
        draw->DrawHemisphere(radius, 0);
    } else if (RenderSpheres) {
        draw->DrawSphere(CVector3(0, 0, 0), radius, 0);
    } else {
        draw->DrawBox(CVector3(-radius, -radius, -radius), CVector3(radius, radius, radius), 0);
    }
    // Colour, segment count and matrix are shared drawing state, so they are put back for whatever
    // draws next.
    draw->SetCurrentColor(kWhite);
    draw->SetSegments(16);
    draw->SetWorldMatrix(saved);
}

void CUlvoAvatar::PlaceMarker(const CVector3& point, const CColor& color, float radius, const CMatrix& world) {
    CDrawPrimitives::Get()->SetWorldMatrix(Translated(point, world));
    DrawMarker(color, radius);
}

void CUlvoAvatar::DrawCentroids(const CMatrix& world) {
    for (size_t i = 0; i < m_centroids.size(); ++i)
        PlaceMarker(m_centroids[i], ShowJumpedCentroids && m_jumped[i] ? JumpedCentroidColor : CentroidColor,
                    CentroidRadius, world);
    CDrawPrimitives::Get()->SetCurrentColor(kWhite);
}

void CUlvoAvatar::DrawJoints(const CMatrix& world) {
    // The array is empty until the first skeleton update, and then there is nothing to draw.
    if (m_keyPoints.size() != kUlvoKeyPointCount) return;
    CUlvoPlayer* player = FindPlayer();
    for (int32_t i = 0; i < kUlvoKeyPointCount; ++i) {
        CColor color = SkeletonJointColor;
        bool valid = true;
        switch (i) {
            // Only these four key points, the hands and feet, have a validity test. Without a
            // player they take the invalid colour while the others keep the joint colour.
            case 6: valid = player && player->IsLeftHandValid(); break;
            case 9: valid = player && player->IsRightHandValid(); break;
            case 12: valid = player && player->IsLeftFootValid(); break;
            case 15: valid = player && player->IsRightFootValid(); break;
            default: break;
        }
        if (!valid) color = InvalidPartColor;
        PlaceMarker(m_keyPoints[static_cast<size_t>(i)], color, JointRadius, world);
    }
    CDrawPrimitives::Get()->SetCurrentColor(kWhite);
}

void CUlvoAvatar::DrawBones(const CMatrix& world) {
    if (m_keyPoints.size() != kUlvoKeyPointCount) return;
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    draw->SetCurrentColor(SkeletonBoneColor);
    // Each bone runs from a key point to its parent, so key point 0 gets no bone of its own.
    for (int32_t i = 1; i < kUlvoKeyPointCount; ++i) {
        const CVector3& from = m_keyPoints[static_cast<size_t>(i)];
        const CVector3& to = m_keyPoints[static_cast<size_t>(GetKeyPointParent(i))];
        const CVector3 d = to - from;
        const float length = d.Length();
        // This flag also chooses the bone style: cylinders when it is on, plain lines when it is
        // off.
        if (RenderSpheres) {
            // Two key points at the same place would make the next line divide by zero.
            if (!(length > 0.0f)) continue;
            const CVector3 n = d / length;
            // An up vector parallel to the bone would leave the orientation undefined. Bones
            // within about 26 degrees of vertical, where the y part exceeds 0.9, therefore use the
            // x axis.
            const CVector3 up = std::abs(n.y) > 0.9f ? CVector3(1, 0, 0) : CVector3(0, 1, 0);
            CMatrix frame;
            frame.SetOrientation(from, to, up);
            // Moves the frame from the bone's end to its middle, where the cylinder is centred.
            // Ends at heights 1.0 and 1.4 give 1.2.
            frame.AddTranslation(d * 0.5f);
            draw->SetWorldMatrix(frame * world);
            draw->DrawCylinder(length, BoneRadius, BoneRadius, 0);
        } else {
            draw->SetWorldMatrix(world);
            draw->DrawLine(from, to, 0);
        }
    }
    draw->SetCurrentColor(kWhite);
    draw->SetWorldMatrix(world);
}

void CUlvoAvatar::DrawParts(const CMatrix& world) {
    CUlvoPlayer* player = FindPlayer();
    // The order has to match the slots UpdateParts fills: 0 has no validity test, then left hand,
    // right hand, left foot and right foot.
    const bool valid[5] = {true, player && player->IsLeftHandValid(), player && player->IsRightHandValid(),
                           player && player->IsLeftFootValid(), player && player->IsRightFootValid()};
    for (int32_t i = 0; i < 5; ++i) PlaceMarker(m_parts[i], valid[i] ? PartColor : InvalidPartColor, PartRadius, world);
    CDrawPrimitives::Get()->SetCurrentColor(kWhite);
}

void CUlvoAvatar::DrawMassCenters(const CMatrix& world) {
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    draw->SetCurrentColor(MassCenterColor);
    // Circles are drawn directly and not through DrawMarker, so the sphere and half sphere flags
    // have no effect on them.
    for (const CVector3& point : m_massCenters) {
        draw->SetWorldMatrix(Translated(point, world));
        draw->DrawCircle(MassCenterRadius, 0);
    }
    draw->SetCurrentColor(kWhite);
}

Result CUlvoAvatar::RenderGizmos() {
    if (IsTransformDirty()) UpdateWorldTransform();
    const CMatrix world = GetWorldMatrix();
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    // This test also covers the Draw methods below, which fetch the same pointer without testing
    // it.
    if (!draw) return kOk;
    if (ShowCentroids) DrawCentroids(world);
    if (ShowSkeleton) {
        DrawJoints(world);
        DrawBones(world);
    }
    if (ShowParts) DrawParts(world);
    if (ShowMassCenters) DrawMassCenters(world);
    // The markers leave the world matrix at their last point, so it goes back to the avatar's
    // before the box and axes are drawn.
    draw->SetWorldMatrix(world);
    if (IsSelected()) {
        draw->SetCurrentColor(kWhite);
        // Half extents for x and z, full height for y. The defaults give a box 3 wide, 3 deep and
        // 1.8 high, standing on the floor. The movement scales widen it in step with the scaled
        // ground point.
        const CVector3 e(SideExtent * ScaleSideMovement, NormalizedHeight * ScaleAvatar,
                         ForwardExtent * ScaleForwardMovement);
        draw->DrawBox(CVector3(-e.x, 0.0f, -e.z), e, kPrimWireframe);
        draw->DrawAxes();
        draw->SetCurrentColor(CColor(0, 1, 1, 1));
        const CVector3 h(0.05f, 0.05f, 0.05f);
        draw->DrawBox(m_scaledGround - h, m_scaledGround + h, 0);
        draw->SetCurrentColor(kWhite);
    }
    return CSceneFrame::RenderGizmos();
}

// Returns the nearest hit among the stored centroids, or maximumDistance if none is closer.
// Skeleton, parts and mass centres do not count, and centroids count even when ShowCentroids is
// off.
float CUlvoAvatar::GetPickDistance3d(const CRay& ray, float maximumDistance) {
    if (IsTransformDirty()) UpdateWorldTransform();
    float best = maximumDistance;
    if (!m_pickInstance) return best;
    const CMatrix& world = GetWorldMatrix();
    for (const CVector3& q : m_centroids) {
        // Initialize gives the helper no parent, so its local matrix has to carry the avatar's
        // whole world transform.
        m_pickInstance->SetLocalMatrix(Translated(q, world));
        // The best distance so far is the limit for the next test. From a limit of 100, hits at 12
        // and then 7 leave 7.
        const float d = m_pickInstance->GetPickDistance3d(ray, best);
        if (best > d) best = d;
    }
    return best;
}

}  // namespace brisko
