// Call-level tests through the recording device: what an effect asks of the device, and when.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/Effect.h"
#include "platform/gfx/RecordingDevice.h"

namespace gfx {
namespace {

// World takes 64 bytes and Fade 4, which gives the 68-byte constant block the tests expect for
// each stage. Map is never set, so the pass binds a null texture.
const char* kRecordingFx = R"(
float4x4 World;
float Fade = 1;
texture Map;
sampler2D S = sampler_state { Texture = <Map>; MinFilter = Linear; };
float4 VS(float3 p : POSITION) : POSITION { return mul(float4(p, 1), World); }
float4 PS() : COLOR0 { return tex2D(S, float2(0, 0)) * Fade; }
technique T { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); ZWriteEnable = false; } }
)";

// Uses EXPECT because ASSERT can't return from a function with a result. The tests that use the
// result at once check it for null.
Ref<Effect> Create(Device* d) {
  Ref<Effect> e;
  Ref<D3DXBuffer> errors;
  EXPECT_EQ(D3DXCreateEffect(d, kRecordingFx, uint32_t(std::strlen(kRecordingFx)), e.put(), errors.put()), D3D_OK);
  return e;
}

// Draws nothing: BeginPass alone makes the device calls these tests count. With flags 0 the states
// are saved at Begin and restored at End; D3DXFX_DONOTSAVESTATE keeps those calls out of the
// record.
void RunPass(Effect* e, uint32_t flags) {
  e->Begin(nullptr, flags);
  e->BeginPass(0);
  e->EndPass();
  e->End();
}

TEST(RecordingDeviceTest, BeginPassSetsShadersStatesConstantsAndTexturesInOrder) {
  RecordingDevice device;
  Ref<Effect> e = Create(&device);
  ASSERT_TRUE(e);
  // Both shaders are made when the effect is created. Clearing the record after that leaves just
  // the pass's own calls to compare.
  EXPECT_EQ(device.CountOf("CreateShader"), 2u);
  device.ClearCalls();
  RunPass(e.get(), D3DXFX_DONOTSAVESTATE);
  // The sampler call is MinFilter = Linear and the render state call is ZWriteEnable = false, both
  // from the effect text. The comparison is exact, so an extra call or a changed order fails.
  const std::vector<std::string> want = {
      "SetShader(vertex, obj)", "SetShader(pixel, obj)", "SetSamplerState(0, 6, 2)", "SetRenderState(14, 0)",
      "SetShaderConstants(vertex, 68)", "SetShaderConstants(pixel, 68)", "SetTexture(0, null)"};
  EXPECT_EQ(device.Calls(), want);
}

TEST(RecordingDeviceTest, UnchangedParametersAreNotUploadedAgain) {
  RecordingDevice device;
  Ref<Effect> e = Create(&device);
  ASSERT_TRUE(e);
  RunPass(e.get(), D3DXFX_DONOTSAVESTATE);
  device.ClearCalls();
  RunPass(e.get(), D3DXFX_DONOTSAVESTATE);
  // Neither stage is uploaded, because no parameter changed and no other effect ran since the
  // first pass.
  EXPECT_EQ(device.CountOf("SetShaderConstants"), 0u);
  e->SetFloat(e->GetParameterByName(nullptr, "Fade"), 0.5f);
  device.ClearCalls();
  RunPass(e.get(), D3DXFX_DONOTSAVESTATE);
  EXPECT_EQ(device.CountOf("SetShaderConstants"), 2u);  // both stages hold the globals

  // Another effect's upload in between forces ours again.
  Ref<Effect> other = Create(&device);
  // This pass overwrites the constants on the device. The next run of `e` therefore uploads to
  // both stages, although its own parameters are as they were.
  RunPass(other.get(), D3DXFX_DONOTSAVESTATE);
  device.ClearCalls();
  RunPass(e.get(), D3DXFX_DONOTSAVESTATE);
  EXPECT_EQ(device.CountOf("SetShaderConstants"), 2u);

  // An effect released and another made in its place never counts as already uploaded.
  other.reset();
  // The new effect may land at the address of the released one, so an address alone can't tell
  // whose constants the device holds.
  Ref<Effect> replacement = Create(&device);
  device.ClearCalls();
  RunPass(replacement.get(), D3DXFX_DONOTSAVESTATE);
  EXPECT_EQ(device.CountOf("SetShaderConstants"), 2u);
  // Makes the constants of `e` current again; otherwise the first CommitChanges below would have
  // something to upload.
  RunPass(e.get(), D3DXFX_DONOTSAVESTATE);

  // CommitChanges inside a pass uploads only what changed since.
  e->Begin(nullptr, D3DXFX_DONOTSAVESTATE);
  e->BeginPass(0);
  device.ClearCalls();
  e->CommitChanges();
  // With nothing changed since BeginPass, CommitChanges makes no device call at all.
  EXPECT_TRUE(device.Calls().empty());
  e->SetFloat(e->GetParameterByName(nullptr, "Fade"), 0.25f);
  e->CommitChanges();
  EXPECT_EQ(device.CountOf("SetShaderConstants"), 2u);
  // The texture parameter was not touched, so committing the new Fade does not bind it again.
  EXPECT_EQ(device.CountOf("SetTexture"), 0u);
  e->EndPass();
  e->End();
}

TEST(RecordingDeviceTest, MatricesReachTheBlockAsHlslRowsAndSavedStatesComeBack) {
  RecordingDevice device;
  Ref<Effect> e = Create(&device);
  ASSERT_TRUE(e);
  D3DXMATRIX m{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = float(10 * r + c);
  e->SetMatrix(e->GetParameterByName(nullptr, "World"), &m);
  // Differs from the 0 the pass writes, so the final check can tell a restored state from one left
  // behind.
  device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
  device.ClearCalls();
  RunPass(e.get(), 0);
  const auto& block = device.Constants(ShaderStage::Vertex);
  ASSERT_GE(block.size(), 64u);
  // mul(v, World) reads row r of World as the r-th column of the translated matrix: each
  // 16-byte line of the block holds one column of the row-vector matrix.
  float f[16];
  // World is the first global, so its 64 bytes open the block. In the loop below m[2][3] = 23 is
  // expected at f[3 * 4 + 2] = f[14].
  std::memcpy(f, block.data(), 64);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(f[c * 4 + r], m.m[r][c]) << r << "," << c;
  uint32_t z = 0;
  device.GetRenderState(D3DRS_ZWRITEENABLE, &z);
  EXPECT_EQ(z, 1u);  // the pass wrote 0, End restored it
  EXPECT_EQ(device.CountOf("GetRenderState"), 2u);  // saved at Begin (and read back above)
}

TEST(RecordingDeviceTest, FailuresAndLostDevice) {
  RecordingDevice device;
  // Makes the next shader creation fail. The effect turns that into a plain E_FAIL and puts the
  // reason in the error buffer, not in the result code.
  device.FailNext("CreateShader", E_OUTOFMEMORY);
  Ref<Effect> e;
  Ref<D3DXBuffer> errors;
  EXPECT_EQ(D3DXCreateEffect(&device, kRecordingFx, uint32_t(std::strlen(kRecordingFx)), e.put(), errors.put()), E_FAIL);
  ASSERT_TRUE(errors);
  EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("refused"), std::string::npos);

  Ref<VertexBuffer> vb;
  // Held across the loss and the reset, which must still succeed with a resource alive.
  ASSERT_EQ(device.CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, vb.put()), D3D_OK);
  device.SetLost(true);
  EXPECT_EQ(device.TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device.Present(), D3DERR_DEVICELOST);
  D3DPRESENT_PARAMETERS pp = device.PresentParameters();
  EXPECT_EQ(device.Reset(&pp), D3D_OK);
  EXPECT_EQ(device.TestCooperativeLevel(), D3D_OK);
  // The query just above is recorded like any other call and so is the last entry.
  EXPECT_EQ(device.Calls().back(), "TestCooperativeLevel()");
  EXPECT_EQ(device.CountOf("Reset"), 1u);
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

TEST(EffectDeclarationsTest, SeveralDeclaratorsInOneStatement) {
  const char* fx = R"(
float A, B : SEMB = 2, C[3] < string UIName = "c"; > = {1, 2, 3};
static float Hidden = 1, AlsoHidden;
float4 PS() : COLOR0 { return A + B + C[2] + Hidden; }
technique T { pass { PixelShader = compile ps_3_0 PS(); } }
)";
  RecordingDevice device;
  Ref<Effect> e;
  Ref<D3DXBuffer> errors;
  ASSERT_EQ(D3DXCreateEffect(&device, fx, uint32_t(std::strlen(fx)), e.put(), errors.put()), D3D_OK)
      << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
  D3DXEFFECT_DESC d;
  e->GetDesc(&d);
  // A, B and C count as parameters; the two static variables stay inside the shader and can't be
  // found by name.
  EXPECT_EQ(d.Parameters, 3u);
  EXPECT_EQ(e->GetParameterBySemantic(nullptr, "SEMB"), e->GetParameterByName(nullptr, "B"));
  float c[3] = {};
  ASSERT_EQ(e->GetFloatArray(e->GetParameterByName(nullptr, "C"), c, 3), D3D_OK);
  // The initialiser list belongs to C alone, after its annotation, and its third value lands in
  // element 2.
  EXPECT_EQ(c[2], 3.f);
  EXPECT_NE(e->GetAnnotationByName(e->GetParameterByName(nullptr, "C"), "UIName"), nullptr);
  EXPECT_EQ(e->GetParameterByName(nullptr, "Hidden"), nullptr);
}

}  // namespace
}  // namespace gfx

namespace gfx {
namespace {

TEST(EffectDefinesTest, DefinitionsReachTheFrameworkAndErrorLinesStay) {
  const char* fx = "float Values[COUNT];\nfloat4 PS() : COLOR0 { return Values[COUNT - 1]; }\n"
                   "technique T { pass { PixelShader = compile ps_3_0 PS(); } }\n";
  RecordingDevice device;
  // The list ends at the entry with null pointers.
  const D3DXMACRO defines[] = {{"COUNT", "5"}, {nullptr, nullptr}};
  Ref<Effect> e;
  Ref<D3DXBuffer> errors;
  ASSERT_EQ(D3DXCreateEffect(&device, fx, uint32_t(std::strlen(fx)), defines, nullptr, 0, nullptr, e.put(), errors.put()), D3D_OK);
  D3DXPARAMETER_DESC d;
  e->GetParameterDesc(e->GetParameterByName(nullptr, "Values"), &d);
  // COUNT sizes the array in the effect's own parameter table, so the definition must be applied
  // there as well as in the shader compiler.
  EXPECT_EQ(d.Elements, 5u);
  // The unknown state stands on the second line. Passing the definitions too checks that they do
  // not shift the line number in the message.
  const char* bad = "float4 PS() : COLOR0 { return 1; }\ntechnique T { pass { Nonsense = 1; } }\n";
  EXPECT_EQ(D3DXCreateEffect(&device, bad, uint32_t(std::strlen(bad)), defines, nullptr, 0, nullptr, e.put(), errors.put()), E_FAIL);
  ASSERT_TRUE(errors);
  EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("line 2"), std::string::npos)
      << static_cast<const char*>(errors->GetBufferPointer());
}

}  // namespace
}  // namespace gfx
