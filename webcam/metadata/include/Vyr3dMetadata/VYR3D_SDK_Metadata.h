#ifndef VYR3D_SDK_METADATA_H
#define VYR3D_SDK_METADATA_H
/* Readers of the 4096-byte metadata record: a header of five little-endian 32-bit words
   (length in bytes, version 0, element count, serial number, time stamp in ms) followed by
   elements of (id, word count n, n words). Every reader checks the whole record against its
   length word before it trusts any count or index in it. */
#include <stdint.h>

#include "webcam/SkeletonLayout.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VYR3D_SDK_METADATA_API __attribute__((visibility("default")))

#define VYR3D_MD_MAX_RECORD_BYTES 4096
#define VYR3D_MD_HEADER_BYTES 20

/* Results: 0 success, 1 the record or the request is malformed, 21 a null argument. */
#define VYR3D_MD_OK 0
#define VYR3D_MD_FAILED 1
#define VYR3D_MD_NULL_ARGUMENT 21

/* Element ids. */
enum tagVYR3D_MD_GESTURE_e {
    VYR3D_MD_ALL = 0,
    VYR3D_MD_PREVIEW = 1,
    VYR3D_MD_TRACKING_ENDED = 10,
    VYR3D_MD_TRACKING_STARTED = 11,
    VYR3D_MD_TRACKING_LOST = 12,
    VYR3D_MD_SKELETON = 500,
    VYR3D_MD_HEAD_ROTATION = 502,
    VYR3D_MD_STATE = 503
};

/* The record keeps the low 32 bits of the time stamp; writer and readers pass it as this
   one 64-bit type. */
typedef uint64_t VYR3D_MD_TIMESTAMP;

/* Makes `capacity` bytes at `buffer` an empty record (zero-filled past the header). */
VYR3D_SDK_METADATA_API int32_t VYR3D_SDK_METADATA_InitializeMetadata(uint8_t* buffer, int32_t capacity, uint32_t serial,
                                                                      VYR3D_MD_TIMESTAMP timeStamp);
/* Version and element count; a refused record leaves the count at 0. */
VYR3D_SDK_METADATA_API int32_t VYR3D_SDK_METADATA_GetMetadataHeader(const uint8_t* record, int32_t* version,
                                                                     int32_t* elementCount);
/* Id and payload word count of element `index` (0 .. count - 1). */
VYR3D_SDK_METADATA_API int32_t VYR3D_SDK_METADATA_GetElementHeader(const uint8_t* record, int32_t index,
                                                                    int32_t* elementId, int32_t* wordCount);
/* The state word of element `index`, which must be a state element. */
VYR3D_SDK_METADATA_API int32_t VYR3D_SDK_METADATA_GetState(const uint8_t* record, int32_t index, int32_t* state);
VYR3D_SDK_METADATA_API int32_t VYR3D_SDK_METADATA_GetMetadataSerialNum(const uint8_t* record, uint32_t* serial);
VYR3D_SDK_METADATA_API int32_t VYR3D_SDK_METADATA_GetMetadataTimeStamp(const uint8_t* record,
                                                                        VYR3D_MD_TIMESTAMP* timeStamp);
/* Skeleton element `index`: id, proximity, its joint count, and at most `maxJoints` joints
   copied to `joints` (which may be null when maxJoints is 0). */
VYR3D_SDK_METADATA_API int32_t VYR3D_SDK_METADATA_GetSkeletonMetaData(const uint8_t* record, int32_t index,
                                                                       int32_t* skeletonId, int32_t* proximity,
                                                                       int32_t* jointCount, VYR3D_Joint_s* joints,
                                                                       int32_t maxJoints);

#ifdef __cplusplus
}
#endif

#endif
