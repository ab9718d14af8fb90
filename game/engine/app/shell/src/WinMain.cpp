/*
 * Runs the program from start to exit code: it sets up the decoder and application, loads the
 * configuration, mounts and checks the data archives, then creates and runs the window. Later
 * exits go through Teardown, while a failed configuration load does its own clean-up before the
 * fatal error is reported.
 */
#include "shell/WinMain.h"

#include <ctime>

#include "shell/CApplication.h"
#include "shell/CApplicationWindow.h"
#include "shell/CGameStartupPolicy.h"
#include "shell/ProcessState.h"
#include "core/CFileSystem.h"
#include "core/CPackageDecoder.h"
#include "core/ReportingHooks.h"
#include "platform/os/Random.h"

namespace brisko {

std::string CommandLineText(int argc, char** argv) {
    std::string text;
    // Skips the program name and joins the rest with single spaces, without quoting: "game", "a",
    // "b" gives "a b".
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        text += argv[i];
    }
    return text;
}

namespace {

void DestroyDecoder() {
    // The file system must not keep reading through a decoder that is gone.
    if (CFileSystem::GetDecoder() == GetProcessPackageDecoder()) CFileSystem::SetDecoder(nullptr);
    delete GetProcessPackageDecoder();
    SetProcessPackageDecoder(nullptr);
}

int32_t Teardown(int32_t exitCode) {
    CApplicationWindow* window = GetProcessWindow();
    std::string error;
    const bool hasError = window && window->HasError;
    // Copied before Uninitialize, because the window is not read again after it; the message is
    // shown only once everything is down.
    if (hasError) error = window->ErrorText;
    if (CApplication* application = GetProcessApplication()) application->Uninitialize();
    SetProcessApplication(nullptr);
    SetProcessWindow(nullptr);
    DestroyDecoder();
    if (hasError) Error(error.c_str());
    // Pairs with the TimeBeginPeriod at the top of WinMain.
    TimeEndPeriod(1);
    // An end with an error shown is a failure, whichever way it was asked for.
    return hasError && exitCode == 0 ? -1 : exitCode;
}

}  // namespace

int32_t WinMain(const std::string& commandLine) {
    TimeBeginPeriod(1);
    os::Srand(static_cast<uint32_t>(std::time(nullptr)));
    // A decoder or application already set for the process is kept, so a caller can put its own in
    // place first.
    if (!GetProcessPackageDecoder()) {
        const DataFormatKeys& keys = GetDataFormatKeys();
        SetProcessPackageDecoder(new CPackageDecoder(keys.initialStep, keys.base));
    }
    if (!GetProcessApplication()) SetProcessApplication(static_cast<CApplication*>(CApplication::CreateInstance()));
    CApplication* application = GetProcessApplication();
    application->Initialize();

    CApplicationWindow* window = application->GetWindow();
    SetProcessWindow(window);

    std::string configFile = application->GetConfigFileName();
    // The whole command line becomes the file name as soon as it contains ".ini" anywhere.
    if (commandLine.find(".ini") != std::string::npos) configFile = commandLine;

    if (application->IsExitRequested()) return Teardown(0);

    // Stays -1 unless the window is created and Run returns its own code, so an exit requested by
    // the archive steps also ends with -1.
    int32_t exitCode = -1;
    if (Failed(window->LoadConfigFile(configFile))) {
        // The text must outlive the application, which is taken down before the error is reported.
        const std::string text = window->ErrorText;
        application->Uninitialize();
        SetProcessApplication(nullptr);
        SetProcessWindow(nullptr);
        DestroyDecoder();
        FatalErrorExit(text.c_str());
    }

    IGameStartupPolicy* policy = application->GetStartupPolicy();
    policy->MountDataArchives(*application);
    policy->VerifyDataArchives(*application);
    if (application->IsExitRequested()) return Teardown(exitCode);

    window->CheckDataDirectory();

    if (Succeeded(window->Create())) exitCode = window->Run();
    window->DestroyMainWindow();
    return Teardown(exitCode);
}

}  // namespace brisko
