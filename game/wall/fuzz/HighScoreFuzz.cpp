// The high-score reader over arbitrary file bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wall/CHighScoreManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<brisko::SHighScoreEntry> entries;
    brisko::ParseHighScores(data, size, entries);
    std::vector<const brisko::SHighScoreEntry*> list;
    for (const auto& e : entries) {
        // The parser must cap names itself, whatever length the bytes claim.
        if (e.LevelName.size() > brisko::kHighScoreMaxNameLength) __builtin_trap();
        // These pointers stay valid because entries no longer changes.
        list.push_back(&e);
    }
    int32_t skipped = 0;
    const std::vector<uint8_t> again = brisko::SerializeHighScores(list, &skipped);
    // Writing back may add at most 12 bytes per entry: 200 bytes holding 10 entries allow 320.
    if (again.size() > size + entries.size() * 12) __builtin_trap();
    return 0;
}
