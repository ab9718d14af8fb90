#pragma once
// The depth bridge's stream selection: which SDK data the bridge and its data blocks ask for,
// and three settings of the bridge. Plain data, linked by its Id "ULVO_INIT_PARAMETERS".
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/ClassMacros.h"
#include "tracking/UlvoDataLock.h"

// The stream flags in property order: name, default.
#define BRISKO_ULVO_STREAM_FLAGS(X)                                                                              \
    X(Centroids, true) X(CentroidsVelocity, true) X(CentroidsJump, true) X(Position, true) X(MassCenters, true) \
    X(Height, true) X(Directions, true) X(Parts, true) X(VertexArray, true) X(RGBToUVMap, false)                \
    X(UserMask, false) X(Skeleton, true) X(Walking, true) X(Remote, true) X(TSA_UserIsolation, false)           \
    X(DepthMap, true) X(CameraRgb, true) X(WebcamRgb, false) X(ConfidenceMap, false) X(UI, true)                \
    X(CalibrationInformation, true)

namespace brisko {

inline constexpr const char* kUlvoInitParametersId = "ULVO_INIT_PARAMETERS";

class CUlvoInitParameters : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CUlvoInitParameters, CBaseClass)
public:
    CUlvoInitParameters() { BRISKO_CONSTRUCT_CLASS(); }

    // Clears the nineteen stream flags from Centroids to UI except RGBToUVMap.
    void DisableStreams();

    // Direct property access: reading returns the member, writing stores the value (under the
    // bridge's data mutex: the frame thread reads the stream flags while it copies).
    template <typename T, T CUlvoInitParameters::*Member>
    T GetMember() const { return this->*Member; }
    template <typename T, T CUlvoInitParameters::*Member>
    void SetMember(T v) {
        UlvoDataLock lock;
        this->*Member = v;
    }

#define BRISKO_ULVO_FLAG_MEMBER(name, value) bool name = value;
    BRISKO_ULVO_STREAM_FLAGS(BRISKO_ULVO_FLAG_MEMBER)
#undef BRISKO_ULVO_FLAG_MEMBER
    int32_t DefaultPlayerCount = 1;
    int32_t MaxPlayerCount = 4;
    bool MultithreadedDrivers = false;
    CFilename RetailCalibrationPath;
};

}  // namespace brisko
