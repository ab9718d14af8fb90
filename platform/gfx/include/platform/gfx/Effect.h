#pragma once
// Effects read from ".fx" source (or their compiled ".fxo" form): parameters with semantics and
// annotations, techniques and passes that set shaders, render and sampler states on a Device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/D3DX.h"
#include "platform/gfx/Device.h"

namespace gfx {

using D3DXHANDLE = const void*;

enum D3DXPARAMETER_CLASS : uint32_t {
  D3DXPC_SCALAR = 0, D3DXPC_VECTOR = 1, D3DXPC_MATRIX_ROWS = 2, D3DXPC_MATRIX_COLUMNS = 3, D3DXPC_OBJECT = 4,
  D3DXPC_STRUCT = 5,
};
enum D3DXPARAMETER_TYPE : uint32_t {
  D3DXPT_VOID = 0, D3DXPT_BOOL = 1, D3DXPT_INT = 2, D3DXPT_FLOAT = 3, D3DXPT_STRING = 4, D3DXPT_TEXTURE = 5,
  D3DXPT_TEXTURE1D = 6, D3DXPT_TEXTURE2D = 7, D3DXPT_TEXTURE3D = 8, D3DXPT_TEXTURECUBE = 9, D3DXPT_SAMPLER = 10,
  D3DXPT_SAMPLER1D = 11, D3DXPT_SAMPLER2D = 12, D3DXPT_SAMPLER3D = 13, D3DXPT_SAMPLERCUBE = 14,
  D3DXPT_PIXELSHADER = 15, D3DXPT_VERTEXSHADER = 16,
};
constexpr uint32_t D3DXFX_DONOTSAVESTATE = 0x1;
constexpr uint32_t D3DXFX_DONOTSAVESHADERSTATE = 0x2;
constexpr uint32_t D3DXFX_DONOTSAVESAMPLERSTATE = 0x4;

struct D3DXEFFECT_DESC {
  const char* Creator;
  uint32_t Parameters, Techniques, Functions;
};
struct D3DXPARAMETER_DESC {
  const char* Name;
  const char* Semantic;
  D3DXPARAMETER_CLASS Class;
  D3DXPARAMETER_TYPE Type;
  uint32_t Rows, Columns, Elements, Annotations, StructMembers, Flags, Bytes;
};
struct D3DXTECHNIQUE_DESC {
  const char* Name;
  uint32_t Passes, Annotations;
};
struct D3DXPASS_DESC {
  const char* Name;
  uint32_t Annotations;
};

class Effect : public Unknown {
 public:
  virtual HRESULT GetDesc(D3DXEFFECT_DESC* desc) = 0;
  virtual D3DXHANDLE GetParameter(D3DXHANDLE parent, uint32_t index) = 0;
  virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) = 0;
  virtual D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) = 0;
  virtual D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, uint32_t index) = 0;
  virtual HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) = 0;
  // Annotations of a parameter, technique or pass.
  virtual D3DXHANDLE GetAnnotation(D3DXHANDLE object, uint32_t index) = 0;
  virtual D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) = 0;

  virtual D3DXHANDLE GetTechnique(uint32_t index) = 0;
  virtual D3DXHANDLE GetTechniqueByName(const char* name) = 0;
  virtual HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) = 0;
  virtual D3DXHANDLE GetPass(D3DXHANDLE technique, uint32_t index) = 0;
  virtual HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) = 0;
  virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
  virtual D3DXHANDLE GetCurrentTechnique() = 0;
  virtual HRESULT ValidateTechnique(D3DXHANDLE technique) = 0;
  virtual HRESULT FindNextValidTechnique(D3DXHANDLE after, D3DXHANDLE* next) = 0;

  // Values: parameters and annotations alike answer the getters.
  virtual HRESULT SetValue(D3DXHANDLE h, const void* data, uint32_t bytes) = 0;
  virtual HRESULT GetValue(D3DXHANDLE h, void* data, uint32_t bytes) = 0;
  virtual HRESULT SetBool(D3DXHANDLE h, bool v) = 0;
  virtual HRESULT GetBool(D3DXHANDLE h, bool* v) = 0;
  virtual HRESULT SetBoolArray(D3DXHANDLE h, const bool* v, uint32_t count) = 0;
  virtual HRESULT SetInt(D3DXHANDLE h, int32_t v) = 0;
  virtual HRESULT GetInt(D3DXHANDLE h, int32_t* v) = 0;
  virtual HRESULT SetIntArray(D3DXHANDLE h, const int32_t* v, uint32_t count) = 0;
  virtual HRESULT SetFloat(D3DXHANDLE h, float v) = 0;
  virtual HRESULT GetFloat(D3DXHANDLE h, float* v) = 0;
  virtual HRESULT SetFloatArray(D3DXHANDLE h, const float* v, uint32_t count) = 0;
  virtual HRESULT GetFloatArray(D3DXHANDLE h, float* v, uint32_t count) = 0;
  virtual HRESULT SetVector(D3DXHANDLE h, const D3DXVECTOR4* v) = 0;
  virtual HRESULT GetVector(D3DXHANDLE h, D3DXVECTOR4* v) = 0;
  virtual HRESULT SetVectorArray(D3DXHANDLE h, const D3DXVECTOR4* v, uint32_t count) = 0;
  virtual HRESULT SetMatrix(D3DXHANDLE h, const D3DXMATRIX* m) = 0;
  virtual HRESULT GetMatrix(D3DXHANDLE h, D3DXMATRIX* m) = 0;
  virtual HRESULT SetMatrixArray(D3DXHANDLE h, const D3DXMATRIX* m, uint32_t count) = 0;
  virtual HRESULT SetMatrixTranspose(D3DXHANDLE h, const D3DXMATRIX* m) = 0;
  virtual HRESULT SetTexture(D3DXHANDLE h, BaseTexture* texture) = 0;
  virtual HRESULT GetTexture(D3DXHANDLE h, BaseTexture** texture) = 0;
  virtual HRESULT GetString(D3DXHANDLE h, const char** text) = 0;

  // Applying a technique.
  virtual HRESULT Begin(uint32_t* passes, uint32_t flags) = 0;
  virtual HRESULT BeginPass(uint32_t pass) = 0;
  virtual HRESULT CommitChanges() = 0;
  virtual HRESULT EndPass() = 0;
  virtual HRESULT End() = 0;

  // Parameter blocks record Set calls and replay them.
  virtual HRESULT BeginParameterBlock() = 0;
  virtual D3DXHANDLE EndParameterBlock() = 0;
  virtual HRESULT ApplyParameterBlock(D3DXHANDLE block) = 0;
  virtual HRESULT DeleteParameterBlock(D3DXHANDLE block) = 0;

  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
  virtual Device* GetDevice() = 0;
};

// A preprocessor definition handed to the effect compiler; lists end with {nullptr, nullptr}.
struct D3DXMACRO {
  const char* Name;
  const char* Definition;
};

// Creates an effect from ".fx" source or from the compiled form (see D3DXCompileEffect); a
// compiled file of another version is refused with D3DXERR_INVALIDDATA. Messages go to *errors.
HRESULT D3DXCreateEffect(Device* device, const void* data, uint32_t size, Effect** effect, D3DXBuffer** errors);
// The same with definitions. Include handlers and effect pools are not offered: `include` and
// `pool` must be null, `flags` is ignored.
HRESULT D3DXCreateEffect(Device* device, const void* data, uint32_t size, const D3DXMACRO* defines, void* include,
                         uint32_t flags, void* pool, Effect** effect, D3DXBuffer** errors);
// Compiles ".fx" source to the compiled form: the framework and the translated shaders, so that
// loading it needs no shader compiler.
HRESULT D3DXCompileEffect(const void* source, uint32_t size, D3DXBuffer** compiled, D3DXBuffer** errors);

// An effect compiler holding one source file, checked when it is created.
class EffectCompiler : public Unknown {
 public:
  // The compiled form of the source (see D3DXCompileEffect). `flags` is ignored.
  virtual HRESULT CompileEffect(uint32_t flags, D3DXBuffer** compiled, D3DXBuffer** errors) = 0;
};
// Reads and compiles a source file: E_FAIL without messages when the file cannot be read, E_FAIL
// with the compiler's messages when it does not compile. `include` must be null.
HRESULT D3DXCreateEffectCompilerFromFileA(const char* path, const D3DXMACRO* defines, void* include, uint32_t flags,
                                          EffectCompiler** compiler, D3DXBuffer** errors);

}  // namespace gfx
