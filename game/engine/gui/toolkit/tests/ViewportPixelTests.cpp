// The main viewport window on the software rasteriser: switched to full-window mode through the
// shell's service it draws over the whole client area, and RenderToFile writes what it shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "GoldenImage.h"
#include "RenderTestUtil.h"
#include "app/CApplicationSettings.h"
#include "app/ShellServices.h"
#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/CPackageManager.h"
#include "core/ClassRegistration.h"
#include "pipeline/CViewport.h"
#include "pipeline/PipelineClasses.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlDevice.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "meshloading/MeshLoadingClasses.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/GuiServices.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {
namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;

class ViewportPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        RegisterRenderClasses();
        RegisterSceneClasses();
        RegisterRenderMeshClasses();
        RegisterMeshLoadingClasses();
        RegisterPipelineClasses();
        RegisterToolkitClasses();
        std::string error;
        auto context = gfx::CreateHeadlessContext(&error);
        ASSERT_TRUE(context) << error;
        gfx::D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
        m_device = gfx::GlDevice::Create(std::move(context), pp, &error);
        ASSERT_TRUE(m_device) << error;
        SetD3DDevice(m_device.get());
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_renderer->UpdateBaseViewport(kWidth, kHeight);
        m_draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        ASSERT_EQ(m_draw->Initialize(), 0);
        // The viewport draws when the settings ask for it.
        m_settings = static_cast<CApplicationSettings*>(CApplicationSettings::CreateInstance());
        m_settings->Initialize();
        m_settings->RegisterOption("DoRendering", true);
        CViewport::SetSettingsSource(m_settings);
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        InstallGuiServices();
        m_manager = CWindowManager::Get();
        m_manager->Initialize();
        m_root = static_cast<CWindow*>(CWindow::CreateInstance());
        m_root->SetSize(kWidth, kHeight);
        m_root->Initialize();
        m_root->SetBackgroundColor(CColor(1, 0, 0, 1));
        m_manager->SetRootWindow(m_root);
        char pattern[] = "/tmp/brisko-viewport-pixels-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        if (m_window) m_window->Uninitialize();
        if (m_root) m_root->Uninitialize();
        if (m_manager) m_manager->Uninitialize();
        CViewport::SetSettingsSource(nullptr);
        if (m_settings) m_settings->Uninitialize();
        if (m_draw) m_draw->Uninitialize();
        if (m_renderer) m_renderer->Uninitialize();
        CPackageManager::DestroyInstance();
        CFileSystem::DestroyInstance();
        GetShellServices() = ShellServices{};
        SetD3DDevice(nullptr);
        std::filesystem::remove_all(m_dir);
    }
    std::vector<uint32_t> Frame() {
        m_device->BeginScene();
        m_renderer->SetInScene(true);
        m_device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF00FF00u, 1.0f, 0);
        CWindowManager::Get()->GetRootWindow()->Render();
        m_device->EndScene();
        m_renderer->SetInScene(false);
        std::vector<uint32_t> pixels = ReadBackBuffer(*m_device);
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        return pixels;
    }

    std::unique_ptr<gfx::GlDevice> m_device;
    CRenderer* m_renderer = nullptr;
    CDrawPrimitives* m_draw = nullptr;
    CApplicationSettings* m_settings = nullptr;
    CWindowManager* m_manager = nullptr;
    CWindow* m_root = nullptr;
    CViewportWindow* m_window = nullptr;
    std::filesystem::path m_dir;
};

TEST_F(ViewportPixelTest, MaximisedViewportCoversTheClientAreaAndRendersToAFile) {
    // As the editor creates the main viewport window.
    m_window = static_cast<CViewportWindow*>(CViewportWindow::CreateInstance());
    m_window->SetName("Viewport");
    m_window->SetSize(650, 450);
    m_window->SetPosition(10, 60);
    m_root->AddChild(m_window, false);
    ASSERT_EQ(m_window->Initialize(), kOk);
    const std::vector<uint32_t> before = Frame();
    EXPECT_EQ(before[5 * kWidth + 5], 0xFFFF0000u);  // the root's own fill above the window

    GetShellServices().gui->MaximizeViewport(m_window);
    ASSERT_TRUE(m_window->IsMaximised());
    EXPECT_EQ(m_window->GetViewport()->PixelRect(), CIntRect(0, 0, kWidth, kHeight));
    const std::vector<uint32_t> frame = Frame();
    for (auto [x, y] : {std::pair<uint32_t, uint32_t>{1, 1}, {kWidth - 2, 1}, {1, kHeight - 2},
                        {kWidth - 2, kHeight - 2}, {kWidth / 2, kHeight / 2}})
    {
        // The viewport's clear everywhere: neither the frame's green nor the root's red shows.
        EXPECT_NE(frame[y * kWidth + x], 0xFF00FF00u) << x << "," << y;
        EXPECT_NE(frame[y * kWidth + x], 0xFFFF0000u) << x << "," << y;
        EXPECT_EQ(frame[y * kWidth + x], frame[(kHeight / 2) * kWidth + kWidth / 2]) << x << "," << y;
    }

    const std::string file = (m_dir / "Viewport.png").string();
    ASSERT_EQ(m_window->RenderToFile(file, kWidth, kHeight), kOk);
    const std::vector<uint32_t> written = ReadPng(file, kWidth, kHeight);
    ASSERT_EQ(written.size(), frame.size());
    size_t differing = 0;
    for (size_t i = 0; i < frame.size(); ++i) differing += (written[i] | 0xFF000000u) != frame[i];
    EXPECT_EQ(differing, 0u) << std::hex << written[0] << " " << frame[0] << " " << written[kWidth * kHeight / 2] << " " << frame[kWidth * kHeight / 2];
    EXPECT_NE(m_window->RenderToFile((m_dir / "missing" / "x.png").string(), kWidth, kHeight), kOk);
    EXPECT_NE(m_window->RenderToFile(file, 0, kHeight), kOk);
}

}  // namespace
}  // namespace brisko::test
