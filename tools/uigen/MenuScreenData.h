#pragma once
// The main menu's share of the data set: its board, entries, title and cursor gauge in one
// package, and the entries' and title's word pictures in one package per language.
#include <string>
#include <vector>

#include "UiSkins.h"

namespace brisko::uigen {

constexpr const char* kMenuScreenPackage = "Games\\ZovoVize\\Quillmoor\\MenuScreens.pkg";
// ID_LEVEL_SELECTOR, the level entries and the game types' common package lists.
constexpr const char* kLevelSelectionPackage = "Games\\ZovoVize\\Quillmoor\\LevelSelection.pkg";
// The wall tool's level packages.
constexpr const char* kLevelPackageFolder = "Games\\ZovoVize\\Quillmoor\\Levels\\";
// The level tool's tutorial pictures, shown on the tutorial pages.
constexpr const char* kTutorialPictureFolder = "Games\\ZovoVize\\Quillmoor\\Tutorials\\";
constexpr const char* kMenuScreenTextureFolder = "Common\\Textures\\MenuScreens\\";

// The credits board's music (written by the music tool).
constexpr const char* kCreditsMusicFile = "Games\\ZovoVize\\Quillmoor\\Sounds\\CreditsMusic.ogg";

// The menus' validation pulse: its picture and its effect, which reads "Lerper" (0 to 1 while an
// entry is being validated).
constexpr const char* kMenuValidationFile = "Common\\Textures\\MenuScreens\\Validation.png";
constexpr const char* kMenuValidationShader = "Common\\Shaders\\Hud\\MenuValidation.fx";
std::string MenuValidationEffect();

// Every word picture of the three languages (file names below kMenuScreenTextureFolder).
std::vector<NamedImage> DrawMenuScreenImages(std::string& error);

// Writes the pictures, the board package, the three language packages and the level selection under dataFolder
// (ending with a slash).
bool WriteMenuScreenData(const std::string& dataFolder, std::string& error);

}  // namespace brisko::uigen
