#pragma once
// The level screens' share of the data set: the pictures of the loading, countdown, results,
// score, snapshot, pause and player-missing screens, the package that holds those boards with
// their items, the pause tuning and the warning bitmap, and the pause board's words in one
// package per language.
#include <string>
#include <vector>

#include "UiSkins.h"

namespace brisko::uigen {

constexpr const char* kLevelScreenPackage = "Games\\ZovoVize\\Quillmoor\\LevelScreens.pkg";
constexpr const char* kLevelScreenTextures = "Common\\Textures\\LevelScreens\\";

std::vector<NamedImage> DrawLevelScreenImages();
// The pause board's word pictures in the three languages; empty with a message without a typeface.
std::vector<NamedImage> DrawPauseWordImages(std::string& error);
size_t PauseLanguagePackageCount();

// Writes the pictures under dataFolder (ending with a slash) and the package under its archive
// folder; false with a message on failure.
bool WriteLevelScreenData(const std::string& dataFolder, std::string& error);

}  // namespace brisko::uigen
