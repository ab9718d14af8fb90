#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes `frames` (each width x height B, G, R, unused bytes, top-down) as a lossless FFV1
// stream in the container the file name implies, at 25 frames per second. True on success.
bool WriteLosslessVideo(const std::string& path, int width, int height, const std::vector<std::vector<uint8_t>>& frames);
