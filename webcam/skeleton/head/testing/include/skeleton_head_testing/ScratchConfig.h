/*
 * Works by switching the process-wide current folder and reloading the CConfig singleton, so
 * objects that overlap in lifetime must be destroyed in reverse order of creation.
 */
#pragma once
// Runs a test in a scratch folder whose ConfigDev.xml sets the given keys under /Skeleton;
// the configuration is reloaded on entry and on exit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "infra/CConfig.h"

struct ConfigKey {
    std::string area;   // "Warnings", "Head", "Initialization"
    std::string name;
    std::string value;
};

class ScratchConfig {
public:
    explicit ScratchConfig(const std::vector<ConfigKey>& keys = {})
    {
        m_previous = std::filesystem::current_path();
        std::string pattern = testing::TempDir() + "/vyr3dhead_XXXXXX";
        // mkdtemp overwrites the six X's in place, hence the mutable string; on failure m_dir
        // stays empty and the current folder is unchanged.
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no scratch folder";
            return;
        }
        m_dir = pattern;
        std::filesystem::current_path(m_dir);
        // Without keys the folder stays empty; otherwise the block's end closes the file, flushing
        // it before LoadValues runs.
        if (!keys.empty()) {
            std::ofstream file("ConfigDev.xml");
            file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration><Skeleton>";
            for (const ConfigKey& k : keys) {
                // Each key gets its own area element, even when areas repeat: {"Head", "a", "1"}
                // becomes <Head><param name="a" value="1"/></Head>.
                file << "<" << k.area << "><param name=\"" << k.name << "\" value=\"" << k.value << "\"/></" << k.area << ">";
            }
            file << "</Skeleton></configuration>\n";
        }
        CConfig::GetInstance().LoadValues();
    }
    ~ScratchConfig()
    {
        std::filesystem::current_path(m_previous);
        // Empty when no folder was made, so there is nothing to delete.
        if (!m_dir.empty()) {
            std::filesystem::remove_all(m_dir);
        }
        CConfig::GetInstance().LoadValues();
    }
    ScratchConfig(const ScratchConfig&) = delete;
    ScratchConfig& operator=(const ScratchConfig&) = delete;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};
