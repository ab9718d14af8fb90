#ifndef WEBCAM_SKELETON_LAYOUT_H
#define WEBCAM_SKELETON_LAYOUT_H
/* The skeleton as the webcam stack passes it between the engine, the manager, the gesture
   library and the API: 20 joints of seven 32-bit words each. Positions are fixed point,
   scaled by 3840. Compiles as C. */
#include <stdint.h>

#define VYR3D_JOINT_SCALE 3840
#define VYR3D_SKELETON_JOINT_COUNT 20

/* x, y, z: 3D position x 3840. w, h: image position as a fraction of the image width and
   height (y grows downwards) x 3840. type: the joint's VYR3D_JointType_e. trackingState:
   VYR3D_JointTrackingState_e. */
typedef struct VYR3D_Joint_s {
    int32_t x;
    int32_t y;
    int32_t z;
    int32_t w;
    int32_t h;
    int32_t type;
    int32_t trackingState;
} VYR3D_Joint_s;

typedef enum VYR3D_JointType_e {
    HipCenter = 0,
    Spine = 1,
    ShoulderCenter = 2,
    Head = 3,
    ShoulderLeft = 4,
    ElbowLeft = 5,
    WristLeft = 6,
    HandLeft = 7,
    ShoulderRight = 8,
    ElbowRight = 9,
    WristRight = 10,
    HandRight = 11,
    HipLeft = 12,
    KneeLeft = 13,
    AnkleLeft = 14,
    FootLeft = 15,
    HipRight = 16,
    KneeRight = 17,
    AnkleRight = 18,
    FootRight = 19,
    JointCount = 20 /* also "no joint" */
} VYR3D_JointType_e;

typedef enum VYR3D_JointTrackingState_e {
    JointNotTracked = 0,
    JointInferred = 1,
    JointTracked = 2
} VYR3D_JointTrackingState_e;

#ifdef __cplusplus
static_assert(sizeof(VYR3D_Joint_s) == 28, "a joint is seven 32-bit words");
#else
_Static_assert(sizeof(VYR3D_Joint_s) == 28, "a joint is seven 32-bit words");
#endif

#endif
