#ifndef VORNEX_RESULT_H
#define VORNEX_RESULT_H
/* Result codes of the gesture library (values of the webcam stack's VYR3D_ERROR_e). */
#include <stdint.h>

typedef int32_t VORNEX_RESULT;

#define VORNEX_OK 0
#define VORNEX_ERROR_GENERAL 1
#define VORNEX_ERROR_NO_ELEMENTS 20           /* a class given no elements, regions out of range */
#define VORNEX_ERROR_NULL_ARGUMENT 21
#define VORNEX_ERROR_GESTURE_FILE 190         /* missing or unparsable gestures file */
#define VORNEX_ERROR_POSE_FILE 191            /* unreadable skeleton-pose file */
#define VORNEX_ERROR_MISSING_ELEMENT 192
#define VORNEX_ERROR_INVALID_ELEMENT 193      /* element not allowed, unknown class or word */
#define VORNEX_ERROR_OUT_OF_RANGE 195

#endif
