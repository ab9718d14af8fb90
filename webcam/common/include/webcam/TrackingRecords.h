#ifndef VYR3D_TRACKING_RECORDS_H
#define VYR3D_TRACKING_RECORDS_H
/* Values the tracking service passes between its caller, the manager and the engine.
   Compiles as C. */
#include <stdint.h>

/* The tracking range of an initialisation; only VYR3D_RANGE_NEAR has an engine. */
typedef int32_t VYR3D_RANGE_e;
#define VYR3D_RANGE_NEAR 2

/* Warning codes of a warnings record (SEngineWarnings). The manager adds the two
   frame-rate warnings; the others come from the engine. */
typedef int32_t VYR3D_WARNING_e;
#define VYR3D_WARNING_CAMERA_FRAME_RATE_TOO_LOW 30
#define VYR3D_WARNING_ENGINE_FRAME_RATE_TOO_LOW 33

#endif
