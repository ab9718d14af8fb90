#pragma once
// Pixel count of an image derived from a source by reducing both sides by the same factor:
// mode 0 no size, 1 the full source, 2 half of each side, 4 a quarter of each side.
#include <cstdint>
#include <stdexcept>

namespace MV {

class ImageSizer {
public:
    using SizeFunction = uint32_t (*)(uint32_t width, uint32_t height);

    ImageSizer() : sizeFunction(&noSize), mode(0) {}

    // Any other mode is refused: a sizer never holds a mode without its size function.
    explicit ImageSizer(uint32_t m) : sizeFunction(functionOf(m)), mode(m) {}

    uint32_t size(uint32_t width, uint32_t height) const { return sizeFunction(width, height); }
    uint32_t getMode() const { return mode; }

    SizeFunction sizeFunction;
    uint32_t mode;

private:
    // Divisions truncate; products wrap modulo 2^32.
    static uint32_t noSize(uint32_t, uint32_t) { return 0; }
    static uint32_t fullSize(uint32_t w, uint32_t h) { return w * h; }
    static uint32_t halfSize(uint32_t w, uint32_t h) { return (w / 2) * (h / 2); }
    static uint32_t quarterSize(uint32_t w, uint32_t h) { return (w / 4) * (h / 4); }

    static SizeFunction functionOf(uint32_t m) {
        switch (m) {
            case 0:
                return &noSize;
            case 1:
                return &fullSize;
            case 2:
                return &halfSize;
            case 4:
                return &quarterSize;
            default:
                throw std::invalid_argument("MV::ImageSizer: invalid mode");
        }
    }
};

}  // namespace MV
