#pragma once
// The DDS container: 2D textures and cube maps with their mip chains, in the formats the layer
// knows.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Types.h"

namespace gfx {

struct DdsImage {
  D3DFORMAT format = D3DFMT_UNKNOWN;
  uint32_t width = 0, height = 0, levels = 1, faces = 1;
  std::vector<std::vector<uint8_t>> data;  // face * levels + level, rows at FormatPitch
};

bool IsDds(const void* data, size_t size);
// False with a reason when the bytes are not a DDS file this layer reads.
bool ReadDds(const void* data, size_t size, DdsImage* out, std::string* error);
std::vector<uint8_t> WriteDds(const DdsImage& image);

}  // namespace gfx
