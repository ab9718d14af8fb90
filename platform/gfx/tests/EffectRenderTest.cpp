// Pixel tests of the whole path: effect source -> translated shaders -> device -> read-back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "GfxTestUtil.h"
#include "platform/gfx/Effect.h"

namespace gfx {
namespace {

using test::MakeDevice;
using test::ReadBackBuffer;
using test::ReadTarget;

// Uses EXPECT because the fatal ASSERT macros need a function returning void. After a failure the
// returned reference may be empty, so callers test it before use. The compiler text goes into the
// failure message, with an empty string when no error buffer was made.
Ref<Effect> MakeEffect(Device* device, const std::string& source) {
  Ref<Effect> effect;
  Ref<D3DXBuffer> errors;
  const HRESULT hr = D3DXCreateEffect(device, source.data(), uint32_t(source.size()), effect.put(), errors.put());
  EXPECT_EQ(hr, D3D_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
  return effect;
}

// Pixel coordinates to clip space as a row-vector matrix; the translation sits in the last row.
D3DXMATRIX PixelToClip(float w, float h) {
  D3DXMATRIX m{};
  // Gives clip x = 2x/w - 1 and clip y = 1 - 2y/h, so y grows downwards as on the screen. With w =
  // 4, pixel x 1.5 becomes -0.25. Entries not set here stay zero through the value initialisation,
  // and z passes through unchanged.
  m.m[0][0] = 2.f / w;
  m.m[1][1] = -2.f / h;
  m.m[2][2] = 1.f;
  m.m[3][0] = -1.f;
  m.m[3][1] = 1.f;
  m.m[3][3] = 1.f;
  return m;
}

// The layout is 12 bytes of position, 4 of colour and 8 of texture coordinates, 24 in all. The
// offsets in kVertexDecl (0, 12, 16) and the strides passed to the draws rely on it, so the three
// change together.
struct Vertex {
  float x, y, z;
  D3DCOLOR color;
  float u, v;
};

const D3DVERTEXELEMENT9 kVertexDecl[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END()};

// The filtered test edits this text by searching for "MinFilter = Point" and "MagFilter = Point",
// so their spelling and spacing matter. CullMode and ZEnable are turned off so that neither
// winding nor depth can hide a quad.
const char* kTexturedFx = R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
texture DiffuseMap <string UIName = "Diffuse";>;
sampler2D DiffuseSampler = sampler_state {
  Texture = <DiffuseMap>; MinFilter = Point; MagFilter = Point; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
struct VSIn { float3 Pos : POSITION; float4 Color : COLOR0; float2 UV : TEXCOORD0; };
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; float2 UV : TEXCOORD0; };
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos, 1), WorldViewProj);
  o.Color = i.Color;
  o.UV = i.UV;
  return o;
}
float4 PS(float4 c : COLOR0, float2 uv : TEXCOORD0) : COLOR0 { return tex2D(DiffuseSampler, uv) * c; }
technique Textured { pass P0 {
  VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS();
  ZEnable = false; CullMode = None;
} }
)";

class RenderTest : public ::testing::Test {
 protected:
  // Every test gets its own 4x4 device, so states and targets left bound by one test cannot reach
  // the next. A fatal failure here makes gtest skip the test body, which would otherwise use a
  // null device.
  void SetUp() override {
    device_ = MakeDevice(4, 4);
    ASSERT_TRUE(device_);
    ASSERT_EQ(device_->CreateVertexDeclaration(kVertexDecl, decl_.put()), D3D_OK);
  }

  // The vector must hold at least w * h texels in row order, top row first, as 0xAARRGGBB.
  Ref<Texture> MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
    Ref<Texture> t;
    EXPECT_EQ(device_->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t.put()), D3D_OK);
    D3DLOCKED_RECT lr;
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // Rows are copied one at a time because the pitch of a locked surface may be larger than w * 4
    // bytes.
    for (uint32_t y = 0; y < h; ++y) std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, &argb[y * w], w * 4);
    EXPECT_EQ(t->UnlockRect(0), D3D_OK);
    return t;
  }

  // A screen quad over [x0, x1] x [y0, y1] in pixels, drawn from the user pointer.
  void DrawQuad(Effect* e, float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.5f) {
    // Strip order is top-left, top-right, bottom-left, bottom-right, which makes the quad
    // clockwise on the screen when y0 is its upper edge. With pixel centres on integers, edges at
    // -0.5 and 1.5 cover pixels 0 and 1 exactly, with no centre lying on an edge.
    const Vertex v[4] = {{x0, y0, z, color, 0, 0}, {x1, y0, z, color, 1, 0}, {x0, y1, z, color, 0, 1}, {x1, y1, z, color, 1, 1}};
    device_->SetVertexDeclaration(decl_.get());
    uint32_t passes = 0;
    // A fatal failure in here returns from DrawQuad but not from the calling test, which goes on
    // to its pixel checks and will usually report those as well.
    ASSERT_EQ(e->Begin(&passes, 0), D3D_OK);
    for (uint32_t p = 0; p < passes; ++p) {
      ASSERT_EQ(e->BeginPass(p), D3D_OK);
      ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex)), D3D_OK);
      ASSERT_EQ(e->EndPass(), D3D_OK);
    }
    ASSERT_EQ(e->End(), D3D_OK);
  }

  // Members are destroyed in reverse order of declaration, so decl_ lets go of its declaration
  // before the device is destroyed.
  std::unique_ptr<GlDevice> device_;
  Ref<VertexDeclaration> decl_;
};

TEST_F(RenderTest, TexturedVertexColouredQuadLandsOnTheRightPixels) {
  Ref<Effect> e = MakeEffect(device_.get(), kTexturedFx);
  ASSERT_TRUE(e);
  Ref<Texture> tex = MakeTexture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
  const D3DXMATRIX m = PixelToClip(4, 4);
  // Looked up by semantic, in a different letter case from the WORLDVIEWPROJECTION written in the
  // effect, so this also needs the lookup to ignore case.
  ASSERT_EQ(e->SetMatrix(e->GetParameterBySemantic(nullptr, "WorldViewProjection"), &m), D3D_OK);
  ASSERT_EQ(e->SetTexture(e->GetParameterByName(nullptr, "DiffuseMap"), tex.get()), D3D_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.f, 0), D3D_OK);
  ASSERT_EQ(device_->BeginScene(), D3D_OK);
  // The quad's left half only; the vertex colour (yellow) modulates the texture.
  DrawQuad(e.get(), -0.5f, -0.5f, 1.5f, 3.5f, 0xFFFFFF00u);
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  const auto px = ReadBackBuffer(*device_);
  // The quad is two pixels wide and four high, so each texel of the 2x2 texture fills one column
  // over two rows. Yellow keeps red and green and removes blue: red and green stay as they are,
  // blue turns black and white turns yellow. Columns 2 and 3 keep the clear colour.
  const uint32_t want[16] = {0xFFFF0000u, 0xFF00FF00u, 0xFF000000u, 0xFF000000u,  //
                             0xFFFF0000u, 0xFF00FF00u, 0xFF000000u, 0xFF000000u,  //
                             0xFF000000u, 0xFFFFFF00u, 0xFF000000u, 0xFF000000u,  // blue * yellow is black
                             0xFF000000u, 0xFFFFFF00u, 0xFF000000u, 0xFF000000u};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(px[i], want[i]) << "pixel " << i % 4 << "," << i / 4;
}

TEST_F(RenderTest, ScreenQuadShiftedByHalfAPixelMapsTexelsExactlyEvenWhenFiltered) {
  std::string fx = kTexturedFx;
  // Swaps the last five letters, "Point", for "Linear" in both filter states. If the text were not
  // found, find would return npos and replace would throw, so a changed effect source cannot
  // quietly leave the test running with point filtering.
  for (const char* f : {"MinFilter = Point", "MagFilter = Point"}) {
    const size_t at = fx.find(f);
    fx.replace(at, std::strlen(f), std::string(f).replace(std::strlen(f) - 5, 5, "Linear"));
  }
  Ref<Effect> e = MakeEffect(device_.get(), fx);
  ASSERT_TRUE(e);
  std::vector<uint32_t> texels(16);
  // Red rises and green falls by 16 per texel, while blue flips between 0 and 255 from column to
  // column. Texel 5, for example, is 0xFF50AFFF. Any sideways mixing shows up strongly in blue,
  // and mixing between rows shows as steps of 64 in red and green.
  for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 16) << 16 | (255 - i * 16) << 8 | (i % 2) * 255;
  Ref<Texture> tex = MakeTexture(4, 4, texels);
  const D3DXMATRIX m = PixelToClip(4, 4);
  e->SetMatrix(e->GetParameterByName(nullptr, "WorldViewProj"), &m);
  e->SetTexture(e->GetParameterByName(nullptr, "DiffuseMap"), tex.get());
  device_->BeginScene();
  // With edges at -0.5 and 3.5, pixel k samples at (k + 0.5) / 4, the centre of texel k, where
  // linear filtering gives the neighbours no weight.
  DrawQuad(e.get(), -0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFFu);
  device_->EndScene();
  const auto px = ReadBackBuffer(*device_);
  // Exact up to the 1/128-pixel bias of the fill rule; half a pixel off would mix neighbours.
  for (int i = 0; i < 16; ++i)
    for (int shift : {0, 8, 16, 24})
      EXPECT_NEAR(int((px[i] >> shift) & 0xFF), int((texels[i] >> shift) & 0xFF), 1) << "pixel " << i;
}

// OpenGL puts the origin of a framebuffer at the bottom left, Direct3D at the top left. The test
// draws two differently coloured halves into a texture, reads them back, then samples the texture
// into the back buffer, so a vertical flip at either stage swaps red and green.
TEST_F(RenderTest, RenderToTextureKeepsRowZeroAtTheTop) {
  const char* fx = R"(
float4x4 WorldViewProj;
texture Map;
sampler2D S = sampler_state { Texture = <Map>; };
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; float2 UV : TEXCOORD0; };
VSOut VS(float3 p : POSITION, float4 c : COLOR0, float2 uv : TEXCOORD0) {
  VSOut o; o.Pos = mul(float4(p, 1), WorldViewProj); o.Color = c; o.UV = uv; return o;
}
float4 Flat(float4 c : COLOR0) : COLOR0 { return c; }
float4 Textured(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(S, uv); }
technique Fill { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 Flat(); CullMode = None; ZEnable = false; } }
technique Copy { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 Textured(); CullMode = None; ZEnable = false; } }
)";
  Ref<Effect> e = MakeEffect(device_.get(), fx);
  ASSERT_TRUE(e);
  const D3DXMATRIX m = PixelToClip(4, 4);
  e->SetMatrix(e->GetParameterByName(nullptr, "WorldViewProj"), &m);
  Ref<Texture> target;
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, target.put()), D3D_OK);
  Ref<Surface> level0, backBuffer;
  // The surface is a view of the texture's own top level: what is drawn through level0 is what the
  // Copy technique later samples through target.
  ASSERT_EQ(target->GetSurfaceLevel(0, level0.put()), D3D_OK);
  ASSERT_EQ(device_->GetBackBuffer(backBuffer.put()), D3D_OK);

  device_->BeginScene();
  ASSERT_EQ(device_->SetRenderTarget(0, level0.get()), D3D_OK);
  e->SetTechnique(e->GetTechniqueByName("Fill"));
  DrawQuad(e.get(), -0.5f, -0.5f, 3.5f, 1.5f, 0xFFFF0000u);  // top half red
  DrawQuad(e.get(), -0.5f, 1.5f, 3.5f, 3.5f, 0xFF00FF00u);   // bottom half green
  // Read back before the copy, so that a flip while rendering to the texture can be told from a
  // flip while sampling it.
  const auto rtPixels = ReadTarget(*device_, level0.get());
  EXPECT_EQ(rtPixels[0], 0xFFFF0000u);
  EXPECT_EQ(rtPixels[15], 0xFF00FF00u);

  // The back buffer must replace the texture as target before the texture is sampled; Direct3D 9
  // does not define reading a texture that is also being rendered to.
  ASSERT_EQ(device_->SetRenderTarget(0, backBuffer.get()), D3D_OK);
  e->SetTechnique(e->GetTechniqueByName("Copy"));
  e->SetTexture(e->GetParameterByName(nullptr, "Map"), target.get());
  DrawQuad(e.get(), -0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFFu);
  device_->EndScene();
  const auto px = ReadBackBuffer(*device_);
  EXPECT_EQ(px[0], 0xFFFF0000u);
  // The last pixel of row 1 and the first of row 2 lie on either side of the colour change, so an
  // image shifted by one row fails as well.
  EXPECT_EQ(px[4 + 3], 0xFFFF0000u);
  EXPECT_EQ(px[8], 0xFF00FF00u);
  EXPECT_EQ(px[15], 0xFF00FF00u);
}

TEST_F(RenderTest, MultipleRenderTargetsReceiveTheirOwnColours) {
  const char* fx = R"(
struct PSOut { float4 A : COLOR0; float4 B : COLOR1; };
float4 VS(float3 p : POSITION) : POSITION { return float4(p, 1); }
PSOut PS() { PSOut o; o.A = float4(1, 0, 0, 1); o.B = float4(0, 0, 1, 0.5); return o; }
technique T { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";
  Ref<Effect> e = MakeEffect(device_.get(), fx);
  ASSERT_TRUE(e);
  Ref<Surface> rt0, rt1;
  ASSERT_EQ(device_->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, rt0.put()), D3D_OK);
  ASSERT_EQ(device_->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, rt1.put()), D3D_OK);
  device_->SetRenderTarget(0, rt0.get());
  device_->SetRenderTarget(1, rt1.get());
  // The technique leaves the depth states at their defaults, so depth is cleared to 1 to let the
  // quad at z 0.5 pass the test.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.f, 0);
  device_->BeginScene();
  // This vertex shader passes positions straight through, so y0 is 1 and y1 is -1: clip space
  // points up, and this order keeps the strip clockwise for the default cull mode, which removes
  // counter-clockwise faces.
  DrawQuad(e.get(), -1, 1, 1, -1, 0);  // clip-space quad: the whole target
  device_->EndScene();
  EXPECT_EQ(ReadTarget(*device_, rt0.get())[5], 0xFFFF0000u);
  // The shader writes alpha 0.5, and 127.5 is rounded up to 0x80 on its way into the target.
  // ColorFromFloats truncates the same value to 0x7F, so the two must not be mixed when working
  // out expected colours.
  EXPECT_EQ(ReadTarget(*device_, rt1.get())[5], 0x800000FFu);
}

// A pixel shader that writes only COLOR0 leaves the other bound targets as they were: a
// one-colour effect drawn while G-buffer targets are bound must not scribble over them.
TEST_F(RenderTest, TargetsThePixelShaderDoesNotWriteKeepTheirContents) {
  const char* fx = R"(
float4 VS(float3 p : POSITION) : POSITION { return float4(p, 1); }
float4 PS() : COLOR0 { return float4(1, 0, 0, 1); }
technique T { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";
  Ref<Effect> e = MakeEffect(device_.get(), fx);
  ASSERT_TRUE(e);
  Ref<Surface> rt0, rt1, rt2;
  ASSERT_EQ(device_->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, rt0.put()), D3D_OK);
  ASSERT_EQ(device_->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, rt1.put()), D3D_OK);
  ASSERT_EQ(device_->CreateRenderTarget(4, 4, D3DFMT_A32B32G32R32F, rt2.put()), D3D_OK);
  device_->SetRenderTarget(0, rt0.get());
  device_->SetRenderTarget(1, rt1.get());
  device_->SetRenderTarget(2, rt2.get());
  // One clear fills all three targets, in both formats. The alpha byte 0x40 becomes 64 / 255,
  // about 0.251, in the float target, a value the shader's alpha of 1 cannot be confused with.
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x40112233, 1.f, 0);
  device_->BeginScene();
  DrawQuad(e.get(), -1, 1, 1, -1, 0);
  device_->EndScene();
  EXPECT_EQ(ReadTarget(*device_, rt0.get())[5], 0xFFFF0000u);
  const auto second = ReadTarget(*device_, rt1.get());
  for (size_t i = 0; i < second.size(); ++i) EXPECT_EQ(second[i], 0x40112233u) << "texel " << i;
  // The float target keeps its cleared alpha, which the compose step reads as "no surface".
  Ref<Surface> copy;
  // GetRenderTargetData copies into a system memory surface of the same size and format, which can
  // then be locked and read by the CPU.
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_A32B32G32R32F, D3DPOOL_SYSTEMMEM, copy.put()), D3D_OK);
  ASSERT_EQ(device_->GetRenderTargetData(rt2.get(), copy.get()), D3D_OK);
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  for (int y = 0; y < 4; ++y) {
    // A texel is four floats, so alpha sits at x * 4 + 3. Rows are found through the pitch in
    // bytes before the cast to float.
    const float* row = reinterpret_cast<const float*>(static_cast<const uint8_t*>(lr.pBits) + y * lr.Pitch);
    for (int x = 0; x < 4; ++x) EXPECT_FLOAT_EQ(row[x * 4 + 3], float(0x40) / 255.f) << x << "," << y;
  }
  copy->UnlockRect();
  // Both targets written again once a shader writes both.
  const char* both = R"(
struct PSOut { float4 A : COLOR0; float4 B : COLOR1; };
float4 VS(float3 p : POSITION) : POSITION { return float4(p, 1); }
PSOut PS() { PSOut o; o.A = float4(0, 1, 0, 1); o.B = float4(0, 0, 1, 1); return o; }
technique T { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";
  Ref<Effect> e2 = MakeEffect(device_.get(), both);
  ASSERT_TRUE(e2);
  device_->BeginScene();
  // Nothing was cleared since the first quad, so the depth buffer still holds 0.5 here. This quad
  // has the same depth and passes because the Direct3D 9 default comparison is less-or-equal.
  // Finding blue in rt1 shows that the earlier one-colour draw did not leave the second target
  // disabled.
  DrawQuad(e2.get(), -1, 1, 1, -1, 0);
  device_->EndScene();
  EXPECT_EQ(ReadTarget(*device_, rt0.get())[5], 0xFF00FF00u);
  EXPECT_EQ(ReadTarget(*device_, rt1.get())[5], 0xFF0000FFu);
}

TEST_F(RenderTest, DepthTextureWrittenWithMaxZThenSampled) {
  const char* fx = R"(
float4x4 WorldViewProj;
texture DepthMap;
sampler2D DepthSampler = sampler_state { Texture = <DepthMap>; MinFilter = Point; MagFilter = Point; };
struct VSOut { float4 Pos : POSITION; float2 UV : TEXCOORD0; };
VSOut VS(float3 p : POSITION, float2 uv : TEXCOORD0) { VSOut o; o.Pos = mul(float4(p, 1), WorldViewProj); o.UV = uv; return o; }
float4 Black() : COLOR0 { return 0; }
float4 Show(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(DepthSampler, uv).r; }
technique Write { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 Black();
                         ZEnable = true; ZWriteEnable = true; ZFunc = Less; CullMode = None; } }
technique Read { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 Show();
                        ZEnable = false; CullMode = None; } }
)";
  Ref<Effect> e = MakeEffect(device_.get(), fx);
  ASSERT_TRUE(e);
  const D3DXMATRIX m = PixelToClip(4, 4);
  e->SetMatrix(e->GetParameterByName(nullptr, "WorldViewProj"), &m);
  Ref<Texture> depthTex;
  // A depth format with depth-stencil usage makes a texture that is first bound as the depth
  // buffer through its surface and then sampled like any other texture.
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, D3DPOOL_DEFAULT, depthTex.put()), D3D_OK);
  Ref<Surface> depth, autoDepth, color;
  depthTex->GetSurfaceLevel(0, depth.put());
  device_->GetDepthStencilSurface(autoDepth.put());
  ASSERT_EQ(device_->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, color.put()), D3D_OK);

  device_->BeginScene();
  device_->SetRenderTarget(0, color.get());
  device_->SetDepthStencilSurface(depth.get());
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.f, 0), D3D_OK);
  // The pipeline's viewports end at MaxZ 0.9: a quad on the far plane stores 0.9 and still
  // passes a LESS test against the cleared 1.0.
  D3DVIEWPORT9 vp{0, 0, 4, 4, 0.f, 0.9f};
  // Set after the render target, because in Direct3D 9 setting target 0 resets the viewport to the
  // whole target with a depth range of 0 to 1.
  ASSERT_EQ(device_->SetViewport(&vp), D3D_OK);
  e->SetTechnique(e->GetTechniqueByName("Write"));
  DrawQuad(e.get(), -0.5f, -0.5f, 1.5f, 3.5f, 0, 1.0f);  // left half at z 1
  DrawQuad(e.get(), 1.5f, -0.5f, 3.5f, 3.5f, 0, 0.5f);   // right half at z 0.5 -> 0.45

  device_->SetRenderTarget(0, color.get());
  // Takes the depth texture off the device before it is sampled. The Read technique has depth
  // testing off, so whatever the automatic depth buffer holds does not matter.
  device_->SetDepthStencilSurface(autoDepth.get());
  e->SetTechnique(e->GetTechniqueByName("Read"));
  e->SetTexture(e->GetParameterByName(nullptr, "DepthMap"), depthTex.get());
  DrawQuad(e.get(), -0.5f, -0.5f, 3.5f, 3.5f, 0);
  device_->EndScene();
  const auto px = ReadTarget(*device_, color.get());
  // The shader spreads the sampled depth over all channels, so the low byte is enough. The
  // expected values are 229.5 and 114.75, and the tolerance of 1 absorbs rounding in the 24-bit
  // depth and in the 8-bit colour.
  EXPECT_NEAR(double(px[0] & 0xFF), 0.9 * 255, 1.0);
  EXPECT_NEAR(double(px[3] & 0xFF), 0.45 * 255, 1.0);
}

TEST_F(RenderTest, CullModeFollowsScreenWinding) {
  const char* fx = R"(
float4 VS(float3 p : POSITION) : POSITION { return float4(p, 1); }
float4 PS() : COLOR0 { return float4(1, 1, 1, 1); }
technique T { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); ZEnable = false; } }
)";
  Ref<Effect> e = MakeEffect(device_.get(), fx);
  ASSERT_TRUE(e);
  // Top-left, top-right, bottom-left: clockwise on the screen.
  struct Case { uint32_t cull; bool clockwise; bool drawn; };
  // The cull mode names the winding that is removed: D3DCULL_CCW keeps clockwise triangles and
  // D3DCULL_CW keeps the others. The last row shows that D3DCULL_NONE draws a triangle that
  // D3DCULL_CCW rejects.
  const Case cases[] = {{D3DCULL_CCW, true, true}, {D3DCULL_CCW, false, false}, {D3DCULL_CW, true, false},
                        {D3DCULL_CW, false, true}, {D3DCULL_NONE, false, true}};
  for (const Case& c : cases) {
    // Cleared for each case, otherwise a white triangle from an earlier case would count as drawn.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.f, 0);
    Vertex v[3] = {{-1, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {-1, -1, 0, 0, 0, 0}};
    // Swapping the last two corners reverses the winding but covers the same area, so one probe
    // pixel serves both.
    if (!c.clockwise) std::swap(v[1], v[2]);
    device_->BeginScene();
    device_->SetVertexDeclaration(decl_.get());
    e->Begin(nullptr, 0);
    e->BeginPass(0);
    // Set between BeginPass and the draw, so the states that the pass applies on entry cannot
    // overwrite it.
    device_->SetRenderState(D3DRS_CULLMODE, c.cull);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(Vertex));
    e->EndPass();
    e->End();
    device_->EndScene();
    // Pixel (1, 1) lies at clip (-0.5, 0.5), well inside the upper left half that the triangle
    // covers.
    EXPECT_EQ(ReadBackBuffer(*device_)[1 * 4 + 1] == 0xFFFFFFFFu, c.drawn) << "cull " << c.cull << " clockwise " << c.clockwise;
  }
}

TEST_F(RenderTest, PointSpritesCoverTheirSizeWithTopLeftTextureOrigin) {
  // The declaration belongs to the 4x4 device from SetUp, so it is released first and created
  // again on the larger one.
  decl_.reset();
  device_.reset();
  device_ = MakeDevice(8, 8);
  ASSERT_TRUE(device_);
  ASSERT_EQ(device_->CreateVertexDeclaration(kVertexDecl, decl_.put()), D3D_OK);
  // The vertex shader writes no texture coordinate. The pixel shader's uv comes from the point
  // sprite, running from 0 to 1 across the four pixels.
  const char* fx = R"(
float4x4 WorldViewProj;
float4 VS(float3 p : POSITION) : POSITION { return mul(float4(p, 1), WorldViewProj); }
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return float4(uv.x, uv.y, 0, 1); }
technique T { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS();
                     PointSpriteEnable = true; PointSize = 4.0; ZEnable = false; } }
)";
  Ref<Effect> e = MakeEffect(device_.get(), fx);
  ASSERT_TRUE(e);
  const D3DXMATRIX m = PixelToClip(8, 8);
  e->SetMatrix(e->GetParameterByName(nullptr, "WorldViewProj"), &m);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.f, 0);
  // A point centred on the corner shared by pixels 3 and 4 covers pixels 2..5.
  const Vertex v{3.5f, 3.5f, 0.5f, 0, 0, 0};
  device_->BeginScene();
  device_->SetVertexDeclaration(decl_.get());
  e->Begin(nullptr, 0);
  e->BeginPass(0);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &v, sizeof v), D3D_OK);
  e->EndPass();
  e->End();
  device_->EndScene();
  const auto px = ReadBackBuffer(*device_);
  auto red = [&](int x, int y) { return int((px[y * 8 + x] >> 16) & 0xFF); };
  auto green = [&](int x, int y) { return int((px[y * 8 + x] >> 8) & 0xFF); };
  EXPECT_EQ(px[1 * 8 + 1], 0xFF000000u);  // outside the sprite
  EXPECT_EQ(px[6 * 8 + 6], 0xFF000000u);
  EXPECT_NEAR(red(2, 2), 32, 2);  // u, v = 0.125 at the top-left pixel
  EXPECT_NEAR(green(2, 2), 32, 2);
  EXPECT_NEAR(red(5, 5), 223, 2);  // 0.875 at the bottom-right one
  // The top right corner has high red and low green, so u and v are not swapped and v starts at
  // the top; the two diagonal corners alone could not show that.
  EXPECT_NEAR(green(5, 2), 32, 2);
  EXPECT_NEAR(red(5, 2), 223, 2);
}

TEST_F(RenderTest, ShaderWrittenPointSizesStayInsideThePointSizeStates) {
  decl_.reset();
  device_.reset();
  device_ = MakeDevice(16, 16);
  ASSERT_TRUE(device_);
  ASSERT_EQ(device_->CreateVertexDeclaration(kVertexDecl, decl_.put()), D3D_OK);
  const char* fx = R"(
float4x4 WorldViewProj;
float Size;
struct VSOut { float4 Pos : POSITION; float Size : PSIZE; };
VSOut VS(float3 p : POSITION) { VSOut o; o.Pos = mul(float4(p, 1), WorldViewProj); o.Size = Size; return o; }
float4 PS() : COLOR0 { return float4(1, 1, 1, 1); }
technique T { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS();
                     PointSpriteEnable = true; ZEnable = false; } }
)";
  Ref<Effect> e = MakeEffect(device_.get(), fx);
  ASSERT_TRUE(e);
  const D3DXMATRIX m = PixelToClip(16, 16);
  e->SetMatrix(e->GetParameterByName(nullptr, "WorldViewProj"), &m);
  // Float render states travel as 32-bit integers holding the float's bit pattern. memcpy copies
  // those bits, where a plain conversion would turn 64.0f into the integer 64.
  auto bits = [](float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
  };
  // Pixels covered by a point at the centre whose shader writes `size`, with the states' range.
  auto covered = [&](float size, float minimum, float maximum) {
    e->SetFloat(e->GetParameterByName(nullptr, "Size"), size);
    device_->SetRenderState(D3DRS_POINTSIZE_MIN, bits(minimum));
    device_->SetRenderState(D3DRS_POINTSIZE_MAX, bits(maximum));
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.f, 0);
    const Vertex v{8.f, 8.f, 0.5f, 0, 0, 0};
    device_->BeginScene();
    device_->SetVertexDeclaration(decl_.get());
    e->Begin(nullptr, 0);
    e->BeginPass(0);
    device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &v, sizeof v);
    e->EndPass();
    e->End();
    device_->EndScene();
    int lit = 0;
    for (uint32_t p : ReadBackBuffer(*device_)) lit += p == 0xFFFFFFFFu ? 1 : 0;
    return lit;
  };
  struct Case {
    float size, minimum, maximum;
    int pixels;
  };
  // Size 6 within 1..64 lights 6 * 6 = 36 pixels, a maximum of 2 cuts that to 4, and a minimum of
  // 4 raises size 2 to 16. In the last case the minimum exceeds the maximum: 6 is first cut to 2,
  // then raised to 4, so the minimum wins.
  const Case cases[] = {{6.f, 1.f, 64.f, 36}, {6.f, 1.f, 2.f, 4}, {2.f, 4.f, 64.f, 16}, {6.f, 4.f, 2.f, 16}};
  for (const Case& c : cases)
    EXPECT_EQ(covered(c.size, c.minimum, c.maximum), c.pixels) << c.size << " in " << c.minimum << ".." << c.maximum;
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

TEST(TransformedVertexTest, PretransformedVerticesSkipTheVertexShaderAndKeepPixelCentres) {
  auto device = test::MakeDevice(8, 8);
  ASSERT_TRUE(device);
  // Only a pixel shader: the vertices are already in pixels.
  const char* fx = R"(
texture Map;
sampler2D S = sampler_state { Texture = <Map>; MinFilter = Point; MagFilter = Point; };
float4 PS(float4 c : COLOR0, float2 uv : TEXCOORD0) : COLOR0 { return tex2D(S, uv) * c; }
technique T { pass { PixelShader = compile ps_3_0 PS(); CullMode = None; ZEnable = false; } }
)";
  Ref<Effect> e = MakeEffect(device.get(), fx);
  ASSERT_TRUE(e);
  // A pass with no vertex shader has to validate, since transformed vertices do not need one.
  EXPECT_EQ(e->ValidateTechnique(e->GetTechnique(0)), D3D_OK);
  Ref<Texture> tex;
  ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, tex.put()), D3D_OK);
  D3DLOCKED_RECT lr;
  tex->LockRect(0, &lr, nullptr, 0);
  const uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, texels + 2 * y, 8);
  tex->UnlockRect(0);
  e->SetTexture(e->GetParameterByName(nullptr, "Map"), tex.get());
  // D3DDECLUSAGE_POSITIONT marks positions already in pixels, with four floats for x, y, z and
  // rhw. Colour therefore starts at byte 16 and the texture coordinates at 20, matching TV and its
  // 28-byte stride.
  const D3DVERTEXELEMENT9 decl[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                    {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                    {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                    D3DDECL_END()};
  Ref<VertexDeclaration> d;
  ASSERT_EQ(device->CreateVertexDeclaration(decl, d.put()), D3D_OK);
  struct TV { float x, y, z, rhw; D3DCOLOR c; float u, v; };
  // A 4x4 screen quad at pixel (2, 2), compensated by half a pixel as the renderer does.
  const TV quad[4] = {{1.5f, 1.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0}, {5.5f, 1.5f, 0.5f, 1, 0xFFFFFFFFu, 1, 0},
                      {1.5f, 5.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 1}, {5.5f, 5.5f, 0.5f, 1, 0xFFFFFFFFu, 1, 1}};
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.f, 0);
  device->BeginScene();
  device->SetVertexDeclaration(d.get());
  e->Begin(nullptr, 0);
  e->BeginPass(0);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TV)), D3D_OK);
  e->EndPass();
  e->End();
  device->EndScene();
  const auto px = test::ReadBackBuffer(*device);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint32_t want = 0xFF000000u;
      // Each texel covers a 2x2 block starting at pixel (2, 2). Pixel (4, 3) gives row (3 - 2) / 2
      // = 0 and column (4 - 2) / 2 = 1, so texels[1], green. All 64 pixels are compared, so
      // spilling past the quad fails too.
      if (x >= 2 && x < 6 && y >= 2 && y < 6) want = texels[(y - 2) / 2 * 2 + (x - 2) / 2];
      EXPECT_EQ(px[y * 8 + x], want) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

TEST(CubeTextureTest, FacesAndTheirTopRowsMatchDirections) {
  auto device = test::MakeDevice(4, 1);
  ASSERT_TRUE(device);
  // Each pixel column samples one direction, given per vertex of a point list.
  const char* fx = R"(
texture Cube;
samplerCUBE C = sampler_state { Texture = <Cube>; MinFilter = Point; MagFilter = Point; };
struct VSOut { float4 Pos : POSITION; float3 Dir : TEXCOORD0; };
VSOut VS(float3 p : POSITION, float3 d : NORMAL) { VSOut o; o.Pos = float4(p, 1); o.Dir = d; return o; }
float4 PS(float3 d : TEXCOORD0) : COLOR0 { return texCUBE(C, d); }
technique T { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); ZEnable = false; } }
)";
  Ref<Effect> e = MakeEffect(device.get(), fx);
  ASSERT_TRUE(e);
  Ref<CubeTexture> cube;
  ASSERT_EQ(device->CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cube.put()), D3D_OK);
  // Faces follow the Direct3D order +X, -X, +Y, -Y, +Z, -Z. Face f stores (f + 1) * 0x10, in blue
  // for its top row and in green for its bottom row, so one sample tells both the face and the
  // row. Both texels of a row are equal, so the column chosen does not matter.
  for (uint32_t f = 0; f < 6; ++f) {
    D3DLOCKED_RECT lr;
    cube->LockRect(f, 0, &lr, nullptr, 0);
    auto* row0 = static_cast<uint32_t*>(lr.pBits);
    auto* row1 = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + lr.Pitch);
    row0[0] = row0[1] = 0xFF000000u | (f + 1) * 0x10;  // top row: face number in blue
    row1[0] = row1[1] = 0xFF000000u | ((f + 1) * 0x10) << 8;  // bottom row: in green
    cube->UnlockRect(f, 0);
  }
  e->SetTexture(e->GetParameterByName(nullptr, "Cube"), cube.get());
  const D3DVERTEXELEMENT9 decl[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                    {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0}, D3DDECL_END()};
  Ref<VertexDeclaration> d;
  device->CreateVertexDeclaration(decl, d.put());
  // Pixel x centres at clip -0.75 + 0.5 x (pixel centres on integers after the half-pixel rule).
  struct P { float x, y, z, dx, dy, dz; };
  // On the +X face the vertical coordinate is (1 - y / x) / 2. Direction (1, 0.5, 0) gives 0.25,
  // in the top row, and (1, -0.5, 0) gives 0.75, in the bottom one. A face stored upside down
  // would swap the first two pixels.
  const P points[4] = {{-1.f, 1.f, 0.5f, 1, 0.5f, 0},    // +X, looking up: top row
                       {-0.5f, 1.f, 0.5f, 1, -0.5f, 0},  // +X, looking down: bottom row
                       {0.f, 1.f, 0.5f, 0, 0, -1},       // -Z
                       {0.5f, 1.f, 0.5f, 0, 1, 0.5f}};   // +Y
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.f, 0);
  device->BeginScene();
  device->SetVertexDeclaration(d.get());
  e->Begin(nullptr, 0);
  e->BeginPass(0);
  // Four points with one direction each; the default point size of 1 makes each fill a single
  // pixel.
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 4, points, sizeof(P)), D3D_OK);
  e->EndPass();
  e->End();
  device->EndScene();
  const auto px = test::ReadBackBuffer(*device);
  EXPECT_EQ(px[0], 0xFF000010u);  // +X top
  EXPECT_EQ(px[1], 0xFF001000u);  // +X bottom
  // -Z (face 5) and +Y (face 2) at their centres: either row, the face is what counts.
  EXPECT_TRUE((px[2] & 0xFFFF) == 0x60u || (px[2] & 0xFFFF) == 0x6000u) << std::hex << px[2];
  // The mask keeps green and blue, where the face number is stored: 0x30 is (2 + 1) * 0x10 for
  // face 2. The background was cleared to 0, so a pixel that was never drawn fails both
  // comparisons.
  EXPECT_TRUE((px[3] & 0xFFFF) == 0x30u || (px[3] & 0xFFFF) == 0x3000u) << std::hex << px[3];
}

}  // namespace
}  // namespace gfx
