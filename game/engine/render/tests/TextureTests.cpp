/*
 * Drives textures, cube textures and their assets from creation through device reset to release,
 * checking sizes, pools, texels and warnings on the way. Most tests write a small picture into the
 * fixture's directory, store its name on a fresh object before Initialize, and read the result
 * back through the object's own getters. Warnings arrive in one of two places, the shared list
 * that Warnings() returns or the error stream, so tests clear that list before a step whose
 * messages they compare. Device, file system, asset dictionary and log verbosity are shared state,
 * which the fixture sets up and puts back around each test. Objects are uninitialised by the test
 * that made them, unless a package has taken them over.
 */
#include <gtest/gtest.h>

#include "ArchiveWriter.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CPackage.h"
#include "core/CPackageDecoder.h"
#include "platform/gfx/TextureFile.h"
#include "render/AssetFileKinds.h"
#include "render/CAssetDictionary.h"
#include "render/CAssetLoaderContext.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/CTextureCube.h"
#include "render/CTextureCubeAsset.h"

namespace brisko {
namespace {

using test::CubeFile;
using test::ImageFile;
using test::Warnings;

// Reads the first 32 bits of the locked surface, so a texel 0xFF102030 reads as alpha FF, red 10,
// green 20, blue 30. A surface that cannot be locked gives 0. The colours tested here have alpha
// FF, so that 0 can never pass for an expected texel.
uint32_t FirstTexel(CTexture* t) {
    t->LockSurface();
    const uint32_t v = t->GetLockedRect().pBits ? *static_cast<const uint32_t*>(t->GetLockedRect().pBits) : 0;
    t->UnlockSurface();
    return v;
}

// Adds raised log verbosity, an archive decoder and texture helpers to the render fixture. Tests
// choose their own device, because some need real texel storage and others only the log of device
// calls.
class TextureTest : public test::RenderFixture {
protected:
    void SetUp() override {
        test::RenderFixture::SetUp();
        // At level 2 a missing texture file is reported, while at level 1 it is silent. Tests that
        // expect that message rely on this value.
        CAssetLoaderContext::Get()->SetLogVerbosity(2);
    }
    void TearDown() override {
        // The file system goes before its decoder is cleared, and both go before m_decoder is
        // destroyed with the fixture. SetDecoder is given the address of that member, so leaving
        // it set would carry a dangling pointer into the next test.
        CFileSystem::DestroyInstance();
        CFileSystem::SetDecoder(nullptr);
        CAssetLoaderContext::Get()->SetLogVerbosity(0);
        test::RenderFixture::TearDown();
    }
    // Returns a texture that is described but not yet initialised. The caller runs Initialize,
    // which may still change the pool, and later Uninitialize. MipMaps keeps its default unless
    // the test stores it.
    static CTexture* Blank(int32_t w, int32_t h, ETexturePool pool, ETextureUsage usage) {
        auto* t = static_cast<CTexture*>(CTexture::CreateInstance());
        t->StoreWidth(w);
        t->StoreHeight(h);
        t->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
        t->StorePool(pool);
        t->StoreUsage(usage);
        return t;
    }
    // Only the file name is stored, so size, pool and usage are what Initialize finds in the
    // picture or what the class defaults to. Names use backslashes here, while WriteFile takes
    // forward slashes for the same file.
    static CTexture* FromFile(const std::string& relative) {
        auto* t = static_cast<CTexture*>(CTexture::CreateInstance());
        t->StoreFilename(Name(relative));
        return t;
    }
    // Device objects go through a reset as the application drives it.
    void ResetDevice(gfx::GlDevice* d) {
        // The order matters: objects let go of their device resources before the device is lost,
        // and build them again only once Reset has succeeded. An ASSERT that fails here leaves
        // this helper but not the calling test, so callers check the texture pointer again before
        // using it.
        ASSERT_EQ(CBaseClass::ReleaseAllDeviceObjects(true), kOk);
        d->SimulateDeviceLost();
        gfx::D3DPRESENT_PARAMETERS pp = Params(64, 64);
        ASSERT_EQ(d->Reset(&pp), gfx::S_OK);
        ASSERT_EQ(CBaseClass::CreateAllDeviceObjects(true), kOk);
    }
    CPackageDecoder m_decoder{0x5D2C47E9u, 0x8C3E91A7u};
};

TEST_F(TextureTest, ImageFileGivesItsSizeAndTheSurfaceTheAllocatedOne) {
    ASSERT_NE(UseGlDevice(), nullptr);
    // Neither 300 nor 200 is a power of two, so a surface rounded up to 512 by 256 would show in
    // the surface size checks.
    WriteFile("Textures/Wide.png", ImageFile(300, 200, 0xFF102030u, gfx::D3DXIFF_PNG));
    CTexture* t = FromFile("Textures\\Wide.png");
    ASSERT_EQ(t->Initialize(), kOk);
    EXPECT_EQ(t->GetWidth(), 300);
    EXPECT_EQ(t->GetHeight(), 200);
    EXPECT_EQ(t->GetSurfaceWidth(), 300);
    EXPECT_EQ(t->GetSurfaceHeight(), 200);
    // No pool was stored, so this is the default for a texture from a file.
    EXPECT_EQ(t->GetPool(), TEXTURE_POOL_MANAGED);
    EXPECT_EQ(FirstTexel(t), 0xFF102030u);
    EXPECT_EQ(t->GetD3DBaseTexture(), t->GetD3DTexture());
    t->Uninitialize();
}

// A memory image is used instead of Filename, also when a reset rebuilds a default-pool texture;
// an undecodable one fails without a message.
TEST_F(TextureTest, MemoryImageIsCreatedFromInsteadOfTheFile) {
    gfx::GlDevice* d = UseGlDevice();
    ASSERT_NE(d, nullptr);
    // The file differs from the memory image in size and colour, 4 by 4 red against 300 by 200, so
    // each check below tells which of the two was used.
    WriteFile("Textures/Small.png", ImageFile(4, 4, 0xFFFF0000u, gfx::D3DXIFF_PNG));
    CTexture* t = FromFile("Textures\\Small.png");
    t->SetMemoryImage(ImageFile(300, 200, 0xFF102030u, gfx::D3DXIFF_PNG));
    // Dynamic usage moves the texture to the default pool, which is what makes the reset below
    // rebuild it.
    t->StoreUsage(TEXTURE_USAGE_Dynamic);
    ASSERT_EQ(t->Initialize(), kOk);
    EXPECT_EQ(t->GetWidth(), 300);
    EXPECT_EQ(t->GetSurfaceHeight(), 200);
    EXPECT_EQ(t->GetPool(), TEXTURE_POOL_DEFAULT);
    EXPECT_EQ(FirstTexel(t), 0xFF102030u);
    ResetDevice(d);
    // The rebuilt texture must again be 300 wide. A width of 4 would mean that the rebuild had
    // turned to the file.
    ASSERT_NE(t->GetD3DTexture(), nullptr);
    EXPECT_EQ(t->GetD3DTexture()->Width(0), 300u);
    t->Uninitialize();

    Warnings().clear();
    // The named file exists and decodes, so the failure shows that a bad memory image does not
    // fall back to it.
    CTexture* junk = FromFile("Textures\\Small.png");
    junk->SetMemoryImage({1, 2, 3});
    EXPECT_EQ(junk->Initialize(), kGenericFailure);
    EXPECT_EQ(junk->GetD3DTexture(), nullptr);
    EXPECT_TRUE(Warnings().empty());
    junk->Uninitialize();
}

TEST_F(TextureTest, CreationFailuresWarnAndLeaveTheObjectWithoutTexture) {
    ASSERT_NE(UseGlDevice(), nullptr);
    // An empty file name selects a blank texture, and only then is the width used.
    struct Case {
        const char* file;
        int32_t width;
        int32_t verbosity;
        const char* warning;   // null: none
    };
    // The first two rows load the same missing file and differ only in verbosity: both fail, but
    // only level 2 warns. The third row asks for 0 by 16, so one zero side is enough to fail, and
    // its warning appears even at verbosity 0.
    const Case cases[] = {
        {"Textures\\Missing.png", 0, 2, "Texture file Textures\\Missing.png does not exist."},
        {"Textures\\Missing.png", 0, 1, nullptr},
        {"", 0, 0, "Texture with null size can't be created."},
    };
    for (const Case& c : cases) {
        Warnings().clear();
        CAssetLoaderContext::Get()->SetLogVerbosity(c.verbosity);
        CTexture* t = *c.file ? FromFile(c.file) : Blank(c.width, 16, TEXTURE_POOL_MANAGED, TEXTURE_USAGE_Default);
        EXPECT_EQ(t->Initialize(), kGenericFailure) << c.file;
        EXPECT_EQ(t->GetD3DTexture(), nullptr);
        // Locking after a failed Initialize must leave pBits null rather than touch a texture that
        // was never created.
        t->LockSurface();   // nothing to lock
        EXPECT_EQ(t->GetLockedRect().pBits, nullptr);
        if (c.warning) EXPECT_EQ(Warnings(), (std::vector<std::string>{c.warning}));
        else EXPECT_TRUE(Warnings().empty());
        t->Uninitialize();
    }
}

TEST_F(TextureTest, DynamicUsageForcesTheDefaultPool) {
    // This device keeps its calls as text. Only the last one is compared, so calls made earlier,
    // during set-up for instance, do not matter.
    gfx::RecordingDevice* d = UseRecordingDevice();
    CTexture* t = Blank(8, 4, TEXTURE_POOL_MANAGED, TEXTURE_USAGE_Dynamic);
    ASSERT_EQ(t->Initialize(), kOk);
    EXPECT_EQ(t->GetPool(), TEXTURE_POOL_DEFAULT);
    // The managed pool was asked for, yet the call ends in the same pool argument as the render
    // target's below, which asked for the default pool. The two expected calls differ only in the
    // fourth argument, where the usage goes.
    EXPECT_EQ(d->Calls().back(), "CreateTexture(8, 4, 1, 0x00000200, 21, 0)");
    t->Uninitialize();
    t = Blank(8, 4, TEXTURE_POOL_DEFAULT, TEXTURE_USAGE_RenderTarget);
    ASSERT_EQ(t->Initialize(), kOk);
    EXPECT_EQ(d->Calls().back(), "CreateTexture(8, 4, 1, 0x00000001, 21, 0)");
    t->Uninitialize();
}

TEST_F(TextureTest, ManagedAndSystemTexturesSurviveAResetDefaultOnesAreRebuilt) {
    gfx::GlDevice* d = UseGlDevice();
    ASSERT_NE(d, nullptr);
    // Device objects are switched on before the textures are made, and the matching release with
    // false ends the test. The calls inside ResetDevice pass true instead.
    ASSERT_EQ(CBaseClass::CreateAllDeviceObjects(false), kOk);
    struct Case {
        ETexturePool pool;
        ETextureUsage usage;
        bool rebuilt;
    };
    // What decides is the pool after Initialize, not the one stored. The last row asks for the
    // managed pool, but its dynamic usage turns that into the default pool, so it is rebuilt like
    // the render target.
    const Case cases[] = {{TEXTURE_POOL_MANAGED, TEXTURE_USAGE_Default, false},
                          {TEXTURE_POOL_SYSTEMMEM, TEXTURE_USAGE_Default, false},
                          {TEXTURE_POOL_DEFAULT, TEXTURE_USAGE_RenderTarget, true},
                          {TEXTURE_POOL_MANAGED, TEXTURE_USAGE_Dynamic, true}};
    std::vector<CTexture*> textures;
    std::vector<gfx::Texture*> before;
    for (const Case& c : cases) {
        textures.push_back(Blank(16, 16, c.pool, c.usage));
        ASSERT_EQ(textures.back()->Initialize(), kOk);
        // Runs for each texture before its pointer is recorded, so that device objects still
        // waiting to be created exist by then.
        CBaseClass::CreatePendingDeviceObjects();
        textures.back()->GetD3DTexture()->AddRef();   // keeps the address from being reused
        before.push_back(textures.back()->GetD3DTexture());
    }
    ResetDevice(d);
    for (size_t i = 0; i < textures.size(); ++i) {
        ASSERT_NE(textures[i]->GetD3DTexture(), nullptr) << i;
        // A changed address means a rebuild. It must differ for the last two rows and stay the
        // same for the first two.
        EXPECT_EQ(textures[i]->GetD3DTexture() != before[i], cases[i].rebuilt) << i;
        EXPECT_EQ(textures[i]->GetSurfaceWidth(), 16);
        // Gives back the reference taken before the reset, now that the addresses have been
        // compared.
        before[i]->Release();
        textures[i]->Uninitialize();
    }
    CBaseClass::ReleaseAllDeviceObjects(false);
}

TEST_F(TextureTest, CubeTexturesFollowTheirOwnPoolRules) {
    gfx::GlDevice* d = UseGlDevice();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(CBaseClass::CreateAllDeviceObjects(false), kOk);
    // No pool is stored, because for cubes the usage settles it: a render target lands in the
    // default pool and a plain cube in the managed one. Size 0 is for cubes that take their size
    // from a file.
    auto cube = [](int32_t size, ETextureUsage usage) {
        auto* c = static_cast<CTextureCube*>(CTextureCube::CreateInstance());
        c->StoreSize(size);
        c->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
        c->StoreUsage(usage);
        return c;
    };
    CTextureCube* empty = cube(0, TEXTURE_USAGE_Default);
    EXPECT_EQ(empty->Initialize(), kGenericFailure);
    // The whole list is compared without clearing it first, so nothing earlier in this test may
    // warn.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Cube texture with null size can't be created."}));
    empty->Uninitialize();

    CTextureCube* target = cube(256, TEXTURE_USAGE_RenderTarget);
    CTextureCube* plain = cube(32, TEXTURE_USAGE_Default);
    ASSERT_EQ(target->Initialize(), kOk);
    ASSERT_EQ(plain->Initialize(), kOk);
    EXPECT_EQ(target->GetPool(), TEXTURE_POOL_DEFAULT);
    EXPECT_EQ(plain->GetPool(), TEXTURE_POOL_MANAGED);
    EXPECT_EQ(target->GetD3DCubeTexture()->Width(), 256u);
    gfx::CubeTexture* targetBefore = target->GetD3DCubeTexture();
    gfx::CubeTexture* plainBefore = plain->GetD3DCubeTexture();
    // The extra reference keeps the old cube's memory in use, so the rebuilt one cannot get the
    // same address and look unchanged.
    targetBefore->AddRef();
    ResetDevice(d);
    EXPECT_NE(target->GetD3DCubeTexture(), targetBefore);
    EXPECT_NE(target->GetD3DCubeTexture(), nullptr);
    EXPECT_EQ(plain->GetD3DCubeTexture(), plainBefore);
    targetBefore->Release();

    WriteFile("Textures/Sky.dds", CubeFile(8));
    // Size 0 failed above without a file. With one it is allowed, and the size becomes the 8 read
    // from the picture.
    CTextureCube* fromFile = cube(0, TEXTURE_USAGE_Default);
    fromFile->StoreFilename(Name("Textures\\Sky.dds"));
    ASSERT_EQ(fromFile->Initialize(), kOk);
    EXPECT_EQ(fromFile->GetSize(), 8);
    CTextureCube* missing = cube(0, TEXTURE_USAGE_Default);
    missing->StoreFilename(Name("Textures\\NoSky.dds"));
    Warnings().clear();
    EXPECT_EQ(missing->Initialize(), kGenericFailure);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Cube texture file Textures\\NoSky.dds does not exist."}));
    // One that is there but cut short is named too (past start-up: on the error stream).
    std::vector<uint8_t> cutSky = CubeFile(8);
    // Half of the bytes keeps the start of the file but loses picture data, so the file is found
    // and then fails to decode.
    cutSky.resize(cutSky.size() / 2);
    WriteFile("Textures/CutSky.dds", cutSky);
    CTextureCube* cut = cube(0, TEXTURE_USAGE_Default);
    cut->StoreFilename(Name("Textures\\CutSky.dds"));
    // The capture must start before Initialize. A missing cube file was reported through the
    // warning list just above, while one that does not decode is written to the error stream here.
    testing::internal::CaptureStderr();
    EXPECT_EQ(cut->Initialize(), kGenericFailure);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: Cube texture file Textures\\CutSky.dds cannot be decoded.\n");
    for (CTextureCube* c : {target, plain, fromFile, missing, cut}) c->Uninitialize();
    CBaseClass::ReleaseAllDeviceObjects(false);
}

TEST_F(TextureTest, AssetLoadsFromTheArchiveBeforeTheDisk) {
    ASSERT_NE(UseGlDevice(), nullptr);
    // The archive is built with the same decoder that the file system gets, and the file system
    // has it before the archive is mounted.
    CFileSystem::SetDecoder(&m_decoder);
    WriteFile("Data.pak", tools::BuildArchive({{"Textures/Logo.png", ImageFile(4, 4, 0xFFFF0000u, gfx::D3DXIFF_PNG)}},
                                              &m_decoder));
    // The loose Logo.png is green and the packed one red, so a red texel proves that the archive
    // was asked first. Loose.png is only on disk and shows that a name the archive lacks still
    // loads.
    WriteFile("Textures/Logo.png", ImageFile(4, 4, 0xFF00FF00u, gfx::D3DXIFF_PNG));
    WriteFile("Textures/Loose.png", ImageFile(2, 2, 0xFF0000FFu, gfx::D3DXIFF_PNG));
    ASSERT_EQ(CFileSystem::Get()->MountPackedStorage(Name("Data.pak")), kOk);

    struct Case {
        const char* file;
        uint32_t texel;
    };
    for (const Case& c : {Case{"Textures\\Logo.png", 0xFFFF0000u}, Case{"Textures\\Loose.png", 0xFF0000FFu}}) {
        auto* a = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
        a->StoreAssetFilename(Name(c.file));
        ASSERT_EQ(a->Initialize(), kOk) << c.file;
        ASSERT_NE(a->GetTexture(), nullptr);
        EXPECT_EQ(FirstTexel(a->GetTexture()), c.texel) << c.file;
        // The loaded object of an asset is the asset itself, not the texture it holds.
        EXPECT_EQ(a->GetLoadedObject(), a);
        a->Uninitialize();
    }
    // A name found neither in the archive nor on disk makes Initialize fail. An asset with no name
    // at all initialises without a texture, as the listener test shows.
    auto* missing = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    missing->StoreAssetFilename(Name("Textures\\None.png"));
    EXPECT_EQ(missing->Initialize(), kGenericFailure);
    EXPECT_EQ(missing->GetTexture(), nullptr);
    missing->Uninitialize();
}

// A picture that is there but does not decode warns with its name: through the warning hook while
// start-up gathers warnings, after that once per file on the error stream.
TEST_F(TextureTest, UndecodablePicturesAreNamedOnceEach) {
    ASSERT_NE(UseGlDevice(), nullptr);
    CFileSystem::SetDecoder(&m_decoder);
    std::vector<uint8_t> cut = ImageFile(64, 64, 0xFF102030u, gfx::D3DXIFF_PNG);
    cut.resize(cut.size() / 2);
    std::vector<uint8_t> noise(900);
    // A fixed pattern gives the same bytes on every run. It begins 7, 158, 53, since 2 * 151 + 7 =
    // 309 wraps to 53, whereas a PNG begins with 137.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 151u + 7u);
    WriteFile("Cut.pak", tools::BuildArchive({{"Menu/Packed.png", cut}}, &m_decoder));
    ASSERT_EQ(CFileSystem::Get()->MountPackedStorage(Name("Cut.pak")), kOk);
    WriteFile("Menu/Half.png", cut);
    WriteFile("Hud/Noise.png", noise);
    WriteFile("Menu/Empty.png", std::vector<uint8_t>{});
    // The four cover a cut file, bytes that are no picture, a cut file inside an archive and an
    // empty file. The empty one exists, so it counts as undecodable and not as missing.
    const char* const files[] = {"Menu\\Half.png", "Hud\\Noise.png", "Menu\\Packed.png", "Menu\\Empty.png"};
    auto load = [](const char* file) {
        CTexture* t = FromFile(file);
        EXPECT_EQ(t->Initialize(), kGenericFailure) << file;
        EXPECT_EQ(t->GetD3DTexture(), nullptr);
        t->Uninitialize();
    };

    Warnings().clear();
    // Loads between this call and TakeGatheredWarnings count as start-up, so their messages reach
    // the warning list. The list is then compared in load order.
    GatherWarnings();
    for (const char* f : files) load(f);
    TakeGatheredWarnings();
    std::vector<std::string> expected;
    for (const char* f : files) expected.push_back(std::string("Texture file ") + f + " cannot be decoded.");
    EXPECT_EQ(Warnings(), expected);

    // Past start-up: no box, a line on the error stream, once for a file loaded twice.
    WriteFile("Menu/Late.png", cut);
    Warnings().clear();
    testing::internal::CaptureStderr();
    // This name was not loaded above, so the single line expected for two loads does not depend on
    // the gathered warnings. Both loads still fail, and only the message is held back the second
    // time.
    load("Menu\\Late.png");
    load("Menu\\Late.png");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(err, "Warning: Texture file Menu\\Late.png cannot be decoded.\n");
}

TEST_F(TextureTest, PlatformFormIsPreferredAndIsTheDictionaryKey) {
    ASSERT_NE(UseGlDevice(), nullptr);
    WriteFile("Textures/Logo.png", ImageFile(4, 4, 0xFF00FF00u, gfx::D3DXIFF_PNG));
    auto* a = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    a->StoreAssetFilename(Name("Textures\\Logo.png"));
    ASSERT_EQ(a->Initialize(), kOk);
    EXPECT_EQ(a->GetLoadedFilename(), a->GetAssetFilename());
    // The platform and cache names keep the folders of the source below their own root and swap
    // the extension: Textures\Logo.png becomes Platform\Textures\Logo.dds.
    const CFilename platform = a->GetLocationFilename(kAssetFilePlatform);
    EXPECT_EQ(platform.GetRelativePath(), "Platform\\Textures\\Logo.dds");
    EXPECT_EQ(a->GetLocationFilename(kAssetFileCache).GetRelativePath(), "LocalCache\\Textures\\Logo.dds");
    // Naming the platform file does not create it, so the source is still chosen. ConvertFile then
    // writes it, and its presence alone changes the answer.
    EXPECT_EQ(AssetFileKindToLoad(*a), kAssetFileSource);
    ASSERT_TRUE(a->ConvertFile(a->GetAssetFilename(), platform));
    EXPECT_EQ(AssetFileKindToLoad(*a), kAssetFilePlatform);
    // The texture loaded from the source stays in use until the asset reloads.
    ASSERT_EQ(a->Reload(), kOk);
    EXPECT_EQ(a->GetTexture()->GetFilename(), platform);
    EXPECT_EQ(a->GetLoadedFilename(), platform);
    // The dictionary files a texture under the name it was loaded from, here the platform file,
    // with the asset as its one user. Uninitialize gives that up, and the entry goes with it.
    EXPECT_EQ(GetAssetDictionary()->GetReferenceCount(platform, a->GetTexture()), 1);
    EXPECT_EQ(GetAssetDictionary()->GetEntryCount(a->GetAssetFilename()), 0u);   // the source went back
    EXPECT_EQ(FirstTexel(a->GetTexture()), 0xFF00FF00u);
    a->Uninitialize();
    EXPECT_EQ(GetAssetDictionary()->GetEntryCount(platform), 0u);
}

TEST_F(TextureTest, SavedTextureLoadsBackAndBlockCompressedSavesReplaceTheTexture) {
    ASSERT_NE(UseGlDevice(), nullptr);
    WriteFile("Textures/Red.png", ImageFile(8, 8, 0xFFFF0000u, gfx::D3DXIFF_PNG));
    CTexture* t = FromFile("Textures\\Red.png");
    ASSERT_EQ(t->Initialize(), kOk);
    ASSERT_EQ(t->GetPlatform().SaveToFile(m_dir + "Snap.bmp", gfx::D3DXIFF_BMP), kOk);
    // Saving as BMP leaves the live texture in its own format, unlike the block-compressed save
    // further down.
    EXPECT_EQ(t->GetD3DTexture()->Format(), gfx::D3DFMT_A8R8G8B8);
    ASSERT_NE(t->GetD3DSurface(), nullptr);
    CTexture* back = FromFile("Snap.bmp");
    ASSERT_EQ(back->Initialize(), kOk);
    // Alpha is masked out, so only the colour has to survive the BMP: 0xFFFF0000 becomes
    // 0x00FF0000.
    EXPECT_EQ(FirstTexel(back) & 0x00FFFFFFu, 0x00FF0000u);
    back->Uninitialize();

    // Kept only for comparing addresses. The save replaces the texture, so this pointer must not
    // be used to reach it afterwards.
    gfx::Texture* before = t->GetD3DTexture();
    ASSERT_EQ(t->GetPlatform().SaveToFile(m_dir + "Snap.dds", 9), kOk);
    EXPECT_NE(t->GetD3DTexture(), before);
    EXPECT_EQ(t->GetD3DTexture()->Format(), gfx::D3DFMT_DXT3);
    // The base texture and the surface must follow the replacement too, or callers would go on
    // using the uncompressed one.
    EXPECT_EQ(t->GetD3DBaseTexture(), t->GetD3DTexture());
    ASSERT_NE(t->GetD3DSurface(), nullptr);
    EXPECT_EQ(t->GetD3DSurface()->Format(), gfx::D3DFMT_DXT3);
    back = FromFile("Snap.dds");
    ASSERT_EQ(back->Initialize(), kOk);
    EXPECT_EQ(back->GetD3DTexture()->Format(), gfx::D3DFMT_DXT3);
    back->Uninitialize();
    t->Uninitialize();
}

TEST_F(TextureTest, LossyUsageSwitchesTheConvertedFormAndReloads) {
    ASSERT_NE(UseGlDevice(), nullptr);
    WriteFile("Textures/Logo.png", ImageFile(4, 4, 0xFF00FF00u, gfx::D3DXIFF_PNG));
    auto* a = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    a->StoreAssetFilename(Name("Textures\\Logo.png"));
    ASSERT_EQ(a->Initialize(), kOk);
    EXPECT_EQ(a->GetPreviewFilename(), a->GetAssetFilename());
    CTexture* first = a->GetTexture();
    a->SetUsage(TEXTURE_ASSET_USAGE_Default);   // unchanged: no reload
    EXPECT_EQ(a->GetTexture(), first);
    // The new usage changes the platform name from .dds to .jpg, but no such file exists until
    // ConvertFile below writes it.
    a->SetUsage(TEXTURE_ASSET_USAGE_CanUseLossyCompression);
    const std::string lossy = a->GetLocationFilename(kAssetFilePlatform).GetRelativePath();
    EXPECT_EQ(lossy, "Platform\\Textures\\Logo.jpg");
    ASSERT_TRUE(a->ConvertFile(a->GetAssetFilename(), a->GetLocationFilename(kAssetFilePlatform)));
    // Setting a usage that is already set does not reload, so the test switches away and back to
    // make the asset look for files again.
    a->SetUsage(TEXTURE_ASSET_USAGE_Default);
    a->SetUsage(TEXTURE_ASSET_USAGE_CanUseLossyCompression);   // reloads from the converted JPEG
    ASSERT_NE(a->GetTexture(), nullptr);
    EXPECT_EQ(a->GetTexture()->GetFilename().GetRelativePath(), lossy);
    // The source is pure green, so red may reach at most 7 instead of 0 and green may fall to no
    // less than 248 from 255. The shifts bind before the mask.
    const uint32_t texel = FirstTexel(a->GetTexture());
    EXPECT_LT(texel >> 16 & 0xFF, 8u);   // JPEG keeps the colour up to a few steps
    EXPECT_GT(texel >> 8 & 0xFF, 247u);
    a->Uninitialize();
}

TEST_F(TextureTest, CubeAssetMakesItsCubeTextureFromTheFile) {
    ASSERT_NE(UseGlDevice(), nullptr);
    WriteFile("Textures/Sky.dds", CubeFile(16));
    auto* a = static_cast<CTextureCubeAsset*>(CTextureCubeAsset::CreateInstance());
    a->StoreAssetFilename(Name("Textures\\Sky.dds"));
    ASSERT_EQ(a->Initialize(), kOk);
    ASSERT_NE(a->GetTexture(), nullptr);
    EXPECT_EQ(a->GetTexture()->GetSize(), 16);
    EXPECT_TRUE(a->GetTexture()->GetD3DBaseTexture()->IsCube());
    EXPECT_EQ(a->GetLoadedObject(), a);
    // Setting the name on an initialised asset reloads at once. The new file does not exist, and
    // the asset drops the old cube instead of keeping it.
    a->SetAssetFilename(Name("Textures\\None.dds"));
    EXPECT_EQ(a->GetTexture(), nullptr);
    a->Uninitialize();
}

void CountGone(std::vector<int>& log, int who) { log.push_back(who); }

// A listener that writes its id to a shared log, so the order of the calls can be read from one
// vector. It is a reflected class because listeners are registered as CBaseClass objects.
class CListenerProbe : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CListenerProbe, CBaseClass)
public:
    CListenerProbe() { BRISKO_CONSTRUCT_CLASS(); }
    void Gone(CTextureBaseAsset* asset) {
        CountGone(*log, id);
        // Removal names the same object and callback pair that was registered, with the same cast.
        // It happens while the asset is still going through its listeners.
        if (leaveWhenTold) asset->RemoveListener(this, static_cast<CTextureBaseAsset::Callback>(&CListenerProbe::Gone));
    }
    bool leaveWhenTold = false;
    // Not owned. It must point to a vector before the asset tells this probe, since Gone writes
    // through it.
    std::vector<int>* log = nullptr;
    int id = 0;
};
BRISKO_IMPLEMENT_CLASS(CListenerProbe, CBaseClass, false)
void CListenerProbe::RegisterProperties(CClassInfo*) {}

TEST_F(TextureTest, AssetTellsItsListenersInOrderWhenItGoes) {
    std::vector<int> log;
    CListenerProbe probes[3];
    const auto gone = static_cast<CTextureBaseAsset::Callback>(&CListenerProbe::Gone);
    auto* a = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    ASSERT_EQ(a->Initialize(), kOk);   // no file: no texture, no failure
    for (int i = 0; i < 3; ++i) {
        probes[i].log = &log;
        probes[i].id = i;
        a->AddListener(&probes[i], gone);
    }
    // Removing probe 1 and adding it again moves it to the end: 0, 1, 2 becomes 0, 2, then the
    // empty entry, then 1. That is the order expected in the log.
    a->RemoveListener(&probes[1], gone);
    a->AddListener(nullptr, gone);   // an entry without an object is passed over
    a->AddListener(&probes[1], gone);
    // Listeners that remove themselves while told (effects do) leave the others their turn.
    probes[0].leaveWhenTold = probes[2].leaveWhenTold = true;
    // Probes 0 and 2 take themselves out during this call, and the listener after each must still
    // be told once. The probes and the log are locals that outlive it.
    a->Uninitialize();
    EXPECT_EQ(log, (std::vector<int>{0, 2, 1}));
}

TEST_F(TextureTest, PoolAndUsageAreNotSavedSoAReloadedTextureIsManaged) {
    ASSERT_NE(UseGlDevice(), nullptr);
    CPackageManager* pm = CPackageManager::Get();
    CPackage* p = pm->CreatePackage(Name("Textures.pkg"));
    // Both values differ from the defaults that the loaded texture must show, so the checks below
    // can tell a saved value from a default.
    CTexture* t = Blank(32, 16, TEXTURE_POOL_DEFAULT, TEXTURE_USAGE_RenderTarget);
    t->StoreFormat(TEXTURE_FORMAT_X8R8G8B8);
    t->StoreMipMaps(1);
    ASSERT_EQ(t->Initialize(), kOk);
    p->AddObject(t);
    ASSERT_EQ(pm->SavePackage(p), kOk);
    // Unloading comes before loading, so what is checked is what the file held. The texture
    // belongs to the package by now, and t is not used again.
    pm->UnloadPackageAt(pm->IndexOfPackage(p));
    CPackage* back = pm->LoadPackageFile(Name("Textures.pkg"));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetObjectCount(), 1);
    // IsKindOf gives null for an object of another class, which the next check catches.
    auto* loaded = static_cast<CTexture*>(back->GetObjectAt(0)->IsKindOf("CTexture"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPool(), TEXTURE_POOL_MANAGED);
    EXPECT_EQ(loaded->GetUsage(), TEXTURE_USAGE_Default);
    EXPECT_EQ(loaded->GetFormat(), TEXTURE_FORMAT_X8R8G8B8);
    EXPECT_EQ(loaded->GetWidth(), 32);
    EXPECT_EQ(loaded->GetHeight(), 16);
    // The test never initialises the loaded texture itself, so loading the package must already
    // have created its device texture.
    ASSERT_NE(loaded->GetD3DTexture(), nullptr);
    EXPECT_EQ(loaded->GetD3DTexture()->Pool(), gfx::D3DPOOL_MANAGED);
    pm->UnloadPackageAt(pm->IndexOfPackage(back));
}

TEST(TextureEnumTest, FormatNamesAndDeviceCodes) {
    // Starts at a value that is no format, so the 31 must have come from FindValue.
    int32_t v = -1;
    ASSERT_TRUE(TextureFormatConverter().FindValue("DXT5", v));
    EXPECT_EQ(v, 31);
    std::string text;
    const int32_t dxt5 = TEXTURE_FORMAT_DXT5;
    TextureFormatConverter().ToString(&dxt5, text, 0);
    EXPECT_EQ(text, "DXT5");
    EXPECT_EQ(TextureFormatConverter().GetNames().size(), 61u);
    EXPECT_EQ(ToD3DFormat(TEXTURE_FORMAT_A8R8G8B8), gfx::D3DFMT_A8R8G8B8);
    EXPECT_EQ(ToD3DFormat(TEXTURE_FORMAT_DXT5), gfx::D3DFMT_DXT5);
    EXPECT_EQ(ToD3DFormat(TEXTURE_FORMAT_D24S8), gfx::D3DFMT_D24S8);
    EXPECT_EQ(ToD3DFormat(TEXTURE_FORMAT_R32F), gfx::D3DFMT_R32F);
    // There are 61 names, and the value 61 is answered with the unknown format rather than an
    // error.
    EXPECT_EQ(ToD3DFormat(61), gfx::D3DFMT_UNKNOWN);
    // There is no fixture here, so the test registers the classes itself before it reads their
    // properties.
    RegisterRenderClasses();
    const auto& props = CTextureBase::GetClassInfo()->GetOwnProperties();
    const std::pair<const char*, bool> saved[] = {
        {"Format", true}, {"Pool", false}, {"Usage", false}, {"MipMaps", true}, {"Filename", true}};
    // Stops the test when the counts differ, because the loop indexes both lists with the same i.
    // The order of registration is checked as well.
    ASSERT_EQ(props.size(), std::size(saved));
    for (size_t i = 0; i < props.size(); ++i) {
        EXPECT_EQ(props[i]->GetName(), saved[i].first);
        EXPECT_EQ(props[i]->IsSaved(), saved[i].second) << saved[i].first;
        EXPECT_FALSE(props[i]->GetValueAccessor()->HasSetter());   // set before initialisation only
    }
}

}  // namespace
}  // namespace brisko
