/*
 * Translates a Direct3D 9 pixel format into the OpenGL terms needed to create and fill a matching
 * texture: internal format, upload format and type, channel swizzle and a compressed flag. It is
 * one stateless lookup, where each case fills a local result through two small lambdas. The
 * swizzle makes up for channels that the GL storage lacks or holds elsewhere, so a shader reads
 * what Direct3D would have given it.
 */
#include "GlFormats.h"

namespace gfx {

// A case that doesn't call swz, and a format with no case, keep the values that GlFormat's own
// construction gives.
GlFormat GlFormatOf(D3DFORMAT f) {
  GlFormat g;
  auto set = [&](GLenum i, GLenum fmt, GLenum type) {
    g.internal = i;
    g.format = fmt;
    g.type = type;
  };
  // Slot n names the stored channel, or constant, that a shader sees as its nth component in r, g,
  // b, a order. The parameter is gg because g is the captured result.
  auto swz = [&](GLint r, GLint gg, GLint b, GLint a) {
    g.swizzle[0] = r;
    g.swizzle[1] = gg;
    g.swizzle[2] = b;
    g.swizzle[3] = a;
  };
  switch (f) {
    // Byte order in memory is B, G, R, A for the ARGB formats on a little-endian machine.
    case D3DFMT_A8R8G8B8: set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE); break;
    // The X byte holds no meaningful alpha but is still uploaded into the alpha channel, so reads
    // of alpha are pinned to 1.
    case D3DFMT_X8R8G8B8: set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE); swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE); break;
    case D3DFMT_A8B8G8R8: set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE); break;
    case D3DFMT_X8B8G8R8: set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE); swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE); break;
    case D3DFMT_R8G8B8: set(GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE); break;
    // Without _REV the first component takes the high bits, so 0xF800 is pure red.
    case D3DFMT_R5G6B5: set(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5); break;
    case D3DFMT_X1R5G5B5: set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV); swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE); break;
    // _REV puts the first component, blue, in the low bits and alpha in bit 15: 0xFC00 is opaque
    // pure red.
    case D3DFMT_A1R5G5B5: set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV); break;
    case D3DFMT_A4R4G4B4: set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV); break;
    case D3DFMT_X4R4G4B4: set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV); swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE); break;
    case D3DFMT_A2R10G10B10: set(GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV); break;
    case D3DFMT_A2B10G10R10: set(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV); break;
    // The single byte is stored as red and read back as alpha, so 0xFF samples as (0, 0, 0, 1).
    case D3DFMT_A8: set(GL_R8, GL_RED, GL_UNSIGNED_BYTE); swz(GL_ZERO, GL_ZERO, GL_ZERO, GL_RED); break;
    case D3DFMT_L8: set(GL_R8, GL_RED, GL_UNSIGNED_BYTE); swz(GL_RED, GL_RED, GL_RED, GL_ONE); break;
    // Luminance is the low byte and lands in red, alpha the high byte in green: 0xFF00 samples as
    // opaque black.
    case D3DFMT_A8L8: set(GL_RG8, GL_RG, GL_UNSIGNED_BYTE); swz(GL_RED, GL_RED, GL_RED, GL_GREEN); break;
    case D3DFMT_G16R16: set(GL_RG16, GL_RG, GL_UNSIGNED_SHORT); swz(GL_RED, GL_GREEN, GL_ONE, GL_ONE); break;
    case D3DFMT_A16B16G16R16: set(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT); break;
    // Float formats answer 1 for the channels they lack.
    case D3DFMT_R16F: set(GL_R16F, GL_RED, GL_HALF_FLOAT); swz(GL_RED, GL_ONE, GL_ONE, GL_ONE); break;
    case D3DFMT_G16R16F: set(GL_RG16F, GL_RG, GL_HALF_FLOAT); swz(GL_RED, GL_GREEN, GL_ONE, GL_ONE); break;
    case D3DFMT_A16B16G16R16F: set(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT); break;
    case D3DFMT_R32F: set(GL_R32F, GL_RED, GL_FLOAT); swz(GL_RED, GL_ONE, GL_ONE, GL_ONE); break;
    case D3DFMT_G32R32F: set(GL_RG32F, GL_RG, GL_FLOAT); swz(GL_RED, GL_GREEN, GL_ONE, GL_ONE); break;
    case D3DFMT_A32B32G32R32F: set(GL_RGBA32F, GL_RGBA, GL_FLOAT); break;
    // Compressed blocks are uploaded by internal format and byte size, so format and type stay 0.
    // The RGBA variant keeps DXT1's one-bit transparency.
    case D3DFMT_DXT1: set(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0); g.compressed = true; break;
    case D3DFMT_DXT3: set(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0); g.compressed = true; break;
    case D3DFMT_DXT5: set(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0); g.compressed = true; break;
    // Depth sampled as a shadow map answers the depth in the colour channels.
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE: set(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT); swz(GL_RED, GL_RED, GL_RED, GL_ONE); break;
    case D3DFMT_D32: set(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT); swz(GL_RED, GL_RED, GL_RED, GL_ONE); break;
    case D3DFMT_D32F_LOCKABLE: set(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT); swz(GL_RED, GL_RED, GL_RED, GL_ONE); break;
    case D3DFMT_D24X8: set(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT); swz(GL_RED, GL_RED, GL_RED, GL_ONE); break;
    // Packed depth and stencil: depth takes the upper 24 bits of each 32-bit value, stencil the
    // low 8.
    case D3DFMT_D24S8:
    case D3DFMT_D15S1:
    case D3DFMT_D24X4S4: set(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8); swz(GL_RED, GL_RED, GL_RED, GL_ONE); break;
    default: break;
  }
  return g;
}

}  // namespace gfx
