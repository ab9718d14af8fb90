// The property graph of a recorded sine drawn on the software rasteriser, compared with a
// reviewed golden image; the curve's pixels checked at the positions its samples give.
#include <gtest/gtest.h>

#include <cmath>

#include "BuildPaths.h"
#include "EditorPixelFixture.h"
#include "brisko_render_testing/GoldenImage.h"
#include "core/CObjectRegistry.h"
#include "editorwindows/CPropertyGraph.h"

namespace brisko::test {
namespace {

class PropertyGraphPixelTest : public EditorPixelFixture {
protected:
    void SetUp() override {
        EditorPixelFixture::SetUp();
        graph = static_cast<CPropertyGraph*>(CObjectRegistry::Get()->CreateObject("CPropertyGraph"));
        graph->SetSize(kWidth, kHeight);
        root->AddChild(graph, false);
        ASSERT_EQ(graph->Initialize(), kOk);
        graph->SetBackgroundColor(CColor(0, 0, 0, 1));
    }
    void TearDown() override {
        if (graph) graph->Uninitialize();
        EditorPixelFixture::TearDown();
    }

    CPropertyGraph* graph = nullptr;
};

TEST_F(PropertyGraphPixelTest, RecordedSineMatchesTheReviewedGolden) {
    CPropertyGraphData* data = graph->GetPropertyGraphData();
    ASSERT_NE(data, nullptr);
    data->MaxDataCount = 400;
    data->AddSeries();
    data->AddSeries();
    data->ResetData();
    // Two seconds of a sine of amplitude 2 and its negative half, a sample every 20 ms.
    for (int i = 0; i < 100; ++i) {
        const float x = 0.02f * static_cast<float>(i);
        data->AddSample(0, x, 2.0f * std::sin(3.0f * x));
        data->AddSample(1, x, -std::fabs(std::sin(3.0f * x)));
    }
    const std::vector<uint32_t> pixels = Draw();
    // The orange sine passes its samples: check a few against the layout.
    const CPropertyGraph::Layout& l = graph->layout;
    ASSERT_FALSE(l.AxesOnly);
    int onCurve = 0;
    for (int i = 10; i < 100; i += 15) {
        const float x = 0.02f * static_cast<float>(i), y = 2.0f * std::sin(3.0f * x);
        const int px = static_cast<int>(std::floor(l.StepX * x / data->XPrecision)) + l.CentreX - l.OffsetX;
        const int py = static_cast<int>(l.CentreY - std::floor(l.StepY * y / data->YPrecision));
        bool orange = false;
        for (int dy = -1; dy <= 1 && !orange; ++dy)
            for (int dx = -1; dx <= 1 && !orange; ++dx) {
                const uint32_t p = pixels[static_cast<size_t>(py + dy) * kWidth + static_cast<size_t>(px + dx)];
                orange = (p & 0xFFFFFFu) == 0xFF8000u || (p & 0xFFFFFFu) == 0xFF7F00u;
            }
        onCurve += orange;
    }
    EXPECT_EQ(onCurve, 6);
    ExpectMatchesGolden(pixels, kWidth, kHeight, BRISKO_EDITOR_GOLDEN_DIR, "PropertyGraphSine", 2);
}

}  // namespace
}  // namespace brisko::test
