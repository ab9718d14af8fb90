// The toolkit's hot paths: one character typed into a long wrapped text, and a frame's Update and
// Render of 500 windows on the recording device (the toolkit's own work, not the rasteriser's).
#include <benchmark/benchmark.h>

#include <cstring>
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
#include "toolkit/CListBox.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CTextBuffer.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/ITextFont.h"
#include "toolkit/ToolkitClasses.h"

namespace {

using namespace brisko;

// Widths run from 4 to 8 pixels by character code, so wrapping has uneven widths to add up. For
// example 'l' is 108, 108 % 5 is 3, and it advances 7. Codes outside 32 to 126, the newline among
// them, take no width. Drawing does nothing, which keeps glyph output out of the timings.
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
    // Declared after the font, so it is destroyed first and its font pointer stays valid for its
    // whole life.
    CTextBuffer buffer;
    buffer.SetFont(&font);
    buffer.SetFlags(CTextBuffer::kWordWrap);
    buffer.SetSize(400, 300);
    std::string paragraph;
    while (paragraph.size() < 90) paragraph += "lorem ipsum dolor sit ";
    // The phrase is 22 characters and 127 pixels wide. Four copies give 88 characters, still under
    // 90, so a fifth is added: 110 characters and 635 pixels, which fill two lines of a 400-pixel
    // box. The newline goes on after the loop so that it ends the paragraph.
    paragraph += "\n";
    std::string text;
    for (int i = 0; i < 5000; ++i) text += paragraph;
    buffer.InsertText(text);
    // Guards the premise of the benchmark: if a change to the widths or the wrapping yields fewer
    // lines, the run reports an error instead of a time for a smaller text.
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
    // The benchmark library may call this function several times while it settles on an iteration
    // count, so the whole setup runs again each time and the shared state it changes is put back
    // at the end.
    RegisterCoreClasses();
    RegisterSceneClasses();
    RegisterToolkitClasses();
    gfx::D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 1280;
    pp.BackBufferHeight = 1024;
    auto device = std::make_unique<gfx::RecordingDevice>(pp);
    // Only a raw pointer is handed over. The unique_ptr here keeps ownership, so the device must
    // be unset before this function returns.
    SetD3DDevice(device.get());
    const std::string dir = std::filesystem::temp_directory_path().string() + "/brisko_toolkit_bench/";
    std::filesystem::create_directories(dir);
    CFilename::SetDataDirectory(dir);
    auto* renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
    renderer->Initialize();
    // A static switch, set before the primitives initialize and turned on again in the teardown,
    // since it would otherwise carry over to whatever runs next in the process.
    CDrawPrimitives::SetBasicShadersEnabled(false);
    auto* draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
    draw->Initialize();
    CWindowManager* manager = CWindowManager::Get();
    manager->Initialize();

    auto* root = static_cast<CWindow*>(CWindow::CreateInstance());
    root->SetSize(1280, 1024);
    root->Initialize();
    manager->SetRootWindow(root);
    // The root counts too, so the reported figure is 1 + 50 * (1 + 9) = 501.
    int windows = 1;
    for (int d = 0; d < 50; ++d) {
        auto* dialog = static_cast<CWindow*>(CWindow::CreateInstance());
        dialog->SetSize(120, 90);
        // Ten columns and five rows. Steps of 125 and 100 around a 120x90 dialog leave gaps of 5
        // and 10 pixels, and the last one (d = 49) starts at 1145, 420 and ends at 1265, 510,
        // inside the root.
        dialog->SetPosition(20 + (d % 10) * 125, 20 + (d / 10) * 100);
        root->AddChild(dialog, false);
        dialog->Initialize();
        dialog->SetDecoratorType(DECORATOR_SunkenThin);
        ++windows;
        for (int b = 0; b < 9; ++b) {
            auto* button = static_cast<CButton*>(CButton::CreateInstance());
            button->SetSize(36, 24);
            // A 3x3 grid: the last button starts at 78, 58 and ends at 114, 82, so all nine fit
            // inside the 120x90 dialog.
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
        // The viewport is written through the returned reference and popped after Render. The two
        // calls must stay paired, or viewports would pile up from frame to frame.
        renderer->AllocateViewport() = gfx::D3DVIEWPORT9{0, 0, 1280, 1024, 0.0f, 1.0f};
        root->Render();
        renderer->PopViewport();
        // Drops the frame's recorded calls, which would otherwise grow with the iteration count.
        // This happens inside the timed loop, so its cost is part of the result.
        device->ClearCalls();
        ++frame;
    }
    state.counters["windows"] = windows;

    // Teardown runs against the order of setup: windows, manager, primitives, renderer, and the
    // device pointer only after everything that draws.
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

// A 1920x1080 identity image of 64x64-pixel nodes: the rectangle selection's scan against a copy
// of the same bytes.
std::vector<uint32_t> IdentityImage() {
    // There are 30 columns and 17 rows of nodes, the last row cut to 56 pixels. The factor 40
    // exceeds the column count, so no two nodes share an identity. Pixel (130, 70) is column 2,
    // row 1 and gets 1 + 2 + 40 = 43; where column plus row divides by 5 the pixel is 0.
    std::vector<uint32_t> image(1920u * 1080u);
    for (uint32_t y = 0; y < 1080; ++y)
        for (uint32_t x = 0; x < 1920; ++x) image[y * 1920 + x] = (x / 64 + y / 64) % 5 == 0 ? 0 : 1 + x / 64 + 40 * (y / 64);
    return image;
}

// The image is built before the loop, so only the scan is timed. The pitch is passed in bytes,
// 7,680 for a row. Summing the identities gives the callback a result that DoNotOptimize keeps
// alive; the unsigned sum may wrap, which does no harm.
void BM_ScanIdentityImage(benchmark::State& state) {
    const std::vector<uint32_t> image = IdentityImage();
    for (auto _ : state) {
        uint32_t visited = 0;
        ScanIdentityRect(reinterpret_cast<const uint8_t*>(image.data()), 1920 * 4, 1920, 1080,
                         CIntRect(0, 0, 1920, 1080), [&](uint32_t id) { visited += id; });
        benchmark::DoNotOptimize(visited);
    }
    // Each pass covers 8,294,400 bytes. The copy benchmark reports the same amount, so the two
    // throughputs compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1920 * 1080 * 4);
}
BENCHMARK(BM_ScanIdentityImage)->Unit(benchmark::kMicrosecond);

void BM_CopyIdentityImage(benchmark::State& state) {
    const std::vector<uint32_t> image = IdentityImage();
    std::vector<uint32_t> copy(image.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), image.data(), image.size() * 4);
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as read, so it can't drop the memcpy whose
        // result nothing else uses.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1920 * 1080 * 4);
}
BENCHMARK(BM_CopyIdentityImage)->Unit(benchmark::kMicrosecond);

// Filtering 100,000 list items (a two-level tree) by a case-insensitive substring.
void BM_FilterHundredThousandItems(benchmark::State& state) {
    RegisterToolkitClasses();
    // Static, so the font outlives each list that is given its address.
    static BenchFont font;
    auto* list = static_cast<CListBox*>(CListBox::CreateInstance());
    list->SetFont(&font);
    list->Initialize();
    list->SetSize(300, 600);
    static const char* const kWords[] = {"Table", "cabin", "Wall", "Gem", "Bumper", "Decoration", "abacus", "Light"};
    CListBoxItem* group = nullptr;
    for (int i = 0; i < 100000; ++i) {
        const std::string text = std::string(kWords[i % 8]) + "_" + std::to_string(i);
        // Every hundredth item opens a top-level group and the next 99 go under it: 1,000 groups
        // and 99,000 children. Item 0 opens one, so group is set before the first child needs it.
        if (i % 100 == 0) group = list->AddItem(-1, text, static_cast<uintptr_t>(i), nullptr, nullptr);
        else list->AddItem(-1, text, static_cast<uintptr_t>(i), nullptr, group);
    }
    // Does the rebuild left over from adding the items now, so the first timed Filter doesn't pay
    // for it.
    list->RebuildIfDirty();
    bool flip = false;
    for (auto _ : state) {
        // Alternating keeps each filter different from the one before. Ignoring case, "ca" is
        // found only in cabin (12,500 items), while "AB" is found in Table, cabin and abacus
        // (37,500).
        list->Filter(flip ? "AB" : "ca");
        flip = !flip;
        benchmark::DoNotOptimize(list->Rows().size());
    }
    list->Uninitialize();
}
BENCHMARK(BM_FilterHundredThousandItems)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
