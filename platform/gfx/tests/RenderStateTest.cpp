// Render states and primitive types, checked on the pixels they produce.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>

#include "GfxTestUtil.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/RecordingDevice.h"

namespace gfx {
namespace {

// The pass sets no render states, so the result depends on what the device holds and on what the
// test sets. Depth goes straight into z with w = 1 and is therefore the value the depth test
// compares.
const char* kRenderStateFx = R"(
float4 Color;
float Depth;
float4 VS(float2 p : POSITION) : POSITION { return float4(p, Depth, 1); }
float4 PS() : COLOR0 { return Color; }
technique T { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

// Draws in clip space on a 4x4 device with its default depth-stencil buffer. Draw runs a callback
// inside the pass, and the tests judge the states it sets by reading pixels back.
class RenderStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = test::MakeDevice(4, 4);
    ASSERT_TRUE(device_);
    ASSERT_EQ(D3DXCreateEffect(device_.get(), kRenderStateFx, uint32_t(std::strlen(kRenderStateFx)), effect_.put(), nullptr), D3D_OK);
    const D3DVERTEXELEMENT9 decl[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    ASSERT_EQ(device_->CreateVertexDeclaration(decl, decl_.put()), D3D_OK);
  }

  // Draws with the given colour and depth after `states` ran inside the pass.
  void Draw(D3DPRIMITIVETYPE type, const std::vector<float>& xy, uint32_t primitives, D3DXVECTOR4 color, float depth,
            const std::function<void()>& states) {
    // Set before BeginPass, which uploads the constants; a later change would need CommitChanges.
    effect_->SetVector(effect_->GetParameterByName(nullptr, "Color"), &color);
    effect_->SetFloat(effect_->GetParameterByName(nullptr, "Depth"), depth);
    device_->BeginScene();
    device_->SetVertexDeclaration(decl_.get());
    // Without saving, the states set by the callback stay on the device after End, so a later draw
    // starts from them unless it sets its own.
    effect_->Begin(nullptr, D3DXFX_DONOTSAVESTATE);
    effect_->BeginPass(0);
    states();
    // Eight bytes per vertex, so xy holds two floats for each vertex the primitive type needs: a
    // strip of 2 triangles takes 4 vertices, 8 floats.
    ASSERT_EQ(device_->DrawPrimitiveUP(type, primitives, xy.data(), 8), D3D_OK);
    effect_->EndPass();
    effect_->End();
    device_->EndScene();
  }
  void FullQuad(D3DXVECTOR4 color, float depth, const std::function<void()>& states) {
    Draw(D3DPT_TRIANGLESTRIP, {-1, 1, 1, 1, -1, -1, 1, -1}, 2, color, depth, states);
  }

  // As the first member it outlives the effect and the declaration when the fixture is destroyed.
  std::unique_ptr<GlDevice> device_;
  Ref<Effect> effect_;
  Ref<VertexDeclaration> decl_;
};

TEST_F(RenderStateTest, StatesChangeWhatReachesTheTarget) {
  struct Case {
    const char* name;
    std::function<void(Device&)> states;
    D3DXVECTOR4 color;
    float depth;
    uint32_t pixel;  // expected at (1, 1) after a grey clear (0xFF808080, depth 0.5, stencil 1)
  };
  // Copies the list into a vector that the returned function owns, because the array behind an
  // initializer_list is gone once the full expression ends.
  auto rs = [](std::initializer_list<std::pair<D3DRENDERSTATETYPE, uint32_t>> init) {
    std::vector<std::pair<D3DRENDERSTATETYPE, uint32_t>> list(init);
    return [list](Device& d) { for (auto [s, v] : list) d.SetRenderState(s, v); };
  };
  // The grey 0x80 is 128. Alpha blend: 255 * 0.25 + 128 * 0.75 = 159.75, or 0xA0, with alpha 0.25
  // * 0.25 + 0.75 = 0.8125, or 0xCF. Both-source-alpha keeps half of the grey, 0x40, without a
  // destination factor being given. Reverse subtract takes the source from the target: red 128 -
  // 63.75 gives 0x40. The mask 1 | 4 writes red and blue and leaves green at 0x80. The scissor
  // starts at x = 2, so the checked pixel stays grey.
  const Case cases[] = {
      {"plain", rs({}), {1, 0, 0, 1}, 0.2f, 0xFFFF0000u},
      {"depth test fails", rs({{D3DRS_ZFUNC, D3DCMP_LESS}}), {1, 0, 0, 1}, 0.7f, 0xFF808080u},
      {"depth test off", rs({{D3DRS_ZENABLE, 0}}), {1, 0, 0, 1}, 0.7f, 0xFFFF0000u},
      {"alpha blend", rs({{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}}),
       {1, 1, 1, 0.25f}, 0.2f, 0xCFA0A0A0u},
      {"both src alpha", rs({{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, D3DBLEND_BOTHSRCALPHA}}), {0, 0, 0, 0.5f}, 0.2f,
       0xBF404040u},
      {"reverse subtract", rs({{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ONE},
                               {D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT}}),
       {0.25f, 0, 0.5f, 0}, 0.2f, 0xFF408000u},
      {"alpha test rejects", rs({{D3DRS_ALPHATESTENABLE, 1}, {D3DRS_ALPHAREF, 0x80}, {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL}}),
       {1, 0, 0, 0.25f}, 0.2f, 0xFF808080u},
      {"alpha test passes", rs({{D3DRS_ALPHATESTENABLE, 1}, {D3DRS_ALPHAREF, 0x40}, {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL}}),
       {1, 0, 0, 0.5f}, 0.2f, 0x80FF0000u},
      {"colour mask", rs({{D3DRS_COLORWRITEENABLE, 1 | 4}}), {1, 0, 0, 1}, 0.2f, 0xFFFF8000u},
      {"stencil equal passes", rs({{D3DRS_STENCILENABLE, 1}, {D3DRS_STENCILFUNC, D3DCMP_EQUAL}, {D3DRS_STENCILREF, 1}}),
       {1, 0, 0, 1}, 0.2f, 0xFFFF0000u},
      {"stencil equal fails", rs({{D3DRS_STENCILENABLE, 1}, {D3DRS_STENCILFUNC, D3DCMP_EQUAL}, {D3DRS_STENCILREF, 2}}),
       {1, 0, 0, 1}, 0.2f, 0xFF808080u},
      {"scissor", [](Device& d) { RECT r{2, 0, 4, 4}; d.SetScissorRect(&r); d.SetRenderState(D3DRS_SCISSORTESTENABLE, 1); },
       {1, 0, 0, 1}, 0.2f, 0xFF808080u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Scissor and stencil tests left on by an earlier case are switched off before the clear, so
    // that it covers the full target.
    device_->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
    device_->SetRenderState(D3DRS_STENCILENABLE, 0);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF808080u, 0.5f, 1), D3D_OK);
    FullQuad(c.color, c.depth, [&] {
      // Back to the defaults the cases start from.
      for (uint32_t s : {D3DRS_ZENABLE, D3DRS_ZFUNC, D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_BLENDOP,
                         D3DRS_ALPHATESTENABLE, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC, D3DRS_COLORWRITEENABLE, D3DRS_STENCILENABLE,
                         D3DRS_STENCILFUNC, D3DRS_STENCILREF, D3DRS_SCISSORTESTENABLE})
        device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s), Device::DefaultRenderState(s, true));
      // Not among the states reset above, so it is set outright and the quad's winding can't
      // affect the result.
      device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      // Runs last, so the case's own states win over the defaults.
      c.states(*device_);
    });
    EXPECT_EQ(test::ReadBackBuffer(*device_)[1 * 4 + 1], c.pixel) << std::hex << test::ReadBackBuffer(*device_)[1 * 4 + 1] << " " << c.name;
  }
}

TEST_F(RenderStateTest, FreshDevicesReportThePointStateDefaults) {
  struct Case {
    D3DRENDERSTATETYPE state;
    float value;
  };
  // These states hold floats in a 32-bit integer, so the test compares bit patterns: 1.f reads as
  // 0x3F800000, not as 1.
  const Case cases[] = {
      {D3DRS_POINTSIZE, 1.f},    {D3DRS_POINTSIZE_MIN, 1.f}, {D3DRS_POINTSIZE_MAX, 64.f},
      {D3DRS_POINTSCALE_A, 1.f}, {D3DRS_POINTSCALE_B, 0.f},  {D3DRS_POINTSCALE_C, 0.f},
  };
  // Both implementations must report the same defaults, as code tested on the recording device may
  // read them as well.
  RecordingDevice recording;
  for (Device* device : {static_cast<Device*>(device_.get()), static_cast<Device*>(&recording)}) {
    for (const Case& c : cases) {
      // A filler that matches none of the expected values, so a call that succeeds without writing
      // the result is noticed.
      uint32_t v = 0xDEADBEEFu;
      ASSERT_EQ(device->GetRenderState(c.state, &v), D3D_OK);
      EXPECT_EQ(v, std::bit_cast<uint32_t>(c.value))
          << "state " << c.state << " reads " << std::bit_cast<float>(v) << (device == &recording ? " (recording)" : "");
    }
  }
}

TEST_F(RenderStateTest, APointDrawnWithTheDefaultsCoversOnePixel) {
  // A far depth of 1 lets the point at 0.5 pass the depth test.
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.f, 0), D3D_OK);
  // The centre of pixel (1, 1) of the 4x4 target.
  Draw(D3DPT_POINTLIST, {-0.25f, 0.25f}, 1, {1, 1, 1, 1}, 0.5f, [] {});
  const auto px = test::ReadBackBuffer(*device_);
  EXPECT_EQ(px[1 * 4 + 1], 0xFFFFFFFFu);
  int lit = 0;
  // Counts whatever differs from the background, so a point larger than one pixel or in the wrong
  // place fails.
  for (uint32_t p : px) lit += p != 0xFF000000u ? 1 : 0;
  EXPECT_EQ(lit, 1);
}

TEST_F(RenderStateTest, LinesAndFans) {
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.f, 0);
  // Culling is off, so the winding of the fan does not decide whether it appears.
  auto none = [&] { device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE); };
  // A fan over the left half, a line list along row 3 (y between its pixel centres' edges).
  Draw(D3DPT_TRIANGLEFAN, {-1, 1, 0, 1, 0, -1, -1, -1}, 2, {0, 1, 0, 1}, 0.5f, none);
  // y = -0.75 lies (1 + 0.75) / 2 * 4 = 3.5 rows down, inside row 3. Depth 0.2 puts the line in
  // front of the fan at 0.5.
  Draw(D3DPT_LINELIST, {-1, -0.75f, 1, -0.75f}, 1, {0, 0, 1, 1}, 0.2f, none);
  const auto px = test::ReadBackBuffer(*device_);
  // Row 0 is green up to the fan's edge after column 1. Column 3 lies outside the fan, so blue in
  // row 3 and black in row 2 show the line staying in its own row.
  EXPECT_EQ(px[0 * 4 + 1], 0xFF00FF00u);
  EXPECT_EQ(px[0 * 4 + 2], 0xFF000000u);
  EXPECT_EQ(px[3 * 4 + 3], 0xFF0000FFu);
  EXPECT_EQ(px[2 * 4 + 3], 0xFF000000u);
}

}  // namespace
}  // namespace gfx
