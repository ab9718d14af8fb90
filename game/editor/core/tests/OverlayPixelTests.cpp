// The link-to-parent drag lines on the software rasteriser: the viewport's after-scene pass hands
// the overlay to the edition context, whose current mode draws a line from each selected object to
// the pointer, and nothing once the drag is over.
#include <cmath>

#include "BuildPaths.h"
#include "brisko_editor_core_testing/EditorFixture.h"
#include "app/CApplicationSettings.h"
#include "app/CPlatformMouse.h"
#include "editorcore/CActionModeLinkToParent.h"
#include "pipeline/CViewport.h"
#include "scene/CGridContext.h"

namespace brisko::test {
namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

class OverlayPixelTest : public EditorFixture {
protected:
    void ChooseDevice() override { gl = UseGlDevice(kWidth, kHeight); }
    void InitializeDrawing() override {
        // The line shaders are read from the source data folder.
        const std::string data = CFilename::GetDataDirectory();
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        CDrawPrimitives::SetBasicShadersEnabled(true);
        draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        const Result drawn = draw->Initialize();
        CFilename::SetDataDirectory(data);
        ASSERT_EQ(drawn, kOk);
    }
    std::vector<uint32_t> Render() {
        gl->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        gl->BeginScene();
        window->GetViewport()->Render();
        gl->EndScene();
        return ReadBackBuffer(*gl);
    }
    // Distance of a pixel centre from the segment a-b.
    static float FromSegment(float x, float y, float ax, float ay, float bx, float by) {
        const float dx = bx - ax, dy = by - ay;
        const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
    }

    gfx::GlDevice* gl = nullptr;
};

TEST_F(OverlayPixelTest, ADragDrawsALineFromEachSelectedObjectToThePointer) {
    ASSERT_NE(gl, nullptr);
    auto* settings = static_cast<CApplicationSettings*>(CApplicationSettings::CreateInstance());
    settings->Initialize();
    settings->RegisterOption("DoRendering", true);
    CViewport::SetSettingsSource(settings);
    edition->GetGridContext()->SetShowGrid(false);
    window->SetPosition(0, 0);
    window->SetSize(kWidth, kHeight);
    CSceneFrame* left = NewFrame(CVector3(-3, 1, 0), nullptr, "Left");
    CSceneFrame* right = NewFrame(CVector3(3, -1, 0), nullptr, "Right");
    context->SetMode(EDITION_MODE_LinkToParent);
    auto* tool = dynamic_cast<CActionModeLinkToParent*>(context->GetActionModeObject());
    ASSERT_NE(tool, nullptr);
    context->SetSelected(left, true, false);
    context->SetSelected(right, true, false);
    CPlatformMouse* mouse = CPlatformMouse::Get();
    mouse->PositionX = 200;
    mouse->PositionY = 40;
    float points[2][2];
    for (int i = 0; i < 2; ++i) {
        CSceneFrame* frame = i == 0 ? left : right;
        ASSERT_TRUE(window->WorldToScreen(frame->GetWorldMatrix().GetTranslation(), points[i][0], points[i][1]));
    }

    const std::vector<uint32_t> still = Render();
    tool->Dragging = true;
    const std::vector<uint32_t> dragging = Render();
    tool->Dragging = false;
    EXPECT_EQ(Render(), still) << "nothing is left once the drag is over";

    // Every pixel the drag changed lies on one of the two lines, and both lines are drawn along
    // their whole length (dotted: each quarter holds changed pixels).
    int changed = 0, stray = 0;
    int quarters[2][4] = {};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t at = static_cast<size_t>(y * kWidth + x);
            if (dragging[at] == still[at]) continue;
            ++changed;
            const float cx = x + 0.5f, cy = y + 0.5f;
            bool onLine = false;
            for (int i = 0; i < 2; ++i) {
                const float ax = points[i][0], ay = points[i][1];
                const float bx = static_cast<float>(mouse->PositionX), by = static_cast<float>(mouse->PositionY);
                if (FromSegment(cx, cy, ax, ay, bx, by) > 2.0f) continue;
                onLine = true;
                const float length = std::hypot(bx - ax, by - ay);
                const float along = std::hypot(cx - ax, cy - ay) / length;
                ++quarters[i][std::clamp(static_cast<int>(along * 4.0f), 0, 3)];
                // Green over the grey background, as the mode draws them (the dots' edges blend).
                const uint32_t red = (dragging[at] >> 16) & 0xFF, green = (dragging[at] >> 8) & 0xFF,
                               blue = dragging[at] & 0xFF;
                EXPECT_TRUE(green > red && green > blue) << x << ", " << y << std::hex << ": " << dragging[at];
            }
            if (!onLine) ++stray;
        }
    EXPECT_GT(changed, 40);
    EXPECT_EQ(stray, 0);
    for (int i = 0; i < 2; ++i)
        for (int q = 0; q < 4; ++q) EXPECT_GT(quarters[i][q], 0) << "line " << i << ", quarter " << q;
    CViewport::SetSettingsSource(nullptr);
    settings->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
