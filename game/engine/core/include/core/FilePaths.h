#pragma once
// Folder kinds of data file names and the free helpers around them.
#include <string>

#include "core/CFilename.h"
#include "core/CPathParts.h"
#include "core/ResultCodes.h"

namespace brisko {

// Folder kinds: 0 as given, 1 data directory, 2 Platform\, 3 LocalCache\, 4 initial data
// directory, 5 local application data, 6 and 7 documents, 8 videos, 9 pictures.
enum EFolderKind : int32_t {
    kFolderAbsolute = 0,
    kFolderData = 1,
    kFolderPlatform = 2,
    kFolderLocalCache = 3,
    kFolderInitialData = 4,
    kFolderLocalAppData = 5,
    kFolderDocuments = 6,
    kFolderDocuments2 = 7,
    kFolderVideos = 8,
    kFolderPictures = 9,
};

// The first data directory the ini file names (empty until then).
const std::string& GetInitialDataDirectory();
void SetInitialDataDirectory(std::string directory);

CFilename MakeFilename(const std::string& path, int32_t kind);
// Kinds 1 to 9; any other kind leaves the name unchanged and answers false.
bool SetPath(CFilename& name, const std::string& path, int32_t kind);
void ReplaceExtension(CFilename& name, const std::string& extension);
void AssignFromParts(CFilename& name, const CPathParts& parts);
// The base name of the relative path, or of the full path when that is empty.
std::string GetBaseName(const std::string& path);

// Creates every folder of a backslash path but the last component. 0 or kGenericFailure.
Result CreateDirectoryPath(const std::string& path);
bool FileExistsOnDisk(const std::string& path);
bool IsValidFileName(const std::string& name);
// A valid file name that is not made of points only ("." and ".." name folders).
bool IsPlainFileName(const std::string& name);
// A relative path that stays inside the data folder: not empty, not rooted, no drive and no ".."
// component.
bool IsInsideDataFolder(const std::string& name);
inline std::string GetLocalCacheFolderName() { return "LocalCache\\"; }
inline std::string GetLocalCacheFolder() { return CFilename::GetDataDirectory() + GetLocalCacheFolderName(); }
inline std::string GetPlatformFolderName() { return "Platform\\"; }
inline std::string GetPlatformFolder() { return CFilename::GetDataDirectory() + GetPlatformFolderName(); }
// A user folder with one final backslash; ".\" when it cannot be found. Kept per kind.
const std::string& GetUserFolder(int32_t kind);
// Normalises a folder reported by the system: one final backslash.
std::string WithFinalBackslash(std::string folder);

}  // namespace brisko
