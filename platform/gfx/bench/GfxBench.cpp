// Draw throughput on the OpenGL device, how many device calls an effect pass costs with and
// without changed parameters, and texture loading from an image file.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "platform/gfx/Effect.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/TextureFile.h"

namespace gfx {
namespace {

// World reaches the vertex shader and the sum of P0 to P7 the pixel shader, so each parameter has
// an effect on the output and both stages have constants to upload.
const char* kFx = R"(
float4x4 World;
float P0, P1, P2, P3, P4, P5, P6, P7;
float4 VS(float3 p : POSITION) : POSITION { return mul(float4(p, 1), World); }
float4 PS() : COLOR0 { return float4(P0 + P1 + P2 + P3, P4 + P5, P6 + P7, 1); }
technique T { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); CullMode = None; ZEnable = false; } }
)";

// Returns an empty reference when the effect does not compile. The error text is not asked for, so
// callers check the result and report a text of their own.
Ref<Effect> MakeEffect(Device* device) {
  Ref<Effect> e;
  D3DXCreateEffect(device, kFx, uint32_t(std::strlen(kFx)), e.put(), nullptr);
  return e;
}

void BM_DrawsPerSecond(benchmark::State& state) {
  std::string error;
  D3DPRESENT_PARAMETERS pp;
  pp.BackBufferWidth = pp.BackBufferHeight = 64;
  auto device = GlDevice::Create(CreateHeadlessContext(&error), pp, &error);
  if (!device) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Declared after the device, so the effect is released while the device still exists.
  Ref<Effect> e = MakeEffect(device.get());
  if (!e) {
    state.SkipWithError("effect did not compile");
    return;
  }
  const D3DVERTEXELEMENT9 decl[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
  Ref<VertexDeclaration> d;
  device->CreateVertexDeclaration(decl, d.put());
  // Three corners of three floats each, which makes the stride of 12 bytes passed to the draw
  // below.
  const float tri[9] = {-0.1f, 0.1f, 0.5f, 0.1f, 0.1f, 0.5f, -0.1f, -0.1f, 0.5f};
  D3DXMATRIX m{};
  // Starts as the identity; the loop changes only the x translation in m[3][0].
  for (int k = 0; k < 4; ++k) m.m[k][k] = 1.f;
  D3DXHANDLE world = e->GetParameterByName(nullptr, "World");
  device->BeginScene();
  device->SetVertexDeclaration(d.get());
  // The flag leaves out saving and restoring the device state around the effect.
  e->Begin(nullptr, D3DXFX_DONOTSAVESTATE);
  // The pass stays open for the whole loop. A parameter set inside an open pass reaches the device
  // only through CommitChanges, hence that call before each draw.
  e->BeginPass(0);
  int64_t draws = 0;
  for (auto _ : state) {
    // One moved object per draw: a matrix change, a commit and the draw itself.
    m.m[3][0] = float(draws % 16) * 0.05f - 0.4f;
    // The offset runs through 16 places: draw 0 is at -0.4, draw 15 at 0.35, and draw 16 is back
    // at -0.4.
    e->SetMatrix(world, &m);
    e->CommitChanges();
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, 12);
    if (++draws % 256 == 0) device->Present();  // keeps the driver's queue short
  }
  e->EndPass();
  e->End();
  device->EndScene();
  device->Present();
  state.SetItemsProcessed(draws);
}
BENCHMARK(BM_DrawsPerSecond)->Unit(benchmark::kMicrosecond);

void BM_DeviceCallsPerBegin(benchmark::State& state) {
  RecordingDevice device;
  Ref<Effect> e = MakeEffect(&device);
  if (!e) {
    state.SkipWithError("effect did not compile");
    return;
  }
  const char* names[] = {"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7"};
  // How many of the eight parameters are set before each pass: 0, 1 or 8.
  const int changed = int(state.range(0));
  float value = 0;
  uint64_t passes = 0, calls = 0;
  for (auto _ : state) {
    for (int i = 0; i < changed; ++i) e->SetFloat(e->GetParameterByName(nullptr, names[i]), value += 1.f);
    // Cleared after the parameters are set, so that only the calls from Begin to End are counted.
    device.ClearCalls();
    e->Begin(nullptr, D3DXFX_DONOTSAVESTATE);
    e->BeginPass(0);
    e->EndPass();
    e->End();
    calls += device.Calls().size();
    ++passes;
  }
  // The result is this average and not the time. The inner check avoids a division by zero if the
  // loop never ran.
  state.counters["device_calls_per_begin"] = double(calls) / double(passes ? passes : 1);
}
BENCHMARK(BM_DeviceCallsPerBegin)->Arg(0)->Arg(1)->Arg(8);

// A 1024 x 1024 picture with alpha, as PNG, loaded into an A8R8G8B8 texture of one level (as
// pictures of the screens are) or of a whole chain of levels.
void BM_TextureFromPng(benchmark::State& state) {
  RecordingDevice device;
  constexpr uint32_t kEdge = 1024;
  Ref<Texture> picture;
  if (Failed(device.CreateTexture(kEdge, kEdge, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, picture.put()))) {
    state.SkipWithError("no texture");
    return;
  }
  D3DLOCKED_RECT lr;
  picture->LockRect(0, &lr, nullptr, 0);
  // Rows are Pitch bytes apart, which may be more than the width times 4. The pattern differs in
  // all four channels: x 3, y 5 gives alpha 6, red 3, green 5, blue 8, or 0x06030508.
  for (uint32_t y = 0; y < kEdge; ++y)
    for (uint32_t x = 0; x < kEdge; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] =
          ((x ^ y) & 0xFF) << 24 | (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + y) & 0xFF);
  picture->UnlockRect(0);
  Ref<D3DXBuffer> png;
  // Encoded once, outside the timed loop, so that only loading is measured.
  if (Failed(D3DXSaveTextureToFileInMemory(png.put(), D3DXIFF_PNG, picture.get(), nullptr))) {
    state.SkipWithError("no PNG");
    return;
  }
  // 1 asks for a single level, 0 for the whole chain.
  const uint32_t levels = uint32_t(state.range(0));
  for (auto _ : state) {
    // Released at the end of each turn, so the time includes freeing the texture.
    Ref<Texture> t;
    if (Failed(D3DXCreateTextureFromFileInMemoryEx(&device, png->GetBufferPointer(), png->GetBufferSize(),
                                                   D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, levels, 0, D3DFMT_A8R8G8B8,
                                                   D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                   t.put()))) {
      state.SkipWithError("the PNG did not load");
      return;
    }
    benchmark::DoNotOptimize(t.get());
  }
  // Counts the decoded pixels of the top level, 1024 * 1024 * 4 = 4194304 bytes a turn, not the
  // size of the PNG. Smaller levels are left out, so both variants are measured against the same
  // amount.
  state.SetBytesProcessed(int64_t(state.iterations()) * kEdge * kEdge * 4);
}
BENCHMARK(BM_TextureFromPng)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gfx

BENCHMARK_MAIN();
