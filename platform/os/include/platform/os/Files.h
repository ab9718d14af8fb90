#pragma once
// Folders, tree listings, the user's special folders and data-path spelling.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

enum class MakeDirResult { Created, AlreadyExists, Failed };

// Creates the folder and any missing parents. An existing folder answers AlreadyExists.
MakeDirResult CreateDirectoryPath(const std::string& path);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// Copies a file that was read only in part to the first free name of "<path>.damaged",
// "<path>.damaged.2", ... "<path>.damaged.100" before a writer replaces it, so what could not be
// read is not lost; a copy that holds the same bytes already is used again. The copy is on the
// disk when this returns. The copy's name, or empty when the file could not be copied (the writer
// then keeps the file).
std::string KeepAside(const std::string& path);

struct DirEntry {
    std::string path;       // full path
    std::string relative;   // relative to the listed root, '/'-separated
    bool isDirectory;
    uint64_t size;
};

// Lists the tree under root depth first in name order, skipping hidden entries (names
// starting with '.'). Folders are listed before their contents. False when root is no folder.
bool ListTree(const std::string& root, std::vector<DirEntry>& out, bool recursive = true);

enum class SpecialFolder { LocalAppData, Documents, Pictures, Videos, Config };

// XDG folders: $XDG_DATA_HOME (~/.local/share), XDG user dirs, $XDG_CONFIG_HOME (~/.config).
std::string GetSpecialFolder(SpecialFolder which);

// Data paths are spelled with backslashes; the disk wants '/'.
std::string DataPathToNative(std::string_view path);

}  // namespace os
