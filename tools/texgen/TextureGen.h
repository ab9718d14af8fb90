#pragma once
// The default textures of the data set: a floor checker, a soft sprite dot, the menu background
// and the two watermarks, as PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace brisko::texgen {

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;   // 0xAARRGGBB, top row first
};

// 256 x 256, squares of 32 texels in two greys, opaque.
Image FloorChecker();
// 64 x 64, white with an alpha that falls smoothly from the centre to 0 at the edge circle.
Image SpriteDot();
// 256 x 144, opaque, a blue that darkens from top to bottom.
Image MenuBackground();
// 128 x 32, transparent but for a frame and `bars` upright bars in half-opaque white.
Image Watermark(int32_t bars);
// 64 x 16, the track editor's four beat frames in one tint (0xRRGGBB): an empty beat (1, 1)-(12, 14)
// outlined, a beat with an item (13, 1)-(24, 14) filled, and their selected forms (25, 0)-(38, 15)
// filled and (39, 0)-(52, 15) outlined, both inside a white border.
Image TimeLineFrames(uint32_t tint);

struct TextureFile {
    std::string relativePath;   // data path, backslashes
    Image image;
};
std::vector<TextureFile> DefaultTextures();

// A PNG file of 0xAARRGGBB pixels, top row first; empty when it cannot be encoded.
std::vector<uint8_t> EncodePixelsPng(int32_t width, int32_t height, const uint32_t* pixels);
std::vector<uint8_t> EncodePng(const Image& image);
// Writes the image as a PNG file, making its folder; false with a message on failure.
bool WritePngFile(const std::string& path, const Image& image, std::string& error);
// Writes every default texture under the data folder; false with a message on failure.
bool WriteDefaultTextures(const std::string& dataFolder, std::string& error);

}  // namespace brisko::texgen
