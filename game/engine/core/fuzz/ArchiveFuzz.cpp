// Mounts arbitrary bytes as an archive and opens every entry it lists.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/CFileSystem.h"
#include "core/CMemoryStream.h"
#include "core/CPackageDecoder.h"
#include "core/CPackedStorage.h"
#include "FuzzTempFolder.h"

// Writes the input to a temporary file, initialises a packed storage on it and opens each entry it
// lists, trapping when an opened stream's size differs from the size in the entry. The lowest bit
// of the first byte decides whether a decoder is set, and that byte remains part of the archive.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::TempPath("brisko_fuzz_archive_") + "input.pak";
    static brisko::CPackageDecoder decoder(0x5D2C47E9u, 0x8C3E91A7u);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    // Set anew on every run, since the setting is static and would otherwise carry over from the
    // previous input.
    brisko::CFileSystem::SetDecoder(size && (data[0] & 1) ? &decoder : nullptr);
    auto* storage = static_cast<brisko::CPackedStorage*>(brisko::CPackedStorage::CreateInstance());
    storage->SetFilename(brisko::CFilename(path, std::string(), false));
    if (brisko::Succeeded(storage->Initialize())) {
        for (const auto& [name, entry] : storage->GetEntries()) {
            std::unique_ptr<brisko::CMemoryStream> s;
            if (brisko::Succeeded(storage->OpenFile(s, name, true))) {
                int64_t n = 0;
                s->GetSize(n);
                if (n != entry.size) __builtin_trap();
            }
        }
    }
    // Reached after a failed Initialize too, so each created storage is ended.
    storage->Uninitialize();
    return 0;
}
