#ifndef VYR3D_IMAGE_RECORDS_H
#define VYR3D_IMAGE_RECORDS_H
/* The image records of the webcam stack: SImageInfo, the requested format, and
   SImageHeader, which stands in front of the pixels of every image buffer. Compiles as C. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define VYR3D_FIELD_DEFAULT(value) = value
#else
#define VYR3D_FIELD_DEFAULT(value)
#endif

typedef struct SImageInfo {
    uint16_t width VYR3D_FIELD_DEFAULT(640);
    uint16_t height VYR3D_FIELD_DEFAULT(480);
    int32_t stride VYR3D_FIELD_DEFAULT(1920);
    uint16_t bitsPerPixel VYR3D_FIELD_DEFAULT(24);
    uint32_t format VYR3D_FIELD_DEFAULT(0); /* 0: 24-bit RGB; or a FourCC */
} SImageInfo;

/* Field order is fixed; the pixel pointer is native, so the record is 72 bytes here.
   Buffers lay the pixels out after sizeof(SImageHeader). */
typedef struct SImageHeader {
    uint32_t m_headerSize;
    int32_t m_width;
    int32_t m_height;
    int32_t m_stride; /* negative: rows stored bottom-up */
    int16_t m_planes;
    uint16_t m_bitsPerPixel;
    uint32_t m_fourCC; /* 0: uncompressed RGB */
    uint32_t m_sizeImage;
    uint32_t m_reserved[3]; /* never written by the sources */
    int64_t m_timeStamp;    /* 100 ns */
    int64_t m_duration;     /* 100 ns */
    uint32_t m_frameId;
    uint8_t* m_imageData; /* not owned by the header */
} SImageHeader;

#undef VYR3D_FIELD_DEFAULT

#ifdef __cplusplus
// The value every source writes into m_headerSize.
constexpr uint32_t kImageHeaderSize = 64;

static_assert(sizeof(SImageInfo) == 16, "the record crosses the library boundary");
static_assert(offsetof(SImageHeader, m_timeStamp) == 40);
static_assert(offsetof(SImageHeader, m_frameId) == 56);
static_assert(sizeof(SImageHeader) == 72);
#else
_Static_assert(sizeof(SImageInfo) == 16, "the record crosses the library boundary");
_Static_assert(sizeof(SImageHeader) == 72, "pixels follow the native header");
#endif

#endif
