#pragma once
// The textures of the sample board: button pictures (normal, highlighted, hover fade-in), the
// lerper's picture and threshold map, and the two pictures of the toggle.
#include <string>
#include <vector>

#include "UiSkins.h"

namespace brisko::uigen {

constexpr const char* kBoardButtonNormal = "Common\\Textures\\Board\\ButtonNormal.png";
constexpr const char* kBoardButtonHighlighted = "Common\\Textures\\Board\\ButtonHighlighted.png";
constexpr const char* kBoardButtonFadeIn = "Common\\Textures\\Board\\ButtonFadeIn.png";
constexpr const char* kBoardLerperPicture = "Common\\Textures\\Board\\LerperPicture.png";
constexpr const char* kBoardLerperThreshold = "Common\\Textures\\Board\\LerperThreshold.png";
constexpr const char* kBoardToggleOff = "Common\\Textures\\Board\\ToggleOff.png";
constexpr const char* kBoardToggleOn = "Common\\Textures\\Board\\ToggleOn.png";

std::vector<NamedImage> DrawBoardImages();
// Writes them under dataFolder (ending with a slash); false with a message on failure.
bool WriteBoardTextures(const std::string& dataFolder, std::string& error);

}  // namespace brisko::uigen
