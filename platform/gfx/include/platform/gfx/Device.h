#pragma once
// The device interface the renderer draws through. GlDevice renders with OpenGL; RecordingDevice
// logs every call for call-level tests. Both follow the conventions of the interface the game was
// written for: depth 0..1, row-vector matrices, top-left origin of targets and textures, pixel
// centres on integer coordinates.
#include <cstdint>

#include "platform/gfx/Resources.h"
#include "platform/gfx/Types.h"

namespace gfx {

class Device : public ResourceTracker {
 public:
  ~Device() override = default;

  // Lifetime and presentation.
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
  virtual HRESULT Present() = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
  virtual const D3DPRESENT_PARAMETERS& PresentParameters() const = 0;

  // Resources.
  virtual HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                     VertexBuffer** out) = 0;
  virtual HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                    IndexBuffer** out) = 0;
  virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, VertexDeclaration** out) = 0;
  virtual HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                D3DFORMAT format, D3DPOOL pool, Texture** out) = 0;
  virtual HRESULT CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                    D3DPOOL pool, CubeTexture** out) = 0;
  virtual HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, Surface** out) = 0;
  virtual HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format, Surface** out) = 0;
  virtual HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool,
                                              Surface** out) = 0;
  // Shaders come as GLSL 4.50 from the effect compiler; constantBytes is the size of the stage's
  // uniform block.
  virtual HRESULT CreateShader(ShaderStage stage, const char* glsl, uint32_t constantBytes, Shader** out) = 0;

  // Targets.
  virtual HRESULT SetRenderTarget(uint32_t index, Surface* surface) = 0;
  virtual HRESULT GetRenderTarget(uint32_t index, Surface** out) = 0;
  virtual HRESULT SetDepthStencilSurface(Surface* surface) = 0;
  virtual HRESULT GetDepthStencilSurface(Surface** out) = 0;
  virtual HRESULT GetBackBuffer(Surface** out) = 0;
  virtual HRESULT GetRenderTargetData(Surface* renderTarget, Surface* destination) = 0;
  virtual HRESULT StretchRect(Surface* source, const RECT* sourceRect, Surface* dest, const RECT* destRect,
                              D3DTEXTUREFILTERTYPE filter) = 0;

  // Clear, viewport, scissor and states.
  virtual HRESULT Clear(uint32_t rectCount, const RECT* rects, uint32_t flags, D3DCOLOR color, float z,
                        uint32_t stencil) = 0;
  virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT SetScissorRect(const RECT* rect) = 0;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) = 0;
  virtual HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) = 0;
  virtual HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) = 0;
  virtual HRESULT SetTexture(uint32_t sampler, BaseTexture* texture) = 0;
  virtual HRESULT GetTexture(uint32_t sampler, BaseTexture** out) = 0;

  // Shaders and their constant blocks.
  virtual HRESULT SetShader(ShaderStage stage, Shader* shader) = 0;
  virtual HRESULT SetShaderConstants(ShaderStage stage, const void* data, uint32_t bytes) = 0;

  // Geometry.
  virtual HRESULT SetVertexDeclaration(VertexDeclaration* decl) = 0;
  virtual HRESULT SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) = 0;
  virtual HRESULT SetStreamSourceFreq(uint32_t stream, uint32_t setting) = 0;
  virtual HRESULT SetIndices(IndexBuffer* buffer) = 0;
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) = 0;
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, uint32_t minIndex,
                                       uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) = 0;
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                                  uint32_t stride) = 0;
  virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices,
                                         uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                         const void* vertices, uint32_t stride) = 0;

  // The effect whose constants each stage's block holds, so an unchanged effect skips the upload.
  // Whoever uploads constants by other means clears it.
  const void* constantOwner[2] = {nullptr, nullptr};

  // Default values of the render and sampler states, as a fresh device has them.
  static uint32_t DefaultRenderState(uint32_t state, bool autoDepth);
  static uint32_t DefaultSamplerState(uint32_t type);
};

constexpr uint32_t kMaxRenderTargets = 4;
constexpr uint32_t kMaxStreams = 8;

}  // namespace gfx
