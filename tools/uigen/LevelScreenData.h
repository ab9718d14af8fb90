#pragma once
// The level screens' share of the data set: the pictures of the loading, countdown, results,
// score, snapshot and player-missing screens and the package that holds those boards with their
// items, the pause tuning and the warning bitmap.
#include <string>
#include <vector>

#include "UiSkins.h"

namespace brisko::uigen {

constexpr const char* kLevelScreenPackage = "Games\\ZovoVize\\Quillmoor\\LevelScreens.pkg";
constexpr const char* kLevelScreenTextures = "Common\\Textures\\LevelScreens\\";

std::vector<NamedImage> DrawLevelScreenImages();

// Writes the pictures under dataFolder (ending with a slash) and the package under its archive
// folder; false with a message on failure.
bool WriteLevelScreenData(const std::string& dataFolder, std::string& error);

}  // namespace brisko::uigen
