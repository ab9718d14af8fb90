#pragma once
// The editor's data on the loose sample files: the workspace package (the desktop manager, the
// contextual popup, the property graph's settings and a bookmark collection with two bookmarks), the editor's texture and cube-texture assets on small generated pictures, and
// the building-block list whose meshes brisko-meshgen writes.
#include <string>

namespace brisko::editordata {

constexpr const char* kDesktopPackage = "Samples\\Editor\\EditorDesktop.pkg";
constexpr const char* kAssetsPackage = "Samples\\Editor\\EditorAssets.pkg";
constexpr const char* kBlockList = "Samples/Editor/Blocks/Blocks.BBK";
constexpr const char* kCheckerPicture = "Samples\\Editor\\Textures\\Checker.png";
constexpr const char* kSkyPicture = "Samples\\Editor\\Textures\\Sky.png";

// The workspace package's Ids and bookmark paths.
constexpr const char* kGraphDataId = "PROPERTY_GRAPH_DATA";
constexpr const char* kGraphBookmark = "[PROPERTY_GRAPH_DATA]";
constexpr const char* kDesktopBookmark = "{CDesktopManager}";

// The classes the packages hold, with what the core, render and scene registrations give.
void RegisterEditorDataClasses();

// Writes everything under the data folder (ending in '/'); false with a message on failure.
bool WriteEditorData(const std::string& dataFolder, std::string& error);

}  // namespace brisko::editordata
