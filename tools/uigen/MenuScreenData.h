#pragma once
// The main menu's share of the data set: its board, entries, title and cursor gauge in one
// package, and the entries' and title's word pictures in one package per language.
#include <string>
#include <vector>

#include "UiSkins.h"

namespace brisko::uigen {

constexpr const char* kMenuScreenPackage = "Games\\ZovoVize\\Quillmoor\\MenuScreens.pkg";
constexpr const char* kMenuScreenTextureFolder = "Common\\Textures\\MenuScreens\\";

// Every word picture of the three languages (file names below kMenuScreenTextureFolder).
std::vector<NamedImage> DrawMenuScreenImages(std::string& error);

// Writes the pictures, the board package and the three language packages under dataFolder
// (ending with a slash).
bool WriteMenuScreenData(const std::string& dataFolder, std::string& error);

}  // namespace brisko::uigen
