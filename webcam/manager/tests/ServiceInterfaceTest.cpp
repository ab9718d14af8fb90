// The service's C interface through a C caller; the engine is a scripted one.
#include <gtest/gtest.h>

#include <stdexcept>

#include "vyr3d_manager_testing/ManagerTestSupport.h"
#include "Vyr3dLogger/LogCapture.h"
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

// An exception inside the service (here from the engine's creation) stays inside: the caller
// gets the general error and a later initialisation works.
TEST(ServiceInterface, AnExceptionInsideIsAnsweredWithTheGeneralError) {
    ConfigFolder folder(std::map<std::string, std::string>{{"/Manager/ImageAcquisition/Source", "File"}});
    SetServiceEngineFactory([]() -> IEngineWrapper* { throw std::runtime_error("no engine"); });
    SImageInfo info;
    VYR3D_ERROR_e result = VYR3D_SUCCESS;
    EXPECT_NO_THROW(result = VYR3D_SDK_SERVICE_Init(5, VYR3D_RANGE_NEAR, &info, nullptr));
    EXPECT_EQ(result, VYR3D_ERROR_GENERAL);
    SetServiceEngineFactory([] { return new ScriptedEngine(); });
    ASSERT_EQ(VYR3D_SDK_SERVICE_Init(5, VYR3D_RANGE_NEAR, &info, nullptr), VYR3D_SUCCESS);
    int32_t id = -1;
    EXPECT_EQ(VYR3D_SDK_SERVICE_CLIENT_RegisterManaged([](int32_t) { return VYR3D_SUCCESS; }, &id), VYR3D_SUCCESS);
    EXPECT_EQ(VYR3D_SDK_SERVICE_Close(), VYR3D_SUCCESS);
    SetServiceEngineFactory({});
}

// On the file source, a playback call the reader refuses is answered with the reader's code and
// logged under the export's name; one it accepts answers success.
TEST(ServiceInterface, TheFileReadersFailuresComeBackWithTheirCode) {
    ConfigFolder folder(std::map<std::string, std::string>{{"/Manager/ImageAcquisition/Source", "File"}});
    SetServiceEngineFactory([] { return new ScriptedEngine(); });
    SImageInfo info;
    ASSERT_EQ(VYR3D_SDK_SERVICE_Init(5, VYR3D_RANGE_NEAR, &info, nullptr), VYR3D_SUCCESS);
    {
        LogCapture capture(LogLevel::Error);
        // Not started: nothing to pause or resume; a null file name is refused.
        EXPECT_EQ(VYR3D_SDK_SERVICE_Pause(), VYR3D_ERROR_GENERAL);
        EXPECT_EQ(VYR3D_SDK_SERVICE_Resume(), VYR3D_ERROR_GENERAL);
        EXPECT_EQ(VYR3D_SDK_SERVICE_SetSourceFileName(nullptr), VYR3D_ERROR_GENERAL);
        EXPECT_EQ(VYR3D_SDK_SERVICE_SetPlaybackFrameRate(30), VYR3D_SUCCESS);
        for (const char* line : {"VYR3D_SDK_SERVICE_Pause: Error calling pause",
                                 "VYR3D_SDK_SERVICE_Resume: Error calling resume",
                                 "VYR3D_SDK_SERVICE_SetSourceFileName: Error setting source file name"})
            EXPECT_TRUE(capture.Contains(line)) << line;
        EXPECT_FALSE(capture.Contains("is not running"));
        EXPECT_FALSE(capture.Contains("Error setting playback frame rate"));
    }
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
