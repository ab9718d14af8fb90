// The property graph of a recorded sine drawn on the software rasteriser, compared with a
// reviewed golden image; the curve's pixels checked at the positions its samples give.
#include <gtest/gtest.h>

#include <cmath>

#include "GoldenImage.h"
#include "RenderTestUtil.h"
#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/CObjectRegistry.h"
#include "core/CPackageManager.h"
#include "core/ClassRegistration.h"
#include "editorwindows/CPropertyGraph.h"
#include "editorwindows/EditorWindowClasses.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlDevice.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {
namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;

class PropertyGraphPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        RegisterRenderClasses();
        RegisterSceneClasses();
        RegisterToolkitClasses();
        RegisterEditorWindowClasses();
        std::string error;
        auto context = gfx::CreateHeadlessContext(&error);
        ASSERT_TRUE(context) << error;
        device = gfx::GlDevice::Create(std::move(context), DeviceParams(kWidth, kHeight), &error);
        ASSERT_TRUE(device) << error;
        SetD3DDevice(device.get());
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        renderer->UpdateBaseViewport(kWidth, kHeight);
        draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        ASSERT_EQ(draw->Initialize(), 0);
        shared = CWindowShared::Get();
        ASSERT_EQ(shared->Initialize(), kOk) << shared->GetLastError();
        ASSERT_EQ(CBaseClass::CreateAllDeviceObjects(false), kOk);
        manager = CWindowManager::Get();
        manager->Initialize();
        root = static_cast<CWindow*>(CWindow::CreateInstance());
        root->SetSize(kWidth, kHeight);
        root->Initialize();
        root->SetBackgroundColor(CColor(0, 0, 0, 1));
        manager->SetRootWindow(root);
        graph = static_cast<CPropertyGraph*>(CObjectRegistry::Get()->CreateObject("CPropertyGraph"));
        graph->SetSize(kWidth, kHeight);
        root->AddChild(graph, false);
        ASSERT_EQ(graph->Initialize(), kOk);
        graph->SetBackgroundColor(CColor(0, 0, 0, 1));
    }
    void TearDown() override {
        if (graph) graph->Uninitialize();
        if (root) root->Uninitialize();
        if (manager) manager->Uninitialize();
        CBaseClass::ReleaseAllDeviceObjects(false);
        if (shared) shared->Uninitialize();
        if (draw) draw->Uninitialize();
        if (renderer) renderer->Uninitialize();
        CPackageManager::DestroyInstance();
        CFileSystem::DestroyInstance();
        SetD3DDevice(nullptr);
    }
    std::vector<uint32_t> Draw() {
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        root->Render();
        device->EndScene();
        std::vector<uint32_t> pixels = ReadBackBuffer(*device);
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        return pixels;
    }

    std::unique_ptr<gfx::GlDevice> device;
    CRenderer* renderer = nullptr;
    CDrawPrimitives* draw = nullptr;
    CWindowShared* shared = nullptr;
    CWindowManager* manager = nullptr;
    CWindow* root = nullptr;
    CPropertyGraph* graph = nullptr;
};

TEST_F(PropertyGraphPixelTest, RecordedSineMatchesTheReviewedGolden) {
    CPropertyGraphData* data = graph->GetPropertyGraphData();
    ASSERT_NE(data, nullptr);
    data->MaxDataCount = 400;
    data->AddSeries();
    data->AddSeries();
    data->ResetData();
    // Two seconds of a sine of amplitude 2 and its negative half, a sample every 20 ms.
    for (int i = 0; i < 100; ++i) {
        const float x = 0.02f * static_cast<float>(i);
        data->AddSample(0, x, 2.0f * std::sin(3.0f * x));
        data->AddSample(1, x, -std::fabs(std::sin(3.0f * x)));
    }
    const std::vector<uint32_t> pixels = Draw();
    // The orange sine passes its samples: check a few against the layout.
    const CPropertyGraph::Layout& l = graph->layout;
    ASSERT_FALSE(l.AxesOnly);
    int onCurve = 0;
    for (int i = 10; i < 100; i += 15) {
        const float x = 0.02f * static_cast<float>(i), y = 2.0f * std::sin(3.0f * x);
        const int px = static_cast<int>(std::floor(l.StepX * x / data->XPrecision)) + l.CentreX - l.OffsetX;
        const int py = static_cast<int>(l.CentreY - std::floor(l.StepY * y / data->YPrecision));
        bool orange = false;
        for (int dy = -1; dy <= 1 && !orange; ++dy)
            for (int dx = -1; dx <= 1 && !orange; ++dx) {
                const uint32_t p = pixels[static_cast<size_t>(py + dy) * kWidth + static_cast<size_t>(px + dx)];
                orange = (p & 0xFFFFFFu) == 0xFF8000u || (p & 0xFFFFFFu) == 0xFF7F00u;
            }
        onCurve += orange;
    }
    EXPECT_EQ(onCurve, 6);
    ExpectMatchesGolden(pixels, kWidth, kHeight, BRISKO_EDITOR_GOLDEN_DIR, "PropertyGraphSine", 2);
}

}  // namespace
}  // namespace brisko::test
