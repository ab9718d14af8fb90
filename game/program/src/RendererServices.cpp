/*
 * Adapts the shell's renderer interface to the concrete renderer classes. The shell passes objects
 * as CBaseClass pointers, and each method that takes one checks its kind before casting, so a null
 * or an object of another kind is skipped. One static instance is put into the shell's services,
 * and a separate hook leads the other way, from the renderer to the game's camera.
 */
#include "RendererServices.h"

#include <set>
#include <string>

#include "shell/CGame.h"
#include "shell/ShellServices.h"
#include "render/CAssetLoaderContext.h"
#include "render/CPlatformShaderEffect.h"
#include "render/CRenderStates.h"
#include "render/CRenderer.h"
#include "render/DeviceRenderStates.h"
#include "render/RenderDevice.h"
#include "render/RendererHooks.h"

namespace brisko {

namespace {

// Gives null for a null pointer or another kind of object, which the callers below use as their
// signal to do nothing.
CRenderer* AsRenderer(CBaseClass* o) { return o && o->IsKindOf("CRenderer") ? static_cast<CRenderer*>(o) : nullptr; }

class RendererServices final : public IRendererServices {
public:
    // A new device holds the Direct3D defaults.
    void SetDevice(gfx::Device* device) override {
        SetD3DDevice(device);
        // The shadow is filled only for a real device; passing null clears the device and leaves
        // the shadow's contents as they were.
        if (device) GetDeviceStateShadow().FillWithDefaults();
    }
    void PublishFrameTimes(float applicationTime, float frameTime) override {
        // The qualification matters: without it the name would resolve to this member, which would
        // call itself without end.
        brisko::PublishFrameTimes(applicationTime, frameTime);
    }
    void SetAssetLoaderVerbosity(CBaseClass* context, int32_t verbosity) override {
        if (context && context->IsKindOf("CAssetLoaderContext"))
            static_cast<CAssetLoaderContext*>(context)->SetLogVerbosity(verbosity);
    }
    // The device shadow back to the Direct3D defaults, then the logical states to theirs.
    void ResetRenderStates(CBaseClass* renderStates) override {
        // The device shadow is reset even when the argument is null or of another kind; only the
        // logical states depend on it.
        GetDeviceStateShadow().ResetToDefaults();
        if (renderStates && renderStates->IsKindOf(CRenderStates::kClassName))
            static_cast<CRenderStates*>(renderStates)->ResetToDefaults();
    }
    void SetInScene(CBaseClass* renderer, bool inScene) override {
        if (CRenderer* r = AsRenderer(renderer)) r->SetInScene(inScene);
    }
    void ClearDepth(CBaseClass* renderer) override {
        if (CRenderer* r = AsRenderer(renderer)) r->Clear(kClearDepth, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    void SetStatisticsText(CBaseClass* renderer, const std::string& text) override {
        if (CRenderer* r = AsRenderer(renderer)) r->SetFpsText(text);
    }
    void UpdateBaseViewport(CBaseClass* renderer, int32_t width, int32_t height) override {
        if (CRenderer* r = AsRenderer(renderer)) r->UpdateBaseViewport(width, height);
    }
    void OpenEffectReport() override { CPlatformShaderEffect::OpenFailureReport(); }
    std::string CloseEffectReport(bool& drawable) override {
        const CPlatformShaderEffect::FailureReport report = CPlatformShaderEffect::CloseFailureReport();
        // False only when something failed and nothing was created. Three created and one failed
        // gives true, none created and two failed gives false, and none of either gives true,
        // since no effect was tried in vain.
        drawable = report.created > 0 || report.failed.empty();
        // An empty result means no failure, so the text needs no separate flag.
        if (report.failed.empty()) return {};
        std::string text = drawable ? "These effects cannot be used; what they draw is left out:"
                                    : "No effect can be used, so nothing can be drawn:";
        // An effect several objects share fails for each of them: each text once.
        std::set<std::string> shown;
        // The set only remembers what was shown; the loop keeps the report's order. Failures a, b,
        // a add the lines a and b.
        for (const std::string& failed : report.failed)
            if (shown.insert(failed).second) text += "\n" + failed;
        return text;
    }
};

}  // namespace

static void SetGameCameraFieldOfView(CBaseClass* game, float fov) {
    if (game && game->IsKindOf(CGame::kClassName)) static_cast<CGame*>(game)->SetGameCameraFov(fov);
}

void InstallRendererServices() {
    // The hook takes a plain function address, which is why the setter is a free function and not
    // a member of the class.
    GetRendererHooks().setCameraFieldOfView = &SetGameCameraFieldOfView;
    static RendererServices services;
    GetShellServices().renderer = &services;
}

}  // namespace brisko
