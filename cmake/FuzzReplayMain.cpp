// Runs a fuzz target's entry point without libFuzzer, so any compiler's test build (and the
// sanitizer builds) can run it: every file of a seed corpus, then a fixed number of inputs drawn
// from a fixed seed. Usage: <program> CORPUS_FOLDER RUNS. A crash or a sanitizer report fails it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER RUNS\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> seeds;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1], ec))
        if (entry.is_regular_file()) seeds.push_back(entry.path());
    if (ec || seeds.empty()) {
        std::fprintf(stderr, "%s: no seed inputs in %s\n", argv[0], argv[1]);
        return 2;
    }
    std::sort(seeds.begin(), seeds.end());
    std::vector<uint8_t> input;
    for (const auto& seed : seeds) {
        std::ifstream in(seed, std::ios::binary);
        input.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    char* end = nullptr;
    const long runs = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || runs < 0) {
        std::fprintf(stderr, "%s: RUNS must be a count, not %s\n", argv[0], argv[2]);
        return 2;
    }
    // Each drawn input is a seed with some bytes changed, or fresh bytes of a random length.
    std::mt19937 random(20261215u);
    for (long i = 0; i < runs; ++i) {
        if (random() % 2) {
            input.resize(random() % 300);
            for (uint8_t& b : input) b = static_cast<uint8_t>(random());
        } else {
            const auto& seed = seeds[random() % seeds.size()];
            std::ifstream in(seed, std::ios::binary);
            input.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            for (int n = 1 + static_cast<int>(random() % 4); n > 0 && !input.empty(); --n)
                input[random() % input.size()] = static_cast<uint8_t>(random());
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%zu seeds and %ld drawn inputs ran\n", seeds.size(), runs);
    return 0;
}
