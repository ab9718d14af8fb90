#ifndef OSUTILS_DEBUG_BITMAP_H
#define OSUTILS_DEBUG_BITMAP_H
/* Uncompressed 24-bit BMP dumps of engine images, and two heap-buffer helpers of the face
   detector's cascade reader. */
#include <stdint.h>
#include <stdio.h>

#include "osutils/ImageType.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Writes 3- and 4-channel headers as they are and expands other headers from grey. The file
   length, or -1 when the file cannot be opened. */
int WriteDebugBitmap(const image_type* header, const char* path);

/* 3- or 4-channel headers only (-1 otherwise, or when the file cannot be opened); returns the
   file length. Rows go bottom-up; the engine's R, G, B become the file's B, G, R. */
int WriteBitmapFile(const image_type* header, const char* path);
void WriteBitmapRows3(FILE* file, const image_type* header);
void WriteBitmapRows4(FILE* file, const image_type* header);
void PutLittleEndian32(FILE* file, uint32_t value);
void PutLittleEndian16(FILE* file, uint16_t value);

/* A new 4-channel header whose pixel i is the grey byte of source pixel i three times and 0. */
image_type* ExpandGrayToRGBX(const image_type* header);

/* Joins up to `count` strings (stopping at a null entry) into one malloc'ed, zero-terminated
   buffer, returned and stored in *out; *outLength is the number of characters. The caller
   frees it. Null when no memory. */
char* JoinStrings(const char* const* strings, int count, char** out, int* outLength);

/* Clears the third and fourth 32-bit fields of the record and returns it. */
int32_t* ClearFieldPair(int32_t* record);

#ifdef __cplusplus
}
#endif

#endif
