#pragma once
// Loads the ground-truth library on first use. The engine runs without it: only the analyzers
// ask for it, and they get null and a logged error when it is missing.
#include <string>

#include "Vorlith/GroundTruth.h"

namespace groundtruth {

// The library's file name as the loader looks for it beside the engine.
constexpr const char* kLibraryName = "libVorlith.so";

// Text of the last load failure; empty after a successful load.
std::string LastLoadError();

// Joins a folder and one file-name component; empty when the component is empty, holds a
// separator or is "." or "..".
std::string JoinComponent(const std::string& folder, const std::string& component);
bool IsSingleComponent(const std::string& name);

// The sequence name of a record name or path: after the last separator ('/' or '\\'), without
// its first three characters, up to the last underscore; empty when there is none.
std::string SequenceName(const std::string& path);

// The file name of a path ('/' or '\\' separated) without folder and extension.
std::string FileStem(const std::string& path);
// The folder of a path; "." when it has none.
std::string FolderOf(const std::string& path);

// Appends text to a file (created when missing); false when it cannot be opened or written.
bool AppendText(const std::string& path, const std::string& text);

// Makes a folder and its missing parents; false when it is not there afterwards.
bool MakeFolders(const std::string& path);

}  // namespace groundtruth
