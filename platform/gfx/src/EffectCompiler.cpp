/*
 * Turns effect source into GLSL shaders and saves or reloads the result in a binary form.
 * CompileEffect preprocesses and parses the source, then has WrapperBuilder write an HLSL entry
 * function around each distinct shader call found in the passes, and ShaderTranslator translates
 * it. The shaders collect in one table, and passes refer to them by index, with -1 for no shader.
 * The binary form holds the preprocessed source, the shader table and the pass indices; loading
 * reads them in the order they were written and parses the source again to rebuild the techniques.
 */
#include "EffectCompiler.h"

#include <cstring>
#include <map>

#include "Semantics.h"
#include "platform/gfx/Types.h"

namespace gfx {
namespace {

// Every stage-to-stage value travels as a float4 so that a vertex shader writing a float4 and a
// pixel shader reading two of its components still meet at one location.
const char* kSwizzle[] = {"", ".x", ".xy", ".xyz", ".xyzw"};

// Gives 1 for a scalar and the column count for a vector, so float3 gives 3. Zero stands for a
// type that is neither or that can't be classified, and most callers reject it.
uint32_t Components(const std::string& type) {
  FxClass cls;
  FxType t;
  uint32_t rows, cols;
  if (!ClassifyFxType(type, &cls, &t, &rows, &cols)) return 0;
  if (cls == FxClass::Scalar) return 1;
  if (cls == FxClass::Vector) return cols;
  return 0;
}

// Missing components become 0 and a missing w becomes 1, so a float2 named uv turns into
// float4(uv, 0, 1). A count of 4 or 0 takes the plain cast.
std::string PadToFloat4(const std::string& expr, uint32_t n) {
  switch (n) {
    case 1: return "float4(" + expr + ", 0, 0, 1)";
    case 2: return "float4(" + expr + ", 0, 1)";
    case 3: return "float4(" + expr + ", 1)";
    default: return "(float4)(" + expr + ")";
  }
}

const char* kFixupBlock =
    "\ncbuffer _Fixup { float4 _posFixup; float4 _alphaTest; float4 _pointSprite; };\n"
    "bool _AlphaPasses(float a) {\n"
    "  float r = _alphaTest.z; int f = (int)_alphaTest.y;\n"
    "  if (f == 1) return false; if (f == 2) return a < r; if (f == 3) return a == r;\n"
    "  if (f == 4) return a <= r; if (f == 5) return a > r; if (f == 6) return a != r;\n"
    "  if (f == 7) return a >= r; return true;\n"
    "}\n";

// One value crossing a stage boundary. A struct parameter is split into one Signal per member,
// each with its own semantic.
struct Signal {
  std::string type;        // HLSL type of the value in the function's signature
  std::string semantic;    // as written
  std::string target;      // where the function's value lives in the wrapper ("r.Pos", "p3")
};

// Writes the entry function for a single shader call. The signal lists grow during Build and are
// not cleared, so each call needs a new builder.
class WrapperBuilder {
 public:
  WrapperBuilder(const FxEffectSource& fx, bool vertex) : fx_(fx), vertex_(vertex) {}

  // The generated body declares the locals, loads them from the stage inputs, calls the effect's
  // function and then stores the outputs. The pieces are joined in that order because each one
  // uses what the previous one set.
  bool Build(const FxShaderCall& call, const std::string& entry, std::string* code, std::string* error) {
    const FxFunction* f = nullptr;
    // The search goes on after a match, so the last function of that name is used.
    for (const FxFunction& fn : fx_.functions)
      if (fn.name == call.function) f = &fn;
    if (!f) return Fail(error, "function " + call.function + " not found");
    std::vector<std::string> args;
    std::string decls, callLine;
    size_t uniformIndex = 0;
    for (size_t i = 0; i < f->params.size(); ++i) {
      const FxVariable& p = f->params[i];
      const std::string local = "_p" + std::to_string(i);
      // Uniform parameters are no stage inputs: they take the compile statement's arguments in
      // order, pasted as text. For f(float4 p : POSITION, uniform int n) compiled as f(3), the
      // call becomes f(_p0, 3).
      if (p.qualifier == "uniform") {
        if (uniformIndex >= call.arguments.size())
          return Fail(error, "missing argument for uniform parameter " + p.name + " of " + f->name);
        args.push_back(call.arguments[uniformIndex++]);
        continue;
      }
      decls += "  " + p.type + " " + local + ";\n";
      args.push_back(local);
      // A parameter without a qualifier is an input. An inout parameter goes into both lists with
      // the same local, which is loaded before the call and stored after it.
      const bool in = p.qualifier != "out", out = p.qualifier == "out" || p.qualifier == "inout";
      if (!AddSignals(p.type, p.semantic, local, in, out, error)) return false;
    }
    if (uniformIndex != call.arguments.size())
      return Fail(error, "too many arguments in compile statement for " + f->name);
    std::string call_ = f->name + "(";
    for (size_t i = 0; i < args.size(); ++i) call_ += (i ? ", " : "") + args[i];
    call_ += ")";
    if (f->returnType != "void") {
      callLine = "  " + f->returnType + " _r = " + call_ + ";\n";
      if (!AddSignals(f->returnType, f->returnSemantic, "_r", false, true, error)) return false;
    } else {
      callLine = "  " + call_ + ";\n";
    }

    std::string params, prologue, epilogue;
    for (size_t k = 0; k < inputs_.size(); ++k) {
      const Signal& s = inputs_[k];
      std::string name, sem;
      int index;
      SplitSemantic(s.semantic, &name, &index);
      const std::string var = "_i" + std::to_string(k);
      const uint32_t n = Components(s.type);
      if (!vertex_ && (name == "VPOS" || name == "SV_POSITION")) {
        // Direct3D's pixel position counts from the pixel's corner.
        params += Sep(params) + "in float4 " + var + " : SV_Position";
        // SV_Position reads 0.5 at the centre of the first pixel, so the subtraction gives 0
        // there. A type with no component count uses all four components.
        prologue += "  " + s.target + " = (" + s.type + ")((" + var + " - float4(0.5, 0.5, 0, 0))" + kSwizzle[n ? n : 4] + ");\n";
        continue;
      }
      int location;
      if (vertex_) {
        const int usage = UsageOfSemantic(name);
        // Vertex inputs are placed by usage and index, while pixel inputs use VaryingLocation, the
        // same function that places the vertex outputs. Both stages must keep using it, or their
        // values no longer meet. A negative location means the semantic has no place.
        location = usage < 0 ? -1 : AttributeLocation(static_cast<uint8_t>(usage), static_cast<uint8_t>(index));
      } else {
        location = VaryingLocation(name, index);
      }
      if (location < 0 || n == 0) return Fail(error, "input " + s.semantic + " of type " + s.type + " is not supported");
      // A vertex input keeps its written semantic. A pixel input gets a name made from its
      // location, such as _V2, which matches the name the vertex output at location 2 receives.
      params += Sep(params) + "[[vk::location(" + std::to_string(location) + ")]] in float4 " + var + " : " +
                (vertex_ ? s.semantic : "_V" + std::to_string(location));
      prologue += "  " + s.target + " = (" + s.type + ")(" + var + kSwizzle[n] + ");\n";
      // Remembered for PatchPointSprite, which replaces the varying at location 0.
      if (!vertex_ && location == 0) pointCoordInput_ = var;
    }
    for (size_t k = 0; k < outputs_.size(); ++k) {
      const Signal& s = outputs_[k];
      std::string name;
      int index;
      SplitSemantic(s.semantic, &name, &index);
      const std::string var = "_o" + std::to_string(k);
      const uint32_t n = Components(s.type);
      // Only POSITION with index 0 is the rasterizer's position; POSITION1 goes on to the varyings
      // below.
      if (vertex_ && ((name == "POSITION" && index == 0) || name == "SV_POSITION")) {
        params += Sep(params) + "out float4 " + var + " : SV_Position";
        // The shift is multiplied by w so that it survives the perspective divide: with w = 4 and
        // a shift of 0.01, 0.04 is added, and dividing by 4 gives 0.01 again.
        epilogue += "  " + var + " = " + PadToFloat4(s.target, n) + ";\n";
        // Direct3D puts pixel centres on integer coordinates: shift by half a pixel.
        epilogue += "  " + var + ".xy += _posFixup.xy * " + var + ".w;\n";
        continue;
      }
      if (vertex_ && name == "PSIZE") {
        // Direct3D bounds a written point size by the POINTSIZE_MIN and POINTSIZE_MAX states.
        params += Sep(params) + "out float " + var + " : PSIZE";
        // The max keeps the upper bound from falling below the lower one: with y = 4 and z = 1,
        // the size is clamped to 4.
        epilogue += "  " + var + " = clamp((float)(" + s.target +
                    "), _pointSprite.y, max(_pointSprite.y, _pointSprite.z));\n";
        continue;
      }
      if (!vertex_ && (name == "COLOR" || name == "SV_TARGET")) {
        if (index > 3) return Fail(error, "output " + s.semantic + " is not supported");
        params += Sep(params) + "out float4 " + var + " : SV_Target" + std::to_string(index);
        epilogue += "  " + var + " = " + PadToFloat4(s.target, n) + ";\n";
        // Only the first target is tested, and after padding, so a float3 colour is tested with an
        // alpha of 1.
        if (index == 0) epilogue += "  if (_alphaTest.x != 0 && !_AlphaPasses(" + var + ".a)) discard;\n";
        continue;
      }
      if (!vertex_ && (name == "DEPTH" || name == "SV_DEPTH")) {
        params += Sep(params) + "out float " + var + " : SV_Depth";
        epilogue += "  " + var + " = (float)(" + s.target + ");\n";
        continue;
      }
      // Pixel outputs other than colour and depth get -1 here and end in the error below.
      const int location = vertex_ ? VaryingLocation(name, index) : -1;
      if (location < 0 || n == 0) return Fail(error, "output " + s.semantic + " of type " + s.type + " is not supported");
      params += Sep(params) + "[[vk::location(" + std::to_string(location) + ")]] out float4 " + var + " : _V" +
                std::to_string(location);
      epilogue += "  " + var + " = " + PadToFloat4(s.target, n) + ";\n";
    }
    *code = "\nvoid " + entry + "(" + params + ") {\n" + decls + prologue + callLine + epilogue + "}\n";
    return true;
  }

  // Empty until Build has met a pixel input at location 0, and always empty for a vertex shader.
  const std::string& PointCoordInput() const { return pointCoordInput_; }

 private:
  static std::string Sep(const std::string& s) { return s.empty() ? "" : ", "; }
  static bool Fail(std::string* error, const std::string& what) {
    *error = what;
    return false;
  }

  // Splits a struct one level deep, using the members' semantics and ignoring the one on the
  // parameter itself. Any other type needs its own semantic. Targets are written as "_p0.Pos" or
  // "_r".
  bool AddSignals(const std::string& type, const std::string& semantic, const std::string& target, bool in, bool out,
                  std::string* error) {
    for (const FxStruct& s : fx_.structs) {
      if (s.name != type) continue;
      for (const FxVariable& m : s.members) {
        if (m.semantic.empty()) return Fail(error, "member " + m.name + " of " + s.name + " has no semantic");
        if (in) inputs_.push_back({m.type, m.semantic, target + "." + m.name});
        if (out) outputs_.push_back({m.type, m.semantic, target + "." + m.name});
      }
      return true;
    }
    if (semantic.empty()) return Fail(error, "value " + target + " of type " + type + " has no semantic");
    if (in) inputs_.push_back({type, semantic, target});
    if (out) outputs_.push_back({type, semantic, target});
    return true;
  }

  // Held by reference, so the parsed source must outlive the builder.
  const FxEffectSource& fx_;
  bool vertex_;
  std::vector<Signal> inputs_, outputs_;
  std::string pointCoordInput_;
};

// Point sprites replace the first texture coordinate with the position inside the sprite.
void PatchPointSprite(std::string* glsl, const std::string& input) {
  if (input.empty()) return;
  // The match is on exact text; if the declaration or the block isn't found, the shader stays as
  // it was.
  const std::string decl = "in vec4 " + input + ";";
  const size_t at = glsl->find(decl);
  if (at == std::string::npos) return;
  const size_t fix = glsl->find("uniform _Fixup");
  if (fix == std::string::npos) return;
  const size_t close = glsl->find("} ", fix);
  const size_t semi = glsl->find(';', close);
  // Takes the block's instance name from between the closing brace and the semicolon: "} _12;"
  // gives "_12".
  const std::string instance = glsl->substr(close + 2, semi - close - 2);
  // The input gets the suffix _v and its old name becomes a macro, so later uses choose between
  // sprite position and varying without being edited. The macro must follow the declaration, which
  // would otherwise be expanded too.
  glsl->replace(at, decl.size(),
                "in vec4 " + input + "_v;\n#define " + input + " (" + instance +
                    "._pointSprite.x != 0.0 ? vec4(gl_PointCoord, 0.0, 1.0) : " + input + "_v)");
}

// Little-endian writer and bounded reader of the compiled form.
class Writer {
 public:
  // Lowest byte first on any host: 0x01020304 is stored as 04 03 02 01.
  void U32(uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i))); }
  // The length comes first and no terminator is written, so the text may contain zero bytes.
  void Str(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  std::vector<uint8_t> bytes;
};

// Reads what Writer wrote, from memory it doesn't own. The position never passes the size, so the
// remaining count can't wrap, and comparing a length with it avoids an overflowing sum.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool U32(uint32_t* v) {
    if (n_ - pos_ < 4) return false;
    *v = uint32_t(p_[pos_]) | uint32_t(p_[pos_ + 1]) << 8 | uint32_t(p_[pos_ + 2]) << 16 | uint32_t(p_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }
  bool Str(std::string* s) {
    uint32_t len;
    if (!U32(&len) || n_ - pos_ < len) return false;
    s->assign(reinterpret_cast<const char*>(p_ + pos_), len);
    pos_ += len;
    return true;
  }
  bool AtEnd() const { return pos_ == n_; }

 private:
  const uint8_t* p_;
  size_t n_, pos_ = 0;
};

const char kMagic[4] = {'B', 'F', 'X', 'O'};

}  // namespace

// Preprocessing and parse errors end the work at once, while shader errors are gathered over all
// passes. After a failure the result may be partly filled.
bool CompileEffect(const std::string& source, const std::string& preamble, CompiledEffect* out, std::string* errors) {
  *out = CompiledEffect{};
  if (!ShaderTranslator::Preprocess(source, preamble, &out->source, errors)) return false;
  if (!ParseEffectSource(out->source, &out->fx, errors)) return false;
  std::string hlsl = out->fx.hlsl + kFixupBlock;
  std::map<std::string, int> byKey;
  auto compile = [&](const FxShaderCall& call, bool vertex, int* index) -> bool {
    *index = -1;
    if (!call.present) return true;
    // Stage, function and argument texts form the key, as in "ps:Main|3|true". Passes with equal
    // keys share one shader; arguments that differ only in spelling don't.
    std::string key = std::string(vertex ? "vs:" : "ps:") + call.function;
    for (const std::string& a : call.arguments) key += "|" + a;
    if (auto it = byKey.find(key); it != byKey.end()) {
      *index = it->second;
      return true;
    }
    WrapperBuilder builder(out->fx, vertex);
    const std::string entry = std::string(vertex ? "_fx_vs_" : "_fx_ps_") + std::to_string(out->shaders.size());
    std::string wrapper, error;
    if (!builder.Build(call, entry, &wrapper, &error)) {
      *errors += call.function + ": " + error + "\n";
      return false;
    }
    CompiledShader cs;
    cs.key = key;
    if (!ShaderTranslator::Translate(hlsl + wrapper, entry, vertex, vertex ? kPixelSamplerCount : 0, &cs.shader, &error)) {
      *errors += error;
      return false;
    }
    if (!vertex) PatchPointSprite(&cs.shader.glsl, builder.PointCoordInput());
    *index = static_cast<int>(out->shaders.size());
    // Only successes are recorded, so a failing call used by two passes is tried and reported
    // twice.
    byKey[key] = *index;
    out->shaders.push_back(std::move(cs));
    return true;
  };
  bool ok = true;
  for (const FxTechnique& t : out->fx.techniques) {
    out->passShaders.emplace_back();
    for (const FxPass& p : t.passes) {
      int vs = -1, ps = -1;
      // The compile call stands left of the && so that it still runs after an earlier failure and
      // adds its errors.
      ok = compile(p.vertexShader, true, &vs) && ok;
      ok = compile(p.pixelShader, false, &ps) && ok;
      out->passShaders.back().push_back({vs, ps});
    }
  }
  return ok;
}

// Eight bytes cover the magic and the version. The version isn't checked here, so another version
// gets its own message on loading.
bool IsCompiledEffect(const void* data, size_t size) {
  return size >= 8 && std::memcmp(data, kMagic, 4) == 0;
}

// The order and width of the fields must match DeserializeCompiledEffect; a change to either needs
// a new kCompiledEffectVersion.
std::vector<uint8_t> SerializeCompiledEffect(const CompiledEffect& e) {
  Writer w;
  w.bytes.assign(kMagic, kMagic + 4);
  w.U32(kCompiledEffectVersion);
  w.Str(e.source);
  w.U32(static_cast<uint32_t>(e.shaders.size()));
  for (const CompiledShader& s : e.shaders) {
    w.Str(s.key);
    w.U32(s.shader.vertex);
    w.Str(s.shader.glsl);
    w.U32(s.shader.blockBytes);
    w.U32(static_cast<uint32_t>(s.shader.uniforms.size()));
    for (const UniformSlot& u : s.shader.uniforms) {
      w.Str(u.name);
      for (uint32_t v : {u.offset, u.baseType, u.vecSize, u.columns, uint32_t(u.rowMajor), u.matrixStride, u.arraySize, u.arrayStride})
        w.U32(v);
    }
    w.U32(static_cast<uint32_t>(s.shader.samplers.size()));
    for (const SamplerSlot& sl : s.shader.samplers) {
      w.Str(sl.name);
      w.U32(sl.unit);
    }
  }
  w.U32(static_cast<uint32_t>(e.passShaders.size()));
  for (const auto& t : e.passShaders) {
    w.U32(static_cast<uint32_t>(t.size()));
    for (const auto& [vs, ps] : t) {
      // An index of -1 is stored as 0xFFFFFFFF.
      w.U32(static_cast<uint32_t>(vs));
      w.U32(static_cast<uint32_t>(ps));
    }
  }
  return w.bytes;
}

bool DeserializeCompiledEffect(const void* data, size_t size, CompiledEffect* out, std::string* error) {
  *out = CompiledEffect{};
  if (!IsCompiledEffect(data, size)) {
    *error = "not a compiled effect";
    return false;
  }
  // Skips the magic; the check above ensures at least 8 bytes, so the subtraction can't wrap.
  Reader r(static_cast<const uint8_t*>(data) + 4, size - 4);
  uint32_t version = 0, count = 0;
  auto damaged = [&] {
    *error = "compiled effect is damaged";
    return false;
  };
  if (!r.U32(&version)) return damaged();
  if (version != kCompiledEffectVersion) {
    *error = "compiled effect has version " + std::to_string(version) + ", expected " + std::to_string(kCompiledEffectVersion);
    return false;
  }
  if (!r.Str(&out->source) || !r.U32(&count)) return damaged();
  // The count comes from the data and reserves no memory; one that is too large ends at the first
  // failed read.
  for (uint32_t i = 0; i < count; ++i) {
    CompiledShader s;
    uint32_t vertex, n;
    if (!r.Str(&s.key) || !r.U32(&vertex) || !r.Str(&s.shader.glsl) || !r.U32(&s.shader.blockBytes) || !r.U32(&n))
      return damaged();
    // The uniform block is allocated and uploaded as the file says: no larger than a device's.
    if (s.shader.blockBytes > kMaxUniformBlockBytes) return damaged();
    s.shader.vertex = vertex != 0;
    for (uint32_t k = 0; k < n; ++k) {
      UniformSlot u;
      uint32_t rowMajor;
      if (!r.Str(&u.name) || !r.U32(&u.offset) || !r.U32(&u.baseType) || !r.U32(&u.vecSize) || !r.U32(&u.columns) ||
          !r.U32(&rowMajor) || !r.U32(&u.matrixStride) || !r.U32(&u.arraySize) || !r.U32(&u.arrayStride))
        return damaged();
      u.rowMajor = rowMajor != 0;
      if (u.offset >= s.shader.blockBytes) return damaged();
      s.shader.uniforms.push_back(u);
    }
    if (!r.U32(&n)) return damaged();
    for (uint32_t k = 0; k < n; ++k) {
      SamplerSlot sl;
      if (!r.Str(&sl.name) || !r.U32(&sl.unit)) return damaged();
      s.shader.samplers.push_back(sl);
    }
    out->shaders.push_back(std::move(s));
  }
  if (!r.U32(&count)) return damaged();
  for (uint32_t t = 0; t < count; ++t) {
    uint32_t passes;
    if (!r.U32(&passes)) return damaged();
    out->passShaders.emplace_back();
    for (uint32_t p = 0; p < passes; ++p) {
      uint32_t vs, ps;
      if (!r.U32(&vs) || !r.U32(&ps)) return damaged();
      // Needs the shader table to be complete: with 3 shaders, 0 to 2 are accepted, 3 is refused,
      // and 0xFFFFFFFF means no shader.
      const auto valid = [&](uint32_t i) { return i == 0xFFFFFFFFu || i < out->shaders.size(); };
      if (!valid(vs) || !valid(ps)) return damaged();
      out->passShaders.back().push_back({static_cast<int>(vs), static_cast<int>(ps)});
    }
  }
  // Bytes left over after the last pass count as damage.
  if (!r.AtEnd()) return damaged();
  if (!ParseEffectSource(out->source, &out->fx, error)) return false;
  // The framework must agree with the shader table.
  if (out->fx.techniques.size() != out->passShaders.size()) return damaged();
  // Pass p of technique t must have its index pair at passShaders[t][p], so the pass counts must
  // agree as well.
  for (size_t t = 0; t < out->passShaders.size(); ++t)
    if (out->fx.techniques[t].passes.size() != out->passShaders[t].size()) return damaged();
  return true;
}

}  // namespace gfx
