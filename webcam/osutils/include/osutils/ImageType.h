#ifndef OSUTILS_IMAGE_TYPE_H
#define OSUTILS_IMAGE_TYPE_H
/* The plain image header the engine's C kernels take. Allocated with malloc and freed with
   free, never as an object. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define IMAGE_TYPE_GRAY 257u  /* one channel */
#define IMAGE_TYPE_COLOR 769u /* any other channel count */

typedef struct image_type_attachment {
    void* first;  /* both buffers malloc'ed, freed with the record */
    void* second;
} image_type_attachment;

typedef struct image_type {
    int32_t width;
    int32_t height;
    int32_t channels;   /* bytes per pixel */
    int32_t rowPadding; /* bytes after width * channels up to the step */
    int32_t step;       /* bytes per row */
    uint32_t type;      /* IMAGE_TYPE_GRAY or IMAGE_TYPE_COLOR */
    uint32_t extra[2];  /* for the kernels that consume the header */
    uint8_t* data;
    image_type_attachment* attachment;
} image_type;

/* A new header; alignment 0 counts as 1. With data null the header owns a buffer of
   step * height + 16 bytes; otherwise it points at the caller's buffer. Null when no memory. */
image_type* CreateImageType(int32_t height, int32_t width, int32_t channels, int32_t alignment, uint8_t* data);

/* Gives an owning header new dimensions (a null header is created). Unchanged dimensions keep
   the header and its pixels. Null when no memory (the header is then released). */
image_type* ResizeImageType(image_type* header, int32_t height, int32_t width, int32_t channels, int32_t alignment);

/* Frees the header and its attachment; the pixels only when freeData is exactly 1. */
void ReleaseImageType(image_type* header, int freeData);
void ReleaseImageTypeAttachment(image_type_attachment* attachment);

#ifdef __cplusplus
}
#endif

#endif
