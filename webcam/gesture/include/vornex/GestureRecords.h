#ifndef VORNEX_GESTURE_RECORDS_H
#define VORNEX_GESTURE_RECORDS_H
/* One record per detected gesture. `name` points into the producing detector's name buffer
   and stays valid while that detector lives. Compiles as C. */
#include <stdint.h>

typedef enum EGestureType {
    StaticPosition = 0,
    HeadPosition = 1,
    Swipe = 2,
    Wings = 3,
    Sequence = 4,
    Up = 5,
    Down = 6
} EGestureType;

typedef struct _SBaseGesture {
    int32_t type; /* EGestureType */
    int32_t id;
    const char* name;
} _SBaseGesture;

typedef struct _SHeadPositionGesture {
    _SBaseGesture base;
    int32_t regionIndex;
} _SHeadPositionGesture;

typedef struct _SWingsGesture {
    _SBaseGesture base;
    int32_t angle; /* whole degrees, truncated towards zero */
} _SWingsGesture;

#ifdef __cplusplus
#include "vornex/VornexExport.h"

namespace vornex {
// Zero-filled record of that kind with id and name set; the caller owns it.
VORNEX_API _SBaseGesture* NewGestureRecord(EGestureType type, int32_t id, const char* name);
// Deletes a record of kind 0 to 6 as its own type; a record of any other kind is left alone.
VORNEX_API void ReleaseGestureRecord(_SBaseGesture* record);
}  // namespace vornex
#endif

#endif
