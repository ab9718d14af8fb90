#pragma once
// How each surface format is stored and uploaded in OpenGL.
#include <epoxy/gl.h>

#include "platform/gfx/Types.h"

namespace gfx {

struct GlFormat {
  GLenum internal = 0;  // 0: not supported
  GLenum format = 0;
  GLenum type = 0;
  GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
  bool compressed = false;
};

GlFormat GlFormatOf(D3DFORMAT f);

}  // namespace gfx
