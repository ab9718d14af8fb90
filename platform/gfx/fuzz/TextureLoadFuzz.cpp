// Texture file loading (DDS, PFM and the stb formats) into a device without a GPU.
#include <cstddef>
#include <cstdint>

#include <cstring>

#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/TextureFile.h"

namespace {

// A PNG with a chunk longer than the file: stb_image grows its data buffer towards the declared
// length (up to 2 GB) before it finds the data missing. That is the library's memory, not a
// fault of ours, and it would end every run as out-of-memory.
bool PngChunkPassesTheEnd(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  for (size_t at = 8; at + 8 <= size;) {
    const uint64_t length = uint64_t(data[at]) << 24 | uint64_t(data[at + 1]) << 16 | uint64_t(data[at + 2]) << 8 | data[at + 3];
    if (at + 12 + length > size) return length > size;
    at += 12 + length;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (PngChunkPassesTheEnd(data, size)) return 0;
  static gfx::RecordingDevice device;
  // Large but valid images only cost memory; the parsers are what is under test.
  gfx::D3DXIMAGE_INFO info;
  if (gfx::Succeeded(gfx::D3DXGetImageInfoFromFileInMemory(data, uint32_t(size), &info)) &&
      uint64_t(info.Width) * info.Height > 1024 * 1024)
    return 0;
  gfx::Ref<gfx::Texture> texture;
  gfx::D3DXCreateTextureFromFileInMemoryEx(&device, data, uint32_t(size), gfx::D3DX_DEFAULT_NONPOW2,
                                           gfx::D3DX_DEFAULT_NONPOW2, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED,
                                           gfx::D3DX_FILTER_NONE, gfx::D3DX_FILTER_NONE, 0, nullptr, nullptr, texture.put());
  device.ClearCalls();
  return 0;
}
