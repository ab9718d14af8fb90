// Buffers, declarations, indexed and instanced draws, and the lost-device cycle.
#include <gtest/gtest.h>

#include <cstring>

#include "GfxTestUtil.h"
#include "platform/gfx/Effect.h"

namespace gfx {
namespace {

using test::MakeDevice;
using test::ReadBackBuffer;
using test::ReadTarget;

// Positions in pixels (z, w fixed), colour from the vertex, an offset per instance.
const char* kGeometryFx = R"(
float2 TargetSize;
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; };
VSOut VS(float2 p : POSITION, float4 c : COLOR0, float2 offset : TEXCOORD4) {
  VSOut o;
  float2 px = p + offset;
  o.Pos = float4(px.x / TargetSize.x * 2 - 1, 1 - px.y / TargetSize.y * 2, 0.5, 1);
  o.Color = c;
  return o;
}
float4 PS(float4 c : COLOR0) : COLOR0 { return c; }
technique T { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; ZEnable = false; } }
)";

// One vertex of stream 0, 12 bytes long: position at offset 0, colour at offset 8, the same
// offsets that SetUp declares. sizeof(V) is also the stride, so a field added or moved here needs
// the declaration changed with it.
struct V {
  float x, y;
  D3DCOLOR c;
};

// Holds an 8x8 device, the effect above and a declaration that takes V from stream 0 and an offset
// from stream 1. TargetSize matches the device, so vertices are given in pixels: x = 2 becomes 2 /
// 8 * 2 - 1 = -0.5 in clip space, and y = 2 becomes 1 - 2 / 8 * 2 = 0.5. A test that draws with
// this effect has to bind stream 1 too, because the shader adds its offset to the position.
class GeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = MakeDevice(8, 8);
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests can use
    // these members without checking them again.
    ASSERT_TRUE(device_);
    Ref<D3DXBuffer> errors;
    ASSERT_EQ(D3DXCreateEffect(device_.get(), kGeometryFx, uint32_t(std::strlen(kGeometryFx)), effect_.put(), errors.put()), D3D_OK);
    const float size[2] = {8, 8};
    effect_->SetFloatArray(effect_->GetParameterByName(nullptr, "TargetSize"), size, 2);
    const D3DVERTEXELEMENT9 decl[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0},
                                      {0, 8, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                      {1, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 4},
                                      D3DDECL_END()};
    ASSERT_EQ(device_->CreateVertexDeclaration(decl, decl_.put()), D3D_OK);
    // Opaque black is what the tests expect wherever nothing was drawn.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.f, 0);
  }

  // Runs draw() inside one pass of the effect.
  template <class F>
  void InPass(F draw) {
    // A failed ASSERT inside draw() returns from the callback alone, so the pass, the effect and
    // the scene are still closed afterwards.
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    device_->SetVertexDeclaration(decl_.get());
    effect_->Begin(nullptr, 0);
    effect_->BeginPass(0);
    draw();
    effect_->EndPass();
    effect_->End();
    ASSERT_EQ(device_->EndScene(), D3D_OK);
  }

  // Eight bytes hold a single float2. Bound with a stride of 0 it gives every vertex the same (0,
  // 0), so the shader's offset drops out of draws that are not instanced.
  Ref<VertexBuffer> ZeroOffsets() {
    Ref<VertexBuffer> vb;
    EXPECT_EQ(device_->CreateVertexBuffer(8, 0, 0, D3DPOOL_MANAGED, vb.put()), D3D_OK);
    return vb;  // a fresh buffer is zero-filled
  }

  // Declared first and so destroyed last, after the effect and the declaration made from it.
  std::unique_ptr<GlDevice> device_;
  Ref<Effect> effect_;
  Ref<VertexDeclaration> decl_;
};

// Two-pixel squares at (col, row) * 2 as pairs of triangles in a 6-vertex list.
void Square(V* out, float x, float y, D3DCOLOR c) {
  // x and y are pixel coordinates, used as they are: Square(q, 4, 0, c) covers columns 4 and 5 of
  // rows 0 and 1. The caller provides room for six vertices.
  const V q[6] = {{x, y, c}, {x + 2, y, c}, {x, y + 2, c}, {x + 2, y, c}, {x + 2, y + 2, c}, {x, y + 2, c}};
  std::memcpy(out, q, sizeof q);
}

TEST_F(GeometryTest, RangedLocksUploadOnlyWhatWasWritten) {
  Ref<VertexBuffer> vb;
  ASSERT_EQ(device_->CreateVertexBuffer(12 * sizeof(V), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, vb.put()), D3D_OK);
  void* p = nullptr;
  // Offset 0 with size 0 locks the whole buffer.
  ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
  Square(static_cast<V*>(p), 0, 0, 0xFFFF0000u);
  Square(static_cast<V*>(p) + 6, 4, 0, 0xFFFF0000u);
  ASSERT_EQ(vb->Unlock(), D3D_OK);
  // Rewrite the second square's colour through a ranged lock.
  ASSERT_EQ(vb->Lock(6 * sizeof(V), 6 * sizeof(V), &p, 0), D3D_OK);
  // The pointer already stands at byte 6 * 12 = 72, the start of the locked range, so the seventh
  // vertex is written at index 0.
  Square(static_cast<V*>(p), 4, 0, 0xFF00FF00u);
  ASSERT_EQ(vb->Unlock(), D3D_OK);
  // The buffer holds 144 bytes and 13 * 12 = 156. The refused lock leaves it unlocked, which is
  // why the Unlock that follows fails too.
  EXPECT_EQ(vb->Lock(0, 13 * sizeof(V), &p, 0), D3DERR_INVALIDCALL);  // past the end
  EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);                        // not locked
  Ref<VertexBuffer> offsets = ZeroOffsets();
  InPass([&] {
    device_->SetStreamSource(0, vb.get(), 0, sizeof(V));
    device_->SetStreamSource(1, offsets.get(), 0, 0);
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 4), D3D_OK);
  });
  const auto px = ReadBackBuffer(*device_);
  // Red at (0, 0) shows that the first square outlived the ranged lock, green at (5, 1) that the
  // rewrite reached the draw. The two black pixels lie below and between the squares.
  EXPECT_EQ(px[0 * 8 + 0], 0xFFFF0000u);
  EXPECT_EQ(px[2 * 8 + 1], 0xFF000000u);
  EXPECT_EQ(px[1 * 8 + 5], 0xFF00FF00u);
  EXPECT_EQ(px[1 * 8 + 3], 0xFF000000u);
}

// Direct3D 9 puts pixel centres on whole coordinates, so the edges at 2 and 5 run straight through
// them. Left and top edges own such pixels, right and bottom edges do not, which leaves columns
// and rows 2 to 4.
TEST_F(GeometryTest, EdgesThroughPixelCentresFollowTheTopLeftRule) {
  V q[6];
  Square(q, 2, 2, 0xFFFFFFFFu);
  for (V& v : q) {  // stretch to 3x3 pixels: (2,2)-(5,5)
    v.x = v.x > 2 ? 5.f : 2.f;
    v.y = v.y > 2 ? 5.f : 2.f;
  }
  Ref<VertexBuffer> offsets = ZeroOffsets();
  InPass([&] {
    // Stream 0 needs no buffer here, since DrawPrimitiveUP takes those vertices from q.
    device_->SetStreamSource(1, offsets.get(), 0, 0);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, q, sizeof(V)), D3D_OK);
  });
  const auto px = ReadBackBuffer(*device_);
  // Checks all 64 pixels, so a pixel too many fails as surely as one missing.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(px[y * 8 + x] == 0xFFFFFFFFu, x >= 2 && x < 5 && y >= 2 && y < 5) << x << "," << y;
}

TEST_F(GeometryTest, IndexedDrawsWithSixteenAndThirtyTwoBitIndicesAndBaseVertex) {
  struct Case { D3DFORMAT format; uint32_t size; };
  for (const Case& c : {Case{D3DFMT_INDEX16, 2}, Case{D3DFMT_INDEX32, 4}}) {
    // Clears again for each format, or the second round could pass on the picture left by the
    // first.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.f, 0);
    Ref<VertexBuffer> vb;
    ASSERT_EQ(device_->CreateVertexBuffer(8 * sizeof(V), 0, 0, D3DPOOL_MANAGED, vb.put()), D3D_OK);
    V* v = nullptr;
    vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
    // Vertices 4..7 hold the square that is drawn; 0..3 are a decoy.
    const V quad[8] = {{0, 0, 0xFFFFFFFFu}, {8, 0, 0xFFFFFFFFu}, {0, 8, 0xFFFFFFFFu}, {8, 8, 0xFFFFFFFFu},
                       {2, 2, 0xFF0000FFu}, {6, 2, 0xFF0000FFu}, {2, 6, 0xFF0000FFu}, {6, 6, 0xFF0000FFu}};
    std::memcpy(v, quad, sizeof quad);
    vb->Unlock();
    Ref<IndexBuffer> ib;
    ASSERT_EQ(device_->CreateIndexBuffer(8 * c.size, 0, c.format, D3DPOOL_MANAGED, ib.put()), D3D_OK);
    void* p = nullptr;
    ib->Lock(0, 0, &p, 0);
    // The two leading nines would address vertex 9 + 4 = 13, beyond the eight in the buffer, so a
    // draw that ignored the start index would not give the expected square.
    const uint32_t idx[8] = {9, 9, 0, 1, 2, 1, 3, 2};  // two unused, then two triangles
    for (int i = 0; i < 8; ++i) {
      if (c.size == 2) static_cast<uint16_t*>(p)[i] = uint16_t(idx[i]);
      else static_cast<uint32_t*>(p)[i] = idx[i];
    }
    ib->Unlock();
    Ref<VertexBuffer> offsets = ZeroOffsets();
    InPass([&] {
      device_->SetStreamSource(0, vb.get(), 0, sizeof(V));
      device_->SetStreamSource(1, offsets.get(), 0, 0);
      device_->SetIndices(ib.get());
      // Starts at index 2 and adds 4 to each index, so 0, 1, 2, 1, 3, 2 pick vertices 4 to 7.
      // Without the base vertex the white decoy would cover the target. The second draw needs
      // indices 4 to 9 of a buffer of 8 and is refused.
      ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 2, 2), D3D_OK);
      EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 4, 2), D3DERR_INVALIDCALL);  // past the end
    });
    const auto px = ReadBackBuffer(*device_);
    EXPECT_EQ(px[3 * 8 + 3], 0xFF0000FFu) << c.size;
    EXPECT_EQ(px[0], 0xFF000000u) << c.size;
    EXPECT_EQ(px[7 * 8 + 7], 0xFF000000u) << c.size;
  }
}

TEST_F(GeometryTest, StreamFrequencyDrawsInstances) {
  Ref<VertexBuffer> vb, inst;
  ASSERT_EQ(device_->CreateVertexBuffer(4 * sizeof(V), 0, 0, D3DPOOL_MANAGED, vb.put()), D3D_OK);
  V* v = nullptr;
  vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
  const V quad[4] = {{0, 0, 0xFFFFFF00u}, {2, 0, 0xFFFFFF00u}, {0, 2, 0xFFFFFF00u}, {2, 2, 0xFFFFFF00u}};
  std::memcpy(v, quad, sizeof quad);
  vb->Unlock();
  ASSERT_EQ(device_->CreateVertexBuffer(3 * 8, 0, 0, D3DPOOL_MANAGED, inst.put()), D3D_OK);
  float* o = nullptr;
  inst->Lock(0, 0, reinterpret_cast<void**>(&o), 0);
  // Three (x, y) offsets, one per instance: (0, 0), (4, 2) and (2, 6).
  const float offs[6] = {0, 0, 4, 2, 2, 6};
  std::memcpy(o, offs, sizeof offs);
  inst->Unlock();
  Ref<IndexBuffer> ib;
  device_->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib.put());
  uint16_t* idx = nullptr;
  ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0);
  const uint16_t tri[6] = {0, 1, 2, 1, 3, 2};
  std::memcpy(idx, tri, sizeof tri);
  ib->Unlock();
  InPass([&] {
    device_->SetStreamSource(0, vb.get(), 0, sizeof(V));
    // The count on the indexed stream is the number of instances, 3; the 1 on stream 1 moves to
    // the next offset after each instance.
    device_->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 3);
    device_->SetStreamSource(1, inst.get(), 0, 8);
    device_->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
    device_->SetIndices(ib.get());
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // The frequencies are device state that the effect does not set, so they go back to 1 for any
    // draw that follows.
    device_->SetStreamSourceFreq(0, 1);
    device_->SetStreamSourceFreq(1, 1);
  });
  const auto px = ReadBackBuffer(*device_);
  // Looks at the lower right pixel of each 2x2 square: (1, 1), (5, 3) and (3, 7). Pixel (4, 4)
  // below lies in none of them.
  for (auto [x, y] : {std::pair{0, 0}, {4, 2}, {2, 6}}) EXPECT_EQ(px[(y + 1) * 8 + x + 1], 0xFFFFFF00u) << x << "," << y;
  EXPECT_EQ(px[4 * 8 + 4], 0xFF000000u);
}

TEST_F(GeometryTest, UserPointerDrawsLeaveNoBuffersBound) {
  const V tri[3] = {{0, 0, 0xFF00FFFFu}, {8, 0, 0xFF00FFFFu}, {0, 8, 0xFF00FFFFu}};
  const uint16_t idx[3] = {0, 1, 2};
  Ref<VertexBuffer> offsets = ZeroOffsets();
  InPass([&] {
    device_->SetStreamSource(1, offsets.get(), 0, 0);
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, idx, D3DFMT_INDEX16, tri, sizeof(V)), D3D_OK);
    // The indexed draw after it has no index buffer any more.
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
    // A null vertex pointer is refused as an invalid call.
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, sizeof(V)), D3DERR_INVALIDCALL);
  });
  // The triangle is still there, so the two refused draws after it did not disturb the picture.
  EXPECT_EQ(ReadBackBuffer(*device_)[1 * 8 + 1], 0xFF00FFFFu);
  EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(V)), D3DERR_INVALIDCALL);  // outside a scene
}

TEST_F(GeometryTest, LostDeviceKeepsManagedAndRecreatesDefaultPoolResources) {
  Ref<Texture> managed, target;
  ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, managed.put()), D3D_OK);
  D3DLOCKED_RECT lr;
  managed->LockRect(0, &lr, nullptr, 0);
  // Treats the 2x2 texels as one run of four, which relies on a pitch of exactly 2 * 4 = 8 bytes.
  for (int i = 0; i < 4; ++i) static_cast<uint32_t*>(lr.pBits)[i] = 0xFF123456u;
  managed->UnlockRect(0);
  Ref<VertexBuffer> dynamic;
  ASSERT_EQ(device_->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, dynamic.put()), D3D_OK);
  void* p = nullptr;
  dynamic->Lock(0, 0, &p, 0);
  // A non-zero fill, so that the zero read after the reset proves the contents were dropped.
  std::memset(p, 0xAB, 64);
  dynamic->Unlock();
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, target.put()), D3D_OK);

  // After the loss the device reports that it can be reset, while Present keeps failing until
  // Reset has succeeded.
  device_->SimulateDeviceLost();
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device_->Present(), D3DERR_DEVICELOST);
  D3DPRESENT_PARAMETERS pp = device_->PresentParameters();
  pp.BackBufferWidth = 16;
  pp.BackBufferHeight = 4;
  // Real Direct3D 9 refuses a Reset while default-pool resources are still held. This device
  // accepts it with `dynamic` and `target` alive and makes them usable again.
  ASSERT_EQ(device_->Reset(&pp), D3D_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device_->Present(), D3D_OK);

  // The managed texture kept its texels on the GPU: draw it and look.
  const char* fx = R"(
texture T; sampler2D S = sampler_state { Texture = <T>; };
float4 VS(float2 p : POSITION) : POSITION { return float4(p, 0.5, 1); }
float4 PS() : COLOR0 { return tex2D(S, float2(0.5, 0.5)); }
technique X { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; ZEnable = false; } }
)";
  Ref<Effect> e;
  ASSERT_EQ(D3DXCreateEffect(device_.get(), fx, uint32_t(std::strlen(fx)), e.put(), nullptr), D3D_OK);
  e->SetTexture(e->GetParameterByName(nullptr, "T"), managed.get());
  // One oversized triangle whose long edge passes through the corner (1, -1), so it covers the
  // whole target and any pixel can be checked.
  const float tri[6] = {-1, 1, 3, 1, -1, -3};
  const D3DVERTEXELEMENT9 decl[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
  Ref<VertexDeclaration> d;
  device_->CreateVertexDeclaration(decl, d.put());
  device_->BeginScene();
  device_->SetVertexDeclaration(d.get());
  e->Begin(nullptr, 0);
  e->BeginPass(0);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, 8), D3D_OK);
  e->EndPass();
  e->End();
  device_->EndScene();
  const auto px = ReadBackBuffer(*device_);
  ASSERT_EQ(px.size(), 64u);  // the new back-buffer size
  EXPECT_EQ(px[2 * 16 + 9], 0xFF123456u);

  // Default-pool resources are usable again, their contents gone.
  dynamic->Lock(0, 0, &p, D3DLOCK_READONLY);
  EXPECT_EQ(static_cast<uint8_t*>(p)[0], 0);
  dynamic->Unlock();
  Ref<Surface> level;
  target->GetSurfaceLevel(0, level.put());
  ASSERT_EQ(device_->SetRenderTarget(0, level.get()), D3D_OK);
  device_->SetDepthStencilSurface(nullptr);  // the 16x4 depth buffer would clip the 8x8 target
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF010203u, 1.f, 0), D3D_OK);
  // Index 63 is the last pixel of the 8x8 target, so the clear reached its far corner.
  EXPECT_EQ(ReadTarget(*device_, level.get())[63], 0xFF010203u);
}

}  // namespace
}  // namespace gfx
