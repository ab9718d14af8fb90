// Package load throughput (objects/s and bytes/s), text and binary, from disk and from an archive.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "ArchiveWriter.h"
#include "core/CFileStream.h"
#include "core/CFileSystem.h"
#include "core/CPackage.h"
#include "core/CPackageDecoder.h"
#include "core/CPackageManager.h"
#include "core/CStructuredStorage.h"
#include "core/FilePaths.h"
#include "core/ObjectSerialization.h"
#include "core/ReportingHooks.h"

namespace {

constexpr int kObjects = 2000;

// Writes the same objects once as text and once as binary, packs both files into Data.pak, and
// records their sizes for the byte rates. The folder carries the process id, so parallel runs do
// not share files, and the destructor deletes it.
struct Fixture {
    std::string folder;
    // Kept as a member because the file system holds a pointer to it while a benchmark runs.
    brisko::CPackageDecoder decoder{0x5D2C47E9u, 0x8C3E91A7u};
    uintmax_t textBytes = 0, binaryBytes = 0;

    Fixture() {
        folder = "/tmp/brisko_bench_pkg_" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder + "Platform");
        brisko::WarningHook = nullptr;
        brisko::CFilename::SetDataDirectory(folder);
        auto* m = brisko::CPackageManager::Get();
        brisko::CPackage* p = m->CreatePackage(brisko::MakeFilename("Text.pkg", brisko::kFolderData));
        for (int i = 0; i < kObjects; ++i) {
            auto* o = static_cast<brisko::CPackage*>(brisko::CPackage::CreateInstance());
            o->SetName("Object" + std::to_string(i));
            o->Initialize();
            p->AddObject(o);
        }
        m->SavePackage(p);
        {
            // The binary form: a 0 byte, then the objects.
            brisko::CFileStream out;
            // The enclosing block ends the stream's life before the file is measured and read back
            // below.
            out.Open(folder + "Platform/Binary.pkb", brisko::CFileStream::kWrite, true);
            out.PutChar('\0');
            brisko::CStructuredStorage storage(&out);
            // Reads the objects out of the package still held by the manager, so this must come
            // before DestroyInstance.
            for (int i = 0; i < p->GetObjectCount(); ++i) brisko::SaveObject(p->GetObjectAt(i), storage, "");
        }
        brisko::CPackageManager::DestroyInstance();
        textBytes = std::filesystem::file_size(folder + "Text.pkg");
        binaryBytes = std::filesystem::file_size(folder + "Platform/Binary.pkb");
        std::vector<brisko::tools::ArchiveFile> files;
        for (const char* name : {"Text.pkg", "Platform/Binary.pkb"}) {
            // Entries carry the same relative paths as the files on disk, so one package name
            // serves both kinds of run.
            brisko::tools::ArchiveFile f{name, {}};
            FILE* in = std::fopen((folder + name).c_str(), "rb");
            f.data.resize(std::filesystem::file_size(folder + name));
            if (in) {
                // A short read leaves an empty entry rather than a partly filled one.
                if (std::fread(f.data.data(), 1, f.data.size(), in) != f.data.size()) f.data.clear();
                std::fclose(in);
            }
            files.push_back(std::move(f));
        }
        std::string error;
        brisko::tools::WriteWholeFile(folder + "Data.pak", brisko::tools::BuildArchive(files, &decoder), error);
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

Fixture& Get() {
    // Built on the first call and shared by all four benchmarks. That call happens while
    // LoadLoop's arguments are evaluated, so the setup stays out of the timed loop.
    static Fixture f;
    return f;
}

void LoadLoop(benchmark::State& state, const char* name, bool archive, uintmax_t bytes) {
    Fixture& f = Get();
    brisko::CFilename::SetDataDirectory(f.folder);
    brisko::CFileSystem::SetDecoder(&f.decoder);
    if (archive) brisko::CFileSystem::Get()->MountPackedStorage(brisko::MakeFilename("Data.pak", brisko::kFolderData));
    auto* m = brisko::CPackageManager::Get();
    for (auto _ : state) {
        brisko::CPackage* p = m->LoadPackageFile(brisko::MakeFilename(name, brisko::kFolderData));
        benchmark::DoNotOptimize(p->GetObjectCount());
        // Unloading lets every pass start with no package loaded, and the pause keeps its cost out
        // of the result.
        state.PauseTiming();
        m->UnloadAllPackages();
        state.ResumeTiming();
    }
    brisko::CPackageManager::DestroyInstance();
    // Dropping the file system also drops the mount, so a disk run that follows an archive run
    // does not inherit it.
    brisko::CFileSystem::DestroyInstance();
    brisko::CFileSystem::SetDecoder(nullptr);
    // kIsRate divides the total by the elapsed time: 10 passes in 0.5 s give 20,000 / 0.5 = 40,000
    // objects/s.
    state.counters["objects/s"] = benchmark::Counter(double(kObjects) * double(state.iterations()), benchmark::Counter::kIsRate);
    // The bytes are the size of the form being loaded, so text and binary runs can differ in byte
    // rate even at equal objects/s.
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
}

void BM_LoadTextFromDisk(benchmark::State& s) { LoadLoop(s, "Text.pkg", false, Get().textBytes); }
// The fixture writes Platform/Binary.pkb and no Binary.pkg, so this run relies on the loader to
// get from the one name to the other.
void BM_LoadBinaryFromDisk(benchmark::State& s) { LoadLoop(s, "Binary.pkg", false, Get().binaryBytes); }
void BM_LoadTextFromArchive(benchmark::State& s) { LoadLoop(s, "Text.pkg", true, Get().textBytes); }
void BM_LoadBinaryFromArchive(benchmark::State& s) { LoadLoop(s, "Binary.pkg", true, Get().binaryBytes); }
BENCHMARK(BM_LoadTextFromDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinaryFromDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTextFromArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinaryFromArchive)->Unit(benchmark::kMillisecond);

}  // namespace
