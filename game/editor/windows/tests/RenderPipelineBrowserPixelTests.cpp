// The render-pipeline browser's channel copy on the software rasteriser: a pipeline target of four
// known colours copied through each channel row, checked texel for texel and against a reviewed
// golden image; the back-buffer row copies the viewport's part of the back buffer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BuildPaths.h"
#include "EditorPixelFixture.h"
#include "brisko_render_testing/GoldenImage.h"
#include "core/CObjectRegistry.h"
#include "editorwindows/CRenderPipelineBrowser.h"
#include "pipeline/CRenderPipeline.h"
#include "pipeline/CRenderPipelineStep.h"
#include "pipeline/CRenderPipelineTarget.h"
#include "pipeline/CRenderPipelineViewport.h"
#include "pipeline/CViewport.h"
#include "pipeline/PipelineClasses.h"
#include "render/CTexture.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CListBox.h"
#include "toolkit/CSlider.h"

namespace brisko::test {
namespace {

constexpr int32_t kTargetWidth = 48;
constexpr int32_t kTargetHeight = 32;
// The four quadrants of the target, 0xAARRGGBB: every channel differs between them.
constexpr uint32_t kQuadrants[4] = {0xFFC02060u, 0x8010F040u, 0x403050E0u, 0x00FFFFFFu};

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFFu; }

// What each channel row shows of a source texel.
uint32_t Expected(uint32_t argb, int32_t channel) {
    auto grey = [](uint32_t v) { return 0xFF000000u | (v << 16) | (v << 8) | v; };
    switch (channel) {
        case CRenderPipelineBrowser::CHANNEL_RGBA: return argb;
        case CRenderPipelineBrowser::CHANNEL_RGB: return argb | 0xFF000000u;
        case CRenderPipelineBrowser::CHANNEL_R: return grey(Channel(argb, 16));
        case CRenderPipelineBrowser::CHANNEL_G: return grey(Channel(argb, 8));
        case CRenderPipelineBrowser::CHANNEL_B: return grey(Channel(argb, 0));
        default: return grey(Channel(argb, 24));
    }
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16, 24})
        if (std::abs(static_cast<int>(Channel(a, shift)) - static_cast<int>(Channel(b, shift))) > tolerance) return false;
    return true;
}

class RenderPipelineBrowserPixelTest : public EditorPixelFixture {
protected:
    void SetUp() override {
        EditorPixelFixture::SetUp();
        RegisterRenderMeshClasses();
        RegisterPipelineClasses();

        // A pipeline with one colour target written by "Scene" and a "Final" step to the back buffer.
        pipeline = static_cast<CRenderPipeline*>(CRenderPipeline::CreateInstance());
        auto* target = static_cast<CRenderPipelineTarget*>(CRenderPipelineTarget::CreateInstance());
        target->SetName("Colour");
        pipeline->AddTarget(target);
        auto* scene = static_cast<CRenderPipelineStep*>(CRenderPipelineStep::CreateInstance());
        scene->SetName("Scene");
        scene->AddOutputTargetName("COLOUR");
        pipeline->AddStep(scene);
        auto* final = static_cast<CRenderPipelineStep*>(CRenderPipelineStep::CreateInstance());
        final->SetName("Final");
        pipeline->AddStep(final);
        owned = {target, scene, final};
        viewport = static_cast<CViewport*>(CViewport::CreateInstance());
        ASSERT_EQ(viewport->Initialize(), kOk);
        viewport->SetSize(kTargetWidth, kTargetHeight);
        viewport->SetRenderPipeline(pipeline);
        colour = viewport->GetPipelineViewport()->GetTextureAt(0);
        ASSERT_NE(colour, nullptr);
        ASSERT_NE(colour->GetD3DSurface(), nullptr);
        FillQuadrants(colour->GetD3DSurface(), 0, 0);

        browser = static_cast<CRenderPipelineBrowser*>(CObjectRegistry::Get()->CreateObject("CRenderPipelineBrowser"));
        root->AddChild(browser, false);
        ASSERT_EQ(browser->Initialize(), kOk);
        browser->RefreshViewports();
        ASSERT_EQ(browser->ViewportChooser->dropList->RowCount(), 1);
        browser->ViewportChooser->SetSelection(0, true);
        ASSERT_EQ(browser->TargetName, "COLOUR");
    }
    void TearDown() override {
        if (browser) browser->Uninitialize();
        if (viewport) viewport->Uninitialize();
        // A pipeline does not own its steps and targets.
        for (CBaseClass* o : owned) o->Uninitialize();
        if (pipeline) pipeline->Uninitialize();
        EditorPixelFixture::TearDown();
    }
    // The four colours in the quadrants of a kTargetWidth x kTargetHeight area at (x, y).
    void FillQuadrants(gfx::Surface* surface, int32_t x, int32_t y) {
        gfx::Ref<gfx::Surface> saved;
        device->GetRenderTarget(0, saved.put());
        device->SetRenderTarget(0, surface);
        const int32_t hw = kTargetWidth / 2, hh = kTargetHeight / 2;
        for (int32_t q = 0; q < 4; ++q) {
            const gfx::RECT r{x + (q % 2) * hw, y + (q / 2) * hh, x + (q % 2 + 1) * hw, y + (q / 2 + 1) * hh};
            device->Clear(1, &r, gfx::D3DCLEAR_TARGET, kQuadrants[q], 1.0f, 0);
        }
        device->SetRenderTarget(0, saved.get());
    }
    void ChooseChannel(int32_t code) {
        for (int32_t row = 0; row < browser->ChannelChooser->dropList->RowCount(); ++row)
            if (static_cast<int32_t>(browser->ChannelChooser->dropList->GetItemData(row)) == code)
                browser->ChannelChooser->SetSelection(row, true);
        ASSERT_EQ(browser->GetChosenChannel(), code);
    }
    // Every texel of the preview against the quadrant colour through the channel.
    int CountWrong(const std::vector<uint32_t>& preview, int32_t channel) {
        int wrong = 0;
        for (int32_t y = 0; y < kTargetHeight; ++y)
            for (int32_t x = 0; x < kTargetWidth; ++x) {
                const int q = (x >= kTargetWidth / 2 ? 1 : 0) + (y >= kTargetHeight / 2 ? 2 : 0);
                const uint32_t got = preview[static_cast<size_t>(y * kTargetWidth + x)];
                if (!Near(got, Expected(kQuadrants[q], channel), 1) && ++wrong <= 3)
                    ADD_FAILURE() << "channel " << channel << " texel " << x << "," << y << ": " << std::hex << got
                                  << " instead of " << Expected(kQuadrants[q], channel);
            }
        return wrong;
    }

    CRenderPipeline* pipeline = nullptr;
    std::vector<CBaseClass*> owned;
    CViewport* viewport = nullptr;
    CTexture* colour = nullptr;
    CRenderPipelineBrowser* browser = nullptr;
};

TEST_F(RenderPipelineBrowserPixelTest, EachChannelRowCopiesItsChannelOfTheTarget) {
    // The six copies side by side, in the chooser's order, make the golden strip.
    const int32_t rows[6] = {5, 4, 2, 1, 0, 3};
    constexpr uint32_t stripWidth = 6 * kTargetWidth;
    std::vector<uint32_t> strip(static_cast<size_t>(stripWidth) * kTargetHeight);
    for (int32_t i = 0; i < 6; ++i) {
        ChooseChannel(rows[i]);
        ASSERT_TRUE(browser->CopyChosenImage());
        CTexture* preview = browser->PreviewTexture;
        ASSERT_EQ(preview->GetWidth(), kTargetWidth);
        ASSERT_EQ(preview->GetHeight(), kTargetHeight);
        EXPECT_EQ(browser->Picture->texture, preview);
        const std::vector<uint32_t> pixels = ReadSurface(*device, preview->GetD3DSurface());
        EXPECT_EQ(CountWrong(pixels, rows[i]), 0) << "channel " << rows[i];
        for (int32_t y = 0; y < kTargetHeight; ++y)
            for (int32_t x = 0; x < kTargetWidth; ++x)
                strip[static_cast<size_t>(y) * stripWidth + static_cast<size_t>(i * kTargetWidth + x)] =
                    pixels[static_cast<size_t>(y * kTargetWidth + x)];
    }
    // The golden image holds the colour channels; the alpha channel is checked above.
    ExpectMatchesGolden(strip, stripWidth, kTargetHeight, BRISKO_EDITOR_GOLDEN_DIR, "RenderPipelineChannels", 1);
}

TEST_F(RenderPipelineBrowserPixelTest, BackBufferRowCopiesTheViewportsPartOfTheBackBuffer) {
    gfx::Ref<gfx::Surface> backBuffer;
    ASSERT_EQ(device->GetBackBuffer(backBuffer.put()), gfx::S_OK);
    device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    viewport->PixelRect() = CIntRect(100, 60, 100 + kTargetWidth, 60 + kTargetHeight);
    FillQuadrants(backBuffer.get(), 100, 60);
    browser->StepChooser->SetSelection(1, true);
    ASSERT_EQ(browser->TargetName, "");
    ChooseChannel(CRenderPipelineBrowser::CHANNEL_G);
    ASSERT_TRUE(browser->CopyChosenImage());
    ASSERT_EQ(browser->PreviewTexture->GetWidth(), kTargetWidth);
    EXPECT_EQ(CountWrong(ReadSurface(*device, browser->PreviewTexture->GetD3DSurface()), CRenderPipelineBrowser::CHANNEL_G), 0);
    // The copy leaves the back buffer bound with its full viewport.
    gfx::Ref<gfx::Surface> bound;
    device->GetRenderTarget(0, bound.put());
    EXPECT_EQ(bound.get(), backBuffer.get());

    // A viewport entirely outside the back buffer copies nothing.
    viewport->PixelRect() = CIntRect(kWidth + 10, 0, kWidth + 20, 10);
    EXPECT_FALSE(browser->CopyChosenImage());
}

TEST_F(RenderPipelineBrowserPixelTest, ThePictureShowsTheCopyEachFrame) {
    browser->SetPosition(0, 0);
    browser->SetSize(410, 290 > kHeight ? kHeight : 290);
    ChooseChannel(CRenderPipelineBrowser::CHANNEL_RGB);
    browser->Update(0.016f);  // the frame's update makes the copy
    ASSERT_EQ(browser->PreviewTexture->GetWidth(), kTargetWidth);
    const std::vector<uint32_t> pixels = Draw();
    // The picture's centre lies in the boundary of the four quadrants: each colour appears around it.
    const CIntRect& p = browser->Picture->GetAbsoluteRect();
    const int32_t cx = (p.left + p.right) / 2, cy = (p.top + p.bottom) / 2;
    const int32_t dx = p.Width() / 8, dy = p.Height() / 8;
    const int32_t xs[2] = {cx - dx, cx + dx}, ys[2] = {cy - dy, cy + dy};
    for (int q = 0; q < 3; ++q) {  // the fourth is white with zero alpha: opaque white through RGB
        const uint32_t got = pixels[static_cast<size_t>(ys[q / 2]) * kWidth + static_cast<size_t>(xs[q % 2])];
        EXPECT_TRUE(Near(got | 0xFF000000u, kQuadrants[q] | 0xFF000000u, 2))
            << "quadrant " << q << ": " << std::hex << got;
    }
    const uint32_t white = pixels[static_cast<size_t>(ys[1]) * kWidth + static_cast<size_t>(xs[1])];
    EXPECT_TRUE(Near(white | 0xFF000000u, 0xFFFFFFFFu, 2)) << std::hex << white;
}

}  // namespace
}  // namespace brisko::test
