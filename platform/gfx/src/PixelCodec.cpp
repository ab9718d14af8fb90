/*
 * Converts surface bytes to and from float RGBA, and resamples the float images. A format is
 * sorted into a family first: block-compressed, packed into one word, float, or plain 8- and
 * 16-bit channels. PackedLayout and FloatChannels describe two of these families as data, so
 * DecodeSurface and EncodeSurface can share one texel loop, while compressed formats go to their
 * own block loops. FloatImage is the meeting point: decoding fills one, Resize and HalveImage make
 * new ones, and encoding reads one. The functions keep no state between calls, and the caller owns
 * the surface memory and supplies its pitch.
 */
#include "PixelCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

namespace gfx {
namespace {

// NaN goes to 0; written without a call, so it stays inline in the per-texel loops.
float Clamp01(float v) { return 0.f < v ? (v < 1.f ? v : 1.f) : 0.f; }
// Adding 0.5 before the cast rounds to nearest: 0.5 with maxValue 255 gives 128. The clamp comes
// first, so out-of-range and NaN input can't overflow the cast or spill into a neighbouring
// channel.
uint32_t Quantise(float v, uint32_t maxValue) { return static_cast<uint32_t>(Clamp01(v) * maxValue + 0.5f); }

// Builds the word from the lowest byte up, so the result doesn't depend on the host's byte order
// or on p being aligned. At most 4 bytes fit the 32-bit result.
uint32_t Read(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
  return v;
}
// Mirror of Read: the low byte goes first and bits above the given byte count are dropped.
void Write(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Packed formats: bit position and width of each channel (width 0: absent).
struct Packed {
  int bytes;
  int rShift, rBits, gShift, gBits, bShift, bBits, aShift, aBits;
};

// Leaves *p untouched when it returns false, so callers must test the result before using the
// layout. Shifts count from the low bit of the little-endian word: A8R8G8B8 has blue at shift 0,
// which puts the bytes in memory as B, G, R, A.
bool PackedLayout(D3DFORMAT f, Packed* p) {
  switch (f) {
    case D3DFMT_A8R8G8B8: *p = {4, 16, 8, 8, 8, 0, 8, 24, 8}; return true;
    case D3DFMT_X8R8G8B8: *p = {4, 16, 8, 8, 8, 0, 8, 0, 0}; return true;
    case D3DFMT_A8B8G8R8: *p = {4, 0, 8, 8, 8, 16, 8, 24, 8}; return true;
    case D3DFMT_X8B8G8R8: *p = {4, 0, 8, 8, 8, 16, 8, 0, 0}; return true;
    case D3DFMT_R8G8B8: *p = {3, 16, 8, 8, 8, 0, 8, 0, 0}; return true;
    case D3DFMT_R5G6B5: *p = {2, 11, 5, 5, 6, 0, 5, 0, 0}; return true;
    case D3DFMT_X1R5G5B5: *p = {2, 10, 5, 5, 5, 0, 5, 0, 0}; return true;
    case D3DFMT_A1R5G5B5: *p = {2, 10, 5, 5, 5, 0, 5, 15, 1}; return true;
    case D3DFMT_A4R4G4B4: *p = {2, 8, 4, 4, 4, 0, 4, 12, 4}; return true;
    case D3DFMT_X4R4G4B4: *p = {2, 8, 4, 4, 4, 0, 4, 0, 0}; return true;
    case D3DFMT_A2R10G10B10: *p = {4, 20, 10, 10, 10, 0, 10, 30, 2}; return true;
    case D3DFMT_A2B10G10R10: *p = {4, 0, 10, 10, 10, 20, 10, 30, 2}; return true;
    // The colour widths are all 0, so colour decodes to 0 and only alpha is carried.
    case D3DFMT_A8: *p = {1, 0, 0, 0, 0, 0, 0, 0, 8}; return true;
    default: return false;
  }
}

// Channel counts of the float and 16-bit formats, in R, G, B, A order.
int FloatChannels(D3DFORMAT f, int* bytesPerChannel) {
  switch (f) {
    case D3DFMT_R16F: *bytesPerChannel = 2; return 1;
    case D3DFMT_G16R16F: *bytesPerChannel = 2; return 2;
    case D3DFMT_A16B16G16R16F: *bytesPerChannel = 2; return 4;
    case D3DFMT_R32F: *bytesPerChannel = 4; return 1;
    case D3DFMT_G32R32F: *bytesPerChannel = 4; return 2;
    case D3DFMT_A32B32G32R32F: *bytesPerChannel = 4; return 4;
    // 0 means "not one of these"; *bytesPerChannel is then left as the caller set it.
    default: return 0;
  }
}

// Expands an 8-byte colour block: two 5-6-5 end colours, then sixteen 2-bit palette indices. It
// writes all four channels of each texel, so a separate alpha block has to be decoded after it.
void DecodeColorBlock(const uint8_t* b, uint8_t out[16][4], bool dxt1) {
  const uint32_t c0 = Read(b, 2), c1 = Read(b + 2, 2);
  uint8_t pal[4][4];
  auto expand = [](uint32_t c, uint8_t* o) {
    o[0] = uint8_t(((c >> 11) & 31) * 255 / 31);
    o[1] = uint8_t(((c >> 5) & 63) * 255 / 63);
    o[2] = uint8_t((c & 31) * 255 / 31);
    o[3] = 255;
  };
  expand(c0, pal[0]);
  expand(c1, pal[1]);
  // In DXT1 the order of the end colours selects the mode. Red 0xF800 before blue 0x001F gives two
  // blends, (170, 0, 85) and (85, 0, 170); blue before red gives one midpoint, (127, 0, 127), and
  // a transparent entry. The other formats use four colours whatever the order.
  if (c0 > c1 || !dxt1) {
    for (int k = 0; k < 3; ++k) {
      pal[2][k] = uint8_t((2 * pal[0][k] + pal[1][k]) / 3);
      pal[3][k] = uint8_t((pal[0][k] + 2 * pal[1][k]) / 3);
    }
    pal[2][3] = pal[3][3] = 255;
  } else {
    for (int k = 0; k < 3; ++k) pal[2][k] = uint8_t((pal[0][k] + pal[1][k]) / 2);
    pal[2][3] = 255;
    pal[3][0] = pal[3][1] = pal[3][2] = pal[3][3] = 0;
  }
  // Texel 0 sits in the lowest two bits, and texels run along each row from the top.
  const uint32_t bits = Read(b + 4, 4);
  for (int i = 0; i < 16; ++i) std::memcpy(out[i], pal[(bits >> (2 * i)) & 3], 4);
}

// Fills only the alpha of out, from two end values and sixteen 3-bit indices. With ends 200 and 60
// the six steps between start at 180 and 160. When the first end isn't the larger, there are four
// steps, and the last two entries are fixed at 0 and 255.
void DecodeAlphaBlock5(const uint8_t* b, uint8_t out[16][4]) {
  uint8_t a[8];
  a[0] = b[0];
  a[1] = b[1];
  if (a[0] > a[1]) {
    for (int i = 1; i < 7; ++i) a[i + 1] = uint8_t(((7 - i) * a[0] + i * a[1]) / 7);
  } else {
    for (int i = 1; i < 5; ++i) a[i + 1] = uint8_t(((5 - i) * a[0] + i * a[1]) / 5);
    a[6] = 0;
    a[7] = 255;
  }
  // The indices take 48 bits, and texel 10 uses bits 30 to 32, so a 32-bit word would cut it
  // apart.
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= uint64_t(b[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i) out[i][3] = a[(bits >> (3 * i)) & 7];
}

// Here pitch is the distance between rows of blocks, not rows of texels, and FormatBytesPerPixel
// yields the size of a whole block. out must already have its final size.
bool DecodeCompressed(D3DFORMAT f, const uint8_t* bits, uint32_t pitch, uint32_t w, uint32_t h, FloatImage* out) {
  const uint32_t blockBytes = FormatBytesPerPixel(f);
  // Rounds up, so a 5-texel side still reads 2 blocks.
  for (uint32_t by = 0; by < (h + 3) / 4; ++by) {
    for (uint32_t bx = 0; bx < (w + 3) / 4; ++bx) {
      const uint8_t* b = bits + size_t(by) * pitch + size_t(bx) * blockBytes;
      uint8_t px[16][4];
      if (f == D3DFMT_DXT1) {
        DecodeColorBlock(b, px, true);
      } else {
        // The alpha half takes the first 8 bytes, colour the next 8.
        DecodeColorBlock(b + 8, px, false);
        if (f == D3DFMT_DXT3) {
          // Two texels share a byte, the earlier one in the low four bits. Multiplying by 17
          // spreads 0..15 evenly over 0..255: 8 becomes 136 and 15 becomes 255.
          for (int i = 0; i < 16; ++i) px[i][3] = uint8_t(((b[i / 2] >> (4 * (i % 2))) & 15) * 17);
        } else {
          DecodeAlphaBlock5(b, px);
        }
      }
      for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
        // Blocks on the right and bottom edges may hold texels beyond the image; writing those
        // would run into the next row or past the vector.
        if (x >= w || y >= h) continue;
        float* o = out->Pixel(x, y);
        for (int k = 0; k < 4; ++k) o[k] = px[i][k] / 255.f;
      }
    }
  }
  return true;
}

// Gathers 4x4 texels as 8-bit RGBA for stb. An empty image has no blocks, so the width - 1 and
// height - 1 below never wrap.
void EncodeCompressed(D3DFORMAT f, const FloatImage& img, uint8_t* bits, uint32_t pitch) {
  const uint32_t blockBytes = FormatBytesPerPixel(f);
  for (uint32_t by = 0; by < (img.height + 3) / 4; ++by) {
    for (uint32_t bx = 0; bx < (img.width + 3) / 4; ++bx) {
      uint8_t px[16 * 4];
      for (uint32_t i = 0; i < 16; ++i) {
        // Edge blocks repeat the last row and column.
        const uint32_t x = std::min(img.width - 1, bx * 4 + i % 4), y = std::min(img.height - 1, by * 4 + i / 4);
        const float* s = img.Pixel(x, y);
        for (int k = 0; k < 4; ++k) px[i * 4 + k] = uint8_t(Quantise(s[k], 255));
      }
      uint8_t* b = bits + size_t(by) * pitch + size_t(bx) * blockBytes;
      // With the alpha argument 0 stb writes just the 8-byte colour block; with 1 it writes an
      // 8-byte alpha block before it.
      if (f == D3DFMT_DXT1) {
        stb_compress_dxt_block(b, px, 0, STB_DXT_HIGHQUAL);
      } else if (f == D3DFMT_DXT5) {
        stb_compress_dxt_block(b, px, 1, STB_DXT_HIGHQUAL);
      } else {
        // The 4-bit alpha is packed by hand, two texels a byte with the earlier one low. Adding
        // 127 rounds to nearest: 128 gives 8, which decodes to 136.
        for (int i = 0; i < 8; ++i) {
          const uint32_t lo = (px[(2 * i) * 4 + 3] * 15 + 127) / 255, hi = (px[(2 * i + 1) * 4 + 3] * 15 + 127) / 255;
          b[i] = uint8_t(lo | (hi << 4));
        }
        stb_compress_dxt_block(b + 8, px, 0, STB_DXT_HIGHQUAL);
      }
    }
  }
}

}  // namespace

// Exponent 0 holds zero and the subnormals, in steps of 2^-24. Otherwise the implied top bit is
// added: 0x3C00 has exponent 15 and mantissa 0, so 1024 * 2^-10 = 1. The sign goes on last, which
// keeps negative zero.
float HalfToFloat(uint16_t h) {
  const uint32_t sign = (h >> 15) & 1, exp = (h >> 10) & 31, mant = h & 1023;
  float v;
  if (exp == 0) v = std::ldexp(float(mant), -24);
  else if (exp == 31) v = mant ? NAN : INFINITY;
  else v = std::ldexp(float(mant | 1024), int(exp) - 25);
  return sign ? -v : v;
}

// Moves the exponent from bias 127 to bias 15 and keeps the top 10 mantissa bits: 1.5 becomes
// 0x3E00.
uint16_t FloatToHalf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  const uint16_t sign = uint16_t((u >> 16) & 0x8000);
  const int exp = int((u >> 23) & 255) - 127 + 15;
  uint32_t mant = u & 0x7FFFFF;
  // Infinity stays infinity; a NaN keeps its sign but not its payload, and the set bit stops it
  // turning into infinity.
  if (((u >> 23) & 255) == 255) return uint16_t(sign | 0x7C00 | (mant ? 0x200 : 0));
  // Magnitudes of 65536 and up become infinity. From 65520 the rounding carry at the end gives the
  // same result.
  if (exp >= 31) return uint16_t(sign | 0x7C00);
  // Too small for a normal half: the implied bit is made explicit and shifted into place. 2^-15
  // has exp 0 and shift 14, giving 512 steps of 2^-24. Below 2^-25 only the sign is left.
  if (exp <= 0) {
    if (exp < -10) return sign;
    mant |= 0x800000;
    const int shift = 14 - exp;
    uint32_t half = mant >> shift;
    if ((mant >> (shift - 1)) & 1) ++half;  // round half up
    return uint16_t(sign | half);
  }
  uint32_t half = uint32_t(sign) | (uint32_t(exp) << 10) | (mant >> 13);
  if (mant & 0x1000) ++half;  // round half up (may carry into the exponent, which is right)
  return uint16_t(half);
}

// Keep this list in step with the branches of DecodeSurface and EncodeSurface, which return false
// for a format they have no branch for.
bool CanConvert(D3DFORMAT f) {
  Packed p;
  int b;
  return PackedLayout(f, &p) || FloatChannels(f, &b) || IsCompressedFormat(f) || f == D3DFMT_L8 ||
         f == D3DFMT_A8L8 || f == D3DFMT_G16R16 || f == D3DFMT_A16B16G16R16;
}

// A packed format is decided by its alpha width, so the X formats answer false. DXT1 counts
// because its blocks can hold transparent texels.
bool HasAlphaChannel(D3DFORMAT f) {
  Packed p;
  if (PackedLayout(f, &p)) return p.aBits > 0;
  return f == D3DFMT_A8L8 || f == D3DFMT_A16B16G16R16 || f == D3DFMT_A16B16G16R16F || f == D3DFMT_A32B32G32R32F ||
         f == D3DFMT_DXT1 || f == D3DFMT_DXT3 || f == D3DFMT_DXT5;
}

// Replaces whatever out held, size included.
bool DecodeSurface(D3DFORMAT f, const uint8_t* bits, uint32_t pitch, uint32_t w, uint32_t h, FloatImage* out) {
  out->width = w;
  out->height = h;
  out->rgba.assign(size_t(w) * h * 4, 0.f);
  if (IsCompressedFormat(f)) return DecodeCompressed(f, bits, pitch, w, h, out);
  Packed p;
  int cb = 0;
  const int channels = FloatChannels(f, &cb);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* row = bits + size_t(y) * pitch;
    for (uint32_t x = 0; x < w; ++x) {
      float* o = out->Pixel(x, y);
      // Opaque by default, for formats that store no alpha.
      o[3] = 1.f;
      if (PackedLayout(f, &p)) {
        const uint32_t v = Read(row + size_t(x) * p.bytes, p.bytes);
        // Divides by the largest value of the width, so a full channel is exactly 1: 31 of 31 in
        // five bits. Width 0 returns early, as it would divide by zero.
        auto ch = [&](int shift, int n) { return n ? float((v >> shift) & ((1u << n) - 1)) / float((1u << n) - 1) : 0.f; };
        o[0] = ch(p.rShift, p.rBits);
        o[1] = ch(p.gShift, p.gBits);
        o[2] = ch(p.bShift, p.bBits);
        if (p.aBits) o[3] = ch(p.aShift, p.aBits);
      } else if (channels) {
        // Missing channels read as 1, like the sampler does.
        const uint8_t* px = row + size_t(x) * channels * cb;
        for (int k = 0; k < 4; ++k) o[k] = 1.f;
        for (int k = 0; k < channels; ++k) {
          if (cb == 2) {
            o[k] = HalfToFloat(uint16_t(Read(px + 2 * k, 2)));
          } else {
            std::memcpy(&o[k], px + 4 * k, 4);
          }
        }
      } else if (f == D3DFMT_L8 || f == D3DFMT_A8L8) {
        const uint8_t* px = row + size_t(x) * (f == D3DFMT_L8 ? 1 : 2);
        o[0] = o[1] = o[2] = px[0] / 255.f;
        if (f == D3DFMT_A8L8) o[3] = px[1] / 255.f;
      } else if (f == D3DFMT_G16R16 || f == D3DFMT_A16B16G16R16) {
        const int n = f == D3DFMT_G16R16 ? 2 : 4;
        const uint8_t* px = row + size_t(x) * n * 2;
        // G16R16 stores no blue, so it reads as 1; the four-channel format overwrites this.
        o[2] = 1.f;
        for (int k = 0; k < n; ++k) o[k] = Read(px + 2 * k, 2) / 65535.f;
      } else {
        return false;
      }
    }
  }
  return true;
}

namespace {
// Alpha isn't tested, so both the A and X variants pass, while R8G8B8 fails on its 3 bytes.
bool FourEightBitChannels(const Packed& p) { return p.bytes == 4 && p.rBits == 8 && p.gBits == 8 && p.bBits == 8; }
}  // namespace

// The source rows are tightly packed at width * 4 bytes; only the destination uses pitch. For
// A8R8G8B8, RGBA 11 22 33 44 (hex) makes the word 0x44112233, stored as 33 22 11 44.
bool EncodeBytes(D3DFORMAT f, const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* bits, uint32_t pitch) {
  Packed p;
  if (!PackedLayout(f, &p) || !FourEightBitChannels(p)) return false;
  // X formats get 0xFF in their unused byte.
  const uint32_t fill = p.aBits ? 0u : 0xFF000000u;
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = bits + size_t(y) * pitch;
    const uint8_t* s = rgba + size_t(y) * width * 4;
    for (uint32_t x = 0; x < width; ++x, s += 4) {
      uint32_t v = uint32_t(s[0]) << p.rShift | uint32_t(s[1]) << p.gShift | uint32_t(s[2]) << p.bShift;
      v |= p.aBits ? uint32_t(s[3]) << p.aShift : fill;
      Write(row + size_t(x) * 4, v, 4);
    }
  }
  return true;
}

bool EncodeSurface(D3DFORMAT f, const FloatImage& img, uint8_t* bits, uint32_t pitch) {
  if (IsCompressedFormat(f)) {
    EncodeCompressed(f, img, bits, pitch);
    return true;
  }
  Packed p;
  const bool packed = PackedLayout(f, &p);
  if (packed && FourEightBitChannels(p)) {
    // The 8-bit four-byte formats, the pictures' usual ones: the same values, a word a texel.
    auto q = [](float v) { return Quantise(v, 255); };
    const uint32_t fill = p.aBits ? 0u : 0xFF000000u;
    for (uint32_t y = 0; y < img.height; ++y) {
      uint8_t* row = bits + size_t(y) * pitch;
      const float* s = img.Pixel(0, y);
      for (uint32_t x = 0; x < img.width; ++x, s += 4) {
        uint32_t v = q(s[0]) << p.rShift | q(s[1]) << p.gShift | q(s[2]) << p.bShift;
        v |= p.aBits ? q(s[3]) << p.aShift : fill;
        Write(row + size_t(x) * 4, v, 4);
      }
    }
    return true;
  }
  int cb = 0;
  const int channels = FloatChannels(f, &cb);
  for (uint32_t y = 0; y < img.height; ++y) {
    uint8_t* row = bits + size_t(y) * pitch;
    for (uint32_t x = 0; x < img.width; ++x) {
      const float* s = img.Pixel(x, y);
      if (packed) {
        // Scales to the channel's own maximum: grey 0.5 in R5G6B5 gives 16, 32 and 16, the word
        // 0x8410. Absent channels add nothing.
        auto ch = [&](float v, int shift, int n) { return n ? Quantise(v, (1u << n) - 1) << shift : 0u; };
        uint32_t v = ch(s[0], p.rShift, p.rBits) | ch(s[1], p.gShift, p.gBits) | ch(s[2], p.bShift, p.bBits) |
                     ch(s[3], p.aShift, p.aBits);
        if (p.aBits == 0 && p.bytes == 4 && (f == D3DFMT_X8R8G8B8 || f == D3DFMT_X8B8G8R8)) v |= 0xFF000000u;
        Write(row + size_t(x) * p.bytes, v, p.bytes);
      } else if (channels) {
        uint8_t* px = row + size_t(x) * channels * cb;
        // Float formats aren't clamped, so values below 0 or above 1 survive.
        for (int k = 0; k < channels; ++k) {
          if (cb == 2) Write(px + 2 * k, FloatToHalf(s[k]), 2);
          else std::memcpy(px + 4 * k, &s[k], 4);
        }
      } else if (f == D3DFMT_L8 || f == D3DFMT_A8L8) {
        // Luminance with the usual weights.
        const float l = 0.2125f * s[0] + 0.7154f * s[1] + 0.0721f * s[2];
        uint8_t* px = row + size_t(x) * (f == D3DFMT_L8 ? 1 : 2);
        // The weights add up to 1, so white stays 255.
        px[0] = uint8_t(Quantise(l, 255));
        if (f == D3DFMT_A8L8) px[1] = uint8_t(Quantise(s[3], 255));
      } else if (f == D3DFMT_G16R16 || f == D3DFMT_A16B16G16R16) {
        const int n = f == D3DFMT_G16R16 ? 2 : 4;
        uint8_t* px = row + size_t(x) * n * 2;
        for (int k = 0; k < n; ++k) Write(px + 2 * k, Quantise(s[k], 65535), 2);
      } else {
        return false;
      }
    }
  }
  return true;
}

// Maps each destination texel back to a rectangle of the source and averages what it covers,
// weighted by area. Going from 3 texels to 2, the first covers 0 to 1.5: texel 0 counts 1, texel 1
// counts 0.5, and the sum is divided by 1.5.
FloatImage Resize(const FloatImage& src, uint32_t w, uint32_t h, uint32_t filter) {
  FloatImage out;
  out.width = w;
  out.height = h;
  out.rgba.assign(size_t(w) * h * 4, 0.f);
  // Only the low byte picks the filter; flags above it are ignored, and values other than 2
  // average.
  const bool point = (filter & 0xFF) == 2;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      float* o = out.Pixel(x, y);
      // Source footprint of the destination texel.
      const double x0 = double(x) * src.width / w, x1 = double(x + 1) * src.width / w;
      const double y0 = double(y) * src.height / h, y1 = double(y + 1) * src.height / h;
      if (point) {
        // Takes the texel under the centre of the footprint; the min keeps rounding from stepping
        // past the last one.
        const float* s = src.Pixel(std::min<uint32_t>(src.width - 1, uint32_t((x0 + x1) / 2)),
                                   std::min<uint32_t>(src.height - 1, uint32_t((y0 + y1) / 2)));
        std::memcpy(o, s, 16);
        continue;
      }
      double acc[4] = {0, 0, 0, 0}, total = 0;
      for (uint32_t sy = uint32_t(y0); sy < src.height && sy < y1; ++sy) {
        // Height of the overlap between this source row and the footprint, less than 1 where an
        // edge cuts the row.
        const double wy = std::min(y1, double(sy + 1)) - std::max(y0, double(sy));
        for (uint32_t sx = uint32_t(x0); sx < src.width && sx < x1; ++sx) {
          const double wgt = wy * (std::min(x1, double(sx + 1)) - std::max(x0, double(sx)));
          const float* s = src.Pixel(sx, sy);
          for (int k = 0; k < 4; ++k) acc[k] += wgt * s[k];
          total += wgt;
        }
      }
      // A footprint that covered nothing gives 0 instead of a division by zero.
      for (int k = 0; k < 4; ++k) o[k] = total > 0 ? float(acc[k] / total) : 0.f;
    }
  }
  return out;
}

// Sides never drop below 1, so a 1x1 image gives 1x1 again and the caller has to end the chain.
// Odd sides round down: 5 becomes 2, each texel averaging 2.5 source columns.
FloatImage HalveImage(const FloatImage& src) {
  return Resize(src, std::max(1u, src.width / 2), std::max(1u, src.height / 2), 5);
}

}  // namespace gfx
