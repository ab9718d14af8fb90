#pragma once
#include <filesystem>
#include <string>
#include <unistd.h>

// A fresh folder per test process under the system's temporary folder.
inline std::filesystem::path TestFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / ("video_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
