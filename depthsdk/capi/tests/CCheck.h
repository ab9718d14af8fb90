/* A failing check prints where and what, and counts; main reports the count. */
#ifndef CAPI_TESTS_CCHECK_H
#define CAPI_TESTS_CCHECK_H

#include <stdio.h>

static int failures = 0;

#define CHECK(condition)                                                              \
    do {                                                                              \
        if (!(condition)) {                                                           \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                               \
        }                                                                             \
    } while (0)

/* The process exit code of a test program. */
static int finish(void) {
    if (failures != 0) {
        fprintf(stderr, "%d checks failed\n", failures);
        return 1;
    }
    printf("all checks passed\n");
    return 0;
}

#endif
