// The property list's per-frame refresh of 100 rows (target: under 1 ms on one core): the
// elements of a colour array, each shown as text and swatch, and the rows of an object.
#include <benchmark/benchmark.h>

#include "brisko_editor_properties_testing/SampleClasses.h"
#include "WindowBenchSetup.h"
#include "core/ClassRegistration.h"
#include "core/CObjectRegistry.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyScrollView.h"
#include "editorproperties/CPropertyWindow.h"
#include "editorproperties/PropertyClasses.h"
#include "toolkit/CWindowManager.h"

namespace brisko {
namespace {

// Times one Update of a property list showing a 100-element colour array, with one element changed
// before each call. The fixture passes this registration function to the bench setup, then builds
// a root window, a property window inside it and the sample object. The benchmark opens the array
// through the browse bar's history, checks that 100 rows exist and only then enters the loop, so
// building the windows is not timed.
void RegisterInspectorClasses() {
    static const ClassInfoGetter table[] = {&test::CInspectedSample::GetClassInfo};
    RegisterClassTable(table, 1);
    RegisterEditorPropertyClasses();
}

struct Inspector : bench::WindowBenchSetup {
    Inspector() : WindowBenchSetup(64, 64, true, &RegisterInspectorClasses) {
        root = static_cast<CWindow*>(CWindow::CreateInstance());
        root->SetSize(800, 600);
        root->Initialize();
        manager->SetRootWindow(root);
        window = static_cast<CPropertyWindow*>(CPropertyWindow::CreateInstance());
        window->SetSize(430, 500);
        window->Initialize();
        root->AddChild(window, false);
        window->SetSize(430, 500);
        window->LayoutDockedChildren();
        sample = static_cast<test::CInspectedSample*>(test::CInspectedSample::CreateInstance());
        sample->Initialize();
        // Red runs from 0.00 to 0.99 in steps of 0.01, so no two elements start with the same
        // colour; element 25 has red 0.25.
        for (int i = 0; i < 100; ++i) sample->AddColor(CColor(0.01f * static_cast<float>(i), 0.5f, 0.25f, 1));
    }
    // The property window goes first, while the sample it shows and the root that holds it are
    // still initialised.
    ~Inspector() {
        window->Uninitialize();
        sample->Uninitialize();
        root->Uninitialize();
    }
    CWindow* root = nullptr;
    CPropertyWindow* window = nullptr;
    test::CInspectedSample* sample = nullptr;
};

void BM_RefreshColourArrayOf100Rows(benchmark::State& state) {
    Inspector inspector;
    inspector.window->BrowseBar->Inspect(inspector.sample);
    // Kind 1 is CPropertyHistoryEntry::kArray, and index -1 is the entry's default, used here to
    // show the array as a whole.
    inspector.window->BrowseBar->PushEntry(1, inspector.sample, inspector.sample->FindProperty("Colors"), -1);
    inspector.window->BrowseBar->RefreshHistoryList();
    // After SkipWithError the loop below runs no iteration, so a list of the wrong length gives an
    // error and not a misleading time.
    if (inspector.window->List->Editors.size() != 100) state.SkipWithError("the list does not show 100 rows");
    // Picks both the element and its red value. Element 0 gets red 0, 100, 200 and then 44 (300 %
    // 256) over 255 at frames 0, 100, 200 and 300, so each write really changes the colour it
    // replaces.
    int32_t frame = 0;
    for (auto _ : state) {
        // One element changes per frame, as while dragging in a colour popup.
        inspector.sample->SetColorAt(frame % 100, CColor(static_cast<float>(frame % 256) / 255.0f, 0, 0, 1));
        inspector.window->List->Update(0.016f);
        ++frame;
    }
}
BENCHMARK(BM_RefreshColourArrayOf100Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brisko
BENCHMARK_MAIN();
