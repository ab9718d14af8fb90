#pragma once
// One tracked user of the depth camera and its per-frame data block: activity, height, mass
// centre, centroids (with an optional neighbour filter), vertices, the remote hand and the
// 17-point skeleton with a facing direction.
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CVector2.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "mv/Array.h"
#include "mv/Vector2.h"
#include "mv/Vector3.h"
#include "mv/Vertex.h"
#include "tracking/CUlvoData.h"
#include "tracking/UlvoDataLock.h"

namespace brisko {

class CMutex;

class CUlvoPlayerData : public CUlvoData {
    BRISKO_REFLECTED_CLASS(CUlvoPlayerData, CUlvoData)
public:
    static constexpr int32_t kKeyPointCount = 21;
    static constexpr int32_t kSkeletonPointCount = 17;

    CUlvoPlayerData();
    ~CUlvoPlayerData() override;

    // Creates the vertex-list mutex before joining the bridge.
    Result Initialize() override;
    Result Uninitialize() override;

    bool RegisterHandles(MV::Device* device) override;
    void CopyFrame(bool frameAcquired) override;
    // The centroid filter, on the game thread.
    void Update(float elapsedSeconds) override;

    // Guard the vertex list.
    void Lock();
    void Unlock();

    // Keeps, in input order, the points with at least minimumCount neighbours closer than radius.
    static void FilterCentroids(const MV::Vector3* points, uint32_t count, float radius, int32_t minimumCount,
                                std::vector<CVector3>& out);

    int32_t GetPlayerIndex() const { return PlayerIndex; }
    void SetPlayerIndex(int32_t index);
    template <bool CUlvoPlayerData::*Member>
    bool GetFlag() const { return this->*Member; }
    // The frame thread reads the flags while it copies.
    template <bool CUlvoPlayerData::*Member>
    void SetFlag(bool value) {
        UlvoDataLock lock;
        this->*Member = value;
    }
    float GetRadius() const { return CentroidsProcessRadius; }
    void SetRadius(float value) { CentroidsProcessRadius = value; }
    int32_t GetMinimumCount() const { return CentroidsProcessMinimumCount; }
    void SetMinimumCount(int32_t value) { CentroidsProcessMinimumCount = value; }

    int32_t PlayerIndex = -1;
    bool UseCentroids = true;
    bool UseVertices = true;
    bool UseSkeleton = true;
    bool UseDirection = false;
    bool ProcessCentroids = false;
    float CentroidsProcessRadius = 0.2f;
    int32_t CentroidsProcessMinimumCount = 10;

    MV::DataHandle<bool> activeHandle;
    MV::DataHandle<MV::Vector3> positionHandle;
    MV::DataHandle<MV::Vector3> massCentreHandles[3];
    MV::DataHandle<MV::Array<MV::Vector3>> centroidsHandle;
    MV::DataHandle<MV::Array<MV::Vector3>> centroidVelocitiesHandle;
    MV::DataHandle<MV::Array<int>> centroidJumpHandle;
    std::vector<MV::Vertex> vertices;
    MV::DataHandle<float> heightHandle;
    // Left hand, right hand, left foot, right foot, then the part the avatar reads first.
    MV::DataHandle<MV::Vector3> partHandles[5];
    MV::DataHandle<MV::Vector3> directionHandle;
    MV::DataHandle<MV::Vector2> remoteHandHandle;
    MV::DataHandle<MV::Array<MV::Vector3>> keyPointsHandle;
    MV::DataHandle<MV::Array<MV::Vertex>> vertexHandle;

    // Copies, written on the frame thread under the bridge's data mutex; game-thread readers hold it.
    bool directionValid = false;
    bool keyPointValid[4] = {};   // left hand, right hand, left foot, right foot
    bool active = false;
    std::vector<CVector3> processedCentroids;
    CVector3 skeleton[kSkeletonPointCount];
    CVector3 direction{0.0f, 0.0f, 1.0f};
    MV::Vector2 remoteHand;
    bool remoteHandValid = false;
    MV::Vector3 massCentre;
    // The handle items the avatar and the centroid filter read: the SDK swaps the handles' frame
    // on its own thread, so the game thread reads these copies only.
    MV::Vector3 position;
    MV::Vector3 massCentres[3];
    std::vector<MV::Vector3> centroids;
    std::vector<int> centroidJumps;
    MV::Vector3 parts[5];
    bool partValid[5] = {};
    std::atomic<bool> dataReady{false};

    static void CopyVertices(const MV::Array<MV::Vertex>& source, std::vector<MV::Vertex>& target);
    // The handle items above into their copies (frame thread, data mutex held).
    void CopyHandleItems();
    // The 17 points from at least 21 key points, and the facing direction.
    void CopySkeleton(const MV::Array<MV::Vector3>& keyPoints);

private:
    CMutex* m_mutex = nullptr;
};

class CUlvoPlayer : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CUlvoPlayer, CBaseClass)
public:
    CUlvoPlayer();
    ~CUlvoPlayer() override;
    Result Uninitialize() override;

    void Update(float elapsedSeconds);
    // Live setter: ignored without a user or a bridge; pushes the SDK's centroid count.
    void SetCentroidsCount(int32_t count);

    bool IsLeftHandValid() const { return PartValid(Mirror ? 1 : 0); }
    bool IsRightHandValid() const { return PartValid(Mirror ? 0 : 1); }
    bool IsLeftFootValid() const { return PartValid(Mirror ? 3 : 2); }
    bool IsRightFootValid() const { return PartValid(Mirror ? 2 : 3); }

    CUlvoPlayerData* GetData() const { return data; }

    // Property access: the data-held ones reach the player data.
    int32_t GetDataIndex() const { return data ? data->PlayerIndex : -1; }
    void SetDataIndex(int32_t index) {
        if (data) data->SetPlayerIndex(index);
    }
    template <bool CUlvoPlayerData::*Member>
    bool GetDataFlag() const { return data && data->*Member; }
    template <bool CUlvoPlayerData::*Member>
    void SetDataFlag(bool value) {
        if (data) data->SetFlag<Member>(value);
    }
    float GetDataRadius() const { return data ? data->CentroidsProcessRadius : 0.0f; }
    void SetDataRadius(float value) {
        if (data) data->CentroidsProcessRadius = value;
    }
    int32_t GetDataMinimumCount() const { return data ? data->CentroidsProcessMinimumCount : 0; }
    void SetDataMinimumCount(int32_t value) {
        if (data) data->CentroidsProcessMinimumCount = value;
    }
    template <typename T, T CUlvoPlayer::*Member>
    T GetMember() const { return this->*Member; }
    template <typename T, T CUlvoPlayer::*Member>
    void SetMember(T value) { this->*Member = value; }
    // Live setter of the tuning values: ignored without a user or a bridge.
    template <float CUlvoPlayer::*Member>
    void SetLive(float value) {
        if (AcceptsLiveValue()) this->*Member = value;
    }

    bool Mirror = false;
    int32_t CentroidsCount = 150;
    float PointingWindowWidth = 0.8f;
    float PointingWindowHeight = 0.8f;
    float PointingXOffset = 0.0f;
    float PointingYOffset = 0.0f;
    float StabilizationAngle = 0.0f;
    float ShouldersTrackingStrength = 0.2f;
    float MaxRotationPerFrame = 3.0f;
    bool UseRGBToUVMapping = false;
    CVector2 RGBOffset{0.0f, 0.0f};
    bool active = false;
    CUlvoPlayerData* data = nullptr;

private:
    bool AcceptsLiveValue() const;
    bool PartValid(int32_t part) const;
};

}  // namespace brisko
