/*
 * Turns HLSL into GLSL in two stages: glslang parses and links one entry point and emits SPIR-V,
 * then SPIRV-Cross inspects that module and writes the GLSL. In between, the bindings of uniform
 * blocks and samplers are overwritten while the uniform and sampler tables are filled, so the
 * units reported to the caller match the generated text. Preprocessing runs on its own through the
 * same glslang setup. Between calls, only glslang's process-wide initialisation is kept.
 */
#include "ShaderTranslator.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <mutex>
#include <spirv_cross/spirv_glsl.hpp>

namespace gfx {
namespace {

constexpr EShMessages kMessages =
    static_cast<EShMessages>(EShMsgSpvRules | EShMsgReadHlsl | EShMsgHlslDX9Compatible);

void EnsureInitialised() {
  // glslang must be initialised before any shader is parsed; call_once makes later callers, on
  // other threads too, wait until that is done.
  static std::once_flag once;
  std::call_once(once, [] { glslang::InitializeProcess(); });
}

void Configure(glslang::TShader& shader, EShLanguage stage) {
  shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 450);
  shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  // Lets sources leave out explicit locations and bindings. Translate later replaces the automatic
  // bindings of the blocks and active samplers with its own.
  shader.setAutoMapLocations(true);
  shader.setAutoMapBindings(true);
}

}  // namespace

bool ShaderTranslator::Preprocess(const std::string& source, const std::string& preamble, std::string* out,
                                  std::string* log) {
  EnsureInitialised();
  glslang::TShader shader(EShLangFragment);
  const char* text = source.c_str();
  const char* name = "effect";
  shader.setStringsWithLengthsAndNames(&text, nullptr, &name, 1);
  shader.setPreamble(preamble.c_str());
  Configure(shader, EShLangFragment);
  // This includer refuses every #include, so the source must arrive with its includes already
  // resolved.
  glslang::TShader::ForbidIncluder includer;
  if (!shader.preprocess(GetDefaultResources(), 100, ENoProfile, false, false, kMessages, out, includer)) {
    *log = shader.getInfoLog();
    return false;
  }
  return true;
}

bool ShaderTranslator::Translate(const std::string& source, const std::string& entry, bool vertex,
                                 uint32_t firstUnit, TranslatedShader* out, std::string* log) {
  EnsureInitialised();
  const EShLanguage stage = vertex ? EShLangVertex : EShLangFragment;
  glslang::TShader shader(stage);
  // TShader keeps these pointers instead of copying the text, so source and name must stay alive
  // until parsing is done.
  const char* text = source.c_str();
  const char* name = "effect";
  shader.setStringsWithLengthsAndNames(&text, nullptr, &name, 1);
  shader.setEntryPoint(entry.c_str());
  Configure(shader, stage);
  if (!shader.parse(GetDefaultResources(), 100, false, kMessages)) {
    *log = shader.getInfoLog();
    return false;
  }
  // Declared after the shader so that it is destroyed first, as glslang requires of a program that
  // refers to a shader.
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(kMessages)) {
    *log = program.getInfoLog();
    return false;
  }
  std::vector<uint32_t> spirv;
  spv::SpvBuildLogger logger;
  glslang::SpvOptions options;
  options.disableOptimizer = true;
  glslang::GlslangToSpv(*program.getIntermediate(stage), spirv, &logger, &options);

  // SPIRV-Cross reports errors by throwing. An exception can leave out partly filled, so its
  // contents count only when the result is true.
  try {
    spirv_cross::CompilerGLSL compiler(std::move(spirv));
    spirv_cross::CompilerGLSL::Options o;
    o.version = 450;
    o.es = false;
    o.separate_shader_objects = true;
    o.enable_420pack_extension = true;
    compiler.set_common_options(o);
    const spirv_cross::ShaderResources res = compiler.get_shader_resources();

    out->vertex = vertex;
    out->uniforms.clear();
    out->samplers.clear();
    out->blockBytes = 0;
    for (const auto& ub : res.uniform_buffers) {
      const auto& type = compiler.get_type(ub.base_type_id);
      const std::string blockName = compiler.get_name(ub.base_type_id);
      // The fixup block gets its fixed binding but stays out of uniforms and blockBytes, which
      // describe the globals alone.
      if (blockName == "_Fixup") {
        compiler.set_decoration(ub.id, spv::DecorationBinding, 2);
        continue;
      }
      // The globals' block: one per stage so both stages can link into one pipeline.
      compiler.set_name(ub.base_type_id, vertex ? "_GlobalsVS" : "_GlobalsPS");
      compiler.set_decoration(ub.id, spv::DecorationBinding, vertex ? 0 : 1);
      out->blockBytes = static_cast<uint32_t>(compiler.get_declared_struct_size(type));
      for (uint32_t i = 0; i < type.member_types.size(); ++i) {
        const auto& mt = compiler.get_type(type.member_types[i]);
        UniformSlot slot;
        slot.name = compiler.get_member_name(ub.base_type_id, i);
        slot.offset = compiler.type_struct_member_offset(type, i);
        switch (mt.basetype) {
          case spirv_cross::SPIRType::Int: slot.baseType = 1; break;
          case spirv_cross::SPIRType::UInt: slot.baseType = 2; break;
          case spirv_cross::SPIRType::Boolean: slot.baseType = 3; break;
          default: slot.baseType = 0; break;
        }
        slot.vecSize = mt.vecsize;
        slot.columns = mt.columns;
        // SPIRV-Cross throws when asked for a stride the member does not have, so matrix and array
        // strides are queried only for matrices and arrays; other members keep the defaults.
        if (mt.columns > 1) {
          slot.matrixStride = compiler.type_struct_member_matrix_stride(type, i);
          slot.rowMajor = compiler.has_member_decoration(ub.base_type_id, i, spv::DecorationRowMajor);
        }
        if (!mt.array.empty()) {
          // A global declared as float4 c[3] gives vecSize 4, columns 1, arraySize 3 and, under
          // std140, arrayStride 16.
          slot.arraySize = mt.array[0];
          slot.arrayStride = compiler.type_struct_member_array_stride(type, i);
        }
        out->uniforms.push_back(slot);
      }
    }
    // Only the samplers this stage reads get units; the others stay unbound.
    const spirv_cross::ShaderResources active = compiler.get_shader_resources(compiler.get_active_interface_variables());
    // Units are handed out without gaps: with firstUnit 4, three active samplers get 4, 5 and 6. A
    // caller that translates several shaders can continue from the number of samplers returned.
    uint32_t unit = firstUnit;
    for (const auto& s : active.sampled_images) {
      compiler.set_decoration(s.id, spv::DecorationBinding, unit);
      out->samplers.push_back({compiler.get_name(s.id), unit});
      ++unit;
    }
    // Has to come after the renaming and binding changes above, because the text is written from
    // the compiler's state at this point.
    out->glsl = compiler.compile();
  } catch (const std::exception& e) {
    *log = std::string("translation failed: ") + e.what();
    return false;
  }
  return true;
}

}  // namespace gfx
