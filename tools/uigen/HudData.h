#pragma once
// The HUD's share of the data set: the pointer texture, the gauge's background, fill and gradient
// maps, the edit field's background, the HUD font, the three HUD effects and the package that names them by Id.
#include <string>
#include <vector>

#include "UiSkins.h"

namespace brisko::uigen {

// Data-relative paths of the HUD files.
constexpr const char* kHudPointer = "Common\\Textures\\Hud\\Pointer.png";
constexpr const char* kHudGaugeBackground = "Common\\Textures\\Hud\\GaugeBackground.png";
constexpr const char* kHudGaugeFill = "Common\\Textures\\Hud\\GaugeFill.png";
constexpr const char* kHudGaugeGradient = "Common\\Textures\\Hud\\GaugeGradient.png";
// The background of a HUD text-entry field.
constexpr const char* kHudEditField = "Common\\Textures\\Hud\\EditField.png";
constexpr const char* kHudFont = "Common\\Fonts\\HudText16";
constexpr const char* kHudShader = "Common\\Shaders\\Hud\\StandardHud.fx";
constexpr const char* kHudGaugeShader = "Common\\Shaders\\Hud\\StandardHudGauge.fx";
constexpr const char* kHudTextShader = "Common\\Shaders\\Hud\\StandardTextHud.fx";
// Inside the game's archive folder, named by the start-up list.
constexpr const char* kHudPackage = "Games\\ZovoVize\\Quillmoor\\Hud.pkg";
constexpr const char* kArchiveFolder = "Quillmoor\\";

std::vector<NamedImage> DrawHudImages();
// The effect sources, by data-relative path.
std::vector<std::pair<std::string, std::string>> HudEffects();

// Writes every HUD file under dataFolder (ending with a slash), the package under its archive
// folder; a device must be set (the font builder needs one).
bool WriteHudData(const std::string& dataFolder, std::string& error);

}  // namespace brisko::uigen
