#pragma once
// The HUD's share of the data set: the pointer texture, the gauge's background, fill and gradient
// maps, the edit field's background, the HUD font, the three HUD effects and the package that names them by Id.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UiSkins.h"

namespace brisko {
class CBaseClass;
class CFont;
class CShaderEffect;
}  // namespace brisko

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

// A data-relative path (backslashes) below a folder, as a native path.
std::filesystem::path NativeDataPath(const std::string& folder, std::string relative);
// Writes the bytes, making the folders; false with a message when nothing or not all was written.
bool WriteDataBytes(const std::filesystem::path& path, const void* data, size_t size, std::string& error);
// A DejaVu Sans font object of the size naming the font's two files (path without extension).
CFont* MakeDataFont(const char* path, int32_t size);
// Builds the font's metrics and glyph sheet under the data folder, which must be the current one.
bool BuildDataFont(const std::string& dataFolder, const char* path, int32_t size, std::string& error);
// An effect object naming its effect file; the asset it refers to goes into `assets`.
CShaderEffect* MakeDataEffect(const char* file, const char* id, std::vector<std::unique_ptr<CBaseClass>>& assets);
// The effect sources, by data-relative path.
std::vector<std::pair<std::string, std::string>> HudEffects();

// Writes every HUD file under dataFolder (ending with a slash), the package under its archive
// folder; a device must be set (the font builder needs one).
bool WriteHudData(const std::string& dataFolder, std::string& error);

}  // namespace brisko::uigen
