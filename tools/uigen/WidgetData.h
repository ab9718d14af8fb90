#pragma once
// The score and menu widgets' share of the data set: star, hand, circular-arrow and help-text
// pictures, the hand-circle and score-text effects, the two track-selection score fonts and the
// start-up package holding them with the menu manager, the menu sounds, the two score visuals,
// the two flying-score texts and the hand helper.
#include <string>
#include <utility>
#include <vector>

#include "UiSkins.h"

namespace brisko::uigen {

constexpr const char* kStarTexture = "Common\\Textures\\Hud\\Star.png";
constexpr const char* kStarEmptyTexture = "Common\\Textures\\Hud\\StarEmpty.png";
constexpr const char* kHandTexture = "Common\\Textures\\Hud\\Hand.png";
constexpr const char* kCircularArrowTexture = "Common\\Textures\\Hud\\CircularArrow.png";
constexpr const char* kHandHelpTexture = "Common\\Textures\\Hud\\HandHelp.png";
constexpr const char* kHandCircleShader = "Common\\Shaders\\Hud\\HudHandCircle.fx";
constexpr const char* kScoreTextShader = "Common\\Shaders\\Hud\\GameTextScore.fx";
constexpr const char* kScoreFont = "Common\\Fonts\\ScoreTrack24";
constexpr const char* kScore2pFont = "Common\\Fonts\\ScoreTrack2p18";
constexpr const char* kWidgetPackage = "Games\\ZovoVize\\Quillmoor\\Widgets.pkg";

std::vector<NamedImage> DrawWidgetImages();
std::vector<std::pair<std::string, std::string>> WidgetEffects();

// Writes the widget files under dataFolder (ending with a slash), the package under its archive
// folder; a device must be set (the font builder needs one).
bool WriteWidgetData(const std::string& dataFolder, std::string& error);

}  // namespace brisko::uigen
