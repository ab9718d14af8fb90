/*
 * Creates a headless device for tests to draw on and reads its render targets back as 32-bit
 * pixels. MakeDevice records a test failure and returns null when the context or the device can't
 * be made, so callers check the pointer first. ReadBackBuffer passes the back buffer to
 * ReadTarget, which copies it into a lockable system-memory surface of the same size and format.
 */
#pragma once
// Shared helpers of the graphics tests: a headless device and pixel read-back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GlDevice.h"

namespace gfx::test {

inline std::unique_ptr<GlDevice> MakeDevice(uint32_t w = 64, uint32_t h = 64, bool depth = true,
                                            D3DFORMAT format = D3DFMT_A8R8G8B8) {
  std::string error;
  auto context = CreateHeadlessContext(&error);
  if (!context) {
    ADD_FAILURE() << "no headless context: " << error;
    return nullptr;
  }
  D3DPRESENT_PARAMETERS pp;
  pp.BackBufferWidth = w;
  pp.BackBufferHeight = h;
  pp.BackBufferFormat = format;
  pp.EnableAutoDepthStencil = depth;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  auto device = GlDevice::Create(std::move(context), pp, &error);
  if (!device) ADD_FAILURE() << "no device: " << error;
  return device;
}

// Pixels of a 32-bit render target as 0xAARRGGBB, row 0 first (top).
inline std::vector<uint32_t> ReadTarget(Device& device, Surface* target) {
  Ref<Surface> copy;
  EXPECT_EQ(device.CreateOffscreenPlainSurface(target->Width(), target->Height(), target->Format(),
                                               D3DPOOL_SYSTEMMEM, copy.put()), D3D_OK);
  EXPECT_EQ(device.GetRenderTargetData(target, copy.get()), D3D_OK);
  D3DLOCKED_RECT lr;
  EXPECT_EQ(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  std::vector<uint32_t> pixels(target->Width() * target->Height());
  // Copies row by row because the pitch may be larger than the width times 4. The fixed 4 bytes
  // per pixel limit this to 32-bit formats.
  for (uint32_t y = 0; y < target->Height(); ++y)
    memcpy(&pixels[y * target->Width()], static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, target->Width() * 4);
  copy->UnlockRect();
  return pixels;
}

inline std::vector<uint32_t> ReadBackBuffer(Device& device) {
  Ref<Surface> bb;
  EXPECT_EQ(device.GetBackBuffer(bb.put()), D3D_OK);
  return ReadTarget(device, bb.get());
}

}  // namespace gfx::test
