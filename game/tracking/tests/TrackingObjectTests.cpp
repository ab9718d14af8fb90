// The reflected tracking objects: the stream selection's defaults and its disable step, the
// mutex across threads, the pointer parameters and the menus' hook onto the pointer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "boards/CMouseBoard.h"
#include "core/CObjectRegistry.h"
#include "platform/os/Event.h"
#include "tracking/CMutex.h"
#include "tracking/CUlvoInitParameters.h"
#include "tracking/TrackingClasses.h"
#include "tracking/VyrUIPointingDevice.h"
#include "tracking/VyrWebcamTracking.h"
#include "wall/WallLinks.h"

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

// The mouse board creates its own pointing device by class name: with the tracking classes
// registered, its name gives the depth camera's remote pointer.
TEST(CUlvoRemotePointingDevice, IsTheDeviceTheMouseBoardCreates) {
    RegisterTrackingClasses();
    CBaseClass* device = CObjectRegistry::Get()->CreateObject(CMouseBoard::RemoteDeviceClass());
    ASSERT_NE(device, nullptr) << CMouseBoard::RemoteDeviceClass();
    EXPECT_NE(device->IsKindOf("CUlvoRemotePointingDevice"), nullptr);
    device->Uninitialize();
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

// The menus reach the webcam pointer only through the webcam pointers piece: tuning, entering a board
// (snap cancelled, position forced); other objects are left alone.
TEST(WebcamMenuPointerHook, TunesCancelsTheSnapAndForcesThePosition) {
    InstallWebcamTracking();
    ASSERT_NE(dynamic_cast<VyrWebcamPointers*>(&WebcamPointers()), nullptr);
    VyrUIPointingDeviceParams params;
    params.SetTimeToStartSnapOut(0.7f);
    params.SetSnapDuration(2.0f);
    params.SetRadiusInSparePercent(0.1f);
    params.SetInstantSnapOut(true);
    VyrUIPointingDevice device;
    WebcamPointers().Tune(&device, &params);
    EXPECT_EQ(device.timeToStartSnapOut, 0.7f);
    EXPECT_EQ(device.snapDuration, 2.0f);
    EXPECT_EQ(device.radiusInSparePercent, 0.1f);
    EXPECT_TRUE(device.instantSnapOut);

    device.StartSnap(CVector2(10.0f, 20.0f));
    ASSERT_EQ(device.snapState, VyrUIPointingDevice::kSnapIn);
    WebcamPointers().ClearTracking(&device);
    EXPECT_EQ(device.snapState, VyrUIPointingDevice::kSnapNone);
    WebcamPointers().Place(&device, 549.45f, 285.0f);
    EXPECT_EQ(device.forcedPosition.x, 549.45f);
    EXPECT_EQ(device.forcedPosition.y, 285.0f);

    // Not a webcam pointer, or not its tuning: nothing changes and nothing breaks.
    VyrUIPointingDeviceParams other;
    other.SetSnapDuration(9.0f);
    WebcamPointers().Tune(&other, &params);
    WebcamPointers().Tune(&device, &device);
    WebcamPointers().Tune(&device, nullptr);
    WebcamPointers().ClearTracking(nullptr);
    WebcamPointers().Place(&other, 1.0f, 1.0f);
    EXPECT_EQ(device.snapDuration, 2.0f);
    EXPECT_EQ(other.GetSnapDuration(), 9.0f);
}

}  // namespace
}  // namespace brisko
