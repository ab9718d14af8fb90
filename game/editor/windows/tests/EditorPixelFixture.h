/*
 * Draws a tree of toolkit windows into an off-screen device and hands the frame back as pixels a
 * test can examine. SetUp builds the layers from the bottom up, from the device through the
 * renderer and the shared window resources to the root window, and TearDown takes them down from
 * the top. A test puts its windows under the root and calls Draw, which clears the target, renders
 * from the root and reads the back buffer.
 */
#pragma once
// The editor windows on the software rasteriser: a headless device of kWidth x kHeight, the
// renderer, the primitive drawer, the toolkit's shared resources and a black root window.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BuildPaths.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/CPackageManager.h"
#include "core/ClassRegistration.h"
#include "editorwindows/EditorWindowClasses.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlDevice.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {

class EditorPixelFixture : public ::testing::Test {
protected:
    // The device, the base viewport and the root window take the same size, so the root covers the
    // whole frame.
    static constexpr uint32_t kWidth = 320;
    static constexpr uint32_t kHeight = 240;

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
        // Passes a bare pointer; the fixture keeps ownership, so TearDown has to clear it again
        // before the device is destroyed.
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
    }
    // The fixture's windows go first (in the test's TearDown), then this.
    void TearDown() override {
        // The null checks matter: a failed ASSERT in SetUp returns early, yet the framework still
        // runs TearDown, with the later members unset.
        if (root) root->Uninitialize();
        if (manager) manager->Uninitialize();
        CBaseClass::ReleaseAllDeviceObjects(false);
        if (shared) shared->Uninitialize();
        if (draw) draw->Uninitialize();
        if (renderer) renderer->Uninitialize();
        CPackageManager::DestroyInstance();
        CFileSystem::DestroyInstance();
        // The device is still alive here; the unique_ptr frees it afterwards, when the fixture
        // object is destroyed.
        SetD3DDevice(nullptr);
    }
    // One frame of the window tree, read back with every pixel opaque.
    std::vector<uint32_t> Draw() {
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        root->Render();
        device->EndScene();
        std::vector<uint32_t> pixels = ReadBackBuffer(*device);
        // Sets the alpha byte and leaves the colour, so 0x00102030 becomes 0xFF102030 and
        // comparisons depend on colour alone.
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        return pixels;
    }

    std::unique_ptr<gfx::GlDevice> device;
    CRenderer* renderer = nullptr;
    CDrawPrimitives* draw = nullptr;
    CWindowShared* shared = nullptr;
    CWindowManager* manager = nullptr;
    CWindow* root = nullptr;
};

}  // namespace brisko::test
