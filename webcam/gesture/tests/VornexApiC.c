/* The C interface compiled as C: a full round of init, detection, release and close. */
#include <stddef.h>

#include "vornex/VornexApi.h"

/* Returns 0 when the round succeeds, or the code of the API call that failed. It returns -1 for a
   null record or one whose type differs from types[i], and -2 if the release left a pointer set.
   *detected is written only after successful detection. */
int vornex_c_round(const char* gesturesFile, const VYR3D_Joint_s* joints, int* detected) {
    _SBaseGesture* gestures[32];
    int32_t types[32];
    int32_t count = -1;
    int32_t r = VORNEX_Init(gesturesFile);
    if (r != 0) {
        return r;
    }
    r = VORNEX_DetectGestures(1u, 100u, joints, 1.0f, gestures, types, 32, &count);
    if (r != 0) {
        return r;
    }
    *detected = count;
    for (int32_t i = 0; i < count; ++i) {
        if (gestures[i] == NULL || gestures[i]->type != types[i]) {
            return -1;
        }
    }
    VORNEX_ReleaseGestures(gestures, count);
    for (int32_t i = 0; i < count; ++i) {
        if (gestures[i] != NULL) {
            return -2;
        }
    }
    return VORNEX_Close();
}
