// The position panel of the item dialogs: fields and sliders in step, what applies a field, the
// report of every change, and the layout.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "editorwall/CTrackEditorPositionEdition.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CSlider.h"

namespace brisko::test {
namespace {

// Each test gets a fresh panel under the root window, with a change delegate that appends the x
// and y it receives to reports. The tests call the controls' own handlers directly, then compare
// field text, slider values and the recorded pairs.
class PositionEditionTest : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        panel = static_cast<CTrackEditorPositionEdition*>(
            CObjectRegistry::Get()->CreateObject("CTrackEditorPositionEdition"));
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->Initialize(), kOk);
        root->AddChild(panel, false);
        // Bound after Initialize, so reports holds only what the tests cause and exact counts can
        // be checked.
        CTrackEditorPositionEdition::PositionDelegate changed;
        changed.BindFunction([this](float& x, float& y) { reports.emplace_back(x, y); });
        panel->SetPositionChanged(changed);
    }
    void TearDown() override {
        // The panel goes first because its parent, the root window, belongs to the base fixture.
        panel->Uninitialize();
        TrackFixture::TearDown();
    }
    CTrackEditorPositionEdition* panel = nullptr;
    std::vector<std::pair<float, float>> reports;
};

// Fields and sliders need not agree yet: the Y field reads 0 while its slider stands at 1.25, and
// 0 is even below that slider's minimum of 0.5.
TEST_F(PositionEditionTest, ControlsStartAsBuilt) {
    EXPECT_EQ(panel->XLabel->Text().GetText(), "Position on X");
    EXPECT_EQ(panel->YLabel->Text().GetText(), "Position on Y");
    EXPECT_EQ(panel->XField->Text().GetText(), "0");
    EXPECT_EQ(panel->YField->Text().GetText(), "0");
    EXPECT_FLOAT_EQ(panel->XSlider->minimum, -2.0f);
    EXPECT_FLOAT_EQ(panel->XSlider->maximum, 2.0f);
    EXPECT_FLOAT_EQ(panel->YSlider->minimum, 0.5f);
    EXPECT_FLOAT_EQ(panel->YSlider->value, 1.25f);
    EXPECT_FLOAT_EQ(panel->XSlider->step, 0.025f);
    EXPECT_EQ(panel->XSlider->orientation, 0);
}

// The slider's maximum of 2 does not clamp a typed 5.
TEST_F(PositionEditionTest, EnteredValueGoesPastTheSliderRangeAndIsReported) {
    panel->XField->SetText("5");
    panel->XField->onEnter();
    EXPECT_FLOAT_EQ(panel->XSlider->value, 5.0f);
    ASSERT_EQ(reports.size(), 1u);
    // The Y half is the slider's 1.25, not the 0 its field still shows. Both numbers are exact in
    // binary, so comparing the pair with == is sound.
    EXPECT_EQ(reports[0], std::make_pair(5.0f, 1.25f));
    // Escape applies too; text that is no number is written back as the conversion reads it.
    panel->YField->SetText("0.75");
    panel->YField->onEscape();
    EXPECT_FLOAT_EQ(panel->YSlider->value, 0.75f);
    panel->XField->SetText("abc");
    panel->XField->onEnter();
    EXPECT_EQ(panel->XField->Text().GetText(), "0");
    EXPECT_FLOAT_EQ(panel->XSlider->value, 0.0f);
}

TEST_F(PositionEditionTest, LeavingTheXFieldAppliesItButLeavingYDoesNot) {
    panel->XField->SetText("1.5");
    panel->XField->OnKillFocus();
    EXPECT_FLOAT_EQ(panel->XSlider->value, 1.5f);
    ASSERT_EQ(reports.size(), 1u);
    panel->YField->SetText("1.9");
    panel->YField->OnKillFocus();
    // The typed 1.9 stays unapplied: the slider keeps its value and the single report is the one
    // from X.
    EXPECT_FLOAT_EQ(panel->YSlider->value, 1.25f);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(PositionEditionTest, RefreshShowsTheSourcesPositionAndReportsItTwice) {
    // With no position source set, both coordinates come out as 0, even though 0 lies outside the
    // Y slider's range.
    panel->Refresh();
    EXPECT_EQ(panel->XField->Text().GetText(), "0");
    EXPECT_EQ(panel->YField->Text().GetText(), "0");
    EXPECT_EQ(reports, (std::vector<std::pair<float, float>>{{0.0f, 0.0f}, {0.0f, 0.0f}}));
    reports.clear();
    CTrackEditorPositionEdition::PositionDelegate source;
    source.BindFunction([](float& x, float& y) {
        x = -1.5f;
        y = 0.75f;
    });
    panel->SetPositionSource(source);
    panel->Refresh();
    EXPECT_EQ(panel->XField->Text().GetText(), "-1.5");
    EXPECT_EQ(panel->YField->Text().GetText(), "0.75");
    // Both reports carry the complete new pair, so no listener sees the new x beside the old y of
    // 0.
    EXPECT_EQ(reports, (std::vector<std::pair<float, float>>{{-1.5f, 0.75f}, {-1.5f, 0.75f}}));
    // A slider move shows its value in its field.
    reports.clear();
    // Only the handler is called here; the x in the resulting report is still the -1.5 from the
    // refresh.
    panel->YSlider->onValueChanged(1.5f);
    EXPECT_EQ(panel->YField->Text().GetText(), "1.5");
    EXPECT_EQ(reports.back(), std::make_pair(-1.5f, 1.5f));
}

TEST_F(PositionEditionTest, LayoutPutsTheLabelsBeforeTheFieldsAndStretchesTheSliders) {
    panel->SetSize(500, 60);
    panel->OnResize(500, 60);
    EXPECT_EQ(panel->XSlider->GetRelativeRect().Width(), 300);
    EXPECT_EQ(panel->YSlider->GetRelativeRect().Width(), 300);
    EXPECT_EQ(panel->XField->GetRelativeRect().left, 80);
    EXPECT_EQ(panel->YField->GetRelativeRect().top, 25);
    // The label ends at 75 and the field begins at 80, a gap of 5.
    EXPECT_EQ(panel->XLabel->GetRelativeRect().right, 75);
    EXPECT_EQ(panel->YLabel->GetRelativeRect().bottom, 45);
}

}  // namespace
}  // namespace brisko::test
