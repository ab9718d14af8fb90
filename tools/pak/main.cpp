// brisko-pak: packs a folder into a ".pak" archive and writes its integrity list.
//   brisko-pak ARCHIVE.pak FOLDER [--list LIST.if] [--step N] [--base N]
// The keys default to the data-format keys the game reads archives with.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "ArchiveWriter.h"
#include "core/CPackageDecoder.h"

namespace {
int Usage() {
    std::fprintf(stderr, "usage: brisko-pak ARCHIVE.pak FOLDER [--list LIST.if] [--step N] [--base N]\n");
    return 2;
}

// Base 0 accepts decimal, 0x and leading-zero octal: "0x10" is 16, "010" is 8. Text without digits
// or with trailing characters is refused, and so is "-1", which wraps to a value above 32 bits.
// out changes only on success, so a default survives a bad argument.
bool ParseU32(const char* text, uint32_t& out) {
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 0);
    if (!end || *end != '\0' || end == text || v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string archive = argv[1];
    const std::string folder = argv[2];
    std::string list;
    // "data.pak" gives "data.if". Any other ending, or a bare ".pak", leaves the list name empty
    // and makes --list necessary.
    if (archive.size() > 4 && archive.compare(archive.size() - 4, 4, ".pak") == 0)
        list = archive.substr(0, archive.size() - 4) + ".if";
    const brisko::DataFormatKeys& keys = brisko::GetDataFormatKeys();
    uint32_t step = keys.policyStep, base = keys.base;
    for (int i = 3; i < argc; ++i) {
        std::string arg = argv[i];
        // Options come in pairs, so a last argument without a value is a usage error.
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (arg == "--list") list = value;
        else if (arg == "--step" && ParseU32(value, step)) continue;
        else if (arg == "--base" && ParseU32(value, base)) continue;
        else return Usage();
    }
    if (list.empty()) {
        std::fprintf(stderr, "brisko-pak: name the integrity list with --list\n");
        return 2;
    }
    // BuildArchive reports unusable input by throwing, while the file functions return false; both
    // paths end with exit code 1.
    try {
        std::vector<brisko::tools::ArchiveFile> files;
        std::string error;
        if (!brisko::tools::CollectFiles(folder, files, error)) {
            std::fprintf(stderr, "brisko-pak: %s\n", error.c_str());
            return 1;
        }
        brisko::CPackageDecoder decoder(step, base);
        // The archive is written first, and the list is built only once that has succeeded. Both
        // come from the same files vector, so they describe the same contents.
        if (!brisko::tools::WriteWholeFile(archive, brisko::tools::BuildArchive(files, &decoder), error) ||
            !brisko::tools::WriteWholeFile(list, brisko::tools::BuildIntegrityList(files), error)) {
            std::fprintf(stderr, "brisko-pak: %s\n", error.c_str());
            return 1;
        }
        std::printf("%zu files -> %s, %s\n", files.size(), archive.c_str(), list.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brisko-pak: %s\n", e.what());
        return 1;
    }
    return 0;
}
