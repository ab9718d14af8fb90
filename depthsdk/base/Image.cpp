#include "mv/Image.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace MV {

namespace {

constexpr uint32_t kMinBuffer = 8;
constexpr uint8_t kLibraryAlignment = 16;

// bytesRAW of a description whose byte count must fit the 32-bit size fields.
uint32_t checkedBytes(const ImageInfos& infos) {
    const uint64_t n = infos.bytesRAW64();
    if (n > UINT32_MAX) {
        throw std::length_error("MV::Image: image size exceeds 32 bits");
    }
    return static_cast<uint32_t>(n);
}

// A buffer of max(n, 8) bytes. Aligned buffers come from malloc; the block's address is kept
// in the pointer-sized slot right before the buffer.
unsigned char* allocate(uint32_t n, uint8_t alignment) {
    const size_t length = n < kMinBuffer ? kMinBuffer : n;
    if (alignment == 0) {
        return new unsigned char[length];
    }
    const size_t slack = alignment + sizeof(void*) - 1;
    void* block = std::malloc(length + slack);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    const uintptr_t top = reinterpret_cast<uintptr_t>(block) + slack;
    unsigned char* buffer = reinterpret_cast<unsigned char*>(top - top % alignment);
    std::memcpy(buffer - sizeof(void*), &block, sizeof(void*));
    return buffer;
}

void release(unsigned char* buffer, uint8_t alignment) {
    if (buffer == nullptr) {
        return;
    }
    if (alignment == 0) {
        delete[] buffer;
        return;
    }
    void* block = nullptr;
    std::memcpy(&block, buffer - sizeof(void*), sizeof(void*));
    std::free(block);
}

}  // namespace

Image::Image() : raw(nullptr), alignment(kLibraryAlignment) {}

Image::Image(const ImageInfos& i, unsigned char a) : infos(i), raw(nullptr), alignment(a) {
    raw = allocate(checkedBytes(i), a);
}

Image::Image(const Image& other) : infos(other.infos), raw(nullptr), alignment(other.alignment) {
    const uint32_t n = other.infos.bytesRAW();
    raw = allocate(n, alignment);
    if (other.raw != nullptr && n != 0) {
        std::memcpy(raw, other.raw, n);
    }
}

Image::~Image() { release(raw, alignment); }

Image& Image::operator=(const Image& other) {
    copyPixelsFrom(other);
    return *this;
}

void Image::copyPixelsFrom(const Image& source) {
    if (&source == this) {
        // Only the alignment can change: move the pixels into a 16-aligned buffer.
        if (raw == nullptr || alignment == kLibraryAlignment) {
            return;
        }
        const uint32_t n = infos.bytesRAW();
        unsigned char* buffer = allocate(n, kLibraryAlignment);
        std::memcpy(buffer, raw, n);
        release(raw, alignment);
        raw = buffer;
        alignment = kLibraryAlignment;
        return;
    }
    resize(source.infos, false, kLibraryAlignment);
    const uint32_t n = source.infos.bytesRAW();
    if (n != 0 && source.raw != nullptr) {
        std::memcpy(raw, source.raw, n);
    }
}

ImageInfos Image::getImageInfos() const { return infos; }
unsigned char* Image::getRAW() const { return raw; }
unsigned char Image::getAlignment() const { return alignment; }

void Image::reset(unsigned char value) {
    if (raw != nullptr) {
        std::memset(raw, value, infos.bytesRAW());
    }
}

void Image::resize(const ImageInfos& newInfos, bool force, unsigned char newAlignment) {
    const uint32_t n = checkedBytes(newInfos);
    if (n == 0) {
        release(raw, alignment);
        raw = nullptr;
        infos = newInfos;
        return;
    }
    const bool needed = newInfos.width != infos.width || newInfos.height != infos.height || n != infos.bytesRAW() ||
                        force || newAlignment != alignment || raw == nullptr;
    if (needed) {
        // The new buffer is obtained first, so a failed allocation leaves the image intact.
        unsigned char* buffer = allocate(n, newAlignment);
        release(raw, alignment);
        raw = buffer;
        alignment = newAlignment;
    }
    infos = newInfos;
}

void Image::resize(unsigned int width, unsigned int height, bool force, unsigned char newAlignment) {
    ImageInfos i = infos;
    i.width = width;
    i.height = height;
    resize(i, force, newAlignment);
}

Vector2i Image::at(unsigned int index) const {
    if (infos.width == 0) {
        return Vector2i(0, 0);
    }
    return Vector2i(static_cast<int>(index / infos.width), static_cast<int>(index % infos.width));
}

Vector2i Image::operator()(unsigned int index) const { return at(index); }
unsigned int Image::at(unsigned int x, unsigned int y) const { return x + y * infos.width; }
unsigned int Image::operator()(unsigned int x, unsigned int y) const { return at(x, y); }

}  // namespace MV
