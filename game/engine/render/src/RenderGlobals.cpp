#include "render/RenderDevice.h"
#include "render/RendererHooks.h"

namespace brisko {

namespace {
gfx::Device* g_device = nullptr;
RendererHooks g_hooks;
float g_applicationTime = 0.0f;
float g_frameTime = 0.0f;
}  // namespace

gfx::Device* GetD3DDevice() { return g_device; }
void SetD3DDevice(gfx::Device* device) { g_device = device; }

RendererHooks& GetRendererHooks() { return g_hooks; }

void PublishFrameTimes(float applicationTime, float frameTime) {
    g_applicationTime = applicationTime;
    g_frameTime = frameTime;
}
float GetApplicationTime() { return g_applicationTime; }
float GetFrameTime() { return g_frameTime; }

}  // namespace brisko
