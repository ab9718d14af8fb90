// The player mask written into its texture on the software OpenGL device: the texture's pixels
// are copied to the back buffer on the device and read back from there.
#include <cstdint>
#include <vector>

#include "brisko_render_testing/RenderTestUtil.h"
#include "render/CTexture.h"
#include "tracking/CSynchronizedUlvoImage.h"
#include "tracking/CUlvoData.h"
#include "tracking/TrackingClasses.h"

namespace brisko {
namespace {

constexpr uint32_t kUser = 0xFFE01010u;
constexpr uint32_t kOther = 0x00000000u;
constexpr uint32_t kBefore = 0xFF10C020u;   // what the texture held before

class MaskTexturePixelTest : public test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterTrackingClasses();
        device = UseGlDevice(256, 128);
        ASSERT_NE(device, nullptr);
        mask = static_cast<CUlvoPlayerMaskData*>(CUlvoPlayerMaskData::CreateInstance());
        ASSERT_EQ(mask->Initialize(), kOk);
    }
    void TearDown() override {
        for (CBaseClass* texture : textures) texture->Uninitialize();
        if (mask) mask->Uninitialize();
        RenderFixture::TearDown();
    }
    // A w x h mask copied from a label image: a filled rectangle [x0, x1] x [y0, y1] of the user.
    void Body(int32_t w, int32_t h, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        mask->hasFrame = true;
        mask->labelImage->CopyWidth = w;
        mask->labelImage->CopyHeight = h;
        mask->maskWidth = w;
        mask->maskHeight = h;
        mask->mask.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) mask->mask[static_cast<size_t>(y) * static_cast<size_t>(w) + x] = 1;
    }
    // The texture's top level as the device holds it, through a copy onto the 256-wide back buffer.
    std::vector<uint32_t> Pixels(CTexture* texture) {
        gfx::Ref<gfx::Surface> level, back;
        EXPECT_EQ(texture->GetD3DTexture()->GetSurfaceLevel(0, level.put()), gfx::S_OK);
        EXPECT_EQ(device->GetBackBuffer(back.put()), gfx::S_OK);
        // Copied at its own size into the top left corner.
        const gfx::RECT area{0, 0, texture->GetWidth(), texture->GetHeight()};
        EXPECT_EQ(device->StretchRect(level.get(), nullptr, back.get(), &area, gfx::D3DTEXF_POINT), gfx::S_OK);
        return test::ReadBackBuffer(*device);
    }
    gfx::GlDevice* device = nullptr;
    CUlvoPlayerMaskData* mask = nullptr;
    std::vector<CBaseClass*> textures;
};

TEST_F(MaskTexturePixelTest, MaskFillsItsPowerOfTwoTextureBesideRowAndColumnZero) {
    // A 200 x 100 mask into a 256 x 128 texture that already holds a colour.
    auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
    texture->StoreWidth(256);
    texture->StoreHeight(128);
    texture->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    texture->StoreUsage(TEXTURE_USAGE_Dynamic);
    texture->StorePool(TEXTURE_POOL_DEFAULT);
    ASSERT_EQ(texture->Initialize(), kOk);
    textures.push_back(texture);
    texture->LockSurface();
    const gfx::D3DLOCKED_RECT& locked = texture->GetLockedRect();
    ASSERT_NE(locked.pBits, nullptr);
    for (int32_t r = 0; r < 128; ++r) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + r * locked.Pitch);
        for (int32_t c = 0; c < 256; ++c) row[c] = kBefore;
    }
    texture->UnlockSurface();
    Body(200, 100, 0, 0, 59, 39);   // the user's rectangle touches row 0 and column 0
    CBaseClass* target = texture;
    ASSERT_TRUE(mask->FillMaskTexture(target, kUser, kOther));
    EXPECT_EQ(target, texture);
    const std::vector<uint32_t> pixels = Pixels(texture);
    ASSERT_EQ(pixels.size(), 256u * 128u);
    for (int32_t r = 0; r < 128; ++r)
        for (int32_t c = 0; c < 256; ++c) {
            uint32_t expected = kBefore;   // row 0, column 0 and beyond the mask
            if (r >= 1 && c >= 1 && r < 100 && c < 200) expected = r <= 39 && c <= 59 ? kUser : kOther;
            ASSERT_EQ(pixels[static_cast<size_t>(r) * 256 + c], expected) << "row " << r << " column " << c;
        }
}

TEST_F(MaskTexturePixelTest, MissingTextureIsCreatedAndAnotherSizeIsLeftAlone) {
    Body(100, 60, 10, 20, 30, 50);
    CBaseClass* created = nullptr;
    ASSERT_TRUE(mask->FillMaskTexture(created, kUser, kOther));
    ASSERT_NE(created, nullptr);
    textures.push_back(created);
    auto* texture = static_cast<CTexture*>(created->IsKindOf("CTexture"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 128);
    EXPECT_EQ(texture->GetHeight(), 64);
    std::vector<uint32_t> pixels = Pixels(texture);
    EXPECT_EQ(pixels[static_cast<size_t>(20) * 256 + 10], kUser);
    EXPECT_EQ(pixels[static_cast<size_t>(50) * 256 + 30], kUser);
    EXPECT_EQ(pixels[static_cast<size_t>(19) * 256 + 10], kOther);
    EXPECT_EQ(pixels[static_cast<size_t>(50) * 256 + 31], kOther);
    // A mask of another size leaves the texture as it was.
    Body(300, 60, 0, 0, 299, 59);
    EXPECT_FALSE(mask->FillMaskTexture(created, kOther, kUser));
    EXPECT_EQ(created, texture);
    EXPECT_EQ(Pixels(texture)[static_cast<size_t>(20) * 256 + 10], kUser);
}

}  // namespace
}  // namespace brisko
