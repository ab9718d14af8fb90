#pragma once
// Draws the window toolkit's skins, icon strips and cursor strip as images, and writes them (with
// the two fonts) into a data folder.
#include <cstdint>
#include <string>
#include <vector>

namespace brisko::uigen {

// A 0xAARRGGBB pixel from its four 8-bit channels.
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// 32-bit pixels 0xAARRGGBB, top row first.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    Image(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0u) {}
    void Set(int32_t x, int32_t y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = c;
    }
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t c);
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t c);
};

struct NamedImage {
    std::string file;  // data-relative, backslashes
    Image image;
};

// Every skin, icon strip and the cursor strip, in a fixed order.
std::vector<NamedImage> DrawAll();

// PNG bytes of an image.
std::vector<uint8_t> EncodePng(const Image& image);

// Writes the images and builds the two fonts under dataFolder (ending with a slash); false with a
// message on the first failure.
bool WriteDataSet(const std::string& dataFolder, std::string& error);

}  // namespace brisko::uigen
