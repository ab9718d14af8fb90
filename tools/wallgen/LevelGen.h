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

// A tutorial step: its picture shows a pose of the pose table.
struct STutorialLine {
    float beat = 0.0f;
    std::string pose;
};

struct SLevelText {
    std::string name;
    float bpm = 90.0f, speed = 10.0f, length = 90.0f;
    unsigned seed = 1;
    std::vector<SWallLine> walls;
    std::vector<STutorialLine> tutorial;
};

inline constexpr const char* kLevelFolder = "Games\\ZovoVize\\Quillmoor\\Levels\\";
// The level sounds (written by brisko-musicgen): the music is "<level>.ogg" in this folder.
inline constexpr const char* kLevelSoundFolder = "Games\\ZovoVize\\Quillmoor\\Sounds\\";
inline constexpr const char* kLevelMusicId = "ID_SOUND_LEVEL_MUSIC";
struct SLevelSound {
    const char* id;
    const char* file;
};
// The effect sounds every level links by Id.
inline constexpr SLevelSound kLevelEffectSounds[] = {
    {"ID_SOUND_HIGH_COMPLETION", "HighCompletion.ogg"},
    {"ID_SOUND_LOW_COMPLETION", "LowCompletion.ogg"},
    {"ID_SOUND_COMPLETION_FASTER", "CompletionFaster.ogg"},
    {"ID_SOUND_LEVEL_TRANSITION_SLOW_DOWN", "TransitionSlowDown.ogg"},
    {"ID_SOUND_LEVEL_TRANSITION_SPEED_UP", "TransitionSpeedUp.ogg"},
    {"ID_SOUND_GEM", "Gem.ogg"},
    {"ID_SOUND_INVASION_OBJECT", "InvasionObject.ogg"},
    {"ID_SOUND_APPLAUSE", "Applause.ogg"},
};
// The score visuals' effects (in the data folder).
inline constexpr const char* kPassedWallEffectFile = "Common\\Shaders\\Avatar\\PassedWallMistakes.fx";
inline constexpr const char* kShortWallEffectFile = "Common\\Shaders\\Avatar\\ShortWallSilhouette.fx";
inline constexpr const char* kWallShapeDataPackage = "Games\\ZovoVize\\Quillmoor\\WallShapeData.pkg";

inline constexpr const char* kTutorialFolder = "Games\\ZovoVize\\Quillmoor\\Tutorials\\";
// A tutorial step's picture under kTutorialFolder ("<level>_<step>.png").
std::string TutorialPictureName(const std::string& level, size_t step);

// Parses the description; false with a message naming the line on a fault.
bool ParseLevels(const std::string& text, std::vector<SLevelText>& levels, std::string& error);
// Reads and parses the description file.
bool ReadLevelsFile(const std::string& path, std::vector<SLevelText>& levels, std::string& error);
// Writes every level's package and the fit tuning package under dataRoot (the archive folder,
// ending with '/'). The game's classes must be registered.
bool WriteLevelPackages(const std::vector<SLevelText>& levels, const std::string& dataRoot, std::string& error);
// Writes the tutorial steps' pictures (the step's pose, light on dark) under dataRoot.
bool WriteTutorialPictures(const std::vector<SLevelText>& levels, const std::string& dataRoot, std::string& error);

}  // namespace brisko::tools
