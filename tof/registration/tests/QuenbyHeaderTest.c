/* The public header must compile as C; queries before initialisation fail. */
#include <stddef.h>

#include "quenby/quenby.h"

int quenby_c_caller_checks(void) {
    float uv[2];
    float record[QUENBY_CALIBRATION_FLOATS] = {0};
    if (quenby_exit() != 0) return 0;
    if (quenby_get_3D_Mapping(uv) != -1) return 0;
    if (quenby_init(NULL, 480, 640, 120, 160, 0, 7.5f) != -1) return 0;
    record[8] = 1.0f; /* pinhole form, but no focal lengths */
    if (quenby_init(record, 480, 640, 120, 160, 0, 7.5f) != -1) return 0;
    return 1;
}
