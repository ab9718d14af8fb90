// Texture files: stb_image for the common image formats, our own DDS, PPM and PFM code.
#include "platform/gfx/TextureFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "DdsFile.h"
#include "PixelCodec.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
// Only the file formats textures are made from; binary PNM goes through our own reader: this
// stb's 16-bit PNM path writes past its buffer.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_HDR
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace gfx {
namespace {

constexpr uint32_t kMaxImageEdge = 16384;

// A decoded file: DDS levels in their stored format, or one image: 8-bit RGBA as decoded, whose
// float form is made when a conversion needs it, or float.
struct SourceImage {
  D3DXIMAGE_INFO info{};
  bool dds = false;
  DdsImage ddsImage;
  std::vector<uint8_t> rgba8;  // empty once (or when) the float form holds the image
  FloatImage image;             // its size holds for both forms

  const FloatImage& Image() {
    if (!rgba8.empty()) {
      image.rgba.resize(rgba8.size());
      for (size_t i = 0; i < rgba8.size(); ++i) image.rgba[i] = rgba8[i] / 255.f;
      rgba8 = {};
    }
    return image;
  }
  FloatImage Face(uint32_t face) {
    if (!dds) return Image();
    FloatImage out;
    const DdsImage& d = ddsImage;
    DecodeSurface(d.format, d.data[face * d.levels].data(), FormatPitch(d.format, d.width), d.width, d.height, &out);
    return out;
  }
};

bool StartsWith(const uint8_t* p, size_t n, const char* magic) {
  const size_t m = std::strlen(magic);
  return n >= m && std::memcmp(p, magic, m) == 0;
}

// Reads the next whitespace-separated token of a PNM-style header.
bool HeaderToken(const uint8_t* p, size_t n, size_t* pos, std::string* tok) {
  while (*pos < n && (std::isspace(p[*pos]) || p[*pos] == '#')) {
    if (p[*pos] == '#')
      while (*pos < n && p[*pos] != '\n') ++*pos;
    else
      ++*pos;
  }
  tok->clear();
  while (*pos < n && !std::isspace(p[*pos]) && tok->size() < 32) tok->push_back(char(p[(*pos)++]));
  return !tok->empty();
}

// Where a JPEG's segments start: past its start marker, which fill bytes may come before; 0 when
// the data is no JPEG.
size_t JpegBody(const uint8_t* p, size_t size) {
  size_t at = 0;
  while (at < size && p[at] == 0xFF) ++at;
  return at > 0 && at < size && p[at] == 0xD8 ? at + 1 : 0;
}

// The 8-bit formats stb reads, told apart by their first bytes (TGA has no signature).
D3DXIMAGE_FILEFORMAT FileFormatOf(const uint8_t* p, size_t size) {
  if (StartsWith(p, size, "\x89PNG")) return D3DXIFF_PNG;
  if (JpegBody(p, size) != 0) return D3DXIFF_JPG;
  if (StartsWith(p, size, "BM")) return D3DXIFF_BMP;
  return D3DXIFF_TGA;
}

bool ReadPfm(const uint8_t* p, size_t n, FloatImage* out) {
  size_t pos = 0;
  std::string kind, w, h, scale;
  if (!HeaderToken(p, n, &pos, &kind) || !HeaderToken(p, n, &pos, &w) || !HeaderToken(p, n, &pos, &h) ||
      !HeaderToken(p, n, &pos, &scale) || pos >= n)
    return false;
  if (kind != "PF" && kind != "Pf") return false;
  char* end = nullptr;
  const long width = std::strtol(w.c_str(), &end, 10), height = std::strtol(h.c_str(), nullptr, 10);
  if (width <= 0 || height <= 0 || width > long(kMaxImageEdge) || height > long(kMaxImageEdge)) return false;
  const float s = std::strtof(scale.c_str(), nullptr);
  if (s >= 0) return false;  // only little-endian files
  ++pos;                     // the single whitespace after the scale
  const int channels = kind == "PF" ? 3 : 1;
  const size_t need = size_t(width) * height * channels * 4;
  if (n - pos < need) return false;
  out->width = uint32_t(width);
  out->height = uint32_t(height);
  out->rgba.assign(size_t(width) * height * 4, 1.f);
  for (long y = 0; y < height; ++y) {
    // Rows are stored bottom first.
    const uint8_t* row = p + pos + size_t(height - 1 - y) * width * channels * 4;
    for (long x = 0; x < width; ++x) {
      float* o = out->Pixel(uint32_t(x), uint32_t(y));
      for (int c = 0; c < 3; ++c) std::memcpy(&o[c], row + (size_t(x) * channels + (channels == 3 ? c : 0)) * 4, 4);
    }
  }
  return true;
}

// headerOnly: size and format without decoding the pixels (DDS and PFM are read anyway).
// Binary grey (P5) and colour (P6) PNM files with 8- or 16-bit samples.
bool ReadPnm(const uint8_t* p, size_t n, FloatImage* out) {
  size_t pos = 0;
  std::string kind, w, h, maxv;
  if (!HeaderToken(p, n, &pos, &kind) || !HeaderToken(p, n, &pos, &w) || !HeaderToken(p, n, &pos, &h) ||
      !HeaderToken(p, n, &pos, &maxv) || pos >= n)
    return false;
  if (kind != "P5" && kind != "P6") return false;
  const long width = std::strtol(w.c_str(), nullptr, 10), height = std::strtol(h.c_str(), nullptr, 10);
  const long maxValue = std::strtol(maxv.c_str(), nullptr, 10);
  if (width <= 0 || height <= 0 || width > long(kMaxImageEdge) || height > long(kMaxImageEdge) || maxValue <= 0 || maxValue > 65535)
    return false;
  ++pos;  // the single whitespace after the maximum
  const int channels = kind == "P6" ? 3 : 1, bytes = maxValue > 255 ? 2 : 1;
  const size_t need = size_t(width) * height * channels * bytes;
  if (n - pos < need) return false;
  out->width = uint32_t(width);
  out->height = uint32_t(height);
  out->rgba.assign(size_t(width) * height * 4, 1.f);
  const uint8_t* s = p + pos;
  for (size_t i = 0, count = size_t(width) * height; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      const size_t at = (i * channels + (channels == 3 ? c : 0)) * bytes;
      const uint32_t v = bytes == 2 ? (uint32_t(s[at]) << 8 | s[at + 1]) : s[at];  // 16-bit samples are big-endian
      out->rgba[i * 4 + c] = std::min(1.f, float(v) / float(maxValue));
    }
  }
  return true;
}

// A PNG's chunks as stb_image will read them. A chunk before IEND that runs past the data makes
// the file unreadable, but stb_image would first size its buffer by the declared length (up to
// 1 GB): such a file is refused here. An empty IDAT before the first data would have stb_image
// copy into a buffer it has not made yet: those chunks are left out of a copy (`fixed`).
bool PngChunksFit(const uint8_t* p, size_t size, std::vector<uint8_t>* fixed) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(p, kSignature, 8) != 0) return true;
  bool data = false;
  std::vector<size_t> empty;  // offsets of the empty IDAT chunks to leave out
  for (size_t at = 8; at + 8 <= size;) {
    const size_t length = size_t(p[at]) << 24 | size_t(p[at + 1]) << 16 | size_t(p[at + 2]) << 8 | p[at + 3];
    const uint8_t* type = p + at + 4;
    if (std::memcmp(type, "IEND", 4) == 0) break;
    if (length > size - at - 8 || size - at - 8 - length < 4) return false;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (length == 0 && !data) empty.push_back(at);
      data = data || length > 0;
    }
    at += 12 + length;
  }
  if (empty.empty()) return true;
  fixed->assign(p, p + empty.front());
  for (size_t i = 0; i < empty.size(); ++i) {
    const size_t from = empty[i] + 12;
    const size_t to = i + 1 < empty.size() ? empty[i + 1] : size;
    fixed->insert(fixed->end(), p + from, p + to);
  }
  return true;
}

// A JPEG's tables as stb_image will read them: this stb builds a Huffman table of more than 256
// codes past the end of its arrays, and decodes with a Huffman or quantisation table never defined
// from memory it never set. Markers are found as stb finds them (padding and entropy-coded data
// between them passed over, other segments skipped by their length); a file with such a table, or
// a scan that needs a table not defined, is refused.
bool JpegTablesFit(const uint8_t* p, size_t size) {
  const size_t body = JpegBody(p, size);
  if (body == 0) return true;
  bool defined[2][4] = {};  // Huffman tables: [DC, AC][table]
  bool quantisers[4] = {};
  uint8_t quantiserOf[256];  // by component id, from the frame header; 4: none
  std::fill(std::begin(quantiserOf), std::end(quantiserOf), uint8_t(4));
  const auto quantised = [&](uint8_t component) { return quantiserOf[component] > 3 || quantisers[quantiserOf[component]]; };
  bool progressive = false;
  for (size_t at = body; at < size;) {
    if (p[at++] != 0xFF) continue;
    while (at < size && p[at] == 0xFF) ++at;
    if (at + 2 >= size) break;
    const uint8_t code = p[at++];
    if (code == 0xD9) break;                                                     // end of image
    if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD8)) continue;  // no length
    const size_t length = size_t(p[at]) << 8 | p[at + 1];
    if (code == 0xC0 || code == 0xC1 || code == 0xC2) {
      progressive = code == 0xC2;
      const size_t components = at + 7 < size ? p[at + 7] : 0;
      for (size_t c = 0; c < components && at + 10 + 3 * c < size; ++c)
        quantiserOf[p[at + 8 + 3 * c]] = p[at + 10 + 3 * c];
    }
    if (code == 0xDB) {
      for (size_t table = at + 2, left = length < 2 ? 0 : length - 2; left > 0 && table < size;) {
        const size_t bytes = (p[table] >> 4) == 1 ? 129 : 65;
        if ((p[table] >> 4) <= 1 && (p[table] & 15) <= 3) quantisers[p[table] & 15] = true;
        if (bytes > left) break;
        table += bytes;
        left -= bytes;
      }
    }
    if (code == 0xC4) {
      for (size_t table = at + 2, left = length < 2 ? 0 : length - 2; left > 0;) {
        if (table + 17 > size) return false;
        size_t codes = 0;
        for (size_t i = 1; i <= 16; ++i) codes += p[table + i];
        if (codes > 256) return false;
        if (p[table] >> 4 <= 1 && (p[table] & 15) <= 3) defined[p[table] >> 4][p[table] & 15] = true;
        if (17 + codes > left) break;  // stb stops at the segment's end
        table += 17 + codes;
        left -= 17 + codes;
      }
    }
    if (code == 0xDA) {
      // Start of scan: each component names its DC and AC tables. A progressive scan reads only
      // the DC tables (first pass of the DC coefficients) or only the AC ones.
      const size_t components = at + 2 < size ? p[at + 2] : 0;
      const size_t end = at + 3 + 2 * components;
      if (end + 3 > size) return false;
      const bool dc = !progressive || (p[end] == 0 && p[end + 2] >> 4 == 0);
      const bool ac = !progressive || p[end] > 0;
      for (size_t c = 0; c < components; ++c) {
        const uint8_t tables = p[at + 4 + 2 * c];
        if (dc && (tables >> 4) <= 3 && !defined[0][tables >> 4]) return false;
        if (ac && (tables & 15) <= 3 && !defined[1][tables & 15]) return false;
        if (!progressive && !quantised(p[at + 3 + 2 * c])) return false;  // dequantised as decoded
      }
    }
    at += std::max<size_t>(length, 2);
  }
  // A progressive picture is dequantised at its end.
  for (size_t component = 0; progressive && component < 256; ++component)
    if (!quantised(uint8_t(component))) return false;
  return true;
}

// A Radiance picture's pixel data as stb_image will read it: this stb loops for ever on a
// run-length count of 0 (or on the zeros it reads past the end), and leaves pixels unset when the
// data runs short. The header is passed over as stb reads it (lines up to an empty one, then the
// size line); a file whose data would do either is refused.
bool HdrDataFits(const uint8_t* p, size_t size, uint64_t width, uint64_t height) {
  size_t at = 0;
  // One header line; empty as stb sees it when it starts with a newline or a NUL or is the last byte.
  const auto line = [&] {
    if (at >= size) return true;
    const bool empty = p[at] == '\n' || p[at] == 0 || at + 1 == size;
    const void* newline = std::memchr(p + at, '\n', size - at);
    at = newline ? size_t(static_cast<const uint8_t*>(newline) - p) + 1 : size;
    return empty;
  };
  line();  // the signature
  while (!line()) {
  }
  line();  // the size
  const auto flatFits = [&](size_t from, uint64_t pixels) { return from <= size && (size - from) / 4 >= pixels; };
  if (width < 8 || width >= 32768) return flatFits(at, width * height);
  for (uint64_t y = 0; y < height; ++y) {
    if (size - at < 4) return false;
    if (p[at] != 2 || p[at + 1] != 2 || (p[at + 2] & 0x80)) return flatFits(at + 4, width * height - 1);  // flat from here
    if ((uint64_t(p[at + 2]) << 8 | p[at + 3]) != width) return true;  // stb refuses the line
    at += 4;
    for (int channel = 0; channel < 4; ++channel) {
      for (uint64_t x = 0; x < width;) {
        if (at >= size) return false;
        uint64_t count = p[at++];
        const bool run = count > 128;
        if (run) count -= 128;
        if (count == 0) return false;
        if (count > width - x) return true;  // stb refuses the line
        const uint64_t bytes = run ? 1 : count;
        if (size - at < bytes) return false;
        at += size_t(bytes);
        x += count;
      }
    }
  }
  return true;
}

HRESULT LoadSource(const void* data, uint32_t size, SourceImage* src, bool headerOnly = false) {
  if (!data || size == 0) return D3DERR_INVALIDCALL;
  const auto* p = static_cast<const uint8_t*>(data);
  D3DXIMAGE_INFO& info = src->info;
  info.Depth = 1;
  info.MipLevels = 1;
  info.ResourceType = D3DRTYPE_TEXTURE;
  if (IsDds(p, size)) {
    std::string error;
    if (!ReadDds(p, size, &src->ddsImage, &error) || !CanConvert(src->ddsImage.format)) return D3DXERR_INVALIDDATA;
    src->dds = true;
    info.Width = src->ddsImage.width;
    info.Height = src->ddsImage.height;
    info.MipLevels = src->ddsImage.levels;
    info.Format = src->ddsImage.format;
    info.ResourceType = src->ddsImage.faces == 6 ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
    info.ImageFileFormat = D3DXIFF_DDS;
    return D3D_OK;
  }
  if (StartsWith(p, size, "PF") || StartsWith(p, size, "Pf")) {
    if (!ReadPfm(p, size, &src->image)) return D3DXERR_INVALIDDATA;
    info.Width = src->image.width;
    info.Height = src->image.height;
    info.Format = D3DFMT_A32B32G32R32F;
    info.ImageFileFormat = D3DXIFF_PFM;
    return D3D_OK;
  }
  if (size >= 2 && p[0] == 'P' && (p[1] == '5' || p[1] == '6')) {
    if (!ReadPnm(p, size, &src->image)) return D3DXERR_INVALIDDATA;
    info.Width = src->image.width;
    info.Height = src->image.height;
    info.Format = D3DFMT_X8R8G8B8;
    info.ImageFileFormat = D3DXIFF_PPM;
    return D3D_OK;
  }
  std::vector<uint8_t> fixedPng;
  if (!PngChunksFit(p, size, &fixedPng) || !JpegTablesFit(p, size)) return D3DXERR_INVALIDDATA;
  if (!fixedPng.empty()) {
    p = fixedPng.data();
    size = uint32_t(fixedPng.size());
  }
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(p, int(size), &w, &h, &comp) || w <= 0 || h <= 0 || w > int(kMaxImageEdge) ||
      h > int(kMaxImageEdge))
    return D3DXERR_INVALIDDATA;
  src->image.width = uint32_t(w);
  src->image.height = uint32_t(h);
  info.Width = src->image.width;
  info.Height = src->image.height;
  const bool hdr = stbi_is_hdr_from_memory(p, int(size));
  if (headerOnly) {
    info.Format = hdr ? D3DFMT_A32B32G32R32F : (comp == 2 || comp == 4) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    info.ImageFileFormat = hdr ? D3DXIFF_HDR : FileFormatOf(p, size);
    return D3D_OK;
  }
  if (hdr) {
    if (!HdrDataFits(p, size, src->image.width, src->image.height)) return D3DXERR_INVALIDDATA;
    float* f = stbi_loadf_from_memory(p, int(size), &w, &h, &comp, 4);
    if (!f) return D3DXERR_INVALIDDATA;
    src->image.rgba.assign(f, f + size_t(w) * h * 4);
    stbi_image_free(f);
    info.Format = D3DFMT_A32B32G32R32F;
    info.ImageFileFormat = D3DXIFF_HDR;
  } else {
    uint8_t* b = stbi_load_from_memory(p, int(size), &w, &h, &comp, 4);
    if (!b) return D3DXERR_INVALIDDATA;
    src->rgba8.assign(b, b + size_t(w) * h * 4);
    stbi_image_free(b);
    info.Format = (comp == 2 || comp == 4) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    info.ImageFileFormat = FileFormatOf(p, size);
  }
  return D3D_OK;
}

uint32_t NextPow2(uint32_t v) {
  uint32_t p = 1;
  while (p < v) p <<= 1;
  return p;
}

uint32_t ChooseEdge(uint32_t requested, uint32_t fromFile) {
  if (requested == D3DX_DEFAULT) return NextPow2(fromFile);
  if (requested == 0 || requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE) return fromFile;
  return requested;
}

uint32_t ChooseLevels(uint32_t requested, uint32_t fromFile) {
  if (requested == D3DX_FROM_FILE) return fromFile;
  if (requested == D3DX_DEFAULT) return 0;  // full chain
  return requested;
}

// Level 0 of a face: colour key applied, scaled to the texture (or placed unscaled).
FloatImage FirstLevel(BaseTexture* tex, SourceImage& src, uint32_t srcFace, uint32_t filter, D3DCOLOR colorKey) {
  FloatImage img = src.Face(srcFace);
  if (colorKey) {
    const float key[4] = {((colorKey >> 16) & 0xFF) / 255.f, ((colorKey >> 8) & 0xFF) / 255.f, (colorKey & 0xFF) / 255.f,
                          (colorKey >> 24) / 255.f};
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
      bool match = true;
      for (int k = 0; k < 4; ++k) match = match && std::fabs(img.rgba[i + k] - key[k]) < 0.5f / 255.f;
      if (match) std::fill(img.rgba.begin() + i, img.rgba.begin() + i + 4, 0.f);
    }
  }
  if (img.width == tex->Width() && img.height == tex->Height()) return img;
  if ((filter & 0xFF) != D3DX_FILTER_NONE) return Resize(img, tex->Width(), tex->Height(), filter);
  // No scaling: the image sits in the top-left corner, the rest is black.
  FloatImage placed;
  placed.width = tex->Width();
  placed.height = tex->Height();
  placed.rgba.assign(size_t(placed.width) * placed.height * 4, 0.f);
  for (uint32_t y = 0; y < std::min(img.height, placed.height); ++y)
    for (uint32_t x = 0; x < std::min(img.width, placed.width); ++x) std::memcpy(placed.Pixel(x, y), img.Pixel(x, y), 16);
  return placed;
}

// Fills every level of one face of `tex` from the source face.
HRESULT FillFace(BaseTexture* tex, uint32_t face, SourceImage& src, uint32_t srcFace, uint32_t filter,
                 D3DCOLOR colorKey) {
  const D3DFORMAT format = tex->Format();
  const DdsImage& d = src.ddsImage;
  const bool sameLayout = src.dds && d.format == format && d.width == tex->Width() && d.height == tex->Height();
  // A picture that fits the texture as it is goes in without a copy of its own.
  const bool asItIs = !src.dds && !colorKey && src.image.width == tex->Width() && src.image.height == tex->Height();
  FloatImage level;
  const FloatImage* last = &level;  // the level just filled, for the next
  for (uint32_t l = 0; l < tex->LevelCount(); ++l) {
    D3DLOCKED_RECT lr;
    if (Failed(tex->LockRect(face, l, &lr, nullptr, 0))) return D3DERR_INVALIDCALL;
    auto& bytes = tex->LevelBytes(face, l);
    if (sameLayout && l < d.levels) {
      // Stored levels go in untouched: block-compressed data survives a round trip bit for bit.
      const auto& stored = d.data[srcFace * d.levels + l];
      std::copy(stored.begin(), stored.end(), bytes.begin());
      if (l + 1 == d.levels && l + 1 < tex->LevelCount())  // the levels after it are generated
        DecodeSurface(format, bytes.data(), uint32_t(lr.Pitch), tex->Width(l), tex->Height(l), &level);
    } else {
      if (l == 0 && asItIs) {
        // 8-bit bytes go in as they are; the float form only when a conversion or a further level needs it.
        const bool direct = !src.rgba8.empty() && EncodeBytes(format, src.rgba8.data(), src.image.width,
                                                              src.image.height, bytes.data(), uint32_t(lr.Pitch));
        if (!direct || l + 1 < tex->LevelCount()) last = &src.Image();
        if (!direct) EncodeSurface(format, *last, bytes.data(), uint32_t(lr.Pitch));
      } else {
        level = l == 0 ? FirstLevel(tex, src, srcFace, filter, colorKey) : HalveImage(*last);
        last = &level;
        EncodeSurface(format, *last, bytes.data(), uint32_t(lr.Pitch));
      }
    }
    tex->UnlockRect(face, l);
  }
  return D3D_OK;
}

D3DFORMAT ChooseFormat(D3DFORMAT requested, D3DFORMAT fromFile) {
  if (requested == D3DFMT_UNKNOWN || requested == D3DFMT_FROM_FILE) return fromFile;
  return requested;
}

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// Level bytes of a texture; render targets are read back through their device.
bool ReadLevel(BaseTexture* tex, uint32_t face, uint32_t level, std::vector<uint8_t>* out) {
  if (tex->HasCpuCopy()) {
    *out = tex->LevelBytes(face, level);
    return true;
  }
  auto* device = dynamic_cast<Device*>(tex->Tracker());
  if (!device || !(tex->Usage() & D3DUSAGE_RENDERTARGET)) return false;
  Ref<Surface> src, copy;
  if (Failed(tex->GetSurface(face, level, src.put())) ||
      Failed(device->CreateOffscreenPlainSurface(src->Width(), src->Height(), src->Format(), D3DPOOL_SYSTEMMEM, copy.put())) ||
      Failed(device->GetRenderTargetData(src.get(), copy.get())))
    return false;
  *out = copy->Texture()->LevelBytes(0, 0);
  return true;
}

std::vector<uint8_t> Bytes8(const FloatImage& img, int comp) {
  std::vector<uint8_t> out(size_t(img.width) * img.height * comp);
  for (size_t i = 0, n = size_t(img.width) * img.height; i < n; ++i)
    for (int c = 0; c < comp; ++c)
      out[i * comp + c] = uint8_t(std::min(1.f, std::max(0.f, img.rgba[i * 4 + c])) * 255.f + 0.5f);
  return out;
}

// Decoded textures kept between runs: the level bytes of a texture made from a file, under a name
// made from the file's bytes and the load options. Empty folder: no cache. An entry is taken only
// from a folder and a file of this user that nobody else may write, and only when its header
// names the same source and its checksum matches; anything else is decoded anew.
struct CacheState {
  std::mutex mutex;
  std::string folder;
  uint64_t limit = uint64_t(512) << 20;
  uint64_t bytes = 0;          // the folder's entries as last counted plus what this process added
  bool counted = false;
  std::atomic<uint64_t> hits{0};
  std::atomic<uint32_t> parts{0};
};

CacheState& Cache() {
  static CacheState state;
  return state;
}

std::string CacheFolder() {
  std::lock_guard lock(Cache().mutex);
  return Cache().folder;
}

constexpr char kCacheMagic[8] = {'B', 'T', 'X', 'C', '0', '0', '0', '3'};

uint64_t RotateLeft(uint64_t v, int bits) { return (v << bits) | (v >> (64 - bits)); }

// A 64-bit hash of the bytes, continuing from h: four independent lanes over 32-byte blocks, so a
// start that reads tens of megabytes of cached textures spends little on checking them.
uint64_t Hash(uint64_t h, const void* data, size_t size) {
  constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full;
  const auto* p = static_cast<const uint8_t*>(data);
  uint64_t lanes[4] = {h + kPrime1 + kPrime2, h + kPrime2, h, h - kPrime1};
  size_t at = 0;
  for (; at + 32 <= size; at += 32)
    for (int lane = 0; lane < 4; ++lane) {
      uint64_t word;
      std::memcpy(&word, p + at + 8 * lane, 8);
      lanes[lane] = RotateLeft(lanes[lane] + word * kPrime2, 31) * kPrime1;
    }
  h = RotateLeft(lanes[0], 1) + RotateLeft(lanes[1], 7) + RotateLeft(lanes[2], 12) + RotateLeft(lanes[3], 18);
  h ^= size * kPrime1;
  for (; at < size; ++at) h = (h ^ p[at]) * 1099511628211ull;
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  return h;
}

struct CacheKey {
  uint64_t hash = 0;
  uint32_t size = 0;
};

CacheKey MakeKey(const void* data, uint32_t size, const uint32_t (&options)[7]) {
  return {Hash(Hash(1469598103934665603ull, data, size), options, sizeof options), size};
}

std::string EntryPath(const std::string& folder, const CacheKey& key) {
  char name[40];
  std::snprintf(name, sizeof name, "/%016llx-%08x.tex", static_cast<unsigned long long>(key.hash), key.size);
  return folder + name;
}

struct CacheHeader {
  char magic[8];
  uint64_t keyHash;
  uint32_t keySize;
  uint32_t width, height, levels, format;
  D3DXIMAGE_INFO info;
  uint64_t payload;            // bytes after the header: per level an 8-byte size, then the bytes
  uint64_t checksum;           // of the header (this field 0) and those bytes
};

uint64_t Checksum(CacheHeader header, const std::vector<uint8_t>& payload) {
  header.checksum = 0;
  return Hash(Hash(1469598103934665603ull, &header, sizeof header), payload.data(), payload.size());
}

// Ours alone: a real folder (or file) of this user that no one else may write.
bool Private(const struct stat& st, bool folder) {
  return (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

bool PrivateFolder(const std::string& folder) {
  struct stat st{};
  return lstat(folder.c_str(), &st) == 0 && Private(st, true) && (st.st_mode & 077) == 0;
}

// Creates the missing folders of `folder` for this user only.
bool MakePrivateFolder(const std::string& folder) {
  if (PrivateFolder(folder)) return true;
  std::string path;
  size_t at = 0;
  while (at != std::string::npos) {
    at = folder.find('/', at + 1);
    path = folder.substr(0, at);
    if (!path.empty() && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return PrivateFolder(folder);
}

// A texture from its cache entry, or null when there is none that fits.
Ref<Texture> LoadCached(Device* device, const std::string& folder, const CacheKey& key, uint32_t usage, D3DPOOL pool,
                        D3DXIMAGE_INFO* info) {
  if (!PrivateFolder(folder)) return {};
  const int fd = open(EntryPath(folder, key).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st{};
  CacheHeader header{};
  std::vector<uint8_t> payload;
  const bool read = fstat(fd, &st) == 0 && Private(st, false) && uint64_t(st.st_size) >= sizeof header &&
                    pread(fd, &header, sizeof header, 0) == ssize_t(sizeof header) &&
                    std::memcmp(header.magic, kCacheMagic, sizeof kCacheMagic) == 0 && header.keyHash == key.hash &&
                    header.keySize == key.size && header.payload == uint64_t(st.st_size) - sizeof header &&
                    header.width && header.height && header.width <= kMaxImageEdge && header.height <= kMaxImageEdge &&
                    header.levels && header.levels <= 16 &&
                    // no format holds less than half a byte or more than 16 bytes a texel
                    uint64_t(header.width) * header.height / 2 <= header.payload &&
                    header.payload <= uint64_t(header.width) * header.height * 32 + 4096 &&
                    (payload.resize(header.payload), pread(fd, payload.data(), payload.size(), sizeof header) ==
                                                         ssize_t(payload.size())) &&
                    Checksum(header, payload) == header.checksum;
  if (read) futimens(fd, nullptr);   // recently used: pruned last
  close(fd);
  if (!read) return {};
  Ref<Texture> tex;
  if (Failed(device->CreateTexture(header.width, header.height, header.levels, usage, D3DFORMAT(header.format), pool,
                                   tex.put())) ||
      tex->LevelCount() != header.levels || !tex->HasCpuCopy())
    return {};
  size_t at = 0;
  for (uint32_t l = 0; l < header.levels; ++l) {
    uint64_t bytes = 0;
    auto& level = tex->LevelBytes(0, l);
    if (payload.size() - at < sizeof bytes) return {};
    std::memcpy(&bytes, payload.data() + at, sizeof bytes);
    at += sizeof bytes;
    if (bytes != level.size() || payload.size() - at < bytes) return {};
    D3DLOCKED_RECT lr;
    if (Failed(tex->LockRect(l, &lr, nullptr, 0))) return {};
    std::memcpy(level.data(), payload.data() + at, bytes);
    tex->UnlockRect(l);
    at += bytes;
  }
  if (at != payload.size()) return {};
  if (info) *info = header.info;
  ++Cache().hits;
  return tex;
}

// Removes the least recently used entries until the folder holds at most half the limit.
void PruneCache(const std::string& folder, CacheState& cache) {
  namespace fs = std::filesystem;
  struct Entry {
    fs::file_time_type used;
    uint64_t bytes;
    fs::path path;
  };
  std::vector<Entry> entries;
  uint64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Parts left by a process that died count too, and go first.
    if (!it->is_regular_file(ec)) continue;
    const uint64_t bytes = it->file_size(ec);
    const fs::file_time_type used = it->last_write_time(ec);
    if (ec) continue;
    entries.push_back({used, bytes, it->path()});
    total += bytes;
  }
  if (total > cache.limit) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& e : entries) {
      if (total <= cache.limit / 2) break;
      if (fs::remove(e.path, ec)) total -= e.bytes;
    }
  }
  cache.bytes = total;
  cache.counted = true;
}

// Writes the entry beside itself first, so that another process never reads half of it; then keeps
// the folder under its limit.
void StoreCached(const std::string& folder, const CacheKey& key, const D3DXIMAGE_INFO& info, BaseTexture* tex) {
  if (!tex->HasCpuCopy() || !MakePrivateFolder(folder)) return;
  CacheHeader header{};
  std::memcpy(header.magic, kCacheMagic, sizeof kCacheMagic);
  header.keyHash = key.hash;
  header.keySize = key.size;
  header.info = info;
  header.width = tex->Width();
  header.height = tex->Height();
  header.levels = tex->LevelCount();
  header.format = uint32_t(tex->Format());
  std::vector<uint8_t> payload;
  for (uint32_t l = 0; l < header.levels; ++l) {
    const auto& level = tex->LevelBytes(0, l);
    const uint64_t bytes = level.size();
    payload.insert(payload.end(), reinterpret_cast<const uint8_t*>(&bytes), reinterpret_cast<const uint8_t*>(&bytes + 1));
    payload.insert(payload.end(), level.begin(), level.end());
  }
  header.payload = payload.size();
  header.checksum = Checksum(header, payload);
  const std::string entry = EntryPath(folder, key);
  const std::string part = entry + "." + std::to_string(getpid()) + "-" + std::to_string(Cache().parts++) + ".part";
  const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const bool written = write(fd, &header, sizeof header) == ssize_t(sizeof header) &&
                       write(fd, payload.data(), payload.size()) == ssize_t(payload.size());
  if (close(fd) != 0 || !written || rename(part.c_str(), entry.c_str()) != 0) {
    unlink(part.c_str());
    return;
  }
  CacheState& cache = Cache();
  std::lock_guard lock(cache.mutex);
  if (cache.folder != folder) return;
  cache.bytes += sizeof header + payload.size();
  if (!cache.counted || cache.bytes > cache.limit) PruneCache(folder, cache);
}

}  // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, uint32_t size, D3DXIMAGE_INFO* info) {
  if (!info) return D3DERR_INVALIDCALL;
  SourceImage src;
  const HRESULT hr = LoadSource(data, size, &src, true);
  if (Succeeded(hr)) *info = src.info;
  return hr;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(Device* device, const void* data, uint32_t size, uint32_t width,
                                            uint32_t height, uint32_t mipLevels, uint32_t usage, D3DFORMAT format,
                                            D3DPOOL pool, uint32_t filter, uint32_t /*mipFilter*/, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, void*, Texture** out) {
  if (!device || !out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  const std::string folder = data ? CacheFolder() : std::string();
  const CacheKey key =
      folder.empty() ? CacheKey{} : MakeKey(data, size, {width, height, mipLevels, usage, uint32_t(format), filter, colorKey});
  if (!folder.empty()) {
    if (Ref<Texture> cached = LoadCached(device, folder, key, usage, pool, info)) {
      *out = cached.get();
      (*out)->AddRef();
      return D3D_OK;
    }
  }
  SourceImage src;
  if (HRESULT hr = LoadSource(data, size, &src); Failed(hr)) return hr;
  if (info) *info = src.info;
  const D3DFORMAT fmt = ChooseFormat(format, src.info.Format);
  if (!CanConvert(fmt)) return D3DERR_INVALIDCALL;
  Ref<Texture> tex;
  if (HRESULT hr = device->CreateTexture(ChooseEdge(width, src.info.Width), ChooseEdge(height, src.info.Height),
                                         ChooseLevels(mipLevels, src.info.MipLevels), usage, fmt, pool, tex.put());
      Failed(hr))
    return hr;
  if (filter == D3DX_DEFAULT) filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;
  if (HRESULT hr = FillFace(tex.get(), 0, src, 0, filter, colorKey); Failed(hr)) return hr;
  if (!folder.empty()) StoreCached(folder, key, src.info, tex.get());
  *out = tex.get();
  (*out)->AddRef();
  return D3D_OK;
}

void SetTextureCacheFolder(const std::string& folder, uint64_t limitBytes) {
  CacheState& cache = Cache();
  std::lock_guard lock(cache.mutex);
  cache.folder = folder;
  cache.limit = limitBytes;
  cache.bytes = 0;
  cache.counted = false;
}

uint64_t TextureCacheHits() { return Cache().hits; }

HRESULT D3DXCreateTextureFromFileInMemory(Device* device, const void* data, uint32_t size, Texture** out) {
  return D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                             D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                             nullptr, out);
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(Device* device, const void* data, uint32_t size, uint32_t edge,
                                                uint32_t mipLevels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                                uint32_t filter, uint32_t, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                                void*, CubeTexture** out) {
  if (!device || !out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  SourceImage src;
  if (HRESULT hr = LoadSource(data, size, &src); Failed(hr)) return hr;
  if (info) *info = src.info;
  const D3DFORMAT fmt = ChooseFormat(format, src.info.Format);
  if (!CanConvert(fmt)) return D3DERR_INVALIDCALL;
  Ref<CubeTexture> tex;
  if (HRESULT hr = device->CreateCubeTexture(ChooseEdge(edge, src.info.Width), ChooseLevels(mipLevels, src.info.MipLevels),
                                             usage, fmt, pool, tex.put());
      Failed(hr))
    return hr;
  if (filter == D3DX_DEFAULT) filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;
  // A plain image fills every face.
  const bool cube = src.dds && src.ddsImage.faces == 6;
  for (uint32_t f = 0; f < 6; ++f)
    if (HRESULT hr = FillFace(tex.get(), f, src, cube ? f : 0, filter, colorKey); Failed(hr)) return hr;
  *out = tex.get();
  (*out)->AddRef();
  return D3D_OK;
}

HRESULT D3DXCreateCubeTextureFromFileExA(Device* device, const char* path, uint32_t edge, uint32_t mipLevels,
                                         uint32_t usage, D3DFORMAT format, D3DPOOL pool, uint32_t filter,
                                         uint32_t mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info, void* palette,
                                         CubeTexture** out) {
  if (!path) return D3DERR_INVALIDCALL;
  std::ifstream in(path, std::ios::binary);
  if (!in) return D3DERR_NOTFOUND;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) return D3DXERR_INVALIDDATA;
  return D3DXCreateCubeTextureFromFileInMemoryEx(device, bytes.data(), uint32_t(bytes.size()), edge, mipLevels, usage,
                                                 format, pool, filter, mipFilter, colorKey, info, palette, out);
}

HRESULT D3DXSaveTextureToFileInMemory(D3DXBuffer** out, D3DXIMAGE_FILEFORMAT format, BaseTexture* tex, const void*) {
  if (!out || !tex) return D3DERR_INVALIDCALL;
  *out = nullptr;
  std::vector<uint8_t> bytes;
  if (format == D3DXIFF_DDS) {
    DdsImage img;
    img.format = tex->Format();
    img.width = tex->Width();
    img.height = tex->Height();
    img.levels = tex->LevelCount();
    img.faces = tex->FaceCount();
    for (uint32_t f = 0; f < img.faces; ++f)
      for (uint32_t l = 0; l < img.levels; ++l) {
        img.data.emplace_back();
        if (!ReadLevel(tex, f, l, &img.data.back())) return D3DERR_INVALIDCALL;
      }
    bytes = WriteDds(img);
  } else {
    std::vector<uint8_t> level;
    FloatImage img;
    if (!CanConvert(tex->Format()) || !ReadLevel(tex, 0, 0, &level) ||
        !DecodeSurface(tex->Format(), level.data(), FormatPitch(tex->Format(), tex->Width()), tex->Width(), tex->Height(), &img))
      return D3DERR_INVALIDCALL;
    const int w = int(img.width), h = int(img.height);
    const int comp = HasAlphaChannel(tex->Format()) ? 4 : 3;
    switch (format) {
      case D3DXIFF_BMP:
      case D3DXIFF_DIB: {
        const auto px = Bytes8(img, comp);
        stbi_write_bmp_to_func(Append, &bytes, w, h, comp, px.data());
        break;
      }
      case D3DXIFF_JPG: {
        const auto px = Bytes8(img, 3);
        stbi_write_jpg_to_func(Append, &bytes, w, h, 3, px.data(), 95);
        break;
      }
      case D3DXIFF_TGA: {
        const auto px = Bytes8(img, comp);
        stbi_write_tga_to_func(Append, &bytes, w, h, comp, px.data());
        break;
      }
      case D3DXIFF_PNG: {
        const auto px = Bytes8(img, comp);
        stbi_write_png_to_func(Append, &bytes, w, h, comp, px.data(), w * comp);
        break;
      }
      case D3DXIFF_PPM: {
        const std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        bytes.assign(header.begin(), header.end());
        const auto px = Bytes8(img, 3);
        bytes.insert(bytes.end(), px.begin(), px.end());
        break;
      }
      case D3DXIFF_HDR:
        stbi_write_hdr_to_func(Append, &bytes, w, h, 4, img.rgba.data());
        break;
      case D3DXIFF_PFM: {
        const std::string header = "PF\n" + std::to_string(w) + " " + std::to_string(h) + "\n-1.0\n";
        bytes.assign(header.begin(), header.end());
        for (int y = h - 1; y >= 0; --y)  // bottom row first
          for (int x = 0; x < w; ++x) {
            const float* p = img.Pixel(uint32_t(x), uint32_t(y));
            const auto* b = reinterpret_cast<const uint8_t*>(p);
            bytes.insert(bytes.end(), b, b + 12);
          }
        break;
      }
      default:
        return D3DERR_INVALIDCALL;
    }
    if (bytes.empty()) return E_FAIL;
  }
  *out = new D3DXBuffer(bytes.data(), bytes.size());
  return D3D_OK;
}

HRESULT D3DXSaveTextureToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, BaseTexture* tex, const void* palette) {
  if (!path) return D3DERR_INVALIDCALL;
  Ref<D3DXBuffer> buffer;
  if (HRESULT hr = D3DXSaveTextureToFileInMemory(buffer.put(), format, tex, palette); Failed(hr)) return hr;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(buffer->GetBufferPointer()), buffer->GetBufferSize());
  return out.good() ? D3D_OK : E_FAIL;
}

HRESULT D3DXCreateTexture(Device* device, uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, Texture** out) {
  if (!device || !out) return D3DERR_INVALIDCALL;
  auto edge = [&](uint32_t v) {
    if (v == 0 || v == D3DX_DEFAULT) v = 256;
    return IsCompressedFormat(format) ? (v + 3) / 4 * 4 : v;
  };
  if (mipLevels == D3DX_DEFAULT) mipLevels = 0;
  return device->CreateTexture(edge(width), edge(height), mipLevels, usage, format, pool, out);
}

HRESULT D3DXLoadSurfaceFromSurface(Surface* dest, const void*, const RECT* destRect, Surface* source, const void*,
                                   const RECT* sourceRect, uint32_t filter, D3DCOLOR) {
  if (!dest || !source || !CanConvert(dest->Format()) || !CanConvert(source->Format())) return D3DERR_INVALIDCALL;
  std::vector<uint8_t> bytes;
  if (!ReadLevel(source->Texture(), source->Face(), source->Level(), &bytes)) return D3DERR_INVALIDCALL;
  FloatImage img;
  DecodeSurface(source->Format(), bytes.data(), FormatPitch(source->Format(), source->Width()), source->Width(),
                source->Height(), &img);
  const RECT s = sourceRect ? *sourceRect : RECT{0, 0, int32_t(source->Width()), int32_t(source->Height())};
  const RECT d = destRect ? *destRect : RECT{0, 0, int32_t(dest->Width()), int32_t(dest->Height())};
  if (s.left < 0 || s.top < 0 || s.right > int32_t(img.width) || s.bottom > int32_t(img.height) || s.right <= s.left ||
      s.bottom <= s.top || d.left < 0 || d.top < 0 || d.right > int32_t(dest->Width()) ||
      d.bottom > int32_t(dest->Height()) || d.right <= d.left || d.bottom <= d.top)
    return D3DERR_INVALIDCALL;
  FloatImage part;
  part.width = uint32_t(s.right - s.left);
  part.height = uint32_t(s.bottom - s.top);
  part.rgba.resize(size_t(part.width) * part.height * 4);
  for (uint32_t y = 0; y < part.height; ++y)
    for (uint32_t x = 0; x < part.width; ++x) std::memcpy(part.Pixel(x, y), img.Pixel(x + s.left, y + s.top), 16);
  if (filter == D3DX_DEFAULT) filter = D3DX_FILTER_TRIANGLE;
  FloatImage scaled = Resize(part, uint32_t(d.right - d.left), uint32_t(d.bottom - d.top), filter);
  // Decode the destination, paste, encode it again (block formats need whole blocks).
  D3DLOCKED_RECT lr;
  if (Failed(dest->LockRect(&lr, nullptr, 0))) return D3DERR_INVALIDCALL;
  FloatImage whole;
  DecodeSurface(dest->Format(), static_cast<uint8_t*>(lr.pBits), uint32_t(lr.Pitch), dest->Width(), dest->Height(), &whole);
  for (uint32_t y = 0; y < scaled.height; ++y)
    for (uint32_t x = 0; x < scaled.width; ++x) std::memcpy(whole.Pixel(x + d.left, y + d.top), scaled.Pixel(x, y), 16);
  EncodeSurface(dest->Format(), whole, static_cast<uint8_t*>(lr.pBits), uint32_t(lr.Pitch));
  return dest->UnlockRect();
}

}  // namespace gfx
