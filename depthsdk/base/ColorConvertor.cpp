/*
 * Converts images of several sample formats to 32-bit pixels stored as blue, green, red, alpha
 * bytes. The one-argument toARGB32() allocates the result and has the two-argument form fill its
 * buffer. DefaultColorConvertor derives the colour from the samples themselves, while
 * PaletteColorConvertor turns each sample into an index into its palette. The two-argument forms
 * trust the caller for the size of the destination, which must hold width x height x 4 bytes.
 */
#include "mv/ColorConvertor.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace MV {

namespace {

void putPixel(unsigned char* d, uint32_t i, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    // The index is widened before multiplying so that the byte offset cannot wrap at 32 bits.
    unsigned char* p = d + 4 * static_cast<size_t>(i);
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = a;
}

float floatAt(const unsigned char* p) {
    float v = 0.0f;
    // Copying the bytes avoids reading a float through a byte pointer that may not be aligned for
    // one.
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint16_t ushortAt(const unsigned char* p) {
    uint16_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Low byte of (int)(v * 32); out of the int range (NaN included) the conversion yields
// 0x80000000, whose low byte is 0.
uint8_t floatGrey(float v) {
    // One grey step is 1/32 of a unit, and the level wraps every 8 units: 2.5 gives 80, while 8.0
    // gives 256 and so 0.
    const float scaled = v * 32.0f;
    if (!(std::fabs(scaled) < 2147483648.0f)) {
        return 0;
    }
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(scaled)));
}

// A float palette position truncated toward zero and held within [0, last]; NaN gives 0.
uint32_t clampIndex(double t, uint32_t last) {
    // Written as a negated test so that NaN, which fails every comparison, also ends at index 0.
    if (!(t >= 1.0)) {
        return 0;
    }
    if (t >= static_cast<double>(last)) {
        return last;
    }
    return static_cast<uint32_t>(t);
}

}  // namespace

ColorConvertor::ColorConvertor() = default;
ColorConvertor::ColorConvertor(const ColorConvertor&) = default;
ColorConvertor& ColorConvertor::operator=(const ColorConvertor&) = default;
ColorConvertor::~ColorConvertor() = default;

Image* ColorConvertor::toARGB32(const Image* source) const {
    const ImageInfos in = source->getImageInfos();
    // Holds the image until the conversion is done, so an exception frees it; release() then
    // passes ownership to the caller.
    std::unique_ptr<Image> out(
        new Image(ImageInfos(in.width, in.height, 4, IMAGE_DEPTH_UCHAR, PIXEL_TYPE_ARGB), 16));
    toARGB32(source, out->getRAW());
    return out.release();
}

DefaultColorConvertor::DefaultColorConvertor() = default;
DefaultColorConvertor::DefaultColorConvertor(const DefaultColorConvertor&) = default;
DefaultColorConvertor& DefaultColorConvertor::operator=(const DefaultColorConvertor&) = default;
DefaultColorConvertor::~DefaultColorConvertor() = default;

void DefaultColorConvertor::toARGB32(const Image* source, unsigned char* d) const {
    const unsigned char* s = source->getRAW();
    if (s == nullptr || d == nullptr) {
        return;
    }
    const ImageInfos in = source->getImageInfos();
    const uint32_t n = in.pixels();
    const uint32_t ch = in.channels;
    // A format that matches none of the branches leaves the destination untouched.
    if (ch == 1 && in.depth == IMAGE_DEPTH_UCHAR) {
        for (uint32_t i = 0; i < n; ++i) {
            putPixel(d, i, s[i], s[i], s[i], 255);
        }
    } else if (ch == 1 && (in.depth == IMAGE_DEPTH_USHORT || in.depth == IMAGE_DEPTH_SHORT)) {
        for (uint32_t i = 0; i < n; ++i) {
            // Keeps the high byte of the raw bits, for signed samples too: 0x1234 gives grey 18,
            // and a signed -1 gives 255.
            const uint8_t h = static_cast<uint8_t>(ushortAt(s + 2 * static_cast<size_t>(i)) >> 8);
            putPixel(d, i, h, h, h, 255);
        }
    } else if (ch == 3 && in.depth == IMAGE_DEPTH_UCHAR) {
        for (uint32_t i = 0; i < n; ++i) {
            const unsigned char* p = s + 3 * static_cast<size_t>(i);
            // The source holds red first, so the outer channels swap places on the way to
            // putPixel().
            putPixel(d, i, p[2], p[1], p[0], 255);
        }
    } else if (ch == 4 && in.depth == IMAGE_DEPTH_UCHAR) {
        for (uint32_t i = 0; i < n; ++i) {
            const unsigned char* p = s + 4 * static_cast<size_t>(i);
            // The only branch that carries the source's alpha over; the others write 255.
            putPixel(d, i, p[2], p[1], p[0], p[3]);
        }
    } else if (ch >= 1 && in.depth == IMAGE_DEPTH_FLOAT) {
        const size_t stride = 4 * static_cast<size_t>(ch);
        // Three-channel float pixels are shown by their second value, others by their first.
        const size_t offset = ch == 3 ? 4 : 0;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t g = floatGrey(floatAt(s + stride * i + offset));
            putPixel(d, i, g, g, g, 255);
        }
    }
}

PaletteColorConvertor::PaletteColorConvertor() : bitShift(0), minValue(0), maxValue(0) {}

PaletteColorConvertor::PaletteColorConvertor(int minV, int maxV, Array<Color4c> p, unsigned int shift)
    : palette(p), bitShift(shift), minValue(minV), maxValue(maxV) {}

PaletteColorConvertor::PaletteColorConvertor(const PaletteColorConvertor&) = default;
PaletteColorConvertor& PaletteColorConvertor::operator=(const PaletteColorConvertor&) = default;
PaletteColorConvertor::~PaletteColorConvertor() = default;

int PaletteColorConvertor::getMinValue() const { return minValue; }
int PaletteColorConvertor::getMaxValue() const { return maxValue; }
unsigned int PaletteColorConvertor::getBitShift() const { return bitShift; }
Array<Color4c> PaletteColorConvertor::getPalette() const { return palette; }

// The bounds are stored as given. For 16-bit samples a maximum no more than 1 above the minimum
// turns scaling off.
void PaletteColorConvertor::setRange(int minV, int maxV) {
    minValue = minV;
    maxValue = maxV;
}

void PaletteColorConvertor::toARGB32(const Image* source, unsigned char* d) const {
    const unsigned char* s = source->getRAW();
    if (s == nullptr || d == nullptr) {
        return;
    }
    const ImageInfos in = source->getImageInfos();
    const uint32_t n = in.pixels();
    const uint32_t ch = in.channels;
    const uint32_t size = palette.size();
    const bool is16 = in.depth == IMAGE_DEPTH_USHORT || in.depth == IMAGE_DEPTH_SHORT;
    const bool paletted = (ch == 1 && (in.depth == IMAGE_DEPTH_UCHAR || is16)) || (ch >= 1 && in.depth == IMAGE_DEPTH_FLOAT);
    if (!paletted) {
        // Pass-through, limited to the destination's width x height x 4 bytes.
        const uint64_t limit = 4 * uint64_t{n};
        const uint64_t bytes = in.bytesRAW64();
        // A source smaller than the limit leaves the rest of the destination as it was.
        std::memcpy(d, s, static_cast<size_t>(bytes < limit ? bytes : limit));
        return;
    }
    // Must come before last is computed, since size - 1 would wrap to the largest index.
    if (size == 0) {
        return;
    }
    const uint32_t last = size - 1;
    // The palette entry's own alpha is ignored. The index must not exceed last, which each caller
    // below ensures.
    auto put = [&](uint32_t i, uint32_t index) {
        const Color4c& e = palette[index];
        putPixel(d, i, e.b, e.g, e.r, 255);
    };

    if (in.depth == IMAGE_DEPTH_UCHAR) {
        for (uint32_t i = 0; i < n; ++i) {
            // Byte samples are palette indices themselves; the range and bitShift play no part.
            put(i, s[i] < last ? s[i] : last);
        }
        return;
    }

    if (is16) {
        // Shifting a 32-bit value by 32 or more is undefined, so only the low five bits count: 33
        // acts as 1.
        const uint32_t shift = bitShift & 31u;
        // 64-bit bounds keep hi - lo from overflowing when the range spans most of int.
        const int64_t lo = minValue;
        const int64_t hi = maxValue;
        const bool scaled = hi - lo > 1;
        const double scale = scaled ? static_cast<double>(last) / static_cast<double>(hi - lo) : 0.0;
        for (uint32_t i = 0; i < n; ++i) {
            const uint16_t raw = ushortAt(s + 2 * static_cast<size_t>(i));
            // Samples are at most 16 bits wide, so shifts of 16 and more leave only the sign.
            const int64_t v = in.depth == IMAGE_DEPTH_USHORT
                                  ? static_cast<int64_t>(static_cast<uint32_t>(raw) >> shift)
                                  : static_cast<int64_t>(static_cast<int32_t>(static_cast<int16_t>(raw)) >> shift);
            uint32_t index = 0;
            // Without a usable range the shifted sample is the index itself, held within the
            // palette.
            if (!scaled) {
                index = v < 0 ? 0 : (v > last ? last : static_cast<uint32_t>(v));
            } else if (v < lo) {
                index = 0;
            } else if (v > hi) {
                index = last;
            } else {
                // The range applies after the shift. With bitShift 3, range 0 to 1000 and 256
                // entries, a raw 4000 becomes 500, then 127.5, then index 127.
                index = clampIndex(static_cast<double>(v - lo) * scale, last);
            }
            put(i, index);
        }
        return;
    }

    // Float samples: the range is in units of 1/bitShift.
    float unit = static_cast<float>(bitShift);
    // For float samples bitShift is a divisor, and 0 counts as 1 to avoid dividing by zero.
    if (unit < 0.0001f) {
        unit = 1.0f;
    }
    const float f = 1.0f / unit;
    float lo = static_cast<float>(minValue) * f;
    float range = static_cast<float>(maxValue) * f - lo;
    // An empty range, such as the default 0 to 0, is replaced by 0 to 8, which also keeps the
    // scale finite.
    if (std::fabs(range) < 0.0001f) {
        lo = 0.0f;
        range = 8.0f;
    }
    const float scale = static_cast<float>(last) / range;
    const size_t stride = 4 * static_cast<size_t>(ch);
    // The third value of a pixel; pixels with fewer values use their last one.
    const size_t offset = 4 * static_cast<size_t>(ch >= 3 ? 2 : ch - 1);
    for (uint32_t i = 0; i < n; ++i) {
        const float v = floatAt(s + stride * i + offset);
        // With bitShift 1000, range 500 to 4500 and 256 entries, lo is 0.5 and scale 63.75, so 2.5
        // maps to 127. Values outside the range end at the first or last entry.
        put(i, clampIndex(static_cast<double>((v - lo) * scale), last));
    }
}

}  // namespace MV
