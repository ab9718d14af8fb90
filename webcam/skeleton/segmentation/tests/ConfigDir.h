#pragma once
// Runs a test in a scratch folder whose ConfigDev.xml sets the given background keys; the
// configuration is reloaded on entry and on exit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "infra/CConfig.h"

class ConfigDir {
public:
    // Pairs of parameter name (under /Skeleton/Background) and value text.
    using Keys = std::vector<std::pair<std::string, std::string>>;

    explicit ConfigDir(const Keys& background = Keys())
    {
        m_previous = std::filesystem::current_path();
        std::string pattern = testing::TempDir() + "/vyr3dfgd_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no scratch folder";
            return;
        }
        m_dir = pattern;
        std::filesystem::current_path(m_dir);
        if (!background.empty()) {
            std::ofstream file("ConfigDev.xml");
            file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration><Skeleton><Background>";
            for (const auto& [name, value] : background) {
                file << "<param name=\"" << name << "\" value=\"" << value << "\"/>";
            }
            file << "</Background></Skeleton></configuration>\n";
        }
        CConfig::GetInstance().LoadValues();
    }
    ~ConfigDir()
    {
        std::filesystem::current_path(m_previous);
        if (!m_dir.empty()) {
            std::filesystem::remove_all(m_dir);
        }
        CConfig::GetInstance().LoadValues();
    }
    ConfigDir(const ConfigDir&) = delete;
    ConfigDir& operator=(const ConfigDir&) = delete;

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};
