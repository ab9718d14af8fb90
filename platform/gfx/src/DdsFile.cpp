/*
 * Turns DDS bytes into a DdsImage and back. A format is held in one of two ways: as a number in
 * the four-character-code field, or as a bit count and channel masks looked up in kMasked, and
 * reading and writing share both lists. ReadDds checks the header, settles size, level count and
 * format, and then cuts the payload into surfaces. WriteDds fills a zeroed header and appends the
 * surfaces in the order the image holds them.
 */
#include "DdsFile.h"

#include <cstring>

namespace gfx {
namespace {

constexpr uint32_t kHeaderBytes = 4 + 124;
constexpr uint32_t kFlagsCaps = 0x1, kFlagsHeight = 0x2, kFlagsWidth = 0x4, kFlagsPitch = 0x8,
                   kFlagsPixelFormat = 0x1000, kFlagsMipCount = 0x20000, kFlagsLinearSize = 0x80000;
constexpr uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCC = 0x4, kPfRgb = 0x40, kPfLuminance = 0x20000;
constexpr uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipmap = 0x400000;
constexpr uint32_t kCaps2Cubemap = 0x200, kCaps2AllFaces = 0xFC00;
constexpr uint32_t kMaxEdge = 16384;

// Built byte by byte, so the result is little-endian on any host and p needs no alignment.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

struct MaskFormat {
  D3DFORMAT format;
  uint32_t flags, bits, r, g, b, a;
};
// Masked layouts, as written and as recognised.
const MaskFormat kMasked[] = {
    {D3DFMT_A8R8G8B8, kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {D3DFMT_X8R8G8B8, kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_A8B8G8R8, kPfRgb | kPfAlphaPixels, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {D3DFMT_X8B8G8R8, kPfRgb, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {D3DFMT_R8G8B8, kPfRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R5G6B5, kPfRgb, 16, 0xF800, 0x7E0, 0x1F, 0},
    {D3DFMT_A1R5G5B5, kPfRgb | kPfAlphaPixels, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {D3DFMT_X1R5G5B5, kPfRgb, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {D3DFMT_A4R4G4B4, kPfRgb | kPfAlphaPixels, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {D3DFMT_X4R4G4B4, kPfRgb, 16, 0xF00, 0xF0, 0xF, 0},
    {D3DFMT_A2R10G10B10, kPfRgb | kPfAlphaPixels, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
    {D3DFMT_A2B10G10R10, kPfRgb | kPfAlphaPixels, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000},
    {D3DFMT_G16R16, kPfRgb, 32, 0xFFFF, 0xFFFF0000, 0, 0},
    {D3DFMT_A8, kPfAlpha, 8, 0, 0, 0, 0xFF},
    {D3DFMT_L8, kPfLuminance, 8, 0xFF, 0, 0, 0},
    {D3DFMT_A8L8, kPfLuminance | kPfAlphaPixels, 16, 0xFF, 0, 0, 0xFF00},
};

// Decides which of the two descriptions a format uses. ReadDds casts the code field straight to
// D3DFORMAT and WriteDds stores the enum value there, so a format added here needs an enum value
// equal to the number in the file.
bool IsFourCCFormat(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_DXT1: case D3DFMT_DXT3: case D3DFMT_DXT5: case D3DFMT_A16B16G16R16: case D3DFMT_R16F:
    case D3DFMT_G16R16F: case D3DFMT_A16B16G16R16F: case D3DFMT_R32F: case D3DFMT_G32R32F:
    case D3DFMT_A32B32G32R32F: return true;
    default: return false;
  }
}

}  // namespace

bool IsDds(const void* data, size_t size) { return size >= 4 && std::memcmp(data, "DDS ", 4) == 0; }

// Error must not be null, since each refusal writes to it. Once the two header sizes match, out is
// reset and filled step by step, so a later failure leaves it partly filled.
bool ReadDds(const void* data, size_t size, DdsImage* out, std::string* error) {
  auto fail = [&](const char* why) {
    *error = why;
    return false;
  };
  // Past this test at least 128 bytes exist, which covers the header reads below; the largest
  // offset used is h + 108.
  if (!IsDds(data, size) || size < kHeaderBytes) return fail("not a DDS file");
  // Skips the four magic bytes, so the offsets count from the header's own size field.
  const uint8_t* h = static_cast<const uint8_t*>(data) + 4;
  if (U32(h) != 124 || U32(h + 72) != 32) return fail("DDS header has the wrong size");
  *out = DdsImage{};
  out->height = U32(h + 8);
  out->width = U32(h + 12);
  const uint32_t flags = U32(h + 4);
  const uint32_t mips = (flags & kFlagsMipCount) ? U32(h + 24) : 1;
  const uint32_t pfFlags = U32(h + 76), fourCC = U32(h + 80), bits = U32(h + 84);
  const uint32_t r = U32(h + 88), g = U32(h + 92), b = U32(h + 96), a = U32(h + 100);
  const uint32_t caps2 = U32(h + 108);
  if (out->width == 0 || out->height == 0 || out->width > kMaxEdge || out->height > kMaxEdge)
    return fail("DDS size out of range");
  if (U32(h + 20) > 1 && (flags & 0x800000)) return fail("volume DDS files are not supported");
  uint32_t full = 1;
  // Counts the levels down to 1x1, each edge stopping at 1: 256x64 takes eight halvings, so full
  // is 9.
  for (uint32_t w = out->width, hh = out->height; w > 1 || hh > 1; w = w > 1 ? w / 2 : 1, hh = hh > 1 ? hh / 2 : 1) ++full;
  // A stored count of 0 is read as a single level.
  out->levels = mips == 0 ? 1 : mips;
  if (out->levels > full) return fail("DDS mip count out of range");
  if (caps2 & kCaps2Cubemap) {
    if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces) return fail("partial cube maps are not supported");
    if (out->width != out->height) return fail("cube map faces must be square");
    out->faces = 6;
  }
  if (pfFlags & kPfFourCC) {
    out->format = static_cast<D3DFORMAT>(fourCC);
    if (!IsFourCCFormat(out->format)) return fail("unsupported DDS four-character code");
  } else {
    for (const MaskFormat& m : kMasked) {
      // With alpha alone the colour masks are ignored, and just a row whose flags are exactly
      // kPfAlpha can match.
      const bool alphaOnly = (pfFlags & kPfAlpha) && !(pfFlags & (kPfRgb | kPfLuminance));
      if (m.bits != bits) continue;
      if (alphaOnly != (m.flags == kPfAlpha)) continue;
      if (!alphaOnly && (m.r != r || m.g != g || m.b != b)) continue;
      // The alpha mask counts when a flag announces alpha. A 32-bit file with leftover bits in
      // that field but no alpha flag still matches D3DFMT_X8R8G8B8.
      const uint32_t alphaMask = (pfFlags & (kPfAlphaPixels | kPfAlpha)) ? a : 0;
      if (m.a != alphaMask) continue;
      out->format = m.format;
      break;
    }
    // Relies on the reset above having set the format to D3DFMT_UNKNOWN.
    if (out->format == D3DFMT_UNKNOWN) return fail("unsupported DDS pixel layout");
  }
  size_t pos = kHeaderBytes;
  for (uint32_t f = 0; f < out->faces; ++f) {
    for (uint32_t l = 0; l < out->levels; ++l) {
      // Edges halve and stop at 1: a width of 5 gives 5, 2, 1.
      const uint32_t w = out->width >> l ? out->width >> l : 1, hh = out->height >> l ? out->height >> l : 1;
      const size_t bytes = size_t(FormatPitch(out->format, w)) * FormatRows(out->format, hh);
      // Since pos grows by sizes that passed this test, it stays at or below size and the
      // subtraction cannot wrap.
      if (size - pos < bytes) return fail("DDS file is cut short");
      const uint8_t* p = static_cast<const uint8_t*>(data) + pos;
      out->data.emplace_back(p, p + bytes);
      pos += bytes;
    }
  }
  return true;
}

// Expects img.data in face order with each face's whole mip chain together, the order ReadDds
// produces; the surfaces are appended as they are, without a check against width, height or
// levels.
std::vector<uint8_t> WriteDds(const DdsImage& img) {
  std::vector<uint8_t> out(kHeaderBytes, 0);
  std::memcpy(out.data(), "DDS ", 4);
  const size_t h = 4;
  uint32_t flags = kFlagsCaps | kFlagsHeight | kFlagsWidth | kFlagsPixelFormat;
  // The size field below holds the whole top level for compressed formats and one row for the
  // others, and this flag tells a reader which.
  flags |= IsCompressedFormat(img.format) ? kFlagsLinearSize : kFlagsPitch;
  if (img.levels > 1) flags |= kFlagsMipCount;
  Put(out, h, 124);
  Put(out, h + 4, flags);
  Put(out, h + 8, img.height);
  Put(out, h + 12, img.width);
  Put(out, h + 16, IsCompressedFormat(img.format) ? FormatPitch(img.format, img.width) * FormatRows(img.format, img.height)
                                                  : FormatPitch(img.format, img.width));
  Put(out, h + 24, img.levels);
  Put(out, h + 72, 32);
  if (IsFourCCFormat(img.format)) {
    Put(out, h + 76, kPfFourCC);
    Put(out, h + 80, img.format);
  } else {
    for (const MaskFormat& m : kMasked) {
      if (m.format != img.format) continue;
      Put(out, h + 76, m.flags);
      Put(out, h + 84, m.bits);
      Put(out, h + 88, m.r);
      Put(out, h + 92, m.g);
      Put(out, h + 96, m.b);
      Put(out, h + 100, m.a);
    }
  }
  uint32_t caps = kCapsTexture;
  if (img.levels > 1) caps |= kCapsComplex | kCapsMipmap;
  if (img.faces == 6) caps |= kCapsComplex;
  Put(out, h + 104, caps);
  Put(out, h + 108, img.faces == 6 ? kCaps2Cubemap | kCaps2AllFaces : 0);
  for (const auto& level : img.data) out.insert(out.end(), level.begin(), level.end());
  return out;
}

}  // namespace gfx
