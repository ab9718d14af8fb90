#pragma once
// Shared set-up of the engine tests: the threading key for a scratch configuration, a registry
// that is torn down (and its rows restored) after each test, and a recording listener.
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/CSkeletonStateUpdater.h"
#include "engine/CStateCommonProcessorsRepo.h"
#include "engine/ISkeletonStateListener.h"
#include "skeleton_head_testing/ScratchConfig.h"

namespace enginetest {

// The development configuration's threading key.
inline ConfigKey Threading(bool multithreaded)
{
    return {"Initialization", "UseMultithreadedEngine", multithreaded ? "true" : "false"};
}

// Destroys the registry and restores the engine's rows when the test ends.
class RegistryScope {
public:
    RegistryScope() = default;
    explicit RegistryScope(CStateCommonProcessorsRepo::RowTable rows) : m_rows(std::move(rows))
    {
        CStateCommonProcessorsRepo::ReplaceRows(&m_rows);
    }
    ~RegistryScope()
    {
        CStateCommonProcessorsRepo::DestroyInstance();
        CStateCommonProcessorsRepo::ReplaceRows(nullptr);
    }
    RegistryScope(const RegistryScope&) = delete;
    RegistryScope& operator=(const RegistryScope&) = delete;

    void Use(CStateCommonProcessorsRepo::RowTable rows)
    {
        m_rows = std::move(rows);
        CStateCommonProcessorsRepo::ReplaceRows(&m_rows);
    }

private:
    CStateCommonProcessorsRepo::RowTable m_rows;
};

// The engine's own rows for the given indices only, in the engine's creation order.
inline CStateCommonProcessorsRepo::RowTable EngineRows(std::initializer_list<EStateCommonProcessors> indices)
{
    CStateCommonProcessorsRepo::RowTable rows;
    for (const SCommonProcessorRow& row : CStateCommonProcessorsRepo::CommonProcessorRows()) {
        if (std::find(indices.begin(), indices.end(), row.index) != indices.end()) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Records every completion report; installed for the test's lifetime.
class RecordingListener : public ISkeletonStateListener {
public:
    RecordingListener() { CSkeletonStateUpdater::SetSkeletonStateListener(this); }
    ~RecordingListener() override { CSkeletonStateUpdater::SetSkeletonStateListener(nullptr); }
    void OnSkeletonStateCompleted(ESkeletonStateType state) override { reports.push_back(state); }

    std::vector<ESkeletonStateType> reports;
};

} // namespace enginetest
