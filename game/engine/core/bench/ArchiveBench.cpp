// Decoder throughput and opening files from a mounted archive.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <vector>

#include "ArchiveWriter.h"
#include "core/CFileSystem.h"
#include "core/CPackageDecoder.h"
#include "core/FilePaths.h"

namespace {

void BM_DecodeFast(benchmark::State& state) {
    state.SetLabel("measured=decode");
    // BM_DecodeScalarReference uses the same constructor values, buffer sizes and fill, so the two
    // results can be compared directly.
    brisko::CPackageDecoder d(0x5D2C47E9u, 0x8C3E91A7u);
    std::vector<uint8_t> buf(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        // Source and destination are the same buffer, so each pass decodes the output of the one
        // before; the byte count stays the same.
        d.Decode(buf.data(), buf.data(), buf.size(), 1);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeFast)->Arg(4096)->Arg(1 << 20);

void BM_DecodeScalarReference(benchmark::State& state) {
    state.SetLabel("anchor=decode");
    brisko::CPackageDecoder d(0x5D2C47E9u, 0x8C3E91A7u);
    std::vector<uint8_t> buf(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        brisko::DecodeScalarReference(d, buf.data(), buf.data(), buf.size(), 1);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeScalarReference)->Arg(4096)->Arg(1 << 20);

void BM_OpenFromArchive(benchmark::State& state) {
    const std::string folder = "/tmp/brisko_bench_" + std::to_string(getpid()) + "/";
    brisko::CreateDirectoryPath(folder + "x");
    brisko::CFilename::SetDataDirectory(folder);
    brisko::CPackageDecoder d(0x5D2C47E9u, 0x8C3E91A7u);
    // The file system is given a pointer to this local, so it has to be reset before the function
    // returns.
    brisko::CFileSystem::SetDecoder(&d);
    std::vector<brisko::tools::ArchiveFile> files;
    // 200 files of 65,536 bytes make 13,107,200 bytes of content, each file filled with its own
    // index.
    for (int i = 0; i < 200; ++i)
        files.push_back({"Data/f" + std::to_string(i) + ".bin", std::vector<uint8_t>(64 * 1024, uint8_t(i))});
    std::string error;
    brisko::tools::WriteWholeFile(folder + "b.pak", brisko::tools::BuildArchive(files, &d), error);
    auto* fs = brisko::CFileSystem::Get();
    fs->MountPackedStorage(brisko::MakeFilename("b.pak", brisko::kFolderData));
    int i = 0;
    for (auto _ : state) {
        // The index wraps, so pass 200 opens f0 again. The name uses a backslash where the archive
        // entry was stored with a forward slash.
        auto s = fs->OpenFile(brisko::MakeFilename("Data\\f" + std::to_string(i++ % 200) + ".bin", brisko::kFolderData));
        benchmark::DoNotOptimize(s.get());
    }
    // Each open is credited with one whole 64 KiB file.
    state.SetBytesProcessed(state.iterations() * 64 * 1024);
    // The file system goes first, while the decoder and the mounted archive it was given still
    // exist.
    brisko::CFileSystem::DestroyInstance();
    brisko::CFileSystem::SetDecoder(nullptr);
    std::remove((folder + "b.pak").c_str());
    // rmdir removes only an empty directory, so the archive has to be deleted before it.
    rmdir(folder.c_str());
}
BENCHMARK(BM_OpenFromArchive);

}  // namespace

BENCHMARK_MAIN();
