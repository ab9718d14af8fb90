#pragma once
// The helper library's part the game uses: buffers, matrices and quaternions, texture files
// (TextureFile.h) and effects (Effect.h).
#include <cstdint>
#include <vector>

#include "platform/gfx/Resources.h"

namespace gfx {

// A block of bytes handed out by the helpers (effect code, compile errors, file contents).
class D3DXBuffer : public Unknown {
 public:
  explicit D3DXBuffer(size_t size) : bytes_(size) {}
  D3DXBuffer(const void* data, size_t size)
      : bytes_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}
  void* GetBufferPointer() { return bytes_.data(); }
  uint32_t GetBufferSize() const { return static_cast<uint32_t>(bytes_.size()); }

 private:
  std::vector<uint8_t> bytes_;
};
HRESULT D3DXCreateBuffer(uint32_t size, D3DXBuffer** out);

struct D3DXVECTOR4 {
  float x, y, z, w;
};
// Row-vector convention: a point transforms as v * M; m[3][0..2] is the translation.
struct D3DXMATRIX {
  float m[4][4];
};
struct D3DXQUATERNION {
  float x, y, z, w;
};

// q1 then q2 (the product q2 * q1 in the usual notation), as the helper library defines it.
D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2);
// Spherical interpolation along the shorter arc; t 0 gives q1, 1 gives q2.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2, float t);

}  // namespace gfx
