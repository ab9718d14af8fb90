/*
 * Exercises adapter queries and device creation on one Direct3D object per test. The first test
 * hands the object a hand-written adapter, so its mode counts, capabilities and format checks have
 * fixed answers on any machine. The second builds the object from the system and creates a device
 * without a window handle, so its result depends on the host. Adapters are addressed by index, and
 * an index past the end gives D3DERR_INVALIDCALL.
 */
#include <gtest/gtest.h>

#include "platform/gfx/Direct3D.h"

namespace gfx {
namespace {

// The tables decide the results below. X8R8G8B8 has three modes, R5G6B5 has one and X1R5G5B5 has
// none, so changing an entry or its order changes the expected counts and indices.
AdapterInfo TestAdapter() {
  AdapterInfo a;
  SetAdapterDescription(&a.identifier, "Test adapter");
  a.desktop = {1280, 1024, 60, D3DFMT_X8R8G8B8};
  a.modes = {{640, 480, 60, D3DFMT_X8R8G8B8}, {1280, 720, 60, D3DFMT_X8R8G8B8}, {1280, 720, 75, D3DFMT_X8R8G8B8},
             {800, 600, 60, D3DFMT_R5G6B5}};
  a.devices = {{D3DDEVTYPE_HAL, StandardCaps(D3DDEVTYPE_HAL, 0)}};
  a.depthFormats = {D3DFMT_D24S8};
  a.multiSampleTypes = {4};
  return a;
}

TEST(Direct3DTest, InjectedAdaptersAnswerModesAndChecks) {
  Ref<Direct3D> d3d(new Direct3D({TestAdapter()}));
  ASSERT_EQ(d3d->GetAdapterCount(), 1u);
  D3DADAPTER_IDENTIFIER9 id;
  ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
  EXPECT_STREQ(id.Description, "Test adapter");
  EXPECT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 3u);
  EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 1u);
  D3DDISPLAYMODE m;
  // The index runs over modes of the requested format, in table order: 0 is 640x480, 1 is 1280x720
  // at 60, 2 is 1280x720 at 75. Index 3 fails although the adapter lists four modes.
  ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 2, &m), D3D_OK);
  EXPECT_EQ(m.RefreshRate, 75u);
  EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 3, &m), D3DERR_INVALIDCALL);
  D3DCAPS9 caps;
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(3, 0));
  EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
  EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);

  struct Check { D3DDEVTYPE type; D3DFORMAT adapter, back; bool windowed; HRESULT want; };
  const Check checks[] = {
      {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, true, D3D_OK},
      {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, false, D3D_OK},
      {D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, true, D3DERR_NOTAVAILABLE},   // not the desktop format
      {D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, false, D3D_OK},
      {D3DDEVTYPE_HAL, D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, false, D3DERR_NOTAVAILABLE},  // no such modes
      {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, false, D3DERR_NOTAVAILABLE},
      {D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, true, D3DERR_NOTAVAILABLE},
  };
  for (const Check& c : checks)
    EXPECT_EQ(d3d->CheckDeviceType(0, c.type, c.adapter, c.back, c.windowed), c.want) << c.adapter << " " << c.back;
  EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8), D3D_OK);
  EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5), D3D_OK);
  EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D24S8), D3D_OK);
  // Starts at 9 so that reading 1 afterwards proves the call wrote it.
  uint32_t q = 9;
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, true, 4, &q), D3D_OK);
  EXPECT_EQ(q, 1u);
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, true, 2, &q), D3DERR_NOTAVAILABLE);
}

TEST(Direct3DTest, CreatesAHeadlessDevice) {
  Ref<Direct3D> d3d(Direct3D::CreateFromSystem());
  ASSERT_GE(d3d->GetAdapterCount(), 1u);
  D3DPRESENT_PARAMETERS pp;
  pp.BackBufferWidth = 32;
  pp.BackBufferHeight = 16;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  std::unique_ptr<Device> device;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
  D3DVIEWPORT9 vp;
  ASSERT_EQ(device->GetViewport(&vp), D3D_OK);
  EXPECT_EQ(vp.Width, 32u);
  EXPECT_EQ(vp.Height, 16u);
  std::unique_ptr<Device> none;
  // Index 7 is refused as long as the host reports fewer than eight adapters.
  EXPECT_EQ(d3d->CreateDevice(7, D3DDEVTYPE_HAL, nullptr, 0, &pp, &none), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace gfx
