/* The API as a C caller sees it before any initialisation. */
#include <stddef.h>

#include "kavora/Kavora.h"

int KavoraRefusesBeforeInit(void) {
    void* frames[4] = {NULL, NULL, NULL, NULL};
    int marker = 0;
    unsigned long answered = 0;
    if (kvLockCurrentFrames(7, frames) != KV_WRONG_STATE) return 1;
    if (kvLockCurrentFrames(0, frames) != KV_INVALID_ARGUMENT && kvLockCurrentFrames(0, frames) != KV_WRONG_STATE)
        return 2;
    if (kvStartStreams(1) != KV_WRONG_STATE) return 3;
    if (kvWaitForAndLockAnyFrame(1, 0, &answered, frames) != KV_WRONG_STATE) return 4;
    frames[0] = &marker;
    if (kvUnlockFrames(2, frames) != KV_INVALID_ARGUMENT) return 5;
    if (kvUnlockFrames(16, frames) != KV_INVALID_ARGUMENT) return 6;
    if (kvLockCurrentFrames(7, NULL) != KV_INVALID_ARGUMENT) return 7;
    if (frames[0] != &marker || frames[1] != NULL) return 8;
    if (kvSetGesturesFile("no such gestures file.xml") != KV_FAILED) return 9;
    return 0;
}

/* What the game does each update: unlock last update's three frames one bit at a time,
   lock the current ones. Returns the status of the lock. */
int KavoraGameUpdate(void* held[3]) {
    int bit;
    for (bit = 0; bit < 3; ++bit) {
        if (held[bit] != NULL) {
            void* one = held[bit];
            kvUnlockFrames(1ul << bit, &one);
            held[bit] = NULL;
        }
    }
    return kvLockCurrentFrames(7, held);
}
