#pragma once
// Resources of the graphics layer. Each keeps a CPU copy of what the game may lock (buffers,
// lockable texture levels); a backend hooks uploads and recreation through the virtual hooks, so
// the same classes serve the OpenGL device and the recording fake.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Types.h"

namespace gfx {

// Reference counted like the interfaces the game was written against: created with one reference,
// destroyed by the last Release.
class Unknown {
 public:
  uint32_t AddRef() { return ++refs_; }
  uint32_t Release() {
    uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  uint32_t RefCount() const { return refs_; }

 protected:
  Unknown() = default;
  virtual ~Unknown() = default;
  Unknown(const Unknown&) = delete;
  Unknown& operator=(const Unknown&) = delete;

 private:
  std::atomic<uint32_t> refs_{1};
};

// Releases in its destructor; the usual way tests and callers hold resources.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : p_(p) {}
  Ref(const Ref& o) : p_(o.p_) { if (p_) p_->AddRef(); }
  Ref& operator=(const Ref& o) { Ref t(o); std::swap(p_, t.p_); return *this; }
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Ref& operator=(Ref&& o) noexcept { std::swap(p_, o.p_); return *this; }
  ~Ref() { if (p_) p_->Release(); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** put() { reset(); return &p_; }
  void reset() { if (p_) p_->Release(); p_ = nullptr; }

 private:
  T* p_ = nullptr;
};

class ResourceTracker;

// A device resource; registers itself with its tracker (the device) so a lost device can reach it.
class Resource : public Unknown {
 public:
  D3DPOOL Pool() const { return pool_; }
  uint32_t Usage() const { return usage_; }
  // The device that created the resource (null for resources made without one).
  ResourceTracker* Tracker() const { return tracker_; }
  // Called by the device when it is lost (drop GPU objects of the default pool) and after Reset.
  virtual void OnDeviceLost() {}
  virtual void OnDeviceReset() {}
  // Called when the device is destroyed while the resource is still referenced: GPU objects go
  // now; what remains is a CPU object that may be released later.
  virtual void OnDeviceDestroyed() {}

 protected:
  friend class ResourceTracker;
  Resource(ResourceTracker* tracker, D3DPOOL pool, uint32_t usage);
  ~Resource() override;
  ResourceTracker* tracker_;
  D3DPOOL pool_;
  uint32_t usage_;
};

class ResourceTracker {
 public:
  // Resources still referenced forget the tracker, so releasing them later is safe.
  virtual ~ResourceTracker();
  void Track(Resource* r);
  void Untrack(Resource* r);
  const std::vector<Resource*>& Tracked() const { return resources_; }

 private:
  std::vector<Resource*> resources_;
};

// Vertex and index buffers: whole and ranged locks on a CPU copy; Unlock hands the written range
// to the backend.
class Buffer : public Resource {
 public:
  HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  HRESULT Unlock();
  uint32_t Length() const { return static_cast<uint32_t>(bytes_.size()); }
  const uint8_t* Data() const { return bytes_.data(); }
  bool IsLocked() const { return locked_; }

 protected:
  Buffer(ResourceTracker* tracker, uint32_t length, uint32_t usage, D3DPOOL pool);
  // Written bytes [begin, end) must reach the GPU copy.
  virtual void Upload(uint32_t /*begin*/, uint32_t /*end*/) {}
  std::vector<uint8_t> bytes_;
  bool locked_ = false;
  uint32_t dirtyBegin_ = 0, dirtyEnd_ = 0;
};

class VertexBuffer : public Buffer {
 public:
  VertexBuffer(ResourceTracker* tracker, uint32_t length, uint32_t usage, D3DPOOL pool)
      : Buffer(tracker, length, usage, pool) {}
};

class IndexBuffer : public Buffer {
 public:
  IndexBuffer(ResourceTracker* tracker, uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool)
      : Buffer(tracker, length, usage, pool), format_(format) {}
  D3DFORMAT Format() const { return format_; }
  uint32_t IndexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }

 private:
  D3DFORMAT format_;
};

class VertexDeclaration : public Unknown {
 public:
  explicit VertexDeclaration(const D3DVERTEXELEMENT9* elements);
  // The elements without the end marker.
  const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* out, uint32_t* count) const;

 private:
  std::vector<D3DVERTEXELEMENT9> elements_;
};

class Surface;

// 2D and cube textures. Levels of lockable pools keep a CPU copy; render targets and depth
// textures live on the GPU only.
class BaseTexture : public Resource {
 public:
  D3DFORMAT Format() const { return format_; }
  uint32_t Width(uint32_t level = 0) const;
  uint32_t Height(uint32_t level = 0) const;
  uint32_t LevelCount() const { return levels_; }
  uint32_t FaceCount() const { return faces_; }
  bool IsCube() const { return faces_ == 6; }
  HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const;
  HRESULT LockRect(uint32_t face, uint32_t level, D3DLOCKED_RECT* out, const RECT* rect, uint32_t flags);
  HRESULT UnlockRect(uint32_t face, uint32_t level);
  HRESULT GetSurface(uint32_t face, uint32_t level, Surface** out);
  // CPU copy of one level (empty for GPU-only textures).
  std::vector<uint8_t>& LevelBytes(uint32_t face, uint32_t level) { return mem_[face * levels_ + level]; }
  const std::vector<uint8_t>& LevelBytes(uint32_t face, uint32_t level) const { return mem_[face * levels_ + level]; }
  bool HasCpuCopy() const { return !mem_.empty(); }
  // Pushes a level's CPU copy to the GPU (after a lock or a direct fill).
  virtual void UploadLevel(uint32_t /*face*/, uint32_t /*level*/) {}

 protected:
  BaseTexture(ResourceTracker* tracker, uint32_t faces, uint32_t width, uint32_t height, uint32_t levels,
              uint32_t usage, D3DFORMAT format, D3DPOOL pool);
  uint32_t faces_, width_, height_, levels_;
  D3DFORMAT format_;
  std::vector<std::vector<uint8_t>> mem_;
  std::vector<bool> locked_;
};

class Texture : public BaseTexture {
 public:
  Texture(ResourceTracker* tracker, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
          D3DFORMAT format, D3DPOOL pool)
      : BaseTexture(tracker, 1, width, height, levels, usage, format, pool) {}
  HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* out, const RECT* rect, uint32_t flags) {
    return BaseTexture::LockRect(0, level, out, rect, flags);
  }
  HRESULT UnlockRect(uint32_t level) { return BaseTexture::UnlockRect(0, level); }
  HRESULT GetSurfaceLevel(uint32_t level, Surface** out) { return GetSurface(0, level, out); }
};

class CubeTexture : public BaseTexture {
 public:
  CubeTexture(ResourceTracker* tracker, uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format,
              D3DPOOL pool)
      : BaseTexture(tracker, 6, edge, edge, levels, usage, format, pool) {}
  HRESULT GetCubeMapSurface(uint32_t face, uint32_t level, Surface** out) { return GetSurface(face, level, out); }
};

// One level (and face) of a texture. Render-target and depth-stencil surfaces created on their
// own are backed by a one-level texture the surface owns.
class Surface : public Unknown {
 public:
  Surface(BaseTexture* texture, uint32_t face, uint32_t level);
  ~Surface() override;
  BaseTexture* Texture() const { return texture_; }
  uint32_t Face() const { return face_; }
  uint32_t Level() const { return level_; }
  uint32_t Width() const { return texture_->Width(level_); }
  uint32_t Height() const { return texture_->Height(level_); }
  D3DFORMAT Format() const { return texture_->Format(); }
  HRESULT GetDesc(D3DSURFACE_DESC* desc) const { return texture_->GetLevelDesc(level_, desc); }
  HRESULT LockRect(D3DLOCKED_RECT* out, const RECT* rect, uint32_t flags) {
    return texture_->LockRect(face_, level_, out, rect, flags);
  }
  HRESULT UnlockRect() { return texture_->UnlockRect(face_, level_); }

 private:
  BaseTexture* texture_;
  uint32_t face_, level_;
};

enum class ShaderStage : uint32_t { Vertex = 0, Pixel = 1 };

// A translated shader stage (GLSL 4.50) with the uniform-block size it expects.
class Shader : public Unknown {
 public:
  Shader(ShaderStage stage, std::string glsl, uint32_t constantBytes)
      : stage_(stage), glsl_(std::move(glsl)), constantBytes_(constantBytes) {}
  ShaderStage Stage() const { return stage_; }
  const std::string& Glsl() const { return glsl_; }
  uint32_t ConstantBytes() const { return constantBytes_; }

 private:
  ShaderStage stage_;
  std::string glsl_;
  uint32_t constantBytes_;
};

}  // namespace gfx
