#pragma once
// Golden-image checks of the pixel tests: 32-bit ARGB pixels written and read as PNG through the
// texture-file stand-in, and a comparison that allows a small difference per channel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/TextureFile.h"

namespace brisko::test {

inline void WritePng(const std::string& path, const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
    gfx::RecordingDevice encoder;
    gfx::Ref<gfx::Texture> t;
    encoder.CreateTexture(width, height, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, t.put());
    gfx::D3DLOCKED_RECT lr{};
    t->LockRect(0, &lr, nullptr, 0);
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, &pixels[y * width], width * 4);
    t->UnlockRect(0);
    gfx::D3DXSaveTextureToFileA(path.c_str(), gfx::D3DXIFF_PNG, t.get(), nullptr);
}

// Empty when the file is missing or not an image of that size.
inline std::vector<uint32_t> ReadPng(const std::string& path, uint32_t width, uint32_t height) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    gfx::RecordingDevice decoder;
    gfx::Ref<gfx::Texture> t;
    if (bytes.empty() ||
        gfx::D3DXCreateTextureFromFileInMemoryEx(&decoder, bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                 gfx::D3DX_DEFAULT_NONPOW2, gfx::D3DX_DEFAULT_NONPOW2, 1, 0,
                                                 gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, gfx::D3DX_FILTER_NONE,
                                                 gfx::D3DX_FILTER_NONE, 0, nullptr, nullptr, t.put()) != gfx::S_OK)
        return {};
    gfx::D3DSURFACE_DESC desc{};
    t->GetLevelDesc(0, &desc);
    if (desc.Width != width || desc.Height != height) return {};
    gfx::D3DLOCKED_RECT lr{};
    t->LockRect(0, &lr, nullptr, 0);
    std::vector<uint32_t> pixels(width * height);
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(&pixels[y * width], static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, width * 4);
    t->UnlockRect(0);
    return pixels;
}

// Pixels with a colour channel differing by more than `tolerance` levels; every pixel when the
// sizes differ.
inline int PixelsOffBy(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance) {
    if (a.size() != b.size()) return static_cast<int>(a.size() > b.size() ? a.size() : b.size());
    int off = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) >
                tolerance) {
                ++off;
                break;
            }
    return off;
}

// True when every colour channel is within `tolerance` of the golden image but for `allowedFraction`
// of the pixels; reports nothing.
inline bool MatchesGolden(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height,
                          const std::string& goldenDir, const std::string& name, int tolerance, double allowedFraction) {
    const std::vector<uint32_t> expected = ReadPng(goldenDir + "/" + name + ".png", width, height);
    return expected.size() == pixels.size() &&
           PixelsOffBy(pixels, expected, tolerance) <= static_cast<int>(allowedFraction * static_cast<double>(pixels.size()));
}

// Every colour channel within `tolerance` of the golden image (but for `allowedFraction` of the
// pixels); BRISKO_UPDATE_GOLDEN rewrites it first. A mismatch leaves the drawn image as <name>.actual.png in the temporary folder.
inline void ExpectMatchesGolden(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height,
                                const std::string& goldenDir, const std::string& name, int tolerance = 2,
                                double allowedFraction = 0.0) {
    const std::string golden = goldenDir + "/" + name + ".png";
    if (std::getenv("BRISKO_UPDATE_GOLDEN")) WritePng(golden, pixels, width, height);
    const std::vector<uint32_t> expected = ReadPng(golden, width, height);
    ASSERT_EQ(expected.size(), pixels.size()) << "no golden image of that size at " << golden;
    int differing = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            const int a = static_cast<int>((pixels[i] >> shift) & 0xFF);
            const int b = static_cast<int>((expected[i] >> shift) & 0xFF);
            if (std::abs(a - b) > tolerance) {
                if (++differing <= 5 && allowedFraction == 0.0)
                    ADD_FAILURE() << "pixel " << i % width << "," << i / width << ": " << std::hex << pixels[i]
                                  << " instead of " << expected[i];
                break;
            }
        }
    }
    const auto allowed = static_cast<int>(allowedFraction * static_cast<double>(pixels.size()));
    EXPECT_LE(differing, allowed) << "pixels off by more than " << tolerance << " levels";
    if (differing > allowed)
        WritePng(std::filesystem::temp_directory_path().string() + "/" + name + ".actual.png", pixels, width, height);
}

}  // namespace brisko::test
