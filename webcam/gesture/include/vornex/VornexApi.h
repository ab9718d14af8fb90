#ifndef VORNEX_API_H
#define VORNEX_API_H
/* Flat interface over one gesture manager private to the library. Compiles as C. */
#include <stdint.h>

#include "vornex/GestureRecords.h"
#include "vornex/VornexExport.h"
#include "webcam/SkeletonLayout.h"

#ifdef __cplusplus
extern "C" {
#endif

VORNEX_API int32_t VORNEX_Init(const char* gesturesFile);
/* Records go to returnedGestures (owned by the caller, freed with VORNEX_ReleaseGestures),
   their kinds to returnedTypes; both arrays hold maxGesturesToReturn entries. */
VORNEX_API int32_t VORNEX_DetectGestures(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                                         float proximity, _SBaseGesture** returnedGestures, int32_t* returnedTypes,
                                         int32_t maxGesturesToReturn, int32_t* returnedGesturesArrayLength);
VORNEX_API void VORNEX_ReleaseGestures(_SBaseGesture** gestures, int32_t count);
VORNEX_API int32_t VORNEX_Close(void);

#ifdef __cplusplus
}
#endif

#endif
