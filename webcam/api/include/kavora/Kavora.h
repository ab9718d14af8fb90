#ifndef KAVORA_H
#define KAVORA_H
/* The webcam tracking API: status codes, the frame records of the four streams and the ten
   kv functions. Locked records belong to the library and stay valid until they are unlocked
   or kvShutdown runs. Compiles as C. */
#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include "vornex/GestureRecords.h"

#define KAVORA_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef enum _EKvStatus {
    KV_OK = 0,
    KV_FAILED = 1,
    KV_INVALID_ARGUMENT = 5,
    KV_WRONG_STATE = 6,
    KV_TIMEOUT = 7
} _EKvStatus;

/* Stream bits of masks and of a record's streamType. */
#define KV_STREAM_RAW_IMAGE 1u
#define KV_STREAM_SKELETON 2u
#define KV_STREAM_WARNINGS 4u
#define KV_STREAM_GESTURES 8u
#define KV_STREAM_NONE 0x80000000u

/* Six 32-bit words: the 16-bit bitsPerPixel is followed by a zero half word, so a reader of
   six int32 values sees the same bits per pixel. */
typedef struct _SImageDescriptor {
    uint32_t width;
    uint32_t height;
    uint32_t stride;
    uint16_t bitsPerPixel;
    uint16_t reserved; /* always 0 */
    uint32_t format;
    uint32_t size;
} _SImageDescriptor;

typedef enum _ESkeletonTrackingState {
    KV_SKELETON_NO_BODY = 0,
    KV_SKELETON_NOT_TRACKED = 1,
    KV_SKELETON_CALIBRATING = 2,
    KV_SKELETON_TRACKED = 3
} _ESkeletonTrackingState;

/* Engine values divided by 3840; u, v the image position as fractions (v downwards). */
typedef struct _SJoint {
    float x;
    float y;
    float z;
    float u;
    float v;
    int32_t jointType;
    int32_t trackingState;
} _SJoint;

/* Joints indexed by joint type, HipCenter (0) to FootRight (19). */
typedef struct _SSkeleton {
    int32_t trackingState; /* _ESkeletonTrackingState */
    int32_t skeletonId;
    float proximity;
    _SJoint joints[20];
} _SSkeleton;
typedef _SSkeleton _SSkeletonData;

/* Every record starts with streamType, frameId and timestamp (ms). */
typedef struct _SRawImageFrame {
    int32_t streamType;
    uint32_t frameId;
    uint32_t timestamp;
    _SImageDescriptor imageDescriptor;
    uint8_t* data; /* the frame's own copy of the pixels */
} _SRawImageFrame;

typedef struct _SSkeletonFrame {
    int32_t streamType;
    uint32_t frameId;
    uint32_t timestamp;
    int32_t count;
    _SSkeleton* skeletons;
} _SSkeletonFrame;

typedef struct _SWarningsFrame {
    int32_t streamType;
    uint32_t frameId;
    uint32_t timestamp;
    int32_t count;
    int32_t* warnings;
} _SWarningsFrame;

typedef struct _SGesturesFrame {
    int32_t streamType;
    uint32_t frameId;
    uint32_t timestamp;
    int32_t count;
    _SBaseGesture** gestures;
} _SGesturesFrame;

/* Warning codes of a warnings frame: entries of their own, and one combined entry of flags. */
#define KV_WARNING_OWN_ENTRY 0x01000000
#define KV_WARNING_10 0x01000001
#define KV_WARNING_12 0x01000002
#define KV_WARNING_32 0x01000004

#ifdef __cplusplus
#define KV_STATIC_ASSERT static_assert
#else
#define KV_STATIC_ASSERT _Static_assert
#endif
KV_STATIC_ASSERT(sizeof(_EKvStatus) == 4, "status is 32-bit");
KV_STATIC_ASSERT(sizeof(_SImageDescriptor) == 24, "six 32-bit words");
KV_STATIC_ASSERT(offsetof(_SImageDescriptor, format) == 16, "descriptor layout");
KV_STATIC_ASSERT(sizeof(_SJoint) == 28, "a joint is seven words");
KV_STATIC_ASSERT(sizeof(_SSkeleton) == 572, "three words and 20 joints");
KV_STATIC_ASSERT(offsetof(_SSkeleton, joints) == 12, "skeleton layout");
KV_STATIC_ASSERT(offsetof(_SRawImageFrame, imageDescriptor) == 12, "record head");
KV_STATIC_ASSERT(offsetof(_SRawImageFrame, data) == 40, "raw image layout");
KV_STATIC_ASSERT(offsetof(_SSkeletonFrame, count) == 12, "record head");
KV_STATIC_ASSERT(offsetof(_SSkeletonFrame, skeletons) == 16, "skeleton frame layout");
KV_STATIC_ASSERT(offsetof(_SWarningsFrame, warnings) == 16, "warnings frame layout");
KV_STATIC_ASSERT(offsetof(_SGesturesFrame, gestures) == 16, "gestures frame layout");
#undef KV_STATIC_ASSERT

/* environment may be null; it is handed to the tracking service unchanged. */
KAVORA_API _EKvStatus kvInitialize(const _SImageDescriptor* imageDescriptor, unsigned long streamFlags,
                                   void* environment);
KAVORA_API void kvShutdown(void);
KAVORA_API _EKvStatus kvStartStreams(unsigned long streamFlags);
KAVORA_API _EKvStatus kvStopStreams(unsigned long streamFlags);
KAVORA_API _EKvStatus kvSetStreamParam(unsigned long streamFlags, const wchar_t* paramName,
                                       const wchar_t* paramValue);
/* frameAddresses holds one entry per bit of the mask, packed in bit order. */
KAVORA_API _EKvStatus kvWaitForAndLockAnyFrame(unsigned long streamFlags, unsigned long timeout,
                                               unsigned long* outputStreamFlags, void** frameAddresses);
KAVORA_API _EKvStatus kvLockCurrentFrames(unsigned long streamFlags, void** frameAddresses);
KAVORA_API _EKvStatus kvWaitForAndLockAllFrames(unsigned long streamFlags, unsigned long timeout,
                                                void** frameAddresses);
KAVORA_API _EKvStatus kvUnlockFrames(unsigned long streamFlags, void** frameAddresses);
KAVORA_API _EKvStatus kvSetGesturesFile(const char* gesturesFileName);

#ifdef __cplusplus
}
#endif

#endif
