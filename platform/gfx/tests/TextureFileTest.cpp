// Texture files: round trips, load options and damaged input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "GfxTestUtil.h"
#include "platform/gfx/TextureFile.h"

namespace gfx {
namespace {

using test::MakeDevice;

class TextureFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = MakeDevice(4, 4);
    ASSERT_TRUE(device_);
  }

  // A texture whose texels come from f(x, y) as 0xAARRGGBB.
  template <class F>
  Ref<Texture> MakeArgb(uint32_t w, uint32_t h, F f, D3DFORMAT format = D3DFMT_A8R8G8B8) {
    Ref<Texture> t;
    EXPECT_EQ(device_->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, t.put()), D3D_OK);
    D3DLOCKED_RECT lr;
    t->LockRect(0, &lr, nullptr, 0);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] = f(x, y);
    t->UnlockRect(0);
    return t;
  }

  Ref<D3DXBuffer> Save(BaseTexture* t, D3DXIMAGE_FILEFORMAT format) {
    Ref<D3DXBuffer> b;
    EXPECT_EQ(D3DXSaveTextureToFileInMemory(b.put(), format, t, nullptr), D3D_OK) << format;
    return b;
  }

  Ref<Texture> Load(D3DXBuffer* b, D3DFORMAT format = D3DFMT_UNKNOWN, uint32_t mips = 1, D3DXIMAGE_INFO* info = nullptr,
                    uint32_t size = D3DX_DEFAULT_NONPOW2, uint32_t filter = D3DX_FILTER_NONE, D3DCOLOR key = 0) {
    Ref<Texture> t;
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device_.get(), b->GetBufferPointer(), b->GetBufferSize(), size, size,
                                                  mips, 0, format, D3DPOOL_MANAGED, filter, filter, key, info, nullptr,
                                                  t.put()),
              D3D_OK);
    return t;
  }

  std::vector<uint8_t> SavedBytes(BaseTexture* t, D3DXIMAGE_FILEFORMAT format) {
    Ref<D3DXBuffer> b = Save(t, format);
    const auto* bytes = static_cast<const uint8_t*>(b->GetBufferPointer());
    return {bytes, bytes + b->GetBufferSize()};
  }

  // The file's bytes into one level of `format` at the file's size, unfiltered.
  HRESULT LoadBytes(const std::vector<uint8_t>& file, D3DFORMAT format, Ref<Texture>* t) {
    return D3DXCreateTextureFromFileInMemoryEx(device_.get(), file.data(), uint32_t(file.size()), D3DX_DEFAULT_NONPOW2,
                                               D3DX_DEFAULT_NONPOW2, 1, 0, format, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                               D3DX_FILTER_NONE, 0, nullptr, nullptr, t->put());
  }

  std::unique_ptr<GlDevice> device_;
};

uint32_t Pattern(uint32_t x, uint32_t y) { return (0x40u + x * 50) << 24 | (x * 40) << 16 | (y * 60) << 8 | ((x + y) * 20); }

// A cache folder of the test's own, its entries listed.
class TextureCacheTest : public TextureFileTest {
 protected:
  void SetUp() override {
    TextureFileTest::SetUp();
    folder_ = std::filesystem::path(testing::TempDir()) / ("texture-cache-" + std::to_string(::getpid())) / "textures";
    std::filesystem::remove_all(folder_.parent_path());
  }
  void TearDown() override {
    SetTextureCacheFolder("");
    std::filesystem::remove_all(folder_.parent_path());
    TextureFileTest::TearDown();
  }
  std::vector<std::filesystem::path> Entries() const {
    std::vector<std::filesystem::path> found;
    if (std::filesystem::exists(folder_))
      for (const auto& e : std::filesystem::directory_iterator(folder_)) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
  }
  std::filesystem::path folder_;
};

std::vector<char> ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::filesystem::path& file, const std::vector<char>& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// A decoded texture is kept in a folder of this user's alone, and the next load of the same file
// with the same options comes from it; other options make an entry of their own.
TEST_F(TextureCacheTest, DecodedTexturesComeFromTheCacheFolderOnTheNextLoad) {
  SetTextureCacheFolder(folder_.string());
  Ref<Texture> t = MakeArgb(5, 3, Pattern);
  Ref<D3DXBuffer> png = Save(t.get(), D3DXIFF_PNG);
  D3DXIMAGE_INFO info{};
  const uint64_t hits = TextureCacheHits();
  ASSERT_EQ(Load(png.get(), D3DFMT_UNKNOWN, 1, &info)->LevelBytes(0, 0), t->LevelBytes(0, 0));
  EXPECT_EQ(TextureCacheHits(), hits);
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(std::filesystem::status(folder_).permissions(), std::filesystem::perms::owner_all);
  EXPECT_EQ(std::filesystem::status(folder_.parent_path()).permissions(), std::filesystem::perms::owner_all);
  D3DXIMAGE_INFO cachedInfo{};
  EXPECT_EQ(Load(png.get(), D3DFMT_UNKNOWN, 1, &cachedInfo)->LevelBytes(0, 0), t->LevelBytes(0, 0));
  EXPECT_EQ(TextureCacheHits(), hits + 1);
  EXPECT_EQ(cachedInfo.Width, info.Width);
  EXPECT_EQ(cachedInfo.ImageFileFormat, D3DXIFF_PNG);
  Load(png.get(), D3DFMT_X8R8G8B8);
  EXPECT_EQ(Entries().size(), 2u);
  EXPECT_EQ(TextureCacheHits(), hits + 1);
}

// An entry that is damaged, cut short, of another layout, emptied, writable by others or a link
// is never taken: the file is decoded anew and the entry written again.
TEST_F(TextureCacheTest, ADamagedOrForeignEntryIsDecodedAnew) {
  namespace fs = std::filesystem;
  SetTextureCacheFolder(folder_.string());
  Ref<Texture> t = MakeArgb(5, 3, Pattern);
  Ref<D3DXBuffer> png = Save(t.get(), D3DXIFF_PNG);
  Load(png.get());
  ASSERT_EQ(Entries().size(), 1u);
  const fs::path entry = Entries()[0];
  const std::vector<char> good = ReadAll(entry);
  ASSERT_GT(good.size(), 80u);
  const struct {
    const char* name;
    void (*damage)(const fs::path&, std::vector<char>);
  } cases[] = {
      {"a texel flipped", [](const fs::path& e, std::vector<char> b) { b[b.size() - 60] ^= 0x01; WriteAll(e, b); }},
      {"the last bytes cut", [](const fs::path& e, std::vector<char> b) { b.resize(b.size() - 10); WriteAll(e, b); }},
      {"the header cut", [](const fs::path& e, std::vector<char> b) { b.resize(12); WriteAll(e, b); }},
      {"empty", [](const fs::path& e, std::vector<char>) { WriteAll(e, {}); }},
      {"another layout", [](const fs::path& e, std::vector<char> b) { b[7] ^= 0x7F; WriteAll(e, b); }},
      {"a huge size in the header",
       [](const fs::path& e, std::vector<char> b) { std::memset(&b[24], 0x7F, 8); WriteAll(e, b); }},
      {"writable by others",
       [](const fs::path& e, std::vector<char> b) {
         b[b.size() - 60] ^= 0x01;   // only the mode could make it pass
         WriteAll(e, b);
         fs::permissions(e, fs::perms::others_write, fs::perm_options::add);
       }},
      {"a link to another file",
       [](const fs::path& e, std::vector<char> b) {
         const fs::path elsewhere = e.parent_path().parent_path() / "elsewhere.tex";
         WriteAll(elsewhere, b);
         fs::remove(e);
         fs::create_symlink(elsewhere, e);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(entry);
    c.damage(entry, good);
    const uint64_t hits = TextureCacheHits();
    EXPECT_EQ(Load(png.get())->LevelBytes(0, 0), t->LevelBytes(0, 0));
    EXPECT_EQ(TextureCacheHits(), hits);
    // Written anew: the next load takes it.
    EXPECT_EQ(ReadAll(entry), good);
    EXPECT_EQ(Load(png.get())->LevelBytes(0, 0), t->LevelBytes(0, 0));
    EXPECT_EQ(TextureCacheHits(), hits + 1);
  }
}

// A folder that others may write is neither read nor written.
TEST_F(TextureCacheTest, AFolderOthersMayWriteIsNotUsed) {
  namespace fs = std::filesystem;
  fs::create_directories(folder_);
  fs::permissions(folder_, fs::perms::all);
  SetTextureCacheFolder(folder_.string());
  Ref<Texture> t = MakeArgb(5, 3, Pattern);
  Ref<D3DXBuffer> png = Save(t.get(), D3DXIFF_PNG);
  const uint64_t hits = TextureCacheHits();
  EXPECT_EQ(Load(png.get())->LevelBytes(0, 0), t->LevelBytes(0, 0));
  EXPECT_EQ(Load(png.get())->LevelBytes(0, 0), t->LevelBytes(0, 0));
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(TextureCacheHits(), hits);
}

// Past its limit the folder loses its least recently used entries down to half the limit.
TEST_F(TextureCacheTest, TheFolderStaysUnderItsLimitLosingTheLeastRecentlyUsed) {
  namespace fs = std::filesystem;
  std::vector<Ref<D3DXBuffer>> files;
  for (uint32_t i = 0; i < 8; ++i)
    files.push_back(Save(MakeArgb(16, 16, [i](uint32_t x, uint32_t y) { return Pattern(x, y) + i; }).get(), D3DXIFF_PNG));
  SetTextureCacheFolder(folder_.string());
  // The entry of each file, as its first load adds it.
  std::vector<fs::path> entries;
  auto loadNew = [&](size_t i) {
    const std::vector<fs::path> before = Entries();
    Load(files[i].get());
    for (const auto& e : Entries())
      if (std::find(before.begin(), before.end(), e) == before.end()) entries.push_back(e);
    ASSERT_EQ(entries.size(), i + 1);
  };
  loadNew(0);
  const uint64_t entryBytes = fs::file_size(entries[0]);
  SetTextureCacheFolder(folder_.string(), entryBytes * 4);
  for (size_t i = 1; i < 4; ++i) loadNew(i);
  ASSERT_EQ(Entries().size(), 4u);   // at the limit, not past it
  // Used 3, 2 and 1 hours ago; the first one just now, from the cache.
  for (size_t i = 1; i < 4; ++i)
    fs::last_write_time(entries[i], fs::file_time_type::clock::now() - std::chrono::hours(4 - i));
  const uint64_t hits = TextureCacheHits();
  Load(files[0].get());
  EXPECT_EQ(TextureCacheHits(), hits + 1);
  loadNew(4);
  EXPECT_EQ(Entries(), (std::vector<fs::path>{std::min(entries[0], entries[4]), std::max(entries[0], entries[4])}));
  for (size_t i = 5; i < files.size(); ++i) {
    Load(files[i].get());
    uint64_t total = 0;
    for (const auto& e : Entries()) total += fs::file_size(e);
    EXPECT_LE(total, entryBytes * 4) << i;
  }
}

TEST_F(TextureFileTest, PngRoundTripKeepsEveryTexelAndReportsTheFile) {
  Ref<Texture> t = MakeArgb(5, 3, Pattern);
  Ref<D3DXBuffer> png = Save(t.get(), D3DXIFF_PNG);
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(png->GetBufferPointer(), png->GetBufferSize(), &info), D3D_OK);
  EXPECT_EQ(info.Width, 5u);
  EXPECT_EQ(info.Height, 3u);
  EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
  Ref<Texture> back = Load(png.get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 5u);
  EXPECT_EQ(back->LevelBytes(0, 0), t->LevelBytes(0, 0));
}

// `file` with `bytes` put in at `at`.
std::vector<uint8_t> Spliced(const std::vector<uint8_t>& file, size_t at, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out(file.begin(), file.begin() + long(at));
  out.insert(out.end(), bytes.begin(), bytes.end());
  out.insert(out.end(), file.begin() + long(at), file.end());
  return out;
}

// A PNG's chunks at byte offsets: {offset, length, type}.
struct PngChunk { size_t at; uint32_t length; std::string type; };
std::vector<PngChunk> PngChunks(const std::vector<uint8_t>& png) {
  std::vector<PngChunk> chunks;
  for (size_t at = 8; at + 8 <= png.size();) {
    const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    chunks.push_back({at, length, std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8)});
    at += 12 + size_t(length);
  }
  return chunks;
}

std::vector<uint8_t> PngChunkBytes(uint32_t length, const char* type, size_t dataBytes) {
  std::vector<uint8_t> c = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
  c.insert(c.end(), type, type + 4);
  c.resize(c.size() + dataBytes + 4, 0);  // data and a CRC (not checked by the reader)
  return c;
}

// PNG files whose chunks are out of the ordinary: empty data chunks before the picture load as
// the picture; a chunk that runs past the end of the file is refused (its declared length is
// never taken as a size to make room for), header and all; the end chunk's length is not read.
TEST_F(TextureFileTest, PngChunksAreTakenOnlyAsFarAsTheFileGoes) {
  Ref<Texture> t = MakeArgb(7, 5, Pattern);
  const std::vector<uint8_t> png = SavedBytes(t.get(), D3DXIFF_PNG);
  const std::vector<PngChunk> chunks = PngChunks(png);
  ASSERT_GE(chunks.size(), 3u);
  const auto idat = std::find_if(chunks.begin(), chunks.end(), [](const PngChunk& c) { return c.type == "IDAT"; });
  ASSERT_NE(idat, chunks.end());
  ASSERT_EQ(chunks.back().type, "IEND");
  const auto insert = [&](size_t at, const std::vector<uint8_t>& chunk) { return Spliced(png, at, chunk); };
  const std::vector<uint8_t> empty = PngChunkBytes(0, "IDAT", 0);
  std::vector<uint8_t> twoEmpty = empty;
  twoEmpty.insert(twoEmpty.end(), empty.begin(), empty.end());
  const std::vector<uint8_t> oneEmptyFirst = insert(idat->at, empty);
  const std::vector<uint8_t> twoEmptyFirst = insert(idat->at, twoEmpty);
  const std::vector<uint8_t> emptyAfter = insert(idat->at + 12 + idat->length, empty);
  std::vector<uint8_t> longEnd = png;
  longEnd[chunks.back().at] = 0x40;  // IEND declaring a gigabyte
  std::vector<uint8_t> longData = png;
  longData[idat->at] = 0x3F;  // the data chunk declaring most of a gigabyte more than there is
  std::vector<uint8_t> cutInData(png.begin(), png.begin() + long(idat->at + 8 + idat->length / 2));
  const std::vector<uint8_t> longText = insert(idat->at, PngChunkBytes(0x7FFFFFF0u, "tEXt", 3));
  struct Case { const char* name; const std::vector<uint8_t>* file; bool loads; };
  const Case cases[] = {{"as saved", &png, true},
                        {"an empty data chunk first", &oneEmptyFirst, true},
                        {"two empty data chunks first", &twoEmptyFirst, true},
                        {"an empty data chunk after the data", &emptyAfter, true},
                        {"an end chunk with a length", &longEnd, true},
                        {"a data chunk longer than the file", &longData, false},
                        {"a file cut inside its data", &cutInData, false},
                        {"a text chunk longer than the file", &longText, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t>& file = *c.file;
    D3DXIMAGE_INFO info{};
    const HRESULT header = D3DXGetImageInfoFromFileInMemory(file.data(), uint32_t(file.size()), &info);
    Ref<Texture> back;
    const HRESULT hr = LoadBytes(file, D3DFMT_UNKNOWN, &back);
    if (c.loads) {
      ASSERT_EQ(header, D3D_OK);
      EXPECT_EQ(info.Width, 7u);
      ASSERT_EQ(hr, D3D_OK);
      EXPECT_EQ(back->LevelBytes(0, 0), t->LevelBytes(0, 0));
    } else {
      EXPECT_EQ(hr, D3DXERR_INVALIDDATA);
      EXPECT_EQ(header, D3DXERR_INVALIDDATA);
    }
  }
}

// JPEG Huffman tables: one of more than 256 codes is refused wherever a decoder would come to
// it (between segments or after the picture's data), as is a scan that needs a table no segment
// defined; bytes that only look like a table inside another segment are not read as one. Formats
// no texture is made from are refused.
TEST_F(TextureFileTest, JpegTablesAreCheckedWhereADecoderReadsThem) {
  Ref<Texture> t = MakeArgb(8, 8, Pattern, D3DFMT_X8R8G8B8);
  const std::vector<uint8_t> jpeg = SavedBytes(t.get(), D3DXIFF_JPG);
  size_t table = 0;
  for (size_t i = 2; i + 1 < jpeg.size() && table == 0; ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC4) table = i;
  ASSERT_NE(table, 0u);
  // A table segment declaring 16 * 32 codes.
  std::vector<uint8_t> bigTable = {0xFF, 0xC4, 0x02, 0x13, 0x00};
  bigTable.resize(bigTable.size() + 16, 0x20);
  bigTable.resize(bigTable.size() + 512, 0x01);
  const auto insert = [&](size_t at, const std::vector<uint8_t>& segment) { return Spliced(jpeg, at, segment); };
  std::vector<uint8_t> tooManyCodes = jpeg;
  std::fill(tooManyCodes.begin() + long(table) + 5, tooManyCodes.begin() + long(table) + 21, 0x20);
  // The same in the last table of the segment.
  size_t last = table + 4;
  for (size_t next = last, end = table + 2 + (size_t(jpeg[table + 2]) << 8 | jpeg[table + 3]); next < end;) {
    last = next;
    size_t codes = 0;
    for (size_t i = 1; i <= 16; ++i) codes += jpeg[next + i];
    next += 17 + codes;
  }
  ASSERT_GT(last, table + 4);
  std::vector<uint8_t> lastTooMany = jpeg;
  std::fill(lastTooMany.begin() + long(last) + 1, lastTooMany.begin() + long(last) + 17, 0x20);
  // A scan whose first component names DC and AC tables 3, which no segment defines.
  std::vector<uint8_t> undefinedTable = jpeg;
  for (size_t i = 2; i + 1 < undefinedTable.size(); ++i)
    if (undefinedTable[i] == 0xFF && undefinedTable[i + 1] == 0xDA) {
      undefinedTable[i + 6] = 0x33;
      break;
    }
  // The same bytes as the payload of a comment segment: a comment, not a table.
  std::vector<uint8_t> comment = {0xFF, 0xFE, uint8_t((bigTable.size() + 2) >> 8), uint8_t(bigTable.size() + 2)};
  comment.insert(comment.end(), bigTable.begin(), bigTable.end());
  std::vector<uint8_t> afterData(jpeg.begin(), jpeg.end() - 2);  // before the end marker
  afterData.insert(afterData.end(), bigTable.begin(), bigTable.end());
  afterData.insert(afterData.end(), {0xFF, 0xD9});
  std::vector<uint8_t> fillFirst = jpeg, fillFirstTooMany = tooManyCodes;
  fillFirst.insert(fillFirst.begin(), 0xFF);  // fill bytes may come before the start marker
  fillFirstTooMany.insert(fillFirstTooMany.begin(), 0xFF);
  // The saved picture without its quantisation tables.
  std::vector<uint8_t> noQuantisers(jpeg.begin(), jpeg.begin() + 2);
  for (size_t at = 2; at + 4 <= jpeg.size();) {
    const size_t length = jpeg[at + 1] == 0xDA ? jpeg.size() - at - 2 : size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
    if (jpeg[at + 1] != 0xDB) noQuantisers.insert(noQuantisers.end(), jpeg.begin() + long(at), jpeg.begin() + long(at + 2 + length));
    at += 2 + length;
  }
  ASSERT_LT(noQuantisers.size(), jpeg.size());
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                                    ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'};
  struct Case { const char* name; std::vector<uint8_t> file; bool loads; };
  const Case cases[] = {{"as saved", jpeg, true},
                        {"a comment with table bytes in it", insert(table, comment), true},
                        {"fill bytes first", fillFirst, true},
                        {"a table of too many codes", tooManyCodes, false},
                        {"fill bytes first and a table of too many codes", fillFirstTooMany, false},
                        {"the segment's last table of too many codes", lastTooMany, false},
                        {"a scan with a table never defined", undefinedTable, false},
                        {"no quantisation table", noQuantisers, false},
                        {"a table of too many codes first", insert(table, bigTable), false},
                        {"a table of too many codes after the data", afterData, false},
                        {"a GIF picture", gif, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    D3DXIMAGE_INFO info{};
    const HRESULT header = D3DXGetImageInfoFromFileInMemory(c.file.data(), uint32_t(c.file.size()), &info);
    Ref<Texture> back;
    const HRESULT hr = LoadBytes(c.file, D3DFMT_X8R8G8B8, &back);
    if (c.loads) {
      ASSERT_EQ(header, D3D_OK);
      EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
      ASSERT_EQ(hr, D3D_OK);
      EXPECT_EQ(back->Width(), 8u);
    } else {
      EXPECT_EQ(hr, D3DXERR_INVALIDDATA);
      EXPECT_EQ(header, D3DXERR_INVALIDDATA);
    }
  }
}

// A progressive JPEG's scans each read only their own tables: a first DC scan its DC tables, a
// refinement of the DC coefficients none, an AC scan its AC tables; the quantisation tables are
// needed by the end. An 8x8 grey picture of one component, every coefficient 0.
std::vector<uint8_t> ProgressiveJpeg(uint8_t acScanTables, bool quantiser) {
  std::vector<uint8_t> f = {0xFF, 0xD8};
  const auto segment = [&](uint8_t code, std::vector<uint8_t> payload) {
    f.insert(f.end(), {0xFF, code, uint8_t((payload.size() + 2) >> 8), uint8_t(payload.size() + 2)});
    f.insert(f.end(), payload.begin(), payload.end());
  };
  const auto huffman = [&](uint8_t table) {  // one code of one bit, for the symbol 0
    std::vector<uint8_t> payload = {table, 1};
    payload.resize(17, 0);
    payload.push_back(0);
    segment(0xC4, payload);
  };
  if (quantiser) {
    std::vector<uint8_t> dqt = {0x00};
    dqt.resize(65, 1);
    segment(0xDB, dqt);
  }
  segment(0xC2, {8, 0, 8, 0, 8, 1, 1, 0x11, 0});
  huffman(0x00);
  segment(0xDA, {1, 1, 0x03, 0, 0, 0x00});  // first DC scan; AC table 3 never defined
  f.insert(f.end(), {0x00, 0x00});
  segment(0xDA, {1, 1, 0x33, 0, 0, 0x10});  // DC refinement
  f.insert(f.end(), {0x00, 0x00});
  huffman(0x11);
  segment(0xDA, {1, 1, acScanTables, 1, 63, 0x00});  // AC scan
  f.insert(f.end(), {0x00, 0x00, 0xFF, 0xD9});
  return f;
}

TEST_F(TextureFileTest, ProgressiveJpegScansNeedOnlyTheTablesTheyRead) {
  struct Case { const char* name; std::vector<uint8_t> file; bool loads; };
  const Case cases[] = {{"every table a scan reads defined", ProgressiveJpeg(0x31, true), true},
                        {"an AC scan whose AC table is not defined", ProgressiveJpeg(0x32, true), false},
                        {"no quantisation table", ProgressiveJpeg(0x31, false), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(c.file.data(), uint32_t(c.file.size()), &info),
              c.loads ? D3D_OK : D3DXERR_INVALIDDATA);
    Ref<Texture> back;
    ASSERT_EQ(LoadBytes(c.file, D3DFMT_X8R8G8B8, &back), c.loads ? D3D_OK : D3DXERR_INVALIDDATA);
    if (c.loads) {
      EXPECT_EQ(back->Width(), 8u);
    }
  }
}

// Radiance pictures whose pixel data would have the decoder loop for ever (a run-length count of
// 0, or data that ends inside a run-length line) or leave pixels unset (flat data cut short) are
// refused; whole ones load, run-length coded (8 or more wide) or flat.
TEST_F(TextureFileTest, RadianceDataIsReadOnlyAsFarAsItGoes) {
  const auto saved = [&](uint32_t width) {
    Ref<Texture> t = MakeArgb(width, 2, Pattern);
    return SavedBytes(t.get(), D3DXIFF_HDR);
  };
  const std::vector<uint8_t> coded = saved(9), flat = saved(4);
  const std::string sizeLine = "-Y 2 +X 9\n";
  const auto found = std::search(coded.begin(), coded.end(), sizeLine.begin(), sizeLine.end());
  ASSERT_NE(found, coded.end());
  const size_t data = size_t(found - coded.begin()) + sizeLine.size();
  ASSERT_EQ(coded[data], 2);  // a run-length line: 2, 2, width
  std::vector<uint8_t> zeroCount = coded;
  zeroCount[data + 4] = 0;
  const std::vector<uint8_t> codedCut(coded.begin(), coded.begin() + long(data) + 10);
  const std::vector<uint8_t> flatCut(flat.begin(), flat.end() - 4);
  std::vector<uint8_t> codedThenFlatCut = coded;  // a line that is not run-length coded: flat from there
  codedThenFlatCut[data] = 0x80;
  codedThenFlatCut.resize(data + 4 * 17);
  struct Case { const char* name; const std::vector<uint8_t>* file; bool loads; };
  const Case cases[] = {{"run-length coded", &coded, true},
                        {"flat", &flat, true},
                        {"a count of 0", &zeroCount, false},
                        {"cut inside a run-length line", &codedCut, false},
                        {"flat, one pixel short", &flatCut, false},
                        {"flat after a first pixel, one pixel short", &codedThenFlatCut, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<Texture> back;
    EXPECT_EQ(LoadBytes(*c.file, D3DFMT_UNKNOWN, &back), c.loads ? D3D_OK : D3DXERR_INVALIDDATA);
  }
}

TEST_F(TextureFileTest, EverySaveFormatLoadsBackAtItsSize) {
  Ref<Texture> t = MakeArgb(6, 4, [](uint32_t x, uint32_t y) { return 0xFF000000u | (x < 3 ? 0xFF0000u : 0) | (y < 2 ? 0xFFu : 0); });
  struct Case { D3DXIMAGE_FILEFORMAT format; D3DXIMAGE_FILEFORMAT reported; bool exact; };
  const Case cases[] = {{D3DXIFF_BMP, D3DXIFF_BMP, true}, {D3DXIFF_JPG, D3DXIFF_JPG, false}, {D3DXIFF_TGA, D3DXIFF_TGA, true},
                        {D3DXIFF_PNG, D3DXIFF_PNG, true}, {D3DXIFF_DDS, D3DXIFF_DDS, true}, {D3DXIFF_PPM, D3DXIFF_PPM, true},
                        {D3DXIFF_DIB, D3DXIFF_BMP, true}, {D3DXIFF_HDR, D3DXIFF_HDR, true}, {D3DXIFF_PFM, D3DXIFF_PFM, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Ref<D3DXBuffer> file = Save(t.get(), c.format);
    ASSERT_TRUE(file);
    D3DXIMAGE_INFO info{};
    Ref<Texture> back = Load(file.get(), D3DFMT_A8R8G8B8, 1, &info);
    ASSERT_TRUE(back);
    EXPECT_EQ(info.ImageFileFormat, c.reported);
    EXPECT_EQ(back->Width(), 6u);
    EXPECT_EQ(back->Height(), 4u);
    const auto* a = reinterpret_cast<const uint32_t*>(t->LevelBytes(0, 0).data());
    const auto* b = reinterpret_cast<const uint32_t*>(back->LevelBytes(0, 0).data());
    for (int i = 0; i < 24; ++i) {
      for (int shift : {0, 8, 16}) {
        const int da = int((a[i] >> shift) & 0xFF), db = int((b[i] >> shift) & 0xFF);
        EXPECT_NEAR(da, db, c.exact ? 0 : 40) << "texel " << i;
      }
    }
  }
}

TEST_F(TextureFileTest, DdsBlockFormatsRoundTripBitForBit) {
  // Flat 4x4 blocks of colours that 5:6:5 holds exactly.
  const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  Ref<Texture> src = MakeArgb(8, 8, [&](uint32_t x, uint32_t y) { return colours[(y / 4) * 2 + x / 4]; });
  Ref<Surface> srcLevel;
  src->GetSurfaceLevel(0, srcLevel.put());
  for (D3DFORMAT f : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
    SCOPED_TRACE(f);
    Ref<Texture> dxt;
    ASSERT_EQ(device_->CreateTexture(8, 8, 2, 0, f, D3DPOOL_MANAGED, dxt.put()), D3D_OK);
    for (uint32_t l = 0; l < 2; ++l) {
      Ref<Surface> level;
      dxt->GetSurfaceLevel(l, level.put());
      ASSERT_EQ(D3DXLoadSurfaceFromSurface(level.get(), nullptr, nullptr, srcLevel.get(), nullptr, nullptr, D3DX_FILTER_BOX, 0), D3D_OK);
    }
    Ref<D3DXBuffer> dds = Save(dxt.get(), D3DXIFF_DDS);
    D3DXIMAGE_INFO info{};
    Ref<Texture> back = Load(dds.get(), D3DFMT_UNKNOWN, D3DX_FROM_FILE, &info);
    ASSERT_TRUE(back);
    EXPECT_EQ(info.Format, f);
    EXPECT_EQ(info.MipLevels, 2u);
    ASSERT_EQ(back->Format(), f);
    ASSERT_EQ(back->LevelCount(), 2u);
    EXPECT_EQ(back->LevelBytes(0, 0), dxt->LevelBytes(0, 0));
    EXPECT_EQ(back->LevelBytes(0, 1), dxt->LevelBytes(0, 1));
    // Decoded to 32 bits the flat blocks come back exactly.
    Ref<Texture> argb = Load(dds.get(), D3DFMT_A8R8G8B8);
    const auto* px = reinterpret_cast<const uint32_t*>(argb->LevelBytes(0, 0).data());
    EXPECT_EQ(px[0], colours[0]);
    EXPECT_EQ(px[7], colours[1]);
    EXPECT_EQ(px[8 * 7], colours[2]);
    EXPECT_EQ(px[63], colours[3]);
  }
}

TEST_F(TextureFileTest, DdsCubeMapRoundTripsFaceByFace) {
  Ref<CubeTexture> cube;
  ASSERT_EQ(device_->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cube.put()), D3D_OK);
  for (uint32_t f = 0; f < 6; ++f) {
    D3DLOCKED_RECT lr;
    cube->LockRect(f, 0, &lr, nullptr, 0);
    for (int i = 0; i < 16; ++i) static_cast<uint32_t*>(lr.pBits)[i] = 0xFF000000u | (f * 40) << 8 | uint32_t(i);
    cube->UnlockRect(f, 0);
  }
  Ref<D3DXBuffer> dds = Save(cube.get(), D3DXIFF_DDS);
  Ref<CubeTexture> back;
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(device_.get(), dds->GetBufferPointer(), dds->GetBufferSize(), D3DX_DEFAULT,
                                                    D3DX_FROM_FILE, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                    D3DX_FILTER_NONE, 0, &info, nullptr, back.put()),
            D3D_OK);
  EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
  ASSERT_EQ(back->Width(), 4u);
  for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(back->LevelBytes(f, 0), cube->LevelBytes(f, 0)) << "face " << f;
}

TEST_F(TextureFileTest, SavingAsBlockCompressedCopyKeepsTheLook) {
  // What the renderer does before saving in DXT3: a one-level DXT3 copy of level 0.
  Ref<Texture> src = MakeArgb(6, 6, [](uint32_t x, uint32_t) { return x < 4 ? 0xFFFF0000u : 0x800000FFu; });
  Ref<Texture> dxt;
  ASSERT_EQ(D3DXCreateTexture(device_.get(), 6, 6, 1, 0, D3DFMT_DXT3, D3DPOOL_MANAGED, dxt.put()), D3D_OK);
  EXPECT_EQ(dxt->Width(), 8u);  // whole blocks
  Ref<Surface> from, to;
  src->GetSurfaceLevel(0, from.put());
  dxt->GetSurfaceLevel(0, to.put());
  RECT r{0, 0, 6, 6};
  ASSERT_EQ(D3DXLoadSurfaceFromSurface(to.get(), nullptr, &r, from.get(), nullptr, nullptr, D3DX_FILTER_NONE, 0), D3D_OK);
  Ref<Texture> back = Load(Save(dxt.get(), D3DXIFF_PNG).get(), D3DFMT_A8R8G8B8);
  const auto* px = reinterpret_cast<const uint32_t*>(back->LevelBytes(0, 0).data());
  EXPECT_EQ(px[0], 0xFFFF0000u);
  EXPECT_EQ(px[5], 0x880000FFu);  // alpha in 4 bits: 0x80 becomes 0x88
}

TEST_F(TextureFileTest, PfmRoundTripKeepsFloats) {
  Ref<Texture> t;
  ASSERT_EQ(device_->CreateTexture(3, 2, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED, t.put()), D3D_OK);
  D3DLOCKED_RECT lr;
  t->LockRect(0, &lr, nullptr, 0);
  float* f = static_cast<float*>(lr.pBits);
  for (int i = 0; i < 6; ++i) {
    f[i * 4 + 0] = -1.5f + i;
    f[i * 4 + 1] = 1000.25f * i;
    f[i * 4 + 2] = 1e-3f * i;
    f[i * 4 + 3] = 1.f;
  }
  t->UnlockRect(0);
  Ref<D3DXBuffer> pfm = Save(t.get(), D3DXIFF_PFM);
  Ref<Texture> back = Load(pfm.get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Format(), D3DFMT_A32B32G32R32F);
  EXPECT_EQ(back->LevelBytes(0, 0), t->LevelBytes(0, 0));
}

// Float texels into the four-byte formats: each channel clamped to 0..1 and rounded to the nearest
// of 256 steps, NaN as 0; without alpha the top byte is full. From a DDS (alpha kept) and from a
// PFM (no alpha: 1), of one level and of a chain.
TEST_F(TextureFileTest, FloatTexelsRoundToEightBitsInEveryFourByteFormat) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    uint32_t eight;
  } values[] = {{std::nanf(""), 0},   {-inf, 0},         {-1.f, 0},  {-0.f, 0},   {0.f, 0},     {0.3f / 255, 0},
                {0.7f / 255, 1},      {1.f / 255, 1},    {0.2f, 51}, {0.5f, 128}, {0.75f, 191}, {std::nextafter(1.f, 0.f), 255},
                {1.f, 255},           {2.f, 255},        {inf, 255}, {0.1f, 26}};
  constexpr uint32_t n = std::size(values);
  Ref<Texture> t;
  ASSERT_EQ(device_->CreateTexture(n, 2, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED, t.put()), D3D_OK);
  D3DLOCKED_RECT lr;
  t->LockRect(0, &lr, nullptr, 0);
  auto channel = [&](uint32_t x, int k) { return (x + 5 * uint32_t(k)) % n; };  // which value each channel holds
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < n; ++x)
      for (int k = 0; k < 4; ++k)
        reinterpret_cast<float*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x * 4 + k] = values[channel(x, k)].value;
  t->UnlockRect(0);
  const struct {
    D3DFORMAT format;
    int shift[4];  // of R, G, B, A; -1: no alpha
  } formats[] = {{D3DFMT_A8R8G8B8, {16, 8, 0, 24}},
                 {D3DFMT_X8R8G8B8, {16, 8, 0, -1}},
                 {D3DFMT_A8B8G8R8, {0, 8, 16, 24}},
                 {D3DFMT_X8B8G8R8, {0, 8, 16, -1}}};
  for (const D3DXIMAGE_FILEFORMAT file : {D3DXIFF_DDS, D3DXIFF_PFM}) {
    Ref<D3DXBuffer> saved = Save(t.get(), file);
    for (const auto& f : formats) {
      for (const uint32_t levels : {1u, 2u}) {
        Ref<Texture> back = Load(saved.get(), f.format, levels);
        ASSERT_TRUE(back) << file << " " << f.format;
        ASSERT_EQ(back->LevelCount(), levels);
        const auto* px = reinterpret_cast<const uint32_t*>(back->LevelBytes(0, 0).data());
        for (uint32_t x = 0; x < n; ++x) {
          uint32_t expected = f.shift[3] < 0 ? 0xFF000000u : 0u;
          for (int k = 0; k < 4; ++k) {
            const uint32_t eight = k == 3 && file == D3DXIFF_PFM ? 255u : values[channel(x, k)].eight;
            if (f.shift[k] >= 0) expected |= eight << f.shift[k];
          }
          EXPECT_EQ(px[x], expected) << "file " << file << " format " << f.format << " texel " << x;
          EXPECT_EQ(px[n + x], expected) << "second row, file " << file << " format " << f.format << " texel " << x;
        }
      }
    }
  }
}

// An 8-bit picture into the four-byte formats goes in as stored, every byte value in every
// channel, and its further levels are those of the float form (made here through a colour key
// that matches no texel).
TEST_F(TextureFileTest, EightBitPicturesGoInAsStoredInEveryFourByteFormat) {
  constexpr uint32_t kKey = 0xFE010203u;
  auto texel = [](uint32_t x, uint32_t y) {
    const uint32_t r = x ^ (y * 0x55), g = 255 - x, b = (x * 7 + y) & 255, a = (x * 13 + 5) & 255;
    return a << 24 | r << 16 | g << 8 | b;
  };
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 256; ++x) ASSERT_NE(texel(x, y), kKey);
  Ref<Texture> t = MakeArgb(256, 4, texel);
  Ref<D3DXBuffer> png = Save(t.get(), D3DXIFF_PNG);
  const struct {
    D3DFORMAT format;
    uint32_t (*from)(uint32_t argb);
  } formats[] = {
      {D3DFMT_A8R8G8B8, [](uint32_t c) { return c; }},
      {D3DFMT_X8R8G8B8, [](uint32_t c) { return c | 0xFF000000u; }},
      {D3DFMT_A8B8G8R8, [](uint32_t c) { return (c & 0xFF00FF00u) | (c >> 16 & 0xFF) | (c & 0xFF) << 16; }},
      {D3DFMT_X8B8G8R8, [](uint32_t c) { return 0xFF000000u | (c & 0xFF00u) | (c >> 16 & 0xFF) | (c & 0xFF) << 16; }},
  };
  for (const auto& f : formats) {
    for (const uint32_t levels : {1u, 3u}) {
      Ref<Texture> direct = Load(png.get(), f.format, levels);
      Ref<Texture> viaFloat = Load(png.get(), f.format, levels, nullptr, D3DX_DEFAULT_NONPOW2, D3DX_FILTER_NONE, kKey);
      ASSERT_TRUE(direct && viaFloat) << f.format;
      ASSERT_EQ(direct->LevelCount(), levels);
      const auto* px = reinterpret_cast<const uint32_t*>(direct->LevelBytes(0, 0).data());
      for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 256; ++x)
          ASSERT_EQ(px[y * 256 + x], f.from(texel(x, y))) << "format " << f.format << " texel " << x << "," << y;
      for (uint32_t l = 0; l < levels; ++l)
        EXPECT_EQ(direct->LevelBytes(0, l), viaFloat->LevelBytes(0, l)) << "format " << f.format << " level " << l;
    }
  }
}

// A picture loaded as a cube map fills all six faces, every level, as it fills a plain texture.
TEST_F(TextureFileTest, APictureFillsEveryFaceOfACubeMapAlike) {
  auto texel = [](uint32_t x, uint32_t y) { return (x * 31 + y) << 24 | (x * 29) << 16 | (y * 27) << 8 | (x ^ y) * 9; };
  Ref<Texture> t = MakeArgb(8, 8, texel);
  Ref<D3DXBuffer> png = Save(t.get(), D3DXIFF_PNG);
  const struct {
    D3DFORMAT format;
    uint32_t levels, edge;
  } cases[] = {{D3DFMT_A8R8G8B8, 1, 8}, {D3DFMT_A8R8G8B8, 0, 8}, {D3DFMT_X8B8G8R8, 1, 8},
               {D3DFMT_X8B8G8R8, 0, 8}, {D3DFMT_R5G6B5, 0, 8},   {D3DFMT_A8R8G8B8, 0, 4}};
  for (const auto& c : cases) {
    Ref<Texture> plain = Load(png.get(), c.format, c.levels, nullptr, c.edge, D3DX_FILTER_TRIANGLE);
    Ref<CubeTexture> cube;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(device_.get(), png->GetBufferPointer(), png->GetBufferSize(),
                                                      c.edge, c.levels, 0, c.format, D3DPOOL_MANAGED,
                                                      D3DX_FILTER_TRIANGLE, D3DX_FILTER_TRIANGLE, 0, nullptr, nullptr,
                                                      cube.put()),
              D3D_OK);
    ASSERT_TRUE(plain);
    ASSERT_EQ(cube->LevelCount(), plain->LevelCount());
    for (uint32_t f = 0; f < 6; ++f)
      for (uint32_t l = 0; l < plain->LevelCount(); ++l)
        EXPECT_EQ(cube->LevelBytes(f, l), plain->LevelBytes(0, l))
            << "format " << c.format << " edge " << c.edge << " face " << f << " level " << l;
  }
}

TEST_F(TextureFileTest, SizeMipAndColourKeyOptions) {
  Ref<Texture> t = MakeArgb(5, 3, [](uint32_t x, uint32_t) { return x == 0 ? 0xFFFF00FFu : 0xFF204060u; });
  Ref<D3DXBuffer> png = Save(t.get(), D3DXIFF_PNG);
  // Powers of two and a full mip chain.
  Ref<Texture> pow2 = Load(png.get(), D3DFMT_A8R8G8B8, D3DX_DEFAULT, nullptr, D3DX_DEFAULT, D3DX_FILTER_TRIANGLE);
  EXPECT_EQ(pow2->Width(), 8u);
  EXPECT_EQ(pow2->Height(), 4u);
  EXPECT_EQ(pow2->LevelCount(), 4u);
  // Unscaled into a larger texture: the image sits top-left.
  Ref<Texture> placed = Load(png.get(), D3DFMT_A8R8G8B8, 1, nullptr, 8, D3DX_FILTER_NONE);
  const auto* px = reinterpret_cast<const uint32_t*>(placed->LevelBytes(0, 0).data());
  EXPECT_EQ(px[1], 0xFF204060u);
  EXPECT_EQ(px[8 * 2 + 4], 0xFF204060u);
  EXPECT_EQ(px[8 * 3 + 4], 0u);
  EXPECT_EQ(px[5], 0u);
  // The colour key turns its colour into transparent black.
  Ref<Texture> keyed = Load(png.get(), D3DFMT_A8R8G8B8, 1, nullptr, D3DX_DEFAULT_NONPOW2, D3DX_FILTER_NONE, 0xFFFF00FFu);
  px = reinterpret_cast<const uint32_t*>(keyed->LevelBytes(0, 0).data());
  EXPECT_EQ(px[0], 0u);
  EXPECT_EQ(px[1], 0xFF204060u);
  // Converted on load to 16 bits.
  Ref<Texture> r565 = Load(png.get(), D3DFMT_R5G6B5);
  EXPECT_EQ(reinterpret_cast<const uint16_t*>(r565->LevelBytes(0, 0).data())[0], 0xF81Fu);
}

TEST_F(TextureFileTest, RenderTargetsAreReadBackForSaving) {
  Ref<Texture> rt;
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, rt.put()), D3D_OK);
  Ref<Surface> level;
  rt->GetSurfaceLevel(0, level.put());
  device_->SetRenderTarget(0, level.get());
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.f, 0);
  Ref<D3DXBuffer> bmp = Save(rt.get(), D3DXIFF_BMP);
  Ref<Texture> back = Load(bmp.get(), D3DFMT_X8R8G8B8);
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(back->LevelBytes(0, 0).data())[5], 0xFF336699u);
}

TEST_F(TextureFileTest, DamagedFilesAreRefused) {
  Ref<Texture> t = MakeArgb(4, 4, Pattern);
  Ref<D3DXBuffer> dds = Save(t.get(), D3DXIFF_DDS);
  const auto* bytes = static_cast<const uint8_t*>(dds->GetBufferPointer());
  std::vector<uint8_t> cut(bytes, bytes + dds->GetBufferSize() - 1);
  std::vector<uint8_t> huge(bytes, bytes + dds->GetBufferSize());
  huge[4 + 8 + 3] = 0x7F;  // height in the hundreds of millions
  const std::string pfm = "PF\n100000 100000\n-1.0\n";
  const std::string garbage = "this is not an image";
  // A 16-bit grey map cut short (the sample needs two bytes).
  const std::string pnm16("P5\n2 1 1120\n\x01\x02\x03", 15);
  struct Case { const char* what; const void* data; size_t size; };
  const Case cases[] = {{"cut DDS", cut.data(), cut.size()}, {"huge DDS", huge.data(), huge.size()},
                        {"huge PFM", pfm.data(), pfm.size()}, {"garbage", garbage.data(), garbage.size()},
                        {"short 16-bit PNM", pnm16.data(), pnm16.size()}};
  for (const Case& c : cases) {
    Ref<Texture> out;
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device_.get(), c.data, uint32_t(c.size), out.put()), D3DXERR_INVALIDDATA) << c.what;
    EXPECT_FALSE(out) << c.what;
  }
}

TEST_F(TextureFileTest, SixteenBitGreyMapsScaleToTheirMaximum) {
  const std::string pnm("P5\n2 1\n1000\n\x03\xE8\x01\xF4", 16);  // 1000 and 500 of 1000
  Ref<Texture> t;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device_.get(), pnm.data(), uint32_t(pnm.size()), D3DX_DEFAULT_NONPOW2,
                                                D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, t.put()),
            D3D_OK);
  const auto* px = reinterpret_cast<const uint32_t*>(t->LevelBytes(0, 0).data());
  EXPECT_EQ(px[0], 0xFFFFFFFFu);
  EXPECT_EQ(px[1], 0xFF808080u);
}

TEST(D3DXMathTest, QuaternionMultiplyAppliesFirstThenSecond) {
  const float s = std::sqrt(0.5f);
  const D3DXQUATERNION aboutZ{0, 0, s, s}, aboutX{s, 0, 0, s};  // 90 degrees each
  D3DXQUATERNION r;
  D3DXQuaternionMultiply(&r, &aboutZ, &aboutX);
  // Z then X: the product in the usual notation is X * Z.
  EXPECT_NEAR(r.x, 0.5f, 1e-6f);
  EXPECT_NEAR(r.y, -0.5f, 1e-6f);
  EXPECT_NEAR(r.z, 0.5f, 1e-6f);
  EXPECT_NEAR(r.w, 0.5f, 1e-6f);
}

TEST(D3DXMathTest, SlerpFollowsTheShorterArc) {
  const D3DXQUATERNION id{0, 0, 0, 1}, half{0, 0, 1, 0};  // 0 and 180 degrees about z
  struct Case { float t; D3DXQUATERNION b; D3DXQUATERNION want; };
  const float s = std::sqrt(0.5f);
  const Case cases[] = {
      {0.f, half, id},
      {1.f, half, half},
      {0.5f, half, {0, 0, s, s}},
      // The negated end is the same rotation: the path must not take the long way.
      {0.5f, {0, 0, -s, -s}, {0, 0, std::sin(3.14159265f / 8), std::cos(3.14159265f / 8)}},
      {0.25f, {0, 0, 0.0001f, 1.f}, {0, 0, 0.000025f, 1.f}},  // nearly equal: linear
  };
  for (const Case& c : cases) {
    D3DXQUATERNION r;
    D3DXQuaternionSlerp(&r, &id, &c.b, c.t);
    EXPECT_NEAR(r.x, c.want.x, 1e-5f);
    EXPECT_NEAR(r.y, c.want.y, 1e-5f);
    EXPECT_NEAR(r.z, c.want.z, 1e-5f) << c.t;
    EXPECT_NEAR(r.w, c.want.w, 1e-5f) << c.t;
  }
}

}  // namespace
}  // namespace gfx
