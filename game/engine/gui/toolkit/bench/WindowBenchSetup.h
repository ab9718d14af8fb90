#pragma once
// What a benchmark that draws toolkit windows needs: a recording device (so that only the frame's
// own work is measured), the renderer, the drawing primitives and the window system, set up in
// order and torn down in reverse. The benchmark's own classes register before the device is set.
#include <cstdint>

#include "BuildPaths.h"
#include "core/CFilename.h"
#include "core/ClassRegistration.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::bench {

inline gfx::D3DPRESENT_PARAMETERS WindowBenchDevice(uint32_t width, uint32_t height, bool depthStencil) {
    gfx::D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
    if (depthStencil) {
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
    }
    return pp;
}

struct WindowBenchSetup {
    WindowBenchSetup(uint32_t width, uint32_t height, bool depthStencil, void (*registerClasses)())
        : device(WindowBenchDevice(width, height, depthStencil)) {
        RegisterCoreClasses();
        RegisterRenderClasses();
        RegisterSceneClasses();
        RegisterToolkitClasses();
        if (registerClasses) registerClasses();
        SetD3DDevice(&device);
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        draw->Initialize();
        shared = CWindowShared::Get();
        shared->Initialize();
        manager = CWindowManager::Get();
        manager->Initialize();
    }
    ~WindowBenchSetup() {
        manager->Uninitialize();
        shared->Uninitialize();
        draw->Uninitialize();
        renderer->Uninitialize();
        SetD3DDevice(nullptr);
    }
    WindowBenchSetup(const WindowBenchSetup&) = delete;
    WindowBenchSetup& operator=(const WindowBenchSetup&) = delete;

    gfx::RecordingDevice device;
    CRenderer* renderer = nullptr;
    CDrawPrimitives* draw = nullptr;
    CWindowShared* shared = nullptr;
    CWindowManager* manager = nullptr;
};

}  // namespace brisko::bench
