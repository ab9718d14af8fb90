/*
 * Stands in for a graphics device without drawing: calls are written to a text log, checked for
 * bad arguments and answered from stored state. The device calls start with LOG_OR_FAIL, which
 * appends to calls_ and may return a failure queued in failures_ before anything else happens.
 * After that come argument checks, then changes to state such as targets_, textures_ and rs_,
 * which the getters read back. Resources are real objects created with a pointer to this device.
 * SetLost and Reset drive the lost-device cycle, and ResetState rebuilds the default state for
 * both the constructor and Reset.
 */
#include "platform/gfx/RecordingDevice.h"

#include <cstdio>
#include <cstring>

namespace gfx {
namespace {

// Fixed width, so flags and colours line up in the log: 255 prints as 0x000000FF.
std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08X", v);
  return b;
}
// %g drops trailing zeros, so 1.0 is logged as 1 and 0.5 as 0.5.
std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
// Joins with ", " once something has been written, so {"1", "2"} gives "1, 2".
std::string Args(std::initializer_list<std::string> parts) {
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : ", ") + p;
  return s;
}
std::string U(uint64_t v) { return std::to_string(v); }
// Signed values need their own helper: through U, -1 would print as a huge positive number.
std::string I(int64_t v) { return std::to_string(v); }
// Objects are logged by presence only: addresses would make logs differ from run to run.
std::string Obj(const void* p) { return p ? "obj" : "null"; }

// Maps a sampler number to an index shared by ss_ and textures_. Pixel samplers keep their number
// and the four vertex samplers follow, so D3DVERTEXTEXTURESAMPLER0 + 1 lands on kPixelSamplerCount
// + 1. Anything else is -1, which callers must reject before indexing.
int SamplerStateSlot(uint32_t sampler) {
  if (sampler < kPixelSamplerCount) return int(sampler);
  if (sampler >= D3DVERTEXTEXTURESAMPLER0 && sampler < D3DVERTEXTEXTURESAMPLER0 + 4)
    return int(kPixelSamplerCount + sampler - D3DVERTEXTEXTURESAMPLER0);
  return -1;
}

}  // namespace

RecordingDevice::RecordingDevice(const D3DPRESENT_PARAMETERS& params) : params_(params) {
  // The defaults have to be in place before ResetState, which sizes the back buffer from params_.
  if (params_.BackBufferWidth == 0) params_.BackBufferWidth = 640;
  if (params_.BackBufferHeight == 0) params_.BackBufferHeight = 480;
  if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = D3DFMT_X8R8G8B8;
  // The reported abilities are fixed values, so they don't vary with the machine it runs on.
  caps_.DeviceType = D3DDEVTYPE_HAL;
  caps_.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps_.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
  caps_.VertexShaderVersion = D3DVS_VERSION(3, 0);
  caps_.PixelShaderVersion = D3DPS_VERSION(3, 0);
  caps_.NumSimultaneousRTs = kMaxRenderTargets;
  caps_.MaxStreams = kMaxStreams;
  caps_.MaxTextureWidth = caps_.MaxTextureHeight = 8192;
  caps_.MaxSimultaneousTextures = 8;
  caps_.MaxVertexShaderConst = 256;
  caps_.MaxPointSize = 64.f;
  ResetState();
}

// Lets go of surfaces and textures in the body, while the device's members still exist, since
// those objects were created with a pointer to it. Shaders get no such pointer and are left to
// their own member destructors.
RecordingDevice::~RecordingDevice() {
  for (auto& t : targets_) t.reset();
  for (auto& t : textures_) t.reset();
  depth_.reset();
  backBuffer_.reset();
  autoDepth_.reset();
}

// Returns states, bindings and viewport to their defaults and makes new back and depth buffers
// from params_. The call log and the queued failures are kept, so they carry over a Reset.
void RecordingDevice::ResetState() {
  // The defaults depend on whether an automatic depth buffer was asked for.
  for (uint32_t i = 0; i < kRenderStateCount; ++i) rs_[i] = DefaultRenderState(i, params_.EnableAutoDepthStencil);
  for (auto& s : ss_)
    for (uint32_t t = 0; t < kSamplerStateCount; ++t) s[t] = DefaultSamplerState(t);
  for (auto& t : targets_) t.reset();
  for (auto& t : textures_) t.reset();
  for (auto& s : shaders_) s.reset();
  depth_.reset();
  backBuffer_.reset();
  autoDepth_.reset();
  Texture* bb = new Texture(this, params_.BackBufferWidth, params_.BackBufferHeight, 1, D3DUSAGE_RENDERTARGET,
                            params_.BackBufferFormat, D3DPOOL_DEFAULT);
  // Ref takes over the reference that new created. The texture's own creation reference is given
  // up on the next line, leaving the surface to keep it alive.
  backBuffer_ = Ref<Surface>(new Surface(bb, 0, 0));
  bb->Release();
  // targets_[0] is a second owner and Ref doesn't add a reference itself; without this the surface
  // would be released twice for one count.
  backBuffer_->AddRef();
  targets_[0] = Ref<Surface>(backBuffer_.get());
  if (params_.EnableAutoDepthStencil) {
    Texture* d = new Texture(this, params_.BackBufferWidth, params_.BackBufferHeight, 1, D3DUSAGE_DEPTHSTENCIL,
                             params_.AutoDepthStencilFormat, D3DPOOL_DEFAULT);
    autoDepth_ = Ref<Surface>(new Surface(d, 0, 0));
    d->Release();
    autoDepth_->AddRef();
    depth_ = Ref<Surface>(autoDepth_.get());
  }
  viewport_ = D3DVIEWPORT9{0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.f, 1.f};
}

// Counts logged calls by exact name. The check for "(" after the name keeps DrawPrimitive from
// also counting DrawPrimitiveUP, and the size test guards that index.
size_t RecordingDevice::CountOf(const std::string& name) const {
  size_t n = 0;
  for (const std::string& c : calls_)
    if (c.compare(0, name.size(), name) == 0 && c.size() > name.size() && c[name.size()] == '(') ++n;
  return n;
}

// Records the call before looking for a failure, so calls made to fail are still in the log and in
// CountOf.
HRESULT RecordingDevice::Log(const std::string& name, const std::string& args) {
  calls_.push_back(name + "(" + args + ")");
  auto it = failures_.find(name);
  if (it == failures_.end()) return S_OK;
  // A queued failure works once: the code is copied out, then the entry is erased, and the next
  // call of that name goes through.
  const HRESULT hr = it->second;
  failures_.erase(it);
  return hr;
}

// Resources are told only on the change from present to lost, so calling it twice with true
// notifies them once. Passing false just clears the flag; OnDeviceReset is sent by Reset alone.
void RecordingDevice::SetLost(bool lost) {
  if (lost && !lost_)
    for (Resource* r : Tracked()) r->OnDeviceLost();
  lost_ = lost;
}

// Returns from the calling method when a failure is queued. It stands ahead of the argument checks
// and state changes, so invalid calls are logged too and a forced failure leaves the device as it
// was.
#define LOG_OR_FAIL(name, args)                   \
  if (HRESULT failure_ = Log(name, args); failure_ != S_OK) return failure_

// A lost device reports at once that it can be reset, while Present reports D3DERR_DEVICELOST for
// the same flag.
HRESULT RecordingDevice::TestCooperativeLevel() {
  LOG_OR_FAIL("TestCooperativeLevel", "");
  return lost_ ? D3DERR_DEVICENOTRESET : D3D_OK;
}

// A queued failure or a null p leaves the device lost with its old parameters, so the caller can
// try again.
HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* p) {
  LOG_OR_FAIL("Reset", p ? Args({U(p->BackBufferWidth), U(p->BackBufferHeight), U(p->BackBufferFormat), p->Windowed ? "windowed" : "full screen"}) : "null");
  if (!p) return D3DERR_INVALIDCALL;
  params_ = *p;
  // Resources hear of the reset only if they were told of the loss. This runs before ResetState,
  // which then drops the old bindings and buffers.
  if (lost_)
    for (Resource* r : Tracked()) r->OnDeviceReset();
  lost_ = false;
  ResetState();
  return D3D_OK;
}

HRESULT RecordingDevice::Present() {
  LOG_OR_FAIL("Present", "");
  return lost_ ? D3DERR_DEVICELOST : D3D_OK;
}

// Scenes don't nest: a second BeginScene fails until EndScene is called. The draw calls depend on
// this flag.
HRESULT RecordingDevice::BeginScene() {
  LOG_OR_FAIL("BeginScene", "");
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT RecordingDevice::EndScene() {
  LOG_OR_FAIL("EndScene", "");
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS9* caps) {
  LOG_OR_FAIL("GetDeviceCaps", "");
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = caps_;
  return D3D_OK;
}

// The caller receives the creation reference and must release it. On failure *out isn't written.
// fvf goes into the log but isn't passed to the buffer.
HRESULT RecordingDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, VertexBuffer** out) {
  LOG_OR_FAIL("CreateVertexBuffer", Args({U(length), Hex(usage), Hex(fvf), U(pool)}));
  if (!out || length == 0) return D3DERR_INVALIDCALL;
  *out = new VertexBuffer(this, length, usage, pool);
  return D3D_OK;
}

HRESULT RecordingDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool, IndexBuffer** out) {
  LOG_OR_FAIL("CreateIndexBuffer", Args({U(length), Hex(usage), U(format), U(pool)}));
  // Indices can be 16 or 32 bits wide; other formats are refused.
  if (!out || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
  *out = new IndexBuffer(this, length, usage, format, pool);
  return D3D_OK;
}

// The elements are turned into text before logging, as stream:offset:type:usage:index with spaces
// between. An element in stream 0 at offset 12 with type 2, usage 3 and index 0 reads 0:12:2:3:0.
// The array must finish with the end marker, because the loop has no other limit; a null array
// logs as empty and is refused afterwards.
HRESULT RecordingDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, VertexDeclaration** out) {
  std::string desc;
  for (const D3DVERTEXELEMENT9* e = elements; e && !IsDeclEnd(*e); ++e)
    desc += (desc.empty() ? "" : " ") + U(e->Stream) + ":" + U(e->Offset) + ":" + U(e->Type) + ":" + U(e->Usage) + ":" + U(e->UsageIndex);
  LOG_OR_FAIL("CreateVertexDeclaration", desc);
  if (!elements || !out) return D3DERR_INVALIDCALL;
  *out = new VertexDeclaration(elements);
  return D3D_OK;
}

HRESULT RecordingDevice::CreateTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                       D3DPOOL pool, Texture** out) {
  LOG_OR_FAIL("CreateTexture", Args({U(w), U(h), U(levels), Hex(usage), U(format), U(pool)}));
  // A format whose size is 0 can't be given storage, so it is refused here.
  if (!out || w == 0 || h == 0 || FormatBytesPerPixel(format) == 0) return D3DERR_INVALIDCALL;
  // Render targets and depth buffers may live only in the default pool.
  if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  *out = new Texture(this, w, h, levels, usage, format, pool);
  return D3D_OK;
}

// Follows CreateTexture with one edge length for both sides, but has no check of usage against
// pool.
HRESULT RecordingDevice::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                           CubeTexture** out) {
  LOG_OR_FAIL("CreateCubeTexture", Args({U(edge), U(levels), Hex(usage), U(format), U(pool)}));
  if (!out || edge == 0 || FormatBytesPerPixel(format) == 0) return D3DERR_INVALIDCALL;
  *out = new CubeTexture(this, edge, levels, usage, format, pool);
  return D3D_OK;
}

// Makes a one-level texture and hands out its surface. After the Release the caller's surface
// reference is the one that matters: letting it go frees both.
HRESULT RecordingDevice::CreateRenderTarget(uint32_t w, uint32_t h, D3DFORMAT format, Surface** out) {
  LOG_OR_FAIL("CreateRenderTarget", Args({U(w), U(h), U(format)}));
  if (!out || w == 0 || h == 0) return D3DERR_INVALIDCALL;
  Texture* t = new Texture(this, w, h, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT);
  *out = new Surface(t, 0, 0);
  t->Release();
  return D3D_OK;
}

HRESULT RecordingDevice::CreateDepthStencilSurface(uint32_t w, uint32_t h, D3DFORMAT format, Surface** out) {
  LOG_OR_FAIL("CreateDepthStencilSurface", Args({U(w), U(h), U(format)}));
  // Unlike CreateRenderTarget, this also checks the kind of format.
  if (!out || w == 0 || h == 0 || !IsDepthFormat(format)) return D3DERR_INVALIDCALL;
  Texture* t = new Texture(this, w, h, 1, D3DUSAGE_DEPTHSTENCIL, format, D3DPOOL_DEFAULT);
  *out = new Surface(t, 0, 0);
  t->Release();
  return D3D_OK;
}

HRESULT RecordingDevice::CreateOffscreenPlainSurface(uint32_t w, uint32_t h, D3DFORMAT format, D3DPOOL pool, Surface** out) {
  LOG_OR_FAIL("CreateOffscreenPlainSurface", Args({U(w), U(h), U(format), U(pool)}));
  if (!out || w == 0 || h == 0) return D3DERR_INVALIDCALL;
  // Usage 0 and the caller's own pool set this apart from the render target and depth versions,
  // which fix the pool to default.
  Texture* t = new Texture(this, w, h, 1, 0, format, pool);
  *out = new Surface(t, 0, 0);
  t->Release();
  return D3D_OK;
}

// Only null pointers are refused; the text and its length go to Shader as given.
HRESULT RecordingDevice::CreateShader(ShaderStage stage, const char* glsl, uint32_t bytes, Shader** out) {
  LOG_OR_FAIL("CreateShader", Args({stage == ShaderStage::Vertex ? "vertex" : "pixel", U(bytes)}));
  if (!glsl || !out) return D3DERR_INVALIDCALL;
  *out = new Shader(stage, glsl, bytes);
  return D3D_OK;
}

// Slot 0 must hold a surface at all times, while the other slots accept null to unbind.
HRESULT RecordingDevice::SetRenderTarget(uint32_t index, Surface* s) {
  LOG_OR_FAIL("SetRenderTarget", Args({U(index), Obj(s)}));
  if (index >= kMaxRenderTargets || (index == 0 && !s)) return D3DERR_INVALIDCALL;
  // The reference is taken before the old one is dropped, so binding the surface that is already
  // there can't destroy it.
  if (s) s->AddRef();
  targets_[index] = Ref<Surface>(s);
  // A new main target resets the viewport to its full size, so a custom viewport has to be set
  // after the target.
  if (index == 0) viewport_ = D3DVIEWPORT9{0, 0, s->Width(), s->Height(), 0.f, 1.f};
  return D3D_OK;
}

// An empty slot gives D3DERR_NOTFOUND. On success the caller gets a reference of its own to
// release.
HRESULT RecordingDevice::GetRenderTarget(uint32_t index, Surface** out) {
  LOG_OR_FAIL("GetRenderTarget", U(index));
  if (!out || index >= kMaxRenderTargets) return D3DERR_INVALIDCALL;
  if (!targets_[index]) return D3DERR_NOTFOUND;
  *out = targets_[index].get();
  (*out)->AddRef();
  return D3D_OK;
}

// Null unbinds the depth buffer, after which Clear refuses the depth and stencil flags.
HRESULT RecordingDevice::SetDepthStencilSurface(Surface* s) {
  LOG_OR_FAIL("SetDepthStencilSurface", Obj(s));
  if (s) s->AddRef();
  depth_ = Ref<Surface>(s);
  return D3D_OK;
}

HRESULT RecordingDevice::GetDepthStencilSurface(Surface** out) {
  LOG_OR_FAIL("GetDepthStencilSurface", "");
  if (!out) return D3DERR_INVALIDCALL;
  if (!depth_) return D3DERR_NOTFOUND;
  *out = depth_.get();
  (*out)->AddRef();
  return D3D_OK;
}

// Returns the back buffer even when another surface is bound as target 0.
HRESULT RecordingDevice::GetBackBuffer(Surface** out) {
  LOG_OR_FAIL("GetBackBuffer", "");
  if (!out) return D3DERR_INVALIDCALL;
  *out = backBuffer_.get();
  (*out)->AddRef();
  return D3D_OK;
}

HRESULT RecordingDevice::GetRenderTargetData(Surface* rt, Surface* dst) {
  LOG_OR_FAIL("GetRenderTargetData", Args({Obj(rt), Obj(dst)}));
  // The destination needs memory the CPU can read; sizes and formats aren't compared.
  if (!rt || !dst || !dst->Texture()->HasCpuCopy()) return D3DERR_INVALIDCALL;
  return D3D_OK;  // nothing was drawn: the copy keeps its contents
}

// Only the two surfaces are required; null rectangles are accepted.
HRESULT RecordingDevice::StretchRect(Surface* s, const RECT* sr, Surface* d, const RECT* dr, D3DTEXTUREFILTERTYPE f) {
  LOG_OR_FAIL("StretchRect", Args({Obj(s), Obj(sr), Obj(d), Obj(dr), U(f)}));
  return s && d ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT RecordingDevice::Clear(uint32_t count, const RECT* rects, uint32_t flags, D3DCOLOR color, float z, uint32_t stencil) {
  LOG_OR_FAIL("Clear", Args({U(count), Hex(flags), Hex(color), Num(z), U(stencil)}));
  if (count && !rects) return D3DERR_INVALIDCALL;
  // Clearing depth or stencil needs a bound depth surface; clearing colour alone works without
  // one.
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth_) return D3DERR_INVALIDCALL;
  return D3D_OK;
}

// Stored as given, with no check against the target's size, and read back by GetViewport.
HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT9* v) {
  LOG_OR_FAIL("SetViewport", v ? Args({U(v->X), U(v->Y), U(v->Width), U(v->Height), Num(v->MinZ), Num(v->MaxZ)}) : "null");
  if (!v) return D3DERR_INVALIDCALL;
  viewport_ = *v;
  return D3D_OK;
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT9* v) {
  LOG_OR_FAIL("GetViewport", "");
  if (!v) return D3DERR_INVALIDCALL;
  *v = viewport_;
  return D3D_OK;
}

// The rectangle is only logged, not kept.
HRESULT RecordingDevice::SetScissorRect(const RECT* r) {
  LOG_OR_FAIL("SetScissorRect", r ? Args({I(r->left), I(r->top), I(r->right), I(r->bottom)}) : "null");
  return r ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE s, uint32_t v) {
  LOG_OR_FAIL("SetRenderState", Args({U(s), U(v)}));
  // The number indexes rs_, so it must be in range; the value itself isn't checked.
  if (s >= kRenderStateCount) return D3DERR_INVALIDCALL;
  rs_[s] = v;
  return D3D_OK;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE s, uint32_t* v) {
  LOG_OR_FAIL("GetRenderState", U(s));
  if (!v || s >= kRenderStateCount) return D3DERR_INVALIDCALL;
  *v = rs_[s];
  return D3D_OK;
}

HRESULT RecordingDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE t, uint32_t v) {
  LOG_OR_FAIL("SetSamplerState", Args({U(sampler), U(t), U(v)}));
  // Vertex samplers share the table with pixel samplers, hence the mapping before the range check.
  const int slot = SamplerStateSlot(sampler);
  if (slot < 0 || t >= kSamplerStateCount) return D3DERR_INVALIDCALL;
  ss_[slot][t] = v;
  return D3D_OK;
}

HRESULT RecordingDevice::GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE t, uint32_t* v) {
  LOG_OR_FAIL("GetSamplerState", Args({U(sampler), U(t)}));
  const int slot = SamplerStateSlot(sampler);
  if (!v || slot < 0 || t >= kSamplerStateCount) return D3DERR_INVALIDCALL;
  *v = ss_[slot][t];
  return D3D_OK;
}

// Null clears the slot. The device holds a reference to a bound texture until it is replaced or
// the state is reset.
HRESULT RecordingDevice::SetTexture(uint32_t sampler, BaseTexture* t) {
  LOG_OR_FAIL("SetTexture", Args({U(sampler), Obj(t)}));
  const int slot = SamplerStateSlot(sampler);
  if (slot < 0) return D3DERR_INVALIDCALL;
  if (t) t->AddRef();
  textures_[slot] = Ref<BaseTexture>(t);
  return D3D_OK;
}

// An empty slot is a success with *out set to null, unlike GetRenderTarget, which reports
// D3DERR_NOTFOUND.
HRESULT RecordingDevice::GetTexture(uint32_t sampler, BaseTexture** out) {
  LOG_OR_FAIL("GetTexture", U(sampler));
  const int slot = SamplerStateSlot(sampler);
  if (!out || slot < 0) return D3DERR_INVALIDCALL;
  *out = textures_[slot].get();
  if (*out) (*out)->AddRef();
  return D3D_OK;
}

// A shader can be bound only to the stage it was made for, and null unbinds. The stage's value is
// the index into shaders_.
HRESULT RecordingDevice::SetShader(ShaderStage stage, Shader* s) {
  LOG_OR_FAIL("SetShader", Args({stage == ShaderStage::Vertex ? "vertex" : "pixel", Obj(s)}));
  if (s && s->Stage() != stage) return D3DERR_INVALIDCALL;
  if (s) s->AddRef();
  shaders_[int(stage)] = Ref<Shader>(s);
  return D3D_OK;
}

// Copies the bytes, so the caller's buffer may change afterwards. Each call replaces the stage's
// whole block: 16 bytes after 64 leaves 16. Null is allowed only with a size of 0, which empties
// it.
HRESULT RecordingDevice::SetShaderConstants(ShaderStage stage, const void* data, uint32_t bytes) {
  LOG_OR_FAIL("SetShaderConstants", Args({stage == ShaderStage::Vertex ? "vertex" : "pixel", U(bytes)}));
  if (!data && bytes) return D3DERR_INVALIDCALL;
  constants_[int(stage)].assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
  return D3D_OK;
}

// Only logged; no reference is taken, so the device doesn't keep the declaration alive.
HRESULT RecordingDevice::SetVertexDeclaration(VertexDeclaration* d) {
  LOG_OR_FAIL("SetVertexDeclaration", Obj(d));
  return D3D_OK;
}

// Checks the stream number and nothing else. The buffer isn't held, so it may be null or released
// later.
HRESULT RecordingDevice::SetStreamSource(uint32_t stream, VertexBuffer* b, uint32_t offset, uint32_t stride) {
  LOG_OR_FAIL("SetStreamSource", Args({U(stream), Obj(b), U(offset), U(stride)}));
  return stream < kMaxStreams ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT RecordingDevice::SetStreamSourceFreq(uint32_t stream, uint32_t setting) {
  LOG_OR_FAIL("SetStreamSourceFreq", Args({U(stream), Hex(setting)}));
  return stream < kMaxStreams ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT RecordingDevice::SetIndices(IndexBuffer* b) {
  LOG_OR_FAIL("SetIndices", Obj(b));
  return D3D_OK;
}

// Succeeds only between BeginScene and EndScene. Bound shaders, buffers and the primitive count
// aren't checked.
HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t start, uint32_t count) {
  LOG_OR_FAIL("DrawPrimitive", Args({U(type), U(start), U(count)}));
  return inScene_ ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t base, uint32_t minIndex, uint32_t numVertices,
                                              uint32_t startIndex, uint32_t count) {
  LOG_OR_FAIL("DrawIndexedPrimitive", Args({U(type), I(base), U(minIndex), U(numVertices), U(startIndex), U(count)}));
  return inScene_ ? D3D_OK : D3DERR_INVALIDCALL;
}

// The vertices come straight from the caller, so the pointer must be set; its contents aren't
// read, and the log shows only whether it was there.
HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t count, const void* vertices, uint32_t stride) {
  LOG_OR_FAIL("DrawPrimitiveUP", Args({U(type), U(count), Obj(vertices), U(stride)}));
  return inScene_ && vertices ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT RecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices, uint32_t count,
                                                const void* indices, D3DFORMAT format, const void* vertices, uint32_t stride) {
  LOG_OR_FAIL("DrawIndexedPrimitiveUP",
              Args({U(type), U(minIndex), U(numVertices), U(count), Obj(indices), U(format), Obj(vertices), U(stride)}));
  // Both arrays are required here, as well as an open scene.
  return inScene_ && indices && vertices ? D3D_OK : D3DERR_INVALIDCALL;
}

}  // namespace gfx

#undef LOG_OR_FAIL
