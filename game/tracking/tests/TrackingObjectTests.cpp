// The reflected tracking objects: the stream selection's defaults and its disable step, the
// mutex across threads, the pointer parameters.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/os/Event.h"
#include "tracking/CMutex.h"
#include "tracking/CUlvoInitParameters.h"
#include "tracking/VyrUIPointingDevice.h"

namespace brisko {
namespace {

TEST(CUlvoInitParameters, DefaultsAndDisableStreams) {
    CUlvoInitParameters p;
    const bool defaults[] = {
#define FLAG_DEFAULT(name, value) value,
        BRISKO_ULVO_STREAM_FLAGS(FLAG_DEFAULT)
#undef FLAG_DEFAULT
    };
    static_assert(sizeof defaults == 21, "twenty-one stream flags");
    EXPECT_TRUE(p.Centroids);
    EXPECT_FALSE(p.RGBToUVMap);
    EXPECT_FALSE(p.ConfidenceMap);
    EXPECT_TRUE(p.CalibrationInformation);
    EXPECT_EQ(p.DefaultPlayerCount, 1);
    EXPECT_EQ(p.MaxPlayerCount, 4);
    p.RGBToUVMap = true;
    p.MultithreadedDrivers = true;
    p.DisableStreams();
    EXPECT_TRUE(p.RGBToUVMap);
    EXPECT_TRUE(p.CalibrationInformation);
    EXPECT_TRUE(p.MultithreadedDrivers);
    EXPECT_EQ(p.MaxPlayerCount, 4);
    const bool after[] = {p.Centroids, p.CentroidsVelocity, p.CentroidsJump, p.Position, p.MassCenters, p.Height,
                          p.Directions, p.Parts, p.VertexArray, p.UserMask, p.Skeleton, p.Walking, p.Remote,
                          p.TSA_UserIsolation, p.DepthMap, p.CameraRgb, p.WebcamRgb, p.ConfidenceMap, p.UI};
    for (bool flag : after) EXPECT_FALSE(flag);
    // Properties in the table's order, read and written directly.
    CClassInfo* info = CUlvoInitParameters::GetClassInfo();
    ASSERT_NE(info->FindProperty("TSA_UserIsolation"), nullptr);
    ASSERT_NE(info->FindProperty("RetailCalibrationPath"), nullptr);
}

TEST(CMutex, TryFailsFromAnotherThreadWhileHeldAndReenters) {
    auto* mutex = new CMutex();   // Uninitialize deletes it
    EXPECT_FALSE(mutex->Wait(0));   // not initialised: no lock
    ASSERT_FALSE(Failed(mutex->Initialize()));
    ASSERT_TRUE(mutex->Wait(os::kInfinite));
    EXPECT_TRUE(mutex->Wait(0));    // the owner re-enters
    std::atomic<int> tried{-1};
    std::thread([&] { tried = mutex->Wait(0) ? 1 : 0; }).join();
    EXPECT_EQ(tried.load(), 0);
    std::thread([&] { tried = mutex->Wait(5) ? 1 : 0; }).join();
    EXPECT_EQ(tried.load(), 0);
    mutex->Release();
    EXPECT_TRUE(mutex->HasLock());
    std::thread([&] { tried = mutex->Wait(0) ? 1 : 0; }).join();
    EXPECT_EQ(tried.load(), 0);   // still held once
    mutex->Release();
    std::thread([&] {
        tried = mutex->Wait(0) ? 1 : 0;
        if (tried) mutex->Release();
    }).join();
    EXPECT_EQ(tried.load(), 1);
    EXPECT_FALSE(Failed(mutex->Uninitialize()));
}

TEST(VyrUIPointingDeviceParams, DefaultsCopiedIntoTheDevice) {
    VyrUIPointingDeviceParams params;
    EXPECT_EQ(params.GetTimeToStartSnapOut(), 0.3f);
    EXPECT_EQ(params.GetSnapDuration(), 1.0f);
    EXPECT_EQ(params.GetRadiusInSparePercent(), 0.05f);
    EXPECT_FALSE(params.GetInstantSnapOut());
    params.SetSnapDuration(2.5f);
    params.SetInstantSnapOut(true);
    VyrUIPointingDevice device;
    device.ApplyParams(params);
    EXPECT_EQ(device.snapDuration, 2.5f);
    EXPECT_TRUE(device.instantSnapOut);
    EXPECT_NE(VyrUIPointingDeviceParams::GetClassInfo()->FindProperty("RadiusInSparePercent"), nullptr);
}

}  // namespace
}  // namespace brisko
