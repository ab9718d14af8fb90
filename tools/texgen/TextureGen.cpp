/*
 * Draws the default textures as arrays of 0xAARRGGBB pixels, encodes them as PNG and writes them
 * below a data folder. DefaultTextures pairs each picture with its data path, WriteDefaultTextures
 * walks that list, and WritePngFile encodes and stores one entry at a time. Encoding copies the
 * pixels into a texture on a RecordingDevice and lets the D3DX save call produce the file bytes.
 * An empty byte vector is how an encoding failure travels back to the writer.
 */
#include "TextureGen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/TextureFile.h"

namespace brisko::texgen {

Image FloorChecker() {
    constexpr int32_t kSize = 256;
    constexpr int32_t kSquare = 32;
    Image image{kSize, kSize, std::vector<uint32_t>(size_t(kSize) * kSize)};
    // The parity of the column number plus the row number picks the grey: texel (0, 0) gives 0 and
    // is light, (32, 0) gives 1 and is dark. Eight squares a side is an even count, so the pattern
    // continues without a seam when the texture repeats.
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            image.pixels[size_t(y) * kSize + x] = ((x / kSquare + y / kSquare) % 2) ? 0xFF505050u : 0xFFB0B0B0u;
    return image;
}

Image SpriteDot() {
    constexpr int32_t kSize = 64;
    Image image{kSize, kSize, std::vector<uint32_t>(size_t(kSize) * kSize)};
    // The centre lies between texels 31 and 32, at 31.5, which keeps the dot symmetric.
    const float centre = (kSize - 1) * 0.5f;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) - centre) / (kSize * 0.5f);
            const float dy = (static_cast<float>(y) - centre) / (kSize * 0.5f);
            // Without the clamp the squared falloff would rise again outside the circle: a corner
            // texel has d * d of about 1.94 and would get alpha 224 instead of 0.
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            const float falloff = (1.0f - d * d) * (1.0f - d * d);
            const auto alpha = static_cast<uint32_t>(std::lround(falloff * 255.0f));
            // The colour stays white even where alpha is 0, so that filtering between texels
            // brings in no dark fringe.
            image.pixels[size_t(y) * kSize + x] = (alpha << 24) | 0x00FFFFFFu;
        }
    return image;
}

Image MenuBackground() {
    constexpr int32_t kWidth = 256, kHeight = 144;
    Image image{kWidth, kHeight, std::vector<uint32_t>(size_t(kWidth) * kHeight)};
    for (int32_t y = 0; y < kHeight; ++y) {
        // Deep blue at the top to a darker blue at the bottom.
        const float t = static_cast<float>(y) / (kHeight - 1);
        // Dividing by kHeight - 1 lets t reach exactly 1 on the last row, so the colour runs from
        // (24, 48, 112) at y = 0 to (8, 16, 48) at y = 143.
        const auto r = static_cast<uint32_t>(std::lround(24.0f - 16.0f * t));
        const auto g = static_cast<uint32_t>(std::lround(48.0f - 32.0f * t));
        const auto b = static_cast<uint32_t>(std::lround(112.0f - 64.0f * t));
        for (int32_t x = 0; x < kWidth; ++x) image.pixels[size_t(y) * kWidth + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
    return image;
}

Image Watermark(int32_t bars) {
    constexpr int32_t kWidth = 128, kHeight = 32;
    Image image{kWidth, kHeight, std::vector<uint32_t>(size_t(kWidth) * kHeight, 0x00FFFFFFu)};
    // A frame and `bars` upright bars, white at half opacity.
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool frame = x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2;
            // Keep bars within 0 to 127: the slot width is then at least 1, and the remainder and
            // division by it are defined.
            const int32_t slot = kWidth / (bars + 1);
            const bool bar = y >= 8 && y < kHeight - 8 && x % slot >= slot - 4 && x / slot >= 1 && x / slot <= bars;
            if (frame || bar) image.pixels[size_t(y) * kWidth + x] = 0x80FFFFFFu;
        }
    return image;
}

Image TimeLineFrames(uint32_t tint) {
    Image image{64, 16, std::vector<uint32_t>(64 * 16, 0u)};
    // The mask drops any alpha bits in the tint, so the outline is always opaque and the shade
    // always has alpha 0x60.
    const uint32_t colour = 0xFF000000u | (tint & 0xFFFFFFu);
    const uint32_t shade = 0x60000000u | (tint & 0xFFFFFFu);
    // Right and bottom edges are exclusive.
    auto box = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t border, uint32_t inside) {
        // Texels are overwritten, not blended, and nothing is clipped: the corners must stay
        // within 64 x 16.
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                const bool edge = x == x0 || y == y0 || x == x1 - 1 || y == y1 - 1;
                image.pixels[size_t(y) * 64 + x] = edge ? border : inside;
            }
    };
    box(1, 1, 12, 14, colour, shade);
    box(13, 1, 24, 14, colour, colour);
    // The selected forms take two steps: the larger white box first, then a box one texel smaller
    // on each side over it, which leaves a white border one texel wide. In the other order the
    // white box would cover the frame.
    box(25, 0, 38, 15, 0xFFFFFFFFu, 0xFFFFFFFFu);
    box(26, 1, 37, 14, colour, colour);
    box(39, 0, 52, 15, 0xFFFFFFFFu, 0u);
    box(40, 1, 51, 14, colour, shade);
    return image;
}

std::vector<TextureFile> DefaultTextures() {
    // Loose beside the game's archive, copied into the data folder at build time.
    const std::string trackEditorFolder = "Quillmoor\\Games\\ZovoVize\\Quillmoor\\TrackEditor\\Textures\\";
    return {{"Common\\Textures\\Default\\FloorChecker.png", FloorChecker()},
            {"Common\\Textures\\Default\\SpriteDot.png", SpriteDot()},
            {"Common\\Textures\\Menu\\MenuBackground.png", MenuBackground()},
            {"Common\\Textures\\Menu\\FirstWatermark.png", Watermark(1)},
            {"Common\\Textures\\Menu\\SecondWatermark.png", Watermark(2)},
            {trackEditorFolder + "TimeLineFrames.png", TimeLineFrames(0xB4B4B4)},
            {trackEditorFolder + "TimeLineFramesGreen.png", TimeLineFrames(0x3CC850)},
            {trackEditorFolder + "TimeLineFramesYellow.png", TimeLineFrames(0xE6D232)},
            {trackEditorFolder + "TimeLineFramesRed.png", TimeLineFrames(0xDC3C3C)}};
}

std::vector<uint8_t> EncodePng(const Image& image) { return EncodePixelsPng(image.width, image.height, image.pixels.data()); }

std::vector<uint8_t> EncodePixelsPng(int32_t width, int32_t height, const uint32_t* pixels) {
    // Declared before the texture, so the texture is released before the device is destroyed.
    gfx::RecordingDevice encoder;
    gfx::Ref<gfx::Texture> texture;
    if (encoder.CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
                              gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, texture.put()) != gfx::S_OK)
        return {};
    gfx::D3DLOCKED_RECT lr{};
    texture->LockRect(0, &lr, nullptr, 0);
    // Rows are copied one by one because Pitch counts bytes and may exceed width * 4. The format
    // A8R8G8B8 matches the 0xAARRGGBB values, so no channels need swapping.
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(pixels + static_cast<size_t>(y) * width, width,
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch));
    texture->UnlockRect(0);
    gfx::Ref<gfx::D3DXBuffer> file;
    if (gfx::D3DXSaveTextureToFileInMemory(file.put(), gfx::D3DXIFF_PNG, texture.get(), nullptr) != gfx::S_OK) return {};
    const auto* p = static_cast<const uint8_t*>(file->GetBufferPointer());
    return std::vector<uint8_t>(p, p + file->GetBufferSize());
}

bool WritePngFile(const std::string& path, const Image& image, std::string& error) {
    const std::vector<uint8_t> bytes = EncodePng(image);
    std::error_code ec;
    // The error code overload does not throw; a folder that could not be made shows up below as a
    // stream that failed to open.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Writing zero bytes leaves the stream in a good state, so a failed encoding needs its own
    // test.
    if (bytes.empty() || !out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WriteDefaultTextures(const std::string& dataFolder, std::string& error) {
    // The first failure ends the loop; files written before it stay on disk.
    for (const TextureFile& t : DefaultTextures()) {
        std::string relative = t.relativePath;
        // Data paths use backslashes, which are ordinary name characters outside Windows; forward
        // slashes separate folders on both.
        std::replace(relative.begin(), relative.end(), '\\', '/');
        if (!WritePngFile((std::filesystem::path(dataFolder) / relative).string(), t.image, error)) return false;
    }
    return true;
}

}  // namespace brisko::texgen
