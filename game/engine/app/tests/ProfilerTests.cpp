/*
 * Builds a small tree of profiler timers and uses the object registry's live count to prove that
 * shutting down the profiler frees the whole tree, then checks the names and order of a timer's
 * properties.
 */
#include <gtest/gtest.h>

#include "app/CProfiler.h"
#include "core/CObjectRegistry.h"

namespace brisko {
namespace {

int32_t LiveTimers() {
    return static_cast<int32_t>(CObjectRegistry::Get()->GetObjectsOfClass("CProfilerTimer").Count());
}

TEST(Profiler, ReleasingTheProfilerReleasesTheTreeFromTheRoots) {
    // Counts are compared with this starting value, so timers that already exist do not disturb
    // the test.
    const int32_t before = LiveTimers();
    CProfiler* profiler = CProfiler::Get();
    EXPECT_EQ(CProfiler::Get(), profiler);
    profiler->Initialize();
    auto* root = static_cast<CProfilerTimer*>(CProfilerTimer::CreateInstance());
    auto* child = static_cast<CProfilerTimer*>(CProfilerTimer::CreateInstance());
    auto* grandChild = static_cast<CProfilerTimer*>(CProfilerTimer::CreateInstance());
    for (CProfilerTimer* t : {root, child, grandChild}) t->Initialize();
    EXPECT_EQ(root->GetCallCount(), 0);
    EXPECT_EQ(root->GetTotalDuration(), 0.0f);
    root->AddChild(child);
    child->SetParent(root);
    child->AddChild(grandChild);
    grandChild->SetParent(child);
    profiler->AddRootTimer(root);
    EXPECT_EQ(LiveTimers(), before + 3);

    // Only the root was handed to the profiler, so the child and grandchild can go only by way of
    // their parents.
    profiler->Uninitialize();
    EXPECT_EQ(LiveTimers(), before);
    EXPECT_NE(CProfiler::Get(), nullptr);   // a new one on next use
    // The check above created a fresh profiler, which is dropped again here.
    CProfiler::Get()->Uninitialize();
}

TEST(Profiler, TimerPropertiesInOrder) {
    auto* t = static_cast<CProfilerTimer*>(CProfilerTimer::CreateInstance());
    t->Initialize();
    std::vector<CPropertyInfo*> props;
    t->GetProperties(props);
    const char* names[] = {"Children", "Parent", "SourceCodeFilePath", "TotalDuration", "MaximumDuration",
                           "CallCount", "SourceCodeLineIndex"};
    // Five other properties come ahead of the seven named here, making 12, so the comparison
    // starts at index 5.
    ASSERT_EQ(props.size(), 5u + std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(props[5 + i]->GetName(), names[i]);
    t->Uninitialize();
}

}  // namespace
}  // namespace brisko
