/*
 * Brings up the 2D HUD for a test, draws frames and returns their pixels. OpenHud comes first,
 * BuildGraph must precede attached items and DrawFrame, and CloseHud comes last. The loading and
 * item helpers add what they create to m_made, which CloseHud uses for the teardown.
 */
#pragma once
// The HUD's 2D pass on the software rasteriser over a 320 x 240 target: the renderer, the
// primitive drawer, the HUD manager with the data set's effects, a font, and a scene graph with a
// user-interface root; helpers load effects and textures, make items and draw a frame.
#include <gtest/gtest.h>

#include <vector>

#include "BuildPaths.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "hud/CHudManager.h"
#include "hud/CSceneFrame2d.h"
#include "hud/HudClasses.h"
#include "hud/HudViewHooks.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CTextureAsset.h"
#include "scene/CSceneGraph.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/CFont.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {

class HudPixelFixture : public RenderFixture {
protected:
    static constexpr uint32_t kWidth = 320;
    static constexpr uint32_t kHeight = 240;

    // The device, the data folder, the renderer, the drawer and the HUD manager.
    void OpenHud() {
        RegisterSceneClasses();
        RegisterToolkitClasses();
        RegisterHudClasses();
        m_device = UseGlDevice(kWidth, kHeight);
        // A failed ASSERT leaves only this helper, not the calling test; a test that must stop has
        // to check for the fatal failure itself.
        ASSERT_NE(m_device, nullptr);
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        // Stands in for a current viewport: RenderingViewportRect then succeeds with the full 320
        // x 240 target, so the root gets a container and the later sources are not consulted.
        GetViewportSources().renderingViewportRect = [](CIntRect* out) {
            *out = CIntRect(0, 0, kWidth, kHeight);
            return true;
        };
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_renderer->UpdateBaseViewport(kWidth, kHeight);
        m_draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        ASSERT_EQ(m_draw->Initialize(), kOk);
        m_hud = CHudManager::Get();
        m_hud->Initialize();
    }
    void LoadFont(int32_t size, const char* metrics, const char* bitmap) {
        m_font = static_cast<CFont*>(CFont::CreateInstance());
        m_font->SetFontName("DejaVu Sans");
        m_font->SetFontSize(size);
        m_font->SetMetricsFilename(Name(metrics));
        m_font->SetBitmapFilename(Name(bitmap));
        ASSERT_EQ(m_font->Initialize(), kOk);
        m_made.push_back(m_font);
    }
    // The device objects, then the graph and its user-interface root.
    void BuildGraph() {
        ASSERT_EQ(CBaseClass::CreateAllDeviceObjects(false), kOk);
        m_graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
        m_graph->Initialize();
        m_root = CSceneFrame2d::CreateUserInterfaceRoot();
        m_graph->GetRoot()->AddChild(m_root);
    }
    void CloseHud() {
        // Last made, first taken down, so items go before a font or texture loaded ahead of them.
        // The null checks below let this run after OpenHud stopped partway.
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) (*it)->Uninitialize();
        if (m_root) m_root->Uninitialize();
        if (m_graph) m_graph->Uninitialize();
        if (CHudManager* hud = CHudManager::Instance()) hud->Uninitialize();
        // Device objects are released while the drawer and renderer still exist.
        CBaseClass::ReleaseAllDeviceObjects(false);
        if (m_draw) m_draw->Uninitialize();
        if (m_renderer) m_renderer->Uninitialize();
        // The sources are global; resetting them keeps this fixture's rectangle hook from reaching
        // later tests.
        GetViewportSources() = ViewportSources{};
    }

    CShaderEffect* Effect(const char* file, const char* id) {
        auto* asset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
        asset->StoreAssetFilename(Name(file));
        EXPECT_EQ(asset->Initialize(), kOk);
        auto* effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
        // The asset has to be in place before the effect initialises, as the effect is expected to
        // have its device effect straight afterwards. If it does not, the failure shows the first
        // recorded warning.
        effect->StoreShaderEffectAsset(asset);
        EXPECT_EQ(effect->Initialize(), kOk);
        EXPECT_NE(effect->GetD3DEffect(), nullptr) << id << (Warnings().empty() ? "" : ": " + Warnings()[0]);
        effect->SetId(id);
        m_made.push_back(effect);
        m_made.push_back(asset);
        return effect;
    }
    CTextureAsset* Texture(const char* file) {
        auto* asset = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
        asset->StoreAssetFilename(Name(file));
        EXPECT_EQ(asset->Initialize(), kOk) << file;
        m_made.push_back(asset);
        return asset;
    }
    // Created, initialised and shown; under the root when attached.
    template <typename T>
    T* Item(int32_t x, int32_t y, int32_t w, int32_t h, bool attached = true) {
        auto* item = static_cast<T*>(T::CreateInstance());
        item->Initialize();
        // A detached item is left for the caller to place in the tree, but CloseHud still
        // uninitialises it through m_made.
        if (attached) m_root->AddChild(item);
        item->SetPositionX(x);
        item->SetPositionY(y);
        item->SetWidth(w);
        item->SetHeight(h);
        item->Show(true);
        m_made.push_back(item);
        return item;
    }
    // One 2D pass over a cleared target, read back opaque.
    std::vector<uint32_t> DrawFrame(uint32_t background) {
        // Depth is cleared along with colour, so one frame's result does not depend on the frame
        // before.
        m_device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, background, 1.0f, 0);
        m_device->BeginScene();
        EXPECT_EQ(m_graph->RenderFrames2d(), kOk);
        m_device->EndScene();
        std::vector<uint32_t> pixels = ReadBackBuffer(*m_device);
        // Forcing alpha to FF makes comparisons depend on colour alone: 0x00336699 reads as
        // 0xFF336699.
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        return pixels;
    }

    gfx::GlDevice* m_device = nullptr;
    CRenderer* m_renderer = nullptr;
    CDrawPrimitives* m_draw = nullptr;
    CHudManager* m_hud = nullptr;
    // The font loaded last; earlier ones remain in m_made.
    CFont* m_font = nullptr;
    CSceneGraph* m_graph = nullptr;
    CSceneFrame2d* m_root = nullptr;
    std::vector<CBaseClass*> m_made;
};

}  // namespace brisko::test
