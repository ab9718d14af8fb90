// Effect reflection, values, pass states and the compiled form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <fstream>

#include "EffectCompiler.h"
#include "GfxTestUtil.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/RecordingDevice.h"

namespace gfx {
namespace {

using test::MakeDevice;
using test::ReadBackBuffer;

// Runs effect source through compilation, reflection, parameter access, pass application and
// drawing, and checks the results against fixed tables. The source below feeds most of the tests,
// so a change to its parameters, annotations or states has to be matched in those tables. Fixture
// tests each get a new 4x4 device and effect, while the standalone ones build their own. Applying
// an effect follows one order: set parameters and technique, Begin, BeginPass, draw, EndPass, End.
// The compiled-form tests overwrite chosen bytes of a serialized effect, and the helpers that find
// those bytes repeat the file layout by hand, so they must change together with it.
const char* kFx = R"(
#define BONES 32
float4x4 World : WORLD;
float4x3 Palette[BONES] : BONEPALETTE;
float3 LightDir : DIRECTION = {0.0, -1.0, 0.5};
float Glow < string UIName = "Glow amount"; float UIMin = 0.0; float UIMax = 2.5; float UIStep = 0.25; > = 1.5;
int Mode = 3;
bool UseBlend = true;
float4 Tint : COLOR = float4(1, 0.5, 0.25, 1);
static const float Unused = 2.0;
string Description = "test effect";
texture Diffuse < string UIName = "Diffuse map"; >;
sampler2D DiffuseSampler = sampler_state {
  Texture = <Diffuse>; MinFilter = Linear; MagFilter = Linear; MipFilter = Point;
  AddressU = Clamp; AddressV = Mirror;
};
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; };
VSOut VS(float3 p : POSITION, float4 w : BLENDWEIGHT, uniform int bone) {
  VSOut o;
  float3 skinned = mul(float4(p, 1), Palette[bone]);
  o.Pos = mul(float4(skinned, 1), World);
  o.Color = Tint * Glow + float4(LightDir, Mode) * 0 + w * 0;
  return o;
}
float4 PS(float4 c : COLOR0) : COLOR0 { return c * tex2D(DiffuseSampler, float2(0.5, 0.5)); }
technique Opaque < bool IsTransparent = false; > {
  pass Base < string Note = "first"; > {
    VertexShader = compile vs_3_0 VS(31); PixelShader = compile ps_3_0 PS();
    ZWriteEnable = true; CullMode = CCW;
  }
}
technique Blended < bool IsTransparent = true; > {
  pass P0 {
    VertexShader = compile vs_3_0 VS(0); PixelShader = compile ps_3_0 PS();
    AlphaBlendEnable = <UseBlend>; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
    ZWriteEnable = false; CullMode = None; ColorWriteEnable = Red | Green | Alpha; AlphaRef = 0x40;
    DepthBias = -0.5;
  }
  pass P1 { VertexShader = compile vs_3_0 VS(1); PixelShader = compile ps_3_0 PS(); ZFunc = Greater; }
}
)";

// GoogleTest constructs this anew for each test, so a test may overwrite parameters such as Glow
// without disturbing the next one. effect_ is declared after device_ and is therefore destroyed
// first, while the device it was created on still exists.
class EffectTest : public ::testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running, so the tests can use effect_ without
  // checking it. The message tests errors first because a null char pointer must not be streamed.
  void SetUp() override {
    device_ = MakeDevice(4, 4);
    ASSERT_TRUE(device_);
    Ref<D3DXBuffer> errors;
    ASSERT_EQ(D3DXCreateEffect(device_.get(), kFx, uint32_t(std::strlen(kFx)), effect_.put(), errors.put()), D3D_OK)
        << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
  }
  // Looks up a top-level parameter, the null parent meaning the effect itself. An unknown name
  // gives null, which the setters refuse with D3DERR_INVALIDCALL, so a misspelt name shows up as a
  // failed call.
  D3DXHANDLE P(const char* name) { return effect_->GetParameterByName(nullptr, name); }
  std::unique_ptr<GlDevice> device_;
  Ref<Effect> effect_;
};

TEST_F(EffectTest, ParametersReflectNameSemanticClassTypeAndShape) {
  struct Case {
    const char* name;
    const char* semantic;
    D3DXPARAMETER_CLASS cls;
    D3DXPARAMETER_TYPE type;
    // elements is 0 for anything that is not an array. bytes is the tightly packed size: World has
    // 4 * 4 floats, so 64 bytes, and Palette has 32 matrices of 4 * 3 floats, so 32 * 48 = 1536.
    // Strings, textures and samplers report 4 bytes with no rows or columns.
    uint32_t rows, cols, elements, annotations, bytes;
  };
  // Row order matters: the loop compares row i with parameter i of the effect. A parameter added
  // to the source needs its row at the same position, or each later row fails as well.
  const Case cases[] = {
      {"World", "WORLD", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 0, 0, 64},
      {"Palette", "BONEPALETTE", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 3, 32, 0, 32 * 48},
      {"LightDir", "DIRECTION", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 0, 0, 12},
      {"Glow", nullptr, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 0, 4, 4},
      {"Mode", nullptr, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 0, 0, 4},
      {"UseBlend", nullptr, D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 0, 0, 4},
      {"Tint", "COLOR", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 0, 0, 16},
      {"Description", nullptr, D3DXPC_OBJECT, D3DXPT_STRING, 0, 0, 0, 0, 4},
      {"Diffuse", nullptr, D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0, 0, 1, 4},
      {"DiffuseSampler", nullptr, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 0, 0, 0, 0, 4},
  };
  D3DXEFFECT_DESC ed;
  ASSERT_EQ(effect_->GetDesc(&ed), D3D_OK);
  EXPECT_EQ(ed.Parameters, std::size(cases));  // the static constant is not a parameter
  EXPECT_EQ(ed.Techniques, 2u);
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    D3DXHANDLE h = P(c.name);
    // Fatal, since the calls below would only repeat the failure for a null handle.
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(effect_->GetParameter(nullptr, i), h);  // declaration order
    D3DXPARAMETER_DESC d;
    ASSERT_EQ(effect_->GetParameterDesc(h, &d), D3D_OK);
    EXPECT_STREQ(d.Name, c.name);
    if (c.semantic) {
      EXPECT_STREQ(d.Semantic, c.semantic);
      // Works as an identity check because no two parameters of the source share a semantic.
      // COLOR0 on the struct member and the shader inputs does not compete with Tint's COLOR.
      EXPECT_EQ(effect_->GetParameterBySemantic(nullptr, c.semantic), h);
    } else {
      // A missing semantic is reported as null, not as an empty string.
      EXPECT_EQ(d.Semantic, nullptr);
    }
    EXPECT_EQ(d.Class, c.cls);
    EXPECT_EQ(d.Type, c.type);
    EXPECT_EQ(d.Rows, c.rows);
    EXPECT_EQ(d.Columns, c.cols);
    EXPECT_EQ(d.Elements, c.elements);
    EXPECT_EQ(d.Annotations, c.annotations);
    EXPECT_EQ(d.Bytes, c.bytes);
  }
  EXPECT_EQ(P("Unused"), nullptr);
  EXPECT_EQ(P("Nothing"), nullptr);
  EXPECT_EQ(effect_->GetParameterBySemantic(nullptr, "world"), P("World"));  // semantics ignore case
}

// Annotations are reached through the same getters as parameters, whether they hang on a
// parameter, a technique or a pass. The second half reads the initial values written in the
// source, before anything has been set.
TEST_F(EffectTest, AnnotationsAndInitialValues) {
  D3DXHANDLE glow = P("Glow");
  const char* text = nullptr;
  ASSERT_EQ(effect_->GetString(effect_->GetAnnotationByName(glow, "UIName"), &text), D3D_OK);
  EXPECT_STREQ(text, "Glow amount");
  struct Num { const char* name; float value; };
  for (const Num& n : {Num{"UIMin", 0.f}, Num{"UIMax", 2.5f}, Num{"UIStep", 0.25f}}) {
    // Starts at a value no annotation has, so that UIMin's expected 0 has to come from the call
    // and not from the initialization.
    float f = -1;
    EXPECT_EQ(effect_->GetFloat(effect_->GetAnnotationByName(glow, n.name), &f), D3D_OK) << n.name;
    EXPECT_EQ(f, n.value) << n.name;
  }
  // Glow has four annotations at indices 0 to 3, so 4 is the first index past the end and gives
  // null.
  EXPECT_EQ(effect_->GetAnnotation(glow, 4), nullptr);
  ASSERT_EQ(effect_->GetString(effect_->GetAnnotation(P("Diffuse"), 0), &text), D3D_OK);
  EXPECT_STREQ(text, "Diffuse map");

  // Starts as the opposite of the first expected value. The first read then leaves it false, which
  // is again the opposite of what Blended must report, so both reads have to write their result.
  bool transparent = true;
  ASSERT_EQ(effect_->GetBool(effect_->GetAnnotationByName(effect_->GetTechnique(0), "IsTransparent"), &transparent), D3D_OK);
  EXPECT_FALSE(transparent);
  ASSERT_EQ(effect_->GetBool(effect_->GetAnnotationByName(effect_->GetTechniqueByName("Blended"), "IsTransparent"), &transparent), D3D_OK);
  EXPECT_TRUE(transparent);
  D3DXHANDLE pass = effect_->GetPass(effect_->GetTechnique(0), 0);
  ASSERT_EQ(effect_->GetString(effect_->GetAnnotationByName(pass, "Note"), &text), D3D_OK);
  EXPECT_STREQ(text, "first");

  float glowValue = 0;
  EXPECT_EQ(effect_->GetFloat(glow, &glowValue), D3D_OK);
  EXPECT_EQ(glowValue, 1.5f);
  D3DXVECTOR4 v{};
  EXPECT_EQ(effect_->GetVector(P("Tint"), &v), D3D_OK);
  EXPECT_EQ(v.x, 1.f);
  EXPECT_EQ(v.y, 0.5f);
  EXPECT_EQ(v.z, 0.25f);
  EXPECT_EQ(effect_->GetVector(P("LightDir"), &v), D3D_OK);
  // Tint left 0.5 in y, so -1 proves that the second read replaced it.
  EXPECT_EQ(v.y, -1.f);
  int mode = 0;
  EXPECT_EQ(effect_->GetInt(P("Mode"), &mode), D3D_OK);
  EXPECT_EQ(mode, 3);
  ASSERT_EQ(effect_->GetString(P("Description"), &text), D3D_OK);
  EXPECT_STREQ(text, "test effect");
}

// Setting converts the value to the parameter's own type instead of copying bits: integer 2
// becomes 2.0 in Glow, 7.9 becomes 7 in Mode, and 0.0 becomes false in UseBlend. Handles that are
// null, of a technique, or of an object where a number is expected are refused.
TEST_F(EffectTest, ValuesConvertBetweenTypesAndRejectWrongHandles) {
  EXPECT_EQ(effect_->SetInt(P("Glow"), 2), D3D_OK);
  float f = 0;
  effect_->GetFloat(P("Glow"), &f);
  EXPECT_EQ(f, 2.f);
  EXPECT_EQ(effect_->SetFloat(P("Mode"), 7.9f), D3D_OK);
  int i = 0;
  effect_->GetInt(P("Mode"), &i);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(effect_->SetFloat(P("UseBlend"), 0.f), D3D_OK);
  // UseBlend is true in the source and b starts true, so false requires both the set and the get
  // to have worked.
  bool b = true;
  effect_->GetBool(P("UseBlend"), &b);
  EXPECT_FALSE(b);
  EXPECT_EQ(effect_->SetFloat(nullptr, 1.f), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->SetFloat(effect_->GetTechnique(0), 1.f), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->SetFloat(P("Diffuse"), 1.f), D3DERR_INVALIDCALL);
  // The mismatch is refused in this direction too: a scalar does not take a texture, not even a
  // null one.
  EXPECT_EQ(effect_->SetTexture(P("Glow"), nullptr), D3DERR_INVALIDCALL);

  // Elements of the 32-matrix array are handles of their own.
  D3DXHANDLE last = effect_->GetParameterElement(P("Palette"), 31);
  ASSERT_NE(last, nullptr);
  // Valid indices run from 0 to 31, so the array's own length is already out of range.
  EXPECT_EQ(effect_->GetParameterElement(P("Palette"), 32), nullptr);
  D3DXPARAMETER_DESC d;
  effect_->GetParameterDesc(last, &d);
  // An element describes itself as a single matrix: no elements of its own, and 4 * 3 floats of 4
  // bytes, which is 48.
  EXPECT_EQ(d.Elements, 0u);
  EXPECT_EQ(d.Bytes, 48u);
  // Each cell holds row * 4 + column, so its value tells where it came from: m[3][2] is 14 and
  // m[3][3] is 15. The 15 has no place in a 4x3 matrix and is dropped, which is why it reads back
  // as 0 below.
  D3DXMATRIX m{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = float(r * 4 + c);
  ASSERT_EQ(effect_->SetMatrix(last, &m), D3D_OK);
  D3DXMATRIX back{};
  ASSERT_EQ(effect_->GetMatrix(last, &back), D3D_OK);
  EXPECT_EQ(back.m[3][2], 14.f);
  EXPECT_EQ(back.m[3][3], 0.f);  // a 4x3 matrix has no fourth column
  // A 4x3 matrix takes 12 floats here, with no padding to 16, so the whole array is 32 * 12 = 384
  // floats.
  std::vector<float> all(32 * 12);
  ASSERT_EQ(effect_->GetFloatArray(P("Palette"), all.data(), uint32_t(all.size())), D3D_OK);
  // Index 31 * 12 + 11 = 383 is the final float, row 3 column 2 of the last matrix. The same cell
  // one matrix earlier, at 371, is still 0, so the write through the element handle stayed inside
  // its element.
  EXPECT_EQ(all[31 * 12 + 11], 14.f);
  EXPECT_EQ(all[30 * 12 + 11], 0.f);
}

// Handles are only ever looked up, never read: one of another effect (alive or released) or
// of the wrong kind is refused without being touched.
TEST_F(EffectTest, HandlesOfAnotherEffectOrKindAreRefused) {
  // Built from the same source on the same device, so names, indices and shapes agree with
  // effect_. What tells the handles apart is which effect they belong to.
  Ref<Effect> other;
  Ref<D3DXBuffer> errors;
  ASSERT_EQ(D3DXCreateEffect(device_.get(), kFx, uint32_t(std::strlen(kFx)), other.put(), errors.put()), D3D_OK);
  Ref<Effect> released;
  ASSERT_EQ(D3DXCreateEffect(device_.get(), kFx, uint32_t(std::strlen(kFx)), released.put(), errors.put()), D3D_OK);
  // The handles are taken while the effect is alive and kept past its release, so that the calls
  // below receive values whose effect is gone.
  const D3DXHANDLE staleTechnique = released->GetTechnique(1);
  const D3DXHANDLE stalePass = released->GetPass(staleTechnique, 0);
  const D3DXHANDLE staleParameter = released->GetParameterByName(nullptr, "Glow");
  released.reset();

  D3DXTECHNIQUE_DESC td;
  D3DXPASS_DESC pd;
  D3DXPARAMETER_DESC d;
  float f = 0;
  // Index 1 is Blended, which has passes and an annotation. The null results for index 0 therefore
  // come from refusing the handle and not from an empty list.
  for (D3DXHANDLE technique : {other->GetTechnique(1), staleTechnique}) {
    EXPECT_EQ(effect_->SetTechnique(technique), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->GetTechniqueDesc(technique, &td), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->GetPass(technique, 0), nullptr);
    EXPECT_EQ(effect_->ValidateTechnique(technique), D3DERR_INVALIDCALL);
    D3DXHANDLE next = nullptr;
    EXPECT_EQ(effect_->FindNextValidTechnique(technique, &next), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->GetAnnotation(technique, 0), nullptr);
  }
  for (D3DXHANDLE pass : {other->GetPass(other->GetTechnique(1), 0), stalePass}) {
    EXPECT_EQ(effect_->GetPassDesc(pass, &pd), D3DERR_INVALIDCALL);
  }
  for (D3DXHANDLE parameter : {other->GetParameterByName(nullptr, "Glow"), staleParameter}) {
    EXPECT_EQ(effect_->SetFloat(parameter, 1.f), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->GetFloat(parameter, &f), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect_->GetParameterDesc(parameter, &d), D3DERR_INVALIDCALL);
  }
  // The refused SetTechnique calls must leave the selection alone. A new effect starts with its
  // first technique current.
  EXPECT_EQ(effect_->GetCurrentTechnique(), effect_->GetTechnique(0));

  // Our own handles of the wrong kind.
  const D3DXHANDLE technique = effect_->GetTechnique(0);
  const D3DXHANDLE pass = effect_->GetPass(technique, 0);
  EXPECT_EQ(effect_->SetTechnique(pass), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->GetPassDesc(technique, &pd), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->SetFloat(technique, 1.f), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->GetTechniqueDesc(P("Glow"), &td), D3DERR_INVALIDCALL);
  // An annotation can be read but not set: the write is refused and the value stays 2.5. It also
  // carries no annotations of its own, so index 0 under it is null.
  const D3DXHANDLE annotation = effect_->GetAnnotationByName(P("Glow"), "UIMax");
  ASSERT_NE(annotation, nullptr);
  EXPECT_EQ(effect_->SetFloat(annotation, 1.f), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->GetAnnotation(annotation, 0), nullptr);
  ASSERT_EQ(effect_->GetFloat(annotation, &f), D3D_OK);
  EXPECT_EQ(f, 2.5f);
}

// Floats become integers truncated and held at the 32-bit limits, NaN as 0: set values, values
// read back and initial values of the source alike.
TEST_F(EffectTest, FloatsOutsideTheIntegerRangeAreHeldAtItsLimits) {
  struct Case {
    float value;
    int32_t expected;
  };
  // 2147483648 is 2^31, one past INT32_MAX and exactly representable as a float, so it is the
  // smallest float that has to be held at the limit. -7.9 becomes -7 because truncation goes
  // toward zero; rounding down would give -8.
  const Case cases[] = {{1e10f, INT32_MAX}, {2147483648.f, INT32_MAX}, {-1e10f, INT32_MIN},
                        {std::numeric_limits<float>::quiet_NaN(), 0}, {-7.9f, -7}};
  for (const Case& c : cases) {
    // 1 is not among the expected results, so a getter that leaves its output unwritten fails in
    // each row. Mode is an integer and converts when it is set, while Glow stays a float and
    // converts when it is read, so the two halves cover both directions.
    int32_t i = 1;
    ASSERT_EQ(effect_->SetFloat(P("Mode"), c.value), D3D_OK);
    ASSERT_EQ(effect_->GetInt(P("Mode"), &i), D3D_OK);
    EXPECT_EQ(i, c.expected) << c.value;
    i = 1;
    ASSERT_EQ(effect_->SetFloat(P("Glow"), c.value), D3D_OK);
    ASSERT_EQ(effect_->GetInt(P("Glow"), &i), D3D_OK);
    EXPECT_EQ(i, c.expected) << c.value;
  }
  int32_t i = 0;
  ASSERT_EQ(effect_->SetInt(P("Mode"), INT32_MAX), D3D_OK);
  ASSERT_EQ(effect_->GetInt(P("Mode"), &i), D3D_OK);
  EXPECT_EQ(i, INT32_MAX);

  // Parameters alone make a valid effect; no technique is needed. The initializers go through the
  // compiler, which has to apply the same limits as the setters.
  const char* big = "int Big = 1e10;\nint Small = -1e10;\n";
  Ref<Effect> e;
  Ref<D3DXBuffer> errors;
  ASSERT_EQ(D3DXCreateEffect(device_.get(), big, uint32_t(std::strlen(big)), e.put(), errors.put()), D3D_OK);
  ASSERT_EQ(e->GetInt(e->GetParameterByName(nullptr, "Big"), &i), D3D_OK);
  EXPECT_EQ(i, INT32_MAX);
  ASSERT_EQ(e->GetInt(e->GetParameterByName(nullptr, "Small"), &i), D3D_OK);
  EXPECT_EQ(i, INT32_MIN);
}

// A float parameter read as an integer by a pass state, or by an integer uniform of a compiled
// file that disagrees with its parameter, is truncated and held at the 32-bit limits (NaN 0).
TEST(EffectIntegerTest, FloatParametersAsIntegerStatesAndUniformsAreHeldAtTheLimits) {
  const std::string source =
      "float Ref = 0;\nfloat I;\n"
      "float4 VS(float3 p : POSITION) : POSITION { return float4(p, I); }\n"
      "technique T { pass P { VertexShader = compile vs_3_0 VS(); AlphaRef = <Ref>; } }\n";
  // Compiled to the in-memory structure instead of a buffer so that one uniform's type can be
  // changed before serialization. Source text alone would give the uniform the type of its
  // parameter.
  CompiledEffect compiled;
  std::string messages;
  ASSERT_TRUE(CompileEffect(source, "", &compiled, &messages)) << messages;
  ASSERT_EQ(compiled.shaders.size(), 1u);
  auto& uniforms = compiled.shaders[0].shader.uniforms;
  // Found by name, so the test does not depend on the order in which the compiler lists the
  // uniforms.
  const auto slot = std::find_if(uniforms.begin(), uniforms.end(), [](const UniformSlot& u) { return u.name == "I"; });
  ASSERT_NE(slot, uniforms.end());
  ASSERT_EQ(slot->baseType, 0u);
  slot->baseType = 1;  // the file's shader reads the float parameter as an int
  // Byte position of the value in the vertex constant block, needed later to read back what the
  // pass uploaded.
  const uint32_t offset = slot->offset;
  const std::vector<uint8_t> bytes = SerializeCompiledEffect(compiled);

  RecordingDevice device;
  Ref<Effect> e;
  // The loader is given bytes, not text, so the changed type reaches the effect. Null for the
  // error buffer is accepted.
  ASSERT_EQ(D3DXCreateEffect(&device, bytes.data(), uint32_t(bytes.size()), e.put(), nullptr), D3D_OK);
  struct Case {
    float value;
    uint32_t state;
    int32_t uniform;
  };
  // The two targets have different upper limits. A state is 32 bits unsigned, so 5e9 stops at
  // 0xFFFFFFFF, while the uniform stops at INT32_MAX. Negative values go through the signed range
  // in both: -1 becomes 0xFFFFFFFF, and -1e10 is held at INT32_MIN, whose bits are 0x80000000.
  const Case cases[] = {{300.7f, 300u, 300},
                        {-1.f, 0xFFFFFFFFu, -1},
                        {5e9f, 0xFFFFFFFFu, INT32_MAX},
                        {1e10f, 0xFFFFFFFFu, INT32_MAX},
                        {-1e10f, 0x80000000u, INT32_MIN},
                        {std::numeric_limits<float>::quiet_NaN(), 0u, 0}};
  for (const Case& c : cases) {
    // Both parameters are set before BeginPass, because that is where the state and the uniform
    // are taken from them.
    ASSERT_EQ(e->SetFloat(e->GetParameterByName(nullptr, "Ref"), c.value), D3D_OK);
    ASSERT_EQ(e->SetFloat(e->GetParameterByName(nullptr, "I"), c.value), D3D_OK);
    ASSERT_EQ(e->Begin(nullptr, D3DXFX_DONOTSAVESTATE), D3D_OK);
    ASSERT_EQ(e->BeginPass(0), D3D_OK);
    // A marker that no row expects, so a state that was not read back cannot pass.
    uint32_t state = 0xDEAD;
    device.GetRenderState(D3DRS_ALPHAREF, &state);
    EXPECT_EQ(state, c.state) << c.value;
    const std::vector<uint8_t>& block = device.Constants(ShaderStage::Vertex);
    // Checked before the copy, which would otherwise read past the end of a block that is too
    // short.
    ASSERT_GE(block.size(), offset + 4u);
    int32_t uniform = 0;
    std::memcpy(&uniform, block.data() + offset, 4);
    EXPECT_EQ(uniform, c.uniform) << c.value;
    e->EndPass();
    e->End();
  }
}

// Follows one technique through both passes: the states each pass sets, the calls refused while it
// is being applied, and what End leaves on the device with and without saved state.
TEST_F(EffectTest, PassesApplyTheirStatesAndEndRestoresThem) {
  D3DXHANDLE tech = effect_->GetTechniqueByName("Blended");
  D3DXTECHNIQUE_DESC td;
  ASSERT_EQ(effect_->GetTechniqueDesc(tech, &td), D3D_OK);
  EXPECT_STREQ(td.Name, "Blended");
  EXPECT_EQ(td.Passes, 2u);
  D3DXPASS_DESC pd;
  ASSERT_EQ(effect_->GetPassDesc(effect_->GetPass(tech, 1), &pd), D3D_OK);
  EXPECT_STREQ(pd.Name, "P1");
  ASSERT_EQ(effect_->SetTechnique(tech), D3D_OK);
  EXPECT_EQ(effect_->GetCurrentTechnique(), tech);

  uint32_t passes = 0;
  // Flags of 0 ask for the device state to be saved here and put back by End. The pass count is an
  // optional output; later calls pass null.
  ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(passes, 2u);
  EXPECT_EQ(effect_->SetTechnique(effect_->GetTechnique(0)), D3DERR_INVALIDCALL);  // not while applying
  ASSERT_EQ(effect_->BeginPass(0), D3D_OK);
  // The device keeps float-valued states as the raw bits of the float in a 32-bit integer. memcpy
  // takes those bits, whereas a cast would convert -0.5 to 0.
  float bias = -0.5f;
  uint32_t biasBits;
  std::memcpy(&biasBits, &bias, 4);
  struct Want { D3DRENDERSTATETYPE state; uint32_t value; };
  // ColorWriteEnable combines one bit per channel: red 1, green 2 and alpha 8 give 0xB, with
  // blue's 4 left out. Blending expects 1 because UseBlend is still true from the source.
  const Want wants[] = {{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                        {D3DRS_ZWRITEENABLE, 0}, {D3DRS_CULLMODE, D3DCULL_NONE}, {D3DRS_COLORWRITEENABLE, 0xB},
                        {D3DRS_ALPHAREF, 0x40}, {D3DRS_DEPTHBIAS, biasBits}};
  for (const Want& w : wants) {
    uint32_t v = 0xDEAD;
    device_->GetRenderState(w.state, &v);
    EXPECT_EQ(v, w.value) << "state " << w.state;
  }
  // Beginning the pass also applies the sampler_state block of the source. The pixel shader uses a
  // single sampler, which lands in slot 0.
  uint32_t v = 0;
  device_->GetSamplerState(0, D3DSAMP_ADDRESSV, &v);
  EXPECT_EQ(v, uint32_t(D3DTADDRESS_MIRROR));
  device_->GetSamplerState(0, D3DSAMP_MIPFILTER, &v);
  EXPECT_EQ(v, uint32_t(D3DTEXF_POINT));
  EXPECT_EQ(effect_->BeginPass(1), D3DERR_INVALIDCALL);  // one pass at a time
  ASSERT_EQ(effect_->EndPass(), D3D_OK);
  ASSERT_EQ(effect_->BeginPass(1), D3D_OK);
  device_->GetRenderState(D3DRS_ZFUNC, &v);
  EXPECT_EQ(v, uint32_t(D3DCMP_GREATER));
  ASSERT_EQ(effect_->EndPass(), D3D_OK);
  ASSERT_EQ(effect_->End(), D3D_OK);
  // The device was untouched before Begin, so restoring the saved state means returning to the
  // defaults. The list includes ZFunc, which the second pass set, so End has to undo the states of
  // both passes.
  for (D3DRENDERSTATETYPE s : {D3DRS_ALPHABLENDENABLE, D3DRS_ZWRITEENABLE, D3DRS_CULLMODE, D3DRS_ZFUNC, D3DRS_COLORWRITEENABLE}) {
    device_->GetRenderState(s, &v);
    EXPECT_EQ(v, Device::DefaultRenderState(s, true)) << "state " << s;
  }
  device_->GetSamplerState(0, D3DSAMP_ADDRESSV, &v);
  EXPECT_EQ(v, uint32_t(D3DTADDRESS_WRAP));

  // A state bound to a parameter reads it when the pass begins.
  effect_->SetBool(P("UseBlend"), false);
  // With this flag nothing is saved, so what the pass sets stays on the device after End.
  // ZWriteEnable, which went back to its default in the first run, shows the difference below.
  effect_->Begin(nullptr, D3DXFX_DONOTSAVESTATE);
  effect_->BeginPass(0);
  device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
  EXPECT_EQ(v, 0u);
  effect_->EndPass();
  effect_->End();
  device_->GetRenderState(D3DRS_ZWRITEENABLE, &v);
  EXPECT_EQ(v, 0u);  // not restored without saving
}

TEST_F(EffectTest, ElementOfMatrixArrayReachesTheShader) {
  // Opaque's pass skins with Palette[31]: only that element's translation moves the quad.
  D3DXMATRIX identity{};
  for (int k = 0; k < 4; ++k) identity.m[k][k] = 1.f;
  effect_->SetMatrix(P("World"), &identity);
  D3DXMATRIX shift = identity;
  // Vectors are rows multiplied from the left, so translation sits in row 3. Clip space is 2 units
  // wide, hence 1 unit is half of the 4-pixel target, or 2 pixels.
  shift.m[3][0] = 1.f;  // move right by half the target
  // The other elements are set to identity instead of staying zero. If the shader picked a wrong
  // element, the quad would then show up in the left half, which the check for an empty left half
  // catches.
  for (uint32_t e = 0; e < 31; ++e) effect_->SetMatrix(effect_->GetParameterElement(P("Palette"), e), &identity);
  effect_->SetMatrix(effect_->GetParameterElement(P("Palette"), 31), &shift);
  // Tint, Glow and the texel are multiplied to give the pixel, so each is set to 1 to make the
  // drawn colour exactly 0xFFFFFFFF.
  const D3DXVECTOR4 white{1, 1, 1, 1};
  effect_->SetVector(P("Tint"), &white);
  effect_->SetFloat(P("Glow"), 1.f);
  Ref<Texture> tex;
  ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, tex.put()), D3D_OK);
  D3DLOCKED_RECT lr;
  tex->LockRect(0, &lr, nullptr, 0);
  *static_cast<uint32_t*>(lr.pBits) = 0xFFFFFFFFu;
  tex->UnlockRect(0);
  effect_->SetTexture(P("Diffuse"), tex.get());
  // Positions alone are supplied. The shader also declares BLENDWEIGHT, but multiplies it by 0, so
  // it adds nothing to the colour.
  const D3DVERTEXELEMENT9 decl[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
  Ref<VertexDeclaration> d;
  device_->CreateVertexDeclaration(decl, d.put());
  // Before the shift x runs from -1 to 0, after it from 0 to 1. The winding matters because Opaque
  // culls counter-clockwise triangles.
  const float quad[] = {-1, 1, 0.5f, 0, 1, 0.5f, -1, -1, 0.5f, 0, -1, 0.5f};  // left half, clockwise
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.f, 0);
  device_->BeginScene();
  device_->SetVertexDeclaration(d.get());
  effect_->SetTechnique(effect_->GetTechniqueByName("Opaque"));
  effect_->Begin(nullptr, 0);
  effect_->BeginPass(0);
  // The stride of 12 is three floats per vertex, and a strip of 2 triangles uses the four
  // vertices. The draw has to sit between BeginPass and EndPass to see the pass's shaders and
  // constants.
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 12), D3D_OK);
  effect_->EndPass();
  effect_->End();
  device_->EndScene();
  const auto px = ReadBackBuffer(*device_);
  // Pixels are indexed as row * 4 + column, so these are columns 0 and 3 of row 1, one in each
  // half.
  EXPECT_EQ(px[1 * 4 + 0], 0xFF000000u);  // left half empty
  EXPECT_EQ(px[1 * 4 + 3], 0xFFFFFFFFu);  // right half drawn
}

// Between BeginParameterBlock and EndParameterBlock the setters are recorded instead of changing
// the effect. ApplyParameterBlock later performs them together, and the handle is refused once the
// block has been deleted.
TEST_F(EffectTest, ParameterBlocksRecordAndReplay) {
  ASSERT_EQ(effect_->BeginParameterBlock(), D3D_OK);
  effect_->SetFloat(P("Glow"), 0.25f);
  effect_->SetInt(P("Mode"), 9);
  D3DXHANDLE block = effect_->EndParameterBlock();
  ASSERT_NE(block, nullptr);
  float f = 0;
  effect_->GetFloat(P("Glow"), &f);
  EXPECT_EQ(f, 1.5f);  // recording does not apply
  ASSERT_EQ(effect_->ApplyParameterBlock(block), D3D_OK);
  effect_->GetFloat(P("Glow"), &f);
  EXPECT_EQ(f, 0.25f);
  int mode = 0;
  effect_->GetInt(P("Mode"), &mode);
  EXPECT_EQ(mode, 9);
  EXPECT_EQ(effect_->DeleteParameterBlock(block), D3D_OK);
  EXPECT_EQ(effect_->ApplyParameterBlock(block), D3DERR_INVALIDCALL);
}

// A failed creation must do three things at once: return a failure code, leave the effect empty,
// and supply a message that names the problem.
TEST(EffectErrorsTest, FailuresComeBackAsText) {
  auto device = MakeDevice(4, 4);
  ASSERT_TRUE(device);
  struct Case {
    const char* source;
    const char* expected;  // part of the message
  };
  // The rows fail at different stages: inside a shader body, on a state name, on a missing entry
  // function, on an input semantic and in the effect syntax itself. State names are reported in
  // lower case, so BogusState is expected as bogusstate.
  const Case cases[] = {
      // An HLSL error carries the compiler's message with its line.
      {"float4 VS(float3 p : POSITION) : POSITION { return undefined_name; }\n"
       "float4 PS() : COLOR0 { return 1; }\n"
       "technique T { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }\n",
       "undefined_name"},
      {"float4 PS() : COLOR0 { return 1; }\ntechnique T { pass { BogusState = 1; } }\n", "line 2: unknown state bogusstate"},
      {"float4 PS() : COLOR0 { return 1; }\ntechnique T { pass { PixelShader = compile ps_3_0 Missing(); } }\n",
       "Missing: function Missing not found"},
      {"float4 PS(float4 v : FOO) : COLOR0 { return v; }\ntechnique T { pass { PixelShader = compile ps_3_0 PS(); } }\n",
       "input FOO"},
      {"float4 x = {1, 2;\n", "line 1"},
  };
  for (const Case& c : cases) {
    Ref<Effect> e;
    Ref<D3DXBuffer> errors;
    EXPECT_TRUE(Failed(D3DXCreateEffect(device.get(), c.source, uint32_t(std::strlen(c.source)), e.put(), errors.put())));
    EXPECT_FALSE(e);
    // Fatal because the text is read through errors on the next line.
    ASSERT_TRUE(errors) << c.source;
    const std::string text = static_cast<const char*>(errors->GetBufferPointer());
    EXPECT_NE(text.find(c.expected), std::string::npos) << "[" << text << "] for " << c.source;
  }
}

// The creation call takes compiled bytes as well as source text. An effect loaded this way must
// keep its reflection and be able to apply a pass, and altered bytes must give
// D3DXERR_INVALIDDATA.
TEST(EffectCompiledFormTest, CompiledEffectLoadsWithoutSourceAndDamageIsRefused) {
  auto device = MakeDevice(4, 4);
  ASSERT_TRUE(device);
  Ref<D3DXBuffer> compiled, errors;
  ASSERT_EQ(D3DXCompileEffect(kFx, uint32_t(std::strlen(kFx)), compiled.put(), errors.put()), D3D_OK);
  // Points into the buffer that compiled owns, so compiled has to stay alive as long as bytes is
  // used.
  const auto* bytes = static_cast<const uint8_t*>(compiled->GetBufferPointer());
  const uint32_t size = compiled->GetBufferSize();
  Ref<Effect> e;
  ASSERT_EQ(D3DXCreateEffect(device.get(), bytes, size, e.put(), errors.put()), D3D_OK);
  D3DXPARAMETER_DESC d;
  ASSERT_EQ(e->GetParameterDesc(e->GetParameterByName(nullptr, "Palette"), &d), D3D_OK);
  EXPECT_EQ(d.Elements, 32u);
  D3DXTECHNIQUE_DESC td;
  e->GetTechniqueDesc(e->GetTechniqueByName("Blended"), &td);
  EXPECT_EQ(td.Passes, 2u);
  uint32_t passes = 0;
  ASSERT_EQ(e->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(e->BeginPass(0), D3D_OK);
  e->EndPass();
  e->End();

  std::vector<uint8_t> copy(bytes, bytes + size);
  // One byte is overwritten first and the size changed afterwards, so at must lie inside the
  // undamaged file. Offset 4 is the start of the version field, and offset 8 is the low byte of
  // the source text's length; changing that length moves everything read after it.
  struct Damage { const char* what; size_t at; uint8_t value; size_t newSize; };
  const Damage damages[] = {{"other version", 4, 99, size}, {"cut short", 0, 'B', size - 3}, {"huge length", 8, 0xFF, size}};
  for (const Damage& dm : damages) {
    // Each row starts from an intact copy, so a refusal belongs to that row's damage alone.
    std::vector<uint8_t> bad = copy;
    bad[dm.at] = dm.value;
    bad.resize(dm.newSize);
    Ref<Effect> broken;
    EXPECT_EQ(D3DXCreateEffect(device.get(), bad.data(), uint32_t(bad.size()), broken.put(), errors.put()), D3DXERR_INVALIDDATA)
        << dm.what;
  }
}

// Reads a little-endian 32-bit value byte by byte, so i needs no alignment: bytes 04 00 01 00 give
// 65540. Each byte is widened before its shift, since a promoted signed int could overflow at 24
// bits. There is no range check; i + 3 must be inside the vector.
uint32_t U32At(const std::vector<uint8_t>& b, size_t i) {
  return uint32_t(b[i]) | uint32_t(b[i + 1]) << 8 | uint32_t(b[i + 2]) << 16 | uint32_t(b[i + 3]) << 24;
}

// Walks the shaders of a compiled effect: block(at) with the position of each shader's uniform
// block size, uniform(at) with that of each uniform's fields after its name (offset, base type,
// vector size, columns, row order, matrix stride, array size, array stride).
template <class Block, class Uniform>
void WalkCompiledShaders(const std::vector<uint8_t>& b, Block block, Uniform uniform) {
  // Cursor into the file. Fields have no index, so reaching one means stepping over everything
  // before it, in exactly the order in which it was written.
  size_t at = 8;  // magic, version
  // Skips a string stored as a 4-byte length and its characters. With a length of 5 at position 8,
  // the cursor moves to 8 + 4 + 5 = 17.
  const auto str = [&] { at += 4 + U32At(b, at); };
  str();  // source
  const uint32_t shaders = U32At(b, at);
  at += 4;
  for (uint32_t i = 0; i < shaders; ++i) {
    str();    // key
    at += 4;  // vertex
    str();    // translated code
    // Called before the cursor moves on, so the callback gets the position of the size field; the
    // uniform count follows 4 bytes later. A callback may overwrite values in the vector, but not
    // lengths or counts, which steer the rest of the walk.
    block(at);
    const uint32_t uniforms = U32At(b, at + 4);
    at += 8;
    // The step of 32 covers the eight 4-byte fields after the name and is taken after the
    // callback, which therefore sees the position of the first of them.
    for (uint32_t k = 0; k < uniforms; ++k, at += 32) {
      str();
      uniform(at);
    }
    // Each sampler is a name followed by one 4-byte value.
    const uint32_t samplers = U32At(b, at);
    at += 4;
    for (uint32_t k = 0; k < samplers; ++k, at += 4) str();
  }
}

// The first shader's uniform block size and its first uniform's offset in a compiled effect.
struct BlockFields {
  // 0 stands for not found. It cannot be a real position, since the walk starts at 8.
  size_t blockBytes = 0, firstOffset = 0;
};
// Walks the whole file but keeps the first position of each kind: once a field is nonzero, later
// calls assign it its own value again. If the first shader had no uniforms, firstOffset would come
// from a later one.
BlockFields FindBlockFields(const std::vector<uint8_t>& b) {
  BlockFields f;
  WalkCompiledShaders(
      b, [&](size_t at) { f.blockBytes = f.blockBytes ? f.blockBytes : at; },
      [&](size_t at) { f.firstOffset = f.firstOffset ? f.firstOffset : at; });
  return f;
}

// Overwrites single layout fields of an otherwise intact file, so the structure still parses and
// the refusal has to come from checking the values.
TEST(EffectCompiledFormTest, UniformBlockOfADamagedFileIsRefused) {
  auto device = MakeDevice(4, 4);
  ASSERT_TRUE(device);
  Ref<D3DXBuffer> compiled, errors;
  ASSERT_EQ(D3DXCompileEffect(kFx, uint32_t(std::strlen(kFx)), compiled.put(), errors.put()), D3D_OK);
  const auto* bytes = static_cast<const uint8_t*>(compiled->GetBufferPointer());
  const std::vector<uint8_t> copy(bytes, bytes + compiled->GetBufferSize());
  const BlockFields fields = FindBlockFields(copy);
  ASSERT_NE(fields.firstOffset, 0u) << "the first shader of the sample has uniforms";
  // A block of nearly 4 GB would be allocated and uploaded; an offset past the block's end would
  // be written through when the parameters are uploaded.
  const struct { const char* what; size_t at; uint32_t value; } damages[] = {
      {"block of 4 GB", fields.blockBytes, 0xFFFFFFF0u},
      {"block past the device limit", fields.blockBytes, 65540u},
      {"uniform past the block", fields.firstOffset, 0xFFFFFFFCu},
  };
  for (const auto& dm : damages) {
    std::vector<uint8_t> bad = copy;
    // Writes the value in the file's little-endian order: 65540, which is 0x10004, becomes 04 00
    // 01 00.
    for (int i = 0; i < 4; ++i) bad[dm.at + i] = uint8_t(dm.value >> (8 * i));
    Ref<Effect> broken;
    EXPECT_EQ(D3DXCreateEffect(device.get(), bad.data(), uint32_t(bad.size()), broken.put(), errors.put()), D3DXERR_INVALIDDATA)
        << dm.what;
  }
}

// Unlike a bad block size or offset, a bad array stride does not stop the file from loading. The
// upload in BeginPass has to leave out the elements that fall outside the block, and still
// succeed.
TEST(EffectCompiledFormTest, ArrayStrideOfADamagedFileStaysInsideTheBlock) {
  auto device = MakeDevice(4, 4);
  ASSERT_TRUE(device);
  Ref<D3DXBuffer> compiled, errors;
  ASSERT_EQ(D3DXCompileEffect(kFx, uint32_t(std::strlen(kFx)), compiled.put(), errors.put()), D3D_OK);
  const auto* bytes = static_cast<const uint8_t*>(compiled->GetBufferPointer());
  std::vector<uint8_t> bad(bytes, bytes + compiled->GetBufferSize());
  // Every uniform array's second element 2 bytes short of 4 GB: its end passes 32 bits.
  int arrays = 0;
  // The vector being walked is also the one being changed. This works because the stride is not
  // used for stepping and the vector is not resized.
  WalkCompiledShaders(bad, [](size_t) {}, [&](size_t at) {
    // The array size is the seventh field, at +24, and the stride the eighth, at +28. With fewer
    // than two elements the stride is not used to reach another element, so such uniforms are left
    // alone.
    if (U32At(bad, at + 24) < 2) return;
    // Chosen so that offset + stride is 0xFFFFFFFE: an offset of 64 gives a stride of 0xFFFFFFBE.
    // Adding even 4 bytes of data then wraps to 2 in 32-bit arithmetic, which would look like a
    // position inside the block.
    const uint32_t stride = 0xFFFFFFFEu - U32At(bad, at);
    for (int b = 0; b < 4; ++b) bad[at + 28 + b] = uint8_t(stride >> (8 * b));
    ++arrays;
  });
  ASSERT_GT(arrays, 0) << "the vertex shaders keep the palette";
  Ref<Effect> e;
  ASSERT_EQ(D3DXCreateEffect(device.get(), bad.data(), uint32_t(bad.size()), e.put(), errors.put()), D3D_OK);
  std::vector<D3DXMATRIX> palette(32);
  ASSERT_EQ(e->SetMatrixArray(e->GetParameterByName(nullptr, "Palette"), palette.data(), 32), D3D_OK);
  // Opaque's vertex shader is compiled with bone 31, so it reads from the palette whose stride was
  // changed.
  ASSERT_EQ(e->SetTechnique(e->GetTechniqueByName("Opaque")), D3D_OK);
  uint32_t passes = 0;
  ASSERT_EQ(e->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(e->BeginPass(0), D3D_OK);   // uploads the block: the elements outside it are left out
  e->EndPass();
  e->End();
}

// Separates two failures that share the code E_FAIL: a file that cannot be opened leaves no text,
// while a file that does not compile supplies the compiler's message. A good file must give the
// same bytes as its source compiled directly.
TEST(EffectCompilerTest, CompilesFilesAndReportsMissingOnesWithoutText) {
  const std::string dir = ::testing::TempDir();
  const std::string good = dir + "/gfx_compiler_good.fx", bad = dir + "/gfx_compiler_bad.fx";
  {
    // Each stream is a temporary that is destroyed at the end of its statement, which flushes and
    // closes the file before it is read below.
    std::ofstream(good) << kFx;
    std::ofstream(bad) << "float4 PS() : COLOR0 { return oops; }\ntechnique T { pass { PixelShader = compile ps_3_0 PS(); } }\n";
  }
  Ref<EffectCompiler> compiler;
  Ref<D3DXBuffer> errors, compiled;
  // Done first, while errors has not held anything yet, so the check that it is empty is not
  // confused by an earlier message.
  EXPECT_EQ(D3DXCreateEffectCompilerFromFileA((dir + "/missing.fx").c_str(), nullptr, nullptr, 0, compiler.put(), errors.put()),
            E_FAIL);
  EXPECT_FALSE(errors);
  // The error in the source is already reported when the compiler object is created, not at the
  // later CompileEffect call.
  EXPECT_EQ(D3DXCreateEffectCompilerFromFileA(bad.c_str(), nullptr, nullptr, 0, compiler.put(), errors.put()), E_FAIL);
  ASSERT_TRUE(errors);
  EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("oops"), std::string::npos);
  ASSERT_EQ(D3DXCreateEffectCompilerFromFileA(good.c_str(), nullptr, nullptr, 0, compiler.put(), errors.put()), D3D_OK);
  ASSERT_EQ(compiler->CompileEffect(0, compiled.put(), errors.put()), D3D_OK);
  // The same bytes as compiling the source directly, and they load.
  Ref<D3DXBuffer> direct;
  ASSERT_EQ(D3DXCompileEffect(kFx, uint32_t(std::strlen(kFx)), direct.put(), nullptr), D3D_OK);
  // Fatal on a mismatch, because the comparison below reads direct's size from both buffers. Equal
  // bytes also require that the output carries no trace of the path it was read from.
  ASSERT_EQ(compiled->GetBufferSize(), direct->GetBufferSize());
  EXPECT_EQ(std::memcmp(compiled->GetBufferPointer(), direct->GetBufferPointer(), direct->GetBufferSize()), 0);
  auto device = MakeDevice(4, 4);
  ASSERT_TRUE(device);
  Ref<Effect> e;
  EXPECT_EQ(D3DXCreateEffect(device.get(), compiled->GetBufferPointer(), compiled->GetBufferSize(), e.put(), nullptr), D3D_OK);
}

}  // namespace
}  // namespace gfx
