#pragma once
// Turns parsed effect source into translated shaders: one entry wrapper per compile statement
// that binds the HLSL function's signature to the locations of Semantics.h, keeps Direct3D's
// pixel-centre convention, alpha test and point sprites, then the translator does the rest. Also
// reads and writes the compiled form.
#include <cstdint>
#include <string>
#include <vector>

#include "EffectParser.h"
#include "ShaderTranslator.h"

namespace gfx {

struct CompiledShader {
  std::string key;  // stage, function and arguments
  TranslatedShader shader;
};

struct CompiledEffect {
  std::string source;  // preprocessed effect source
  FxEffectSource fx;
  std::vector<CompiledShader> shaders;
  // Index into shaders of each pass's vertex and pixel shader (-1: none), technique by technique.
  std::vector<std::vector<std::pair<int, int>>> passShaders;
};

// Preprocesses (with the definitions in `preamble`), parses and compiles every shader the
// techniques name. False with messages.
bool CompileEffect(const std::string& source, const std::string& preamble, CompiledEffect* out, std::string* errors);

constexpr uint32_t kCompiledEffectVersion = 1;
// The largest uniform block a compiled shader may declare (the common device limit).
constexpr uint32_t kMaxUniformBlockBytes = 65536;
bool IsCompiledEffect(const void* data, size_t size);
std::vector<uint8_t> SerializeCompiledEffect(const CompiledEffect& effect);
// False when the bytes are damaged or of another version.
bool DeserializeCompiledEffect(const void* data, size_t size, CompiledEffect* out, std::string* error);

}  // namespace gfx
