#include "tracking/CUlvoPlayer.h"

#include "core/PropertyRegistration.h"
#include "platform/os/Event.h"
#include "tracking/UlvoDataLock.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoInitParameters.h"
#include "core/BridgePaths.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CUlvoPlayer, CBaseClass, false)

void CUlvoPlayer::RegisterProperties(CClassInfo* ci) {
    using C = CUlvoPlayer;
    using D = CUlvoPlayerData;
    // The first eight live in the player data; the player's defaults replace the data's own.
    RegisterValueProperty<int32_t, C>(ci, "PlayerIndex", &C::GetDataIndex, &C::SetDataIndex, &C::SetDataIndex, 0);
#define BRISKO_PLAYER_FLAG(name, value)                                                                          \
    RegisterValueProperty<bool, C>(ci, #name, &C::GetDataFlag<&D::name>, &C::SetDataFlag<&D::name>,             \
                                   &C::SetDataFlag<&D::name>, value);
    BRISKO_PLAYER_FLAG(UseCentroids, true)
    BRISKO_PLAYER_FLAG(UseSkeleton, true)
    BRISKO_PLAYER_FLAG(UseDirection, true)
    BRISKO_PLAYER_FLAG(UseVertices, false)
    BRISKO_PLAYER_FLAG(ProcessCentroids, false)
#undef BRISKO_PLAYER_FLAG
    RegisterValueProperty<float, C>(ci, "CentroidsProcessRadius", &C::GetDataRadius, &C::SetDataRadius,
                                    &C::SetDataRadius, 0.2f);
    RegisterValueProperty<int32_t, C>(ci, "CentroidsProcessMinimumCount", &C::GetDataMinimumCount,
                                      &C::SetDataMinimumCount, &C::SetDataMinimumCount, 10);
    RegisterValueProperty<bool, C>(ci, "Mirror", &C::GetMember<bool, &C::Mirror>, &C::SetMember<bool, &C::Mirror>,
                                   &C::SetMember<bool, &C::Mirror>, false);
    RegisterValueProperty<int32_t, C>(ci, "CentroidsCount", &C::GetMember<int32_t, &C::CentroidsCount>,
                                      &C::SetMember<int32_t, &C::CentroidsCount>, &C::SetCentroidsCount, 150);
#define BRISKO_PLAYER_TUNING(name, value)                                                                         \
    RegisterValueProperty<float, C>(ci, #name, &C::GetMember<float, &C::name>, &C::SetMember<float, &C::name>, \
                                    &C::SetLive<&C::name>, value);
    BRISKO_PLAYER_TUNING(PointingWindowWidth, 0.8f)
    BRISKO_PLAYER_TUNING(PointingWindowHeight, 0.8f)
    BRISKO_PLAYER_TUNING(PointingXOffset, 0.0f)
    BRISKO_PLAYER_TUNING(PointingYOffset, 0.0f)
    BRISKO_PLAYER_TUNING(StabilizationAngle, 0.0f)
    BRISKO_PLAYER_TUNING(ShouldersTrackingStrength, 0.2f)
    BRISKO_PLAYER_TUNING(MaxRotationPerFrame, 3.0f)
#undef BRISKO_PLAYER_TUNING
    RegisterValueProperty<bool, C>(ci, "UseRGBToUVMapping", &C::GetMember<bool, &C::UseRGBToUVMapping>,
                                   &C::SetMember<bool, &C::UseRGBToUVMapping>,
                                   &C::SetMember<bool, &C::UseRGBToUVMapping>, false);
    RegisterValueProperty<CVector2, C>(ci, "RGBOffset", &C::GetMember<CVector2, &C::RGBOffset>,
                                       &C::SetMember<CVector2, &C::RGBOffset>, &C::SetMember<CVector2, &C::RGBOffset>,
                                       CVector2(0.0f, 0.0f));
}

CUlvoPlayer::CUlvoPlayer() {
    // The data exists before the property defaults reach it.
    data = static_cast<CUlvoPlayerData*>(CUlvoPlayerData::CreateInstance());
    data->Initialize();
    BRISKO_CONSTRUCT_CLASS();
}

CUlvoPlayer::~CUlvoPlayer() {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->ForgetPlayer(this);
    if (CBaseClass* owned = data) {
        data = nullptr;
        owned->Uninitialize();
    }
}

Result CUlvoPlayer::Uninitialize() {
    if (CUlvoBridge* bridge = CUlvoBridge::Get()) bridge->ForgetPlayer(this);
    if (CBaseClass* owned = data) {
        data = nullptr;
        owned->Uninitialize();
    }
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

void CUlvoPlayer::Update(float elapsedSeconds) {
    if (data && data->dataReady) data->Update(elapsedSeconds);
}

bool CUlvoPlayer::AcceptsLiveValue() const { return data && data->PlayerIndex >= 0 && CUlvoBridge::Get(); }

void CUlvoPlayer::SetCentroidsCount(int32_t count) {
    if (!AcceptsLiveValue()) return;
    CUlvoBridge* bridge = CUlvoBridge::Get();
    if (bridge->InitParameters && bridge->InitParameters->Centroids)
        bridge->SetIntParameter(bridge::ParamUserCentroidCount, data->PlayerIndex + 1, count);
    CentroidsCount = count;
}

bool CUlvoPlayer::PartValid(int32_t part) const {
    if (!data || !data->dataReady) return false;
    UlvoDataLock lock;
    return data->partValid[part] && data->keyPointValid[part];
}

}  // namespace brisko
