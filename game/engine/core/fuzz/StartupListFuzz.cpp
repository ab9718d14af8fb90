// Start-up lists (".lst") over arbitrary bytes: the package manager loads every package named.
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/CFileSystem.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"
#include "FuzzTempFolder.h"

// Writes the input to Startup.lst in a temporary data folder and lets the package manager work
// through it as a start-up list. The data directory is set before the manager is fetched, and both
// singletons are destroyed afterwards so that no state reaches the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string& folder = fuzz::TempPath("brisko_fuzz_lst_");
    brisko::WarningHook = nullptr;
    brisko::CFilename::SetDataDirectory(folder);
    FILE* f = std::fopen((folder + "Startup.lst").c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    brisko::CPackageManager* manager = brisko::CPackageManager::Get();
    manager->LoadStartupList(brisko::MakeFilename("Startup.lst", brisko::kFolderData));
    brisko::CPackageManager::DestroyInstance();
    brisko::CFileSystem::DestroyInstance();
    return 0;
}
