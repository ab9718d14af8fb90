/*
 * Backs buffers and textures with CPU-side bytes and turns Direct3D 9 style lock and unlock calls
 * into uploads. A lock checks its range, marks the buffer or level as locked and hands out a
 * pointer into the stored bytes; the matching unlock clears the mark and passes the written range
 * or level on to an upload method. Resources join a tracker on construction and leave it on
 * destruction, and either side may be destroyed first. Surfaces are views of one face and level
 * that hold a reference on their texture.
 */
#include "platform/gfx/Resources.h"

#include <algorithm>

namespace gfx {

Resource::Resource(ResourceTracker* tracker, D3DPOOL pool, uint32_t usage)
    : tracker_(tracker), pool_(pool), usage_(usage) {
  if (tracker_) tracker_->Track(this);
}

Resource::~Resource() {
  if (tracker_) tracker_->Untrack(this);
}

ResourceTracker::~ResourceTracker() {
  // Resources may outlive the tracker, so their back pointers are cleared here; otherwise their
  // destructors would call Untrack on a destroyed object.
  for (Resource* r : resources_) r->tracker_ = nullptr;
}

void ResourceTracker::Track(Resource* r) { resources_.push_back(r); }

void ResourceTracker::Untrack(Resource* r) {
  auto it = std::find(resources_.begin(), resources_.end(), r);
  if (it != resources_.end()) resources_.erase(it);
}

Buffer::Buffer(ResourceTracker* tracker, uint32_t length, uint32_t usage, D3DPOOL pool)
    : Resource(tracker, pool, usage), bytes_(length) {}

HRESULT Buffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t /*flags*/) {
  if (!data || locked_) return D3DERR_INVALIDCALL;
  const uint32_t length = Length();
  // This check has to come before length - offset is used, or the unsigned subtraction would wrap.
  // Comparing size with the remainder also avoids overflow in offset + size. With length 100 and
  // offset 60, size 0 becomes 40, and 41 is refused.
  if (offset > length) return D3DERR_INVALIDCALL;
  if (size == 0) size = length - offset;  // 0 locks the rest of the buffer
  if (size > length - offset) return D3DERR_INVALIDCALL;
  locked_ = true;
  dirtyBegin_ = offset;
  dirtyEnd_ = offset + size;
  *data = bytes_.data() + offset;
  return D3D_OK;
}

HRESULT Buffer::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  // A lock at offset == length gives an empty range, which unlocks without an upload.
  if (dirtyEnd_ > dirtyBegin_) Upload(dirtyBegin_, dirtyEnd_);
  dirtyBegin_ = dirtyEnd_ = 0;
  return D3D_OK;
}

VertexDeclaration::VertexDeclaration(const D3DVERTEXELEMENT9* elements) {
  // The end marker is not stored, and a null pointer gives an empty declaration.
  for (const D3DVERTEXELEMENT9* e = elements; e && !IsDeclEnd(*e); ++e) elements_.push_back(*e);
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* out, uint32_t* count) const {
  // The count includes the end marker that is added back below, so out needs room for one element
  // more than is stored. Passing a null out asks for the count alone.
  if (!count) return D3DERR_INVALIDCALL;
  *count = static_cast<uint32_t>(elements_.size() + 1);
  if (out) {
    std::copy(elements_.begin(), elements_.end(), out);
    out[elements_.size()] = D3DDECL_END();
  }
  return D3D_OK;
}

BaseTexture::BaseTexture(ResourceTracker* tracker, uint32_t faces, uint32_t width, uint32_t height,
                         uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool)
    : Resource(tracker, pool, usage), faces_(faces), width_(width), height_(height), format_(format) {
  uint32_t full = 1;
  // Counts levels until both edges reach 1, the shorter edge staying at 1 meanwhile: 256x64 takes
  // eight halvings and so has 9 levels.
  for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) ++full;
  levels_ = (levels == 0 || levels > full) ? full : levels;
  // Render targets and depth textures have no CPU copy; everything else can be locked.
  if (!(usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))) {
    // Levels are stored face by face at face * levels_ + level, and locked_ uses the same index.
    // With 9 levels, face 2 level 3 is entry 21. LockRect takes an empty mem_ to mean that there
    // is no CPU copy.
    mem_.resize(static_cast<size_t>(faces_) * levels_);
    for (uint32_t f = 0; f < faces_; ++f)
      for (uint32_t l = 0; l < levels_; ++l)
        mem_[f * levels_ + l].assign(static_cast<size_t>(FormatPitch(format, Width(l))) * FormatRows(format, Height(l)), 0);
  }
  locked_.assign(static_cast<size_t>(faces_) * levels_, false);
}

uint32_t BaseTexture::Width(uint32_t level) const { return std::max(1u, width_ >> level); }
uint32_t BaseTexture::Height(uint32_t level) const { return std::max(1u, height_ >> level); }

HRESULT BaseTexture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const {
  if (!desc || level >= levels_) return D3DERR_INVALIDCALL;
  *desc = D3DSURFACE_DESC{format_, D3DRTYPE_SURFACE, usage_, pool_, 0, 0, Width(level), Height(level)};
  return D3D_OK;
}

HRESULT BaseTexture::LockRect(uint32_t face, uint32_t level, D3DLOCKED_RECT* out, const RECT* rect, uint32_t) {
  if (!out || face >= faces_ || level >= levels_ || mem_.empty()) return D3DERR_INVALIDCALL;
  const size_t i = face * levels_ + level;
  if (locked_[i]) return D3DERR_INVALIDCALL;
  const uint32_t pitch = FormatPitch(format_, Width(level));
  uint8_t* bits = mem_[i].data();
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
        uint32_t(rect->right) > Width(level) || uint32_t(rect->bottom) > Height(level))
      return D3DERR_INVALIDCALL;
    // Compressed formats are addressed in 4x4 blocks, so left and top must fall on a block corner.
    // Left 8, top 4 moves down one pitch and right by two blocks.
    const uint32_t block = IsCompressedFormat(format_) ? 4 : 1;
    if (rect->left % block || rect->top % block) return D3DERR_INVALIDCALL;
    bits += static_cast<size_t>(rect->top / block) * pitch +
            static_cast<size_t>(rect->left / block) * FormatBytesPerPixel(format_);
  }
  locked_[i] = true;
  out->Pitch = static_cast<int32_t>(pitch);
  out->pBits = bits;
  return D3D_OK;
}

HRESULT BaseTexture::UnlockRect(uint32_t face, uint32_t level) {
  if (face >= faces_ || level >= levels_) return D3DERR_INVALIDCALL;
  const size_t i = face * levels_ + level;
  if (!locked_[i]) return D3DERR_INVALIDCALL;
  locked_[i] = false;
  // The whole level is uploaded, even when only a rectangle of it was locked.
  UploadLevel(face, level);
  return D3D_OK;
}

HRESULT BaseTexture::GetSurface(uint32_t face, uint32_t level, Surface** out) {
  if (!out || face >= faces_ || level >= levels_) return D3DERR_INVALIDCALL;
  *out = new Surface(this, face, level);
  return D3D_OK;
}

Surface::Surface(BaseTexture* texture, uint32_t face, uint32_t level)
    : texture_(texture), face_(face), level_(level) {
  // The destructor gives this reference back, so the texture stays alive as long as its surface.
  texture_->AddRef();
}

Surface::~Surface() { texture_->Release(); }

}  // namespace gfx
