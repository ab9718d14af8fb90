/*
 * Answers size and default-value questions for Direct3D 9 enums: how many vertices a draw
 * consumes, how many bytes a vertex element or texture row takes, and what a render or sampler
 * state holds before it is set. Each function is a pure switch or small formula over its arguments
 * and touches no shared state, so call order does not matter. The format helpers build on one
 * another: the compression test decides whether pitch and row count are measured in pixels or in
 * 4x4 blocks, and multiplying those two results gives the bytes in one tightly packed surface.
 */
#include "platform/gfx/Types.h"

#include <bit>

#include "platform/gfx/Device.h"

namespace gfx {

uint32_t VertexCountOf(D3DPRIMITIVETYPE type, uint32_t n) {
  switch (type) {
    case D3DPT_POINTLIST: return n;
    case D3DPT_LINELIST: return 2 * n;
    // Strips share vertices, so each primitive after the first adds just one. The zero test keeps
    // an empty draw at 0 vertices instead of 1; three lines need 4.
    case D3DPT_LINESTRIP: return n ? n + 1 : 0;
    case D3DPT_TRIANGLELIST: return 3 * n;
    case D3DPT_TRIANGLESTRIP:
    // The first triangle takes three vertices and each later one adds one, so 4 triangles need 6.
    // Zero triangles must give 0, not 2.
    case D3DPT_TRIANGLEFAN: return n ? n + 2 : 0;
  }
  return 0;
}

uint32_t DeclTypeSize(uint8_t type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_FLOAT16_2: return 4;
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4: return 8;
  }
  // A type not listed above contributes no bytes.
  return 0;
}

// The unit depends on the format: bytes per pixel normally, bytes per block for DXT. Code that
// multiplies by a width must convert to blocks first, as FormatPitch does. An unlisted format
// gives 0, which also makes its pitch 0.
uint32_t FormatBytesPerPixel(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8: case D3DFMT_L8: case D3DFMT_R3G3B2: return 1;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: case D3DFMT_A8L8: case D3DFMT_A8R3G3B2: case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE: case D3DFMT_D15S1: case D3DFMT_R16F: return 2;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_A8B8G8R8: case D3DFMT_X8B8G8R8:
    case D3DFMT_A2B10G10R10: case D3DFMT_A2R10G10B10: case D3DFMT_G16R16: case D3DFMT_D24S8:
    case D3DFMT_D24X8: case D3DFMT_D24X4S4: case D3DFMT_D32: case D3DFMT_D32F_LOCKABLE:
    case D3DFMT_R32F: case D3DFMT_G16R16F: return 4;
    case D3DFMT_A16B16G16R16: case D3DFMT_A16B16G16R16F: case D3DFMT_G32R32F: return 8;
    case D3DFMT_A32B32G32R32F: return 16;
    case D3DFMT_DXT1: return 8;    // per 4x4 block
    case D3DFMT_DXT3: case D3DFMT_DXT5: return 16;
    default: return 0;
  }
}

bool IsCompressedFormat(D3DFORMAT f) { return f == D3DFMT_DXT1 || f == D3DFMT_DXT3 || f == D3DFMT_DXT5; }

bool IsDepthFormat(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_D16: case D3DFMT_D16_LOCKABLE: case D3DFMT_D15S1: case D3DFMT_D24S8: case D3DFMT_D24X8:
    case D3DFMT_D24X4S4: case D3DFMT_D32: case D3DFMT_D32F_LOCKABLE: return true;
    default: return false;
  }
}

uint32_t FormatPitch(D3DFORMAT f, uint32_t width) {
  // Rounds up so a partial block still counts whole: a DXT1 row 5 pixels wide is (5 + 3) / 4 = 2
  // blocks, or 16 bytes.
  if (IsCompressedFormat(f)) return ((width + 3) / 4) * FormatBytesPerPixel(f);
  // No alignment padding is added: 5 pixels of R5G6B5 give 10 bytes.
  return width * FormatBytesPerPixel(f);
}

uint32_t FormatRows(D3DFORMAT f, uint32_t height) {
  // Counts rows of blocks for DXT, so a mip level 1 or 2 pixels high still has one row.
  return IsCompressedFormat(f) ? (height + 3) / 4 : height;
}

uint32_t Device::DefaultRenderState(uint32_t s, bool autoDepth) {
  switch (s) {
    case D3DRS_ZENABLE: return autoDepth ? D3DZB_TRUE : D3DZB_FALSE;
    case D3DRS_FILLMODE: return D3DFILL_SOLID;
    case D3DRS_SHADEMODE: return 2;  // Gouraud
    case D3DRS_ZWRITEENABLE: case D3DRS_LASTPIXEL: case D3DRS_CLIPPING: case D3DRS_LIGHTING:
    case D3DRS_COLORVERTEX: case D3DRS_LOCALVIEWER: case D3DRS_MULTISAMPLEANTIALIAS: return 1;
    case D3DRS_SRCBLEND: case D3DRS_SRCBLENDALPHA: return D3DBLEND_ONE;
    case D3DRS_DESTBLEND: case D3DRS_DESTBLENDALPHA: return D3DBLEND_ZERO;
    case D3DRS_CULLMODE: return D3DCULL_CCW;
    case D3DRS_ZFUNC: return D3DCMP_LESSEQUAL;
    case D3DRS_ALPHAFUNC: case D3DRS_STENCILFUNC: case D3DRS_CCW_STENCILFUNC: return D3DCMP_ALWAYS;
    case D3DRS_STENCILFAIL: case D3DRS_STENCILZFAIL: case D3DRS_STENCILPASS: case D3DRS_CCW_STENCILFAIL:
    case D3DRS_CCW_STENCILZFAIL: case D3DRS_CCW_STENCILPASS: return D3DSTENCILOP_KEEP;
    case D3DRS_STENCILMASK: case D3DRS_STENCILWRITEMASK: case D3DRS_TEXTUREFACTOR:
    case D3DRS_MULTISAMPLEMASK: case D3DRS_BLENDFACTOR: return 0xFFFFFFFFu;
    case D3DRS_FOGEND: case D3DRS_FOGDENSITY: case D3DRS_POINTSIZE: case D3DRS_POINTSIZE_MIN:
    // Render states are raw 32-bit values, so float states must carry the bit pattern: 1.f becomes
    // 0x3F800000, whereas a plain cast would store the integer 1.
    case D3DRS_POINTSCALE_A: return std::bit_cast<uint32_t>(1.f);
    case D3DRS_POINTSIZE_MAX: return std::bit_cast<uint32_t>(64.f);
    case D3DRS_DIFFUSEMATERIALSOURCE: return 1;
    case D3DRS_SPECULARMATERIALSOURCE: return 2;
    case D3DRS_COLORWRITEENABLE: case D3DRS_COLORWRITEENABLE1: case D3DRS_COLORWRITEENABLE2:
    case D3DRS_COLORWRITEENABLE3: return 0xF;
    case D3DRS_BLENDOP: case D3DRS_BLENDOPALPHA: return D3DBLENDOP_ADD;
    default: return 0;
  }
}

uint32_t Device::DefaultSamplerState(uint32_t t) {
  switch (t) {
    case D3DSAMP_ADDRESSU: case D3DSAMP_ADDRESSV: case D3DSAMP_ADDRESSW: return D3DTADDRESS_WRAP;
    case D3DSAMP_MAGFILTER: case D3DSAMP_MINFILTER: return D3DTEXF_POINT;
    case D3DSAMP_MAXANISOTROPY: return 1;
    // Includes D3DSAMP_MIPFILTER, where 0 is D3DTEXF_NONE, so mipmapping starts disabled.
    default: return 0;
  }
}

}  // namespace gfx
