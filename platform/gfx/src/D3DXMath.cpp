/*
 * Multiplies and interpolates quaternions; both functions finish the result in a local before
 * writing it, so out may be the same object as a or b, and both return out so that calls can nest.
 */
#include <cmath>

#include "platform/gfx/D3DX.h"

namespace gfx {

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
  // Rotation a followed by rotation b.
  const D3DXQUATERNION r{b->w * a->x + b->x * a->w + b->y * a->z - b->z * a->y,
                         b->w * a->y - b->x * a->z + b->y * a->w + b->z * a->x,
                         b->w * a->z + b->x * a->y - b->y * a->x + b->z * a->w,
                         b->w * a->w - b->x * a->x - b->y * a->y - b->z * a->z};
  *out = r;
  return out;
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b, float t) {
  float dot = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
  float sign = 1.f;
  if (dot < 0.f) {  // the shorter way round
    sign = -1.f;
    dot = -dot;
  }
  float wa = 1.f - t, wb = t;
  // As dot nears 1, sin(theta) goes to 0 and the divisions below lose their meaning. At dot = 0
  // and t = 0.5, theta is pi/2 and both weights are about 0.707.
  if (1.f - dot > 0.001f) {  // close quaternions interpolate linearly
    const float theta = std::acos(dot);
    const float s = std::sin(theta);
    wa = std::sin((1.f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  wb *= sign;
  const D3DXQUATERNION r{wa * a->x + wb * b->x, wa * a->y + wb * b->y, wa * a->z + wb * b->z, wa * a->w + wb * b->w};
  *out = r;
  return out;
}

}  // namespace gfx
