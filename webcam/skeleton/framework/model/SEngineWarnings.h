#ifndef VYR3D_SENGINEWARNINGS_H
#define VYR3D_SENGINEWARNINGS_H
/* The caller's warnings record of a frame: up to 256 codes in ascending order, then their
   number. On entry the count is the number of entries the engine may fill. */
#include <stdint.h>

#define VYR3D_MAX_ENGINE_WARNINGS 256

typedef struct SEngineWarnings {
    int32_t warnings[VYR3D_MAX_ENGINE_WARNINGS];
    int32_t count;
} SEngineWarnings;

#ifdef __cplusplus
static_assert(sizeof(SEngineWarnings) == 1028, "SEngineWarnings crosses the engine interface");
#endif

#endif
