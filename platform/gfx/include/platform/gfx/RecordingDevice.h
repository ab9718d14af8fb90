/*
 * Stands in for a real Device in tests: the code under test calls the overrides, while the test
 * arranges and inspects through the few extra methods. Log is the shared step that records a call
 * and looks up a failure by the call's name, so counting and injected failures use the same names.
 * The state setters feed the private arrays and references that the getters and Constants answer
 * from. A failure has to be set before the call it targets, and the log is best cleared after
 * setup when just the later calls matter.
 */
#pragma once
// A device that draws nothing and logs every call ("SetRenderState(27, 1)"), for tests that check
// what code asks of the device. It keeps the state the getters answer, makes CPU-only resources,
// and can be told to fail a call or to be lost.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"

namespace gfx {

// Code under test sees a plain Device, for instance one handed out through
// Direct3D::SetDeviceFactory. Once ownership moves into a unique_ptr of Device, a test needs its
// own RecordingDevice pointer to reach the log, and that pointer is valid only as long as the
// owner keeps the device.
class RecordingDevice : public Device {
 public:
  explicit RecordingDevice(const D3DPRESENT_PARAMETERS& params = D3DPRESENT_PARAMETERS{});
  // Members are destroyed before the Device base, so the references held below are released while
  // the base part still exists.
  ~RecordingDevice() override;

  // This is the live log, not a snapshot: later device calls add to it and may move its strings,
  // so copy it to compare before and after.
  const std::vector<std::string>& Calls() const { return calls_; }
  // Empties the log alone; failures still waiting from FailNext and the state kept for the getters
  // stay as they are.
  void ClearCalls() { calls_.clear(); }
  // Calls whose name (the text before the parenthesis) is `name`.
  size_t CountOf(const std::string& name) const;
  // The next call of `name` returns `hr` (and does nothing else).
  void FailNext(const std::string& name, HRESULT hr) { failures_[name] = hr; }
  // Lost: TestCooperativeLevel answers DEVICENOTRESET and Present DEVICELOST until Reset.
  void SetLost(bool lost);
  // Replaces the whole structure, so a test that changes one cap has to fill in the others too.
  void SetCaps(const D3DCAPS9& caps) { caps_ = caps; }

  HRESULT TestCooperativeLevel() override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
  HRESULT Present() override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  // Reads params_ directly without going through Log, so it adds no entry and FailNext cannot
  // affect it.
  const D3DPRESENT_PARAMETERS& PresentParameters() const override { return params_; }

  HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, VertexBuffer** out) override;
  HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool, IndexBuffer** out) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, VertexDeclaration** out) override;
  HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                        D3DPOOL pool, Texture** out) override;
  HRESULT CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                            CubeTexture** out) override;
  HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, Surface** out) override;
  HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format, Surface** out) override;
  HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool,
                                      Surface** out) override;
  HRESULT CreateShader(ShaderStage stage, const char* glsl, uint32_t constantBytes, Shader** out) override;

  HRESULT SetRenderTarget(uint32_t index, Surface* surface) override;
  HRESULT GetRenderTarget(uint32_t index, Surface** out) override;
  HRESULT SetDepthStencilSurface(Surface* surface) override;
  HRESULT GetDepthStencilSurface(Surface** out) override;
  HRESULT GetBackBuffer(Surface** out) override;
  HRESULT GetRenderTargetData(Surface* renderTarget, Surface* destination) override;
  HRESULT StretchRect(Surface* source, const RECT* sourceRect, Surface* dest, const RECT* destRect,
                      D3DTEXTUREFILTERTYPE filter) override;

  HRESULT Clear(uint32_t rectCount, const RECT* rects, uint32_t flags, D3DCOLOR color, float z,
                uint32_t stencil) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetScissorRect(const RECT* rect) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) override;
  HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override;
  HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) override;
  HRESULT SetTexture(uint32_t sampler, BaseTexture* texture) override;
  HRESULT GetTexture(uint32_t sampler, BaseTexture** out) override;
  HRESULT SetShader(ShaderStage stage, Shader* shader) override;
  HRESULT SetShaderConstants(ShaderStage stage, const void* data, uint32_t bytes) override;

  HRESULT SetVertexDeclaration(VertexDeclaration* decl) override;
  HRESULT SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
  HRESULT SetStreamSourceFreq(uint32_t stream, uint32_t setting) override;
  HRESULT SetIndices(IndexBuffer* buffer) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                               uint32_t startIndex, uint32_t primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                          uint32_t stride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices,
                                 uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                 const void* vertices, uint32_t stride) override;

  // The last constant block each stage received.
  const std::vector<uint8_t>& Constants(ShaderStage stage) const { return constants_[int(stage)]; }

 private:
  // Logs the call; returns the failure set for it, or S_OK.
  HRESULT Log(const std::string& name, const std::string& args);
  void ResetState();

  std::vector<std::string> calls_;
  // Keyed by call name, so different calls can have failures waiting together, but a second
  // FailNext for the same name overwrites the first result.
  std::map<std::string, HRESULT> failures_;
  D3DPRESENT_PARAMETERS params_;
  D3DCAPS9 caps_;
  bool lost_ = false, inScene_ = false;
  std::array<uint32_t, kRenderStateCount> rs_{};
  // The sampler slot is the outer index and the state type the inner one, ss_[sampler][type];
  // operator[] does not check either range.
  std::array<std::array<uint32_t, kSamplerStateCount>, kSamplerSlotCount> ss_{};
  // Each Ref owns one reference, which keeps a bound object alive after its creator releases it.
  // Ref's pointer constructor adds no reference, so storing a caller's pointer needs an AddRef
  // first; otherwise the later release would use up the caller's own.
  std::array<Ref<BaseTexture>, kSamplerSlotCount> textures_;
  std::array<Ref<Surface>, kMaxRenderTargets> targets_;
  // Separate references that may name the same surface: clearing one does not destroy it while
  // another still holds it.
  Ref<Surface> depth_, backBuffer_, autoDepth_;
  // Indexed by ShaderStage, Vertex 0 and Pixel 1, as is constants_; a further stage would need
  // both arrays enlarged.
  std::array<Ref<Shader>, 2> shaders_;
  std::array<std::vector<uint8_t>, 2> constants_;
  D3DVIEWPORT9 viewport_{};
};

}  // namespace gfx
