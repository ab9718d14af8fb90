/*
 * Keeps one user's tracking results as plain copies that the rest of the program can read without
 * touching the SDK. RegisterHandles binds SDK data handles for the streams switched on in
 * InitParameters, CopyFrame moves what they hold into members, and Update thins out the centroids
 * on request. Nothing is copied until the bridge has seen its first frame. Filtering and a change
 * of player take the bridge's data lock, while the vertex list has a mutex of its own, which
 * exists from Initialize to Uninitialize.
 */
#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/PropertyRegistration.h"
#include "mv/Device.h"
#include "platform/os/Event.h"
#include "tracking/CMutex.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoInitParameters.h"
#include "tracking/CUlvoPlayer.h"
#include "tracking/UlvoDataLock.h"
#include "core/BridgePaths.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CUlvoPlayerData, CUlvoData, false)

namespace {


// The 17-point skeleton's source among the 21 key points.
constexpr int kSkeletonSource[CUlvoPlayerData::kSkeletonPointCount] = {0,  2,  3,  4, 13, 14, 16, 5, 6,
                                                                        8, 17, 18, 20, 9, 10, 12, 1};
// Left hand, right hand, left foot, right foot.
constexpr int kPartSource[4] = {16, 8, 20, 12};

// A point at exactly (0, 0, 0) counts as missing, like one with a NaN or infinite component; (0,
// 0, 0.01) is accepted.
bool ValidPoint(const MV::Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && !(p.x == 0 && p.y == 0 && p.z == 0);
}

CVector3 ToVector(const MV::Vector3& p) { return CVector3(p.x, p.y, p.z); }

// Normalised, or false for a zero or non-finite length.
bool Normalised(const CVector3& v, CVector3& out) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The test is written as a negation so that a NaN length fails too. An infinite length, which
    // huge components can give, is caught by the second test, and out is left untouched on
    // failure.
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    out = CVector3(v.x / length, v.y / length, v.z / length);
    return true;
}

}  // namespace

void CUlvoPlayerData::RegisterProperties(CClassInfo* ci) {
    using C = CUlvoPlayerData;
    // The default of -1 means no user: RegisterHandles turns down a negative index, so nothing is
    // bound until an index is set.
    RegisterValueProperty<int32_t, C>(ci, "PlayerIndex", &C::GetPlayerIndex, &C::SetPlayerIndex, &C::SetPlayerIndex, -1);
#define BRISKO_PLAYER_DATA_FLAG(name, value) \
    RegisterValueProperty<bool, C>(ci, #name, &C::GetFlag<&C::name>, &C::SetFlag<&C::name>, &C::SetFlag<&C::name>, value);
    BRISKO_PLAYER_DATA_FLAG(UseCentroids, true)
    BRISKO_PLAYER_DATA_FLAG(UseVertices, true)
    BRISKO_PLAYER_DATA_FLAG(UseSkeleton, true)
    BRISKO_PLAYER_DATA_FLAG(UseDirection, false)
    BRISKO_PLAYER_DATA_FLAG(ProcessCentroids, false)
#undef BRISKO_PLAYER_DATA_FLAG
    RegisterValueProperty<float, C>(ci, "CentroidsProcessRadius", &C::GetRadius, &C::SetRadius, &C::SetRadius, 0.2f);
    RegisterValueProperty<int32_t, C>(ci, "CentroidsProcessMinimumCount", &C::GetMinimumCount, &C::SetMinimumCount,
                                      &C::SetMinimumCount, 10);
}

CUlvoPlayerData::CUlvoPlayerData() { BRISKO_CONSTRUCT_CLASS(); }

CUlvoPlayerData::~CUlvoPlayerData() {
    // Covers an object destroyed without Uninitialize. Uninitialize clears the pointer, so the
    // mutex is given up once whichever comes first.
    if (CBaseClass* mutex = m_mutex) {
        m_mutex = nullptr;
        mutex->Uninitialize();
    }
}

Result CUlvoPlayerData::Initialize() {
    // Made before the base class is initialised, so whatever that sets going already finds the
    // mutex in place.
    m_mutex = static_cast<CMutex*>(CMutex::CreateInstance());
    m_mutex->Initialize();
    return CUlvoData::Initialize();
}

Result CUlvoPlayerData::Uninitialize() {
    // Leave the bridge (under its data mutex) before the mutex goes: no copy can reach it.
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->UnregisterData(this);
    // The member is cleared before the mutex is shut down, so a later Unlock, Lock or destructor
    // finds null and does nothing.
    if (CBaseClass* mutex = m_mutex) {
        m_mutex = nullptr;
        mutex->Uninitialize();
    }
    return CUlvoData::Uninitialize();
}

void CUlvoPlayerData::SetPlayerIndex(int32_t index) {
    // Another user: the handles of the old one must be bound again, while no frame is copied.
    UlvoDataLock lock;
    // Setting the same index again keeps the present bindings.
    if (index == PlayerIndex) return;
    PlayerIndex = index;
    // Cleared before the attempt, so without a device, or before initialisation, the block stays
    // marked as unbound rather than keeping the old user's state.
    registered = false;
    CUlvoBridge* bridge = CUlvoBridge::Get();
    if (IsInitialized() && bridge && bridge->HasDevice()) registered = RegisterHandles(bridge->GetDevice());
}

void CUlvoPlayerData::Lock() {
    // Waits without a time limit, so each Lock needs its Unlock. With no mutex both do nothing,
    // which lets CopyFrame call them unconditionally.
    if (m_mutex) m_mutex->Wait(os::kInfinite);
}

void CUlvoPlayerData::Unlock() {
    if (m_mutex) m_mutex->Release();
}

bool CUlvoPlayerData::RegisterHandles(MV::Device* device) {
    // Without a device nothing can be bound; the bridge offers registration again at device start.
    if (PlayerIndex < 0 || !device) return false;
    // Indices start at 0 here but users start at 1 in the binding: PlayerIndex 0 binds user 1. An
    // index of -1 would give user 0, which the test above prevents.
    const int32_t user = PlayerIndex + 1;
    CUlvoInitParameters* p = InitParameters;
    // Bound whatever the parameters say. With null InitParameters it is the one handle bound, and
    // the registration still succeeds.
    MV::BindDataHandle(device, activeHandle, bridge::DataUserIsActive, user);
    // Items this build does not name (position, second and third mass centre, direction, walking,
    // centroid velocities, user mask, user isolation) are not asked of the device.
    if (p && p->Height) MV::BindDataHandle(device, heightHandle, bridge::DataUserHeight, user);
    if (p && p->MassCenters) MV::BindDataHandle(device, massCentreHandles[0], bridge::DataUserMassCenter, user);
    if (p && p->Centroids) MV::BindDataHandle(device, centroidsHandle, bridge::DataUserCentroidPositions, user);
    if (p && p->CentroidsJump)
        MV::BindDataHandle(device, centroidJumpHandle, bridge::DataUserCentroidJumpStatus, user);
    if (p && p->VertexArray) MV::BindDataHandle(device, vertexHandle, bridge::DataUserVertexArray, user);
    if (p && p->Remote) MV::BindDataHandle(device, remoteHandHandle, bridge::DataUserRemoteHand, user);
    directionValid = directionHandle.isValid();
    // Parts and skeleton are both worked out from the same key points, so either option needs this
    // one binding.
    if (p && (p->Parts || p->Skeleton))
        MV::BindDataHandle(device, keyPointsHandle, bridge::DataUserSkeletonKeyPoints, user);
    return true;
}

void CUlvoPlayerData::CopyFrame(bool) {
    CUlvoBridge* bridge = CUlvoBridge::Get();
    CUlvoInitParameters* p = InitParameters;
    // Returning here leaves all members, dataReady included, as they were.
    if (!bridge || !bridge->FirstFrameSeen || !p) return;
    if (UseVertices && p->VertexArray) {
        // The mutex is held for the vertices alone, so a reader of that list holds up no other
        // lock. An invalid handle leaves the previous vertices in place.
        Lock();
        if (vertexHandle.isValid()) CopyVertices(vertexHandle.get(), vertices);
        Unlock();
    }
    const MV::Array<MV::Vector3>& keyPoints = keyPointsHandle.get();
    // A short key-point array is not read past: the flags go false and the skeleton stays.
    const bool fullSkeleton = keyPoints.size() >= static_cast<unsigned int>(kKeyPointCount);
    // kPartSource and kSkeletonSource both reach index 20, which is why the size is checked before
    // either table is used.
    if (p->Parts)
        for (int i = 0; i < 4; ++i) keyPointValid[i] = fullSkeleton && ValidPoint(keyPoints[kPartSource[i]]);
    if (UseSkeleton && p->Skeleton && fullSkeleton) CopySkeleton(keyPoints);
    active = activeHandle.get();
    // Comes after CopySkeleton, so when both options are on the handle has the last word on
    // directionValid. A zero vector counts as no direction.
    if (UseDirection && p->Directions) {
        const MV::Vector3& d = directionHandle.get();
        directionValid = directionHandle.isValid() && (d.x != 0 || d.y != 0 || d.z != 0);
    }
    massCentre = massCentreHandles[0].get();
    CopyHandleItems();
    remoteHandValid = remoteHandHandle.isValid();
    remoteHand = remoteHandHandle.get();
    // Set last, when this frame's copies are in place. CUlvoRemotePointingDevice::Update takes no
    // hand position before it is true.
    dataReady = true;
}

template <typename T>
static void CopyArray(const MV::Array<T>& source, std::vector<T>& target) {
    // The target always ends up as long as the source, so an empty source empties it.
    target.resize(source.size());
    for (unsigned int i = 0; i < source.size(); ++i) target[i] = source[i];
}

void CUlvoPlayerData::CopyHandleItems() {
    position = positionHandle.get();
    for (int i = 0; i < 3; ++i) massCentres[i] = massCentreHandles[i].get();
    for (int i = 0; i < 5; ++i) {
        partValid[i] = partHandles[i].isValid();
        parts[i] = partHandles[i].get();
    }
    // With UseCentroids off both lists keep their last contents instead of being emptied.
    if (UseCentroids) {
        CopyArray(centroidsHandle.get(), centroids);
        CopyArray(centroidJumpHandle.get(), centroidJumps);
    }
}

void CUlvoPlayerData::CopyVertices(const MV::Array<MV::Vertex>& source, std::vector<MV::Vertex>& target) {
    // A vertex is a fixed 20-byte record whose copy only copies its fields; the SDK's out-of-line
    // copies of its members would cost a call per field on the frame thread.
    static_assert(std::is_standard_layout_v<MV::Vertex> && sizeof(MV::Vertex) == 20, "a vertex is 20 plain bytes");
    target.resize(source.size());
    // An empty array has no element 0 whose address could be taken, so in that case the resize
    // alone does the work.
    if (source.size())
        std::memcpy(static_cast<void*>(target.data()), &source[0], source.size() * sizeof(MV::Vertex));
}

void CUlvoPlayerData::CopySkeleton(const MV::Array<MV::Vector3>& keyPoints) {
    for (int i = 0; i < kSkeletonPointCount; ++i) skeleton[i] = ToVector(keyPoints[kSkeletonSource[i]]);
    CVector3 a, b, facing;
    // Up runs from skeleton point 16 to point 1 (key points 1 and 2), side from point 1 to point 7
    // (key point 5). The facing is their normalised cross product: up (0, 1, 0) and side (1, 0, 0)
    // give (0, 0, -1). Swapping the operands would turn it round, and parallel vectors give a zero
    // product, which Normalised rejects.
    const CVector3 up(skeleton[1].x - skeleton[16].x, skeleton[1].y - skeleton[16].y, skeleton[1].z - skeleton[16].z);
    const CVector3 side(skeleton[7].x - skeleton[1].x, skeleton[7].y - skeleton[1].y, skeleton[7].z - skeleton[1].z);
    // A zero-length difference would give a non-finite direction: keep the last one instead.
    if (!Normalised(up, a) || !Normalised(side, b) ||
        !Normalised(CVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x), facing)) {
        directionValid = false;
        return;
    }
    direction = facing;
}

void CUlvoPlayerData::Update(float) {
    if (!UseCentroids || !ProcessCentroids) return;
    // Keeps the centroid list from being replaced by a frame copy while the filter reads it
    // through a raw pointer.
    UlvoDataLock lock;
    FilterCentroids(centroids.data(), static_cast<uint32_t>(centroids.size()), CentroidsProcessRadius,
                    CentroidsProcessMinimumCount, processedCentroids);
}

void CUlvoPlayerData::FilterCentroids(const MV::Vector3* points, uint32_t count, float radius, int32_t minimumCount,
                                      std::vector<CVector3>& out) {
    // Each pair is visited once and credited to both points, and a point is not its own neighbour:
    // a minimum of 10 needs a cluster of at least 11. The work grows with the square of the count,
    // so 1000 points mean 499500 distance tests.
    std::vector<int32_t> neighbours(count, 0);
    const float limit = radius * radius;
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t j = i + 1; j < count; ++j) {
            const float dx = points[j].x - points[i].x, dy = points[j].y - points[i].y, dz = points[j].z - points[i].z;
            // Squared distances avoid a root per pair. With radius 0.2 the limit is about 0.04:
            // points 0.1 apart (0.01) are neighbours, while a distance equal to the limit does not
            // count.
            if (limit > dx * dx + dy * dy + dz * dz) {
                ++neighbours[i];
                ++neighbours[j];
            }
        }
    // Results replace the earlier ones and keep the input order. A minimum of 0 or less lets every
    // point through.
    out.clear();
    for (uint32_t i = 0; i < count; ++i)
        if (neighbours[i] >= minimumCount) out.push_back(ToVector(points[i]));
}

}  // namespace brisko
