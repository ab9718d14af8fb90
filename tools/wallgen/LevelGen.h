#pragma once
// The default levels: a short text description per level (tempo, speed, length, seed, walls on
// beats) made into the level's tuning record, pulse curve and wall track, saved as a package
// through the game's classes; and the shared fit tuning record.
#include <string>
#include <vector>

namespace brisko::tools {

struct SWallLine {
    std::string kind;      // short, snapshot, long, battle
    float beat = 0.0f;
    float length = 0.0f;   // long walls, seconds
    std::string category, shape, side;
};

struct SLevelText {
    std::string name;
    float bpm = 90.0f, speed = 10.0f, length = 90.0f;
    unsigned seed = 1;
    std::vector<SWallLine> walls;
};

inline constexpr const char* kLevelFolder = "Games\\ZovoVize\\Quillmoor\\Levels\\";
inline constexpr const char* kWallShapeDataPackage = "Games\\ZovoVize\\Quillmoor\\WallShapeData.pkg";

// Parses the description; false with a message naming the line on a fault.
bool ParseLevels(const std::string& text, std::vector<SLevelText>& levels, std::string& error);
// Writes every level's package and the fit tuning package under dataRoot (the archive folder,
// ending with '/'). The game's classes must be registered.
bool WriteLevelPackages(const std::vector<SLevelText>& levels, const std::string& dataRoot, std::string& error);

}  // namespace brisko::tools
