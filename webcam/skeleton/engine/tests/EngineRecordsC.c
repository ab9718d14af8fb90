/* The engine's boundary records must compile as C and keep their layout. */
#include "webcam/EngineRecords.h"

#include <stddef.h>

_Static_assert(offsetof(SEngineWarnings, count) == VYR3D_MAX_ENGINE_WARNINGS * sizeof(int32_t),
               "the count follows the codes");

/* Fills a warnings record from C and hands it to the callback as the engine would. */
VYR3D_ERROR_e engine_records_c_deliver(VYR3D_ENGINE_RESULT_CALLBACK callback, uint8_t* metadata,
                                       SEngineWarnings* warnings, void* context)
{
    warnings->warnings[0] = 4;
    warnings->warnings[1] = 9;
    warnings->count = 2;
    return callback(metadata, 16, 1, NULL, warnings, context);
}
