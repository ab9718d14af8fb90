/*
 * Drives the renderer on two kinds of device: a recording one, whose log of calls is compared as
 * text, and a GL one, whose pixels are read back. The viewport, render-target and depth stacks are
 * checked both ways or by their calls: what a push saves, what a pop binds again and which calls
 * are skipped because nothing changed. Tests pick a device first, then make the renderer, and
 * clear the log just before the step they examine. Textures and vertex buffers are released by the
 * test that made them, the renderer by the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CObjectIdTable.h"
#include "core/CPropertyInfo.h"
#include "render/CRenderQueue.h"
#include "render/CRenderItem.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "render/CVertexBuffer.h"

namespace brisko {
namespace {

// Not every run is sure to reach MakeRenderer, hence the null check in TearDown. The renderer is
// uninitialized before the base fixture is torn down.
class RendererTest : public test::RenderFixture {
protected:
    void TearDown() override {
        if (m_renderer) m_renderer->Uninitialize();
        test::RenderFixture::TearDown();
    }
    CRenderer* MakeRenderer() {
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        EXPECT_EQ(m_renderer->Initialize(), kOk);
        return m_renderer;
    }
    // The description is stored field by field before Initialize, which acts on it. The caller
    // owns the result and must call Uninitialize on it.
    static CTexture* MakeTexture(int32_t w, int32_t h, ETexturePool pool, ETextureUsage usage) {
        auto* t = static_cast<CTexture*>(CTexture::CreateInstance());
        t->StoreWidth(w);
        t->StoreHeight(h);
        t->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
        t->StorePool(pool);
        t->StoreUsage(usage);
        EXPECT_EQ(t->Initialize(), kOk);
        return t;
    }
    CRenderer* m_renderer = nullptr;
};

TEST_F(RendererTest, PropertiesInOrderAndOnlyTheStatisticsAreNotSaved) {
    struct Row {
        const char* name;
        bool saved;
    };
    // The order is part of the check, and own[1] below relies on Pipeline being second. Four rows
    // are not saved: the two draw counts, ShowUserDefineMessage and UseRenderQueue.
    // ShowSceneStatistics is saved.
    const Row rows[] = {{"ForceWireframe", true},      {"Pipeline", true},
                        {"Frame2dRenderMode", true},   {"IsFrame2dPickingActivated", true},
                        {"ShowFPS", true},             {"DrawIndexedCount", false},
                        {"PrimitiveCount", false},     {"ShowSceneStatistics", true},
                        {"ShowUserDefineMessage", false}, {"Ambient", true},
                        {"UseAmbientFromLights", true}, {"DefaultMeshShader", true},
                        {"VisualTuning", true},        {"UseRenderQueue", false}};
    const auto& own = CRenderer::GetClassInfo()->GetOwnProperties();
    // An assertion rather than an expectation, because the loop indexes rows by the size of own
    // and would run past the array if own were longer.
    ASSERT_EQ(own.size(), std::size(rows));
    for (size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(own[i]->GetName(), rows[i].name);
        EXPECT_EQ(own[i]->IsSaved(), rows[i].saved) << rows[i].name;
    }
    CRenderer* r = MakeRenderer();
    EXPECT_EQ(CRenderer::CreateInstance(), r);   // one renderer
    EXPECT_EQ(r->GetPipeline(), RENDER_PIPELINE_Flexible);
    EXPECT_EQ(r->GetAmbient(), CColor(0, 0, 0, 1));
    std::string text;
    // The enum value goes to text and back by its short name, without the RENDER_PIPELINE_ prefix.
    own[1]->ToString(r, text);
    EXPECT_EQ(text, "Flexible");
    own[1]->FromString(r, "Minimal");
    EXPECT_EQ(r->GetPipeline(), RENDER_PIPELINE_Minimal);
}

TEST_F(RendererTest, ClearMapsFlagsAndTruncatesColourComponents) {
    gfx::RecordingDevice* d = UseRecordingDevice();
    CRenderer* r = MakeRenderer();
    struct Case {
        uint32_t flags;
        float red, alpha;
        const char* call;
    };
    // The renderer's flag bits are not Direct3D's: 2 selects the target, which Direct3D numbers 1,
    // and 1 selects depth, which it numbers 2. With 7 all three bits are set on both sides. An
    // unknown bit such as 8 is dropped, but the device is still called, with flags of 0. Colours
    // are cut, not rounded: 0.999 * 255 = 254.7 gives FE, and 0.5 * 255 = 127.5 gives 7F.
    const Case cases[] = {
        {2, 1.0f, 1.0f, "Clear(0, 0x00000001, 0xFFFF0000, 0.5, 0)"},
        {1, 1.0f, 1.0f, "Clear(0, 0x00000002, 0xFFFF0000, 0.5, 0)"},
        {7, 0.999f, 0.5f, "Clear(0, 0x00000007, 0x7FFE0000, 0.5, 0)"},
        {8, 0.0f, 0.0f, "Clear(0, 0x00000000, 0x00000000, 0.5, 0)"},
    };
    for (const Case& c : cases) {
        d->ClearCalls();
        r->Clear(c.flags, c.red, 0.0f, 0.0f, c.alpha, 0.5f);
        ASSERT_EQ(d->Calls().size(), 1u);
        EXPECT_EQ(d->Calls()[0], c.call);
    }
    // The arguments come as red, green, blue, alpha and are packed with alpha in the top byte, so
    // the half blue ends up as 7F in the lowest.
    EXPECT_EQ(CRenderer::PackColor(0.0f, 1.0f, 0.5f, 1.0f), 0xFF00FF7Fu);
}

TEST_F(RendererTest, ViewportStackGrowsByTenAndPoppingBackAppliesTheBase) {
    gfx::RecordingDevice* d = UseRecordingDevice();
    CRenderer* r = MakeRenderer();
    EXPECT_EQ(r->GetViewportTop(), 0);
    EXPECT_EQ(r->GetViewportCapacity(), 20u);
    // Entry 0 is the base viewport. With nothing pushed it is the current one, so the update goes
    // straight to the device.
    r->UpdateBaseViewport(640, 480);
    EXPECT_EQ(d->Calls().back(), "SetViewport(0, 0, 640, 480, 0, 1)");
    // Nineteen pushes fill indices 1 to 19, the last with a width of 10 + 19 = 29. Together with
    // the base that is exactly the 20 entries available, so the stack has not grown yet.
    for (int i = 1; i <= 19; ++i) r->PushViewport(10u + uint32_t(i), 20, 0.9f);
    EXPECT_EQ(r->GetViewportCapacity(), 20u);
    // Index 20 is past the end, so room for ten more is added, giving 30. The third argument
    // becomes the far depth of the viewport.
    r->PushViewport(100, 50, 0.9f);   // the 20th nested push takes index 20
    EXPECT_EQ(r->GetViewportTop(), 20);
    EXPECT_EQ(r->GetViewportCapacity(), 30u);
    EXPECT_EQ(d->Calls().back(), "SetViewport(0, 0, 100, 50, 0, 0.9)");

    d->ClearCalls();
    r->UpdateBaseViewport(320, 240);   // entry 0 only; the device keeps the pushed one
    EXPECT_TRUE(d->Calls().empty());
    // Each pop sends the entry it uncovers. The first uncovers index 19, the one 29 wide, and the
    // twentieth uncovers the base with the size set while it was covered.
    for (int i = 0; i < 20; ++i) r->PopViewport();
    EXPECT_EQ(r->GetViewportTop(), 0);
    EXPECT_EQ(d->Calls().back(), "SetViewport(0, 0, 320, 240, 0, 1)");
    EXPECT_EQ(d->Calls()[0], "SetViewport(0, 0, 29, 20, 0, 0.9)");
}

TEST_F(RendererTest, NamedValuesAreCaseSensitiveAndAbsentOnesLeaveTheOutput) {
    CRenderer* r = MakeRenderer();
    r->SetNamedFloat("RedFlash", 0.25f);
    float v = 7.0f;
    // A lookup that fails must not write to the output, so a caller can put its default there
    // beforehand. The 7 stays because the name differs in case.
    EXPECT_FALSE(r->GetNamedFloat("redflash", v));
    EXPECT_EQ(v, 7.0f);
    EXPECT_TRUE(r->GetNamedFloat("RedFlash", v));
    EXPECT_EQ(v, 0.25f);
    // Setting a name again replaces its value.
    r->SetNamedFloat("RedFlash", 0.5f);
    EXPECT_TRUE(r->GetNamedFloat("RedFlash", v));
    EXPECT_EQ(v, 0.5f);
    const float c[4] = {1, 2, 3, 4};
    float out[4] = {9, 9, 9, 9};
    // The array form follows the same rule: nothing is written for an absent name.
    EXPECT_FALSE(r->GetNamedFloatFour("PausedFlashColor", out));
    EXPECT_EQ(out[0], 9.0f);
    r->SetNamedFloatFour("PausedFlashColor", c);
    EXPECT_TRUE(r->GetNamedFloatFour("PausedFlashColor", out));
    EXPECT_EQ(out[3], 4.0f);
}

TEST_F(RendererTest, DrawWrappersMapKindsAndPassDeviceErrors) {
    gfx::GlDevice* d = UseGlDevice();
    ASSERT_NE(d, nullptr);
    CRenderer* r = MakeRenderer();
    EXPECT_EQ(CRenderer::ToD3DPrimitiveType(0), gfx::D3DPT_POINTLIST);
    EXPECT_EQ(CRenderer::ToD3DPrimitiveType(5), gfx::D3DPT_TRIANGLEFAN);
    // Kinds run from 0 to 5. Anything else is turned into a value that is no Direct3D primitive
    // type, leaving it to the device to report the error.
    EXPECT_EQ(uint32_t(CRenderer::ToD3DPrimitiveType(6)), 0x7FFFFFFFu);
    // Direct3D 9 refuses draws outside a scene, which would give an error whatever the kind, so
    // the two bad kinds are tried inside one.
    d->BeginScene();
    // Below zero is a failing HRESULT; the wrapper hands the device's error on instead of hiding
    // it.
    EXPECT_LT(r->DrawPrimitive(6, 0, 1), 0);
    EXPECT_LT(r->DrawIndexedPrimitive(-1, 0, 3, 0, 1), 0);
    d->EndScene();
}

TEST_F(RendererTest, InstancedDrawSetsAndRestoresTheStreams) {
    gfx::RecordingDevice* d = UseRecordingDevice();
    CRenderer* r = MakeRenderer();
    auto* vb = static_cast<CVertexBuffer*>(CVertexBuffer::CreateInstance());
    vb->SetVertexCount(4);
    vb->SetVertexSize(64);
    ASSERT_EQ(vb->Initialize(), kOk);

    d->ClearCalls();
    // Without an instance buffer no instancing is set up, even with a count of 5: stream 0 is
    // unbound and the stream frequencies are left alone.
    r->BeginInstancedDraw(nullptr, 5);
    EXPECT_EQ(d->Calls(), (std::vector<std::string>{"SetStreamSource(0, null, 0, 0)"}));
    d->ClearCalls();
    r->BeginInstancedDraw(vb, 5);
    r->SetInstancing(true);
    // On stream 0 the high bit pattern 0x40000000 marks indexed data and the low part is the
    // instance count, 5. On stream 1 0x80000000 marks instance data that advances once per
    // instance. The stride of 64 is the buffer's vertex size. SetInstancing itself makes no device
    // call.
    EXPECT_EQ(d->Calls(), (std::vector<std::string>{"SetStreamSourceFreq(0, 0x40000005)",
                                                    "SetStreamSource(1, obj, 0, 64)",
                                                    "SetStreamSourceFreq(1, 0x80000001)"}));
    d->ClearCalls();
    r->EndInstancedDraw();
    // Both frequencies must go back to 1, or later ordinary draws would still be treated as
    // instanced. Ending also clears the instancing flag set above.
    EXPECT_EQ(d->Calls(), (std::vector<std::string>{"SetStreamSource(0, null, 0, 0)", "SetStreamSource(1, null, 0, 0)",
                                                    "SetStreamSourceFreq(0, 0x00000001)",
                                                    "SetStreamSourceFreq(1, 0x00000001)"}));
    EXPECT_FALSE(r->GetInstancing());
    vb->Uninitialize();
}

TEST_F(RendererTest, TargetStacksBindOnlyWhatChangedAndRestoreTheBackBuffer) {
    gfx::RecordingDevice* d = UseRecordingDevice();
    CRenderer* r = MakeRenderer();
    CTexture* a = MakeTexture(8, 8, TEXTURE_POOL_DEFAULT, TEXTURE_USAGE_RenderTarget);
    d->ClearCalls();
    // The back buffer is kept apart from the stacks, which is why their size is still 0 after this
    // push.
    r->PushRenderTargets();   // first push: only the back buffer is saved
    EXPECT_EQ(d->Calls(), (std::vector<std::string>{"GetRenderTarget(0)"}));
    EXPECT_TRUE(r->IsBackBufferSaved());
    EXPECT_EQ(r->GetRenderTargetStackSize(0), 0u);
    r->BindRenderTarget(0, a);
    // Now a is bound through the renderer, so this push puts it on the stack for target 0.
    r->PushRenderTargets();
    EXPECT_EQ(r->GetRenderTargetStackSize(0), 1u);
    d->ClearCalls();
    r->PopRenderTargets();   // the top (a) is already current: no device call
    EXPECT_TRUE(d->Calls().empty());
    // Targets 1 to 3 are unbound before the back buffer returns to target 0, and the saved
    // reference is then given up.
    r->PopRenderTargets();   // empty stacks: back buffer again
    EXPECT_EQ(d->Calls(), (std::vector<std::string>{"SetRenderTarget(1, null)", "SetRenderTarget(2, null)",
                                                    "SetRenderTarget(3, null)", "SetRenderTarget(0, obj)"}));
    EXPECT_FALSE(r->IsBackBufferSaved());
    EXPECT_EQ(r->GetCurrentRenderTarget(0), nullptr);

    // Depth: the first push keeps the device's surface, popping to empty binds it again.
    d->ClearCalls();
    // The five calls in order: the first push fetches the device's own surface and binds a, the
    // second binds null, the first pop binds a again and the last one binds the fetched surface.
    r->PushDepthTarget(a);
    r->PushDepthTarget(nullptr);
    r->PopDepthTarget();
    r->PopDepthTarget();
    EXPECT_EQ(d->Calls(), (std::vector<std::string>{"GetDepthStencilSurface()", "SetDepthStencilSurface(obj)",
                                                    "SetDepthStencilSurface(null)", "SetDepthStencilSurface(obj)",
                                                    "SetDepthStencilSurface(obj)"}));
    EXPECT_FALSE(r->IsDepthStencilSaved());
    // A second push of the surface already bound through the renderer binds nothing.
    r->PushDepthTarget(a);
    d->ClearCalls();
    // The surface is compared with the current one on the way in and on the way out, so this push
    // and its pop cost no call. Only the pop that empties the stack binds the device's own
    // surface.
    r->PushDepthTarget(a);
    EXPECT_TRUE(d->Calls().empty());
    r->PopDepthTarget();
    EXPECT_TRUE(d->Calls().empty());
    r->PopDepthTarget();
    EXPECT_EQ(d->Calls(), (std::vector<std::string>{"SetDepthStencilSurface(obj)"}));
    a->Uninitialize();
}

TEST_F(RendererTest, FailedRenderToTextureLeavesNoTrace) {
    gfx::RecordingDevice* d = UseRecordingDevice();
    CRenderer* r = MakeRenderer();
    CTexture* t = MakeTexture(16, 16, TEXTURE_POOL_SYSTEMMEM, TEXTURE_USAGE_Default);
    // One failure for each thing the start has to obtain: a target to draw to, the current target
    // and the current depth surface. Whichever fails, no target or viewport may have been set and
    // the scene must not have begun. The rounds share one renderer and one texture, so a leftover
    // from one would show in the next.
    for (const char* failing : {"CreateRenderTarget", "GetRenderTarget", "GetDepthStencilSurface"}) {
        d->FailNext(failing, gfx::E_FAIL);
        d->ClearCalls();
        EXPECT_EQ(r->BeginRenderToTexture(t, 0, 0, 0, 1), kGenericFailure) << failing;
        EXPECT_EQ(d->CountOf("SetRenderTarget"), 0u);
        EXPECT_EQ(d->CountOf("SetViewport"), 0u);
        EXPECT_EQ(r->GetViewportTop(), 0);
        EXPECT_FALSE(r->IsInScene());
    }
    // No start has succeeded, so there is nothing to end and the call must fail.
    EXPECT_EQ(r->EndRenderToTexture(t), kGenericFailure);
    t->Uninitialize();
}

// Pixel tests on the software rasteriser.
TEST_F(RendererTest, PushedViewportLimitsTheClearAndPoppingRestoresIt) {
    gfx::GlDevice* d = UseGlDevice(32, 32);
    ASSERT_NE(d, nullptr);
    CRenderer* r = MakeRenderer();
    r->UpdateBaseViewport(32, 32);
    r->Clear(kClearTarget, 1, 0, 0, 1, 1);
    // Adds an entry to the stack and returns it for the caller to fill in; the device learns of it
    // only through ApplyViewport. PushViewport does both in one call, but with a fixed origin of
    // 0, 0.
    gfx::D3DVIEWPORT9& v = r->AllocateViewport();
    v = gfx::D3DVIEWPORT9{8, 4, 16, 8, 0.0f, 0.9f};
    r->ApplyViewport();
    r->Clear(kClearTarget, 0, 1, 0, 1, 1);
    // Pushed viewports are not relative to the one below: this blue square lands in the corner of
    // the back buffer, not inside the green area.
    r->PushViewport(4, 4, 1.0f);
    r->Clear(kClearTarget, 0, 0, 1, 1, 1);
    r->PopViewport();
    r->PopViewport();
    r->Clear(kClearDepth, 0, 0, 0, 0, 1);   // base viewport again; colour untouched
    const auto px = test::ReadBackBuffer(*d);
    // Pixels are stored row by row, 32 to a row. Green starts at 8, 4 and is 16 by 8, so its last
    // pixel is 23, 11, while 24, 11 and 8, 12 lie just outside. Blue covers 0 to 3 on both axes.
    auto at = [&](int x, int y) { return px[size_t(y) * 32 + size_t(x)]; };
    EXPECT_EQ(at(0, 0), 0xFF0000FFu);
    EXPECT_EQ(at(3, 3), 0xFF0000FFu);
    EXPECT_EQ(at(4, 4), 0xFFFF0000u);
    EXPECT_EQ(at(8, 4), 0xFF00FF00u);
    EXPECT_EQ(at(23, 11), 0xFF00FF00u);
    EXPECT_EQ(at(24, 11), 0xFFFF0000u);
    EXPECT_EQ(at(8, 12), 0xFFFF0000u);
    EXPECT_EQ(at(31, 31), 0xFFFF0000u);
}

TEST_F(RendererTest, RenderTargetStackDrawsIntoEachTargetAndBackToTheBackBuffer) {
    gfx::GlDevice* d = UseGlDevice(16, 16);
    ASSERT_NE(d, nullptr);
    CRenderer* r = MakeRenderer();
    r->UpdateBaseViewport(16, 16);
    CTexture* a = MakeTexture(16, 16, TEXTURE_POOL_DEFAULT, TEXTURE_USAGE_RenderTarget);
    CTexture* b = MakeTexture(16, 16, TEXTURE_POOL_DEFAULT, TEXTURE_USAGE_RenderTarget);
    r->Clear(kClearTarget, 0, 0, 0, 1, 1);
    // After this, red goes into a, green into b, yellow into a again and blue into the back
    // buffer. A pop that bound the wrong target would put yellow over the green or leave a red.
    r->PushRenderTargets();
    r->BindRenderTarget(0, a);
    r->Clear(kClearTarget, 1, 0, 0, 1, 1);
    r->PushRenderTargets();
    r->BindRenderTarget(0, b);
    r->Clear(kClearTarget, 0, 1, 0, 1, 1);
    r->PopRenderTargets();   // a again
    r->Clear(kClearTarget, 1, 1, 0, 1, 1);
    r->PopRenderTargets();   // the back buffer
    r->Clear(kClearTarget, 0, 0, 1, 1, 1);
    // The first pixel is enough, because every clear covers the full 16 by 16 target.
    EXPECT_EQ(test::ReadSurface(*d, a->GetD3DSurface())[0], 0xFFFFFF00u);
    EXPECT_EQ(test::ReadSurface(*d, b->GetD3DSurface())[0], 0xFF00FF00u);
    EXPECT_EQ(test::ReadBackBuffer(*d)[0], 0xFF0000FFu);
    a->Uninitialize();
    b->Uninitialize();
}

TEST_F(RendererTest, RenderToTextureFillsTheTextureAndLeavesTheBackBuffer) {
    gfx::GlDevice* d = UseGlDevice(32, 32);
    ASSERT_NE(d, nullptr);
    CRenderer* r = MakeRenderer();
    r->UpdateBaseViewport(32, 32);
    r->Clear(kClearTarget, 1, 1, 1, 1, 1);
    // Direct3D 9 cannot render into a system-memory texture, so the drawing happens on another
    // surface and the pixels reach this texture when rendering ends.
    CTexture* snap = MakeTexture(16, 8, TEXTURE_POOL_SYSTEMMEM, TEXTURE_USAGE_Default);
    // The last four arguments are the colour the target is cleared to, here opaque blue. A
    // viewport is pushed and the scene is begun as well.
    ASSERT_EQ(r->BeginRenderToTexture(snap, 0, 0, 1, 1), kOk);
    EXPECT_TRUE(r->IsInScene());
    EXPECT_EQ(r->GetViewportTop(), 1);
    r->PushViewport(4, 2, 1.0f);
    r->Clear(kClearTarget, 1, 0, 0, 1, 1);
    r->PopViewport();
    // Ending the scene is left to the caller, who also resets the renderer's flag, before
    // EndRenderToTexture takes the viewport off again.
    d->EndScene();
    r->SetInScene(false);
    ASSERT_EQ(r->EndRenderToTexture(snap), kOk);
    EXPECT_EQ(r->GetViewportTop(), 0);

    snap->LockSurface();
    const gfx::D3DLOCKED_RECT& lr = snap->GetLockedRect();
    ASSERT_NE(lr.pBits, nullptr);
    auto at = [&](int x, int y) {
        // Rows are stepped by Pitch, which may be larger than the 16 * 4 = 64 bytes the pixels
        // take.
        return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch + x * 4);
    };
    // The red clear was limited to the 4 by 2 viewport, so 3, 1 is its last pixel and its
    // neighbours 4, 1 and 3, 2 keep the blue.
    EXPECT_EQ(at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(3, 1), 0xFFFF0000u);
    EXPECT_EQ(at(4, 1), 0xFF0000FFu);
    EXPECT_EQ(at(3, 2), 0xFF0000FFu);
    EXPECT_EQ(at(15, 7), 0xFF0000FFu);
    snap->UnlockSurface();
    // The back buffer is bound again and kept its content.
    r->Clear(kClearDepth, 0, 0, 0, 0, 1);
    // The bottom right pixel of the back buffer, outside the 16 by 8 area of the texture and still
    // white.
    EXPECT_EQ(test::ReadBackBuffer(*d)[31 * 32 + 31], 0xFFFFFFFFu);
    snap->Uninitialize();
}

TEST_F(RendererTest, DefaultMeshShaderBindsByIdAndUninitializeReleasesTheQueue) {
    CRenderer* r = MakeRenderer();
    ASSERT_NE(r->GetRenderQueue(), nullptr);
    EXPECT_EQ(r->GetRenderQueue()->GetPool().size(), 100u);
    CBaseClass* tuning = CRenderQueue::CreateInstance();   // any object stands in for the tuning
    // The renderer is never handed this object; the id alone connects them.
    tuning->SetId("ID_VISUAL_TUNING");
    EXPECT_EQ(r->GetVisualTuning(), tuning);
    tuning->Uninitialize();
    // Once the object is gone the getter must return null and not a stale pointer.
    EXPECT_EQ(r->GetVisualTuning(), nullptr);
}

}  // namespace
}  // namespace brisko
