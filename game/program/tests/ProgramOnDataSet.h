#pragma once
// Test support for the application started in process as the process entry starts it, on a copy
// of the default data set that is the working folder meanwhile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "shell/CApplication.h"
#include "shell/CApplicationWindow.h"
#include "shell/CGameStartupPolicy.h"
#include "shell/ProcessState.h"
#include "core/CPackageDecoder.h"

namespace brisko::test {

// A copy of the built data set in a new temporary folder, made the working folder, with the
// settings file beside it; everything is undone at the end of the scope.
class DataSetCopy {
public:
    explicit DataSetCopy(const char* prefix) {
        namespace fs = std::filesystem;
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        m_dir = pattern;
        fs::copy(BRISKO_TEST_DATA_DIR, m_dir / "data", fs::copy_options::recursive);
        m_oldDir = fs::current_path();
        fs::current_path(m_dir / "data");
        setenv("BRISKO_SETTINGS_FILE", (m_dir / "settings.ini").c_str(), 1);
    }
    ~DataSetCopy() {
        if (m_dir.empty()) return;
        std::error_code ec;
        std::filesystem::current_path(m_oldDir, ec);
        std::filesystem::remove_all(m_dir, ec);
    }
    DataSetCopy(const DataSetCopy&) = delete;
    DataSetCopy& operator=(const DataSetCopy&) = delete;
    bool Made() const { return !m_dir.empty(); }
    const std::filesystem::path& Folder() const { return m_dir; }

private:
    std::filesystem::path m_dir, m_oldDir;
};

// The package decoder the process entry installs, when none is.
inline void InstallProcessDecoder() {
    if (GetProcessPackageDecoder()) return;
    const DataFormatKeys& keys = GetDataFormatKeys();
    SetProcessPackageDecoder(new CPackageDecoder(keys.initialStep, keys.base));
}

// Creates the application with the sample game's start-up policy and its own ini (which names its
// start-up list) and runs it up to its device objects as the window does; the last of `messages`
// names a stopped start-up.
inline ::testing::AssertionResult StartApplication(CApplication*& app, const std::vector<std::string>& messages) {
    InstallProcessDecoder();
    CApplication::SetPolicyFactory(+[]() -> std::unique_ptr<IGameStartupPolicy> {
        return std::make_unique<CGameStartupPolicy>("MY_GAME");
    });
    app = static_cast<CApplication*>(CApplication::CreateInstance());
    if (app->Initialize() != kOk) return ::testing::AssertionFailure() << "Initialize failed";
    if (app->GetWindow()->LoadConfigFile("Config_Sample.ini") != kOk)
        return ::testing::AssertionFailure() << "no configuration file";
    app->GetStartupPolicy()->MountDataArchives(*app);
    app->GetStartupPolicy()->VerifyDataArchives(*app);
    if (app->IsExitRequested()) return ::testing::AssertionFailure() << "the start-up stopped: " << (messages.empty() ? std::string() : messages.back());
    if (app->OneTimeSceneInit() != kOk) return ::testing::AssertionFailure() << "OneTimeSceneInit failed";
    if (app->InitDeviceObjects() != kOk) return ::testing::AssertionFailure() << "InitDeviceObjects failed";
    return ::testing::AssertionSuccess();
}

}  // namespace brisko::test
