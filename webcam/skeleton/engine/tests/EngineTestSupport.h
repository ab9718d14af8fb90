#pragma once
// Shared set-up of the engine tests: a scratch folder with a development configuration, a
// registry that is torn down (and its rows restored) after each test, and a recording listener.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/CSkeletonStateUpdater.h"
#include "engine/CStateCommonProcessorsRepo.h"
#include "engine/ISkeletonStateListener.h"
#include "infra/CConfig.h"

namespace enginetest {

// A ConfigDev.xml under /Skeleton: entries of section, parameter name and value text.
struct ConfigEntry {
    std::string section;
    std::string name;
    std::string value;
};

class ScratchConfig {
public:
    explicit ScratchConfig(const std::vector<ConfigEntry>& entries = {})
    {
        m_previous = std::filesystem::current_path();
        std::string pattern = testing::TempDir() + "/vyr3dengine_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no scratch folder";
            return;
        }
        m_dir = pattern;
        std::filesystem::current_path(m_dir);
        Write(entries);
    }
    ~ScratchConfig()
    {
        std::filesystem::current_path(m_previous);
        if (!m_dir.empty()) {
            std::filesystem::remove_all(m_dir);
        }
        CConfig::GetInstance().LoadValues();
    }
    ScratchConfig(const ScratchConfig&) = delete;
    ScratchConfig& operator=(const ScratchConfig&) = delete;

    // Replaces the development file and reloads the configuration.
    void Write(const std::vector<ConfigEntry>& entries)
    {
        std::ofstream file("ConfigDev.xml");
        file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration><Skeleton>";
        for (const ConfigEntry& e : entries) {
            file << "<" << e.section << "><param name=\"" << e.name << "\" value=\"" << e.value << "\"/></"
                 << e.section << ">";
        }
        file << "</Skeleton></configuration>\n";
        file.close();
        CConfig::GetInstance().LoadValues();
    }

    static ConfigEntry Threading(bool multithreaded)
    {
        return {"Initialization", "UseMultithreadedEngine", multithreaded ? "true" : "false"};
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};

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
