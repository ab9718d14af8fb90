// The render-pipeline browser over the real editor: its toolbar, the chooser widths, the chain
// viewport -> step -> target with the remembered target name, and viewports that come and go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildPaths.h"
#include "brisko_editor_core_testing/EditorFixture.h"
#include "editorwindows/CRenderPipelineBrowser.h"
#include "editorwindows/EditorWindowClasses.h"
#include "pipeline/CRenderPipeline.h"
#include "pipeline/CRenderPipelineStep.h"
#include "render/CTexture.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CListBox.h"
#include "toolkit/CSlider.h"
#include "toolkit/CToolbar.h"

namespace brisko::test {
namespace {

// Drives the browser through its own choosers and checks which rows, remembered target name and
// preview result. The fixture builds one pipeline of three steps, and the tests attach viewports
// to it with NewViewport, then call RefreshViewports or Update so that the browser lists them.
// Choose selects a row with notification, and that selection fills the choosers further down the
// chain. Steps and viewports are noted in owned and viewports, and TearDown uninitializes them
// after the browser, so a viewport that a test ends early must leave its list first.
class RenderPipelineBrowserTest : public EditorFixture {
protected:
    // The window classes are registered before the browser is created by its class name, and the
    // shared window data is ready before the browser initializes. A failed assertion here skips
    // the test body, but gtest still runs TearDown.
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterEditorWindowClasses();
        ASSERT_EQ(InitializeWindowShared(BRISKO_SOURCE_DATA_DIR), kOk) << CWindowShared::Get()->GetLastError();
        // Two steps with output targets sharing the name "Normal", one drawing to the back buffer.
        pipeline = static_cast<CRenderPipeline*>(CRenderPipeline::CreateInstance());
        pipeline->SetName("Deferred");
        AddStep("Geometry", {"Albedo", "Normal"});
        AddStep("Lighting", {"Light", "Normal", "Depth"});
        AddStep("Final", {});
        browser = static_cast<CRenderPipelineBrowser*>(CObjectRegistry::Get()->CreateObject("CRenderPipelineBrowser"));
        ASSERT_NE(browser, nullptr);
        root->AddChild(browser, false);
        ASSERT_EQ(browser->Initialize(), kOk);
    }
    void TearDown() override {
        // The null checks cover a SetUp that stopped early. The browser goes first because it
        // looks at the viewports, which in turn point at the pipeline.
        if (browser) browser->Uninitialize();
        for (CViewport* v : viewports) v->Uninitialize();
        // A pipeline does not own its steps and targets.
        for (CBaseClass* o : owned) o->Uninitialize();
        if (pipeline) pipeline->Uninitialize();
        CWindowShared::Get()->Uninitialize();
        EditorFixture::TearDown();
    }
    // Steps are listed in the order they are added, which the tests rely on: row 0 is Geometry, 1
    // Lighting, 2 Final. An empty output list gives a step that draws to the back buffer.
    void AddStep(const char* name, const std::vector<std::string>& outputs) {
        auto* step = static_cast<CRenderPipelineStep*>(CRenderPipelineStep::CreateInstance());
        step->SetName(name);
        for (const std::string& output : outputs) step->AddOutputTargetName(output);
        pipeline->AddStep(step);
        owned.push_back(step);
    }
    // Passing null makes a viewport without a pipeline, which the browser must leave out of its
    // list. The new viewport is appended last, and the tests use that position when they take one
    // out again.
    CViewport* NewViewport(CRenderPipeline* with) {
        auto* viewport = static_cast<CViewport*>(CViewport::CreateInstance());
        viewport->Initialize();
        viewport->SetSize(64, 32);
        viewport->SetRenderPipeline(with);
        viewports.push_back(viewport);
        return viewport;
    }
    static std::vector<std::string> Rows(CComboBox* box) {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < box->dropList->RowCount(); ++i) rows.push_back(box->dropList->GetItemText(i));
        return rows;
    }
    // Row -1 clears the selection. The true asks for the notification that makes the browser react
    // as it would to a user.
    void Choose(CComboBox* box, int32_t row) { box->SetSelection(row, true); }
    // The fixture's own viewport window has no pipeline; the row of `viewport` in the chooser.
    int32_t RowOf(CViewport* viewport) {
        // The search moves the chooser's selection as it goes and leaves it on the matching row,
        // but passes false where Choose passes true. Callers therefore still need Choose to run
        // the chain.
        for (int32_t i = 0; i < browser->ViewportChooser->dropList->RowCount(); ++i) {
            browser->ViewportChooser->SetSelection(i, false);
            if (browser->GetChosenViewport() == viewport) return i;
        }
        return -1;
    }

    CRenderPipeline* pipeline = nullptr;
    std::vector<CBaseClass*> owned;
    CRenderPipelineBrowser* browser = nullptr;
    std::vector<CViewport*> viewports;
};

TEST_F(RenderPipelineBrowserTest, BuildsItsToolbarChannelRowsAndPreview) {
    // 410 x 290, widened so that the toolbar holds every control with its choosers at their narrowest.
    EXPECT_EQ(browser->GetRelativeRect().Width(), 506);
    EXPECT_EQ(browser->GetRelativeRect().Height(), 290);
    ASSERT_NE(browser->Toolbar, nullptr);
    // The labels take 60 + 76 + 84 + 56 = 276 pixels, three choosers at 50 take 150 and the
    // channel chooser 60. That is 486 of the 506, before any spacing. A request for 100 must
    // therefore not be taken literally, or the last control would end outside the toolbar.
    browser->SetSize(100, 290);
    EXPECT_LE(browser->Toolbar->items.back()->GetAbsoluteRect().right, browser->Toolbar->GetAbsoluteRect().right);
    EXPECT_EQ(browser->Toolbar->itemHeight, 22);
    EXPECT_EQ(browser->Toolbar->GetDockMode(), DOCK_Top);
    // The comparison is by pointer and in order, so a control that is added, dropped or moved
    // fails it. Each label stands directly before its chooser.
    const std::vector<CWindow*> order = {browser->ViewportLabel, browser->ViewportChooser, browser->StepLabel,
                                         browser->StepChooser,   browser->TargetLabel,     browser->TargetChooser,
                                         browser->ChannelLabel,  browser->ChannelChooser};
    EXPECT_EQ(browser->Toolbar->items, order);
    struct Label {
        CWindow* label;
        const char* text;
        int32_t width;
    };
    for (const Label& l : {Label{browser->ViewportLabel, "Viewport :", 60}, Label{browser->StepLabel, "Render step :", 76},
                           Label{browser->TargetLabel, "Render target :", 84}, Label{browser->ChannelLabel, "Channel :", 56}}) {
        EXPECT_EQ(l.label->Text().GetText(), l.text);
        EXPECT_EQ(l.label->GetRelativeRect().Width(), l.width) << l.text;
    }
    EXPECT_EQ(browser->ChannelChooser->GetRelativeRect().Width(), 60);
    // The rows and their channel codes; RGBA chosen.
    EXPECT_EQ(Rows(browser->ChannelChooser), (std::vector<std::string>{"RGBA", "RGB", "R", "G", "B", "A"}));
    // The channel code sits in the item data and differs from the row number. Row 0, RGBA, carries
    // 5; taking the row itself as the code would give 0, which belongs to B.
    const uintptr_t codes[] = {5, 4, 2, 1, 0, 3};
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(browser->ChannelChooser->dropList->GetItemData(i), codes[i]);
    EXPECT_EQ(browser->ChannelChooser->GetSelection(), 0);
    EXPECT_EQ(browser->GetChosenChannel(), CRenderPipelineBrowser::CHANNEL_RGBA);
    // The picture fills the rest and shows the 1 x 1 preview.
    ASSERT_NE(browser->Picture, nullptr);
    EXPECT_EQ(browser->Picture->GetDockMode(), DOCK_Fill);
    EXPECT_TRUE(browser->Picture->keepAspect);
    EXPECT_EQ(browser->Picture->GetDecoratorType(), DECORATOR_None);
    EXPECT_EQ(browser->Picture->GetBackgroundColor(), CColor(0.25f, 0.25f, 0.25f, 1.0f));
    ASSERT_NE(browser->PreviewTexture, nullptr);
    // The picture must refer to the very texture the browser holds, not to another one of the same
    // size.
    EXPECT_EQ(browser->Picture->texture, browser->PreviewTexture);
    EXPECT_EQ(browser->PreviewTexture->GetWidth(), 1);
    EXPECT_EQ(browser->PreviewTexture->GetHeight(), 1);
    EXPECT_EQ(browser->PreviewTexture->GetFormat(), TEXTURE_FORMAT_A8R8G8B8);
    EXPECT_EQ(browser->PreviewTexture->GetUsage(), TEXTURE_USAGE_RenderTarget);
    EXPECT_EQ(browser->PreviewTexture->GetPool(), TEXTURE_POOL_DEFAULT);
    EXPECT_EQ(browser->PreviewTexture->GetMipMaps(), 1);
}

TEST_F(RenderPipelineBrowserTest, ChooserWidthsFollowTheWindowWidth) {
    // Each case gives a window width and the width expected for all three choosers, held between
    // 50 and 300. From 500 to 497 the window loses three pixels and each chooser one, 52 to 51. At
    // 1400 and 2000 the upper limit holds, at 380 and 0 the lower one.
    struct Case {
        int32_t width, chooser;
    };
    for (const Case c : {Case{500, 52}, Case{1400, 300}, Case{380, 50}, Case{2000, 300}, Case{0, 50}, Case{497, 51}}) {
        // The handler is called directly, so widths down to 0 reach the calculation without
        // passing through SetSize.
        browser->OnResize(c.width, 200);
        for (CComboBox* box : {browser->ViewportChooser, browser->StepChooser, browser->TargetChooser}) {
            EXPECT_EQ(box->GetRelativeRect().Width(), c.chooser) << c.width;
            EXPECT_EQ(box->GetRelativeRect().Height(), 22) << c.width;
        }
        EXPECT_EQ(browser->ChannelChooser->GetRelativeRect().Width(), 60);
        // Its width follows the window through its dock.
        EXPECT_EQ(browser->Toolbar->GetRelativeRect().Height(), 28);
    }
}

// TargetName carries the choice from one step to the next. When a step is chosen, its outputs are
// searched for that name, row 0 is taken if it is missing, and the name of the row taken is stored
// again. A name that finds no match is therefore forgotten, not kept for a later step.
TEST_F(RenderPipelineBrowserTest, ChainKeepsTheTargetNameAcrossSteps) {
    CViewport* viewport = NewViewport(pipeline);
    NewViewport(nullptr);  // no pipeline: not listed
    // Creating a viewport does not list it at once; this call fills the chooser without waiting
    // for the timed look in Update.
    browser->RefreshViewports();
    ASSERT_EQ(browser->ViewportChooser->dropList->RowCount(), 1);
    EXPECT_NE(browser->ViewportChooser->dropList->GetItemText(0).find("CViewport"), std::string::npos);
    EXPECT_EQ(browser->ViewportChooser->GetSelection(), -1) << "nothing chosen for the user";

    // One choice runs the whole chain: the steps are listed and row 0 chosen, then the targets of
    // that step are listed and their row 0 chosen.
    Choose(browser->ViewportChooser, 0);
    EXPECT_EQ(browser->GetChosenViewport(), viewport);
    EXPECT_EQ(Rows(browser->StepChooser), (std::vector<std::string>{"Geometry", "Lighting", "Final"}));
    EXPECT_EQ(browser->StepChooser->GetSelection(), 0);
    EXPECT_EQ(Rows(browser->TargetChooser), (std::vector<std::string>{"Albedo", "Normal"}));
    EXPECT_EQ(browser->TargetChooser->GetSelection(), 0);
    EXPECT_EQ(browser->TargetName, "Albedo");

    // The second name chosen; a step with the same name second chooses row 1.
    Choose(browser->TargetChooser, 1);
    EXPECT_EQ(browser->TargetName, "Normal");
    Choose(browser->StepChooser, 1);
    EXPECT_EQ(Rows(browser->TargetChooser), (std::vector<std::string>{"Light", "Normal", "Depth"}));
    EXPECT_EQ(browser->TargetChooser->GetSelection(), 1);
    EXPECT_EQ(browser->TargetName, "Normal");

    // No equal name: row 0.
    Choose(browser->TargetChooser, 2);
    EXPECT_EQ(browser->TargetName, "Depth");
    // Only Lighting has "Depth". Geometry has rows 0 and 1, so neither the name nor the old row 2
    // can be kept, and "Albedo" replaces the remembered name.
    Choose(browser->StepChooser, 0);
    EXPECT_EQ(browser->TargetChooser->GetSelection(), 0);
    EXPECT_EQ(browser->TargetName, "Albedo");

    // A step without output names lists only the back buffer and empties the name.
    Choose(browser->StepChooser, 2);
    EXPECT_EQ(Rows(browser->TargetChooser), (std::vector<std::string>{"BackBuffer"}));
    EXPECT_EQ(browser->TargetChooser->GetSelection(), 0);
    EXPECT_EQ(browser->TargetName, "");

    // Choosing no step changes nothing.
    Choose(browser->StepChooser, 1);
    // The empty name left by Final matched nothing in Lighting, so row 0, "Light", was taken. That
    // list and that name must both survive the cleared step.
    Choose(browser->StepChooser, -1);
    EXPECT_EQ(Rows(browser->TargetChooser), (std::vector<std::string>{"Light", "Normal", "Depth"}));
    EXPECT_EQ(browser->TargetName, "Light");
}

// A name listed twice by a step: the last equal row is chosen; names match exactly.
TEST_F(RenderPipelineBrowserTest, TheLastEqualTargetNameIsChosen) {
    // This pipeline belongs to the test alone and is ended at its close. Its step goes into owned,
    // so TearDown ends it later.
    auto* twice = static_cast<CRenderPipeline*>(CRenderPipeline::CreateInstance());
    auto* step = static_cast<CRenderPipelineStep*>(CRenderPipelineStep::CreateInstance());
    step->SetName("Composite");
    for (const char* output : {"Normal", "Glow", "Normal", "normal"}) step->AddOutputTargetName(output);
    twice->AddStep(step);
    owned.push_back(step);
    CViewport* viewport = NewViewport(twice);
    browser->RefreshViewports();
    ASSERT_EQ(browser->ViewportChooser->dropList->RowCount(), 1);
    struct Case {
        const char* remembered;
        int32_t row;
        const char* name;
    };
    // "Normal" stands in rows 0 and 2, so 2 is expected. "NORMAL" equals neither "Normal" nor
    // "normal", so row 0 is taken and its spelling, "Normal", becomes the remembered name.
    for (const Case c : {Case{"Normal", 2, "Normal"}, Case{"Glow", 1, "Glow"}, Case{"NORMAL", 0, "Normal"}}) {
        // The name is planted directly, then the viewport is deselected and chosen again so that
        // the target list is filled anew. This works only if choosing row -1 leaves TargetName
        // alone.
        browser->TargetName = c.remembered;
        Choose(browser->ViewportChooser, -1);
        Choose(browser->ViewportChooser, 0);
        EXPECT_EQ(browser->TargetChooser->GetSelection(), c.row) << c.remembered;
        EXPECT_EQ(browser->TargetName, c.name) << c.remembered;
    }
    // The viewport was the last one added, so pop_back removes exactly that entry and TearDown
    // will not uninitialize it a second time. It is ended before the pipeline it uses.
    viewports.pop_back();
    viewport->Uninitialize();
    twice->Uninitialize();
}

TEST_F(RenderPipelineBrowserTest, PipelinesWithoutStepsAndViewportsThatGo) {
    // Has no steps at all, unlike a step without outputs: there is not even a "BackBuffer" row to
    // choose. The viewport using it is still listed, because having a pipeline is what counts.
    auto* empty = static_cast<CRenderPipeline*>(CRenderPipeline::CreateInstance());
    CViewport* bare = NewViewport(empty);
    CViewport* full = NewViewport(pipeline);
    browser->RefreshViewports();
    ASSERT_EQ(browser->ViewportChooser->dropList->RowCount(), 2);

    // A pipeline without steps leaves both choosers empty.
    Choose(browser->ViewportChooser, RowOf(bare));
    Choose(browser->ViewportChooser, RowOf(bare));
    EXPECT_EQ(browser->StepChooser->dropList->RowCount(), 0);
    EXPECT_EQ(browser->TargetChooser->dropList->RowCount(), 0);
    // With no step and no target chosen there is no image to copy, and the call reports this by
    // returning false.
    EXPECT_FALSE(browser->CopyChosenImage());

    // The chosen viewport stays chosen while others come and go.
    Choose(browser->ViewportChooser, RowOf(full));
    Choose(browser->ViewportChooser, RowOf(full));
    ASSERT_EQ(browser->GetChosenViewport(), full);
    EXPECT_EQ(browser->StepChooser->dropList->RowCount(), 3);
    // The first entry is bare, since it was created before full. It leaves the list before it is
    // uninitialized, so that TearDown does not touch it.
    viewports.erase(viewports.begin());
    bare->Uninitialize();
    // A viewport that has gone must leave the chooser at the next Update, even one of 16 ms. Row
    // numbers shift when it does, so the choice has to follow the viewport and not its row.
    browser->Update(0.016f);
    EXPECT_EQ(browser->ViewportChooser->dropList->RowCount(), 1);
    EXPECT_EQ(browser->GetChosenViewport(), full);
    EXPECT_EQ(browser->StepChooser->dropList->RowCount(), 3);

    // A chosen viewport that goes empties the chain; nothing is read from it afterwards.
    viewports.clear();
    full->Uninitialize();
    // Checked before Update on purpose: the row is still in the chooser, yet asking for its
    // viewport must already give null.
    EXPECT_EQ(browser->GetChosenViewport(), nullptr);
    browser->Update(0.016f);
    EXPECT_EQ(browser->ViewportChooser->dropList->RowCount(), 0);
    EXPECT_EQ(browser->ViewportChooser->GetSelection(), -1);
    EXPECT_EQ(browser->StepChooser->dropList->RowCount(), 0);
    EXPECT_FALSE(browser->CopyChosenImage());

    // A new viewport is listed at the next look, half a second on.
    NewViewport(pipeline);
    // A tenth of a second is short of the refresh interval, so the new viewport must not be listed
    // yet. The next call adds a full interval, which is enough whatever time had gathered before.
    browser->Update(0.1f);
    EXPECT_EQ(browser->ViewportChooser->dropList->RowCount(), 0);
    browser->Update(CRenderPipelineBrowser::kRefreshInterval);
    EXPECT_EQ(browser->ViewportChooser->dropList->RowCount(), 1);
    // Ended here because neither owned nor the pipeline member covers it; the viewport that used
    // it is already gone.
    empty->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
