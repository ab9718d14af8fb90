// Integrity lists (".if") over arbitrary bytes, checked against a small set of files on disk
// (the files of the seed archives, so that valid records reach the checksums).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/CFileIntegrityChecker.h"
#include "core/CFileSystem.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"
#include "FuzzTempFolder.h"

namespace {

void WriteFile(const std::string& path, const void* data, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        const std::string& f = fuzz::TempPath("brisko_fuzz_if_");
        WriteFile(f + "Readme.txt", "wall\n", 5);
        WriteFile(f + "Levels/One.pkg", "@ level\n", 8);
        WriteFile(f + "Sounds/Empty.ogg", "", 0);
        return f;
    }();
    brisko::WarningHook = nullptr;
    brisko::CFilename::SetDataDirectory(folder);
    WriteFile(folder + "Fuzz.if", data, size);
    auto* checker = static_cast<brisko::CFileIntegrityChecker*>(brisko::CFileIntegrityChecker::CreateInstance());
    checker->Initialize();
    checker->SetIntegrityFileName("Fuzz.if");
    checker->SetIntegrityFilePath(folder);
    checker->CheckFiles();
    checker->Uninitialize();
    brisko::CFileSystem::DestroyInstance();
    return 0;
}
