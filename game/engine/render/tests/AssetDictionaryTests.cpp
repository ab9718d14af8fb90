// The asset dictionary, the platform texture routines and the texture assets over it, on real
// files and the headless device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "brisko_render_testing/RenderTestUtil.h"
#include "render/AssetFileKinds.h"
#include "render/CAssetDictionary.h"
#include "render/CAssetLoaderContext.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/CTextureCube.h"
#include "render/CTextureCubeAsset.h"
#include "render/TextureLoader.h"

namespace brisko {
namespace {

using test::CubeFile;
using test::ImageFile;
using test::Warnings;

// Runs each test against a fresh dictionary and a headless GL device. A test must release every
// texture it gets and uninitialize every asset it makes, since TearDown checks that no entry is
// left.
class AssetDictionaryTest : public test::RenderFixture {
protected:
    // The base comes first because it registers the classes and sets the scratch folder. A fatal
    // failure here skips the test body, but TearDown still runs.
    void SetUp() override {
        test::RenderFixture::SetUp();
        CAssetLoaderContext::Get()->SetLogVerbosity(2);
        dictionary = static_cast<CAssetDictionary*>(CAssetDictionary::CreateInstance());
        ASSERT_EQ(dictionary->Initialize(), kOk);
        ASSERT_NE(UseGlDevice(), nullptr);
    }
    void TearDown() override {
        // Checked before Uninitialize, while the dictionary can still be asked for its count.
        EXPECT_EQ(dictionary->GetEntryCount(), 0u);   // every test gives back what it took
        dictionary->Uninitialize();
        EXPECT_EQ(CAssetDictionary::Get(), nullptr);
        CAssetLoaderContext::Get()->SetLogVerbosity(0);
        // Last, because it takes away the device and the files that the dictionary worked with.
        test::RenderFixture::TearDown();
    }
    // Only stores the file and the usage; the test calls Initialize when it wants the texture, and
    // ends with Uninitialize in either case.
    CTextureAsset* TextureAsset(const std::string& file, ETextureAssetUsage usage = TEXTURE_ASSET_USAGE_Default) {
        auto* a = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
        a->StoreAssetFilename(Name(file));
        a->StoreUsage(usage);
        return a;
    }

    CAssetDictionary* dictionary = nullptr;
};

// The count goes 1, 2, 1, 0 over two requests and two matching releases, and the texture dies only
// at 0.
TEST_F(AssetDictionaryTest, SharedTextureIsCountedAndTheLastReleaseDestroysIt) {
    WriteFile("T/A.png", ImageFile(4, 4, 0xFFFF0000u, gfx::D3DXIFF_PNG));
    const CFilename file = Name("T\\A.png");
    CTexture* first = dictionary->GetTexture(file, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dictionary->GetTexture(file, 1), first);
    EXPECT_EQ(dictionary->GetReferenceCount(file, first), 2);
    // Reads null once its object is destroyed and does not keep it alive, so it can show the
    // moment of destruction without touching a dead pointer.
    CObjectRef watch;
    watch.Set(first);
    dictionary->ReleaseTexture(file, first);
    EXPECT_EQ(watch.Get(), first);
    dictionary->ReleaseTexture(Name("T\\Other.png"), first);   // not held under that key: nothing
    EXPECT_EQ(dictionary->GetReferenceCount(file, first), 1);
    dictionary->ReleaseTexture(file, first);
    EXPECT_EQ(watch.Get(), nullptr);
    EXPECT_EQ(dictionary->GetEntryCount(file), 0u);
}

// Invalidate takes the entry out of later lookups but keeps it for its holders, so one file can
// have an old and a fresh entry side by side.
TEST_F(AssetDictionaryTest, InvalidatedEntriesAreNotHandedOutButStillReleased) {
    WriteFile("T/A.png", ImageFile(4, 4, 0xFFFF0000u, gfx::D3DXIFF_PNG));
    const CFilename file = Name("T\\A.png");
    CTexture* old = dictionary->GetTexture(file, 1);
    dictionary->Invalidate(file);
    CTexture* fresh = dictionary->GetTexture(file, 1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(dictionary->GetEntryCount(file), 2u);
    CObjectRef watchFresh;
    watchFresh.Set(fresh);
    // Both entries have the same key, so the release has to go by the object; taking the first
    // entry of that name could destroy the fresh texture.
    dictionary->ReleaseTexture(file, old);
    EXPECT_EQ(watchFresh.Get(), fresh);
    EXPECT_EQ(dictionary->GetEntryCount(file), 1u);
    dictionary->ReleaseTexture(file, fresh);
}

// An entry is found by file name, letter case included, together with the kind of texture. A key
// without the kind could hand a cube to a caller that asked for a flat texture.
TEST_F(AssetDictionaryTest, KindsAndLetterCaseMakeSeparateEntries) {
    WriteFile("T/Sky.dds", CubeFile(8));
    WriteFile("T/a.png", ImageFile(2, 2, 0xFF0000FFu, gfx::D3DXIFF_PNG));
    WriteFile("T/A.png", ImageFile(2, 2, 0xFF00FF00u, gfx::D3DXIFF_PNG));
    const CFilename sky = Name("T\\Sky.dds");
    CTextureCube* cube = dictionary->GetTextureCube(sky, 1);
    // The same DDS file also loads as a flat texture, which gives the second entry under one name.
    CTexture* flat = dictionary->GetTexture(sky, 1);
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(flat, nullptr);
    // The two pointer types differ, so both are cast to the common base before they are compared.
    EXPECT_NE(static_cast<CBaseClass*>(cube), static_cast<CBaseClass*>(flat));
    EXPECT_EQ(dictionary->GetEntryCount(sky), 2u);
    EXPECT_EQ(dictionary->GetTextureCube(sky, 1), cube);   // each found only by its own kind
    EXPECT_EQ(dictionary->GetReferenceCount(sky, cube), 2);
    EXPECT_EQ(dictionary->GetReferenceCount(sky, flat), 1);
    CTexture* lower = dictionary->GetTexture(Name("T\\a.png"), 1);
    CTexture* upper = dictionary->GetTexture(Name("T\\A.png"), 1);
    EXPECT_NE(lower, upper);
    dictionary->ReleaseTexture(Name("T\\a.png"), lower);
    dictionary->ReleaseTexture(Name("T\\A.png"), upper);
    // Released twice because the cube was requested twice; the flat texture was requested once.
    dictionary->ReleaseTextureCube(sky, cube);
    dictionary->ReleaseTextureCube(sky, cube);
    dictionary->ReleaseTexture(sky, flat);
}

// A remembered failure would keep the texture missing even after its file appears, so a failed
// request must leave nothing behind.
TEST_F(AssetDictionaryTest, FailedCreationLeavesNoEntryAndTheNextRequestTriesAgain) {
    const CFilename file = Name("T\\Late.png");
    EXPECT_EQ(dictionary->GetTexture(file, 1), nullptr);
    // Compares the whole list, so a second message from the same failure would also fail the test.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Texture file T\\Late.png does not exist."}));
    EXPECT_EQ(dictionary->GetEntryCount(file), 0u);
    WriteFile("T/Late.png", ImageFile(2, 2, 0xFF0000FFu, gfx::D3DXIFF_PNG));
    CTexture* t = dictionary->GetTexture(file, 1);
    ASSERT_NE(t, nullptr);
    dictionary->ReleaseTexture(file, t);
}

// Width, height and pool are passed by reference and work both ways: a zero size asks for the
// image's own size, and the call writes back what it used. 300 by 200 shows that edges are not
// rounded to powers of two.
TEST_F(AssetDictionaryTest, PlatformRoutinesKeepTheImageSizeAndRefuseNullSizes) {
    const std::vector<uint8_t> image = ImageFile(300, 200, 0xFF102030u, gfx::D3DXIFF_PNG);
    WriteFile("T/Wide.png", image);
    int32_t width = 0, height = 0, pool = TEXTURE_POOL_MANAGED;
    gfx::Ref<gfx::Texture> fromFile, fromMemory, blank;
    ASSERT_EQ(CreatePlatformTextureFromFile(fromFile.put(), Name("T\\Wide.png"), false, width, height,
                                            TEXTURE_FORMAT_UNKNOWN, pool, TEXTURE_USAGE_Default, 1),
              kOk);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(fromFile->Width(0), 300u);
    // The first call left 300 and 200 here; without the reset the second would be given a size
    // instead of having to find it.
    width = height = 0;
    pool = TEXTURE_POOL_MANAGED;
    ASSERT_EQ(CreatePlatformTextureFromMemory(fromMemory.put(), image.data(), image.size(), true, width, height,
                                              TEXTURE_FORMAT_UNKNOWN, pool, TEXTURE_USAGE_Dynamic, 1),
              kOk);
    EXPECT_EQ(pool, TEXTURE_POOL_DEFAULT);   // dynamic forces the default pool
    EXPECT_EQ(fromMemory->Height(0), 200u);
    // Three bytes are too short to be an image, so decoding has to fail.
    const uint8_t junk[] = {1, 2, 3};
    EXPECT_EQ(CreatePlatformTextureFromMemory(blank.put(), junk, sizeof junk, false, width, height,
                                              TEXTURE_FORMAT_UNKNOWN, pool, TEXTURE_USAGE_Default, 1),
              kGenericFailure);
    EXPECT_TRUE(Warnings().empty());   // a memory image fails without a message
    // One zero edge is enough for a refusal, here 64 by 0, and this time with a warning.
    width = 64;
    height = 0;
    EXPECT_EQ(CreatePlatformTextureFromFile(blank.put(), CFilename(), false, width, height, TEXTURE_FORMAT_A8R8G8B8,
                                            pool, TEXTURE_USAGE_RenderTarget, 1),
              kGenericFailure);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Texture with null size can't be created."}));
}

// Saving takes the address of the caller's pointer because it may replace the texture. Code 3
// writes a PNG and leaves the texture alone; code 11 writes a DDS and swaps the held texture for a
// DXT3 one.
TEST_F(AssetDictionaryTest, SaveCodesElevenAndThreeWriteDxt3DdsAndPngThatReadBack) {
    WriteFile("T/Red.png", ImageFile(8, 8, 0xFFFF0000u, gfx::D3DXIFF_PNG));
    int32_t width = 0, height = 0, pool = TEXTURE_POOL_MANAGED;
    // A raw pointer, since the save may exchange it in place; the test releases whatever it holds
    // at the end.
    gfx::Texture* held = nullptr;
    ASSERT_EQ(CreatePlatformTextureFromFile(&held, Name("T\\Red.png"), false, width, height, TEXTURE_FORMAT_UNKNOWN,
                                            pool, TEXTURE_USAGE_Default, 1),
              kOk);
    // Kept only as an address to compare with; after the DDS save it must not be dereferenced.
    gfx::Texture* before = held;
    ASSERT_EQ(SavePlatformTextureToFile(&held, Name("Out\\Red.png"), 3), kGenericFailure);   // no folder
    // The save does not create folders, so the same call succeeds only after this.
    std::filesystem::create_directories(m_dir + "Out");
    ASSERT_EQ(SavePlatformTextureToFile(&held, Name("Out\\Red.png"), 3), kOk);
    EXPECT_EQ(held, before);
    ASSERT_EQ(SavePlatformTextureToFile(&held, Name("Out\\Red.dds"), 11), kOk);
    EXPECT_NE(held, before);
    EXPECT_EQ(held->Format(), gfx::D3DFMT_DXT3);
    held->Release();

    // Pairs each written file with its first four bytes and the format expected on loading: the
    // DDS stays DXT3, while the PNG comes back as 32-bit pixels.
    struct Case {
        const char* file;
        const char* magic;
        gfx::D3DFORMAT format;
    };
    for (const Case& c : {Case{"Out\\Red.png", "\x89PNG", gfx::D3DFMT_A8R8G8B8}, Case{"Out\\Red.dds", "DDS ", gfx::D3DFMT_DXT3}}) {
        // Starts as four zero bytes, so a missing or shorter file fails the comparison.
        std::string head(4, '\0');
        std::string path = c.file;
        // The engine's names use backslashes, but the stream opens the path directly and needs
        // forward slashes.
        std::replace(path.begin(), path.end(), '\\', '/');
        std::ifstream(m_dir + path, std::ios::binary).read(head.data(), 4);
        EXPECT_EQ(head, c.magic) << c.file;
        gfx::Ref<gfx::Texture> back;
        // Zero again, so each pass takes its size from the file and not from the pass before.
        width = height = 0;
        pool = TEXTURE_POOL_MANAGED;
        ASSERT_EQ(CreatePlatformTextureFromFile(back.put(), Name(c.file), false, width, height,
                                                TEXTURE_FORMAT_UNKNOWN, pool, TEXTURE_USAGE_Default, 1),
                  kOk)
            << c.file;
        EXPECT_EQ(width, 8);
        EXPECT_EQ(back->Format(), c.format) << c.file;
    }
}

// Two assets of one file hold one texture with a count of 2. Uninitializing the first lowers it to
// 1, so the second still has a usable texture.
TEST_F(AssetDictionaryTest, AssetsNamingOneFileShareItsTexture) {
    WriteFile("T/A.png", ImageFile(4, 4, 0xFFFF0000u, gfx::D3DXIFF_PNG));
    CTextureAsset* a = TextureAsset("T\\A.png");
    CTextureAsset* b = TextureAsset("T\\A.png");
    ASSERT_EQ(a->Initialize(), kOk);
    ASSERT_EQ(b->Initialize(), kOk);
    EXPECT_EQ(a->GetTexture(), b->GetTexture());
    EXPECT_EQ(dictionary->GetReferenceCount(a->GetAssetFilename(), a->GetTexture()), 2);
    CTexture* shared = b->GetTexture();
    a->Uninitialize();
    EXPECT_EQ(b->GetTexture(), shared);
    ASSERT_NE(shared->GetD3DTexture(), nullptr);
    b->Uninitialize();
}

// Converting rewrites the target file, so a texture loaded from the old contents must not be
// shared with later users. The asset that already holds it keeps it until it lets go.
TEST_F(AssetDictionaryTest, ConvertInvalidatesTheTargetAndFailsOnAnUnwritableOne) {
    WriteFile("T/A.png", ImageFile(4, 4, 0xFFFF0000u, gfx::D3DXIFF_PNG));
    CTextureAsset* a = TextureAsset("T\\A.png");
    ASSERT_EQ(a->Initialize(), kOk);
    const CFilename platform = a->GetLocationFilename(kAssetFilePlatform);
    ASSERT_TRUE(a->ConvertFile(a->GetAssetFilename(), platform));
    // Moves the first asset over to the converted file, so its texture is now held under the
    // platform name.
    ASSERT_EQ(a->Reload(), kOk);
    CTexture* old = a->GetTexture();
    CTextureAsset* b = TextureAsset("T\\A.png");
    ASSERT_TRUE(b->ConvertFile(b->GetAssetFilename(), platform));   // rewritten: no more sharing
    ASSERT_EQ(b->Initialize(), kOk);
    EXPECT_NE(b->GetTexture(), old);
    // One is the invalidated texture still held by the first asset, the other the texture loaded
    // after the rewrite.
    EXPECT_EQ(dictionary->GetEntryCount(platform), 2u);
    // A target inside a plain file cannot be created.
    WriteFile("Blocked", std::string("x"));
    EXPECT_FALSE(b->ConvertFile(b->GetAssetFilename(), Name("Blocked\\A.dds")));
    // A missing source fails as well, even with a target that can be written.
    EXPECT_FALSE(b->ConvertFile(Name("T\\Missing.png"), platform));
    a->Uninitialize();
    b->Uninitialize();
}

// Cache and platform locations are built from the asset's own path, so a path that climbs out of
// the data folder gets an empty location and one warning.
TEST_F(AssetDictionaryTest, ConvertedFormsStayInsideTheDataFolder) {
    // The first two go down one folder and up two, ending one above the data folder, once with
    // each kind of slash; the third names a drive.
    for (const char* outside : {"T\\..\\..\\A.png", "T/../../A.png", "C:\\A.png"}) {
        CTextureAsset* b = TextureAsset(outside);
        // Emptied on each pass so that the count below belongs to this path alone.
        Warnings().clear();
        EXPECT_TRUE(b->GetLocationFilename(kAssetFileCache).GetFullPath().empty()) << outside;
        EXPECT_EQ(Warnings().size(), 1u) << outside;
        b->Uninitialize();
    }
    CTextureAsset* dots = TextureAsset("T\\A..b.png");   // dots inside a name stay inside
    EXPECT_EQ(dots->GetLocationFilename(kAssetFilePlatform).GetRelativePath(), "Platform\\T\\A..b.dds");
    dots->Uninitialize();
    CTextureAsset* a = TextureAsset("..\\Outside\\A.png");
    Warnings().clear();
    EXPECT_TRUE(a->GetLocationFilename(kAssetFilePlatform).GetFullPath().empty());
    EXPECT_EQ(Warnings().size(), 1u);
    // The source location is the asset's own file, so it is returned even when it lies outside.
    EXPECT_EQ(a->GetLocationFilename(kAssetFileSource), a->GetAssetFilename());
    // The cache location is empty for this path, and converting to it fails.
    EXPECT_FALSE(a->ConvertFile(a->GetAssetFilename(), a->GetLocationFilename(kAssetFileCache)));
    a->Uninitialize();
}

// The asset has to remember which file its cube came from: by the time it releases the cube, its
// file name has already changed.
TEST_F(AssetDictionaryTest, CubeAssetsShareTheirCubeUnderTheFileTheyTookItFrom) {
    WriteFile("T/Sky.dds", CubeFile(8));
    WriteFile("T/Sky2.dds", CubeFile(4));
    auto* a = static_cast<CTextureCubeAsset*>(CTextureCubeAsset::CreateInstance());
    auto* b = static_cast<CTextureCubeAsset*>(CTextureCubeAsset::CreateInstance());
    a->StoreAssetFilename(Name("T\\Sky.dds"));
    b->StoreAssetFilename(Name("T\\Sky.dds"));
    ASSERT_EQ(a->Initialize(), kOk);
    ASSERT_EQ(b->Initialize(), kOk);
    EXPECT_EQ(a->GetTexture(), b->GetTexture());
    // Unlike the Store call above, this acts at once on an initialized asset: the new cube is
    // there without another Initialize.
    a->SetAssetFilename(Name("T\\Sky2.dds"));   // gives the old cube back under its own name
    EXPECT_EQ(a->GetTexture()->GetSize(), 4);
    // Down from 2 to 1. A release under the new name would leave the count at 2, and an entry
    // would remain at TearDown.
    EXPECT_EQ(dictionary->GetReferenceCount(Name("T\\Sky.dds"), b->GetTexture()), 1);
    a->Uninitialize();
    b->Uninitialize();
}

// Pixel edges become texture coordinates by dividing by the surface size. For 64 by 32, left 16
// gives 0.25, top 8 gives 0.25, right 48 gives 0.75 and bottom 32 gives 1.
TEST_F(AssetDictionaryTest, TextureRectDividesByTheSurfaceSizeOrGivesZero) {
    // Made directly and not through the dictionary, so it adds no entry and the test uninitializes
    // it itself.
    auto* t = static_cast<CTexture*>(CTexture::CreateInstance());
    const CTextureRect none(1, 2, 3, 4, t);   // no surface yet: no division by 0
    EXPECT_EQ(none.u0, 0.0f);
    EXPECT_EQ(none.v1, 0.0f);
    EXPECT_EQ(none.right, 3);
    t->StoreWidth(64);
    t->StoreHeight(32);
    t->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    ASSERT_EQ(t->Initialize(), kOk);
    const CTextureRect r(16, 8, 48, 32, t);
    // The checks below read the copy, so they cover the copy constructor along with the division.
    const CTextureRect copy(r);
    EXPECT_EQ(copy.u0, 0.25f);
    EXPECT_EQ(copy.v0, 0.25f);
    EXPECT_EQ(copy.u1, 0.75f);
    EXPECT_EQ(copy.v1, 1.0f);
    EXPECT_EQ(copy.texture, t);
    t->Uninitialize();
}

}  // namespace
}  // namespace brisko
