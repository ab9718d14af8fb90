#pragma once
// An image description with an owned pixel buffer of max(bytesRAW, 8) bytes. alignment 0
// means a plain array allocation; any other value means the buffer address is a multiple of
// it, with the heap block's address kept in the 8 bytes just before the buffer.
#include <cstdint>

#include "mv/Export.h"
#include "mv/ImageInfos.h"
#include "mv/Vector2i.h"

namespace MV {

class ULVO_API Image {
public:
    Image();
    Image(const ImageInfos& infos, unsigned char alignment);
    Image(const Image& other);
    ~Image();

    // The result is always aligned to 16; assigning an image to itself keeps its pixels.
    Image& operator=(const Image& other);

    ImageInfos getImageInfos() const;
    unsigned char* getRAW() const;
    unsigned char getAlignment() const;
    void reset(unsigned char value);
    // Reallocates only when geometry, byte count, force or alignment ask for it; the old
    // contents are not carried over then. On failure the image is left as it was.
    void resize(const ImageInfos& infos, bool force, unsigned char alignment);
    void resize(unsigned int width, unsigned int height, bool force, unsigned char alignment);
    // Copies source's description and bytes into this image (buffer aligned to 16).
    void copyPixelsFrom(const Image& source);

    // x = row (index / width), y = column (index % width); (0, 0) for an image without width.
    Vector2i at(unsigned int index) const;
    Vector2i operator()(unsigned int index) const;
    // Pixel index of column x, row y.
    unsigned int at(unsigned int x, unsigned int y) const;
    unsigned int operator()(unsigned int x, unsigned int y) const;

private:
    ImageInfos infos;
    unsigned char* raw;
    uint8_t alignment;
};

}  // namespace MV
