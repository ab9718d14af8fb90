/* The error record of the engine entry and of the flat C interface: code 0 is success. */
#ifndef MV_MVERRORRECORD_H
#define MV_MVERRORRECORD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MvErrorRecord {
    uint32_t code;
    uint32_t moduleId;
    char message[1024]; /* zero-terminated */
} MvErrorRecord;

#ifdef __cplusplus
}
static_assert(sizeof(MvErrorRecord) == 1032, "MvErrorRecord: 1032 bytes");
#endif

#endif
