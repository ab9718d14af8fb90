// Loads arbitrary bytes as a package file (text, or binary when the first byte is 0).
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/CFileSystem.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"
#include "FuzzTempFolder.h"

// Writes the input to F.pkg in a temporary data folder and has the package manager load it by its
// relative name. The load result is ignored, since rejecting bad bytes is a normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string& folder = fuzz::TempPath("brisko_fuzz_pkg_");
    brisko::WarningHook = nullptr;
    brisko::CFilename::SetDataDirectory(folder);
    FILE* f = std::fopen((folder + "F.pkg").c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    brisko::CPackageManager* manager = brisko::CPackageManager::Get();
    manager->LoadPackageFile(brisko::MakeFilename("F.pkg", brisko::kFolderData));
    // Ends the manager so that the next input starts with a new one.
    brisko::CPackageManager::DestroyInstance();
    return 0;
}
