// Effect framework parser on arbitrary text (the shader compiler is not involved).
#include <cstddef>
#include <cstdint>
#include <string>

#include "EffectParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gfx::FxEffectSource fx;
  std::string error;
  gfx::ParseEffectSource(std::string(reinterpret_cast<const char*>(data), size), &fx, &error);
  return 0;
}
