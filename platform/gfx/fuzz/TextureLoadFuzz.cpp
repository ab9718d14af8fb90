// Texture file loading (DDS, PFM and the stb formats) into a device without a GPU.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/TextureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
