// The property graph over the real editor: layout numbers and labels, bounds that leave only
// the axes, the ring buffers, the data object found by Id, and the recorder of the selected row.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "BuildPaths.h"
#include "brisko_editor_core_testing/EditorFixture.h"
#include "toolkit/CWindowShared.h"
#include "core/CFilename.h"
#include "brisko_editor_properties_testing/SampleClasses.h"
#include "core/CObjectIdTable.h"
#include "core/CPropertyInfo.h"
#include "core/PropertyAccessors.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyScrollView.h"
#include "editorproperties/CPropertyWindow.h"
#include "editorproperties/PropertyClasses.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "editorproperties/CBookmark.h"
#include "editorwindows/CBookmarksWindow.h"
#include "editorwindows/CDesktopManager.h"
#include "editorwindows/CPropertyGraph.h"
#include "editorwindows/EditorWindowClasses.h"

namespace brisko::test {
namespace {

// Clock of the tests, in seconds. SetUp hands Now to the graph as its time source, so a recorded
// sample's x is whatever a test last stored here, and resets it to 0 so no test starts at
// another's time.
float g_now = 0.0f;
float Now() { return g_now; }

// Allows the process `extra` bytes of address space beyond what it uses now, for its lifetime
// (not under the address sanitizer, whose shadow memory needs far more).
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(size_t extra) {
#if !defined(__SANITIZE_ADDRESS__)
        std::ifstream statm("/proc/self/statm");
        size_t pages = 0;
        // Any early return leaves m_active false, so the destructor changes nothing and the test
        // simply runs without a limit.
        if (!(statm >> pages) || getrlimit(RLIMIT_AS, &m_saved) != 0) return;
        rlimit limited = m_saved;
        // The first number in statm is the total program size in pages; times the page size it
        // gives the bytes already mapped, and `extra` is the headroom on top.
        const auto wanted = static_cast<rlim_t>(pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + extra);
        // A soft limit above the hard one is refused by setrlimit, so there is nothing useful to
        // set here.
        if (limited.rlim_max != RLIM_INFINITY && limited.rlim_max < wanted) return;
        // Only the soft limit is lowered. The hard limit stays, which lets an unprivileged process
        // raise the soft one again in the destructor.
        limited.rlim_cur = wanted;
        m_active = setrlimit(RLIMIT_AS, &limited) == 0;
#else
        (void)extra;
#endif
    }
    ~AddressSpaceLimit() {
        if (m_active) setrlimit(RLIMIT_AS, &m_saved);
    }
    // A copy would put the saved limit back when it died, while the first object still counted on
    // the lower one.
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    rlimit m_saved{};
    bool m_active = false;
};

// Fixture that runs graphs on a hand-moved clock and releases what the tests create. Whatever is
// put in `windows`, `objects` or `desktop` is uninitialised by TearDown, so a test that releases
// one of these itself must take it out first.
class PropertyGraphTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterEditorBrowserClasses();
        RegisterEditorPropertyClasses();
        RegisterEditorWindowClasses();
        ASSERT_EQ(InitializeWindowShared(BRISKO_SOURCE_DATA_DIR), kOk) << CWindowShared::Get()->GetLastError();
        static const ClassInfoGetter samples[] = {&CInspectedSample::GetClassInfo};
        RegisterClassTable(samples, 1);
        CPropertyGraph::SetTimeSource(&Now);
        g_now = 0.0f;
    }
    void TearDown() override {
        // Windows go in reverse order of creation, then the inspected objects, then the desktop;
        // the shared window state and the base fixture go last, after everything created on top of
        // them.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->Uninitialize();
        for (CBaseClass* o : objects) o->Uninitialize();
        if (desktop) desktop->Uninitialize();
        // The time source is static and would otherwise stay set to this file's clock after the
        // test.
        CPropertyGraph::SetTimeSource(nullptr);
        CWindowShared::Get()->Uninitialize();
        EditorFixture::TearDown();
    }
    CPropertyGraph* Graph(int32_t width = 500, int32_t height = 500) {
        auto* graph = static_cast<CPropertyGraph*>(CObjectRegistry::Get()->CreateObject("CPropertyGraph"));
        graph->SetSize(width, height);
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand
        // in a function that returns a pointer.
        EXPECT_EQ(graph->Initialize(), kOk);
        graph->SetPosition(0, 0);
        windows.push_back(graph);
        return graph;
    }
    // Drawing refreshes both DrawnLabels and `layout`, so tests call this before they read layout
    // numbers. The labels come back as a copy, which a later draw does not alter.
    std::vector<std::string> Labels(CPropertyGraph* graph) {
        graph->DrawContent();
        return graph->DrawnLabels;
    }

    // Set only by a test that creates the desktop itself; a desktop loaded from a package is
    // released with the package and stays out of here.
    CDesktopManager* desktop = nullptr;
    std::vector<CWindow*> windows;
    std::vector<CBaseClass*> objects;
};

using Strings = std::vector<std::string>;

TEST_F(PropertyGraphTest, LayoutNumbersAndLabelsOfTheDefaults) {
    CPropertyGraph* graph = Graph();
    CPropertyGraphData* data = graph->GetPropertyGraphData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(graph->OwnsData);
    ASSERT_EQ(data->GraphColor.size(), 5u);
    EXPECT_EQ(data->GraphColor[0], CColor(1, 0.5f, 0, 1));
    EXPECT_EQ(data->GraphColor[4], CColor(1, 0, 1, 1));
    EXPECT_EQ(data->LatestX, std::numeric_limits<float>::lowest());

    // Before the first sample the moving marks would lie far outside the int range: skipped.
    EXPECT_EQ(Labels(graph), (Strings{"0.00", "2.50", "-2.50", "2.50", "-2.50"}));
    // A reference, so the checks further down see the numbers of the latest draw.
    const CPropertyGraph::Layout& l = graph->layout;
    EXPECT_FALSE(l.AxesOnly);
    EXPECT_EQ(l.StepX, 10);
    EXPECT_EQ(l.StepY, 10);
    EXPECT_EQ(l.CentreX, 250);
    EXPECT_EQ(l.CentreY, 250);
    // The interval spans the window: its bounds are the window's edges.
    EXPECT_EQ(l.XRight, 500);
    EXPECT_EQ(l.XLeft, 0);
    EXPECT_EQ(l.YTop, 0);
    EXPECT_EQ(l.YBottom, 500);

    // The y range grows to the larger magnitude on both sides: with 4 and -7 it becomes 7 up and 7
    // down, a span of 14, while the x labels stay at 2.50.
    data->MaxY = 4;
    data->MinY = -7;
    EXPECT_EQ(Labels(graph), (Strings{"0.00", "2.50", "-2.50", "7.00", "-7.00"}));
    EXPECT_EQ(l.StepY, 3) << "floor(500 x 0.1 / 14)";

    // With no values beyond it, the y range falls back to 2.50. A latest x of 10 also brings in
    // the three moving marks, at 10 and half an interval to either side.
    data->MaxY = data->MinY = 0;
    data->LatestX = 10;
    EXPECT_EQ(Labels(graph), (Strings{"0.00", "2.50", "-2.50", "2.50", "-2.50", "7.50", "10.00", "12.50"}));
    // At 10 pixels per 0.1, x = 10 lies 1000 pixels from the origin. Shifting by 750 puts it at
    // 250 + 1000 - 750 = 500, the window's right edge, so the newest sample stays in view.
    EXPECT_EQ(l.OffsetX, 750);
    EXPECT_EQ(l.XRight, 250 - 750 + 250);

    // A step below one pixel is raised to one.
    data->XPrecision = 0.001f;
    // The step would be floor(500 x 0.001 / 5) = 0 here, which would put every sample in one
    // column.
    graph->ComputeLayout();
    EXPECT_EQ(l.StepX, 1);
}

TEST_F(PropertyGraphTest, BadIntervalsAndPrecisionsDrawTheAxesOnly) {
    CPropertyGraph* graph = Graph();
    CPropertyGraphData* data = graph->GetPropertyGraphData();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // A pointer to member lets one loop spoil a different field in each case.
    struct Case {
        float CPropertyGraphData::*field;
        float value;
    };
    // The last case is a finite number, but its pixel position is far outside the int range, so it
    // must be caught as well as the zero, negative, infinite and NaN settings.
    const Case cases[] = {{&CPropertyGraphData::XInterval, 0},    {&CPropertyGraphData::XInterval, -5},
                          {&CPropertyGraphData::XInterval, nan},  {&CPropertyGraphData::XPrecision, 0},
                          {&CPropertyGraphData::XPrecision, inf}, {&CPropertyGraphData::YPrecision, -0.1f},
                          {&CPropertyGraphData::YPrecision, nan}, {&CPropertyGraphData::YInterval, inf},
                          {&CPropertyGraphData::YInterval, 0},    {&CPropertyGraphData::LatestX, 3e38f}};
    data->ResetData();
    data->AddSeries();
    data->AddSample(0, 1, 1);
    for (const Case& k : cases) {
        const float saved = data->*k.field;
        data->*k.field = k.value;
        EXPECT_TRUE(Labels(graph).empty()) << k.value;
        EXPECT_TRUE(graph->layout.AxesOnly) << k.value;
        // Putting the value back keeps each case down to a single bad field.
        data->*k.field = saved;
    }
    // With every field restored the full set returns: five fixed labels and the three moving marks
    // around the sample at x = 1. This shows that the bad values left nothing behind.
    EXPECT_EQ(Labels(graph).size(), 8u);
}

TEST_F(PropertyGraphTest, RingBuffersAreResetBoundedAndReadOldestFirst) {
    CPropertyGraph* graph = Graph();
    CPropertyGraphData* data = graph->GetPropertyGraphData();
    data->AddSeries();
    // The series already exists, and its buffer takes the new size only at the reset below.
    data->MaxDataCount = 3;
    const bool write = true;
    // The property works as a command: writing true resets the data, and reading it back gives
    // false.
    data->FindProperty("ResetData")->GetValueAccessor()->SetValue(data, &write);
    ASSERT_EQ(data->Series[0].Samples.size(), 3u);
    EXPECT_EQ(data->Series[0].WriteIndex, 0);
    EXPECT_FALSE(data->Series[0].Wrapped);
    EXPECT_EQ(data->LatestX, 0.0f);
    bool reads = true;
    data->FindProperty("ResetData")->GetValueAccessor()->GetValue(data, &reads);
    EXPECT_FALSE(reads);
    // Five samples into three slots: 1, 2, 3 fill them, then 4 and 5 overwrite slots 0 and 1. The
    // write index ends at 2, on the sample with x = 3, which is now the oldest and the place to
    // start reading.
    for (int i = 1; i <= 5; ++i) data->AddSample(0, static_cast<float>(i), static_cast<float>(-i));
    EXPECT_TRUE(data->Series[0].Wrapped);
    EXPECT_EQ(data->Series[0].WriteIndex, 2);
    EXPECT_EQ(data->LatestX, 5.0f);
    EXPECT_EQ(data->MinY, -5.0f);
    // The range starts at 0 after a reset, so a run of negative values leaves the maximum there.
    EXPECT_EQ(data->MaxY, 0.0f);

    // Negative and oversized counts are bounded before the buffers are sized. The sizing runs
    // under an address-space limit, so an unbounded count fails at once instead of filling memory.
    for (const auto& [count, size] : {std::pair{-4, 1}, std::pair{0, 1},
                                      std::pair{std::numeric_limits<int32_t>::max(), CPropertyGraphData::kMaxSamples}}) {
        data->MaxDataCount = count;
        ASSERT_EQ(data->BoundedDataCount(), size) << count;
        {
            // 256 MiB of headroom, far too little for two billion samples. The inner block ends
            // the limit before the checks below run.
            const AddressSpaceLimit limit(256u << 20);
            EXPECT_NO_THROW(data->ResetData()) << count;
            // A new series sizes its own buffer, apart from the reset, so it has to apply the same
            // bound.
            EXPECT_NO_THROW(data->AddSeries()) << count;
        }
        for (const CPropertyGraphSeries& series : data->Series)
            EXPECT_EQ(series.Samples.size(), static_cast<size_t>(size)) << count;
        // Back to one series, so that each count starts from the same state.
        data->Series.resize(1);
    }
}

TEST_F(PropertyGraphTest, DataWithTheIdReplacesTheWindowsOwn) {
    CPropertyGraph* graph = Graph();
    CPropertyGraphData* own = graph->GetPropertyGraphData();
    // The reference reads null once its object is gone, which lets the test see the release
    // without touching freed memory.
    CObjectRef ownRef(own);
    auto* shared = static_cast<CPropertyGraphData*>(CObjectRegistry::Get()->CreateObject("CPropertyGraphData"));
    // Set before Initialize, which fills in the five default colours only when the list is empty.
    shared->GraphColor = {CColor(0, 0, 1, 1)};
    shared->Initialize();
    EXPECT_EQ(shared->GraphColor.size(), 1u) << "colours already there stay";
    shared->SetId("PROPERTY_GRAPH_DATA");
    EXPECT_EQ(graph->GetPropertyGraphData(), shared);
    EXPECT_FALSE(graph->OwnsData);
    EXPECT_EQ(ownRef.Get(), nullptr) << "the window's own data is gone";

    // A second window finds it at once and never owns it.
    CPropertyGraph* second = Graph();
    EXPECT_EQ(second->GetPropertyGraphData(), shared);
    EXPECT_FALSE(second->OwnsData);
    // Clearing the pointer does not detach the window for good: the next get looks the Id up
    // again.
    second->SetPropertyGraphData(nullptr);
    EXPECT_EQ(second->GetPropertyGraphData(), shared);
    // Both windows are released here by hand, so they leave the list before TearDown would
    // uninitialise them a second time.
    windows.pop_back();
    second->Uninitialize();
    graph->Uninitialize();
    windows.clear();
    EXPECT_EQ(CObjectIdTable::Global().FindObject("PROPERTY_GRAPH_DATA"), shared) << "not the windows' to release";
    shared->Uninitialize();
}

TEST_F(PropertyGraphTest, RecorderSamplesTheSelectedNumericRowEachFrame) {
    desktop = static_cast<CDesktopManager*>(CObjectRegistry::Get()->CreateObject("CDesktopManager"));
    ASSERT_EQ(desktop->Initialize(), kOk);
    CWindow* opened = desktop->ShowWindowKind("PropertyGraph");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Text().GetText(), "Property graphical visualization");
    // At (1000, 50), 500 x 500, moved in to stay inside the 800-pixel workspace; there the places
    // leave some panel's title bar no room, so the panels are cascaded and it comes eighth.
    EXPECT_EQ(opened->GetRelativeRect(), CIntRect(168, 192, 668, 576));
    auto* graph = static_cast<CPropertyGraph*>(opened);
    CPropertyGraphData* data = graph->GetPropertyGraphData();

    auto* sample = static_cast<CInspectedSample*>(CObjectRegistry::Get()->CreateObject("CInspectedSample"));
    sample->Initialize();
    objects.push_back(sample);
    CPropertyWindow* properties = desktop->GetPropertyWindow();
    properties->BrowseBar->Inspect(sample);
    properties->List->Update(0.0f);
    // Index of the row whose label has this text, or -1 when there is none. It reads the list's
    // labels, so the list must have been updated after Inspect.
    auto row = [&](const char* name) {
        for (size_t i = 0; i < properties->List->Labels.size(); ++i)
            if (properties->List->Labels[i]->Text().GetText() == name) return static_cast<int32_t>(i);
        return -1;
    };

    graph->Update(0.016f);
    EXPECT_TRUE(data->Series.empty()) << "no row selected";
    properties->List->SelectRow(row("Label"));
    graph->Update(0.016f);
    EXPECT_TRUE(data->Series.empty()) << "a text row is not plotted";

    properties->List->SelectRow(row("Speed"));
    // Four frames at 0, 0.5, 1.0 and 1.5 seconds, each recording the sine of its time; sample 2 is
    // therefore (1.0, sin 1.0).
    for (int frame = 0; frame < 4; ++frame) {
        g_now = 0.5f * static_cast<float>(frame);
        sample->SetSpeed(std::sin(g_now));
        graph->Update(0.016f);
    }
    properties->List->SelectRow(row("Count"));
    sample->SetCount(-3);
    g_now = 2.0f;
    graph->Update(0.016f);
    // Going back to Speed continues its first series: the value lands in slot 4 after the four
    // earlier ones, and no third series appears.
    properties->List->SelectRow(row("Speed"));
    g_now = 2.5f;
    sample->SetSpeed(0.25f);
    graph->Update(0.016f);

    ASSERT_EQ(data->Series.size(), 2u);
    EXPECT_EQ(data->Series[0].WriteIndex, 5);
    EXPECT_EQ(data->Series[0].Samples.size(), 2000u);
    EXPECT_FLOAT_EQ(data->Series[0].Samples[2].x, 1.0f);
    EXPECT_FLOAT_EQ(data->Series[0].Samples[2].y, std::sin(1.0f));
    EXPECT_FLOAT_EQ(data->Series[0].Samples[4].y, 0.25f);
    EXPECT_EQ(data->Series[1].WriteIndex, 1);
    EXPECT_EQ(data->Series[1].Samples[0].y, -3.0f);
    EXPECT_EQ(data->LatestX, 2.5f);
    // The y range is shared by all series: the minimum comes from Count, the maximum from Speed's
    // fourth frame.
    EXPECT_EQ(data->MinY, -3.0f);
    EXPECT_FLOAT_EQ(data->MaxY, std::sin(1.5f));
}

// The shipped workspace package: the graph opened from it uses the package's settings, and its
// bookmark collection lists two bookmarks that resolve and show in the bookmarks window.
TEST_F(PropertyGraphTest, TheEditorPackageHoldsTheGraphSettingsAndTwoBookmarks) {
    const std::string dataDirectory = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
    CPackage* package = packages->LoadPackageFile(MakeFilename("Samples\\Editor\\EditorDesktop.pkg", kFolderData));
    // Restored before the assertion, so a failed load does not leave the changed directory to
    // later tests.
    CFilename::SetDataDirectory(dataDirectory);
    ASSERT_NE(package, nullptr);
    CDesktopManager* workspace = CDesktopManager::Instance();
    ASSERT_NE(workspace, nullptr);

    auto* graph = static_cast<CPropertyGraph*>(workspace->ShowWindowKind("PropertyGraph"));
    ASSERT_NE(graph, nullptr);
    CPropertyGraphData* data = graph->GetPropertyGraphData();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(graph->OwnsData);
    EXPECT_EQ(data->GetId(), "PROPERTY_GRAPH_DATA");
    EXPECT_EQ(data->GetPackage(), package);
    EXPECT_FLOAT_EQ(data->XInterval, 2.0f);
    EXPECT_FLOAT_EQ(data->XPrecision, 0.5f);
    EXPECT_FLOAT_EQ(data->YInterval, 4.0f);
    EXPECT_FLOAT_EQ(data->YPrecision, 0.25f);
    EXPECT_EQ(data->MaxDataCount, 1200);
    ASSERT_EQ(data->GraphColor.size(), 3u);
    // Colours are stored in 8 bits a channel.
    EXPECT_NEAR(data->GraphColor[1].g, 0.75f, 0.5f / 255.0f);
    EXPECT_EQ(data->GraphColor[1].b, 1.0f);

    CBookmarksCollection* collection = CBookmarksCollection::Instance();
    ASSERT_NE(collection, nullptr);
    ASSERT_EQ(collection->Count(), 2u);
    // The object each path must reach, in the same order as `paths`: the first is found by its Id
    // in square brackets, the second by its class name in braces.
    const CBaseClass* reached[] = {data, workspace};
    const char* paths[] = {"[PROPERTY_GRAPH_DATA]", "{CDesktopManager}"};
    for (size_t i = 0; i < 2; ++i) {
        CBookmark* bookmark = collection->At(i);
        ASSERT_NE(bookmark, nullptr);
        EXPECT_EQ(bookmark->GetPath(), paths[i]);
        CBaseClass* object = nullptr;
        EXPECT_EQ(ResolveBookmarkPath(bookmark->GetPath(), bookmark->GetTarget(), object), BOOKMARK_Resolved);
        EXPECT_EQ(object, reached[i]);
    }
    auto* bookmarks = static_cast<CBookmarksWindow*>(workspace->ShowWindowKind("Bookmarks"));
    ASSERT_NE(bookmarks, nullptr);
    // The lines are read only after an update of the scroll view.
    bookmarks->ScrollView->Update(0.0f);
    ASSERT_EQ(bookmarks->ScrollView->Lines.size(), 2u);
    EXPECT_EQ(bookmarks->ScrollView->Lines[1]->GetBookmark(), collection->At(1));

    // Unloading the package also releases the desktop that came with it, so the instance is null
    // afterwards and TearDown has no desktop to release.
    packages->UnloadPackageAt(packages->IndexOfPackage(package));
    EXPECT_EQ(CDesktopManager::Instance(), nullptr);
}

}  // namespace
}  // namespace brisko::test
