// Direct3D-style device over OpenGL 4.5. Conventions kept at this boundary:
// - clip depth 0..1 and top-left origin (glClipControl): row 0 of every target and texture is the
//   top row, so nothing is flipped on upload, render-to-texture or read-back;
// - pixel centres on integer coordinates: the vertex stage shifts positions by half a pixel
//   through the fixup block the translated shaders carry;
// - render and sampler states keep their Direct3D defaults and are mapped at set time.
#include "platform/gfx/GlDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "GlFormats.h"
#include "Semantics.h"

namespace gfx {
namespace {

// Emulates a Direct3D 9 style device on OpenGL: creation calls hand out resources backed by GL
// objects, setters record Direct3D state, and draws run against that state. Simple states go to GL
// as soon as they are set. Framebuffer attachments, the vertex layout and the fixup block are just
// marked dirty, and PrepareDraw flushes them before a draw. Resources in the default pool drop
// their GL objects on a device loss and get them back in Reset, which also rebuilds the swap chain
// and restores the defaults. Draws must lie between BeginScene and EndScene.
constexpr GLuint kFixupBinding = 2;
// 4 << 20 is 4194304 bytes, the size of the vertex ring and of the index ring. It is also the
// upper limit for the data of one user-pointer draw, because RingPut places a block in one piece.
constexpr uint32_t kRingBytes = 4u << 20;

// Reinterprets the bits instead of converting the number, since Direct3D passes float states
// through 32-bit integers: 0x3F800000 becomes 1.0. The memcpy avoids the undefined behaviour of
// reading through a cast pointer.
float AsFloat(uint32_t v) {
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// Direct3D numbers its comparison functions from 1, so entry 0 is padding that keeps the table
// aligned: D3DCMP_LESSEQUAL is 4 and k[4] is GL_LEQUAL. Values past the table pass the test.
GLenum GlCompare(uint32_t f) {
  static const GLenum k[] = {GL_NEVER, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return f < 9 ? k[f] : GL_ALWAYS;
}

// The two BOTH... factors are not handled here, because they set source and destination together;
// ApplyBlend resolves them before it calls this. Unlisted values fall back to GL_ONE.
GLenum GlBlend(uint32_t b) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
  }
}

GLenum GlBlendOp(uint32_t op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// Indexed by the Direct3D value, which starts at 1, so entry 0 is padding. The names cross over:
// Direct3D's saturating increment (4) is GL_INCR, while its plain INCR (7) wraps and is
// GL_INCR_WRAP.
GLenum GlStencilOp(uint32_t op) {
  static const GLenum k[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return op < 9 ? k[op] : GL_KEEP;
}

// Values without a case, D3DTADDRESS_WRAP among them, give GL_REPEAT.
GLenum GlAddress(uint32_t a) {
  switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

GLenum GlPrimitive(D3DPRIMITIVETYPE t) {
  switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
  }
  // Reached for a value outside the enumeration, which a caller can still pass through a cast.
  return GL_TRIANGLES;
}

struct AttribFormat {
  GLint size;
  GLenum type;
  GLboolean normalized;
};

// Serves both as the lookup for FlushLayout and as the validity test for CreateVertexDeclaration.
// On false *f is left unwritten, so the caller must not read it. Types marked GL_TRUE are scaled
// to 0..1 or -1..1; the others keep their value, so a UBYTE4 byte of 255 arrives as 255.0.
bool GlAttribFormat(uint8_t t, AttribFormat* f) {
  switch (t) {
    case D3DDECLTYPE_FLOAT1: *f = {1, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT2: *f = {2, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT3: *f = {3, GL_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT4: *f = {4, GL_FLOAT, GL_FALSE}; return true;
    // GL_BGRA stands in the size field: GL accepts it there for four normalized unsigned bytes and
    // swaps red and blue. A D3DCOLOR lies in memory as B, G, R, A, so the shader receives it as
    // RGBA.
    case D3DDECLTYPE_D3DCOLOR: *f = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
    case D3DDECLTYPE_UBYTE4: *f = {4, GL_UNSIGNED_BYTE, GL_FALSE}; return true;
    case D3DDECLTYPE_UBYTE4N: *f = {4, GL_UNSIGNED_BYTE, GL_TRUE}; return true;
    case D3DDECLTYPE_SHORT2: *f = {2, GL_SHORT, GL_FALSE}; return true;
    case D3DDECLTYPE_SHORT4: *f = {4, GL_SHORT, GL_FALSE}; return true;
    case D3DDECLTYPE_SHORT2N: *f = {2, GL_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_SHORT4N: *f = {4, GL_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_USHORT2N: *f = {2, GL_UNSIGNED_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_USHORT4N: *f = {4, GL_UNSIGNED_SHORT, GL_TRUE}; return true;
    case D3DDECLTYPE_FLOAT16_2: *f = {2, GL_HALF_FLOAT, GL_FALSE}; return true;
    case D3DDECLTYPE_FLOAT16_4: *f = {4, GL_HALF_FLOAT, GL_FALSE}; return true;
    default: return false;
  }
}

// GPU side of a vertex or index buffer; default-pool buffers lose their contents when the device
// is lost, managed ones are uploaded again from the CPU copy.
template <class Base>
class GlBuffer final : public Base {
 public:
  // The base is built first because Create reads its bytes_ and usage_.
  template <class... A>
  explicit GlBuffer(A&&... a) : Base(std::forward<A>(a)...) { Create(); }
  ~GlBuffer() override {
    if (name_) glDeleteBuffers(1, &name_);
  }
  GLuint Name() const { return name_; }
  // Drops the GL object whatever the pool, unlike OnDeviceLost. Zeroing the name keeps the
  // destructor from deleting it a second time after the device has gone, and turns later uploads
  // into no-ops.
  void OnDeviceDestroyed() override {
    if (name_) glDeleteBuffers(1, &name_);
    name_ = 0;
  }
  void OnDeviceLost() override {
    // Buffers of the other pools keep their GL object and its contents through a loss, so
    // OnDeviceReset has nothing to do for them either.
    if (this->pool_ != D3DPOOL_DEFAULT) return;
    if (name_) glDeleteBuffers(1, &name_);
    name_ = 0;
  }
  void OnDeviceReset() override {
    if (this->pool_ != D3DPOOL_DEFAULT) return;
    // The old contents count as lost, so the CPU bytes are zeroed before Create uploads them. The
    // owner has to fill the buffer again after a reset.
    std::fill(this->bytes_.begin(), this->bytes_.end(), 0);
    Create();
  }

 protected:
  void Upload(uint32_t begin, uint32_t end) override {
    // The range is half open: begin 16 and end 48 sends 32 bytes from offset 16. Between a loss
    // and the reset there is no GL buffer, so the upload is skipped.
    if (name_) glNamedBufferSubData(name_, begin, end - begin, this->bytes_.data() + begin);
  }

 private:
  void Create() {
    glCreateBuffers(1, &name_);
    glNamedBufferData(name_, std::max<GLsizeiptr>(1, this->bytes_.size()), this->bytes_.data(),
                      (this->usage_ & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  }
  GLuint name_ = 0;
};
using GlVertexBuffer = GlBuffer<VertexBuffer>;
using GlIndexBuffer = GlBuffer<IndexBuffer>;

// Gives the plain and the cube texture one common way to expose their GL name. The two GlTex
// instantiations are otherwise unrelated types, so TextureName finds this interface through a
// dynamic_cast.
class GlTextureName {
 public:
  virtual ~GlTextureName() = default;
  virtual GLuint Name() const = 0;
};

// Couples a texture base class, which keeps the description and the optional CPU bytes, with its
// GL object. The GL name is 0 while the device is lost (default pool) or gone, and the methods
// treat 0 as "nothing to upload or delete".
template <class Base>
class GlTex final : public Base, public GlTextureName {
 public:
  template <class... A>
  explicit GlTex(A&&... a) : Base(std::forward<A>(a)...) { Create(); }
  ~GlTex() override {
    if (name_) glDeleteTextures(1, &name_);
  }
  GLuint Name() const override { return name_; }
  void OnDeviceDestroyed() override {
    if (name_) glDeleteTextures(1, &name_);
    name_ = 0;
  }
  bool Valid() const { return name_ != 0; }

  // Sends one whole level of one face from the CPU copy to GL. Without a GL object or a CPU copy
  // there is nothing to send. Create calls it for the initial contents, so it relies on storage
  // having been allocated already.
  void UploadLevel(uint32_t face, uint32_t level) override {
    if (!name_ || !this->HasCpuCopy()) return;
    const GlFormat g = GlFormatOf(this->format_);
    const auto& bytes = this->LevelBytes(face, level);
    const GLsizei w = this->Width(level), h = this->Height(level);
    // GL assumes by default that rows start on 4-byte boundaries. With an alignment of 1 a row of
    // 3 texels of 2 bytes is read as 6 bytes; the default would step 8 and shear the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The direct-access calls treat a cube map as a stack of six layers, so the face goes in as
    // the z offset with a depth of 1.
    if (this->IsCube()) {
      if (g.compressed)
        glCompressedTextureSubImage3D(name_, level, 0, 0, face, w, h, 1, g.internal, bytes.size(), bytes.data());
      else
        glTextureSubImage3D(name_, level, 0, 0, face, w, h, 1, g.format, g.type, bytes.data());
    } else {
      if (g.compressed)
        glCompressedTextureSubImage2D(name_, level, 0, 0, w, h, g.internal, bytes.size(), bytes.data());
      else
        glTextureSubImage2D(name_, level, 0, 0, w, h, g.format, g.type, bytes.data());
    }
  }
  void OnDeviceLost() override {
    if (this->pool_ != D3DPOOL_DEFAULT) return;
    if (name_) glDeleteTextures(1, &name_);
    name_ = 0;
  }
  void OnDeviceReset() override {
    if (this->pool_ != D3DPOOL_DEFAULT) return;
    // Contents of a default-pool texture do not survive a loss; any CPU copy is cleared so that
    // Create starts from zeros.
    for (auto& level : this->mem_) std::fill(level.begin(), level.end(), 0);
    Create();
  }

 private:
  // Allocates immutable storage for the full level chain, then fills it from the CPU copy if there
  // is one. The order matters, because UploadLevel writes into existing storage. For a cube map
  // the same storage call covers the six faces.
  void Create() {
    const GlFormat g = GlFormatOf(this->format_);
    glCreateTextures(this->IsCube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, 1, &name_);
    glTextureStorage2D(name_, this->levels_, g.internal, this->width_, this->height_);
    glTextureParameteri(name_, GL_TEXTURE_MAX_LEVEL, this->levels_ - 1);
    // The swizzle from the format table makes the shader see the channels in the order the
    // Direct3D format promises even where GL stores them differently.
    glTextureParameteriv(name_, GL_TEXTURE_SWIZZLE_RGBA, g.swizzle);
    if (this->HasCpuCopy())
      for (uint32_t f = 0; f < this->faces_; ++f)
        for (uint32_t l = 0; l < this->levels_; ++l) UploadLevel(f, l);
  }
  GLuint name_ = 0;
};
using GlTexture = GlTex<Texture>;
using GlCubeTexture = GlTex<CubeTexture>;

// Casts sideways from the Direct3D-style base to GlTextureName. A null pointer, or a texture
// without that interface, gives 0, which GL takes as "no texture".
GLuint TextureName(const BaseTexture* t) {
  auto* g = dynamic_cast<const GlTextureName*>(t);
  return g ? g->Name() : 0;
}

// Owns a separable GL program and notes two facts about it at creation, so that state changes need
// not ask GL again: whether it sets the point size, and which targets it writes.
class GlShader final : public Shader {
 public:
  // `contextAlive` turns false when the device goes: a shader released after it has no program
  // left to delete.
  GlShader(ShaderStage stage, std::string glsl, uint32_t bytes, GLuint program, std::shared_ptr<const bool> contextAlive)
      : Shader(stage, std::move(glsl), bytes), program_(program), contextAlive_(std::move(contextAlive)) {
    // A plain text search of the source decides this; ApplyPointSize uses the answer to choose
    // between the shader's size and the render state.
    writesPointSize_ = Glsl().find("gl_PointSize") != std::string::npos;
    if (stage == ShaderStage::Pixel) writtenTargets_ = WrittenTargets(program);
  }
  ~GlShader() override {
    // The flag is shared with the device, so a shader may outlive it: once the device has set it
    // to false, the program is left alone instead of calling GL without its context.
    if (*contextAlive_) glDeleteProgram(program_);
  }
  GLuint Program() const { return program_; }
  bool WritesPointSize() const { return writesPointSize_; }
  // Bit i set when the pixel shader writes render-target slot i.
  uint32_t WrittenTargets() const { return writtenTargets_; }

 private:
  // Asks the linked program for its active outputs and collects their locations. Outputs at
  // locations 0 and 2 give 1 | 4 = 5.
  static uint32_t WrittenTargets(GLuint program) {
    GLint count = 0;
    glGetProgramInterfaceiv(program, GL_PROGRAM_OUTPUT, GL_ACTIVE_RESOURCES, &count);
    uint32_t mask = 0;
    for (GLint i = 0; i < count; ++i) {
      const GLenum prop = GL_LOCATION;
      GLint location = -1;
      glGetProgramResourceiv(program, GL_PROGRAM_OUTPUT, GLuint(i), 1, &prop, 1, nullptr, &location);
      // Built-in outputs such as gl_FragDepth report location -1 and must be left out; the upper
      // bound keeps the shift within 32 bits.
      if (location >= 0 && location < 32) mask |= 1u << location;
    }
    return mask;
  }

  GLuint program_;
  std::shared_ptr<const bool> contextAlive_;
  bool writesPointSize_ = false;
  uint32_t writtenTargets_ = 0;
};

// CPU image of the uniform block at kFixupBinding. It is copied byte for byte, so the four vec4
// members must match the std140 block in the shaders in order and size (64 bytes). A change here
// needs the same change in the built-in vertex shader and in the translated ones.
struct Fixup {
  float posFixup[4];
  float alphaTest[4];
  float pointSprite[4];  // sprites on, smallest and largest point size
  float viewport[4];  // x, y, width, height in pixels
};

// Pre-transformed vertices (POSITIONT: pixel x, y, depth z and 1/w) skip vertex processing:
// this stage only maps them to clip space and hands colours and texture coordinates on at the
// locations the pixel shaders read.
const char* kTransformedVertexShader = R"(#version 450
layout(location = 0) in vec4 inPos;
layout(location = 5) in vec4 inColor0;
layout(location = 6) in vec4 inColor1;
layout(location = 7) in vec4 inTex[8];
layout(binding = 2, std140) uniform _Fixup { vec4 posFixup; vec4 alphaTest; vec4 pointSprite; vec4 viewport; } fx;
out gl_PerVertex { vec4 gl_Position; };
layout(location = 16) out vec4 outColor0;
layout(location = 17) out vec4 outColor1;
layout(location = 0) out vec4 outTex[8];
void main() {
  float w = inPos.w != 0.0 ? 1.0 / inPos.w : 1.0;
  vec2 ndc = vec2((inPos.x - fx.viewport.x) / fx.viewport.z * 2.0 - 1.0, 1.0 - (inPos.y - fx.viewport.y) / fx.viewport.w * 2.0);
  gl_Position = vec4(ndc * w, inPos.z * w, w);
  gl_Position.xy += fx.posFixup.xy * w;
  outColor0 = inColor0;
  outColor1 = inColor1;
  for (int i = 0; i < 8; ++i) outTex[i] = inTex[i];
}
)";

// Holds the Direct3D view of the state next to the GL objects that realise it. The Direct3D values
// are the reference: getters answer from them, and the Apply and Flush methods derive the GL state
// from them again whenever needed, for example after Clear has overridden some masks.
class GlDeviceImpl final : public GlDevice {
 public:
  GlDeviceImpl(std::unique_ptr<GlContext> context, const D3DPRESENT_PARAMETERS& params)
      : context_(std::move(context)), params_(params) {}

  ~GlDeviceImpl() override {
    // Bindings go first, so that objects kept alive by them are released while contextAlive_ is
    // still true and their programs get deleted.
    ReleaseBindings();
    transformedShader_.reset();
    backBuffer_.reset();
    autoDepth_.reset();
    glDeleteVertexArrays(1, &vao_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteFramebuffers(1, &readFbo_);
    glDeleteProgramPipelines(1, &pipeline_);
    GLuint buffers[] = {ubo_[0], ubo_[1], fixupUbo_, ring_, indexRing_};
    glDeleteBuffers(5, buffers);
    glDeleteSamplers(kSamplerSlotCount, samplers_.data());
    // What the game still holds loses its GPU side while the context is current.
    for (Resource* r : std::vector<Resource*>(Tracked())) r->OnDeviceDestroyed();
    *contextAlive_ = false;
  }

  // Sets up the GL objects and fixed state that last for the life of the device. It has to run
  // once, before other calls, and its order matters: GL needs a current context, the built-in
  // shader needs GL, and ResetStates needs the back buffer from CreateSwapChain.
  bool Init(std::string* error) {
    if (!context_->MakeCurrent()) {
      *error = "cannot make the context current";
      return false;
    }
    if (epoxy_gl_version() < 45) {
      *error = "OpenGL 4.5 required";
      return false;
    }
    hasAniso_ = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
    // Places the origin at the top left and maps clip depth 0..1 directly to the depth range. The
    // viewport, scissor and read-back code relies on it by passing Direct3D's y values unchanged.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // Sprite texture coordinates start at the top row of the target, as Direct3D's do.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    glCreateVertexArrays(1, &vao_);
    // The vertex array, draw framebuffer, pipeline and samplers are bound here and stay bound.
    // Later changes go into these objects by name, so code that binds others must restore them.
    glBindVertexArray(vao_);
    glCreateFramebuffers(1, &fbo_);
    glCreateFramebuffers(1, &readFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glCreateProgramPipelines(1, &pipeline_);
    glBindProgramPipeline(pipeline_);
    // These two buffers get their storage in SetShaderConstants; the index is the shader stage.
    glCreateBuffers(2, ubo_);
    glCreateBuffers(1, &fixupUbo_);
    glNamedBufferData(fixupUbo_, sizeof(Fixup), nullptr, GL_DYNAMIC_DRAW);
    // Stage constants use bindings 0 and 1, so this slot stays free for the fixup block. Its
    // contents arrive with the first draw, since fixupDirty_ starts out true.
    glBindBufferBase(GL_UNIFORM_BUFFER, kFixupBinding, fixupUbo_);
    glCreateBuffers(1, &ring_);
    glNamedBufferData(ring_, kRingBytes, nullptr, GL_STREAM_DRAW);
    glCreateBuffers(1, &indexRing_);
    glNamedBufferData(indexRing_, kRingBytes, nullptr, GL_STREAM_DRAW);
    glCreateSamplers(kSamplerSlotCount, samplers_.data());
    for (uint32_t i = 0; i < kSamplerSlotCount; ++i) glBindSampler(i, samplers_[i]);
    // Goes through the normal shader path, so a compile failure leaves its message in shaderLog_,
    // which is passed on here.
    if (Failed(CreateShader(ShaderStage::Vertex, kTransformedVertexShader, 0, transformedShader_.put()))) {
      *error = "built-in vertex stage failed: " + shaderLog_;
      return false;
    }
    // The comma expression runs ResetStates after a successful swap chain and yields true; on
    // failure the states are left alone and the error text is already set.
    return CreateSwapChain(error) && (ResetStates(), true);
  }

  // --- lifetime -------------------------------------------------------------------------------
  HRESULT TestCooperativeLevel() override { return lost_ ? D3DERR_DEVICENOTRESET : D3D_OK; }

  // Puts the device into the lost state. From then on draws and clears that pass their checks
  // succeed without effect, Present reports the loss, and TestCooperativeLevel asks for a reset. A
  // second call is ignored, so resources are told once.
  void SimulateDeviceLost() override {
    if (lost_) return;
    lost_ = true;
    for (Resource* r : Tracked()) r->OnDeviceLost();
  }

  // Drops the bindings before anything is rebuilt, since they would keep the old back buffer
  // alive. The resources get their GL objects back only after a loss. The caller's structure
  // receives the sizes and format actually chosen. If the swap chain fails, lost_ keeps its value,
  // so a lost device stays lost and Reset can be tried again.
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override {
    if (!params) return D3DERR_INVALIDCALL;
    context_->MakeCurrent();
    ReleaseBindings();
    if (lost_) {
      for (Resource* r : Tracked()) r->OnDeviceReset();
    }
    params_ = *params;
    std::string error;
    if (!CreateSwapChain(&error)) return D3DERR_INVALIDCALL;
    *params = params_;
    lost_ = false;
    ResetStates();
    return D3D_OK;
  }

  HRESULT Present() override {
    if (lost_) return D3DERR_DEVICELOST;
    if (context_->HasWindow()) {
      int w = 0, h = 0;
      context_->DrawableSize(&w, &h);
      // The read framebuffer is shared with StretchRect, so the back buffer is attached anew for
      // each present. A back buffer of 640x480 on a 1280x960 window is stretched, with source rows
      // 0..480 landing on 960..0.
      glNamedFramebufferTexture(readFbo_, GL_COLOR_ATTACHMENT0, TextureName(backBuffer_->Texture()), 0);
      // The window's framebuffer has its origin at the bottom: flip on the way out.
      glBlitNamedFramebuffer(readFbo_, 0, 0, 0, backBuffer_->Width(), backBuffer_->Height(), 0, h, w, 0,
                             GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    context_->SwapBuffers();
    return D3D_OK;
  }

  HRESULT BeginScene() override {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
  }
  HRESULT EndScene() override {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
  }

  HRESULT GetDeviceCaps(D3DCAPS9* caps) override {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = D3DCAPS9{};
    GLint maxTex = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    GLfloat pointRange[2] = {1, 1};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointRange);
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps->MaxTextureWidth = caps->MaxTextureHeight = static_cast<uint32_t>(maxTex);
    caps->MaxSimultaneousTextures = 8;
    caps->MaxStreams = kMaxStreams;
    caps->NumSimultaneousRTs = kMaxRenderTargets;
    caps->VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps->PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps->MaxVertexShaderConst = 256;
    caps->MaxPointSize = pointRange[1];
    return D3D_OK;
  }
  const D3DPRESENT_PARAMETERS& PresentParameters() const override { return params_; }
  const std::string& LastShaderLog() const override { return shaderLog_; }

  // --- resources ------------------------------------------------------------------------------
  HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t, D3DPOOL pool, VertexBuffer** out) override {
    // The unnamed third parameter is accepted for the interface and ignored; the layout comes from
    // the vertex declaration.
    if (!out || length == 0) return D3DERR_INVALIDCALL;
    *out = new GlVertexBuffer(this, length, usage, pool);
    return D3D_OK;
  }
  HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool, IndexBuffer** out) override {
    if (!out || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
    *out = new GlIndexBuffer(this, length, usage, format, pool);
    return D3D_OK;
  }
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, VertexDeclaration** out) override {
    if (!out || !elements) return D3DERR_INVALIDCALL;
    // The array has to finish with the end marker, because nothing else stops the loop. An element
    // with a stream out of range or an unsupported type rejects the whole declaration before
    // anything is allocated, so FlushLayout later finds just types it can translate.
    for (const D3DVERTEXELEMENT9* e = elements; !IsDeclEnd(*e); ++e) {
      AttribFormat f;
      if (e->Stream >= kMaxStreams || !GlAttribFormat(e->Type, &f)) return D3DERR_INVALIDCALL;
    }
    *out = new VertexDeclaration(elements);
    return D3D_OK;
  }
  // Common rules for plain and cube textures: a nonzero size and a known format; targets live in
  // the default pool; depth formats go with depth usage and nothing else; a colour target cannot
  // be compressed.
  HRESULT CheckTexture(uint32_t w, uint32_t h, uint32_t usage, D3DFORMAT format, D3DPOOL pool) {
    if (w == 0 || h == 0 || GlFormatOf(format).internal == 0) return D3DERR_INVALIDCALL;
    const bool target = usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL);
    if (target && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DEPTHSTENCIL) && !IsDepthFormat(format)) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && (IsDepthFormat(format) || IsCompressedFormat(format))) return D3DERR_INVALIDCALL;
    if (!(usage & D3DUSAGE_DEPTHSTENCIL) && IsDepthFormat(format)) return D3DERR_INVALIDCALL;
    return D3D_OK;
  }
  HRESULT CreateTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                        Texture** out) override {
    if (!out) return D3DERR_INVALIDCALL;
    if (HRESULT hr = CheckTexture(w, h, usage, format, pool); Failed(hr)) return hr;
    // A target gets a single level whatever the caller asked for.
    if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) levels = 1;
    *out = new GlTexture(this, w, h, levels, usage, format, pool);
    return D3D_OK;
  }
  HRESULT CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                            CubeTexture** out) override {
    if (!out) return D3DERR_INVALIDCALL;
    if (HRESULT hr = CheckTexture(edge, edge, usage, format, pool); Failed(hr)) return hr;
    if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) levels = 1;
    *out = new GlCubeTexture(this, edge, levels, usage, format, pool);
    return D3D_OK;
  }
  // Backs a stand-alone surface with a private one-level texture. Attaching, copying and read-back
  // therefore have one path, as there is always a texture behind a surface.
  HRESULT CreateOwnedSurface(uint32_t w, uint32_t h, uint32_t usage, D3DFORMAT format, D3DPOOL pool, Surface** out) {
    if (!out) return D3DERR_INVALIDCALL;
    Texture* t = nullptr;
    if (HRESULT hr = CreateTexture(w, h, 1, usage, format, pool, &t); Failed(hr)) return hr;
    *out = new Surface(t, 0, 0);
    t->Release();  // the surface holds the only reference
    return D3D_OK;
  }
  HRESULT CreateRenderTarget(uint32_t w, uint32_t h, D3DFORMAT format, Surface** out) override {
    return CreateOwnedSurface(w, h, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, out);
  }
  HRESULT CreateDepthStencilSurface(uint32_t w, uint32_t h, D3DFORMAT format, Surface** out) override {
    return CreateOwnedSurface(w, h, D3DUSAGE_DEPTHSTENCIL, format, D3DPOOL_DEFAULT, out);
  }
  HRESULT CreateOffscreenPlainSurface(uint32_t w, uint32_t h, D3DFORMAT format, D3DPOOL pool, Surface** out) override {
    return CreateOwnedSurface(w, h, 0, format, pool, out);
  }

  // Compiles and links in one step to a separable program, which can be combined with others in
  // the pipeline object. Compile errors also end up in the program's log, so checking the link
  // status is enough. On failure *out is untouched and the text stays in shaderLog_.
  HRESULT CreateShader(ShaderStage stage, const char* glsl, uint32_t constantBytes, Shader** out) override {
    if (!out || !glsl) return D3DERR_INVALIDCALL;
    GLuint program = glCreateShaderProgramv(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, 1, &glsl);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      GLint len = 0;
      glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
      // The length reported by GL includes the terminating zero. At least one character is
      // reserved so that a driver without a log still leaves a valid buffer.
      shaderLog_.assign(std::max(len, 1), '\0');
      glGetProgramInfoLog(program, len, nullptr, shaderLog_.data());
      glDeleteProgram(program);
      return E_FAIL;
    }
    *out = new GlShader(stage, glsl, constantBytes, program, contextAlive_);
    return D3D_OK;
  }

  // --- targets --------------------------------------------------------------------------------
  HRESULT SetRenderTarget(uint32_t index, Surface* s) override {
    // Slot 0 must stay occupied because the viewport and scissor take their size from it; the
    // other slots may be cleared with null.
    if (index >= kMaxRenderTargets || (index == 0 && !s)) return D3DERR_INVALIDCALL;
    if (s && !(s->Texture()->Usage() & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
    // The reference added here belongs to the binding, so the surface stays alive even if the
    // caller releases its own. Adding it before the old binding is dropped also makes setting the
    // same surface again harmless.
    if (s) s->AddRef();
    targets_[index] = Ref<Surface>(s);
    fboDirty_ = true;
    if (index == 0) {
      // A new first target resets the viewport and scissor rectangle to its size.
      viewport_ = D3DVIEWPORT9{0, 0, s->Width(), s->Height(), 0.f, 1.f};
      ApplyViewport();
      scissor_ = RECT{0, 0, int32_t(s->Width()), int32_t(s->Height())};
      ApplyScissor();
    }
    return D3D_OK;
  }
  HRESULT GetRenderTarget(uint32_t index, Surface** out) override {
    if (!out || index >= kMaxRenderTargets) return D3DERR_INVALIDCALL;
    if (!targets_[index]) return D3DERR_NOTFOUND;
    *out = targets_[index].get();
    (*out)->AddRef();
    return D3D_OK;
  }
  HRESULT SetDepthStencilSurface(Surface* s) override {
    if (s && !(s->Texture()->Usage() & D3DUSAGE_DEPTHSTENCIL)) return D3DERR_INVALIDCALL;
    if (s) s->AddRef();
    depth_ = Ref<Surface>(s);
    fboDirty_ = true;
    return D3D_OK;
  }
  HRESULT GetDepthStencilSurface(Surface** out) override {
    if (!out) return D3DERR_INVALIDCALL;
    if (!depth_) return D3DERR_NOTFOUND;
    *out = depth_.get();
    (*out)->AddRef();
    return D3D_OK;
  }
  HRESULT GetBackBuffer(Surface** out) override {
    if (!out) return D3DERR_INVALIDCALL;
    *out = backBuffer_.get();
    (*out)->AddRef();
    return D3D_OK;
  }

  HRESULT GetRenderTargetData(Surface* src, Surface* dst) override {
    // Requiring equal size and format means the destination's bytes have exactly the layout GL
    // writes, without conversion or scaling.
    if (!src || !dst || !(src->Texture()->Usage() & D3DUSAGE_RENDERTARGET) || !dst->Texture()->HasCpuCopy() ||
        src->Width() != dst->Width() || src->Height() != dst->Height() || src->Format() != dst->Format())
      return D3DERR_INVALIDCALL;
    if (lost_) return D3DERR_DEVICELOST;
    const GlFormat g = GlFormatOf(src->Format());
    auto& bytes = dst->Texture()->LevelBytes(dst->Face(), dst->Level());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The face acts as the z offset, as in UploadLevel. Passing the size of the destination makes
    // GL refuse a read that would not fit.
    glGetTextureSubImage(TextureName(src->Texture()), src->Level(), 0, 0, src->Face(), src->Width(), src->Height(), 1,
                         g.format, g.type, static_cast<GLsizei>(bytes.size()), bytes.data());
    return D3D_OK;
  }

  // Copies through two framebuffers, the shared read one and a temporary one, so the attachments
  // of the drawing framebuffer are not disturbed. A null rectangle means the whole surface. Colour
  // and depth cannot be mixed.
  HRESULT StretchRect(Surface* src, const RECT* sr, Surface* dst, const RECT* dr, D3DTEXTUREFILTERTYPE filter) override {
    if (!src || !dst) return D3DERR_INVALIDCALL;
    const bool depth = IsDepthFormat(src->Format());
    if (depth != IsDepthFormat(dst->Format())) return D3DERR_INVALIDCALL;
    RECT s = sr ? *sr : RECT{0, 0, int32_t(src->Width()), int32_t(src->Height())};
    RECT d = dr ? *dr : RECT{0, 0, int32_t(dst->Width()), int32_t(dst->Height())};
    const GLenum attach = depth ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0;
    GLuint dstFbo = 0;
    glCreateFramebuffers(1, &dstFbo);
    AttachSurface(readFbo_, attach, src);
    AttachSurface(dstFbo, attach, dst);
    // The linear filter applies to colour alone, because GL rejects a depth blit with any filter
    // but nearest. For depth formats with stencil, just the depth part is copied.
    glBlitNamedFramebuffer(readFbo_, dstFbo, s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom,
                           depth ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT,
                           (filter == D3DTEXF_LINEAR && !depth) ? GL_LINEAR : GL_NEAREST);
    glDeleteFramebuffers(1, &dstFbo);
    glNamedFramebufferTexture(readFbo_, attach, 0, 0);
    return D3D_OK;
  }

  // --- clear, viewport, states ----------------------------------------------------------------
  HRESULT Clear(uint32_t count, const RECT* rects, uint32_t flags, D3DCOLOR color, float z, uint32_t stencil) override {
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth_) return D3DERR_INVALIDCALL;
    // Dereferencing depth_ is sound here because the line above has already returned when a
    // stencil clear has no depth surface. Formats without stencil bits are rejected.
    if ((flags & D3DCLEAR_STENCIL) && GlFormatOf(depth_->Format()).format != GL_DEPTH_STENCIL) return D3DERR_INVALIDCALL;
    if (count && !rects) return D3DERR_INVALIDCALL;
    if (lost_) return D3D_OK;
    // A clear hits what is attached in GL, so target changes still pending must be applied first.
    FlushFramebuffer();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
      mask |= GL_COLOR_BUFFER_BIT;
      glClearColor(((color >> 16) & 0xFF) / 255.f, ((color >> 8) & 0xFF) / 255.f, (color & 0xFF) / 255.f,
                   (color >> 24) / 255.f);
      // GL clears obey the write masks while Direct3D's do not, so the masks for the chosen
      // buffers are opened here and restored at the end.
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    if (flags & D3DCLEAR_ZBUFFER) {
      mask |= GL_DEPTH_BUFFER_BIT;
      glClearDepthf(z);
      glDepthMask(GL_TRUE);
    }
    if (flags & D3DCLEAR_STENCIL) {
      mask |= GL_STENCIL_BUFFER_BIT;
      glClearStencil(static_cast<GLint>(stencil));
      glStencilMask(0xFF);
    }
    // A clear covers the viewport (and the given rectangles and scissor rectangle within it).
    RECT area{int32_t(viewport_.X), int32_t(viewport_.Y), int32_t(viewport_.X + viewport_.Width),
              int32_t(viewport_.Y + viewport_.Height)};
    if (rs_[D3DRS_SCISSORTESTENABLE]) area = Intersect(area, scissor_);
    glEnable(GL_SCISSOR_TEST);
    auto clearRect = [&](const RECT& r) {
      // Rectangles are cut to the area before the clear. With a viewport of 0..100 and a rectangle
      // of 80..150, pixels 80..100 are cleared; rectangles that miss the area are skipped, which
      // also avoids a negative scissor size.
      RECT c = Intersect(area, r);
      if (c.right <= c.left || c.bottom <= c.top) return;
      glScissor(c.left, c.top, c.right - c.left, c.bottom - c.top);
      glClear(mask);
    };
    // Without rectangles the area itself is cleared once, and the loop below does nothing.
    if (count == 0) clearRect(area);
    for (uint32_t i = 0; i < count; ++i) clearRect(rects[i]);
    // Put back what the states say.
    ApplyColorMasks();
    glDepthMask(rs_[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    ApplyStencil();
    // The scissor test was forced on and its box overwritten above; this returns both to the
    // recorded state.
    ApplyScissor();
    return D3D_OK;
  }

  HRESULT SetViewport(const D3DVIEWPORT9* v) override {
    if (!v || !targets_[0]) return D3DERR_INVALIDCALL;
    // The sums are made in 64 bits so that they cannot wrap: X = 4294967295 with a width of 2
    // would come out as 1 in 32 bits and pass.
    if (uint64_t(v->X) + v->Width > targets_[0]->Width() || uint64_t(v->Y) + v->Height > targets_[0]->Height() ||
        v->Width == 0 || v->Height == 0 || v->MinZ < 0.f || v->MaxZ > 1.f || v->MinZ > v->MaxZ)
      return D3DERR_INVALIDCALL;
    viewport_ = *v;
    ApplyViewport();
    return D3D_OK;
  }
  HRESULT GetViewport(D3DVIEWPORT9* v) override {
    if (!v) return D3DERR_INVALIDCALL;
    *v = viewport_;
    return D3D_OK;
  }
  HRESULT SetScissorRect(const RECT* r) override {
    if (!r) return D3DERR_INVALIDCALL;
    scissor_ = *r;
    ApplyScissor();
    return D3D_OK;
  }

  HRESULT SetRenderState(D3DRENDERSTATETYPE s, uint32_t v) override {
    if (s >= kRenderStateCount) return D3DERR_INVALIDCALL;
    // The value is stored before it is applied because ApplyRenderState reads it from rs_, often
    // together with related states. States without a GL counterpart are stored as well, so the
    // getter returns them.
    rs_[s] = v;
    ApplyRenderState(s);
    return D3D_OK;
  }
  HRESULT GetRenderState(D3DRENDERSTATETYPE s, uint32_t* v) override {
    if (!v || s >= kRenderStateCount) return D3DERR_INVALIDCALL;
    *v = rs_[s];
    return D3D_OK;
  }

  // Folds Direct3D's two sampler ranges into one row of slots, used alike for samplers_, ss_,
  // textures_ and the GL texture units. Vertex samplers follow the pixel ones:
  // D3DVERTEXTEXTURESAMPLER0 + 1 becomes kPixelSamplerCount + 1. Other numbers give -1, which
  // callers must reject before indexing.
  static int SamplerSlot(uint32_t sampler) {
    if (sampler < kPixelSamplerCount) return static_cast<int>(sampler);
    if (sampler >= D3DVERTEXTEXTURESAMPLER0 && sampler < D3DVERTEXTEXTURESAMPLER0 + 4)
      return static_cast<int>(kPixelSamplerCount + sampler - D3DVERTEXTEXTURESAMPLER0);
    return -1;
  }
  HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE t, uint32_t v) override {
    const int slot = SamplerSlot(sampler);
    if (slot < 0 || t >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    ss_[slot][t] = v;
    ApplySamplerState(slot, t);
    return D3D_OK;
  }
  HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE t, uint32_t* v) override {
    const int slot = SamplerSlot(sampler);
    if (!v || slot < 0 || t >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    *v = ss_[slot][t];
    return D3D_OK;
  }
  HRESULT SetTexture(uint32_t sampler, BaseTexture* t) override {
    const int slot = SamplerSlot(sampler);
    if (slot < 0) return D3DERR_INVALIDCALL;
    if (t) t->AddRef();
    textures_[slot] = Ref<BaseTexture>(t);
    glBindTextureUnit(slot, t ? TextureName(t) : 0);
    return D3D_OK;
  }
  HRESULT GetTexture(uint32_t sampler, BaseTexture** out) override {
    const int slot = SamplerSlot(sampler);
    if (!out || slot < 0) return D3DERR_INVALIDCALL;
    *out = textures_[slot].get();
    if (*out) (*out)->AddRef();
    return D3D_OK;
  }

  HRESULT SetShader(ShaderStage stage, Shader* s) override {
    if (s && s->Stage() != stage) return D3DERR_INVALIDCALL;
    if (s) s->AddRef();
    shaders_[int(stage)] = Ref<Shader>(s);
    // The cast relies on the shader having come from this kind of device. A null shader clears the
    // stage.
    auto* g = static_cast<GlShader*>(s);
    // The call below replaces whatever program the vertex stage holds, including the built-in one.
    // Without clearing the flag, a following draw with pre-transformed vertices would believe the
    // built-in stage is still bound.
    if (stage == ShaderStage::Vertex) transformedBound_ = false;
    glUseProgramStages(pipeline_, stage == ShaderStage::Vertex ? GL_VERTEX_SHADER_BIT : GL_FRAGMENT_SHADER_BIT,
                       g ? g->Program() : 0);
    // The new shader may change who decides the point size, or which targets are written, so the
    // state derived from it is refreshed.
    if (stage == ShaderStage::Vertex) ApplyPointSize();
    else ApplyColorMasks();
    return D3D_OK;
  }
  HRESULT SetShaderConstants(ShaderStage stage, const void* data, uint32_t bytes) override {
    if (!data && bytes) return D3DERR_INVALIDCALL;
    const int i = int(stage);
    // Allocating fresh storage for each update lets draws already queued keep the old values
    // without a stall. The minimum of 16 bytes, one vec4, keeps the buffer from being empty when
    // there are no constants.
    glNamedBufferData(ubo_[i], std::max<uint32_t>(bytes, 16), nullptr, GL_STREAM_DRAW);
    if (bytes) glNamedBufferSubData(ubo_[i], 0, bytes, data);
    glBindBufferBase(GL_UNIFORM_BUFFER, i, ubo_[i]);
    return D3D_OK;
  }

  // --- geometry -------------------------------------------------------------------------------
  HRESULT SetVertexDeclaration(VertexDeclaration* d) override {
    if (d) d->AddRef();
    decl_ = Ref<VertexDeclaration>(d);
    layoutDirty_ = true;
    return D3D_OK;
  }
  HRESULT SetStreamSource(uint32_t stream, VertexBuffer* b, uint32_t offset, uint32_t stride) override {
    if (stream >= kMaxStreams) return D3DERR_INVALIDCALL;
    if (b) b->AddRef();
    // Just recorded here; FlushLayout hands the streams to GL before the next draw, so several
    // changes in a row cost one update.
    streams_[stream] = {Ref<VertexBuffer>(b), offset, stride};
    layoutDirty_ = true;
    return D3D_OK;
  }
  HRESULT SetStreamSourceFreq(uint32_t stream, uint32_t setting) override {
    if (stream >= kMaxStreams) return D3DERR_INVALIDCALL;
    // A stream either sets the number of instances or advances per instance, so both flags
    // together are refused.
    if ((setting & D3DSTREAMSOURCE_INDEXEDDATA) && (setting & D3DSTREAMSOURCE_INSTANCEDATA)) return D3DERR_INVALIDCALL;
    freq_[stream] = setting;
    layoutDirty_ = true;
    return D3D_OK;
  }
  HRESULT SetIndices(IndexBuffer* b) override {
    if (b) b->AddRef();
    indices_ = Ref<IndexBuffer>(b);
    // Applied at once rather than through the dirty flag, because FlushLayout does not touch the
    // index buffer.
    glVertexArrayElementBuffer(vao_, b ? static_cast<GlIndexBuffer*>(b)->Name() : 0);
    return D3D_OK;
  }

  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t count) override {
    // PrepareDraw returns 1 for "go ahead"; another value is the final result, which is D3D_OK
    // when a lost device skips the draw.
    if (HRESULT hr = PrepareDraw(type, count); hr != 1) return hr;
    glDrawArraysInstanced(GlPrimitive(type), startVertex, VertexCountOf(type, count), InstanceCount());
    return D3D_OK;
  }
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t, uint32_t, uint32_t startIndex,
                               uint32_t count) override {
    if (!indices_) return D3DERR_INVALIDCALL;
    const uint32_t n = VertexCountOf(type, count);
    const uint32_t size = indices_->IndexSize();
    if (uint64_t(startIndex + n) * size > indices_->Length()) return D3DERR_INVALIDCALL;
    if (HRESULT hr = PrepareDraw(type, count); hr != 1) return hr;
    // With a buffer bound, GL takes the index pointer as a byte offset: startIndex 6 with 16-bit
    // indices is offset 12. The base vertex is added to each index after it is read.
    glDrawElementsInstancedBaseVertex(GlPrimitive(type), n, size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                      reinterpret_cast<const void*>(uintptr_t(startIndex) * size), InstanceCount(),
                                      baseVertex);
    return D3D_OK;
  }
  // Copies the vertices into the ring and lets that copy stand in for stream 0 during this draw.
  // EndUserStream has to run whether or not the draw went ahead, or later draws would go on
  // reading the ring.
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t count, const void* vertices, uint32_t stride) override {
    if (!vertices || stride == 0) return D3DERR_INVALIDCALL;
    const uint32_t bytes = VertexCountOf(type, count) * stride;
    if (bytes > kRingBytes) return D3DERR_INVALIDCALL;
    const uint32_t offset = RingPut(ring_, &ringPos_, vertices, bytes, stride);
    BindUserStream(offset, stride);
    HRESULT hr = PrepareDraw(type, count);
    if (hr == 1) {
      glDrawArraysInstanced(GlPrimitive(type), 0, VertexCountOf(type, count), 1);
      hr = D3D_OK;
    }
    EndUserStream();
    return hr;
  }
  // The copy begins at vertex 0 rather than at minIndex, because the indices count from the start
  // of the caller's array and the draw uses base vertex 0. Vertices and indices go to separate
  // rings, each with its own position.
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices, uint32_t count,
                                 const void* indices, D3DFORMAT format, const void* vertices, uint32_t stride) override {
    if (!indices || !vertices || stride == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
      return D3DERR_INVALIDCALL;
    const uint32_t isz = format == D3DFMT_INDEX32 ? 4 : 2;
    const uint32_t n = VertexCountOf(type, count);
    const uint64_t vbytes = uint64_t(minIndex + numVertices) * stride;
    if (vbytes > kRingBytes || uint64_t(n) * isz > kRingBytes) return D3DERR_INVALIDCALL;
    const uint32_t voff = RingPut(ring_, &ringPos_, vertices, uint32_t(vbytes), stride);
    const uint32_t ioff = RingPut(indexRing_, &indexRingPos_, indices, n * isz, isz);
    BindUserStream(voff, stride);
    // Replaces the bound index buffer for this draw; the binding is cleared again below.
    glVertexArrayElementBuffer(vao_, indexRing_);
    HRESULT hr = PrepareDraw(type, count);
    if (hr == 1) {
      glDrawElementsInstancedBaseVertex(GlPrimitive(type), n, isz == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                        reinterpret_cast<const void*>(uintptr_t(ioff)), 1, 0);
      hr = D3D_OK;
    }
    EndUserStream();
    // Like the original, the user-pointer draw leaves no index buffer bound.
    indices_.reset();
    glVertexArrayElementBuffer(vao_, 0);
    return hr;
  }

 private:
  struct Stream {
    Ref<VertexBuffer> buffer;
    uint32_t offset = 0, stride = 0;
  };

  static RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  }

  // Fills the gaps in params_ and creates the back buffer and, if requested, the depth surface.
  // Without a size it takes the drawable's, and 640x480 if that is zero, as with a headless
  // context. The old surfaces are released first.
  bool CreateSwapChain(std::string* error) {
    if (params_.BackBufferWidth == 0 || params_.BackBufferHeight == 0) {
      int w = 0, h = 0;
      context_->DrawableSize(&w, &h);
      params_.BackBufferWidth = w > 0 ? w : 640;
      params_.BackBufferHeight = h > 0 ? h : 480;
    }
    if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = D3DFMT_X8R8G8B8;
    backBuffer_.reset();
    autoDepth_.reset();
    if (Failed(CreateRenderTarget(params_.BackBufferWidth, params_.BackBufferHeight, params_.BackBufferFormat,
                                  backBuffer_.put()))) {
      *error = "unsupported back-buffer format";
      return false;
    }
    if (params_.EnableAutoDepthStencil &&
        Failed(CreateDepthStencilSurface(params_.BackBufferWidth, params_.BackBufferHeight,
                                         params_.AutoDepthStencilFormat, autoDepth_.put()))) {
      *error = "unsupported depth-stencil format";
      return false;
    }
    // The swap chain survives a lost device; only what the game created itself is recreated.
    return true;
  }

  // Clears the recorded references, not the GL bindings. After a Reset it is ResetStates that puts
  // the GL side in step.
  void ReleaseBindings() {
    for (auto& t : targets_) t.reset();
    depth_.reset();
    for (auto& t : textures_) t.reset();
    for (auto& s : streams_) s = Stream{};
    for (auto& s : shaders_) s.reset();
    indices_.reset();
    decl_.reset();
  }

  void ResetStates() {
    // Tells the defaults whether an automatic depth buffer exists, because Direct3D starts with
    // the depth test on in that case and off otherwise.
    for (uint32_t i = 0; i < kRenderStateCount; ++i) rs_[i] = DefaultRenderState(i, params_.EnableAutoDepthStencil);
    for (uint32_t s = 0; s < kSamplerSlotCount; ++s)
      for (uint32_t t = 0; t < kSamplerStateCount; ++t) ss_[s][t] = DefaultSamplerState(t);
    for (auto& f : freq_) f = 1;
    // Applying starts after the whole table is filled, since many cases combine several states and
    // would otherwise mix new values with old ones.
    for (uint32_t i = 0; i < kRenderStateCount; ++i) ApplyRenderState(static_cast<D3DRENDERSTATETYPE>(i));
    for (uint32_t s = 0; s < kSamplerSlotCount; ++s)
      for (uint32_t t = 1; t < kSamplerStateCount; ++t) ApplySamplerState(s, t);
    for (uint32_t s = 0; s < kSamplerSlotCount; ++s) glBindTextureUnit(s, 0);
    glUseProgramStages(pipeline_, GL_ALL_SHADER_BITS, 0);
    transformedBound_ = false;
    // The target slot needs a reference of its own, separate from the one in backBuffer_.
    backBuffer_->AddRef();
    targets_[0] = Ref<Surface>(backBuffer_.get());
    if (autoDepth_) {
      autoDepth_->AddRef();
      depth_ = Ref<Surface>(autoDepth_.get());
    }
    fboDirty_ = layoutDirty_ = true;
    viewport_ = D3DVIEWPORT9{0, 0, backBuffer_->Width(), backBuffer_->Height(), 0.f, 1.f};
    ApplyViewport();
    scissor_ = RECT{0, 0, int32_t(backBuffer_->Width()), int32_t(backBuffer_->Height())};
    ApplyScissor();
  }

  void AttachSurface(GLuint fbo, GLenum attachment, Surface* s) {
    if (!s) {
      glNamedFramebufferTexture(fbo, attachment, 0, 0);
      return;
    }
    // A format with stencil bits must go to the combined attachment point, or the stencil test
    // would have no buffer to work on.
    if (attachment == GL_DEPTH_ATTACHMENT && GlFormatOf(s->Format()).format == GL_DEPTH_STENCIL)
      attachment = GL_DEPTH_STENCIL_ATTACHMENT;
    const GLuint name = TextureName(s->Texture());
    // Attaches a single face as a layer. The plain call would attach the whole cube as a layered
    // target.
    if (s->Texture()->IsCube())
      glNamedFramebufferTextureLayer(fbo, attachment, name, s->Level(), s->Face());
    else
      glNamedFramebufferTexture(fbo, attachment, name, s->Level());
  }

  // Brings the drawing framebuffer in line with targets_ and depth_. Clear and PrepareDraw call
  // it, and it returns at once when nothing changed.
  void FlushFramebuffer() {
    if (!fboDirty_) return;
    fboDirty_ = false;
    GLenum buffers[kMaxRenderTargets];
    for (uint32_t i = 0; i < kMaxRenderTargets; ++i) {
      AttachSurface(fbo_, GL_COLOR_ATTACHMENT0 + i, targets_[i].get());
      // An empty slot becomes GL_NONE instead of closing up the list, so shader output i still
      // reaches slot i when slots in between are unused.
      buffers[i] = targets_[i] ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    }
    // Clears depth and stencil together first. Otherwise changing from a depth-stencil surface to
    // a depth-only one would leave the old stencil image attached.
    glNamedFramebufferTexture(fbo_, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    AttachSurface(fbo_, GL_DEPTH_ATTACHMENT, depth_.get());
    glNamedFramebufferDrawBuffers(fbo_, kMaxRenderTargets, buffers);
    // The fixup's half-pixel offset depends on the viewport only, but the target size can make
    // the stencil bits appear or vanish.
    ApplyStencil();
  }

  void ApplyViewport() {
    glViewport(viewport_.X, viewport_.Y, viewport_.Width, viewport_.Height);
    glDepthRangef(viewport_.MinZ, viewport_.MaxZ);
    // Half a pixel right and down puts Direct3D's pixel centres on GL's. The vertical shift
    // is 1/128 pixel short so that an edge through a pixel centre falls on Direct3D's side of
    // the top-left rule (GL's rasteriser owns the other edge in this orientation).
    fixup_.posFixup[0] = 1.f / float(viewport_.Width);
    fixup_.posFixup[1] = -(1.f - 1.f / 64.f) / float(viewport_.Height);
    fixup_.viewport[0] = float(viewport_.X);
    fixup_.viewport[1] = float(viewport_.Y);
    fixup_.viewport[2] = float(viewport_.Width);
    fixup_.viewport[3] = float(viewport_.Height);
    fixupDirty_ = true;
  }

  void ApplyScissor() {
    if (rs_[D3DRS_SCISSORTESTENABLE]) glEnable(GL_SCISSOR_TEST); else glDisable(GL_SCISSOR_TEST);
    // Negative sizes are an error in GL, so an inverted rectangle such as left 50 and right 40
    // becomes a width of 0 and hides everything.
    glScissor(scissor_.left, scissor_.top, std::max(0, scissor_.right - scissor_.left),
              std::max(0, scissor_.bottom - scissor_.top));
  }

  void ApplyColorMasks() {
    static const D3DRENDERSTATETYPE k[] = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2,
                                           D3DRS_COLORWRITEENABLE3};
    // A target the pixel shader does not write keeps its contents (GL would store undefined
    // values there).
    const auto* ps = static_cast<const GlShader*>(shaders_[int(ShaderStage::Pixel)].get());
    // Without a pixel shader the mask has all bits set, so the render states alone decide.
    const uint32_t written = ps ? ps->WrittenTargets() : ~0u;
    for (GLuint i = 0; i < 4; ++i) {
      const uint32_t m = (written >> i) & 1 ? rs_[k[i]] : 0;
      // Direct3D's bits run red 1, green 2, blue 4, alpha 8. A state of 7 on a written target
      // stores the colour and keeps its alpha.
      glColorMaski(i, m & 1, (m >> 1) & 1, (m >> 2) & 1, (m >> 3) & 1);
    }
  }

  void ApplyBlend() {
    // The two BOTH... source factors also dictate the destination factor. With
    // D3DBLEND_BOTHSRCALPHA the pair is GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, whatever the
    // destination state says.
    auto src = [](uint32_t b) -> GLenum { if (b == D3DBLEND_BOTHSRCALPHA) return GL_SRC_ALPHA;
      if (b == D3DBLEND_BOTHINVSRCALPHA) return GL_ONE_MINUS_SRC_ALPHA;
      return GlBlend(b); };
    auto dst = [](uint32_t s, uint32_t d) -> GLenum {
      if (s == D3DBLEND_BOTHSRCALPHA) return GL_ONE_MINUS_SRC_ALPHA;
      if (s == D3DBLEND_BOTHINVSRCALPHA) return GL_SRC_ALPHA;
      return GlBlend(d);
    };
    const bool separate = rs_[D3DRS_SEPARATEALPHABLENDENABLE];
    // Unless separate alpha blending is on, alpha reuses the colour factors and operation, and the
    // alpha states have no effect.
    const uint32_t sa = separate ? rs_[D3DRS_SRCBLENDALPHA] : rs_[D3DRS_SRCBLEND];
    const uint32_t da = separate ? rs_[D3DRS_DESTBLENDALPHA] : rs_[D3DRS_DESTBLEND];
    glBlendFuncSeparate(src(rs_[D3DRS_SRCBLEND]), dst(rs_[D3DRS_SRCBLEND], rs_[D3DRS_DESTBLEND]), src(sa), dst(sa, da));
    glBlendEquationSeparate(GlBlendOp(rs_[D3DRS_BLENDOP]), GlBlendOp(separate ? rs_[D3DRS_BLENDOPALPHA] : rs_[D3DRS_BLENDOP]));
  }

  // Sets the complete stencil state from rs_, so it can be called after any one of its inputs
  // changes and after Clear has opened the write mask. The reference value and masks are shared by
  // both faces; back faces take their own function and operations in two-sided mode only.
  void ApplyStencil() {
    if (rs_[D3DRS_STENCILENABLE]) glEnable(GL_STENCIL_TEST); else glDisable(GL_STENCIL_TEST);
    const bool twoSided = rs_[D3DRS_TWOSIDEDSTENCILMODE];
    const GLint ref = static_cast<GLint>(rs_[D3DRS_STENCILREF]);
    // Direct3D's front faces are the clockwise ones; counter-clockwise faces use the CCW set.
    glStencilFuncSeparate(GL_FRONT, GlCompare(rs_[D3DRS_STENCILFUNC]), ref, rs_[D3DRS_STENCILMASK]);
    glStencilOpSeparate(GL_FRONT, GlStencilOp(rs_[D3DRS_STENCILFAIL]), GlStencilOp(rs_[D3DRS_STENCILZFAIL]),
                        GlStencilOp(rs_[D3DRS_STENCILPASS]));
    glStencilFuncSeparate(GL_BACK, GlCompare(rs_[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]), ref,
                          rs_[D3DRS_STENCILMASK]);
    glStencilOpSeparate(GL_BACK, GlStencilOp(rs_[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                        GlStencilOp(rs_[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                        GlStencilOp(rs_[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
    glStencilMask(rs_[D3DRS_STENCILWRITEMASK]);
  }

  void ApplyPointSize() {
    auto* vs = static_cast<GlShader*>(shaders_[0].get());
    if (vs && vs->WritesPointSize()) glEnable(GL_PROGRAM_POINT_SIZE); else glDisable(GL_PROGRAM_POINT_SIZE);
    // The size states hold float bits. Raising the upper bound to at least the lower one is needed
    // because std::clamp is undefined when they cross: with a minimum of 4 and a maximum of 1, the
    // size becomes 4.
    const float size = std::clamp(AsFloat(rs_[D3DRS_POINTSIZE]), AsFloat(rs_[D3DRS_POINTSIZE_MIN]),
                                  std::max(AsFloat(rs_[D3DRS_POINTSIZE_MIN]), AsFloat(rs_[D3DRS_POINTSIZE_MAX])));
    glPointSize(std::max(size, 1.f));
  }

  // Translates one stored state to GL. Where GL sets several states in one call, the case gathers
  // them from rs_, so the order in which the application sets them does not matter. Cases that
  // feed the shaders change fixup_ and mark it dirty.
  void ApplyRenderState(D3DRENDERSTATETYPE s) {
    const uint32_t v = rs_[s];
    switch (s) {
      case D3DRS_ZENABLE: if (v) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST); break;
      case D3DRS_ZWRITEENABLE: glDepthMask(v ? GL_TRUE : GL_FALSE); break;
      case D3DRS_ZFUNC: glDepthFunc(GlCompare(v)); break;
      case D3DRS_CULLMODE:
        if (v == D3DCULL_NONE) {
          glDisable(GL_CULL_FACE);
        } else {
          // Windings are judged on the target as Direct3D sees it (the top-left origin keeps
          // them); glFrontFace picks which winding the cull removes.
          glEnable(GL_CULL_FACE);
          glCullFace(GL_BACK);
          // Back faces are the ones removed, so the front is set to the winding that should stay:
          // D3DCULL_CCW makes clockwise the front.
          glFrontFace(v == D3DCULL_CCW ? kClockwiseFront : kCounterClockwiseFront);
        }
        break;
      case D3DRS_FILLMODE:
        glPolygonMode(GL_FRONT_AND_BACK, v == D3DFILL_POINT ? GL_POINT : v == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
        break;
      case D3DRS_ALPHABLENDENABLE: if (v) glEnable(GL_BLEND); else glDisable(GL_BLEND); break;
      case D3DRS_SRCBLEND: case D3DRS_DESTBLEND: case D3DRS_BLENDOP: case D3DRS_SEPARATEALPHABLENDENABLE:
      case D3DRS_SRCBLENDALPHA: case D3DRS_DESTBLENDALPHA: case D3DRS_BLENDOPALPHA: ApplyBlend(); break;
      case D3DRS_BLENDFACTOR:
        glBlendColor(((v >> 16) & 0xFF) / 255.f, ((v >> 8) & 0xFF) / 255.f, (v & 0xFF) / 255.f, (v >> 24) / 255.f);
        break;
      case D3DRS_STENCILENABLE: case D3DRS_STENCILFAIL: case D3DRS_STENCILZFAIL: case D3DRS_STENCILPASS:
      case D3DRS_STENCILFUNC: case D3DRS_STENCILREF: case D3DRS_STENCILMASK: case D3DRS_STENCILWRITEMASK:
      case D3DRS_TWOSIDEDSTENCILMODE: case D3DRS_CCW_STENCILFAIL: case D3DRS_CCW_STENCILZFAIL:
      case D3DRS_CCW_STENCILPASS: case D3DRS_CCW_STENCILFUNC: ApplyStencil(); break;
      case D3DRS_COLORWRITEENABLE: case D3DRS_COLORWRITEENABLE1: case D3DRS_COLORWRITEENABLE2:
      case D3DRS_COLORWRITEENABLE3: ApplyColorMasks(); break;
      case D3DRS_SCISSORTESTENABLE: ApplyScissor(); break;
      case D3DRS_DEPTHBIAS: case D3DRS_SLOPESCALEDEPTHBIAS: {
        // Both values are read whichever of the two changed, because GL takes them in one call. A
        // bias of 0.001 becomes about 16777 steps.
        const float bias = AsFloat(rs_[D3DRS_DEPTHBIAS]), slope = AsFloat(rs_[D3DRS_SLOPESCALEDEPTHBIAS]);
        if (bias != 0.f || slope != 0.f) {
          glEnable(GL_POLYGON_OFFSET_FILL);
          // The bias is in depth units; GL counts in steps of the 24-bit depth buffer.
          glPolygonOffset(slope, bias * 16777216.f);
        } else {
          glDisable(GL_POLYGON_OFFSET_FILL);
        }
        break;
      }
      case D3DRS_POINTSIZE: case D3DRS_POINTSIZE_MIN: case D3DRS_POINTSIZE_MAX:
        // The translated vertex shaders clamp the sizes they write to the same range.
        fixup_.pointSprite[1] = AsFloat(rs_[D3DRS_POINTSIZE_MIN]);
        fixup_.pointSprite[2] = AsFloat(rs_[D3DRS_POINTSIZE_MAX]);
        fixupDirty_ = true;
        ApplyPointSize();
        break;
      case D3DRS_POINTSPRITEENABLE: fixup_.pointSprite[0] = v ? 1.f : 0.f; fixupDirty_ = true; break;
      // There is no fixed alpha test in the core profile, so the switch, function number and
      // reference travel to the shaders in the fixup block.
      case D3DRS_ALPHATESTENABLE: fixup_.alphaTest[0] = v ? 1.f : 0.f; fixupDirty_ = true; break;
      case D3DRS_ALPHAFUNC: fixup_.alphaTest[1] = float(v); fixupDirty_ = true; break;
      // Just the low 8 bits count, scaled to 0..1: a reference of 128 becomes about 0.502.
      case D3DRS_ALPHAREF: fixup_.alphaTest[2] = float(v & 0xFF) / 255.f; fixupDirty_ = true; break;
      default: break;  // kept for GetRenderState only (fixed-function lighting, fog, clipping)
    }
  }

  void ApplySamplerState(uint32_t slot, uint32_t t) {
    const GLuint s = samplers_[slot];
    const auto& st = ss_[slot];
    switch (t) {
      case D3DSAMP_ADDRESSU: glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GlAddress(st[t])); break;
      case D3DSAMP_ADDRESSV: glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GlAddress(st[t])); break;
      case D3DSAMP_ADDRESSW: glSamplerParameteri(s, GL_TEXTURE_WRAP_R, GlAddress(st[t])); break;
      case D3DSAMP_BORDERCOLOR: {
        const uint32_t c = st[t];
        const GLfloat color[4] = {((c >> 16) & 0xFF) / 255.f, ((c >> 8) & 0xFF) / 255.f, (c & 0xFF) / 255.f, (c >> 24) / 255.f};
        glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, color);
        break;
      }
      case D3DSAMP_MAGFILTER:
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, st[t] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
        if (hasAniso_) ApplyAnisotropy(slot);
        break;
      case D3DSAMP_MINFILTER:
      case D3DSAMP_MIPFILTER: {
        // Anisotropic filtering ranks above linear in the enumeration, so it counts as linear
        // here; ApplyAnisotropy adds the rest.
        const bool linear = st[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        GLenum f;
        // GL has one minification setting for what Direct3D splits in two, so both states lead
        // here. Linear with no mip filter gives GL_LINEAR, which reads the base level; point with
        // a linear mip filter gives GL_NEAREST_MIPMAP_LINEAR.
        switch (st[D3DSAMP_MIPFILTER]) {
          case D3DTEXF_NONE: f = linear ? GL_LINEAR : GL_NEAREST; break;
          case D3DTEXF_POINT: f = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
          default: f = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
        }
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, f);
        if (hasAniso_) ApplyAnisotropy(slot);
        break;
      }
      case D3DSAMP_MIPMAPLODBIAS: glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, AsFloat(st[t])); break;
      // Despite its name the state is the index of the largest level allowed, hence a lower limit
      // on the level of detail. A value of 2 on a 256-texel texture uses 64 texels at most. It is
      // a plain integer, unlike the float bits of the bias above.
      case D3DSAMP_MAXMIPLEVEL: glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, float(st[t])); break;
      case D3DSAMP_MAXANISOTROPY: if (hasAniso_) ApplyAnisotropy(slot); break;
      default: break;
    }
  }
  // Depends on both filters and the maximum, so a change to any of the three leads here. It goes
  // back to 1 when neither filter is anisotropic. Callers check hasAniso_ first, as the parameter
  // belongs to an extension.
  void ApplyAnisotropy(uint32_t slot) {
    const auto& st = ss_[slot];
    const bool aniso = st[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || st[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
    glSamplerParameterf(samplers_[slot], GL_TEXTURE_MAX_ANISOTROPY_EXT, aniso ? float(std::max(1u, st[D3DSAMP_MAXANISOTROPY])) : 1.f);
  }

  // Appends data to a streaming buffer and returns its byte offset. The caller must have checked
  // that the block fits the whole ring.
  uint32_t RingPut(GLuint buffer, uint32_t* pos, const void* data, uint32_t bytes, uint32_t align) {
    // Rounds up to a multiple of align, which need not be a power of two. A position of 100 with a
    // stride of 24 gives 123 / 24 * 24 = 120.
    uint32_t offset = (*pos + align - 1) / align * align;
    if (offset + bytes > kRingBytes) {
      // Asking for new storage detaches the old one, which GL keeps until queued draws have
      // finished with it. Writing again at offset 0 therefore cannot overwrite vertices still in
      // use.
      glNamedBufferData(buffer, kRingBytes, nullptr, GL_STREAM_DRAW);  // orphan, start again
      offset = 0;
    }
    glNamedBufferSubData(buffer, offset, bytes, data);
    *pos = offset + bytes;
    return offset;
  }
  void BindUserStream(uint32_t offset, uint32_t stride) {
    // Dropping the application's stream 0 means that it stays unset after a user-pointer draw and
    // must be set again.
    streams_[0] = Stream{};
    userStream_ = true;
    userOffset_ = offset;
    userStride_ = stride;
    layoutDirty_ = true;
  }
  void EndUserStream() {
    userStream_ = false;
    layoutDirty_ = true;
  }

  uint32_t InstanceCount() const {
    // The count sits below the two flag bits, which the mask removes: D3DSTREAMSOURCE_INDEXEDDATA
    // | 100 on stream 0 draws 100 instances. A count of 0 is raised to 1.
    return (freq_[0] & D3DSTREAMSOURCE_INDEXEDDATA) ? std::max(1u, freq_[0] & 0x3FFFFFFFu) : 1u;
  }

  // Rebuilds the vertex array from the declaration, the streams and their frequencies. Attributes
  // are matched to shader inputs by usage and index, not by their position in the declaration.
  void FlushLayout() {
    if (!layoutDirty_) return;
    layoutDirty_ = false;
    uint32_t used = 0;
    if (decl_) {
      for (const D3DVERTEXELEMENT9& e : decl_->Elements()) {
        const int loc = AttributeLocation(e.Usage, e.UsageIndex);
        AttribFormat f;
        // Skips elements without a shader location. When two elements map to the same location the
        // first one wins.
        if (loc < 0 || (used & (1u << loc)) || !GlAttribFormat(e.Type, &f)) continue;
        used |= 1u << loc;
        glEnableVertexArrayAttrib(vao_, loc);
        glVertexArrayAttribFormat(vao_, loc, f.size, f.type, f.normalized, e.Offset);
        glVertexArrayAttribBinding(vao_, loc, e.Stream);
      }
    }
    // Switches off attributes left over from an earlier declaration, which would otherwise still
    // be fetched from their streams.
    for (GLuint loc = 0; loc < 16; ++loc)
      if (!(used & (1u << loc))) glDisableVertexArrayAttrib(vao_, loc);
    for (uint32_t s = 0; s < kMaxStreams; ++s) {
      if (s == 0 && userStream_) {
        glVertexArrayVertexBuffer(vao_, 0, ring_, userOffset_, userStride_);
        // User data advances per vertex, whatever frequency is recorded for stream 0.
        glVertexArrayBindingDivisor(vao_, 0, 0);
        continue;
      }
      const Stream& st = streams_[s];
      auto* b = static_cast<GlVertexBuffer*>(st.buffer.get());
      glVertexArrayVertexBuffer(vao_, s, b ? b->Name() : 0, st.offset, st.stride);
      const bool instanced = freq_[s] & D3DSTREAMSOURCE_INSTANCEDATA;
      // A divisor of 0 advances per vertex and n advances once every n instances, so
      // D3DSTREAMSOURCE_INSTANCEDATA | 1 moves on with each instance.
      glVertexArrayBindingDivisor(vao_, s, instanced ? std::max(1u, freq_[s] & 0x3FFFFFFFu) : 0);
    }
  }

  // 1 when the draw should go ahead, D3D_OK to skip it silently (lost device), an error otherwise.
  HRESULT PrepareDraw(D3DPRIMITIVETYPE type, uint32_t count) {
    // Index 1 is the pixel stage and 0 the vertex stage. A pixel shader is required for each draw,
    // a vertex shader only when the declaration has no pre-transformed position.
    if (!inScene_ || !shaders_[1] || !decl_ || VertexCountOf(type, count) == 0) return D3DERR_INVALIDCALL;
    const bool transformed = std::any_of(decl_->Elements().begin(), decl_->Elements().end(),
                                         [](const D3DVERTEXELEMENT9& e) { return e.Usage == D3DDECLUSAGE_POSITIONT; });
    if (!transformed && !shaders_[0]) return D3DERR_INVALIDCALL;
    // Comes after the checks, so a wrong call is reported even while the device is lost.
    if (lost_) return D3D_OK;
    // Swaps the vertex stage only when the kind of draw changes. Going back to ordinary vertices
    // restores the shader the application had set.
    if (transformed != transformedBound_) {
      auto* vs = static_cast<GlShader*>(transformed ? transformedShader_.get() : shaders_[0].get());
      glUseProgramStages(pipeline_, GL_VERTEX_SHADER_BIT, vs ? vs->Program() : 0);
      transformedBound_ = transformed;
    }
    FlushFramebuffer();
    FlushLayout();
    // Viewport, point and alpha-test changes gather in fixup_ and cost a single upload per draw at
    // most.
    if (fixupDirty_) {
      glNamedBufferSubData(fixupUbo_, 0, sizeof(Fixup), &fixup_);
      fixupDirty_ = false;
    }
    return 1;
  }

  static constexpr GLenum kClockwiseFront = GL_CW;
  static constexpr GLenum kCounterClockwiseFront = GL_CCW;

  // Must stay the first member: members are destroyed in reverse order, so the references below
  // are released before the context goes.
  std::unique_ptr<GlContext> context_;
  // Shared with the shaders, which may outlive the device and consult it before they delete their
  // program.
  std::shared_ptr<bool> contextAlive_ = std::make_shared<bool>(true);
  D3DPRESENT_PARAMETERS params_;
  // transformedBound_ records that the vertex stage holds the built-in program for pre-transformed
  // vertices.
  bool lost_ = false, inScene_ = false, hasAniso_ = false, transformedBound_ = false;
  Ref<Shader> transformedShader_;
  GLuint vao_ = 0, fbo_ = 0, readFbo_ = 0, pipeline_ = 0, ubo_[2] = {0, 0}, fixupUbo_ = 0, ring_ = 0, indexRing_ = 0;
  uint32_t ringPos_ = 0, indexRingPos_ = 0;
  std::array<GLuint, kSamplerSlotCount> samplers_{};
  Ref<Surface> backBuffer_, autoDepth_;
  std::array<Ref<Surface>, kMaxRenderTargets> targets_;
  Ref<Surface> depth_;
  std::array<Ref<BaseTexture>, kSamplerSlotCount> textures_;
  std::array<Ref<Shader>, 2> shaders_;
  Ref<VertexDeclaration> decl_;
  std::array<Stream, kMaxStreams> streams_;
  std::array<uint32_t, kMaxStreams> freq_{};
  Ref<IndexBuffer> indices_;
  bool userStream_ = false;
  uint32_t userOffset_ = 0, userStride_ = 0;
  // Starting dirty makes the first draw build the framebuffer, layout and fixup block from
  // scratch.
  bool fboDirty_ = true, layoutDirty_ = true, fixupDirty_ = true;
  // Raw 32-bit values as the application passed them; some, such as the depth bias and point
  // sizes, are float bits and need AsFloat.
  std::array<uint32_t, kRenderStateCount> rs_{};
  std::array<std::array<uint32_t, kSamplerStateCount>, kSamplerSlotCount> ss_{};
  D3DVIEWPORT9 viewport_{};
  RECT scissor_{};
  Fixup fixup_{};
  std::string shaderLog_;
};

}  // namespace

std::unique_ptr<GlDevice> GlDevice::Create(std::unique_ptr<GlContext> context, const D3DPRESENT_PARAMETERS& params,
                                           std::string* error) {
  std::string dummy;
  // Gives the later code a valid target, so it can write messages without checking for null.
  if (!error) error = &dummy;
  if (!context) {
    *error = "no context";
    return nullptr;
  }
  auto device = std::make_unique<GlDeviceImpl>(std::move(context), params);
  // On failure the partly built device is destroyed here together with the context it took over;
  // the caller gets null and the message.
  if (!device->Init(error)) return nullptr;
  return device;
}

}  // namespace gfx
