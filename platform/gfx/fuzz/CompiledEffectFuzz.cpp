// Compiled effect files (".fxo", and source as the same entry point takes both) loaded into a
// device without a GPU; a loaded effect is walked: every parameter, then every pass of every
// technique begun and ended.
#include <cstddef>
#include <cstdint>

#include "platform/gfx/Effect.h"
#include "platform/gfx/RecordingDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static gfx::RecordingDevice device;
  gfx::Effect* effect = nullptr;
  gfx::D3DXBuffer* errors = nullptr;
  if (gfx::Succeeded(gfx::D3DXCreateEffect(&device, data, uint32_t(size), &effect, &errors)) && effect != nullptr) {
    gfx::D3DXEFFECT_DESC desc{};
    effect->GetDesc(&desc);
    for (uint32_t i = 0; i < desc.Parameters; ++i) {
      gfx::D3DXPARAMETER_DESC parameter{};
      effect->GetParameterDesc(effect->GetParameter(nullptr, i), &parameter);
    }
    for (uint32_t t = 0; t < desc.Techniques; ++t) {
      if (gfx::Failed(effect->SetTechnique(effect->GetTechnique(t)))) continue;
      uint32_t passes = 0;
      if (gfx::Failed(effect->Begin(&passes, 0))) continue;
      for (uint32_t p = 0; p < passes && p < 16; ++p) {
        if (gfx::Succeeded(effect->BeginPass(p))) effect->EndPass();
      }
      effect->End();
    }
    effect->Release();
  }
  if (errors != nullptr) errors->Release();
  device.ClearCalls();
  return 0;
}
