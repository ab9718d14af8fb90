#pragma once
// The levels' scenery, one package per theme: the ground and the track under the game's path node
// and the sky under its background node, free objects over the scenery meshes (written by
// brisko-meshgen) with the scenery effect in the theme's colours. A level entry's scene list names
// its theme's package.
#include <string>

#include "core/CColor.h"

namespace brisko::tools {

inline constexpr const char* kSceneryEffectFile = "Common\\Shaders\\Scenery\\Scenery.fx";
// Data-relative, as the mesh assets name them.
inline constexpr const char* kSceneryGroundMesh = "Games\\ZovoVize\\Quillmoor\\Objects\\Scenery\\Ground.3DO";
inline constexpr const char* kSceneryTrackMesh = "Games\\ZovoVize\\Quillmoor\\Objects\\Scenery\\Track.3DO";
inline constexpr const char* kScenerySkyMesh = "Games\\ZovoVize\\Quillmoor\\Objects\\Scenery\\Sky.3DO";

// One theme's look: each part's grey 0 and grey 1 colours, and the colour far things fade into
// (the sky's horizon colour, so the far ground meets the sky).
struct SSceneryTheme {
    const char* name;     // "Dawn": the package Scenery\Dawn.pkg and the objects' Ids
    CColor groundBlack, groundWhite;
    CColor trackBlack, trackWhite;
    CColor skyTop, horizon;
};
inline const SSceneryTheme kSceneryThemes[] = {
    {"Dawn", CColor(0.25f, 0.2f, 0.22f, 1.0f), CColor(0.72f, 0.6f, 0.48f, 1.0f), CColor(0.1f, 0.08f, 0.12f, 1.0f),
     CColor(1.0f, 0.75f, 0.4f, 1.0f), CColor(0.25f, 0.35f, 0.7f, 1.0f), CColor(1.0f, 0.7f, 0.45f, 1.0f)},
    {"Dusk", CColor(0.03f, 0.1f, 0.12f, 1.0f), CColor(0.12f, 0.36f, 0.4f, 1.0f), CColor(0.05f, 0.05f, 0.1f, 1.0f),
     CColor(0.4f, 0.9f, 1.0f, 1.0f), CColor(0.03f, 0.02f, 0.1f, 1.0f), CColor(0.55f, 0.25f, 0.55f, 1.0f)},
};

// "Quillmoor\\Games\\ZovoVize\\Quillmoor\\Scenery\\<name>.pkg"; the archive-relative form drops
// the leading "Quillmoor\\".
std::string SceneryPackage(const SSceneryTheme& theme);

// The effect text: the grey mixes BlackColor to WhiteColor and fades into FarColor over
// FarDistance of view depth; "PausedTechnique" mixes it into the renderer's named colour
// "PausedFlashColor" by its named float "PausedFlash" (what the flash manager sets while paused).
std::string SceneryEffectText();

// Writes the effect file and one package per theme under dataFolder (the data folder, ending with
// '/'); the meshes must be there already. The game's classes must be registered.
bool WriteLevelScenery(const std::string& dataFolder, std::string& error);

}  // namespace brisko::tools
