// A program that ends through FatalErrorExit while other threads work, as the game does when a
// fatal error comes during play: one thread draws on a headless OpenGL device (the software
// rasteriser's own threads busy too) and looks up engine classes, and the error comes from the
// main thread ("main") or from another thread ("thread") while the main thread draws as well, on a
// recording device.
// Usage: brisko_fatal_exit_probe main|thread
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/CObjectRegistry.h"
#include "core/ClassRegistration.h"
#include "core/ReportingHooks.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/RenderClasses.h"

namespace {

using namespace brisko;

// Frames every drawing thread has drawn before the error comes.
constexpr int kFramesBeforeTheError = 3;

std::mutex g_lock;
std::condition_variable g_changed;
int g_drawersReady = 0;

void FrameDrawn(int& frames) {
    if (++frames != kFramesBeforeTheError) return;
    std::lock_guard<std::mutex> guard(g_lock);
    ++g_drawersReady;
    g_changed.notify_all();
}

void WaitForDrawers(int count) {
    std::unique_lock<std::mutex> guard(g_lock);
    g_changed.wait(guard, [&] { return g_drawersReady >= count; });
}

// An effect of its own for each frame: the shaders are translated and compiled again every time.
std::string FrameEffect(uint32_t frame) {
    return "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
           "struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; };\n"
           "VSOut VS(float3 pos : POSITION, float4 color : COLOR0) {\n"
           "  VSOut o; o.Pos = mul(float4(pos, 1), WorldViewProj); o.Color = color; return o; }\n"
           "float4 PS(float4 c : COLOR0) : COLOR0 { return c * " +
           std::to_string(frame % 1000) + ".0 / 1000.0; }\n"
           "technique T { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS();\n"
           "  ZEnable = false; CullMode = None; } }\n";
}

struct Vertex {
    float x, y, z;
    gfx::D3DCOLOR colour;
};

// A headless OpenGL device; the program ends when none can be made.
std::unique_ptr<gfx::Device> MakeGlDevice(const gfx::D3DPRESENT_PARAMETERS& pp) {
    std::string error;
    auto context = gfx::CreateHeadlessContext(&error);
    std::unique_ptr<gfx::Device> device = context ? gfx::GlDevice::Create(std::move(context), pp, &error) : nullptr;
    if (!device) {
        std::fprintf(stderr, "probe: no OpenGL device: %s\n", error.c_str());
        std::_Exit(3);
    }
    return device;
}

// Draws and reads back frames for ever, each with a newly compiled effect, and looks up engine
// classes each frame: on an OpenGL device of its own, or on a recording device (the effects are
// still parsed and translated; one OpenGL user keeps the driver's own threads out of the
// ThreadSanitizer run).
void DrawForEver(bool openGl) {
    gfx::D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 512;
    pp.BackBufferHeight = 512;
    pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
    pp.EnableAutoDepthStencil = true;
    pp.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
    const std::unique_ptr<gfx::Device> device =
        openGl ? MakeGlDevice(pp) : std::make_unique<gfx::RecordingDevice>(pp);
    gfx::Ref<gfx::Surface> back;
    gfx::Ref<gfx::Surface> copy;
    if (device->GetBackBuffer(back.put()) != gfx::D3D_OK ||
        device->CreateOffscreenPlainSurface(512, 512, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_SYSTEMMEM, copy.put()) !=
            gfx::D3D_OK) {
        std::fprintf(stderr, "probe: no surfaces\n");
        std::_Exit(3);
    }
    const gfx::D3DVERTEXELEMENT9 elements[] = {
        {0, 0, gfx::D3DDECLTYPE_FLOAT3, 0, gfx::D3DDECLUSAGE_POSITION, 0},
        {0, 12, gfx::D3DDECLTYPE_D3DCOLOR, 0, gfx::D3DDECLUSAGE_COLOR, 0},
        gfx::D3DDECL_END()};
    gfx::Ref<gfx::VertexDeclaration> declaration;
    device->CreateVertexDeclaration(elements, declaration.put());
    const Vertex quad[4] = {{-1, -1, 0.5f, 0xFFFF8040}, {1, -1, 0.5f, 0xFF40FF80}, {-1, 1, 0.5f, 0xFF8040FF}, {1, 1, 0.5f, 0xFFFFFFFF}};
    int frames = 0;
    for (uint32_t frame = 0;; ++frame) {
        CObjectRegistry* registry = CObjectRegistry::Instance();
        if (registry) registry->FindClass("CShaderEffectAsset");
        const std::string source = FrameEffect(frame);
        gfx::Ref<gfx::Effect> effect;
        gfx::Ref<gfx::D3DXBuffer> errors;
        device->BeginScene();
        device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, frame * 0x010203u, 1.0f, 0);
        if (gfx::D3DXCreateEffect(device.get(), source.data(), uint32_t(source.size()), effect.put(), errors.put()) ==
            gfx::D3D_OK) {
            gfx::D3DXMATRIX identity{};
            for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
            effect->SetMatrix(effect->GetParameterByName(nullptr, "WorldViewProj"), &identity);
            device->SetVertexDeclaration(declaration.get());
            uint32_t passes = 0;
            effect->Begin(&passes, 0);
            for (uint32_t p = 0; p < passes; ++p) {
                effect->BeginPass(p);
                device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
                effect->EndPass();
            }
            effect->End();
        }
        device->EndScene();
        device->Present();
        device->GetRenderTargetData(back.get(), copy.get());
        FrameDrawn(frames);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool fromThread = argc == 2 && std::strcmp(argv[1], "thread") == 0;
    if (argc != 2 || (!fromThread && std::strcmp(argv[1], "main") != 0)) {
        std::fprintf(stderr, "usage: %s main|thread\n", argv[0]);
        return 2;
    }
    RegisterCoreClasses();
    RegisterRenderClasses();
    ErrorHook = [](const char* text) { std::fprintf(stderr, "probe error: %s\n", text); };
    std::thread(&DrawForEver, true).detach();
    // Standard output into a pipe is buffered: the fatal exit must still deliver these lines.
    if (!fromThread) {
        WaitForDrawers(1);
        std::printf("probe: 1 drawing thread ready\n");
        FatalErrorExit("stopped by the main thread");
    }
    std::thread([] {
        WaitForDrawers(2);
        std::printf("probe: 2 drawing threads ready\n");
        FatalErrorExit("stopped by another thread");
    }).detach();
    DrawForEver(false);
}
