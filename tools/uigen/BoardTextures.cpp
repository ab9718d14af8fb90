/*
 * Draws the pictures of the sample board in memory and writes them as PNG files below a data
 * folder. DrawBoardImages pairs each file name with a freshly drawn picture, and
 * WriteBoardTextures encodes and stores them in that order, stopping at the first failure. The
 * drawing helpers depend only on their arguments, so repeated runs give the same pixels.
 */
#include "BoardTextures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace brisko::uigen {
namespace {

// A button face: a border of two texels around a vertical shade between two colours.
Image Button(uint32_t border, uint32_t top, uint32_t bottom) {
    Image img(128, 64);
    img.Fill(0, 0, 128, 64, border);
    for (int32_t y = 2; y < 62; ++y) {
        // The shade covers rows 2 to 61, so t runs from 0 to exactly 255; the row at y = 31 gets
        // 29 * 255 / 59 = 125.
        const uint32_t t = static_cast<uint32_t>((y - 2) * 255 / 59);
        auto mix = [t](uint32_t a, uint32_t b, int shift) {
            const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
            // The weights add up to 255, and t never exceeds it, so the unsigned subtraction
            // cannot wrap. With t = 125, channels 48 and 24 mix to 9240 / 255 = 36.
            return (ca * (255 - t) + cb * t) / 255;
        };
        img.Fill(2, y, 126, y + 1, Argb(255, mix(top, bottom, 16), mix(top, bottom, 8), mix(top, bottom, 0)));
    }
    return img;
}

// A white glow: opaque in the middle, fading out towards the edges.
Image FadeIn() {
    Image img(128, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 128; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - 64.0f) / 64.0f;
            const float dy = (static_cast<float>(y) + 0.5f - 32.0f) / 32.0f;
            // Each axis is scaled by its own half size, so the glow is an ellipse that fills the
            // button. The clamp keeps 1 - d from going negative in the corners, where the
            // conversion to unsigned would be undefined.
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            img.Set(x, y, Argb(static_cast<uint32_t>((1.0f - d) * 255.0f), 255, 255, 255));
        }
    return img;
}

// Diagonal stripes in two colours.
Image LerperPicture() {
    Image img(128, 128);
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x)
            img.Set(x, y, ((x + y) / 16) % 2 ? Argb(255, 0xF0, 0xA0, 0x20) : Argb(255, 0x30, 0x60, 0xD0));
    return img;
}

// Distance from the centre, 0 there and 255 at the corners: the picture opens from the middle.
Image LerperThreshold() {
    Image img(128, 128);
    const float corner = std::sqrt(2.0f) * 64.0f;
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 64.0f, dy = static_cast<float>(y) + 0.5f - 64.0f;
            // Distances are taken at texel centres, so the stored values run from 1 in the middle
            // to 253 in the corner texels.
            const uint32_t v = static_cast<uint32_t>(std::min(255.0f, std::sqrt(dx * dx + dy * dy) / corner * 255.0f));
            img.Set(x, y, Argb(255, v, v, v));
        }
    return img;
}

// A disc on a dark square: red when off, green when on.
Image Toggle(uint32_t disc) {
    Image img(64, 64);
    img.Fill(0, 0, 64, 64, Argb(255, 0x20, 0x20, 0x28));
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const int32_t dx = x - 32, dy = y - 32;
            // Integer distances with a strict comparison give a hard edge: an offset of 21 along
            // an axis is inside, 22 is not.
            if (dx * dx + dy * dy < 22 * 22) img.Set(x, y, disc);
        }
    return img;
}

}  // namespace

std::vector<NamedImage> DrawBoardImages() {
    return {{kBoardButtonNormal, Button(Argb(255, 0x10, 0x20, 0x40), Argb(255, 0x30, 0x50, 0x90),
                                        Argb(255, 0x18, 0x28, 0x50))},
            {kBoardButtonHighlighted, Button(Argb(255, 0xF0, 0xF0, 0xFF), Argb(255, 0x60, 0xA0, 0xF0),
                                             Argb(255, 0x30, 0x60, 0xB0))},
            {kBoardButtonFadeIn, FadeIn()},
            {kBoardLerperPicture, LerperPicture()},
            {kBoardLerperThreshold, LerperThreshold()},
            {kBoardToggleOff, Toggle(Argb(255, 0xE0, 0x30, 0x30))},
            {kBoardToggleOn, Toggle(Argb(255, 0x30, 0xE0, 0x50))}};
}

bool WriteBoardTextures(const std::string& dataFolder, std::string& error) {
    for (const NamedImage& named : DrawBoardImages()) {
        std::string relative = named.file;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const std::filesystem::path path = std::filesystem::path(dataFolder) / relative;
        const std::vector<uint8_t> png = EncodePng(named.image);
        std::error_code ec;
        // The result is not tested here; a missing folder makes the stream below fail to open.
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // An empty encoding would write nothing and leave the stream good, so it is tested
        // separately.
        if (png.empty() || !out) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace brisko::uigen
