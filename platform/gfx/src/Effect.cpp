// The effect object: parameter storage, reflection, and applying passes to a device. Constant
// blocks are rebuilt and uploaded only when a parameter they hold changed, or when another
// effect's block was uploaded in between.
#include "platform/gfx/Effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <unordered_map>

#include "EffectCompiler.h"

namespace gfx {
namespace {

// Kept beside each address in handles_, so that a handle can be tested before it is cast to a
// concrete type.
enum class Kind { Parameter, Technique, Pass, Annotation, Block };

struct HandleObject {
  explicit HandleObject(Kind k) : kind(k) {}
  virtual ~HandleObject() = default;
  Kind kind;
};

struct AnnotationObject : HandleObject {
  explicit AnnotationObject(const FxAnnotation* a) : HandleObject(Kind::Annotation), def(a) {}
  const FxAnnotation* def;
};

// A handle to a whole parameter or to one array element. Both are windows on the same storage in
// values_[root]: for a float4 array of 3, the parameter handle has first 0 and 12 components, and
// element 2 has first 8 and 4 components.
struct ParameterObject : HandleObject {
  ParameterObject() : HandleObject(Kind::Parameter) {}
  const FxParameter* def = nullptr;
  uint32_t root = 0;          // index of the top-level parameter holding the storage
  uint32_t first = 0;         // first component in the storage
  uint32_t components = 0;    // components covered by this handle
  // Set on element handles, which report no elements and no annotations of their own.
  bool element = false;
  std::vector<std::unique_ptr<ParameterObject>> elements;
  std::vector<std::unique_ptr<AnnotationObject>> annotations;
};

struct PassObject : HandleObject {
  PassObject() : HandleObject(Kind::Pass) {}
  const FxPass* def = nullptr;
  // Indices into shaders_, with -1 where the pass names no shader for that stage.
  int vs = -1, ps = -1;
  std::vector<std::unique_ptr<AnnotationObject>> annotations;
};

struct TechniqueObject : HandleObject {
  TechniqueObject() : HandleObject(Kind::Technique) {}
  const FxTechnique* def = nullptr;
  std::vector<std::unique_ptr<PassObject>> passes;
  std::vector<std::unique_ptr<AnnotationObject>> annotations;
};

// One recorded assignment. The values are already converted to the parameter's type, and first is
// a position in the root's whole storage, so replaying needs no handle. For a texture, tex holds a
// reference for as long as the block exists.
struct BlockRecord {
  uint32_t root, first;
  std::vector<uint32_t> values;
  bool texture = false;
  Ref<BaseTexture> tex;
};

struct BlockObject : HandleObject {
  BlockObject() : HandleObject(Kind::Block) {}
  std::vector<BlockRecord> records;
};

struct ParameterValue {
  std::vector<uint32_t> values;  // floats as bits, ints, bools as 0/1
  Ref<BaseTexture> texture;
  // The clock value of the last change. It starts at 1, above a fresh shader's builtStamp of 0, so
  // initial values count as a change and reach the first block built.
  uint64_t stamp = 1;
};

// What one compiled shader needs at draw time. The code pointer leads into the effect's own
// CompiledEffect, and slotParameter runs parallel to code->uniforms.
struct ShaderRuntime {
  const TranslatedShader* code = nullptr;
  Ref<Shader> shader;
  std::vector<int> slotParameter;     // per uniform slot: top-level parameter or -1
  std::vector<uint8_t> block;
  // The effect's clock when block was last filled; a parameter with a higher stamp makes the block
  // stale.
  uint64_t builtStamp = 0;
  struct Sampler {
    uint32_t unit;
    int sampler = -1;   // sampler parameter
    int texture = -1;   // texture parameter named in its state block
    // The texture last set on this unit by Commit, kept for comparison alone and not as a
    // reference.
    BaseTexture* bound = nullptr;
  };
  std::vector<Sampler> samplers;
};

// Copies the bits through memcpy, which is defined behaviour where a pointer cast between the
// types is not.
uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
float BitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
// A float as the effect's integers take it: truncated, held at the 32-bit limits, NaN as 0
// (a plain conversion of a value outside the range is undefined).
int32_t SaturatedInt(float f) {
  if (std::isnan(f)) return 0;
  // INT32_MAX has no exact float, so the test uses 2^31, the first value that no longer fits.
  if (f >= 2147483648.f) return INT32_MAX;
  if (f <= -2147483648.f) return INT32_MIN;
  return static_cast<int32_t>(f);
}
// A float as a 32-bit render or sampler state: truncated, negative ones as their two's
// complement (as the parser stores literals), held at the limits, NaN as 0.
uint32_t StateBits(float f) {
  // Written as a negated comparison so that NaN enters this branch too. Further results: 2.9 gives
  // 2, -1 gives 0xFFFFFFFF, 5e9 gives UINT32_MAX, and -3e9 is held at 0x80000000.
  if (!(f < 4294967296.f)) return std::isnan(f) ? 0u : UINT32_MAX;
  return f < 0.f ? static_cast<uint32_t>(SaturatedInt(f)) : static_cast<uint32_t>(f);
}

class EffectImpl final : public Effect {
 public:
  // The device is kept as a plain pointer without taking a reference. It may be null, but
  // otherwise must outlive the effect, because the destructor writes to its constantOwner tags.
  EffectImpl(Device* device, CompiledEffect compiled) : device_(device), c_(std::move(compiled)) {}

  // Builds the handle objects, then the values, then the shaders. The def and code pointers set
  // here lead into c_, so c_ must not change afterwards. Must run once before any other call; on
  // false the effect is only good for releasing.
  bool Init(std::string* errors) {
    const auto& params = c_.fx.parameters;
    values_.resize(params.size());
    for (uint32_t i = 0; i < params.size(); ++i) {
      const FxParameter& p = params[i];
      auto obj = std::make_unique<ParameterObject>();
      obj->def = &p;
      obj->root = i;
      // Strings, textures and samplers get 0 components and hence an empty value list, which
      // StateValue tests for before reading.
      const uint32_t per = IsNumeric(p) ? p.rows * p.cols : 0;
      // An element count of 0 means the parameter is not an array, yet it still needs storage for
      // one value.
      obj->components = per * std::max(1u, p.elements);
      for (uint32_t e = 0; e < p.elements; ++e) {
        auto el = std::make_unique<ParameterObject>();
        el->def = &p;
        el->root = i;
        el->first = e * per;
        el->components = per;
        el->element = true;
        Register(el.get());
        obj->elements.push_back(std::move(el));
      }
      for (const FxAnnotation& a : p.annotations) obj->annotations.push_back(MakeAnnotation(&a));
      Register(obj.get());
      ParameterValue& v = values_[i];
      v.values.assign(obj->components, 0);
      // Missing initial numbers stay 0 and surplus ones are ignored: a float4 initialised with two
      // numbers keeps 0 in its last two components.
      for (uint32_t k = 0; k < obj->components && k < p.initial.numbers.size(); ++k)
        v.values[k] = Convert(p.type, p.initial.numbers[k]);
      parameters_.push_back(std::move(obj));
    }
    for (size_t t = 0; t < c_.fx.techniques.size(); ++t) {
      auto obj = std::make_unique<TechniqueObject>();
      obj->def = &c_.fx.techniques[t];
      Register(obj.get());
      for (const FxAnnotation& a : obj->def->annotations) obj->annotations.push_back(MakeAnnotation(&a));
      for (size_t p = 0; p < obj->def->passes.size(); ++p) {
        auto pass = std::make_unique<PassObject>();
        pass->def = &obj->def->passes[p];
        // The outer index of passShaders follows the techniques and the inner one their passes;
        // first is the vertex shader and second the pixel shader.
        pass->vs = c_.passShaders[t][p].first;
        pass->ps = c_.passShaders[t][p].second;
        for (const FxAnnotation& a : pass->def->annotations) pass->annotations.push_back(MakeAnnotation(&a));
        Register(pass.get());
        obj->passes.push_back(std::move(pass));
      }
      techniques_.push_back(std::move(obj));
    }
    for (const CompiledShader& cs : c_.shaders) {
      ShaderRuntime rt;
      rt.code = &cs.shader;
      // Without a device the parameters and techniques can still be read and set, but Begin
      // refuses.
      if (device_) {
        const ShaderStage stage = cs.shader.vertex ? ShaderStage::Vertex : ShaderStage::Pixel;
        if (Failed(device_->CreateShader(stage, cs.shader.glsl.c_str(), cs.shader.blockBytes, rt.shader.put()))) {
          *errors += "the device refused shader " + cs.key + "\n";
          return false;
        }
      }
      // A slot is pushed even when no parameter has that name, as -1, to keep the list in step
      // with code->uniforms.
      for (const UniformSlot& u : cs.shader.uniforms) rt.slotParameter.push_back(FindRoot(u.name));
      rt.block.assign(cs.shader.blockBytes, 0);
      for (const SamplerSlot& s : cs.shader.samplers) {
        ShaderRuntime::Sampler sm;
        // Units from kPixelSamplerCount on belong to the vertex stage, which the device numbers
        // separately: kPixelSamplerCount + 1 becomes D3DVERTEXTEXTURESAMPLER0 + 1.
        sm.unit = s.unit >= kPixelSamplerCount ? D3DVERTEXTEXTURESAMPLER0 + (s.unit - kPixelSamplerCount) : s.unit;
        sm.sampler = FindRoot(s.name);
        // Two steps lead from shader to texture: the slot's name finds the sampler parameter, and
        // the texture name in its state block finds the texture parameter. A sampler without one
        // stays at -1.
        if (sm.sampler >= 0) sm.texture = FindRoot(c_.fx.parameters[sm.sampler].texture);
        rt.samplers.push_back(sm);
      }
      // Commit stores addresses of these entries in the device, so the vector must not grow or be
      // reordered after Init.
      shaders_.push_back(std::move(rt));
    }
    if (!techniques_.empty()) technique_ = techniques_[0].get();
    return true;
  }

  ~EffectImpl() override { ForgetUploads(); }

  // --- reflection -----------------------------------------------------------------------------
  HRESULT GetDesc(D3DXEFFECT_DESC* d) override {
    if (!d) return D3DERR_INVALIDCALL;
    *d = D3DXEFFECT_DESC{"brisko effect compiler", uint32_t(parameters_.size()), uint32_t(techniques_.size()),
                         uint32_t(c_.fx.functions.size())};
    return D3D_OK;
  }
  // A null parent selects among the top-level parameters; any other must be a parameter handle,
  // and the index then picks one of its array elements.
  D3DXHANDLE GetParameter(D3DXHANDLE parent, uint32_t index) override {
    if (!parent) return index < parameters_.size() ? parameters_[index].get() : nullptr;
    auto* p = AsParameter(parent);
    return p && index < p->elements.size() ? p->elements[index].get() : nullptr;
  }
  D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override {
    if (!name || parent) return nullptr;  // effects have no structure parameters
    for (auto& p : parameters_)
      if (p->def->name == name) return p.get();
    return nullptr;
  }
  D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) override {
    if (!semantic || parent) return nullptr;
    // Semantics compare without regard to case, names with it. Where several parameters share a
    // semantic, the first declared is returned.
    for (auto& p : parameters_)
      if (!p->def->semantic.empty() && strcasecmp(p->def->semantic.c_str(), semantic) == 0) return p.get();
    return nullptr;
  }
  D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, uint32_t index) override {
    auto* p = AsParameter(parameter);
    return p && index < p->elements.size() ? p->elements[index].get() : nullptr;
  }
  // The strings point into the effect's own data and last as long as the effect. An element handle
  // reports its own share of the bytes: a float4 array of 3 gives 48 for the parameter and 16 for
  // each element.
  HRESULT GetParameterDesc(D3DXHANDLE h, D3DXPARAMETER_DESC* d) override {
    auto* p = AsParameter(h);
    if (!p || !d) return D3DERR_INVALIDCALL;
    const FxParameter& f = *p->def;
    *d = D3DXPARAMETER_DESC{f.name.c_str(), f.semantic.empty() ? nullptr : f.semantic.c_str(),
                            static_cast<D3DXPARAMETER_CLASS>(f.cls), static_cast<D3DXPARAMETER_TYPE>(f.type),
                            IsNumeric(f) ? f.rows : 0, IsNumeric(f) ? f.cols : 0, p->element ? 0 : f.elements,
                            p->element ? 0 : uint32_t(f.annotations.size()), 0, 0, p->components * 4};
    // These types have no components, so the size computed above is 0 and is replaced by 4 bytes
    // for each element.
    if (f.type == FxType::String || IsTexture(f) || IsSampler(f)) d->Bytes = 4 * std::max(1u, p->element ? 1 : f.elements);
    return D3D_OK;
  }
  D3DXHANDLE GetAnnotation(D3DXHANDLE object, uint32_t index) override {
    auto* list = AnnotationsOf(object);
    return list && index < list->size() ? (*list)[index].get() : nullptr;
  }
  D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) override {
    auto* list = AnnotationsOf(object);
    if (!list || !name) return nullptr;
    for (auto& a : *list)
      if (a->def->name == name) return a.get();
    return nullptr;
  }

  D3DXHANDLE GetTechnique(uint32_t index) override { return index < techniques_.size() ? techniques_[index].get() : nullptr; }
  D3DXHANDLE GetTechniqueByName(const char* name) override {
    if (!name) return nullptr;
    for (auto& t : techniques_)
      if (t->def->name == name) return t.get();
    return nullptr;
  }
  HRESULT GetTechniqueDesc(D3DXHANDLE h, D3DXTECHNIQUE_DESC* d) override {
    auto* t = Find<TechniqueObject>(h, Kind::Technique);
    if (!t || !d) return D3DERR_INVALIDCALL;
    *d = D3DXTECHNIQUE_DESC{t->def->name.c_str(), uint32_t(t->passes.size()), uint32_t(t->annotations.size())};
    return D3D_OK;
  }
  D3DXHANDLE GetPass(D3DXHANDLE h, uint32_t index) override {
    auto* t = Find<TechniqueObject>(h, Kind::Technique);
    return t && index < t->passes.size() ? t->passes[index].get() : nullptr;
  }
  HRESULT GetPassDesc(D3DXHANDLE h, D3DXPASS_DESC* d) override {
    auto* p = Find<PassObject>(h, Kind::Pass);
    if (!p || !d) return D3DERR_INVALIDCALL;
    *d = D3DXPASS_DESC{p->def->name.c_str(), uint32_t(p->annotations.size())};
    return D3D_OK;
  }
  // Refused between Begin and End: the pass count handed out and the saved state belong to the
  // technique that was current at Begin.
  HRESULT SetTechnique(D3DXHANDLE h) override {
    auto* t = Find<TechniqueObject>(h, Kind::Technique);
    if (!t || began_) return D3DERR_INVALIDCALL;
    technique_ = t;
    return D3D_OK;
  }
  D3DXHANDLE GetCurrentTechnique() override { return technique_; }
  // A technique is valid when each of its passes has a pixel shader; a missing vertex shader does
  // not count against it.
  HRESULT ValidateTechnique(D3DXHANDLE h) override {
    auto* t = Find<TechniqueObject>(h, Kind::Technique);
    if (!t) return D3DERR_INVALIDCALL;
    for (auto& p : t->passes)
      if (p->ps < 0) return E_FAIL;  // there is no fixed-function pixel stage
    return D3D_OK;
  }
  // Starts at the first technique for a null handle, otherwise just behind the given one. When
  // none is left it returns S_FALSE, not an error code, and sets next to null.
  HRESULT FindNextValidTechnique(D3DXHANDLE after, D3DXHANDLE* next) override {
    if (!next) return D3DERR_INVALIDCALL;
    size_t start = 0;
    if (after) {
      auto* t = Find<TechniqueObject>(after, Kind::Technique);
      if (!t) return D3DERR_INVALIDCALL;
      while (start < techniques_.size() && techniques_[start].get() != t) ++start;
      ++start;
    }
    for (size_t i = start; i < techniques_.size(); ++i) {
      if (Succeeded(ValidateTechnique(techniques_[i].get()))) {
        *next = techniques_[i].get();
        return D3D_OK;
      }
    }
    *next = nullptr;
    return S_FALSE;
  }

  // --- values ---------------------------------------------------------------------------------
  HRESULT SetValue(D3DXHANDLE h, const void* data, uint32_t bytes) override {
    auto* p = AsParameter(h);
    if (!p || !data) return D3DERR_INVALIDCALL;
    if (IsTexture(*p->def)) {
      if (bytes < sizeof(BaseTexture*)) return D3DERR_INVALIDCALL;
      BaseTexture* t;
      std::memcpy(&t, data, sizeof t);
      return SetTexture(h, t);
    }
    const uint32_t n = std::min(p->components, bytes / 4);
    std::vector<uint32_t> v(n);
    std::memcpy(v.data(), data, n * 4);
    return Store(p, 0, v);
  }
  HRESULT GetValue(D3DXHANDLE h, void* data, uint32_t bytes) override {
    if (!data) return D3DERR_INVALIDCALL;
    if (auto* a = AsAnnotation(h)) {
      std::vector<uint32_t> v;
      // Annotation numbers are kept as floats, so they are converted to the declared type to give
      // the same words as a parameter would.
      for (float f : a->def->value.numbers) v.push_back(Convert(a->def->value.type, f));
      std::memcpy(data, v.data(), std::min<size_t>(bytes, v.size() * 4));
      return D3D_OK;
    }
    auto* p = AsParameter(h);
    if (!p) return D3DERR_INVALIDCALL;
    const auto& vals = values_[p->root].values;
    std::memcpy(data, vals.data() + p->first, std::min(bytes, p->components * 4));
    return D3D_OK;
  }
  // The typed setters turn their input into floats and pass through SetNumbers, which converts to
  // the parameter's declared type. SetBool(true) on an int parameter therefore stores 1, and on a
  // float parameter 1.0.
  HRESULT SetBool(D3DXHANDLE h, bool v) override { return SetNumbers(h, {v ? 1.f : 0.f}); }
  HRESULT GetBool(D3DXHANDLE h, bool* v) override {
    float f = 0.f;
    HRESULT hr = GetNumbers(h, &f, 1);
    if (Succeeded(hr) && v) *v = f != 0.f;
    return v ? hr : D3DERR_INVALIDCALL;
  }
  HRESULT SetBoolArray(D3DXHANDLE h, const bool* v, uint32_t count) override {
    if (!v) return D3DERR_INVALIDCALL;
    std::vector<float> f(v, v + count);
    return SetNumbers(h, f);
  }
  HRESULT SetInt(D3DXHANDLE h, int32_t v) override { return SetNumbers(h, {float(v)}); }
  HRESULT GetInt(D3DXHANDLE h, int32_t* v) override {
    float f = 0.f;
    HRESULT hr = GetNumbers(h, &f, 1);
    if (Succeeded(hr) && v) *v = SaturatedInt(f);
    return v ? hr : D3DERR_INVALIDCALL;
  }
  HRESULT SetIntArray(D3DXHANDLE h, const int32_t* v, uint32_t count) override {
    if (!v) return D3DERR_INVALIDCALL;
    std::vector<float> f(v, v + count);
    return SetNumbers(h, f);
  }
  HRESULT SetFloat(D3DXHANDLE h, float v) override { return SetNumbers(h, {v}); }
  HRESULT GetFloat(D3DXHANDLE h, float* v) override { return v ? GetNumbers(h, v, 1) : D3DERR_INVALIDCALL; }
  HRESULT SetFloatArray(D3DXHANDLE h, const float* v, uint32_t count) override {
    if (!v) return D3DERR_INVALIDCALL;
    return SetNumbers(h, std::vector<float>(v, v + count));
  }
  HRESULT GetFloatArray(D3DXHANDLE h, float* v, uint32_t count) override { return v ? GetNumbers(h, v, count) : D3DERR_INVALIDCALL; }
  HRESULT SetVector(D3DXHANDLE h, const D3DXVECTOR4* v) override {
    if (!v) return D3DERR_INVALIDCALL;
    return SetNumbers(h, {v->x, v->y, v->z, v->w});
  }
  // Components the source lacks come back as 0, so a float3 of 1, 2, 3 gives 1, 2, 3, 0. A bad
  // handle also leaves the vector zeroed.
  HRESULT GetVector(D3DXHANDLE h, D3DXVECTOR4* v) override {
    if (!v) return D3DERR_INVALIDCALL;
    float f[4] = {0, 0, 0, 0};
    HRESULT hr = GetNumbers(h, f, 4);
    *v = D3DXVECTOR4{f[0], f[1], f[2], f[3]};
    return hr;
  }
  // Storage is packed, without padding to four: two vectors for a float3 array become six
  // consecutive numbers, with each w dropped.
  HRESULT SetVectorArray(D3DXHANDLE h, const D3DXVECTOR4* v, uint32_t count) override {
    auto* p = AsParameter(h);
    if (!p || !v) return D3DERR_INVALIDCALL;
    // Each element takes the vector's first columns.
    const uint32_t per = p->def->cols;
    std::vector<float> f;
    for (uint32_t i = 0; i < count; ++i)
      for (uint32_t c = 0; c < per; ++c) f.push_back((&v[i].x)[c]);
    return SetNumbers(h, f);
  }
  HRESULT SetMatrix(D3DXHANDLE h, const D3DXMATRIX* m) override { return SetMatrixArray(h, m, 1); }
  // Entries beyond the declared rows and columns are 0. Storage is row by row, so in a float4x3
  // entry [2][1] is component 2 * 3 + 1 = 7 of the handle.
  HRESULT GetMatrix(D3DXHANDLE h, D3DXMATRIX* m) override {
    auto* p = AsParameter(h);
    if (!p || !m) return D3DERR_INVALIDCALL;
    std::memset(m, 0, sizeof *m);
    const uint32_t R = p->def->rows, C = p->def->cols;
    const auto& vals = values_[p->root].values;
    for (uint32_t r = 0; r < R; ++r)
      for (uint32_t c = 0; c < C; ++c) m->m[r][c] = ToFloat(p->def->type, vals[p->first + r * C + c]);
    return D3D_OK;
  }
  // Takes the top-left rows x cols corner of each matrix and packs the corners one after another,
  // the layout GetMatrix and BuildBlock index into.
  HRESULT SetMatrixArray(D3DXHANDLE h, const D3DXMATRIX* m, uint32_t count) override {
    auto* p = AsParameter(h);
    if (!p || !m) return D3DERR_INVALIDCALL;
    const uint32_t R = p->def->rows, C = p->def->cols;
    std::vector<float> f;
    for (uint32_t i = 0; i < count; ++i)
      for (uint32_t r = 0; r < R; ++r)
        for (uint32_t c = 0; c < C; ++c) f.push_back(m[i].m[r][c]);
    return SetNumbers(h, f);
  }
  // Transposes into a local first, so the caller's matrix is untouched, and then stores it as
  // SetMatrix would.
  HRESULT SetMatrixTranspose(D3DXHANDLE h, const D3DXMATRIX* m) override {
    if (!m) return D3DERR_INVALIDCALL;
    D3DXMATRIX t;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) t.m[r][c] = m->m[c][r];
    return SetMatrix(h, &t);
  }
  HRESULT SetTexture(D3DXHANDLE h, BaseTexture* texture) override {
    auto* p = AsParameter(h);
    if (!p || !IsTexture(*p->def)) return D3DERR_INVALIDCALL;
    // The new reference is taken before the old texture is replaced, so setting the same texture
    // again cannot free it in between. Null clears the parameter.
    if (texture) texture->AddRef();
    Ref<BaseTexture> ref(texture);
    // While a block is recorded the assignment goes into it and the current value stays as it is;
    // the same holds for numbers in Store.
    if (recording_) {
      recording_->records.push_back(BlockRecord{p->root, 0, {}, true, ref});
      return D3D_OK;
    }
    values_[p->root].texture = std::move(ref);
    values_[p->root].stamp = ++clock_;
    return D3D_OK;
  }
  HRESULT GetTexture(D3DXHANDLE h, BaseTexture** texture) override {
    auto* p = AsParameter(h);
    if (!p || !texture || !IsTexture(*p->def)) return D3DERR_INVALIDCALL;
    *texture = values_[p->root].texture.get();
    // The caller receives a reference of its own and must release it.
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
  }
  // The text belongs to the effect and stays valid while the effect lives; the caller must not
  // free it.
  HRESULT GetString(D3DXHANDLE h, const char** text) override {
    if (!text) return D3DERR_INVALIDCALL;
    if (auto* a = AsAnnotation(h); a && a->def->value.type == FxType::String) {
      *text = a->def->value.text.c_str();
      return D3D_OK;
    }
    if (auto* p = AsParameter(h); p && p->def->type == FxType::String) {
      *text = p->def->initial.text.c_str();
      return D3D_OK;
    }
    return D3DERR_INVALIDCALL;
  }

  // --- applying -------------------------------------------------------------------------------
  HRESULT Begin(uint32_t* passes, uint32_t flags) override {
    if (!technique_ || began_ || !device_) return D3DERR_INVALIDCALL;
    began_ = true;
    saved_.clear();
    savedSamplers_.clear();
    savedTextures_.clear();
    // With this flag set the saved lists stay empty, and End then restores nothing.
    if (!(flags & D3DXFX_DONOTSAVESTATE)) SaveState(flags);
    if (passes) *passes = static_cast<uint32_t>(technique_->passes.size());
    return D3D_OK;
  }
  // Sets shaders, sampler states and render states, and lastly the constants and textures through
  // Commit. States driven by parameters are read here, so a parameter changed later in the pass
  // reaches them at the next BeginPass and not through CommitChanges.
  HRESULT BeginPass(uint32_t index) override {
    if (!began_ || pass_ || index >= technique_->passes.size()) return D3DERR_INVALIDCALL;
    pass_ = technique_->passes[index].get();
    for (int s : {pass_->vs, pass_->ps}) {
      if (s < 0) continue;
      ShaderRuntime& rt = shaders_[s];
      device_->SetShader(rt.code->vertex ? ShaderStage::Vertex : ShaderStage::Pixel, rt.shader.get());
      for (auto& sm : rt.samplers) {
        sm.bound = nullptr;
        if (sm.sampler < 0) continue;
        for (const FxState& st : c_.fx.parameters[sm.sampler].samplerStates)
          device_->SetSamplerState(sm.unit, static_cast<D3DSAMPLERSTATETYPE>(st.id), StateValue(st));
      }
    }
    for (const FxState& st : pass_->def->states)
      device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(st.id), StateValue(st));
    // The argument forces the textures to be set, because other code may have used these units
    // since the effect last did.
    Commit(true);
    return D3D_OK;
  }
  // Needed after changing parameters inside a pass: setters alter just the stored values, and this
  // brings changed constants and textures to the device before the next draw.
  HRESULT CommitChanges() override {
    if (!pass_) return D3DERR_INVALIDCALL;
    Commit(false);
    return D3D_OK;
  }
  // Leaves the device as the pass set it; restoring waits for End.
  HRESULT EndPass() override {
    if (!pass_) return D3DERR_INVALIDCALL;
    pass_ = nullptr;
    return D3D_OK;
  }
  // Puts back the render states, sampler states and textures that Begin saved. Shaders and
  // constants are not among them and stay as the last pass left them.
  HRESULT End() override {
    if (!began_ || pass_) return D3DERR_INVALIDCALL;
    began_ = false;
    for (const auto& [state, value] : saved_) device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
    for (const auto& s : savedSamplers_)
      device_->SetSamplerState(s.unit, static_cast<D3DSAMPLERSTATETYPE>(s.state), s.value);
    for (auto& [unit, texture] : savedTextures_) device_->SetTexture(unit, texture.get());
    saved_.clear();
    savedSamplers_.clear();
    // Drops the references that kept the earlier textures alive while the effect was active.
    savedTextures_.clear();
    return D3D_OK;
  }

  // From here to EndParameterBlock the setters record and leave the values alone, so getters still
  // return the earlier ones. Recordings do not nest.
  HRESULT BeginParameterBlock() override {
    if (recording_) return D3DERR_INVALIDCALL;
    recording_ = std::make_unique<BlockObject>();
    return D3D_OK;
  }
  D3DXHANDLE EndParameterBlock() override {
    if (!recording_) return nullptr;
    // Moving the pointer out leaves recording_ null, which ends the recording mode.
    blocks_.push_back(std::move(recording_));
    return blocks_.back().get();
  }
  // Replays the records in the order they were made, so of two assignments to the same component
  // the later one wins. Refused during a recording.
  HRESULT ApplyParameterBlock(D3DXHANDLE h) override {
    auto* b = FindBlock(h);
    if (!b || recording_) return D3DERR_INVALIDCALL;
    for (const BlockRecord& r : b->records) {
      ParameterValue& v = values_[r.root];
      if (r.texture) {
        v.texture = r.tex;
      } else {
        // The range needs no check here, because the setters clip values to the handle's
        // components before they are recorded.
        std::copy(r.values.begin(), r.values.end(), v.values.begin() + r.first);
      }
      // Without a new stamp Commit would take the blocks holding this parameter for current and
      // skip the upload.
      v.stamp = ++clock_;
    }
    return D3D_OK;
  }
  HRESULT DeleteParameterBlock(D3DXHANDLE h) override {
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
      if (it->get() == h) {
        blocks_.erase(it);
        return D3D_OK;
      }
    }
    return D3DERR_INVALIDCALL;
  }

  // With the tags cleared, the next Commit uploads the constants again even if no parameter has
  // changed.
  HRESULT OnLostDevice() override {
    ForgetUploads();
    return D3D_OK;
  }
  HRESULT OnResetDevice() override { return D3D_OK; }
  Device* GetDevice() override { return device_; }

  const CompiledEffect& Compiled() const { return c_; }

 private:
  struct SavedSampler {
    uint32_t unit, state, value;
  };

  // The device's blocks stop counting as ours (a later effect may reuse the addresses).
  void ForgetUploads() {
    // An effect created without a device has uploaded nothing.
    if (!device_) return;
    for (auto& owner : device_->constantOwner)
      for (const ShaderRuntime& rt : shaders_)
        if (owner == &rt) owner = nullptr;
  }

  // Handles are addresses of objects this effect owns, looked up here before any is read: one
  // of another effect, a released one or of another kind is refused.
  void Register(const HandleObject* o) { handles_.emplace(o, o->kind); }
  std::unique_ptr<AnnotationObject> MakeAnnotation(const FxAnnotation* a) {
    auto o = std::make_unique<AnnotationObject>(a);
    Register(o.get());
    return o;
  }
  template <class T>
  T* Find(D3DXHANDLE h, Kind k) const {
    const auto it = handles_.find(h);
    return it != handles_.end() && it->second == k ? const_cast<T*>(static_cast<const T*>(static_cast<const HandleObject*>(it->first))) : nullptr;
  }
  ParameterObject* AsParameter(D3DXHANDLE h) { return Find<ParameterObject>(h, Kind::Parameter); }
  AnnotationObject* AsAnnotation(D3DXHANDLE h) { return Find<AnnotationObject>(h, Kind::Annotation); }
  // Accepts parameters, techniques and passes, and returns null for other handles. An element
  // handle yields an empty list, as annotations are attached to the whole parameter.
  std::vector<std::unique_ptr<AnnotationObject>>* AnnotationsOf(D3DXHANDLE h) {
    if (auto* p = Find<ParameterObject>(h, Kind::Parameter)) return &p->annotations;
    if (auto* t = Find<TechniqueObject>(h, Kind::Technique)) return &t->annotations;
    if (auto* p = Find<PassObject>(h, Kind::Pass)) return &p->annotations;
    return nullptr;
  }
  // Blocks are searched in their own list and are absent from handles_, so DeleteParameterBlock
  // has no entry there to remove.
  BlockObject* FindBlock(D3DXHANDLE h) {
    for (auto& b : blocks_)
      if (b.get() == h) return b.get();
    return nullptr;
  }

  static bool IsNumeric(const FxParameter& p) {
    return p.type == FxType::Bool || p.type == FxType::Int || p.type == FxType::Float;
  }
  // This range and the one below depend on FxType listing the texture kinds, and the sampler
  // kinds, next to each other.
  static bool IsTexture(const FxParameter& p) { return p.type >= FxType::Texture && p.type <= FxType::TextureCube; }
  static bool IsSampler(const FxParameter& p) { return p.type >= FxType::Sampler && p.type <= FxType::SamplerCube; }
  // Gives the stored word for a number: 0.5 becomes 0 for Int, 1 for Bool and its float bits for
  // Float. ToFloat goes the other way.
  static uint32_t Convert(FxType t, float f) {
    if (t == FxType::Int) return static_cast<uint32_t>(SaturatedInt(f));
    if (t == FxType::Bool) return f != 0.f ? 1u : 0u;
    return FloatBits(f);
  }
  static float ToFloat(FxType t, uint32_t v) {
    if (t == FxType::Int) return static_cast<float>(static_cast<int32_t>(v));
    if (t == FxType::Bool) return v ? 1.f : 0.f;
    return BitsFloat(v);
  }

  // Returns the index shared by the compiled parameters, parameters_ and values_, or -1 for an
  // empty or unknown name.
  int FindRoot(const std::string& name) const {
    if (name.empty()) return -1;
    for (size_t i = 0; i < c_.fx.parameters.size(); ++i)
      if (c_.fx.parameters[i].name == name) return static_cast<int>(i);
    return -1;
  }

  // Numbers fill the handle's components from the first; the rest keep their values.
  HRESULT SetNumbers(D3DXHANDLE h, const std::vector<float>& f) {
    auto* p = AsParameter(h);
    if (!p || !IsNumeric(*p->def)) return D3DERR_INVALIDCALL;
    // Surplus numbers are dropped, so writing through an element handle cannot spill into the next
    // element.
    const uint32_t n = std::min<uint32_t>(p->components, static_cast<uint32_t>(f.size()));
    std::vector<uint32_t> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = Convert(p->def->type, f[i]);
    return Store(p, 0, v);
  }
  // Writes no more than the source holds and still succeeds, leaving the rest of out untouched;
  // callers such as GetVector therefore set their buffers to 0 first. Annotations are tried before
  // parameters.
  HRESULT GetNumbers(D3DXHANDLE h, float* out, uint32_t count) {
    if (auto* a = AsAnnotation(h)) {
      const auto& nums = a->def->value.numbers;
      if (nums.empty()) return D3DERR_INVALIDCALL;
      for (uint32_t i = 0; i < count && i < nums.size(); ++i) out[i] = nums[i];
      return D3D_OK;
    }
    auto* p = AsParameter(h);
    if (!p || !IsNumeric(*p->def)) return D3DERR_INVALIDCALL;
    const auto& vals = values_[p->root].values;
    for (uint32_t i = 0; i < count && i < p->components; ++i) out[i] = ToFloat(p->def->type, vals[p->first + i]);
    return D3D_OK;
  }
  // The single way in for numeric values, whether set now or recorded. The caller must have
  // clipped v to the handle's components, since the copy is not checked. The stamp belongs to the
  // whole parameter, so changing one element marks all of it as changed.
  HRESULT Store(ParameterObject* p, uint32_t offset, const std::vector<uint32_t>& v) {
    if (recording_) {
      recording_->records.push_back(BlockRecord{p->root, p->first + offset, v, false, {}});
      return D3D_OK;
    }
    ParameterValue& pv = values_[p->root];
    std::copy(v.begin(), v.end(), pv.values.begin() + p->first + offset);
    pv.stamp = ++clock_;
    return D3D_OK;
  }

  // Gives the word to send for a state: the literal, or the first component of the parameter it
  // names. A parameter that is unknown or has no numbers falls back to the literal.
  uint32_t StateValue(const FxState& st) {
    if (st.parameter.empty()) return st.value;
    const int root = FindRoot(st.parameter);
    if (root < 0 || values_[root].values.empty()) return st.value;
    const FxParameter& p = c_.fx.parameters[root];
    const uint32_t raw = values_[root].values[0];
    // States that take a float expect its bits, so an int parameter of 2 is sent as 0x40000000.
    // For the others a float parameter is truncated, and 2.9 is sent as 2.
    if (st.floatValue) return p.type == FxType::Float ? raw : FloatBits(ToFloat(p.type, raw));
    return p.type == FxType::Float ? StateBits(BitsFloat(raw)) : raw;
  }

  // Refills the whole constant block from the current values, placing each component where the
  // shader's layout wants it. Bytes that no parameter covers are 0.
  void BuildBlock(ShaderRuntime& rt) {
    std::fill(rt.block.begin(), rt.block.end(), 0);
    for (size_t k = 0; k < rt.slotParameter.size(); ++k) {
      const int root = rt.slotParameter[k];
      if (root < 0) continue;
      const UniformSlot& u = rt.code->uniforms[k];
      const FxParameter& p = c_.fx.parameters[root];
      const auto& vals = values_[root].values;
      const uint32_t R = p.rows, C = p.cols, per = R * C;
      // The smaller of the two array sizes counts, with 0 taken as 1: a parameter of 4 elements
      // feeding a uniform of 2 copies two.
      const uint32_t count = std::min(std::max(1u, p.elements), std::max(1u, u.arraySize));
      for (uint32_t e = 0; e < count; ++e) {
        // 64-bit addresses: strides from a compiled file cannot wrap past the block's end.
        const uint64_t base = uint64_t(u.offset) + uint64_t(e) * u.arrayStride;
        for (uint32_t r = 0; r < R; ++r) {
          for (uint32_t c = 0; c < C; ++c) {
            const uint32_t idx = e * per + r * C + c;
            if (idx >= vals.size()) continue;
            uint64_t addr;
            if (u.columns > 1) {
              // The compiler keeps a row of the HLSL matrix as one SPIR-V column.
              const uint64_t col = u.columns == R ? r : c, row = u.columns == R ? c : r;
              // With R = 4, C = 3, u.columns = 4 and a matrixStride of 16, component r = 2, c = 1
              // has col 2 and row 1. It lands at base + 2 * 16 + 4 = base + 36, or at base + 16 +
              // 8 = base + 24 if rowMajor is set.
              addr = base + (u.rowMajor ? row * u.matrixStride + col * 4 : col * u.matrixStride + row * 4);
            } else {
              addr = base + uint64_t(r * C + c) * 4;
            }
            // Words that would cross the end of the block are skipped: in a block of 64 bytes,
            // address 60 is the last that fits.
            if (addr + 4 > rt.block.size()) continue;
            uint32_t word = vals[idx];
            // A baseType of 0 is handled as float and the others as integers. An int of 3 for a
            // float slot is written as 3.0, and a float of 3.7 for an integer slot as 3.
            if (u.baseType == 0 && p.type != FxType::Float) word = FloatBits(ToFloat(p.type, word));
            if (u.baseType != 0 && p.type == FxType::Float) word = static_cast<uint32_t>(SaturatedInt(BitsFloat(word)));
            std::memcpy(rt.block.data() + addr, &word, 4);
          }
        }
      }
    }
  }

  // Brings constants and textures of the current pass up to date, stage by stage. An upload has
  // two separate causes: a parameter changed, or the device holds another shader's block. In the
  // second case the block already built is sent again without refilling it.
  void Commit(bool passStart) {
    for (int s : {pass_->vs, pass_->ps}) {
      if (s < 0) continue;
      ShaderRuntime& rt = shaders_[s];
      const int stage = rt.code->vertex ? 0 : 1;
      uint64_t newest = 0;
      for (int root : rt.slotParameter)
        if (root >= 0) newest = std::max(newest, values_[root].stamp);
      const bool stale = newest > rt.builtStamp;
      if (stale) {
        BuildBlock(rt);
        // The clock is at or above each stamp given so far, and the next change gets a higher one.
        // If the first build sets this to 1, a setter then stamps 2 and the block counts as stale
        // again.
        rt.builtStamp = clock_;
      }
      // The owner tag names the shader runtime whose block the device holds.
      if (stale || device_->constantOwner[stage] != &rt) {
        device_->SetShaderConstants(static_cast<ShaderStage>(stage), rt.block.data(), uint32_t(rt.block.size()));
        device_->constantOwner[stage] = &rt;
      }
      for (auto& sm : rt.samplers) {
        BaseTexture* t = sm.texture >= 0 ? values_[sm.texture].texture.get() : nullptr;
        // Within a pass a texture is set only when it differs from the last one, which saves calls
        // when CommitChanges follows small changes.
        if (passStart || t != sm.bound) {
          device_->SetTexture(sm.unit, t);
          sm.bound = t;
        }
      }
    }
  }

  // Collects the states that any pass of the technique may change, so one save at Begin covers
  // them all, whichever passes are run. The map keeps a state used by several passes from being
  // saved twice.
  void SaveState(uint32_t flags) {
    std::map<uint32_t, bool> states;
    for (auto& p : technique_->passes)
      for (const FxState& st : p->def->states) states[st.id] = true;
    for (const auto& [id, unused] : states) {
      uint32_t v = 0;
      device_->GetRenderState(static_cast<D3DRENDERSTATETYPE>(id), &v);
      saved_.push_back({id, v});
    }
    // This flag leaves out the textures as well as the sampler states.
    if (flags & D3DXFX_DONOTSAVESAMPLERSTATE) return;
    for (auto& p : technique_->passes) {
      for (int s : {p->vs, p->ps}) {
        if (s < 0) continue;
        for (const auto& sm : shaders_[s].samplers) {
          Ref<BaseTexture> t;
          device_->GetTexture(sm.unit, t.put());
          // A unit shared by several passes is saved more than once, but the entries agree because
          // no pass has run yet.
          savedTextures_.push_back({sm.unit, std::move(t)});
          if (sm.sampler < 0) continue;
          for (const FxState& st : c_.fx.parameters[sm.sampler].samplerStates) {
            uint32_t v = 0;
            device_->GetSamplerState(sm.unit, static_cast<D3DSAMPLERSTATETYPE>(st.id), &v);
            savedSamplers_.push_back({sm.unit, st.id, v});
          }
        }
      }
    }
  }

  Device* device_;
  CompiledEffect c_;
  std::vector<std::unique_ptr<ParameterObject>> parameters_;
  std::vector<std::unique_ptr<TechniqueObject>> techniques_;
  // Runs parallel to parameters_ and to the compiled parameter list; a handle's root is the index
  // into it.
  std::vector<ParameterValue> values_;
  std::vector<ShaderRuntime> shaders_;
  std::vector<std::unique_ptr<BlockObject>> blocks_;
  std::unordered_map<D3DXHANDLE, Kind> handles_;  // every handle object above but blocks
  std::unique_ptr<BlockObject> recording_;
  TechniqueObject* technique_ = nullptr;
  // Set between BeginPass and EndPass and null otherwise; it points into technique_.
  PassObject* pass_ = nullptr;
  bool began_ = false;
  // Rises by one with each stored change and is shared by all parameters, so stamps of different
  // parameters can be compared.
  uint64_t clock_ = 1;
  std::vector<std::pair<uint32_t, uint32_t>> saved_;
  std::vector<SavedSampler> savedSamplers_;
  std::vector<std::pair<uint32_t, Ref<BaseTexture>>> savedTextures_;
};

// Definitions as preprocessor lines, handed to the preprocessor ahead of the source.
std::string DefinesText(const D3DXMACRO* defines) {
  // The list ends at the first entry with a null name, and a null list gives an empty text. A null
  // definition defines the name as empty.
  std::string text;
  for (const D3DXMACRO* d = defines; d && d->Name; ++d)
    text += std::string("#define ") + d->Name + " " + (d->Definition ? d->Definition : "") + "\n";
  return text;
}

void SetErrors(D3DXBuffer** errors, const std::string& text) {
  // The buffer includes the terminating zero, so its contents can be read as a C string. An empty
  // text gives null and no buffer.
  if (errors) *errors = text.empty() ? nullptr : new D3DXBuffer(text.c_str(), text.size() + 1);
}

}  // namespace

HRESULT D3DXCreateBuffer(uint32_t size, D3DXBuffer** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = new D3DXBuffer(size);
  return D3D_OK;
}

HRESULT D3DXCreateEffect(Device* device, const void* data, uint32_t size, Effect** effect, D3DXBuffer** errors) {
  return D3DXCreateEffect(device, data, size, nullptr, nullptr, 0, nullptr, effect, errors);
}

// Takes either a compiled effect or source text and tells them apart by the data; defines matter
// for source alone. Include handlers and pools are refused. On failure effect is null once the
// arguments have passed, and errors may hold the reason.
HRESULT D3DXCreateEffect(Device* device, const void* data, uint32_t size, const D3DXMACRO* defines, void* include,
                         uint32_t, void* pool, Effect** effect, D3DXBuffer** errors) {
  if (errors) *errors = nullptr;
  if (!data || !effect || size == 0 || include || pool) return D3DERR_INVALIDCALL;
  *effect = nullptr;
  CompiledEffect compiled;
  std::string messages;
  if (IsCompiledEffect(data, size)) {
    if (!DeserializeCompiledEffect(data, size, &compiled, &messages)) {
      SetErrors(errors, messages);
      return D3DXERR_INVALIDDATA;
    }
  } else if (!CompileEffect(std::string(static_cast<const char*>(data), size), DefinesText(defines), &compiled, &messages)) {
    SetErrors(errors, messages);
    return E_FAIL;
  }
  auto* e = new EffectImpl(device, std::move(compiled));
  if (!e->Init(&messages)) {
    // Init may have built part of the effect, and releasing it frees that part.
    e->Release();
    SetErrors(errors, messages);
    return E_FAIL;
  }
  // A successful creation can also return text here, if the compiler left messages.
  SetErrors(errors, messages);
  *effect = e;
  return D3D_OK;
}

// Compiles source without defines into bytes that D3DXCreateEffect accepts in place of the source.
// On failure compiled is not written.
HRESULT D3DXCompileEffect(const void* source, uint32_t size, D3DXBuffer** compiled, D3DXBuffer** errors) {
  if (errors) *errors = nullptr;
  if (!source || !compiled || size == 0) return D3DERR_INVALIDCALL;
  CompiledEffect c;
  std::string messages;
  if (!CompileEffect(std::string(static_cast<const char*>(source), size), "", &c, &messages)) {
    SetErrors(errors, messages);
    return E_FAIL;
  }
  const std::vector<uint8_t> bytes = SerializeCompiledEffect(c);
  *compiled = new D3DXBuffer(bytes.data(), bytes.size());
  return D3D_OK;
}

}  // namespace gfx

namespace gfx {
namespace {

// Holds an effect that was already compiled when the object was created. CompileEffect therefore
// just serialises it, and each call hands out a new buffer.
class EffectCompilerImpl final : public EffectCompiler {
 public:
  explicit EffectCompilerImpl(CompiledEffect compiled) : compiled_(std::move(compiled)) {}
  HRESULT CompileEffect(uint32_t, D3DXBuffer** compiled, D3DXBuffer** errors) override {
    if (errors) *errors = nullptr;
    if (!compiled) return D3DERR_INVALIDCALL;
    const std::vector<uint8_t> bytes = SerializeCompiledEffect(compiled_);
    *compiled = new D3DXBuffer(bytes.data(), bytes.size());
    return D3D_OK;
  }

 private:
  CompiledEffect compiled_;
};

}  // namespace

HRESULT D3DXCreateEffectCompilerFromFileA(const char* path, const D3DXMACRO* defines, void* include, uint32_t,
                                          EffectCompiler** compiler, D3DXBuffer** errors) {
  if (errors) *errors = nullptr;
  if (!path || !compiler || include) return D3DERR_INVALIDCALL;
  *compiler = nullptr;
  // Binary mode keeps the bytes as they are in the file, without line-end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) return E_FAIL;
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CompiledEffect compiled;
  std::string messages;
  // Errors in the source show up here, at creation, and not in the later CompileEffect call on the
  // object.
  if (!CompileEffect(source, DefinesText(defines), &compiled, &messages)) {
    SetErrors(errors, messages);
    return E_FAIL;
  }
  *compiler = new EffectCompilerImpl(std::move(compiled));
  return D3D_OK;
}

}  // namespace gfx
