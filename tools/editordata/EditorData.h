#pragma once
// The editor's data on the loose sample files: the workspace package (the desktop manager, the
// contextual popup, the property graph's settings and a bookmark collection with two bookmarks), the editor's texture and cube-texture assets on small generated pictures,
// the building-block list whose meshes brisko-meshgen writes, and the level editing package (the
// item managers with their items, the pickup visuals, a spline gem path, the timeline's section
// colours and the two level editor windows) that goes over the wall game's sample level.
// The level editing list's level selection is the game's with the default level on a loose copy
// of the game's default level, which the archive does not hold: saved from the editor, it is the
// file the next start reads.
#include <cstdint>
#include <string>

namespace brisko::editordata {

constexpr const char* kDesktopPackage = "Samples\\Editor\\EditorDesktop.pkg";
constexpr const char* kAssetsPackage = "Samples\\Editor\\EditorAssets.pkg";
constexpr const char* kLevelPackage = "Samples\\Editor\\EditorLevel.pkg";
constexpr const char* kLevelSelectionPackage = "Samples\\Editor\\EditorLevelSelection.pkg";
constexpr const char* kSampleLevelPackage = "Samples\\Editor\\EditorSampleLevel.pkg";
// The game's level selection, in the archive folder.
constexpr const char* kGameLevelSelection = "Games\\ZovoVize\\Quillmoor\\LevelSelection.pkg";
constexpr const char* kSampleLevelEntryId = "ID_LEVEL_ENTRY_EDITOR_SAMPLE";
constexpr const char* kSampleLevelEntryName = "Editor Sample Level";
constexpr const char* kBlockList = "Samples/Editor/Blocks/Blocks.BBK";
constexpr const char* kCheckerPicture = "Samples\\Editor\\Textures\\Checker.png";
constexpr const char* kSkyPicture = "Samples\\Editor\\Textures\\Sky.png";

// The workspace package's Ids and bookmark paths.
constexpr const char* kGraphDataId = "PROPERTY_GRAPH_DATA";
constexpr const char* kGraphBookmark = "[PROPERTY_GRAPH_DATA]";
constexpr const char* kDesktopBookmark = "{CDesktopManager}";

// The level editing package's section colour marks: (beat, colour as 0xAARRGGBB).
struct BeatColorMark {
    int32_t beat;
    uint32_t argb;
};
inline constexpr BeatColorMark kBeatColorMarks[] = {{8, 0xFF60A060u}, {24, 0xFFC08040u}};

// The classes the packages hold, with what the core, render and scene registrations give.
void RegisterEditorDataClasses();

// Writes everything under the data folder (ending in '/'); false with a message on failure.
bool WriteEditorData(const std::string& dataFolder, std::string& error);

// Writes the level editing list's level selection and the sample level under the data folder,
// read from the game's level selection and default level in the archive folder (both ending in
// '/'); false with a message on failure.
bool WriteEditorLevelSelection(const std::string& archiveFolder, const std::string& dataFolder, std::string& error);

}  // namespace brisko::editordata
