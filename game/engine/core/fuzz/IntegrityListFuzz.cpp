// Integrity lists (".if") over arbitrary bytes, checked as start-up checks "Quillmoor.if": against
// the files of the archive mounted beside it. An input is a 32-bit little-endian archive size, the
// archive ("Fuzz.pak", mounted when the size is not 0) and the list ("Fuzz.if" beside it); an input
// whose size does not fit is a list alone. Without an archive the list is checked against a few
// files on disk (the seed archive's files, so that valid records reach the checksums).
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
    size_t archiveSize = 0;
    if (size >= 4) {
        archiveSize = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8 |
                      static_cast<size_t>(data[2]) << 16 | static_cast<size_t>(data[3]) << 24;
        if (archiveSize > size - 4) archiveSize = 0;
    }
    const uint8_t* list = data;
    size_t listSize = size;
    if (archiveSize > 0) {
        WriteFile(folder + "Fuzz.pak", data + 4, archiveSize);
        brisko::CFileSystem::Get()->MountPackedStorage(brisko::CFilename(folder + "Fuzz.pak", "Fuzz.pak", true));
        list = data + 4 + archiveSize;
        listSize = size - 4 - archiveSize;
    } else if (size >= 4 && (data[0] | data[1] | data[2] | data[3]) == 0) {
        list = data + 4;
        listSize = size - 4;
    }
    WriteFile(folder + "Fuzz.if", list, listSize);
    auto* checker = static_cast<brisko::CFileIntegrityChecker*>(brisko::CFileIntegrityChecker::CreateInstance());
    checker->Initialize();
    checker->SetIntegrityFileName("Fuzz.if");
    checker->SetIntegrityFilePath(folder);
    checker->CheckFiles();
    checker->Uninitialize();
    // Unmounts the archive.
    brisko::CFileSystem::DestroyInstance();
    return 0;
}
