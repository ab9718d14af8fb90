#pragma once
// A depth bridge without a device whose player 0 is fed poses through its data block's own
// skeleton copy (the step the frame thread runs on each device frame), and the neutral pose.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/CMatrix.h"
#include "mv/Array.h"
#include "mv/Vector3.h"
#include "platform/os/Event.h"
#include "tracking/CMutex.h"
#include "tracking/CUlvoBridge.h"
#include "tracking/CUlvoInitParameters.h"
#include "tracking/CUlvoPlayer.h"
#include "tracking/TrackingClasses.h"

namespace brisko::animtest {

// Node-space key points: upright, facing +z, arms stretched sideways (left towards -x), legs straight.
struct Pose {
    CVector3 p[17] = {
        {0, 1, 0},          {0, 1.45f, 0},      {0, 1.6f, 0},      {0, 1.75f, 0},     {-0.2f, 1.45f, 0},
        {-0.5f, 1.45f, 0},  {-0.78f, 1.45f, 0}, {0.2f, 1.45f, 0},  {0.5f, 1.45f, 0},  {0.78f, 1.45f, 0},
        {-0.1f, 0.95f, 0},  {-0.1f, 0.5f, 0},   {-0.1f, 0.05f, 0}, {0.1f, 0.95f, 0},  {0.1f, 0.5f, 0},
        {0.1f, 0.05f, 0},   {0, 1.2f, 0},
    };
};

// Node space is (-x, z, -y) of the middleware's space.
inline MV::Vector3 ToMiddleware(const CVector3& n) { return MV::Vector3(-n.x, -n.z, n.y); }

// `Base` is the test fixture the bridge is set up on (a plain test, or one with a render device).
template <typename Base = testing::Test>
class ScriptedPlayerTestOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        RegisterTrackingClasses();
        if (const char* bin = std::getenv("ULVO_BIN_DIR")) savedBin = bin;
        unsetenv("ULVO_BIN_DIR");
        bridge = CUlvoBridge::GetInstance();
        ASSERT_EQ(bridge->Initialize(), kOk);
        bridge->InitParameters->DefaultPlayerCount = 1;
        bridge->StartTracking();
        player = bridge->GetPlayer(0);
        ASSERT_NE(player, nullptr);
        data = player->GetData();
        ASSERT_NE(data, nullptr);
    }
    void TearDown() override {
        if (CUlvoBridge* b = CUlvoBridge::Get()) {
            b->StopTracking();
            b->Uninitialize();
        }
        if (!savedBin.empty()) setenv("ULVO_BIN_DIR", savedBin.c_str(), 1);
        Base::TearDown();
    }
    // The 21 raw key points the device would deliver for this node-space pose.
    void Feed(const Pose& pose) {
        static const int kSource[17] = {0, 2, 3, 4, 13, 14, 16, 5, 6, 8, 17, 18, 20, 9, 10, 12, 1};
        std::vector<MV::Vector3> raw(CUlvoPlayerData::kKeyPointCount, MV::Vector3(0, 0, 0));
        for (int i = 0; i < 17; ++i) raw[static_cast<size_t>(kSource[i])] = ToMiddleware(pose.p[i]);
        ASSERT_TRUE(bridge->DataMutex->Wait(os::kInfinite));
        data->CopySkeleton(MV::Array<MV::Vector3>(raw));
        data->dataReady = true;
        bridge->DataMutex->Release();
    }
public:
    CUlvoBridge* bridge = nullptr;
    CUlvoPlayer* player = nullptr;
    CUlvoPlayerData* data = nullptr;
    std::string savedBin;
};
using ScriptedPlayerTest = ScriptedPlayerTestOn<>;

inline bool Finite(const CMatrix& m) {
    for (const auto& row : m.m)
        for (float v : row)
            if (!std::isfinite(v)) return false;
    return true;
}
inline bool Finite(const CVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline void ExpectRotationNear(const CMatrix& a, const CMatrix& b, float tolerance, const std::string& what) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << what << " [" << r << "][" << c << "]";
}
inline void ExpectVectorNear(const CVector3& a, const CVector3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

}  // namespace brisko::animtest
