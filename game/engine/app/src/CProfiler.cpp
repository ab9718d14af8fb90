/*
 * Keeps a tree of timers: a profiler owns the list of root timers, and each timer has a list of
 * children and a parent. Both classes register their lists and values as properties, so generic
 * code reaches them through the same accessors as direct callers. Static listeners take a slot out
 * of a list when the object it refers to goes away. Uninitialize runs down the tree from the
 * roots, children before their parent's base class.
 */
#include "app/CProfiler.h"

#include <vector>

#include "core/PropertyRegistration.h"

namespace brisko {

namespace {
CProfiler* g_profiler = nullptr;
}

CProfilerTimer::ChildListener CProfilerTimer::s_childListener;
CProfiler::RootListener CProfiler::s_rootListener;

// One static listener serves every timer, so it has no state of its own: the owner passed in tells
// which list to change, and the index which slot.
void CProfilerTimer::ChildListener::OnReferenceCleared(CBaseClass* owner, int32_t index) {
    static_cast<CProfilerTimer*>(owner)->RemoveChildAt(index);
}
void CProfiler::RootListener::OnReferenceCleared(CBaseClass* owner, int32_t index) {
    static_cast<CProfiler*>(owner)->RemoveRootTimerAt(index);
}

BRISKO_IMPLEMENT_CLASS(CProfilerTimer, CBaseClass, false)
void CProfilerTimer::RegisterProperties(CClassInfo* ci) {
    using C = CProfilerTimer;
    // Edits through the property go through the class's own methods, so they follow the same path
    // as direct calls.
    ArrayOperations<C, C*> children;
    children.add = &C::AddChild;
    children.clear = &C::ClearChildren;
    children.getCount = &C::GetChildCount;
    children.getAt = &C::GetChildAt;
    children.setAt = &C::SetChildAt;
    children.removeAt = &C::RemoveChildAt;
    RegisterArrayProperty<C*>(ci, "Children", children, "CProfilerTimer");
    RegisterPointerProperty<C, C>(ci, "Parent", "CProfilerTimer", &C::m_parent, &C::GetParent, nullptr, &C::SetParent);
    RegisterValueProperty<std::string, C>(ci, "SourceCodeFilePath", &C::GetSourceCodeFilePath, nullptr,
                                          &C::SetSourceCodeFilePath, std::string());
    // The range is metadata on the property; the setter is given separately and does its own work.
    RegisterValueProperty<float, C>(ci, "TotalDuration", &C::GetTotalDuration, nullptr, &C::SetTotalDuration, 0.0f)
        ->SetRange(0.0f, 100.0f, 1.0f);
    RegisterValueProperty<float, C>(ci, "MaximumDuration", &C::GetMaximumDuration, nullptr, &C::SetMaximumDuration,
                                    0.0f)
        ->SetRange(0.0f, 100.0f, 1.0f);
    RegisterValueProperty<int32_t, C>(ci, "CallCount", &C::GetCallCount, nullptr, &C::SetCallCount, 0);
    RegisterValueProperty<int32_t, C>(ci, "SourceCodeLineIndex", &C::GetSourceCodeLineIndex, nullptr,
                                      &C::SetSourceCodeLineIndex, 0);
}

Result CProfilerTimer::Uninitialize() {
    // Copied first: a child going away takes its slot out of the live array.
    std::vector<CBaseClass*> children;
    for (size_t i = 0; i < m_children.Count(); ++i) children.push_back(m_children[i]);
    // Empty slots are possible, hence the null test. Each child does the same for its own
    // children, so the whole subtree is handled depth first.
    for (CBaseClass* c : children)
        if (c) c->Uninitialize();
    return CBaseClass::Uninitialize();
}

BRISKO_IMPLEMENT_CLASS(CProfiler, CBaseClass, true)
void CProfiler::RegisterProperties(CClassInfo* ci) {
    using C = CProfiler;
    ArrayOperations<C, CProfilerTimer*> roots;
    roots.add = &C::AddRootTimer;
    roots.clear = &C::ClearRootTimers;
    roots.getCount = &C::GetRootTimerCount;
    roots.getAt = &C::GetRootTimerAt;
    roots.setAt = &C::SetRootTimerAt;
    roots.removeAt = &C::RemoveRootTimerAt;
    RegisterArrayProperty<CProfilerTimer*>(ci, "RootTimers", roots, "CProfilerTimer");
}

CProfiler* CProfiler::Get() {
    // The instance is made through the class factory and kept until its Uninitialize; a later Get
    // then makes a new one.
    if (!g_profiler) g_profiler = static_cast<CProfiler*>(CreateInstance());
    return g_profiler;
}

Result CProfiler::Uninitialize() {
    std::vector<CBaseClass*> roots;
    // Copied for the same reason as in the timer: the root listener removes slots while the loop
    // would still be indexing them.
    for (size_t i = 0; i < m_rootTimers.Count(); ++i) roots.push_back(m_rootTimers[i]);
    for (CBaseClass* r : roots)
        if (r) r->Uninitialize();
    m_rootTimers.Clear();
    if (g_profiler == this) g_profiler = nullptr;
    return CBaseClass::Uninitialize();
}

}  // namespace brisko
