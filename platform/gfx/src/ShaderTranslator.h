#pragma once
// Compiles one HLSL entry point (DX9-style source) to SPIR-V with glslang and turns it into
// GLSL 4.50 for a separable program: stage inputs and outputs at the locations of Semantics.h,
// globals in one std140 block per stage at binding 0 (vertex) or 1 (pixel), the fixup block at
// binding 2, samplers at the units the caller picks.
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

// Where one global lands in the stage's uniform block.
struct UniformSlot {
  std::string name;
  uint32_t offset = 0;
  uint32_t baseType = 0;      // 0 float, 1 int, 2 uint, 3 bool (stored as uint)
  uint32_t vecSize = 1;       // components of a vector, or of one matrix column in SPIR-V terms
  uint32_t columns = 1;       // SPIR-V matrix columns (1 for scalars and vectors)
  bool rowMajor = false;      // SPIR-V RowMajor decoration
  uint32_t matrixStride = 0;
  uint32_t arraySize = 0;     // 0: not an array
  uint32_t arrayStride = 0;
};

struct SamplerSlot {
  std::string name;
  uint32_t unit = 0;
};

struct TranslatedShader {
  bool vertex = true;
  std::string glsl;
  uint32_t blockBytes = 0;
  std::vector<UniformSlot> uniforms;
  std::vector<SamplerSlot> samplers;
};

class ShaderTranslator {
 public:
  // Preprocesses effect source with the HLSL preprocessor; `preamble` (definitions) comes first
  // without moving the source's line numbers. False with the messages in *log.
  static bool Preprocess(const std::string& source, const std::string& preamble, std::string* out, std::string* log);
  // Compiles `entry` of `source` for the vertex or pixel stage. Samplers get units in order of
  // first use starting at firstUnit. False with glslang's or SPIRV-Cross's messages in *log.
  static bool Translate(const std::string& source, const std::string& entry, bool vertex, uint32_t firstUnit,
                        TranslatedShader* out, std::string* log);
};

}  // namespace gfx
