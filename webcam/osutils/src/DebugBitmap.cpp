/*
 * Writes an image_type as an uncompressed 24-bit BMP file, and holds two small helpers for strings
 * and integer records. WriteDebugBitmap sends images of 3 or 4 channels straight to
 * WriteBitmapFile and expands others to four channels as grey first. WriteBitmapFile writes the 54
 * header bytes and then lets the row writer for the channel count add the pixels. Success gives
 * the file length in bytes, and bad input or a file that cannot be opened gives -1.
 */
#include "osutils/DebugBitmap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr uint32_t kHeaderBytes = 54;
constexpr uint32_t kPixelsPerMetre = 2925;

// BMP rows fill whole 4-byte words: width 5 needs 120 bits, (120 + 31) / 32 = 4 words, so 16
// bytes.
uint32_t StoredRowBytes(int32_t width) { return ((static_cast<uint32_t>(width) * 24 + 31) / 32) * 4; }

void WritePadding(FILE* file, int32_t width) {
    static const uint8_t kZeros[4] = {0, 0, 0, 0};
    // A row has 3 * width bytes, and adding width % 4 more reaches a multiple of 4: width 5 has 15
    // bytes and gets 1. This must agree with StoredRowBytes, or the sizes in the header would be
    // wrong.
    std::fwrite(kZeros, 1, static_cast<size_t>(width % 4), file);
}
}  // namespace

extern "C" {

void PutLittleEndian32(FILE* file, uint32_t value) {
    // Shifting out the bytes gives the same file on any host byte order: 58 becomes 3A 00 00 00.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    std::fwrite(bytes, 1, 4, file);
}

void PutLittleEndian16(FILE* file, uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    std::fwrite(bytes, 1, 2, file);
}

void WriteBitmapRows3(FILE* file, const image_type* h) {
    // A BMP with a positive height stores its bottom row first, so the loop runs from the last row
    // up.
    for (int32_t row = h->height - 1; row >= 0; --row) {
        const uint8_t* p = h->data + static_cast<size_t>(row) * static_cast<size_t>(h->step);
        for (int32_t x = 0; x < h->width; ++x, p += 3) {
            // Memory holds red, green, blue; the file wants blue, green, red.
            const uint8_t bgr[3] = {p[2], p[1], p[0]};
            std::fwrite(bgr, 1, 3, file);
        }
        WritePadding(file, h->width);
    }
}

void WriteBitmapRows4(FILE* file, const image_type* h) {
    for (int32_t row = h->height - 1; row >= 0; --row) {
        const uint8_t* p = h->data + static_cast<size_t>(row) * static_cast<size_t>(h->width) * 4;
        // The first three bytes go out in memory order, so they are taken as blue, green, red; the
        // fourth is dropped.
        for (int32_t x = 0; x < h->width; ++x, p += 4) std::fwrite(p, 1, 3, file);
        WritePadding(file, h->width);
    }
}

int WriteBitmapFile(const image_type* h, const char* path) {
    // Rows are read as 3 or 4 bytes per pixel: any other header would be read past its end.
    if (h == nullptr || path == nullptr || h->data == nullptr || (h->channels != 3 && h->channels != 4) ||
        h->width < 0 || h->height < 0) {
        return -1;
    }
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return -1;
    // A 5 x 2 image has 16 * 2 = 32 pixel bytes, which makes a file of 86 bytes.
    const uint32_t pixelBytes = StoredRowBytes(h->width) * static_cast<uint32_t>(h->height);
    std::fputc('B', file);
    std::fputc('M', file);
    PutLittleEndian32(file, pixelBytes + kHeaderBytes);
    PutLittleEndian16(file, 0);
    PutLittleEndian16(file, 0);
    PutLittleEndian32(file, kHeaderBytes);
    // Size of the info header that starts here; with the 14 bytes before it, this makes up
    // kHeaderBytes.
    PutLittleEndian32(file, 40);
    PutLittleEndian32(file, static_cast<uint32_t>(h->width));
    PutLittleEndian32(file, static_cast<uint32_t>(h->height));
    PutLittleEndian16(file, 1);
    PutLittleEndian16(file, 24);
    PutLittleEndian32(file, 0);
    PutLittleEndian32(file, pixelBytes);
    PutLittleEndian32(file, kPixelsPerMetre);
    PutLittleEndian32(file, kPixelsPerMetre);
    PutLittleEndian32(file, 0);
    PutLittleEndian32(file, 0);
    if (h->channels == 4) WriteBitmapRows4(file, h);
    else WriteBitmapRows3(file, h);
    // The position is the file length, and it has to be read before the file is closed.
    const long length = std::ftell(file);
    std::fclose(file);
    return static_cast<int>(length);
}

// The caller owns the returned image and releases it with ReleaseImageType and freeData 1.
image_type* ExpandGrayToRGBX(const image_type* h) {
    if (h == nullptr || h->data == nullptr) return nullptr;
    // Alignment 1 leaves no gaps between rows, so pixel i starts at byte i * 4 throughout the
    // buffer.
    image_type* out = CreateImageType(h->height, h->width, 4, 1, nullptr);
    if (out == nullptr) return nullptr;
    const size_t n = static_cast<size_t>(h->width) * static_cast<size_t>(h->height);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t g = h->data[i];
        uint8_t* q = out->data + i * 4;
        q[0] = g;
        q[1] = g;
        q[2] = g;
        q[3] = 0;
    }
    return out;
}

int WriteDebugBitmap(const image_type* h, const char* path) {
    if (h == nullptr) return -1;
    if (h->channels == 3 || h->channels == 4) return WriteBitmapFile(h, path);
    image_type* expanded = ExpandGrayToRGBX(h);
    if (expanded == nullptr) return -1;
    const int result = WriteBitmapFile(expanded, path);
    ReleaseImageType(expanded, 1);
    return result;
}

// Joins strings up to count entries or the first null one: "ab", "c", null, "d" with count 4 gives
// "abc" and length 3. The caller frees the result. If the allocation fails, out receives null and
// outLength is left untouched.
char* JoinStrings(const char* const* strings, int count, char** out, int* outLength) {
    size_t total = 0;
    int used = 0;
    for (; strings != nullptr && used < count && strings[used] != nullptr; ++used) total += std::strlen(strings[used]);
    // A negative count adds nothing, and the extra bytes leave room for the terminator even when
    // no string is joined.
    char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(count > 0 ? count : 0) + total + 10));
    if (buffer != nullptr) {
        size_t at = 0;
        for (int i = 0; i < used; ++i) {
            const size_t len = std::strlen(strings[i]);
            std::memcpy(buffer + at, strings[i], len);
            at += len;
        }
        buffer[at] = '\0';
        if (outLength != nullptr) *outLength = static_cast<int>(at);
    }
    if (out != nullptr) *out = buffer;
    return buffer;
}

// A non-null record needs at least four entries, since indexes 2 and 3 are written.
int32_t* ClearFieldPair(int32_t* record) {
    if (record != nullptr) {
        record[2] = 0;
        record[3] = 0;
    }
    return record;
}

}  // extern "C"
