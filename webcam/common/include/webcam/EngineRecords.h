#ifndef VYR3D_ENGINE_RECORDS_H
#define VYR3D_ENGINE_RECORDS_H
/* What crosses the skeleton engine's boundary with each finished frame: the caller's warnings
   record and the result callback given at open. */
#include <stdint.h>

#include "webcam/Vyr3dErrors.h"

#define VYR3D_MAX_ENGINE_WARNINGS 256

/* Up to 256 codes in ascending order, then their number. On entry the count is the number of
   entries the engine may fill. */
typedef struct SEngineWarnings {
    int32_t warnings[VYR3D_MAX_ENGINE_WARNINGS];
    int32_t count;
} SEngineWarnings;

#ifdef __cplusplus
static_assert(sizeof(SEngineWarnings) == 1028, "SEngineWarnings crosses the engine interface");
#else
_Static_assert(sizeof(SEngineWarnings) == 1028, "SEngineWarnings crosses the engine interface");
#endif

/* Called once per processed frame with the caller's own buffers, now filled, and the context
   pointer given at open. The engine ignores the result. */
typedef VYR3D_ERROR_e (*VYR3D_ENGINE_RESULT_CALLBACK)(uint8_t* metadata, int32_t metadataSize, int32_t skeletonCount,
                                                       uint8_t* silhouetteImage, SEngineWarnings* warnings,
                                                       void* context);

#endif
