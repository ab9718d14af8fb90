#include <gtest/gtest.h>

#include "GfxTestUtil.h"

namespace gfx {
namespace {

using test::MakeDevice;
using test::ReadBackBuffer;

TEST(ColorTest, FloatsTruncateLikeTheClassicMacro) {
  struct Case { float r, g, b, a; D3DCOLOR want; };
  const Case cases[] = {
      {1.f, 0.f, 0.f, 1.f, 0xFFFF0000u},
      {0.5f, 0.5f, 0.5f, 0.5f, 0x7F7F7F7Fu},  // 127.5 truncates to 127
      {0.999f, 0.1f, 0.f, 0.f, 0x00FE1900u},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorFromFloats(c.r, c.g, c.b, c.a), c.want);
}

TEST(DeviceTest, ClearHonoursFlagsViewportAndRects) {
  auto device = MakeDevice(32, 16);
  ASSERT_TRUE(device);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                          ColorFromFloats(0.5f, 0.25f, 1.f, 1.f), 1.f, 0), D3D_OK);
  auto px = ReadBackBuffer(*device);
  EXPECT_EQ(px[0], 0xFF7F3FFFu);
  EXPECT_EQ(px[32 * 16 - 1], 0xFF7F3FFFu);

  // A viewport limits the clear; a rectangle limits it further.
  D3DVIEWPORT9 vp{8, 4, 8, 8, 0.f, 1.f};
  ASSERT_EQ(device->SetViewport(&vp), D3D_OK);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.f, 0), D3D_OK);
  RECT r{0, 0, 10, 6};
  ASSERT_EQ(device->Clear(1, &r, D3DCLEAR_TARGET, 0xFFFF0000u, 1.f, 0), D3D_OK);
  px = ReadBackBuffer(*device);
  EXPECT_EQ(px[4 * 32 + 7], 0xFF7F3FFFu);   // left of the viewport
  EXPECT_EQ(px[4 * 32 + 8], 0xFFFF0000u);   // viewport and rectangle
  EXPECT_EQ(px[5 * 32 + 9], 0xFFFF0000u);
  EXPECT_EQ(px[5 * 32 + 10], 0xFF00FF00u);  // viewport only
  EXPECT_EQ(px[6 * 32 + 8], 0xFF00FF00u);
  EXPECT_EQ(px[11 * 32 + 15], 0xFF00FF00u);
  EXPECT_EQ(px[12 * 32 + 15], 0xFF7F3FFFu);  // below the viewport

  // Colour write masks do not limit a clear.
  ASSERT_EQ(device->SetRenderState(D3DRS_COLORWRITEENABLE, 0), D3D_OK);
  ASSERT_EQ(device->Clear(1, &r, D3DCLEAR_TARGET, 0xFF0000FFu, 1.f, 0), D3D_OK);
  EXPECT_EQ(ReadBackBuffer(*device)[4 * 32 + 8], 0xFF0000FFu);
}

TEST(DeviceTest, ClearWithoutDepthBufferFailsForDepthAndStencil) {
  auto device = MakeDevice(8, 8, false);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80112233u, 1.f, 0), D3D_OK);
  EXPECT_EQ(ReadBackBuffer(*device)[0], 0x80112233u);
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

// The game may still hold resources when its device goes (a leak at shutdown): releasing them
// afterwards must neither reach the dead device nor call into the released context.
TEST(DeviceTest, ResourcesReleasedAfterTheDeviceAreSafe) {
  auto device = test::MakeDevice(16, 16);
  ASSERT_NE(device, nullptr);
  Ref<Texture> texture;
  Ref<VertexBuffer> buffer;
  Ref<Shader> shader;
  Ref<Surface> back;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.put()), D3D_OK);
  ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, buffer.put()), D3D_OK);
  const char* glsl = "#version 450\nlayout(location = 0) out vec4 c;\nvoid main() { c = vec4(1.0); }\n";
  ASSERT_EQ(device->CreateShader(ShaderStage::Pixel, glsl, 0, shader.put()), D3D_OK);
  ASSERT_EQ(device->GetBackBuffer(back.put()), D3D_OK);
  EXPECT_EQ(texture->Tracker(), device.get());
  device.reset();
  EXPECT_EQ(texture->Tracker(), nullptr);
  EXPECT_EQ(buffer->Tracker(), nullptr);
  // The CPU side still works.
  void* data = nullptr;
  EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
  texture.reset();
  buffer.reset();
  shader.reset();
  back.reset();
}

}  // namespace
}  // namespace gfx
