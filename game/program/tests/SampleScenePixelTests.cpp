// The program's main view on a copy of the default data set, drawn in process on the software
// OpenGL device through the data set's render pipeline with a fixed frame time: a reviewed golden
// image, and the spot-lit floor brighter than the floor in the cube's shadow; drawn through the
// light volumes, the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AssetServices.h"
#include "BuildPaths.h"
#include "brisko_render_testing/GoldenImage.h"
#include "MainViewServices.h"
#include "ProgramOnDataSet.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "ProgramClasses.h"
#include "RendererServices.h"
#include "SceneServices.h"
#include "WallServices.h"
#include "shell/CApplication.h"
#include "shell/ProcessState.h"
#include "shell/ShellServices.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "hud/HudClasses.h"
#include "hud/HudServices.h"
#include "pipeline/PipelineClasses.h"
#include "platform/gfx/GlDevice.h"
#include "platform/os/Random.h"
#include "render/CRenderer.h"
#include "render/CShaderEffectAsset.h"
#include "render/RenderDevice.h"
#include "toolkit/GuiServices.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko {

// Stands in for the editor's preferences: the two switches the deferred lighting reads.
class CLightingPreferencesStandIn : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CLightingPreferencesStandIn, CBaseClass)
public:
    CLightingPreferencesStandIn() { BRISKO_CONSTRUCT_CLASS(); }
    bool GetShadowsActivated() const { return m_shadows; }
    void SetShadowsActivated(bool v) { m_shadows = v; }
    bool GetLightVolumeOptimization() const { return m_volumes; }
    void SetLightVolumeOptimization(bool v) { m_volumes = v; }

private:
    bool m_shadows = true;
    bool m_volumes = true;
};
BRISKO_IMPLEMENT_CLASS(CLightingPreferencesStandIn, CBaseClass, false)
void CLightingPreferencesStandIn::RegisterProperties(CClassInfo* ci) {
    using C = CLightingPreferencesStandIn;
    RegisterValueProperty<bool, C>(ci, "ShadowsActivated", &C::GetShadowsActivated, nullptr, &C::SetShadowsActivated,
                                   true);
    RegisterValueProperty<bool, C>(ci, "LightVolumeOptimization", &C::GetLightVolumeOptimization, nullptr,
                                   &C::SetLightVolumeOptimization, true);
}

}  // namespace brisko

namespace brisko::test {
namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;
constexpr float kFrameTime = 1.0f / 30.0f;
constexpr int kFrames = 30;

std::vector<std::string>& Messages() {
    static std::vector<std::string> m;
    return m;
}

class SampleScenePixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data = std::make_unique<DataSetCopy>("brisko-scene-pixels");
        ASSERT_TRUE(m_data->Made());
        // The particles draw from the thread's random sequence: each picture starts it afresh.
        os::Srand(1);
        // As the process entry installs them.
        RegisterProgramClasses();
        InstallRendererServices();
        CShaderEffectAsset::SetExpectCompiled(true);
        InstallSceneServices();
        RegisterPipelineClasses();
        InstallRenderPipelineHooks();
        InstallMainViewServices();
        InstallAssetServices();
        InstallWallObjectServices();
        RegisterToolkitClasses();
        InstallGuiServices();
        RegisterHudClasses();
        InstallHudServices();
        Messages().clear();
        m_savedWarning = WarningHook;
        WarningHook = [](const char* text) { Messages().push_back(text); };
        ErrorHook = [](const char* text) { Messages().push_back(std::string("Error: ") + text); };

        std::string error;
        auto context = gfx::CreateHeadlessContext(&error);
        ASSERT_TRUE(context) << error;
        m_device = gfx::GlDevice::Create(std::move(context), DeviceParams(kWidth, kHeight), &error);
        ASSERT_TRUE(m_device) << error;
        SetD3DDevice(m_device.get());
        ASSERT_TRUE(StartApplication(m_app, Messages()));
        m_savedApplication = GetProcessApplication();
        SetProcessApplication(m_app);
        ASSERT_EQ(m_app->RestoreDeviceObjects(false), kOk);
        // As the window does for its client area.
        if (CRenderer* renderer = CRenderer::Get()) renderer->UpdateBaseViewport(kWidth, kHeight);
    }
    void TearDown() override {
        if (m_app) {
            m_app->InvalidateDeviceObjects(false);
            m_app->DeleteDeviceObjects();
            m_app->FinalCleanup();
            m_app->Uninitialize();
            SetProcessApplication(m_savedApplication);
        }
        CApplication::SetPolicyFactory(nullptr);
        CShaderEffectAsset::SetExpectCompiled(false);
        SetD3DDevice(nullptr);
        m_device.reset();
        WarningHook = m_savedWarning;
        ErrorHook = &ReportError;
        m_data.reset();
    }

    // Frames of the fixed time as the window's loop runs them: update, then the main view drawn
    // in the scene. The back buffer after the last one, opaque.
    std::vector<uint32_t> RunFrames(int frames) {
        const ShellServices& services = GetShellServices();
        for (int i = 0; i < frames; ++i) {
            m_app->FrameMove(kFrameTime);
            m_app->Render();
            CRenderer* renderer = CRenderer::Get();
            if (renderer) renderer->SetInScene(true);
            m_device->BeginScene();
            if (renderer) renderer->Clear(kClearDepth, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
            if (services.mainView && m_app->MainViewport)
                services.mainView->Render(m_app->MainViewport.Get(), kWidth, kHeight);
            if (renderer) renderer->SetInScene(false);
            m_device->EndScene();
            m_app->EndFrame();
        }
        std::vector<uint32_t> pixels = ReadBackBuffer(*m_device);
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        return pixels;
    }

    std::unique_ptr<DataSetCopy> m_data;
    std::unique_ptr<gfx::GlDevice> m_device;
    CApplication* m_app = nullptr;
    CApplication* m_savedApplication = nullptr;
    ReportHook m_savedWarning = nullptr;
};

int Luma(uint32_t argb) { return static_cast<int>(((argb >> 16) & 255) + ((argb >> 8) & 255) + (argb & 255)) / 3; }

// Mean brightness around the image point of a floor point (y 0) seen by the game camera: at
// (0, 1.71, -5) looking along +z, vertical field of view 0.785398, the image's aspect.
int FloorLuma(const std::vector<uint32_t>& pixels, double x, double z) {
    const double t = std::tan(0.785398 / 2.0), aspect = double(kWidth) / kHeight;
    const double ey = -1.71, ez = z + 5.0;
    const int px = static_cast<int>((x / (ez * t * aspect) + 1.0) * 0.5 * kWidth);
    const int py = static_cast<int>((1.0 - ey / (ez * t)) * 0.5 * kHeight);
    int sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            sum += Luma(pixels[size_t(std::clamp(py + dy, 0, int(kHeight) - 1)) * kWidth +
                               size_t(std::clamp(px + dx, 0, int(kWidth) - 1))]);
    return sum / 9;
}

TEST_F(SampleScenePixelTest, PipelineDrawsTheLitShadowedSceneAsReviewed) {
    ASSERT_NE(m_app->MainViewport.Get(), nullptr);
    const std::vector<uint32_t> pixels = RunFrames(kFrames);
    // The spot lights the floor beside the cube; the cube's shadow falls on the floor behind it.
    const int lit = FloorLuma(pixels, 2.5, 1.0), shadowed = FloorLuma(pixels, 1.76, 1.88);
    EXPECT_GT(lit, 180);
    EXPECT_LT(shadowed, lit - 60) << "lit " << lit << ", shadowed " << shadowed;
    // Every channel within 3 levels on 99.5% of the pixels.
    ExpectMatchesGolden(pixels, kWidth, kHeight, BRISKO_SCENE_GOLDEN_DIR, "SampleScene", 3, 0.005);
    for (const std::string& m : Messages())
        EXPECT_EQ(m.find("Error"), std::string::npos) << m;
}

}  // namespace
}  // namespace brisko::test

namespace brisko::test {
namespace {

// With the light-volume optimisation the point and spot lights shade through their volume meshes,
// seen from outside: the picture is the reviewed full-screen one within the same tolerance.
TEST_F(SampleScenePixelTest, LightVolumesLightTheSceneAsTheFullScreenPath) {
    auto* preferences = static_cast<CLightingPreferencesStandIn*>(CLightingPreferencesStandIn::CreateInstance());
    ASSERT_EQ(preferences->Initialize(), kOk);
    preferences->SetId("ID_EDITION_PREFERENCES");
    const std::vector<uint32_t> pixels = RunFrames(kFrames);
    preferences->Uninitialize();
    const std::vector<uint32_t> full = ReadPng(std::string(BRISKO_SCENE_GOLDEN_DIR) + "/SampleScene.png", kWidth, kHeight);
    ASSERT_EQ(full.size(), pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(int(pixels[i] >> shift & 0xFF) - int(full[i] >> shift & 0xFF)) > 3) {
                ++differing;
                break;
            }
    // Inside-out volumes would leave half of the picture unlit.
    EXPECT_LE(differing, pixels.size() / 200) << "pixels off by more than 3 levels";
}

}  // namespace
}  // namespace brisko::test
