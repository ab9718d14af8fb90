/*
 * Keeps one tracked player's points as members in the avatar's local space, apart from the
 * CUlvoPlayerData block that the SDK's frame thread writes. The private update steps take that
 * block and a mirror flag, while the draw steps take only a world matrix and so depend on points
 * stored beforehand. Switches, colours, radii and scales are public fields that can be set
 * directly or through the member templates.
 */
#pragma once
// Shows one depth player as gizmo markers around its ground position: shape centroids, the
// 17-point skeleton, five part points and three mass centres. Picked through small spheres at
// its centroids.
#include <cstdint>
#include <vector>

#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "scene/CSceneFrame.h"

namespace brisko {

// Only pointers to these classes appear below, so declarations are enough here; code that
// dereferences one needs its full header.
class CMesh;
class CMeshInstance;
class CPackage;
class CSceneCamera;
class CUlvoInitParameters;
class CUlvoPlayer;
class CUlvoPlayerData;

inline constexpr const char* kGameCameraId = "ID_GAME_CAMERA";
inline constexpr const char* kAvatarPickSphereFile = "Common\\Objects\\Primitives\\Sphere.3DO";

class CUlvoAvatar : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CUlvoAvatar, CSceneFrame)
public:
    CUlvoAvatar();
    ~CUlvoAvatar() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void Update(float elapsedSeconds) override;
    Result RenderGizmos() override;
    float GetPickDistance3d(const CRay& ray, float maximumDistance) override;

    CSceneCamera* GetGameCamera() const;
    void SetGameCamera(CSceneCamera* camera);
    CUlvoInitParameters* GetInitParameters() const;
    void SetInitParameters(CUlvoInitParameters* parameters);

    template <typename T, T CUlvoAvatar::*Member>
    T GetMember() const { return this->*Member; }
    // Member is fixed at compile time, so each property gets its own accessor pair. The setter is
    // a plain store: unlike CUlvoInitParameters::SetMember it takes no data lock and triggers no
    // other work.
    template <typename T, T CUlvoAvatar::*Member>
    void SetMember(T value) { this->*Member = value; }

    // The stored points, in the avatar's local space.
    const std::vector<CVector3>& GetCentroids() const { return m_centroids; }
    // Returns a reference to the live list, so copy it to keep a snapshot. std::vector<bool> packs
    // its elements, so no bool& or bool* to a single entry can be taken.
    const std::vector<bool>& GetJumped() const { return m_jumped; }
    const std::vector<CVector3>& GetKeyPoints() const { return m_keyPoints; }
    // Indexes the array directly: i must be 0 to 4.
    const CVector3& GetPart(int32_t i) const { return m_parts[i]; }
    // Indexes the array directly: i must be 0 to 2.
    const CVector3& GetMassCenter(int32_t i) const { return m_massCenters[i]; }
    const CVector3& GetGround() const { return m_ground; }
    const CVector3& GetScaledGround() const { return m_scaledGround; }
    // Null until a pick instance has been assigned.
    CMeshInstance* GetPickInstance() const { return m_pickInstance; }

    int32_t PlayerIndex = 0;
    bool ShowCentroids = true;
    bool ShowSkeleton = false;
    bool ShowParts = false;
    bool ShowMassCenters = false;
    bool ShowJumpedCentroids = false;
    bool RenderSpheres = true;
    bool RenderHalfSpheres = false;
    bool RenderOptimizedCentroids = false;
    float ZCompressionFactor = 1.0f;
    CColor CentroidColor{1, 1, 1, 1};
    CColor SkeletonBoneColor{1, 1, 1, 1};
    CColor SkeletonJointColor{1, 1, 1, 1};
    CColor PartColor{1, 1, 1, 1};
    CColor MassCenterColor{0, 1, 1, 1};
    CColor JumpedCentroidColor{1, 0, 0, 1};
    CColor InvalidPartColor{1, 0, 0, 1};
    float CentroidRadius = 0.05f;
    float BoneRadius = 0.04f;
    float JointRadius = 0.05f;
    float PartRadius = 0.05f;
    float MassCenterRadius = 0.05f;
    float ScaleSideMovement = 1.0f;
    float ScaleForwardMovement = 1.0f;
    float ScaleAvatar = 1.0f;
    float SideExtent = 1.5f;
    float ForwardExtent = 1.5f;
    float NormalizedHeight = 1.8f;

private:
    void ResetState();
    CVector3 PlayerPoint(float x, float y, float z, bool mirror) const;
    CVector3 Place(const CVector3& point) const;
    // The block's copies change on the frame thread under the bridge's data mutex, so that mutex
    // must be held while these update steps read them.
    void UpdatePosition(CUlvoPlayerData* data, bool mirror);
    void UpdateMassCenters(CUlvoPlayerData* data, bool mirror);
    void UpdateCentroids(CUlvoPlayer* player, CUlvoPlayerData* data, bool mirror);
    void UpdateSkeleton(CUlvoPlayerData* data, bool mirror);
    void UpdateParts(CUlvoPlayerData* data, bool mirror);
    CUlvoPlayer* FindPlayer() const;
    void PlaceMarker(const CVector3& point, const CColor& color, float radius, const CMatrix& world);
    // Takes no position or matrix, so the marker's place must be set before the call.
    void DrawMarker(const CColor& color, float radius);
    void DrawCentroids(const CMatrix& world);
    void DrawJoints(const CMatrix& world);
    void DrawBones(const CMatrix& world);
    void DrawParts(const CMatrix& world);
    void DrawMassCenters(const CMatrix& world);

    CObjectRef m_gameCamera;
    CObjectRef m_initParameters;
    // Raw pointers: destroying the members releases nothing, so any cleanup has to be explicit.
    CPackage* m_package = nullptr;
    CMesh* m_sphere = nullptr;
    CMeshInstance* m_pickInstance = nullptr;
    std::vector<CVector3> m_centroids;
    std::vector<bool> m_jumped;
    std::vector<CVector3> m_keyPoints;
    // Same length as CUlvoPlayerData::parts and partValid; change the sizes together.
    CVector3 m_parts[5];
    CVector3 m_ground;
    CVector3 m_scaledGround;
    CVector3 m_massCenters[3];
};

}  // namespace brisko
