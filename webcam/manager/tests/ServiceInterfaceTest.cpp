// The service's C interface through a C caller; the engine is a scripted one.
#include <gtest/gtest.h>

#include "ManagerTestSupport.h"
#include "manager/CSkeletonEngineWrapper.h"
#include "manager/ServiceEngineFactory.h"
#include "manager/VYR3D_SDK_Service.h"

extern "C" int ServiceRefusesBeforeInit(void);
extern "C" int ServiceRefusesBadInit(void);
extern "C" int ServiceClientIdsAndSourceRefusals(void);

using namespace manager_test;

TEST(ServiceInterface, RefusalsAndClientIdsThroughTheCInterface) {
    ConfigFolder folder(std::map<std::string, std::string>{{"/Manager/ImageAcquisition/Source", "Camera"}});
    SetServiceEngineFactory([] { return new ScriptedEngine(); });
    EXPECT_EQ(ServiceRefusesBeforeInit(), 0);
    EXPECT_EQ(ServiceRefusesBadInit(), 0);
    EXPECT_EQ(ServiceClientIdsAndSourceRefusals(), 0);
    SetServiceEngineFactory({});
}

TEST(ServiceInterface, AFailedInitIsFollowedByAWorkingOne) {
    ConfigFolder folder(std::map<std::string, std::string>{{"/Manager/ImageAcquisition/Source", "File"}});
    SetServiceEngineFactory([] {
        auto* engine = new ScriptedEngine();
        engine->initResult = VYR3D_ERROR_GENERAL;
        return engine;
    });
    SImageInfo info;
    EXPECT_EQ(VYR3D_SDK_SERVICE_Init(5, VYR3D_RANGE_NEAR, &info, nullptr), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(VYR3D_SDK_SERVICE_Start(), VYR3D_ERROR_GENERAL);   // nothing is left behind
    SetServiceEngineFactory([] { return new ScriptedEngine(); });
    ASSERT_EQ(VYR3D_SDK_SERVICE_Init(5, VYR3D_RANGE_NEAR, &info, nullptr), VYR3D_SUCCESS);
    int32_t id = -1;
    ASSERT_EQ(VYR3D_SDK_SERVICE_CLIENT_RegisterManaged([](int32_t) { return VYR3D_SUCCESS; }, &id), VYR3D_SUCCESS);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(VYR3D_SDK_SERVICE_SetPowerLineFrequency(1), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(VYR3D_SDK_SERVICE_Close(), VYR3D_SUCCESS);
    SetServiceEngineFactory({});
}

TEST(ServiceInterface, SourceTypeRefusals) {
    ConfigFolder folder(std::map<std::string, std::string>{{"/Manager/ImageAcquisition/Source", "File"}});
    SetServiceEngineFactory([] { return new ScriptedEngine(); });
    SImageInfo info;
    // A camera's link cannot be set on the configured file source.
    EXPECT_EQ(VYR3D_SDK_SERVICE_InitFromCamera(5, VYR3D_RANGE_NEAR, L"camera-link", &info, nullptr),
              VYR3D_ERROR_GENERAL);
    ASSERT_NE(CVyr3dManager::GetInstance(), nullptr);
    // With a camera source, the playback controls refuse.
    static_cast<IManagerController*>(CVyr3dManager::GetInstance())
        ->SetImageAcquisition(std::make_shared<ScriptedSource>(IMAGE_ACQUISITION_TYPE_CAMERA));
    EXPECT_EQ(VYR3D_SDK_SERVICE_Pause(), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(VYR3D_SDK_SERVICE_Resume(), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(VYR3D_SDK_SERVICE_SetSourceFileName(L"clip.avi"), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(VYR3D_SDK_SERVICE_SetPlaybackFrameRate(30), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(VYR3D_SDK_SERVICE_Close(), VYR3D_SUCCESS);
    SetServiceEngineFactory({});
}

TEST(ServiceInterface, TheSkeletonEngineWrapperReportsAMissingEngine) {
    if (CSkeletonEngineWrapper::IsEngineAvailable()) GTEST_SKIP() << "the skeleton engine interface is built";
    CSkeletonEngineWrapper wrapper;
    SImageInfo info;
    EXPECT_EQ(wrapper.Init(1, VYR3D_RANGE_NEAR, &info, nullptr, nullptr), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(wrapper.Close(), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(wrapper.EnableGestures(0, nullptr), VYR3D_SUCCESS);
}
