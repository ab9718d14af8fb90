#pragma once
// Reads the effect framework of ".fx" source: global parameters with semantics, annotations and
// initial values, textures, samplers with their sampler_state blocks, techniques and passes with
// their state assignments and compile statements. What remains is plain HLSL for the shader
// compiler: framework blocks are cut out, samplers lose their state blocks, parameters lose their
// annotations and initial values.
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

enum class FxClass : uint32_t { Scalar = 0, Vector = 1, MatrixRows = 2, MatrixColumns = 3, Object = 4, Struct = 5 };
enum class FxType : uint32_t {
  Void = 0, Bool = 1, Int = 2, Float = 3, String = 4, Texture = 5, Texture1D = 6, Texture2D = 7, Texture3D = 8,
  TextureCube = 9, Sampler = 10, Sampler1D = 11, Sampler2D = 12, Sampler3D = 13, SamplerCube = 14,
  PixelShader = 15, VertexShader = 16,
};

struct FxValue {
  FxType type = FxType::Float;
  std::vector<float> numbers;  // numeric values (bools as 0/1)
  std::string text;            // strings
};

struct FxAnnotation {
  std::string name;
  FxValue value;
};

// A state assignment: a literal or a reference to a parameter, evaluated when the pass is applied.
struct FxState {
  uint32_t id = 0;        // render-state or sampler-state number
  bool sampler = false;   // a sampler state (inside sampler_state)
  uint32_t value = 0;     // literal value (floats as their bits)
  std::string parameter;  // non-empty: value of this parameter
  bool floatValue = false;
};

struct FxParameter {
  std::string name, semantic, typeName;
  FxClass cls = FxClass::Scalar;
  FxType type = FxType::Float;
  uint32_t rows = 1, cols = 1, elements = 0;
  std::vector<FxAnnotation> annotations;
  FxValue initial;
  std::string texture;               // samplers: the texture parameter named in the state block
  std::vector<FxState> samplerStates;
};

struct FxShaderCall {
  std::string profile, function;
  std::vector<std::string> arguments;  // source text of each argument
  bool present = false;
};

struct FxPass {
  std::string name;
  std::vector<FxAnnotation> annotations;
  std::vector<FxState> states;
  FxShaderCall vertexShader, pixelShader;
};

struct FxTechnique {
  std::string name;
  std::vector<FxAnnotation> annotations;
  std::vector<FxPass> passes;
};

struct FxVariable {
  std::string qualifier;  // "in", "out", "inout", "uniform" or empty
  std::string type, name, semantic;
  uint32_t arraySize = 0;
};

struct FxFunction {
  std::string name, returnType, returnSemantic;
  std::vector<FxVariable> params;
};

struct FxStruct {
  std::string name;
  std::vector<FxVariable> members;
};

struct FxEffectSource {
  std::vector<FxParameter> parameters;
  std::vector<FxTechnique> techniques;
  std::vector<FxFunction> functions;
  std::vector<FxStruct> structs;
  std::string hlsl;  // the source for the shader compiler
};

// Parses preprocessed effect source. False with a message ("line N: ...") in *error.
bool ParseEffectSource(const std::string& source, FxEffectSource* out, std::string* error);

// Class, type, rows and columns of an HLSL type name ("float4x3", "bool", "texture", "sampler2D").
bool ClassifyFxType(const std::string& name, FxClass* cls, FxType* type, uint32_t* rows, uint32_t* cols);

}  // namespace gfx
