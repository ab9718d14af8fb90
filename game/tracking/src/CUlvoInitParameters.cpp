#include "tracking/CUlvoInitParameters.h"

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CUlvoInitParameters, CBaseClass, false)

namespace {

template <typename T, T CUlvoInitParameters::*Member>
void Register(CClassInfo* ci, const char* name, T def) {
    using C = CUlvoInitParameters;
    RegisterValueProperty<T, C>(ci, name, &C::GetMember<T, Member>, nullptr, &C::SetMember<T, Member>, def);
}

}  // namespace

void CUlvoInitParameters::RegisterProperties(CClassInfo* ci) {
    using C = CUlvoInitParameters;
#define BRISKO_ULVO_FLAG_PROPERTY(name, value) Register<bool, &C::name>(ci, #name, value);
    BRISKO_ULVO_STREAM_FLAGS(BRISKO_ULVO_FLAG_PROPERTY)
#undef BRISKO_ULVO_FLAG_PROPERTY
    Register<int32_t, &C::DefaultPlayerCount>(ci, "DefaultPlayerCount", 1);
    Register<int32_t, &C::MaxPlayerCount>(ci, "MaxPlayerCount", 4);
    Register<bool, &C::MultithreadedDrivers>(ci, "MultithreadedDrivers", false);
    Register<CFilename, &C::RetailCalibrationPath>(ci, "RetailCalibrationPath", CFilename(".\\", ".\\", true));
}

void CUlvoInitParameters::DisableStreams() {
    UlvoDataLock lock;
    const bool rgbToUv = RGBToUVMap, calibration = CalibrationInformation;
#define BRISKO_ULVO_FLAG_CLEAR(name, value) name = false;
    BRISKO_ULVO_STREAM_FLAGS(BRISKO_ULVO_FLAG_CLEAR)
#undef BRISKO_ULVO_FLAG_CLEAR
    RGBToUVMap = rgbToUv;
    CalibrationInformation = calibration;
}

}  // namespace brisko
