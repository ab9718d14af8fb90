// The toolkit's hot paths: one character typed into a long wrapped text, and a frame's Update and
// Render of 500 windows on the recording device (the toolkit's own work, not the rasteriser's).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/CPackageManager.h"
#include "core/ClassRegistration.h"
#include "platform/gfx/RecordingDevice.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "render/CRenderer.h"
#include "render/RenderDevice.h"
#include "scene/SceneClasses.h"
#include "toolkit/CButton.h"
#include "toolkit/CTextBuffer.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/ITextFont.h"
#include "toolkit/ToolkitClasses.h"

namespace {

using namespace brisko;

class BenchFont final : public ITextFont {
public:
    int32_t Advance(uint8_t c) const override { return c >= 32 && c < 127 ? 4 + c % 5 : 0; }
    int32_t LineHeight() const override { return 12; }
    void DrawString(const std::string&, int32_t, int32_t, const CColor&, const CIntRect&, bool) override {}
    void EndBatch() override {}
};

// 10,000 display lines: 5,000 paragraphs that each wrap once in a 400-pixel box.
void BM_TypeIntoWrappedText(benchmark::State& state) {
    BenchFont font;
    CTextBuffer buffer;
    buffer.SetFont(&font);
    buffer.SetFlags(CTextBuffer::kWordWrap);
    buffer.SetSize(400, 300);
    std::string paragraph;
    while (paragraph.size() < 90) paragraph += "lorem ipsum dolor sit ";
    paragraph += "\n";
    std::string text;
    for (int i = 0; i < 5000; ++i) text += paragraph;
    buffer.InsertText(text);
    if (buffer.Lines().size() < 10000) state.SkipWithError("the text has fewer than 10,000 lines");
    const int32_t middle = buffer.Lines()[5000].start + 10;
    buffer.SetSelection(middle, middle);
    bool type = true;
    for (auto _ : state) {
        // Typing and taking back in turn keeps the text the same size.
        if (type) buffer.InsertText("x");
        else buffer.Backspace();
        type = !type;
    }
    state.counters["lines"] = static_cast<double>(buffer.Lines().size());
}
BENCHMARK(BM_TypeIntoWrappedText)->Unit(benchmark::kMicrosecond);

// 500 windows: 50 dialogs with a sunken border, each holding 9 raised-border buttons.
void BM_UpdateAndRender500Windows(benchmark::State& state) {
    RegisterCoreClasses();
    RegisterSceneClasses();
    RegisterToolkitClasses();
    gfx::D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 1280;
    pp.BackBufferHeight = 1024;
    auto device = std::make_unique<gfx::RecordingDevice>(pp);
    SetD3DDevice(device.get());
    const std::string dir = std::filesystem::temp_directory_path().string() + "/brisko_toolkit_bench/";
    std::filesystem::create_directories(dir);
    CFilename::SetDataDirectory(dir);
    auto* renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
    renderer->Initialize();
    CDrawPrimitives::SetBasicShadersEnabled(false);
    auto* draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
    draw->Initialize();
    CWindowManager* manager = CWindowManager::Get();
    manager->Initialize();

    auto* root = static_cast<CWindow*>(CWindow::CreateInstance());
    root->SetSize(1280, 1024);
    root->Initialize();
    manager->SetRootWindow(root);
    int windows = 1;
    for (int d = 0; d < 50; ++d) {
        auto* dialog = static_cast<CWindow*>(CWindow::CreateInstance());
        dialog->SetSize(120, 90);
        dialog->SetPosition(20 + (d % 10) * 125, 20 + (d / 10) * 100);
        root->AddChild(dialog, false);
        dialog->Initialize();
        dialog->SetDecoratorType(DECORATOR_SunkenThin);
        ++windows;
        for (int b = 0; b < 9; ++b) {
            auto* button = static_cast<CButton*>(CButton::CreateInstance());
            button->SetSize(36, 24);
            button->SetPosition(2 + (b % 3) * 38, 2 + (b / 3) * 28);
            dialog->AddChild(button, false);
            button->Initialize();
            button->borderMode = CButton::kAlwaysBorder;
            button->SetFillBackground(true);
            ++windows;
        }
    }
    int frame = 0;
    for (auto _ : state) {
        root->Update(1.0f / 60.0f);
        // Every frame one dialog moves, so some clip rectangles are recomputed.
        CWindow* moved = root->GetChildren()[static_cast<size_t>(frame % 50)];
        moved->SetPosition(moved->GetRelativeRect().left + ((frame & 1) ? 1 : -1), moved->GetRelativeRect().top);
        renderer->AllocateViewport() = gfx::D3DVIEWPORT9{0, 0, 1280, 1024, 0.0f, 1.0f};
        root->Render();
        renderer->PopViewport();
        device->ClearCalls();
        ++frame;
    }
    state.counters["windows"] = windows;

    root->Uninitialize();
    manager->Uninitialize();
    draw->Uninitialize();
    CDrawPrimitives::SetBasicShadersEnabled(true);
    renderer->Uninitialize();
    CPackageManager::DestroyInstance();
    CFileSystem::DestroyInstance();
    SetD3DDevice(nullptr);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_UpdateAndRender500Windows)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
