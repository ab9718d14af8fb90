#pragma once
// Profiler records as reflected data: a singleton holding root timers, each timer a node
// of a tree with its source location, call count and durations. Nothing measures into them.
#include <cstdint>
#include <string>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CProfilerTimer : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CProfilerTimer, CBaseClass)
public:
    CProfilerTimer() { BRISKO_CONSTRUCT_CLASS(); }

    // Uninitialises every linked child first; the Children array keeps its entries.
    Result Uninitialize() override;

    int32_t GetChildCount() const { return static_cast<int32_t>(m_children.Count()); }
    CProfilerTimer* GetChildAt(int32_t i) const { return static_cast<CProfilerTimer*>(m_children[static_cast<size_t>(i)]); }
    void AddChild(CProfilerTimer* t) { m_children.Add(t); }
    void SetChildAt(int32_t i, CProfilerTimer* t) { m_children.SetAt(static_cast<size_t>(i), t); }
    void RemoveChildAt(int32_t i) { m_children.RemoveAt(static_cast<size_t>(i)); }
    void ClearChildren() { m_children.Clear(); }

    CProfilerTimer* GetParent() const { return static_cast<CProfilerTimer*>(m_parent.Get()); }
    void SetParent(CProfilerTimer* p) { m_parent.Set(p); }
    const std::string& GetSourceCodeFilePath() const { return m_sourceCodeFilePath; }
    void SetSourceCodeFilePath(const std::string& p) { m_sourceCodeFilePath = p; }
    float GetTotalDuration() const { return m_totalDuration; }
    void SetTotalDuration(float v) { m_totalDuration = v; }
    float GetMaximumDuration() const { return m_maximumDuration; }
    void SetMaximumDuration(float v) { m_maximumDuration = v; }
    int32_t GetCallCount() const { return m_callCount; }
    void SetCallCount(int32_t v) { m_callCount = v; }
    int32_t GetSourceCodeLineIndex() const { return m_sourceCodeLineIndex; }
    void SetSourceCodeLineIndex(int32_t v) { m_sourceCodeLineIndex = v; }

private:
    struct ChildListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    };
    static ChildListener s_childListener;

    CObjectRefArray m_children{this, &s_childListener};
    CObjectRef m_parent;
    std::string m_sourceCodeFilePath;
    float m_totalDuration = 0.0f;
    float m_maximumDuration = 0.0f;
    int32_t m_callCount = 0;
    int32_t m_sourceCodeLineIndex = 0;
};

class CProfiler : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CProfiler, CBaseClass)
public:
    CProfiler() { BRISKO_CONSTRUCT_CLASS(); }

    // The singleton, created on first use (not initialised: the application does that).
    static CProfiler* Get();

    // Uninitialises every linked root timer, empties the list, then ends as every object.
    Result Uninitialize() override;

    int32_t GetRootTimerCount() const { return static_cast<int32_t>(m_rootTimers.Count()); }
    CProfilerTimer* GetRootTimerAt(int32_t i) const {
        return static_cast<CProfilerTimer*>(m_rootTimers[static_cast<size_t>(i)]);
    }
    void AddRootTimer(CProfilerTimer* t) { m_rootTimers.Add(t); }
    void SetRootTimerAt(int32_t i, CProfilerTimer* t) { m_rootTimers.SetAt(static_cast<size_t>(i), t); }
    void RemoveRootTimerAt(int32_t i) { m_rootTimers.RemoveAt(static_cast<size_t>(i)); }
    void ClearRootTimers() { m_rootTimers.Clear(); }

private:
    struct RootListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    };
    static RootListener s_rootListener;

    CObjectRefArray m_rootTimers{this, &s_rootListener};
};

}  // namespace brisko
